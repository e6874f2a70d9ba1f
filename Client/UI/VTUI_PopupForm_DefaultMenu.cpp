#include "VTUI_PopupForm_DefaultMenu.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_PopupMenuFormDefaultUnit, method};
}

const QString SeparatorCaption = QStringLiteral("-");

} // namespace

int MenuItemWidth(const QFont &font, const QString &caption)
{
    return QFontMetrics(font).horizontalAdvance(caption) * 115 / 100 + 50;
}

TfrmPopupForm_DefaultMenu::TfrmPopupForm_DefaultMenu(QWidget *owner)
    : TVTPopupMenuForm(owner), FZoneView(new TVTZoneView(this))
{
    UIGuarded(Site("TfrmPopupMenuForm_Default.Create"), [&] {
        resize(191, 251);
        TZoneEvents &events = FZoneView->Events;
        events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
            UIGuarded(Site("TfrmPopupMenuForm_Default.OnClickZone"), [&] { OnClickZone(zone); });
        };
        events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                   const QRect &rect) {
            UIGuarded(Site("TfrmPopupMenuForm_Default.OnDrawZone"),
                      [&] { OnDrawZone(graphics, zone, rect); });
        };
        FZoneView->SetTransparent(true);
        FZoneView->SetAutoFocus(false);
        TSkinManager &skin = SkinManager();
        FSelectedImage =
            skin.GetStyleImageByName(QStringLiteral("ControlStyle\\PopupMenu\\Selected.png"));
        FCheckedImage =
            skin.GetStyleImageByName(QStringLiteral("ControlStyle\\PopupMenu\\Checked.png"));
        FArrowImage =
            skin.GetStyleImageByName(QStringLiteral("ControlStyle\\PopupMenu\\Arrow.png"));
    });
}

TfrmPopupForm_DefaultMenu::~TfrmPopupForm_DefaultMenu() = default;

QAction *TfrmPopupForm_DefaultMenu::ItemOf(const TZone *zone) const
{
    if (!zone || zone->Data.Id < 0 || zone->Data.Id >= qint64(FItems.size()))
        return nullptr;
    return FItems[size_t(zone->Data.Id)];
}

bool TfrmPopupForm_DefaultMenu::IsSeparator(const TZone *zone)
{
    return zone && zone->ZoneName() == SeparatorCaption;
}

void TfrmPopupForm_DefaultMenu::LoadMenuItems(QMenu *menu)
{
    UIGuarded(Site("TfrmPopupMenuForm_Default.LoadMenuItems"), [&] {
        int width = Menu() ? Menu()->MinWidth : TVTPopupMenu::DefaultMinWidth;
        FItems.clear();
        FZoneView->BeginUpdate();
        if (TZoneList *zones = FZoneView->LockZoneList()) {
            zones->Clear();
            for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
                if (!action->isVisible())
                    continue;
                const bool separator = action->isSeparator() || action->text() == SeparatorCaption;
                TZone *zone = zones->Add();
                zone->SetZoneName(separator ? SeparatorCaption : action->text());
                zone->SetHeight(separator ? SeparatorHeight : ItemHeight);
                zone->Data.Id = qint64(FItems.size());
                FItems.emplace_back(action);
                width = std::max(width, MenuItemWidth(FZoneView->font(), zone->ZoneName()));
            }
            FZoneView->UnLockZoneList();
        }
        FZoneView->EndUpdate();
        FZoneView->setGeometry(2, 2, width, 0);
        const int height = FZoneView->GetTotalZoneHeight(false);
        FZoneView->resize(width, height);
        resize(width + 4, height + 4);
    });
}

QAction *TfrmPopupForm_DefaultMenu::QueryHitMenuItem(const QPoint &point, QRect &rect)
{
    rect = QRect();
    if (!isVisible())
        return nullptr;
    const QPoint local = FZoneView->mapFromGlobal(point);
    TZone *zone = FZoneView->GetZoneFromPoint(local);
    if (!zone)
        return nullptr;
    const TRect r = zone->ClientRect();
    const int space = FZoneView->ActivePage() ? FZoneView->ActivePage()->ZoneSpace() : 0;
    rect = QRect(r.Left, r.Top - space, r.Right - r.Left, r.Bottom - r.Top + 2 * space)
               .translated(FZoneView->mapToGlobal(QPoint(0, 0)));
    return ItemOf(zone);
}

void TfrmPopupForm_DefaultMenu::DrawCustomClient(QPainter &graphics, const QRect &client,
                                                 const QRect &whole)
{
    TVTPopupMenuForm::DrawCustomClient(graphics, client, whole);
    graphics.fillRect(whole, ColorToQColor(BackColor));
    const TVTPopupMenu *menu = Menu();
    QColor column = ColorToQColor(menu && menu->UseCustomColor ? menu->CustomColor
                                                               : SkinManager().CurrentTheme.Color);
    column.setAlpha(100);
    graphics.fillRect(QRect(QPoint(1, 1), QPoint(32, whole.height() - 2)), column);
}

void TfrmPopupForm_DefaultMenu::DrawZoneFrame(QPainter &graphics, const TBitmapPtr &picture,
                                              const QRect &rect)
{
    if (picture)
        TSkinHelper::DrawBackground(graphics, *picture, rect, {}, 4);
}

void TfrmPopupForm_DefaultMenu::OnDrawZone(QPainter &graphics, TZone *zone, const QRect &rect)
{
    if (IsSeparator(zone)) {
        QColor line = ColorToQColor(0xA7A7A7);
        line.setAlpha(100);
        graphics.setPen(QPen(line, 1));
        graphics.drawLine(32, rect.y() + 2, rect.x() + rect.width(), rect.y() + 2);
        return;
    }
    QAction *item = ItemOf(zone);
    if (!item)
        return;
    if (zone->Selected() || zone->MouseDown || zone->MouseOver)
        DrawZoneFrame(graphics, FSelectedImage, rect);
    if (item->isChecked() && FCheckedImage)
        graphics.drawImage(rect.x() + 4, rect.y() + 4, *FCheckedImage);
    else if (!item->icon().isNull())
        item->icon().paint(&graphics, QRect(rect.x() + 4, rect.y() + 4, 16, 16));
    if (item->menu() && FArrowImage) // centred, so a skin's arrow of any height sits on the caption
        graphics.drawImage(rect.x() + rect.width() - 20,
                           rect.y() + (rect.height() - FArrowImage->height()) / 2, *FArrowImage);
    const TColor color = item->isEnabled() ? clBlack : DisabledTextColor;
    const FontSpec font = FontSpec::FromQFont(FZoneView->font(), color);
    const QString caption = zone->ZoneName();
    const int textHeight = TSkinHelper::GetTextHeight(graphics, caption, font);
    TSkinHelper::DrawText(graphics, caption, font, rect.x() + 36,
                          rect.y() + (rect.height() - textHeight) / 2);
}

void TfrmPopupForm_DefaultMenu::OnClickZone(TZone *zone)
{
    if (IsSeparator(zone))
        return;
    const QPointer<QAction> item = ItemOf(zone);
    // Items with a sub-menu open it by hovering.
    if (!item || item->menu())
        return;
    const QPointer<TfrmPopupForm_DefaultMenu> self(this);
    if (TVTPopupFormManager *manager = PopupFormManager())
        manager->HidePopupForms();
    // While the action runs (it may open a modal window and its own event
    // loop) this level, and so the levels that own it, must not be closed.
    SetAutoClose(false);
    UIGuarded(Site("TfrmPopupMenuForm_Default.ClickMenuItem"), [&] {
        if (item)
            item->trigger(); // nothing for a disabled item
    });
    if (self)
        self->SetAutoClose(true);
    if (TVTPopupFormManager *manager = PopupFormManager())
        manager->PostClosePopupForms();
}
