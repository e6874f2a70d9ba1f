#pragma once
// Contact sheets of the skinned controls in the current skin: every button
// kind of both styles in every state, image boxes and the start button, a
// picture viewer and a hint window.

#include <QString>

// Writes the sheets into folder (names start with "controls-"); the package
// pictures come from the installation root appRoot when it is not empty.
// The number of sheets that could not be written.
int RenderControlSheets(const QString &folder, const QString &appRoot);
