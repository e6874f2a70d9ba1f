#pragma once
// Unit VTUI_WindowShow: where a window shows and how it is stacked, asked
// for or not. Where the keys go is VTUI_Keyboard.h's; where a window that
// comes by itself is placed, VTUI_UnaskedPlace.h's. Every window of ours
// comes forward through ShowAsked or ShowUnasked (the build's window-roads
// check and, in the end-to-end runs, VTUI_WindowRoads.h see to it).
//
// | the window                         | shows                              | code            |
// |------------------------------------|------------------------------------|-----------------|
// | asked for: new, open already or    | restored, shown, raised and made   | ShowAsked       |
// | minimised                          | active (a window manager may       |                 |
// |                                    | refuse the last)                   |                 |
// | new (or hidden) and unasked        | in sight (UnaskedPlace: beside the | ShowUnasked,    |
// |                                    | window in use, cascaded from the   | PlaceInSight,   |
// |                                    | windows waiting), without the      | StackUnderUser, |
// |                                    | keyboard, right under the window   | AskForAttention |
// |                                    | in use (and its modal) and above   |                 |
// |                                    | every other; it asks for attention |                 |
// | minimised, unasked, kind Restore   | back from the task bar where the   | ShowUnasked,    |
// |                                    | user left it, moved only where its | Restore         |
// |                                    | caption would not show; stacked    |                 |
// |                                    | and asking as a new one            |                 |
// | minimised, unasked                 | stays in the task bar, asking      | ShowUnasked     |
// | open already, unasked              | stays where it is, asking again    | ShowUnasked     |
// | what arrives for the window in use | nothing changes                    | ShowUnasked     |
// | (or the one under its modal)       |                                    |                 |
// | a notice (toast, corner hint)      | shown without the keyboard, raised | ShowUnasked     |
// |                                    | over the windows, under a modal    |                 |
// | not on the screen yet while a      | once the popup has closed          | ShowUnasked     |
// | popup of Qt's own is open          | (PopupWaitStep)                    |                 |
//
// The order of the program's windows (VTUI_StackOrder.h) is set again on
// the window manager's own moves (a map, its frame's configure, its
// stacking list changing) for a while after a window came by itself, and
// when another window manager takes over: a busy machine's manager maps and
// restacks a window well after the program asked, and one that takes over
// stacks every window anew. A window asks for attention again once the
// manager has it on the screen, and no more once the user takes it up.
//
// A window that comes by itself goes right under the window in use, never
// to the bottom: buried, the user neither sees it nor reaches it, and a
// click aimed at it lands in whatever lies over it. It never covers the
// window in use, where the next click and key are aimed, nor an open modal
// (without a window manager nothing else keeps a modal on top, and a buried
// one leaves every other window deaf to clicks with nothing to dismiss).
// Raising any window buries the popups without a window manager: they are
// raised again.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

enum class TUnaskedKind {
    // Held: shown under the user's window, asking for attention, until the
    // user takes it up.
    Window,
    // Never takes the keyboard; raised over other windows but not over a
    // modal dialog.
    Notice,
    // As Window, but a minimised window comes back from the task bar (a
    // call or a file arrives in a chat).
    Restore,
};

// Brings a window the user asked for forward; it is the window the user
// works in from now on.
void ShowAsked(QWidget &window);
// Shows (or brings forward) a window nobody asked for, by the rules above:
// it never takes the keyboard from the user's work.
void ShowUnasked(QWidget &window, TUnaskedKind kind = TUnaskedKind::Window);

// How the platform reads and changes the stacking of the program's windows
// (their native ids); without it (no X display) a window that comes by
// itself goes to the bottom of the stack and the user's window over it,
// which activates nothing either.
struct TDesktopStacking {
    // The windows among those given that lie on the screen, top first;
    // nothing when the platform cannot tell.
    std::function<std::optional<std::vector<std::uint32_t>>(const std::vector<std::uint32_t> &)>
        Read;
    // window right above sibling (0: above all), or right below it, without
    // activating it.
    std::function<void(std::uint32_t window, std::uint32_t sibling, bool below)> Restack;
    // A window manager took over: what the platform remembers of the last
    // one goes.
    std::function<void()> ManagerChanged;
};
void SetDesktopStacking(TDesktopStacking stacking);
// How the platform asks for the user's attention for window (ask), again at
// every call (its task-bar entry flashes), beside what Qt asks once, or
// withdraws the ask once the window has the keyboard.
using TAskForAttention = std::function<void(QWidget &window, bool ask)>;
void SetAskForAttention(TAskForAttention ask);
