#pragma once
// Unit PopupForm_StartMenuFrm: the menu the main window's start button opens
// above itself. It draws the top level of its menu itself (a tall picture
// with a coloured bar on the left); the settings and tools sub-menus open on
// hover as the toolkit's default menu levels. A leaf runs through the popup
// protocol: every popup hides, the command runs, then all of them close.

#include "VTUI_PopupForms.h"
#include "VTUI_Resource.h"

#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QAction;
class TVTPopupMenu;
class TVTPopupMenuForm;

inline constexpr const char *PopupForm_StartMenuUnit = "PopupForm_StartMenuFrm";

// Rows of the top level: visible items from y 2, 22 high (5 for a
// separator), 2 from the left, the width less 4.
struct TStartMenuRow {
    QAction *Item = nullptr;
    QRect Rect;
};
std::vector<TStartMenuRow> StartMenuLayout(const QList<QAction *> &items, int width);
// 2 + the rows' heights + 54.
int StartMenuHeight(const std::vector<TStartMenuRow> &rows);

class TfrmPopupForm_StartMenu : public TVTBasePopupForm
{
public:
    // launchUpdater: what the update item runs (nothing when unset).
    explicit TfrmPopupForm_StartMenu(QWidget *owner = nullptr,
                                     std::function<void()> launchUpdater = {});
    ~TfrmPopupForm_StartMenu() override;

    static constexpr int DefaultWidth = 144;

    TVTPopupMenu *ppmStartMenu;
    // The item of that name ("miLogout"), or null.
    QAction *Item(const QString &name) const;
    const std::vector<TStartMenuRow> &Rows() const { return FRows; }
    QAction *HotItem() const { return FHotItem; }
    QWidget *SubMenuForm() const;
    // Rebuilds the rows and the height (after an item is shown or hidden).
    void Relayout();

    // The button the menu opened from, at the bottom left of the menu: its
    // footer leaves a round well over the button, and draws there what lies
    // under it (a desktop without compositing shows a window's transparent
    // pixels as black, an offscreen one as white).
    void SetStartButton(QWidget *button);
    // Draws what lies under the button, at the menu's bottom left (the
    // first step of painting: the picture goes over it).
    void DrawStartButton(QPainter &graphics);

    // The cursor at a screen point; a click on the current item.
    void HoverAt(const QPoint &screenPoint);
    void FormClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void CreateItems();
    bool BackdropUsable() const;
    void OpenSubMenu(const TStartMenuRow &row);

    std::vector<TStartMenuRow> FRows;
    QPointer<QAction> FHotItem;
    QPointer<TVTPopupMenuForm> FSubMenuForm;
    std::function<void()> FLaunchUpdater;
    QPointer<QWidget> FStartButton;
    TBitmapPtr FStartMenuImage, FSelectedImage, FCheckedImage, FArrowImage;
};
