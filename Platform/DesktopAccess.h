#pragma once
// The shared desktop as the remote-desktop channel sees it, behind two
// interfaces: the primary screen (size and picture) and the injection of
// mouse and keyboard events. The screen is read on the main thread and input
// arrives on a network thread, so a backend keeps the two apart (the X11 one
// opens a display connection for each) and serialises its own state: every
// method may be called from any thread. A process installs one desktop;
// without one there is no screen and input is ignored.

#include <QSize>

#include <cstdint>
#include <memory>

class QImage;

class TScreenCapture
{
public:
    virtual ~TScreenCapture();

    // Size of the primary screen in pixels; empty when there is none.
    virtual QSize ScreenSize() = 0;
    // The whole primary screen; a null image when it cannot be read.
    virtual QImage CaptureScreen() = 0;
};

class TInputInjection
{
public:
    virtual ~TInputInjection();

    // A key press or release of the Windows virtual key the wire carries.
    virtual void KeyEvent(uint8_t virtualKey, bool down) = 0;
    virtual void MoveCursor(int x, int y) = 0;
    // A button press or release where the cursor is; button 0 left, 1 right.
    virtual void ButtonEvent(int button, bool down) = 0;
};

class TDesktopAccess : public TScreenCapture, public TInputInjection
{
};

// The installed desktop, or nullptr.
std::shared_ptr<TDesktopAccess> DesktopAccess();
void SetDesktopAccess(std::shared_ptr<TDesktopAccess> access);
