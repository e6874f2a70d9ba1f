#include "TrayIcon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSystemTrayIcon>

namespace
{

// Qt talks to a StatusNotifierItem host over D-Bus when a watcher is on the
// session bus, and embeds an X11 window otherwise; only the former shows the
// menu itself.
bool StatusNotifierWatcherPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

class TDesktopTrayIcon : public ITrayIcon
{
public:
    TDesktopTrayIcon() : FHostShowsMenu(StatusNotifierWatcherPresent())
    {
        QObject::connect(&FIcon, &QSystemTrayIcon::activated, &FIcon,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             TTrayActivation activation;
                             switch (reason) {
                             case QSystemTrayIcon::Trigger:
                                 activation = TTrayActivation::Click;
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 activation = TTrayActivation::DoubleClick;
                                 break;
                             case QSystemTrayIcon::Context:
                                 activation = TTrayActivation::Context;
                                 break;
                             default:
                                 return;
                             }
                             if (OnActivated)
                                 OnActivated(activation, QCursor::pos());
                         });
    }
    void SetIcon(const QIcon &icon) override { FIcon.setIcon(icon); }
    void SetToolTip(const QString &text) override { FIcon.setToolTip(text); }
    void SetVisible(bool visible) override { FIcon.setVisible(visible); }
    bool Visible() const override { return FIcon.isVisible(); }
    bool HostShowsMenu() const override { return FHostShowsMenu; }
    void SetContextMenu(QMenu *menu) override { FIcon.setContextMenu(menu); }

private:
    const bool FHostShowsMenu;
    QSystemTrayIcon FIcon;
};

} // namespace

std::unique_ptr<ITrayIcon> CreateDesktopTrayIcon()
{
    return std::make_unique<TDesktopTrayIcon>();
}
