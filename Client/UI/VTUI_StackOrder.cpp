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

bool OrderHolds(const TStackRoles &roles, const std::vector<TWindowId> &stackedTopFirst)
{
    const std::vector<TWindowId> top = WantedTop(roles, stackedTopFirst);
    return top.size() <= stackedTopFirst.size() &&
           std::equal(top.begin(), top.end(), stackedTopFirst.begin());
}

std::vector<TRestack> Restacks(const TStackRoles &roles,
                               const std::vector<TWindowId> &stackedTopFirst)
{
    const std::vector<TWindowId> top = WantedTop(roles, stackedTopFirst);
    if (top.empty() || OrderHolds(roles, stackedTopFirst))
        return {};
    // From the bottom of the order up: its last goes over the program's top
    // window, each one above over the one before.
    std::vector<TRestack> restacks;
    const TWindowId highest = stackedTopFirst.front();
    if (top.back() != highest)
        restacks.push_back({top.back(), highest});
    for (auto below = top.rbegin(); below + 1 != top.rend(); ++below)
        restacks.push_back({*(below + 1), *below});
    return restacks;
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
        stackedTopFirst.insert(restack.Sibling == 0 || sibling == stackedTopFirst.end()
                                   ? stackedTopFirst.begin()
                                   : sibling,
                               restack.Window);
    }
    return stackedTopFirst;
}

} // namespace StackOrder
