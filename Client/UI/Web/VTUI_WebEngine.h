#pragma once
// The browser engine's one profile, made at the first page that needs it:
// a program that opens no web view starts no browser process. Running as
// root (CI, containers) the engine's sandbox cannot start, so it is turned
// off before the first page exists.

class QWebEngineProfile;
class TVTWebPage;

// The shared in-memory profile (nothing of it is written to disk). Pages
// must be destroyed before the application; the profile is its child.
QWebEngineProfile *VTWebEngineProfile();

// Whether the profile (and so the engine) has been made.
bool VTWebEngineStarted();

// Starts the engine ahead of a browser window the user is likely to open:
// the profile, and a page set aside on a blank document, which brings up a
// renderer process. Only the first call does anything; later ones, and calls
// once the engine runs, do nothing.
void VTWarmUpWebEngine();

// The page VTWarmUpWebEngine set aside, once its blank document has loaded
// (renderer and all), for the first browser that asks; null otherwise. The
// caller owns it.
TVTWebPage *VTTakeWarmWebPage();
