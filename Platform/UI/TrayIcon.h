#pragma once
// The desktop's notification-area icon behind a small interface: the main
// window's tray rules run against the fake below in tests, since neither the
// offscreen platform nor a bare X server has a tray host.

#include <QIcon>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QMenu;

// What the user did to the icon. Click is a single left click (the tray
// host reports no hover), Context a right click.
enum class TTrayActivation { Click, DoubleClick, Context };

class ITrayIcon
{
public:
    virtual ~ITrayIcon() = default;
    virtual void SetIcon(const QIcon &icon) = 0;
    // Lines are separated by "\n".
    virtual void SetToolTip(const QString &text) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
    // True when the tray host shows the icon's menu itself (a D-Bus
    // StatusNotifierItem host): it gets a plain menu through SetContextMenu
    // and may never report a right click.
    virtual bool HostShowsMenu() const = 0;
    // The menu such a host shows; not owned; null removes it. Other hosts
    // report the right click and the owner pops its own menu.
    virtual void SetContextMenu(QMenu *menu) = 0;

    // Called on the main thread with the cursor's screen position.
    std::function<void(TTrayActivation activation, const QPoint &cursor)> OnActivated;
};

// The desktop's icon (QSystemTrayIcon); invisible without a tray host.
std::unique_ptr<ITrayIcon> CreateDesktopTrayIcon();

// A tray that keeps what it was given, for tests and pictures.
class TFakeTrayIcon : public ITrayIcon
{
public:
    void SetIcon(const QIcon &icon) override
    {
        Icon = icon;
        ++IconChanges;
    }
    void SetToolTip(const QString &text) override { ToolTip = text; }
    void SetVisible(bool visible) override { Shown = visible; }
    bool Visible() const override { return Shown; }
    bool HostShowsMenu() const override { return HostMenu; }
    void SetContextMenu(QMenu *menu) override { Menu = menu; }
    // What the user would do.
    void Activate(TTrayActivation activation, const QPoint &cursor = {})
    {
        if (OnActivated)
            OnActivated(activation, cursor);
    }

    QIcon Icon;
    int IconChanges = 0;
    QString ToolTip;
    bool Shown = false;
    bool HostMenu = false;
    QMenu *Menu = nullptr;
};
