#pragma once
// Keys that reach the program wherever the input focus is. Each is known by
// an id of the caller's and given as a stored shortcut code (virtual key in
// the low byte, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt). Only X11 offers
// such keys to any client; elsewhere every registration fails quietly.

#include <QByteArray>

#include <functional>
#include <memory>

class IGlobalHotKeys
{
public:
    virtual ~IGlobalHotKeys() = default;
    // False where no desktop key can be held (offscreen, Wayland).
    virtual bool Supported() const = 0;
    // Holds the key for id, replacing what id held; false when the key has no
    // symbol, the desktop refused it (another program holds it) or keys are
    // unsupported.
    virtual bool Register(int id, int shortcut) = 0;
    // Lets go of id's key; nothing when id holds none.
    virtual void Unregister(int id) = 0;
};

using THotKeyPressed = std::function<void(int id)>;

// Holds nothing and says so.
std::unique_ptr<IGlobalHotKeys> CreateUnsupportedHotKeys();
// Grabs on the root window of the display named by DISPLAY (or
// displayName), through a connection of its own whose events the main
// loop reads; pressed runs on the main thread. Unsupported when the
// display cannot be opened.
std::unique_ptr<IGlobalHotKeys> CreateX11GlobalHotKeys(THotKeyPressed pressed,
                                                       const QByteArray &displayName = {});
