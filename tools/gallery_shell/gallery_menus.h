#pragma once
#include <QString>

// Writes the data module's menu sheets into folder; the number of failures.
int RenderDataModuleMenus(const QString &folder);
