#include "VTUI_PopupList.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"

#include <QPainter>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_PopupListUnit, method};
}

} // namespace

TfrmPopupList::TfrmPopupList(QWidget *owner)
    : TVTSkinPopupForm(owner), FZoneView(new TVTZoneView(this))
{
    UIGuarded(Site("TfrmPopupList.Create"), [&] {
        resize(190, 230);
        setFont(TSkinHelper::MakeFont(QStringLiteral("Tahoma"), 11, 0));
        TZoneEvents &events = FZoneView->Events;
        events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
            UIGuarded(Site("TfrmPopupList.OnClickZone"), [&] { OnClickZone(zone); });
        };
        events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                   const QRect &rect) {
            UIGuarded(Site("TfrmPopupList.OnDrawZone"), [&] { OnDrawZone(graphics, zone, rect); });
        };
        FZoneView->SetTransparent(true);
        FZoneView->SetAutoFocus(false);
        FSelectedImage = SkinManager().GetStyleImageByName(
            QStringLiteral("ControlStyle\\PopupMenu\\Selected.png"));
    });
}

TfrmPopupList::~TfrmPopupList() = default;

void TfrmPopupList::SetCombobox(QWidget *comboBox, const QStringList &items, int dropDownCount)
{
    UIGuarded(Site("TfrmPopupList.SetCombobox"), [&] {
        FComboBox = comboBox;
        FZoneView->BeginUpdate();
        if (TZoneList *zones = FZoneView->LockZoneList()) {
            zones->Clear();
            for (const QString &item : items) {
                TZone *zone = zones->Add();
                zone->SetZoneName(item);
                zone->SetHeight(ItemHeight);
            }
            FZoneView->UnLockZoneList();
        }
        FZoneView->EndUpdate();
        const int width = std::max(0, (comboBox ? comboBox->width() : 0) - 4);
        const int total = FZoneView->GetTotalZoneHeight(false);
        const int height = std::min(dropDownCount * ItemHeight, total);
        FZoneView->setGeometry(2, 2, width, height);
        resize(width + 4, height + 4);
    });
}

void TfrmPopupList::DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole)
{
    TVTSkinPopupForm::DrawCustomClient(graphics, client, whole);
    graphics.fillRect(whole, Qt::white);
}

void TfrmPopupList::DrawZoneFrame(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect)
{
    if (picture)
        TSkinHelper::DrawBackground(graphics, *picture, rect, {}, 4);
}

void TfrmPopupList::OnDrawZone(QPainter &graphics, TZone *zone, const QRect &rect)
{
    if (zone->Selected() || zone->MouseDown || zone->MouseOver)
        DrawZoneFrame(graphics, FSelectedImage, rect);
    if (OnCustomDrawItem) {
        OnCustomDrawItem(FComboBox, graphics, zone, rect);
        return;
    }
    const FontSpec font = FontSpec::FromQFont(FZoneView->font(), clBlack);
    const int textHeight = TSkinHelper::GetTextHeight(graphics, zone->ZoneName(), font);
    TSkinHelper::DrawRectText(graphics, zone->ZoneName(), font, rect.x() + 4,
                              rect.y() + (rect.height() - textHeight) / 2,
                              rect.x() + rect.width() - 2, rect.y() + rect.height() - 2);
}

void TfrmPopupList::OnClickZone(TZone *zone)
{
    hide();
    SetAutoClose(false);
    int index = -1;
    if (TZoneList *zones = FZoneView->LockZoneList()) {
        index = zones->IndexOf(zone);
        FZoneView->UnLockZoneList();
    }
    const QPointer<TfrmPopupList> self(this);
    UIGuarded(Site("TfrmPopupList.OnClickZone"), [&] {
        if (OnSelectedItem)
            OnSelectedItem(this, index);
    });
    if (!self)
        return;
    SetAutoClose(true);
    ClosePopup();
}
