// Not built: the session links check must find each line marked "found", a
// read of a function object before the session, whatever the form of the
// test. The seam of the outside world that falls back to the clock is
// allowed.
#include "ClientSession.h"

#include <QDateTime>
#include <functional>

struct TFallbackLinks {
    std::function<bool()> Logined;
    std::function<QString()> Root;
    std::function<qint32()> OwnId;
    std::function<QDateTime()> Now;
};

bool LoginedOf(const TFallbackLinks &links, TClientSession &session)
{
    if (links.Logined) // found
        return links.Logined();
    return session.Logined();
}

QString RootOf(const TFallbackLinks &links, TClientSession &session)
{
    return links.Root ? links.Root() : session.UserRoot(); // found
}

qint32 OwnIdOf(const TFallbackLinks &links, TClientSession &session)
{
    if (links.OwnId != nullptr) // found
        return links.OwnId();
    else
        return session.CurrentUserId();
}

QDateTime NowOf(const TFallbackLinks &links)
{
    if (links.Now)
        return links.Now();
    return QDateTime::currentDateTime();
}
