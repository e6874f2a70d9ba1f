#pragma once
// The X11 probe behind the system-activity interface: MIT-SCREEN-SAVER for the
// idle time and the screen saver, EWMH for the active window.

#include "SystemActivity.h"

#include <QByteArray>
#include <memory>

// The X11 backend for the display named by DISPLAY (or displayName). The X
// libraries are bound when it is made; without them, or without a display,
// every answer is "unknown".
std::unique_ptr<ISystemActivity> CreateX11SystemActivity(const QByteArray &displayName = {});
