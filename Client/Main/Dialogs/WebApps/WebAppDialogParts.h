#pragma once
// What the web-application windows share: the icon chooser (a seam tests
// fill; the catalogue, the user's login name and the login's password come
// from the session), the cached icon's path, and the section caption with
// its line.

#include "VTCore_WebApps.h"
#include "WebAppOpener.h"
#include "WindowRegistry.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TClientSession;
class TVTPanel;

struct TWebAppDialogLinks {
    // An icon file the user picks ("*.ico"); empty when none.
    std::function<QString(QWidget *parent)> ChooseIcon;
};
// links with its empty members filled from the session.
TWebAppDialogLinks WebAppDialogLinks(TClientSession &session, TWebAppDialogLinks links = {});

// A copy of the application's record; none when the session's catalogue
// lacks it (or there is none).
std::optional<TWebAppItem> FindWebAppRecord(const TClientSession &session, qint32 appId);
// The current user's login name; empty without one.
QString WebAppLoginName(const TClientSession &session);
// The login values the application's placeholders may stand for.
TWebAppCredentials WebAppCredentials(const TClientSession &session, const TWebAppItem &app);

// The cached icon file of a server picture name; empty for an empty name or
// one that is no plain file name.
QString CachedWebAppIcon(const QString &appImage);

// A section caption at (x, y), width x height: the caption 12 pixels in,
// then a one-pixel line in the theme colour ending 40 pixels before the
// right edge.
TVTPanel *NewSectionPanel(QWidget *parent, const char *name, const QString &caption, int x, int y,
                          int width, int height);

// Shows text in the warning box and puts the focus on focus (if any).
void RefuseInput(const QString &text, QWidget *focus);

// The window of appId brought forward, else one make builds (and loads)
// from a copy of the application's record; nothing for an id the catalogue
// lacks or when make builds none.
template <typename Form>
Form *OpenWebAppWindow(
    TWindowRegistry<qint32, Form> &registry, TClientSession &session, qint32 appId,
    const TWebAppDialogLinks &links,
    const std::function<Form *(const TWebAppDialogLinks &filled, const TWebAppItem &app)> &make)
{
    return registry.Open(appId, [&]() -> Form * {
        const TWebAppDialogLinks filled = WebAppDialogLinks(session, links);
        const std::optional<TWebAppItem> app = FindWebAppRecord(session, appId);
        return app ? make(filled, *app) : nullptr;
    });
}
