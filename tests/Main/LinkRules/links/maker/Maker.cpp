// Not built: the session links check must find each line marked "found": a
// maker of any name that takes a getter of a part of the session, the
// members it fills over the getter, and the getter lambda that reaches the
// session through a member of the window. Neither names the session.
#include "ClientSession.h"

#include <QDeadlineTimer>
#include <functional>

struct TCountLinks {
    std::function<bool()> HasContacts;
    std::function<qint64()> NowMs;
};

TCountLinks CountsFrom(std::function<TContactManager *()> contacts) // found
{
    TCountLinks links;
    links.HasContacts = [contacts] { return contacts() != nullptr; }; // found
    links.NowMs = [] { return QDeadlineTimer::current().deadline(); };
    return links;
}

class TCountWindow
{
public:
    explicit TCountWindow(TClientSession &session)
        : FSession(session), FLinks(CountsFrom([this] { return FSession.Contacts(); })) // found
    {
    }

private:
    TClientSession &FSession;
    TCountLinks FLinks;
};
