#pragma once
// What the main window shows of the web-application catalogue, copied out
// under the catalogue's lock so that the window never holds it.

#include <QImage>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TClientSession;
class TWebAppItem;

// An application placed on a quick-launch bar.
struct TQuickLaunchApp {
    // The catalogue's record, which the bar's entry keeps to open it by.
    std::shared_ptr<TWebAppItem> App;
    // 1: the top bar; 2: the bottom bar.
    int ShortCut = 0;
    QString Name;
    // The icon's file name; empty when the application has none.
    QString ImageName;
    // Null until the icon has been downloaded.
    QImage Icon;
};

// The catalogue's applications with a quick-launch place, in catalogue
// order; empty without an engine.
std::vector<TQuickLaunchApp> QuickLaunchApps(const TClientSession &session);

// The applications that open by themselves after a login, in catalogue
// order: the web-application view to open them in (0 the organisation's, 1
// the user's own) and the application's id.
std::vector<std::pair<int, qint32>> PopupWebApps(const TClientSession &session);
