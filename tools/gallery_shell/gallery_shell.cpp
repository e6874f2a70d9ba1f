// gallery_shell --approot <folder> [--out <folder>] [--screen] [--library NAME]... [--list]
//
// Renders the scenes of the window libraries (gallery_scenes.h: each
// library's table in scenes_<library>.cpp) with the package and skins of an
// installation root (the build's AppRoot) to PNG pictures in <folder>
// (build/gallery/shell by default). Offscreen (the default platform here) a
// widget renders itself; with --screen (under Xvfb with the xcb platform)
// each window is shown on a backdrop and read back from the screen, as
// <picture>-screen.png; contact sheets of menus are made offscreen only.
// --library renders only the libraries named; --list prints the scenes.

#include "VTCore_FirebirdEmbedded.h"
#include "VTUI_QtTranslations.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "gallery_scenes.h"
#include "gallery_screen.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

struct TLibrary {
    const char *Name;
    std::vector<TGalleryScene> (*Scenes)();
};

const TLibrary Libraries[] = {
    {"lists", ListsScenes},
    {"chat", ChatScenes},
    {"dialogs", DialogsScenes},
    {"shell", ShellScenes},
};

int Usage()
{
    std::fprintf(stderr, "usage: gallery_shell --approot <folder> [--out <folder>] [--screen] "
                         "[--library lists|chat|dialogs|shell]... [--list]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QString out = QStringLiteral("build/gallery/shell");
    QString root;
    bool onScreen = false, list = false;
    QStringList only;
    // The switches are read before the application exists: --list needs no
    // display.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == u"--approot" && i + 1 < args.size())
            root = args[++i];
        else if (args[i] == u"--library" && i + 1 < args.size())
            only.append(args[++i]);
        else if (args[i] == u"--screen")
            onScreen = true;
        else if (args[i] == u"--list")
            list = true;
        else
            return Usage();
    }
    for (const QString &name : only)
        if (std::none_of(std::begin(Libraries), std::end(Libraries), [&](const TLibrary &library) {
                return name == QLatin1String(library.Name);
            }))
            return Usage();
    const auto chosen = [&](const TLibrary &library) {
        return only.isEmpty() || only.contains(QLatin1String(library.Name));
    };
    if (list) {
        for (const TLibrary &library : Libraries)
            if (chosen(library))
                for (const TGalleryScene &scene : library.Scenes())
                    std::printf("%s/%s\n", library.Name, scene.Name);
        return 0;
    }
    QApplication app(argc, argv);
    // Qt's own boxes and menus as the program shows them.
    InstallQtTranslations(app);
    if (root.isEmpty() || !QDir().mkpath(out))
        return std::fprintf(stderr, "gallery_shell: need --approot and a writable --out\n"), 2;
    qputenv("VT_APP_ROOT", QDir(root).absolutePath().toUtf8());
    if (!ResourceManager().Init())
        return std::fprintf(stderr, "gallery_shell: the package did not load\n"), 1;
    SkinManager().SetSkinDir(QDir(root).absoluteFilePath(QStringLiteral("Skins")));
    if (!SkinManager().Init())
        return std::fprintf(stderr, "gallery_shell: the skins did not load\n"), 1;

    // On a screen, a backdrop behind the windows shows their shape.
    std::unique_ptr<QWidget> backdrop = onScreen ? GalleryBackdrop(1024, 768) : nullptr;
    TGalleryCamera camera(out, onScreen);
    int failures = 0;
    for (const TLibrary &library : Libraries) {
        if (!chosen(library))
            continue;
        for (const TGalleryScene &scene : library.Scenes()) {
            if (onScreen && scene.SheetsOnly)
                continue;
            // Each scene starts from the theme the program starts with.
            SkinManager().ChangeToDefaultTheme();
            const int failed = scene.Render(camera);
            if (failed)
                std::fprintf(stderr, "gallery_shell: %s/%s: %d pictures failed\n", library.Name,
                             scene.Name, failed);
            failures += failed;
        }
    }
    // The history scenes' database engine ends once, after every scene:
    // it cannot start again in the same process.
    FirebirdEmbedded::Shutdown();
    return failures ? 1 : 0;
}
