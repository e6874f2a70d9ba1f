#pragma once
// The installation's built pictures for tests that look at them: the skins
// and the resource package, the package copied into a root of the program's
// own (opening it extracts files beside it). Once per test program.

#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline bool UseBuiltPictures()
{
    static const bool loaded = [] {
        static QTemporaryDir root;
        const QString built = QStringLiteral(VT_APPROOT) + u'/';
        if (!root.isValid() || !QDir().mkpath(root.path() + QStringLiteral("/Bin")) ||
            !QFile::copy(built + QStringLiteral("Bin/Resource.dat"),
                         root.path() + QStringLiteral("/Bin/Resource.dat")))
            return false;
        qputenv("VT_APP_ROOT", root.path().toUtf8());
        ResourceFileKey = DefaultResourceFileKey();
        SkinManager().SetSkinDir(built + QStringLiteral("Skins"));
        SkinManager().SetScreenSize(QSize(640, 400));
        return ResourceManager().Init() && SkinManager().Init();
    }();
    return loaded;
}
