#pragma once
// Where the program's own executable lives, and the environment override of
// the installation root. Tests point the executable path at a folder of their
// own instead of the real binary.

#include <QString>

namespace AppPaths
{

// Full path of the running executable (from /proc/self/exe), or the path set
// by SetExecutablePath.
QString ExecutablePath();

// Replaces the executable path (tests); an empty path restores the real one.
void SetExecutablePath(const QString &path);

// The installation root named by the environment variable VT_APP_ROOT, empty
// when it is not set.
QString AppRootOverride();

inline constexpr const char *AppRootVariable = "VT_APP_ROOT";

} // namespace AppPaths
