#include "VTUI_StackOrder.h"

#include <algorithm>

namespace StackOrder
{

namespace
{

bool Shown(const std::vector<TWindowId> &stacked, TWindowId window)
{
    return window != 0 && std::find(stacked.begin(), stacked.end(), window) != stacked.end();
}

} // namespace

std::vector<TWindowId> WantedTop(const TStackRoles &roles,
                                 const std::vector<TWindowId> &stackedTopFirst)
{
    std::vector<TWindowId> top;
    const auto add = [&](TWindowId window) {
        if (Shown(stackedTopFirst, window) &&
            std::find(top.begin(), top.end(), window) == top.end())
            top.push_back(window);
    };
    // With nothing waiting there is nothing to keep in sight: the window
    // manager's order stands.
    if (roles.Waiting.empty() || !roles.Working ||
        (roles.InUse != 0 && !Shown(stackedTopFirst, roles.InUse)))
        return top;
    if (roles.InUse != 0) {
        add(roles.Modal);
        add(roles.InUse);
    }
    for (auto waiting = roles.Waiting.rbegin(); waiting != roles.Waiting.rend(); ++waiting)
        add(*waiting);
    return top;
}

namespace
{

// Where the order starts: the window in use's place (what lies above it, the
// manager keeps there: a window kept above all, a tool window over its
// group), else the program's top.
std::size_t Anchor(const TStackRoles &roles, const std::vector<TWindowId> &stackedTopFirst,
                   const std::vector<TWindowId> &top)
{
    if (roles.InUse == 0 || top.empty())
        return 0;
    return std::size_t(std::find(stackedTopFirst.begin(), stackedTopFirst.end(), top.front()) -
                       stackedTopFirst.begin());
}

} // namespace

bool OrderHolds(const TStackRoles &roles, const std::vector<TWindowId> &stackedTopFirst)
{
    const std::vector<TWindowId> top = WantedTop(roles, stackedTopFirst);
    const std::size_t anchor = Anchor(roles, stackedTopFirst, top);
    return anchor + top.size() <= stackedTopFirst.size() &&
           std::equal(top.begin(), top.end(), stackedTopFirst.begin() + std::ptrdiff_t(anchor));
}

std::vector<TRestack> Restacks(const TStackRoles &roles,
                               const std::vector<TWindowId> &stackedTopFirst, TRestackWay way)
{
    const std::vector<TWindowId> top = WantedTop(roles, stackedTopFirst);
    if (top.empty() || OrderHolds(roles, stackedTopFirst))
        return {};
    std::vector<TRestack> restacks;
    if (way == TRestackWay::Below) {
        // The program's top window under the first of the order when the
        // order forms at the top; then each one under the one before.
        if (roles.InUse == 0 && top.front() != stackedTopFirst.front())
            restacks.push_back({stackedTopFirst.front(), top.front(), true});
        for (auto above = top.begin(); above + 1 != top.end(); ++above)
            restacks.push_back({*(above + 1), *above, true});
        return restacks;
    }
    // Where the lower part of the order lies together already and the one
    // over it is the program's top window or lies below it (a window the
    // manager mapped on top), only the upper part goes over it: no request
    // leaves a window where it was, whatever the manager's way.
    const auto at = [&](TWindowId window) {
        return std::find(stackedTopFirst.begin(), stackedTopFirst.end(), window) -
               stackedTopFirst.begin();
    };
    std::size_t tail = top.size() - 1;
    while (tail > 1 && at(top[tail]) == at(top[tail - 1]) + 1)
        --tail;
    if (roles.InUse != 0 && top.size() > 2 && tail > 0 &&
        (top[tail - 1] == stackedTopFirst.front() || at(top[tail - 1]) > at(top[tail]))) {
        for (std::size_t i = tail; i-- > 0;)
            restacks.push_back({top[i], top[i + 1]});
        return restacks;
    }
    // From the bottom of the order up: its last goes over the window in use
    // (or the program's top window), each one above over the one before.
    const TWindowId over = roles.InUse != 0 ? top.front() : stackedTopFirst.front();
    if (top.back() != over)
        restacks.push_back({top.back(), over});
    for (auto below = top.rbegin(); below + 1 != top.rend(); ++below)
        restacks.push_back({*(below + 1), *below});
    return restacks;
}

bool TakenTheOtherWay(const std::vector<TRestack> &sent,
                      const std::vector<TWindowId> &stackedTopFirst)
{
    if (sent.empty() || sent.back().Below || sent.back().Sibling == 0)
        return false;
    const auto sibling =
        std::find(stackedTopFirst.begin(), stackedTopFirst.end(), sent.back().Sibling);
    return sibling != stackedTopFirst.end() && sibling + 1 != stackedTopFirst.end() &&
           *(sibling + 1) == sent.back().Window;
}

namespace
{

// Whether the stacking shows restack done (or no longer to be done): its
// window right above (below) its sibling.
bool Done(const TRestack &restack, const std::vector<TWindowId> &stackedTopFirst)
{
    const auto at = [&](TWindowId window) {
        return std::find(stackedTopFirst.begin(), stackedTopFirst.end(), window) -
               stackedTopFirst.begin();
    };
    const auto count = std::ptrdiff_t(stackedTopFirst.size());
    const std::ptrdiff_t window = at(restack.Window);
    if (window == count)
        return true;
    if (restack.Sibling == 0)
        return window == (restack.Below ? count - 1 : 0);
    const std::ptrdiff_t sibling = at(restack.Sibling);
    return sibling == count || (restack.Below ? window == sibling + 1 : window + 1 == sibling);
}

} // namespace

bool CarriedOut(const std::vector<TRestack> &sent, const std::vector<TWindowId> &sentOver,
                const std::vector<TWindowId> &stackedTopFirst)
{
    for (auto restack = sent.rbegin(); restack != sent.rend(); ++restack)
        if (!Done(*restack, sentOver))
            return Done(*restack, stackedTopFirst);
    return true;
}

std::vector<TWindowId> Restacked(std::vector<TWindowId> stackedTopFirst,
                                 const std::vector<TRestack> &restacks)
{
    for (const TRestack &restack : restacks) {
        const auto at = std::find(stackedTopFirst.begin(), stackedTopFirst.end(), restack.Window);
        if (at == stackedTopFirst.end())
            continue;
        stackedTopFirst.erase(at);
        const auto sibling =
            std::find(stackedTopFirst.begin(), stackedTopFirst.end(), restack.Sibling);
        if (restack.Sibling == 0 || sibling == stackedTopFirst.end())
            stackedTopFirst.insert(restack.Below ? stackedTopFirst.end() : stackedTopFirst.begin(),
                                   restack.Window);
        else
            stackedTopFirst.insert(restack.Below ? sibling + 1 : sibling, restack.Window);
    }
    return stackedTopFirst;
}

} // namespace StackOrder
