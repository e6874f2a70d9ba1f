#pragma once
// X errors (a window that vanished between two requests, a request the
// server refuses) must not end the program, which the library's default
// handler does. The handler is one per process, so every X11 backend of
// ours notes errors through this one trap, one request batch at a time.

#include <X11/Xlib.h>

#include <functional>

struct TX11ErrorCalls {
    XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
    int (*Sync)(Display *, Bool) = nullptr;
};

// Runs requests with errors noted instead of fatal, waiting for the server's
// answer to all of them; false when requests returned false or one failed.
bool X11Checked(const TX11ErrorCalls &calls, Display *display,
                const std::function<bool()> &requests);
