#pragma once
// The browser engine's one profile, made at the first page that needs it:
// a program that opens no web view starts no browser process. Running as
// root (CI, containers) the engine's sandbox cannot start, so it is turned
// off before the first page exists.

class QWebEngineProfile;

// The shared in-memory profile (nothing of it is written to disk). Pages
// must be destroyed before the application; the profile is its child.
QWebEngineProfile *VTWebEngineProfile();

// Whether the profile (and so the engine) has been made.
bool VTWebEngineStarted();
