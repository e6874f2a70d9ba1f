#pragma once
// The X11 desktop behind the remote-desktop channel: the screen is read from
// the root window (XGetImage) and input is injected through the XTEST
// extension, each over a display connection of its own. Wayland sessions
// are not supported: there neither reading the screen nor injecting input is
// open to an X client.

#include "DesktopAccess.h"

#include <QByteArray>

#include <memory>

// For the display named by DISPLAY (or displayName). The X libraries are
// bound when they are made; without them, or without a display, there is no
// screen and input is ignored.
std::unique_ptr<TScreenCapture> CreateX11ScreenCapture(const QByteArray &displayName = {});
std::unique_ptr<TInputInjection> CreateX11InputInjection(const QByteArray &displayName = {});
// Both, as the one desktop a process installs.
std::shared_ptr<TDesktopAccess> CreateX11DesktopAccess(const QByteArray &displayName = {});
