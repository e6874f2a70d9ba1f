#pragma once
// Unit VTUI_ServedWindows: which of the program's top-level windows the
// keyboard, showing and stacking rules serve. One definition: the keyboard
// (VTUI_Keyboard.cpp), the showing and stacking (VTUI_WindowShow.cpp), the
// windows kept on top the placement keeps clear of (VTUI_KeptOnTop.h), the
// watch on the desktop's facts (VTUI_DesktopFacts.cpp) and the window-roads
// check (VTUI_WindowRoads.cpp) all ask it.
//
// | the window                                      | managed | worked in |
// |-------------------------------------------------|---------|-----------|
// | a top-level window, dialog or tool window       | yes     | yes       |
// | a notice shown without activation, a hover card | yes     | no        |
// | or a popup form that refuses the keyboard       |         |           |
// | a popup or a tool tip                           | no      | no        |
// | override-redirect: no window manager manages it | no      | no        |
// | (Qt's own tray icon, which the tray embeds)     |         |           |
// | one that lets input pass through it             | no      | no        |
// | a splash screen, the desktop                    | no      | no        |
//
// A window managed is one a window manager frames, stacks and lists; the
// rules make requests (restack, activate, attention) of such windows only,
// and the platform names only those the manager lists at that moment
// (X11WindowRequests.h): one it has not taken yet is left out too.
//
// Main thread only.

class QWidget;

// A top-level window of the program a window manager manages (and lists,
// once it has taken it).
bool ManagedWindow(const QWidget &window);
// A managed window the user can work in: it may take the keyboard. Read as
// it stands: while the program shows a window without activating it
// (VTUI_WindowShow.cpp), the window is none.
bool WorkedInWindow(const QWidget &window);
