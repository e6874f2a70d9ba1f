#pragma once
// Unit VTUI_PopupForm_DefaultMenu: the menu level the program uses. The
// visible items of one menu level are rows of a transparent zone view: 22
// pixels, 5 for a separator, over a light background with a coloured icon
// column; the hovered row gets the Selected frame, a checked item the Checked
// mark, an item with a sub-menu the Arrow. Disabled captions are grey.

#include "VTUI_PopupMenu.h"
#include "VTUI_Rect.h"
#include "VTUI_Resource.h"

#include <QPointer>
#include <vector>

class QPainter;
class TVTZoneView;
class TZone;

// The units the default level reports under.
inline constexpr const char *VTUI_PopupMenuFormDefaultUnit = "VTUI_PopupMenuForm_Default";

// The width a caption asks of a level: its text width x 115 / 100 + 50.
int MenuItemWidth(const QFont &font, const QString &caption);

class TfrmPopupForm_DefaultMenu : public TVTPopupMenuForm
{
public:
    explicit TfrmPopupForm_DefaultMenu(QWidget *owner = nullptr);
    ~TfrmPopupForm_DefaultMenu() override;

    static constexpr int ItemHeight = 22;
    static constexpr int SeparatorHeight = 5;
    static constexpr TColor BackColor = 0xF3F3F3;
    static constexpr TColor DisabledTextColor = 0x808080;

    void LoadMenuItems(QMenu *menu) override;
    QAction *QueryHitMenuItem(const QPoint &point, QRect &rect) override;

    TVTZoneView *ZoneView() const { return FZoneView; }
    // The action a row shows; nullptr for a separator or a freed action.
    QAction *ItemOf(const TZone *zone) const;
    static bool IsSeparator(const TZone *zone);

protected:
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;

    virtual void OnClickZone(TZone *zone);
    virtual void OnDrawZone(QPainter &graphics, TZone *zone, const QRect &rect);
    void DrawZoneFrame(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect);

private:
    TVTZoneView *FZoneView;
    TBitmapPtr FSelectedImage, FCheckedImage, FArrowImage;
    std::vector<QPointer<QAction>> FItems;
};
