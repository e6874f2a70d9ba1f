#include "VTUI_UiServices.h"

#include "VTMainThread.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

namespace
{

// The size file views draw; a theme hands out its nearest picture.
constexpr QSize SystemIconSize(32, 32);

QImage IconImage(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QImage()
                           : icon.pixmap(sizes.first())
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool OnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

TToolkitUiServices::TToolkitUiServices(TResourceManager &resources)
    : TToolkitUiServices(resources, SkinManager())
{
}

TToolkitUiServices::TToolkitUiServices(TResourceManager &resources, TSkinManager &skins)
    : FResources(resources), FSkins(skins)
{
    const int faces[] = {0, 1, 6, 7}; // the small faces of the package
    for (size_t i = 0; i < FFaces.size(); ++i)
        if (const TBitmapPtr &face = resources.DefaultFaces[faces[i]])
            FFaces[i] = *face;
    const TTrayIconIndex trays[] = {tiSystemMessage, tiGroupMessage, tiRoomMessage};
    for (size_t i = 0; i < FTrayIcons.size(); ++i)
        FTrayIcons[i] = IconImage(resources.TrayIcons[trays[i]]);
}

TToolkitUiServices::~TToolkitUiServices()
{
    if (FInstalled)
        SetUiServices(FPrevious == this ? nullptr : FPrevious);
}

void TToolkitUiServices::Install()
{
    FPrevious = SetUiServices(this);
    FInstalled = true;
}

QImage TToolkitUiServices::DefaultFace(bool woman, bool gray) const
{
    const QImage &face = FFaces[(woman ? 2 : 0) + (gray ? 1 : 0)];
    return face.isNull() ? TPlainUiServices::DefaultFace(woman, gray) : face;
}

QImage TToolkitUiServices::TrayIcon(TTrayIconKind kind) const
{
    const QImage &icon = FTrayIcons[static_cast<size_t>(kind)];
    return icon.isNull() ? TPlainUiServices::TrayIcon(kind) : icon;
}

QImage TToolkitUiServices::GetSystemIcon(const QString &pathOrName) const
{
    if (!OnMainThread())
        return TPlainUiServices::GetSystemIcon(pathOrName);
    const QImage icon = FResources.GetSystemIcon(pathOrName)
                            .pixmap(SystemIconSize)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return icon.isNull() ? TPlainUiServices::GetSystemIcon(pathOrName) : icon;
}

QImage TToolkitUiServices::CreateBitmap(const QString &fileName) const
{
    QFile file(fileName);
    return ::CreateBitmap(file);
}

QString TToolkitUiServices::UIFontName() const
{
    // Chosen once at start, before the engine runs.
    return ::UIFontName;
}

QString TToolkitUiServices::UserThemeFile() const
{
    QString fileName;
    RunOnMainThread([&] { fileName = FSkins.UserThemeFile; });
    return fileName;
}

void TToolkitUiServices::SetUserThemeFile(const QString &fileName)
{
    RunOnMainThread([&] { FSkins.UserThemeFile = fileName; });
}

void TToolkitUiServices::SaveCurrentTheme()
{
    RunOnMainThread([&] { FSkins.SaveCurrentTheme(); });
}

bool TToolkitUiServices::LoadCurrentTheme()
{
    bool loaded = false;
    RunOnMainThread([&] { loaded = FSkins.LoadCurrentTheme(); });
    return loaded;
}
