#pragma once
// The toolkit's side of the services the core asks of the user interface:
// faces, message icons and pictures from the resource package, the desktop's
// file icons, the picture loader, and the interface font and the user's theme
// through the skin manager.

#include "VTUI_Services.h"

#include <array>

class TResourceManager;
class TSkinManager;

class TToolkitUiServices : public TPlainUiServices
{
public:
    // Reads the pictures of an initialised manager (on the main thread); a
    // picture the package lacks falls back to the plain one.
    explicit TToolkitUiServices(TResourceManager &resources);
    // The theme functions act on skins (the program's skin manager above).
    TToolkitUiServices(TResourceManager &resources, TSkinManager &skins);
    ~TToolkitUiServices() override;

    // Makes these the services in use until destroyed.
    void Install();

    QImage DefaultFace(bool woman, bool gray) const override;
    QImage TrayIcon(TTrayIconKind kind) const override;
    // The desktop's icon on the main thread (icons are not thread-safe), the
    // plain one elsewhere.
    QImage GetSystemIcon(const QString &pathOrName) const override;
    QImage CreateBitmap(const QString &fileName) const override;

    // The skin manager's font and theme; the engine calls the theme functions
    // from its threads, so they run on the main thread.
    QString UIFontName() const override;
    QString UserThemeFile() const override;
    void SetUserThemeFile(const QString &fileName) override;
    void SaveCurrentTheme() override;
    bool LoadCurrentTheme() override;

private:
    TResourceManager &FResources;
    TSkinManager &FSkins;
    std::array<QImage, 4> FFaces;     // man, man grey, woman, woman grey (small)
    std::array<QImage, 3> FTrayIcons; // by TTrayIconKind
    IUiServices *FPrevious = nullptr;
    bool FInstalled = false;
};
