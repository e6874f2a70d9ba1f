#pragma once
// The toolkit's side of the services the core asks of the user interface:
// faces, message icons and pictures from the resource package, the desktop's
// file icons, and the picture loader. Font choice and the user's theme file
// stay with the plain services until the skin manager takes them over.

#include "VTUI_Services.h"

#include <array>

class TResourceManager;

class TToolkitUiServices : public TPlainUiServices
{
public:
    // Reads the pictures of an initialised manager (on the main thread); a
    // picture the package lacks falls back to the plain one.
    explicit TToolkitUiServices(TResourceManager &resources);
    ~TToolkitUiServices() override;

    // Makes these the services in use until destroyed.
    void Install();

    QImage DefaultFace(bool woman, bool gray) const override;
    QImage TrayIcon(TTrayIconKind kind) const override;
    // The desktop's icon on the main thread (icons are not thread-safe), the
    // plain one elsewhere.
    QImage GetSystemIcon(const QString &pathOrName) const override;
    QImage CreateBitmap(const QString &fileName) const override;

private:
    TResourceManager &FResources;
    std::array<QImage, 4> FFaces;     // man, man grey, woman, woman grey (small)
    std::array<QImage, 3> FTrayIcons; // by TTrayIconKind
    IUiServices *FPrevious = nullptr;
    bool FInstalled = false;
};
