// Not built: the session links check must find each line marked "found": a
// member that only forwards to the session (also from a generic lambda), one
// that reads it over several statements, and a member of the window's own
// that reaches it through `this` for another to read. The unmarked lines are
// allowed: a slot that opens a window over the whole session, the window's
// own event handlers, a lambda that reads the session it is given, a seam of
// the outside world, a lookup a call only runs.
#include "ClientSession.h"

#include <QDateTime>
#include <functional>

struct TPlainLinks {
    std::function<bool()> Logined;
    std::function<qint32()> OwnId;
    std::function<QString()> Root;
    std::function<void(qint32)> OpenProfile;
    std::function<void()> OnClick;
    std::function<bool(TClientSession &)> Ready;
    std::function<QDateTime()> Now;
};

void OpenProfileForm(TClientSession &session, qint32 userId);
bool Guarded(const std::function<bool()> &body);

void FillPlain(TPlainLinks &links, TClientSession &session)
{
    links.Logined = [&session] { return session.Logined(); }; // found
    links.OwnId = [&session] {                                // found
        const qint32 id = session.CurrentUserId();
        return id > 0 ? id : 0;
    };
    links.Logined = [&session](auto...) { return session.Logined(); }; // found
    links.OpenProfile = [&session](qint32 userId) { OpenProfileForm(session, userId); };
    links.Ready = [](TClientSession &given) { return given.Logined(); };
    links.Now = [] { return QDateTime::currentDateTime(); };
}

class TPlainWindow
{
public:
    explicit TPlainWindow(TClientSession &session) : FSession(session)
    {
        FLinks.Root = [this] { return FSession.UserRoot(); }; // found
        FLinks.OnClick = [this] { Clicked(); };
        FLinks.OnClick = [this] { FSession.Logout(); };
    }

private:
    void Clicked()
    {
        TClientSession &session = FSession;
        Guarded([&session] { return session.Logined(); });
    }

    TClientSession &FSession;
    TPlainLinks FLinks;
};
