#include "X11ErrorTrap.h"

#include <mutex>

namespace
{

std::mutex ErrorLock;
bool ErrorSeen = false;

int NoteError(Display *, XErrorEvent *)
{
    ErrorSeen = true;
    return 0;
}

} // namespace

bool X11Checked(const TX11ErrorCalls &calls, Display *display,
                const std::function<bool()> &requests)
{
    std::lock_guard guard(ErrorLock);
    ErrorSeen = false;
    const XErrorHandler previous = calls.SetErrorHandler(NoteError);
    const bool result = requests();
    calls.Sync(display, False);
    calls.SetErrorHandler(previous);
    return result && !ErrorSeen;
}
