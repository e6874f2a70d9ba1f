#pragma once
// Unit VTUI_PopupMenu: a menu whose item tree is a QMenu's actions (text,
// icon, check, enabled, visible, separators, sub-menus), never shown as a
// QMenu itself: each level appears as a skinned popup form. A level opens
// the child level of the item under the cursor by polling the cursor every
// 100 ms, and a click on a leaf runs its action with every level hidden,
// after which the popup manager closes them all.

#include "VTUI_Color.h"
#include "VTUI_PopupForms.h"

#include <QAction>
#include <QBasicTimer>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>

inline constexpr const char *VTUI_PopupMenuUnit = "VTUI_PopupMenu";

class TVTPopupMenu;
class TVTPopupMenuForm;

// Makes one level of a menu, owned by owner (nullptr for the root level).
using TPopupMenuFormClass = std::function<TVTPopupMenuForm *(QWidget *owner)>;

// Where the root level of size form goes for the point asked, on screen
// (the screen that holds the point): moved left of the point (x - width - 1)
// or above it (y - height) when it would leave the screen's right or bottom
// edge and adjusting is on.
QPoint MenuPopupPosition(const QPoint &point, const QSize &form, const QRect &screen, bool adjustX,
                         bool adjustY);
// Where a child level of size child goes next to the row (screen
// rectangle): right of it, or left of it when it would leave the screen;
// its top at the row's, or its bottom at the row's near the screen's bottom.
QPoint ChildMenuPopupPosition(const QRect &row, const QSize &child, const QRect &screen);

// A plain menu of source's items for a host that shows menus itself (a
// desktop tray). Whenever it is about to show, prepare runs (it sets the
// checks and visibility of source's items) and each item takes its action's
// text, icon, visibility and state; an item carries a check mark only while
// its action is checked, as the skinned levels draw it, so a plain command
// never shows the empty box a style draws for a checkable item. Choosing an
// item triggers its action.
std::unique_ptr<QMenu> CreatePlainMenu(QMenu &source, std::function<void()> prepare = {});

class TVTPopupMenu : public QMenu
{
public:
    explicit TVTPopupMenu(QWidget *parent = nullptr);
    ~TVTPopupMenu() override;

    static constexpr int DefaultMinWidth = 140;
    static constexpr TColor DefaultCustomColor = 0xC07100;

    TPopupMenuFormClass PopupMenuFormClass;
    TPopupMenuFormClass SubPopupMenuFormClass;
    bool AdjustX = true;
    bool AdjustY = true;
    int MinWidth = DefaultMinWidth;
    bool UseCustomColor = false;
    TColor CustomColor = DefaultCustomColor;

    // The screen rectangle that holds a point; tests replace it.
    static std::function<QRect(const QPoint &)> &ScreenRectAt();

    // Shows the menu with its top-left corner at the screen point.
    void Popup(int x, int y);
    void Popup(const QPoint &point) { Popup(point.x(), point.y()); }
    // As Popup; canActivate lets the root level take activation (the user
    // button of the main window).
    virtual void PopupEx(int x, int y, bool canActivate);

    // The root level while the menu is shown.
    TVTPopupMenuForm *RootForm() const { return FRootForm; }

    // Makes control show this menu on its context-menu request.
    void AttachTo(QWidget *control);

private:
    QPointer<TVTPopupMenuForm> FRootForm;
};

class TVTPopupMenuForm : public TVTSkinPopupForm
{
public:
    explicit TVTPopupMenuForm(QWidget *owner = nullptr);
    ~TVTPopupMenuForm() override;

    static constexpr int HoverTimerMs = 100;

    TVTPopupMenu *Menu() const { return FMenu; }
    void SetMenu(TVTPopupMenu *menu) { FMenu = menu; }

    // Fills the level with the visible items of menu (the root menu or an
    // item's sub-menu).
    virtual void LoadMenuItems(QMenu *menu);
    // The item under a screen point and the screen rectangle of its row;
    // nullptr and an empty rectangle when none.
    virtual QAction *QueryHitMenuItem(const QPoint &point, QRect &rect);
    virtual QPoint GetChildMenuPopupPosition(const QRect &row, int width, int height);

    // Closes the current child level and makes one for item's sub-menu.
    void CreateChildPopupForm(QAction *item);
    void PopupChildMenuForm(int x, int y);
    TVTPopupMenuForm *ChildForm() const { return FChildForm; }
    bool HoverTimerActive() const { return FHoverTimer.isActive(); }

    // One tick of the hover timer with the cursor at point.
    void HoverTick(const QPoint &point);

protected:
    void DoAlphaShow() override;
    void timerEvent(QTimerEvent *event) override;
    // Closes the child level unless it runs an action.
    void CloseChildForm();

private:
    QPointer<QAction> FHoverItem;
    QPointer<TVTPopupMenuForm> FChildForm;
    QPointer<TVTPopupMenu> FMenu;
    QBasicTimer FHoverTimer;
};
