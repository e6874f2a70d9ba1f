#pragma once
// Unit VTUI_PopupList: the drop-down list of the skinned combo box. One zone
// view row of 22 pixels per item; at most DropDownCount rows show, the rest
// scroll with the view's own bar. A click on a row reports its index and
// closes the list, which then frees itself (its destroyed signal tells the
// combo box).

#include "VTUI_PopupForms.h"
#include "VTUI_Resource.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QPainter;
class TVTZoneView;
class TZone;

inline constexpr const char *VTUI_PopupListUnit = "VTUI_PopupList";

// (sender, var item index): a row was clicked.
using TSelectedItemEvent = std::function<void(QObject *sender, int &itemIndex)>;
// (combo box, graphics, zone, row rectangle): draws a row in place of its text.
using TCustomDrawItemEvent =
    std::function<void(QWidget *sender, QPainter &graphics, TZone *zone, const QRect &rect)>;

class TfrmPopupList : public TVTSkinPopupForm
{
public:
    explicit TfrmPopupList(QWidget *owner = nullptr);
    ~TfrmPopupList() override;

    static constexpr int ItemHeight = 22;

    // Fills the list with the combo box's items and sizes it: the view at
    // (2, 2), the combo box's width - 4 wide, min(dropDownCount x 22, all
    // rows) high; the form 2 pixels larger on every side.
    void SetCombobox(QWidget *comboBox, const QStringList &items, int dropDownCount);

    TVTZoneView *ZoneView() const { return FZoneView; }
    QWidget *ComboBox() const { return FComboBox; }

    TSelectedItemEvent OnSelectedItem;
    TCustomDrawItemEvent OnCustomDrawItem;

protected:
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;

    virtual void OnClickZone(TZone *zone);
    virtual void OnDrawZone(QPainter &graphics, TZone *zone, const QRect &rect);
    void DrawZoneFrame(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect);

private:
    QPointer<QWidget> FComboBox;
    TVTZoneView *FZoneView;
    TBitmapPtr FSelectedImage;
};
