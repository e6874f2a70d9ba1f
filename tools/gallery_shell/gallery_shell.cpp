// gallery_shell --approot <folder> [--out <folder>]
//
// Renders the shell's own windows with the package and skins of an
// installation root (the build's AppRoot) to PNG pictures in <folder>
// (build/gallery/shell by default): the exit question in every theme, the
// about box, the not-available notice, the start-failure box and the lookup
// popup. Offscreen.

#include "AboutFrm.h"
#include "QueryExitAppFrm.h"
#include "ShellPrompts.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "gallery_lookup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRadioButton>
#include <cstdio>

namespace
{

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Save(QWidget &widget, const QString &file)
{
    widget.show();
    Settle(150);
    if (!widget.grab().toImage().save(file))
        return false;
    std::printf("%s\n", qPrintable(file));
    widget.hide();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString out = QStringLiteral("build/gallery/shell");
    QString root;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == u"--approot" && i + 1 < args.size())
            root = args[++i];
        else
            return std::fprintf(stderr,
                                "usage: gallery_shell --approot <folder> [--out <folder>]\n"),
                   2;
    }
    if (root.isEmpty() || !QDir().mkpath(out))
        return std::fprintf(stderr, "gallery_shell: need --approot and a writable --out\n"), 2;
    qputenv("VT_APP_ROOT", QDir(root).absolutePath().toUtf8());
    if (!ResourceManager().Init())
        return std::fprintf(stderr, "gallery_shell: the package did not load\n"), 1;
    SkinManager().SetSkinDir(QDir(root).absoluteFilePath(QStringLiteral("Skins")));
    if (!SkinManager().Init())
        return std::fprintf(stderr, "gallery_shell: the skins did not load\n"), 1;

    int failures = 0;
    const auto file = [&](const QString &name) {
        return QDir(out).filePath(name + QStringLiteral(".png"));
    };

    TGeneralOptions options;
    TQueryExitAppHost host;
    host.Options = [&]() -> TGeneralOptions & { return options; };
    {
        int index = 0;
        QStringList themes;
        for (const auto &theme : SkinManager().Themes)
            themes.append(theme->ThemeName);
        for (const QString &theme : themes) {
            SkinManager().ChangeSkinTheme(theme);
            TfrmQueryExitApp question(host);
            question.LoadFromOptions();
            if (index == 1)
                question.rbtnExitAppWhenCloseMainWnd->setChecked(true);
            failures += !Save(question, file(QStringLiteral("query-exit-theme%1").arg(++index)));
        }
    }
    {
        TfrmAbout about;
        failures += !Save(about, file(QStringLiteral("about")));
    }
    {
        // The notice the desktop prompts show.
        TfrmMessageBox notice(NotAvailableText(QStringLiteral("OpenChatForm")), mbOk, miNone);
        failures += !Save(notice, file(QStringLiteral("not-available")));
    }
    failures += !Save(*CreateStartFailureBox(QStringLiteral(u"皮肤文件初始化失败！")),
                      file(QStringLiteral("start-failure")));
    failures += RenderLookupScenes(
        [&](QWidget &widget, const QString &name) { return Save(widget, file(name)); });
    return failures ? 1 : 0;
}
