#include "SysMsgNotices.h"

#include "VTBugReport.h"
#include "VTUI_Color.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, SysMsgNoticesUnit, method};
}

constexpr TColor Grey = 0x7F7F7F;

} // namespace

TSysMsgNotices::TSysMsgNotices(TVTZoneView *owner) : TZVS_Base(owner)
{
    Guarded(Site("TfrmSysMsgMng.LoadResources"), [&] {
        FIcon = ResourceManager().GetImageByName(QStringLiteral("Others\\SysMsgItem.png"));
    });
}

const TDB_SysMsg *TSysMsgNotices::Find(qint64 sid) const
{
    const auto found = FPlaces.constFind(sid);
    return found == FPlaces.cend() ? nullptr : &FNotices[*found];
}

void TSysMsgNotices::Index()
{
    FPlaces.clear();
    FPlaces.reserve(qsizetype(FNotices.size()));
    for (size_t i = 0; i < FNotices.size(); ++i)
        FPlaces.insert(FNotices[i].SID, i);
}

QPoint TSysMsgNotices::Global(int x, int y) const
{
    const TVTZoneView *view = ZoneView();
    return view ? view->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
}

void TSysMsgNotices::Show(const TZone *zone)
{
    if (OnShow)
        OnShow(zone ? Find(zone->Data.Id) : nullptr);
}

void TSysMsgNotices::Select(TZone *zone)
{
    if (zone)
        zone->SetSelected(true);
    Show(zone);
}

void TSysMsgNotices::SetNotices(std::vector<TDB_SysMsg> notices)
{
    Guarded(Site("TfrmSysMsgMng.LoadSysMsgs"), [&] {
        FNotices = std::move(notices);
        Index();
        TVTZoneView *view = ZoneView();
        if (view)
            view->BeginUpdate();
        TZone *newest = nullptr;
        if (TZoneList *zones = LockZoneList()) {
            zones->Clear();
            for (auto notice = FNotices.rbegin(); notice != FNotices.rend(); ++notice) {
                TZone *zone = zones->Add();
                zone->SetHeight(RowHeight);
                zone->Data = {NoticeKind, notice->SID};
                if (!newest)
                    newest = zone;
            }
            UnLockZoneList();
        }
        if (newest)
            newest->SetSelected(true);
        if (view)
            view->EndUpdate();
        Show(newest);
    });
}

void TSysMsgNotices::Remove(qint64 sid)
{
    Guarded(Site("TfrmSysMsgMng.miRemoveSysMsgClick"), [&] {
        TVTZoneView *view = ZoneView();
        if (view)
            view->BeginUpdate();
        TZone *next = nullptr;
        if (TZoneList *zones = LockZoneList()) {
            for (int i = 0; i < zones->Count(); ++i)
                if (zones->Items(i)->Data.Id == sid) {
                    zones->Delete(i);
                    if (zones->Count() > 0)
                        next = zones->Items(std::min(i, zones->Count() - 1));
                    break;
                }
            UnLockZoneList();
        }
        std::erase_if(FNotices, [&](const TDB_SysMsg &notice) { return notice.SID == sid; });
        Index();
        if (next)
            next->SetSelected(true);
        if (view)
            view->EndUpdate();
        Show(next);
    });
}

void TSysMsgNotices::Filter(const QString &text)
{
    Guarded(Site("TfrmSysMsgMng.FilterNotices"), [&] {
        TVTZoneView *view = ZoneView();
        if (view)
            view->BeginUpdate();
        TZone *first = nullptr;
        if (TZoneList *zones = LockZoneList()) {
            for (int i = 0; i < zones->Count(); ++i) {
                TZone *zone = zones->Items(i);
                const TDB_SysMsg *notice = Find(zone->Data.Id);
                const bool shown = text.isEmpty() || (notice && notice->TITLE.contains(text));
                zone->SetVisible(shown);
                if (shown && !first)
                    first = zone;
            }
            UnLockZoneList();
        }
        if (!text.isEmpty() && first)
            first->SetSelected(true);
        if (view)
            view->EndUpdate();
        if (!text.isEmpty())
            Show(first);
    });
}

std::optional<qint64> TSysMsgNotices::SelectedSid() const
{
    TVTZoneView *view = ZoneView();
    const TZone *zone = view ? view->GetSelected() : nullptr;
    return zone ? std::optional<qint64>(zone->Data.Id) : std::nullopt;
}

// ---- Events.

void TSysMsgNotices::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("TfrmSysMsgMng.zvItemsClickZone"), [&] {
        if (zone && !zone->Selected())
            Select(zone);
    });
}

void TSysMsgNotices::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("TfrmSysMsgMng.zvItemsZonePopup"), [&] {
        if (!zone)
            return;
        Select(zone);
        if (OnMenu)
            OnMenu(zone->Data.Id, Global(x, y));
    });
}

void TSysMsgNotices::OnClientPopup(TZoneSender sender, int x, int y)
{
    TZVS_Base::OnClientPopup(sender, x, y);
    Guarded(Site("TfrmSysMsgMng.zvItemsClientPopup"), [&] {
        if (OnMenu)
            OnMenu(std::nullopt, Global(x, y));
    });
}

void TSysMsgNotices::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                                const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    Guarded(Site("TfrmSysMsgMng.zvItemsDrawZone"), [&] {
        const TDB_SysMsg *notice = zone ? Find(zone->Data.Id) : nullptr;
        if (!notice)
            return;
        if (FIcon && !FIcon->isNull())
            graphics.drawImage(QRect(rect.x() + 4, rect.y() + 7, 16, 16), *FIcon);
        FontSpec look = TVTRowPainter::Font({}, clBlack);
        look.Size = 12;
        const QFont font = TSkinHelper::MakeFont(look);
        graphics.setFont(font);
        graphics.setPen(Qt::black);
        const QRect box(rect.x() + 22, rect.y() + (rect.height() - 22) / 2, rect.width() - 24, 22);
        graphics.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(TVTRowPainter::OneLine(notice->TITLE),
                                                        Qt::ElideRight, std::max(0, box.width())));
    });
}

void TSysMsgNotices::OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect)
{
    TZVS_Base::OnDrawClient(sender, graphics, rect);
    Guarded(Site("TfrmSysMsgMng.zvItemsDrawClient"), [&] {
        if (!FNotices.empty())
            return;
        graphics.setPen(ColorToQColor(Grey));
        graphics.drawText(rect, Qt::AlignCenter, QStringLiteral(u"无系统消息"));
    });
}

// ---- Row activation.

std::vector<TVTActivationRow> TSysMsgNotices::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    for (auto notice = FNotices.rbegin(); notice != FNotices.rend(); ++notice)
        rows.push_back({RowKeyText(NoticeKind, notice->SID), notice->TITLE});
    return rows;
}

bool TSysMsgNotices::ActivateRow(const QString &key)
{
    TZone *found = nullptr;
    if (TZoneList *zones = LockZoneList()) {
        for (int i = 0; i < zones->Count() && !found; ++i)
            if (RowKeyText(NoticeKind, zones->Items(i)->Data.Id) == key)
                found = zones->Items(i);
        UnLockZoneList();
    }
    if (found)
        Select(found);
    return found != nullptr;
}
