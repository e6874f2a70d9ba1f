#pragma once
// What the automatic status change asks the desktop: how long the user has
// not touched keyboard or mouse, whether the screen saver runs, and which
// window is in front. One interface, so that tests hand in a fake; the real
// backend talks to the X server (MIT-SCREEN-SAVER for the idle time and the
// screen saver, EWMH for the active window). Without a display every answer
// is "unknown", and the caller then does nothing.

#include <QRect>
#include <QSize>
#include <memory>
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

// The X11 backend for the display named by DISPLAY (or displayName). The X
// libraries are bound when it is made; without them, or without a display,
// every answer is "unknown".
std::unique_ptr<ISystemActivity> CreateX11SystemActivity(const QByteArray &displayName = {});
