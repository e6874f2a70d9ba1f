#pragma once
// The main window's scenes of gallery_shell.

#include <QString>
#include <functional>

class QWidget;

// Renders each scene through save (widget, picture name); the failures.
int RenderMainWindowScenes(const std::function<bool(QWidget &, const QString &)> &save);
