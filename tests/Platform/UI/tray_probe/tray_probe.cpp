// Shows the desktop tray icon and keeps it until stopped; says on standard
// output whether the desktop reported a tray host. Run by the tray test under
// its own X server.
#include "TrayIcon.h"

#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QPixmap picture(22, 22);
    picture.fill(Qt::darkGreen);
    const std::unique_ptr<ITrayIcon> tray = CreateDesktopTrayIcon();
    tray->SetIcon(QIcon(picture));
    tray->SetToolTip(QStringLiteral("probe\nsecond line"));
    tray->SetVisible(true);
    std::printf("tray %s\n", QSystemTrayIcon::isSystemTrayAvailable() ? "available" : "missing");
    std::fflush(stdout);
    return app.exec();
}
