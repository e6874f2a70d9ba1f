#pragma once
// What the program asks of the X display for its windows: how they lie in
// the stacking, one stacked right above another without activating it, and
// the user's attention.
//
// Under a window manager a window is stacked as a pager asks
// (`_NET_RESTACK_WINDOW`, source 2): the manager's own order is the one
// that holds, and a pager's request activates nothing. Managers take it
// differently (openbox raises the window to the top whatever the sibling;
// the others put it right above the sibling; fluxbox ignores one naming no
// sibling): VTUI_StackOrder.h asks for a chain that ends in the same order
// under each. Without a window manager the X server stacks as asked.
//
// Under a window manager a request names only windows the manager lists in
// `_NET_CLIENT_LIST`, read from the X server with the request: never the
// program's tray icon (embedded in the tray, no managed window), an
// override-redirect window, nor one the manager has not taken yet or has let
// go (openbox looks a restack's sibling up and crashes on one it does not
// know). Such a window is left out of the stacking read, and a request
// naming one is not sent.
//
// Every request goes on the connection Qt uses, so it comes after Qt's own
// (a map, a move). Atoms are interned once, all together; the frames the
// window manager put around the program's windows are remembered until a
// manager takes over (X11WindowManagerChanged).
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

// Interns the atoms the requests use, all in one round trip; false when this
// is not an X display. Done at the first request otherwise.
bool X11WindowRequestsStart();

// The windows among those given (top-level windows of this program, X ids)
// that lie on the screen, top first, as the X server stacks them (their
// frames' places among the root's children: one round trip, and one more
// for windows whose frame is not known yet). A window the window manager has
// not framed yet, or does not list, is left out. Nothing when this is not an
// X display.
std::optional<std::vector<std::uint32_t>> X11StackingOf(const std::vector<std::uint32_t> &windows);

// window goes right above sibling (0: above all), or right below it, both
// top-level windows of this program; nothing is sent when the window manager
// does not list either. False when this is not an X display.
bool X11Restack(std::uint32_t window, std::uint32_t sibling, bool below);

// The window asks for the user's attention (ask), or asks no more: the
// window manager's demands-attention state (its task-bar entry flashes) and
// the ICCCM urgency hint beside it, which icewm and fluxbox heed. Asked for
// again at every call: a manager drops the state when a minimised window
// comes back, and one that did not manage the window yet drops the request.
// False when this is not an X display.
bool X11AskForAttention(std::uint32_t window, bool ask);

// A window manager took over the screen (or left it): its frames and its
// presence are read again.
void X11WindowManagerChanged();
