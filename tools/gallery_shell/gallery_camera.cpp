// The gallery's camera: a widget's own rendering offscreen; on a screen the
// real window, once the window system shows it, read back from the screen.

#include "gallery_scenes.h"

#include "VTUI_BaseForm.h"
#include "VTUI_SkinManager.h"
#include "gallery_screen.h"

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace
{

// A capture of one colour only: the window never reached the screen.
bool Blank(const QImage &picture)
{
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

TGalleryCamera::TGalleryCamera(QString folder, bool onScreen)
    : FFolder(std::move(folder)), FOnScreen(onScreen)
{
}

bool TGalleryCamera::Save(QWidget &widget, const QString &name, bool keepShown)
{
    QImage picture;
    if (FOnScreen) {
        // Windows go where the backdrop shows round them.
        if (widget.isWindow())
            widget.move(40, 40);
        widget.show();
        widget.raise();
        // Generous waits: on a loaded machine the X server draws late.
        GalleryWaitFor([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); },
                       20000);
        if (auto *form = dynamic_cast<TVTBaseSkinForm *>(&widget))
            GalleryWaitFor([form] { return form->AlphaShowDone(); }, 2000);
        widget.repaint();
        GallerySettle(200); // the server draws
        const QRect area = widget.frameGeometry().adjusted(-8, -8, 8, 8);
        for (int attempt = 0; attempt < 10; ++attempt) {
            picture = widget.screen()
                          ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                          .toImage();
            if (!picture.isNull() && !Blank(picture))
                break;
            GallerySettle(500);
        }
        if (picture.isNull() || Blank(picture)) {
            std::fprintf(stderr, "gallery: %s did not reach the screen\n", qPrintable(name));
            picture = QImage();
        }
    } else {
        widget.show();
        GallerySettle(150);
        picture = widget.grab().toImage();
    }
    if (!keepShown)
        widget.hide();
    const QString file = QDir(FFolder).filePath(
        name + (FOnScreen ? QStringLiteral("-screen.png") : QStringLiteral(".png")));
    if (picture.isNull() || !picture.save(file))
        return false;
    std::printf("%s\n", qPrintable(file));
    return true;
}

bool TGalleryCamera::SaveSheet(const QImage &sheet, const QString &name)
{
    const QString file = QDir(FFolder).filePath(name + QStringLiteral(".png"));
    if (!sheet.save(file))
        return false;
    std::printf("%s\n", qPrintable(file));
    return true;
}

std::function<bool(QWidget &, const QString &)> TGalleryCamera::Saver(bool keepShown)
{
    return [this, keepShown](QWidget &widget, const QString &name) {
        return Save(widget, name, keepShown);
    };
}

QStringList GalleryThemeNames()
{
    QStringList themes;
    for (const auto &theme : SkinManager().Themes)
        themes.append(theme->ThemeName);
    return themes;
}
