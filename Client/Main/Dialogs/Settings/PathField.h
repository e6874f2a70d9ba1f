#pragma once
// A read-only edit that shows a file or folder path: cut in the middle when
// it does not fit (both the start and the file name stay in sight), the whole
// path as its tool tip, shown as plain text, and the whole path kept for the
// window to read back.

#include <QString>

class TVTEdit;

void ShowPath(TVTEdit &edit, const QString &path);
// The whole path last shown.
QString ShownPath(const TVTEdit &edit);
