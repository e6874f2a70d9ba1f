// Not built: the session links check must find each line marked "found": a
// member that only forwards to the session, one that reads it over several
// statements, and a member of the window's own that reaches it through
// `this`. The unmarked lines are allowed: a slot that opens a window over
// the whole session, an event callback that calls the window, a lambda that
// reads the session it is given, a seam of the outside world.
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

void FillPlain(TPlainLinks &links, TClientSession &session)
{
    links.Logined = [&session] { return session.Logined(); }; // found
    links.OwnId = [&session] { // found
        const qint32 id = session.CurrentUserId();
        return id > 0 ? id : 0;
    };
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
    }

private:
    void Clicked() {}

    TClientSession &FSession;
    TPlainLinks FLinks;
};
