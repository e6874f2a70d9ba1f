#pragma once
// A window of this program asks for the user's attention on X: the window
// manager's demands-attention state (its task-bar entry flashes), asked for
// again at every call. Qt asks only once until the window is activated,
// though a window manager drops the state when a minimised window comes
// back.

class QWindow;

// False when this is not an X display or the window has no native window.
bool X11AskForAttention(QWindow &window);
