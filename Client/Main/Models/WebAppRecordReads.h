#pragma once
// One web application's whole record, copied out under the catalogue's lock
// for the windows that show or edit it: they keep the copy, never a pointer
// into a catalogue that a reload frees.

#include "VTCore_WebApps.h"

#include <optional>

std::optional<TWebAppItem> ReadWebAppRecord(TWebAppManager &apps, qint32 appId);
