#pragma once
// Contact sheets of the input controls and the modal boxes in the current
// skin: edits, memo, hot-key and password fields in their frame states,
// check boxes, radio buttons and labels, the message box with each icon and
// button set, and the input box.

#include <QString>

// Writes the sheets into folder (names start with "controls-"); the number
// of sheets that could not be written.
int RenderInputSheets(const QString &folder);
