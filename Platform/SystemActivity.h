#pragma once
// What the automatic status change asks the desktop: how long the user has
// not touched keyboard or mouse, whether the screen saver runs, and which
// window is in front. One interface, so that tests hand in a fake; the real
// backend (platform_ui's X11 probe) talks to the X server. Whatever cannot be
// answered is "unknown", and the caller then does nothing.

#include <QRect>
#include <QSize>
#include <optional>

struct TForegroundWindow {
    enum TKind {
        Unknown,  // the question failed
        NoWindow, // no window is active
        Desktop,  // the desktop itself is in front
        Ordinary, // an ordinary window; Rect is its frame in screen coordinates
    };
    TKind Kind = Unknown;
    QRect Rect;
};

class ISystemActivity
{
public:
    virtual ~ISystemActivity() = default;
    // Milliseconds since the last keyboard or mouse input; empty when unknown.
    virtual std::optional<quint32> IdleMilliseconds() = 0;
    // Empty when unknown.
    virtual std::optional<bool> ScreenSaverRunning() = 0;
    virtual TForegroundWindow ForegroundWindow() = 0;
    // The primary screen's size; empty when unknown.
    virtual QSize PrimaryScreenSize() = 0;
};
