#pragma once
// Unit VTUI_StackOrder: in what order the program's windows stack, as plain
// functions of the windows' roles and the stacking the X server shows. No
// widget, no platform call: VTUI_WindowShow.cpp reads the stacking, asks
// what to change and carries it out, again on every fact of the window
// manager's (a map, a frame's configure, its stacking list changing, a new
// manager taking over) until the order holds.
//
// The order, top first, among the program's windows a user works in (a
// window kept above all by its manager and notices lie outside it), from
// the window in use down; what the manager keeps above the window in use
// (a window kept above all, a tool window over its group) stays there:
//
// | place | the window                                                     |
// |-------|----------------------------------------------------------------|
// | 1     | the modal over the window in use, if one is open               |
// | 2     | the window in use (it has the keyboard)                        |
// | 3...  | the windows that came by themselves and wait, newest first:    |
// |       | each new one is placed to leave the captions of those under it |
// |       | in sight                                                       |
// | then  | every other window of the program, as they lie                 |
//
// When the window in use is itself kept above all (the main window with its
// option on), the windows waiting lie over every other window of the
// program.
//
// Window managers differ in how they take a request to stack a window right
// above another (`_NET_RESTACK_WINDOW`, source 2): metacity, icewm and
// fluxbox put it right above the sibling; openbox raises it to the top
// whatever the sibling; fluxbox ignores a raise that names no sibling. A
// chain of "right above" requests from the bottom of the order up, the
// first naming the window in use (or the program's top window), gives the
// same order under each, and without a window manager the X server stacks
// so.
//
// Pure functions: any thread.

#include <cstdint>
#include <vector>

namespace StackOrder
{

using TWindowId = std::uint32_t;

// The roles of the windows in the order (0: none).
struct TStackRoles {
    // The keyboard is in a window of the program: else the manager's order
    // stands (nothing is raised over another program's window).
    bool Working = false;
    TWindowId Modal = 0;
    // The window in use; 0 when it is kept above all (it lies above the
    // order anyway).
    TWindowId InUse = 0;
    // The windows that came by themselves and wait, oldest first.
    std::vector<TWindowId> Waiting;
};

// One request: Window goes right above Sibling (0: above every window of
// the program), or right below it.
struct TRestack {
    TWindowId Window = 0;
    TWindowId Sibling = 0;
    bool Below = false;
    bool operator==(const TRestack &) const = default;
};

// How the requests are put: each window right above the one under it in
// the order, from the bottom up (what every manager but fluxbox does as
// asked), or each right below the one over it, from the top down (fluxbox
// puts a window asked to go right above another right below it).
enum class TRestackWay { Above, Below };

// The windows of roles that must lie at the top of the program's windows,
// top first, among those shown (stackedTopFirst: the program's windows
// shown, top first, as the X server stacks them).
std::vector<TWindowId> WantedTop(const TStackRoles &roles,
                                 const std::vector<TWindowId> &stackedTopFirst);

// Whether the stacking is as roles want it.
bool OrderHolds(const TStackRoles &roles, const std::vector<TWindowId> &stackedTopFirst);

// The requests that make it so, in the order they are sent; none when it
// holds, or nothing waits.
std::vector<TRestack> Restacks(const TStackRoles &roles,
                               const std::vector<TWindowId> &stackedTopFirst,
                               TRestackWay way = TRestackWay::Above);

// Whether the manager put the last of the requests sent (the Above way) the
// other way round: its window lies right below its sibling in the stacking
// read after it.
bool TakenTheOtherWay(const std::vector<TRestack> &sent,
                      const std::vector<TWindowId> &stackedTopFirst);

// Whether the manager has carried out the requests sent over sentOver, as
// far as the stacking read after them tells. A manager carries requests out
// in the order sent, and a later one may move the windows of those before
// it (openbox raises each to the top): the last request that moves a window
// tells. It is carried out once its window lies right above (below) its
// sibling, at the top (or the bottom) for one naming none, or is no longer
// shown. A manager that takes requests the other way round carries none out
// by this measure: the follower waits for it to be still instead.
bool CarriedOut(const std::vector<TRestack> &sent, const std::vector<TWindowId> &sentOver,
                const std::vector<TWindowId> &stackedTopFirst);

// The stacking once each request is done as the X server does it (right
// above or below the sibling; above 0: on top): what the table tests
// replay.
std::vector<TWindowId> Restacked(std::vector<TWindowId> stackedTopFirst,
                                 const std::vector<TRestack> &restacks);

} // namespace StackOrder
