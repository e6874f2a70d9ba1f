#pragma once
// The shared desktop as the remote-desktop channel sees it: the primary
// screen's size and picture, and injection of mouse and keyboard events. A
// process installs one backend; without one the desktop has no screen and
// ignores input. Every method may be called from any thread, so a backend
// serialises its own state.

#include <QSize>

#include <cstdint>
#include <memory>

class QImage;

class TDesktopAccess
{
public:
    virtual ~TDesktopAccess();

    // Size of the primary screen in pixels; empty when there is none.
    virtual QSize ScreenSize() = 0;
    // The whole primary screen; a null image when it cannot be read.
    virtual QImage CaptureScreen() = 0;
    // A key press or release of the virtual key (its low byte).
    virtual void KeyEvent(uint8_t virtualKey, bool down) = 0;
    virtual void MoveCursor(int x, int y) = 0;
    // A button press or release where the cursor is; button 0 left, 1 right.
    virtual void ButtonEvent(int button, bool down) = 0;
};

// The installed backend, or nullptr.
std::shared_ptr<TDesktopAccess> DesktopAccess();
void SetDesktopAccess(std::shared_ptr<TDesktopAccess> access);
