#pragma once
#include <QString>

// Writes the tray icon's states (picture and hint) and the plain tray menu
// into folder; the number of failures.
int RenderTrayScenes(const QString &folder);
