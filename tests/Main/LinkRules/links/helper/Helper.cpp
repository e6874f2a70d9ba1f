// Not built: the session links check must find each line marked "found", a
// lambda that reaches the session and is handed to a helper that fills a
// member with it, by a template or by a function object parameter.
#include "ClientSession.h"

#include <functional>
#include <utility>

struct THelperHost {
    std::function<bool()> Logined;
    std::function<QString()> Root;
};

template <class Function> void fill(std::function<bool()> &member, Function function)
{
    if (!member)
        member = std::move(function);
}

void FillMissing(std::function<QString()> &member, std::function<QString()> function)
{
    if (!member)
        member = std::move(function);
}

THelperHost HelperHostOf(TClientSession &session, THelperHost given)
{
    fill(given.Logined, [&session] { return session.Logined(); }); // found
    FillMissing(given.Root, [&] { return session.UserRoot(); });   // found
    return given;
}
