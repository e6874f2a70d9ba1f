#include "XTestTypist.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{

Display *DisplayOf(void *display)
{
    return static_cast<Display *>(display);
}

} // namespace

TXTestTypist::TXTestTypist(const char *display) : FDisplay(XOpenDisplay(display))
{
    if (FDisplay)
        FCode = XKeysymToKeycode(DisplayOf(FDisplay), XK_a);
}

TXTestTypist::~TXTestTypist()
{
    if (FDisplay)
        XCloseDisplay(DisplayOf(FDisplay));
}

bool TXTestTypist::Ready() const
{
    return FDisplay && FCode != 0;
}

void TXTestTypist::Key(bool press)
{
    XTestFakeKeyEvent(DisplayOf(FDisplay), FCode, press ? True : False, CurrentTime);
    XFlush(DisplayOf(FDisplay));
}
