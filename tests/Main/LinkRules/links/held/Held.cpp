// Not built: the session links check must find each line marked "found", a
// function object that reaches the session or a part through a QPointer or a
// shared pointer it captures, or that std::bind binds to it. The unmarked
// lines are allowed: a bound call that hands the whole session on, a
// window's own handler bound to its session.
#include "ClientSession.h"

#include <QPointer>
#include <functional>
#include <memory>

struct THeldLinks {
    std::function<bool()> Logined;
    std::function<qint32()> OwnId;
    std::function<bool()> HasContacts;
    std::function<QString()> Root;
    std::function<void()> Logout;
    std::function<void(qint32)> OpenProfile;
};

void OpenProfileForm(TClientSession &session, qint32 userId);

void FillHeld(THeldLinks &links, TClientSession &session)
{
    const QPointer<TClientSession> kept(&session);
    links.Logined = [kept] { return kept && kept->Logined(); }; // found
    links.OwnId = [held = QPointer<TClientSession>(&session)] { // found
        return held ? held->CurrentUserId() : 0;
    };
    const std::shared_ptr<TContactManager> contacts(session.Contacts(), [](TContactManager *) {});
    links.HasContacts = [contacts] { return contacts != nullptr; }; // found
    const std::weak_ptr<TContactManager> weak = contacts;
    links.HasContacts = [weak] { return !weak.expired(); }; // found
}

void FillBound(THeldLinks &links, TClientSession &session)
{
    links.Logined = std::bind(&TClientSession::Logined, &session);           // found
    links.Root = std::bind(&TClientSession::UserRoot, std::ref(session));    // found
    links.OwnId = std::bind_front(&TClientSession::CurrentUserId, &session); // found
    links.OpenProfile = std::bind(&OpenProfileForm, std::ref(session), std::placeholders::_1);
}

class THeldWindow
{
public:
    explicit THeldWindow(TClientSession &session) : FSession(session)
    {
        FLinks.Logout = std::bind(&TClientSession::Logout, &FSession);
        FLinks.Root = std::bind(&TClientSession::UserRoot, &FSession); // found
    }

private:
    TClientSession &FSession;
    THeldLinks FLinks;
};
