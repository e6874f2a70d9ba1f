#pragma once
// The lookup popup's scenes of gallery_shell.

#include <QString>
#include <functional>

class QWidget;

// Renders each scene through save (widget, picture name); the failures.
int RenderLookupScenes(const std::function<bool(QWidget &, const QString &)> &save);
