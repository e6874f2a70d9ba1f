#pragma once
// Unit VTUI_DesktopFacts: the desktop's facts (DesktopFacts.h) as the
// toolkit sees them: the program installs the display's gathering (the
// toolkit cannot reach the platform's X code) and hands every fact here in
// the X server's order; the keyboard and window rules listen. The program's
// top-level windows are watched as they get their native windows.
//
// Without an X display nothing is installed: DesktopFactsGathered says no,
// and the rules decide on Qt's events alone.
//
// Main thread only.

#include "DesktopFacts.h"

#include <cstdint>
#include <functional>

class QObject;

// What the display offers (Platform/UI/X11DesktopFacts.h).
struct TDesktopFactsAccess {
    // Reads every fact the server produced up to now into RecordDesktopFact.
    std::function<void()> CatchUp;
    // The X server's time now.
    std::function<std::uint32_t()> TimeNow;
    // Watches a top-level window (its X id).
    std::function<void(std::uint32_t window)> Watch;
};

// Installs the display's gathering; from now on every top-level window of
// the program is watched once it has its native window.
void InstallDesktopFacts(TDesktopFactsAccess access);
// The sink the display hands each fact to.
void RecordDesktopFact(const TDesktopFact &fact);
// The facts are gathered (an X display, installed).
bool DesktopFactsGathered();
// Every fact the server produced before now has been handed on when this
// returns: a rule deciding on Qt's event sees what came before it.
void CatchUpDesktop();
// The X server's time now; 0 when the facts are not gathered.
std::uint32_t DesktopTime();

// listener hears every fact from now on, as long as context lives.
void ListenToDesktopFacts(QObject &context, std::function<void(const TDesktopFact &)> listener);
