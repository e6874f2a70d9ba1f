#include "ZVS_ToDoLists.h"

#include "ClientSession.h"
#include "ToDoItemReads.h"
#include "VTCore_OtherUser.h"
#include "VTCore_ServerInfo.h"
#include "VTUI_Color.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "WebAppViewReads.h" // UncategorisedName
#include "ZVS_CategoryRows.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

const QString InvalidLinkText = QStringLiteral(u"无效链接地址！");
const QString NoToDoItemsText = QStringLiteral(u"无待办事宜");

namespace
{

constexpr TColor Grey = 0x7F7F7F;

TErrorSite Site(const char *method)
{
    return {MainPackage, ZVS_ToDoListsUnit, method};
}

bool Uncategorised(const QString &name)
{
    return name.compare(UncategorisedName, Qt::CaseInsensitive) == 0;
}

} // namespace

QString ToDoShownContent(const QString &content, int limit)
{
    return content.size() > limit ? content.left(limit) + QStringLiteral("...") : content;
}

QString ToDoTimeText(TDateTime time)
{
    return DateTime::ToQDateTime(time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TZVS_ToDoLists::TZVS_ToDoLists(TClientSession &session, TVTZoneView *owner, bool grouped,
                               TToDoViewLinks links)
    : TZVS_Base(owner), FSession(session), FLinks(std::move(links)), FGrouped(grouped)
{
    Guarded(Site("TZVS_ToDoLists.Create"), [&] {
        connect(&FSession, &TClientSession::ToDoItemAdded, this,
                [this](qint64 sid) { Added(sid); });
        connect(&FSession, &TClientSession::ToDoItemRemoved, this,
                [this](qint64 sid) { Removed(sid); });
        connect(&FSession, &TClientSession::LoggedOut, this, [this] { Repaint(); });
    });
}

TToDoItemManager *TZVS_ToDoLists::Manager() const
{
    return FSession.ToDoItems();
}

template <class F> void TZVS_ToDoLists::Change(F &&change)
{
    TVTZoneView *view = ZoneView();
    if (view)
        view->BeginUpdate();
    if (TZoneList *zones = LockZoneList()) {
        change(*zones);
        UnLockZoneList();
    }
    if (view)
        view->EndUpdate();
}

void TZVS_ToDoLists::UpdateNoData(const TZoneList &zones)
{
    FNoData = zones.Count() == 0;
}

void TZVS_ToDoLists::Repaint()
{
    if (TVTZoneView *view = ZoneView())
        view->Redraw();
}

TZone *TZVS_ToDoLists::CategoryZone(TZoneList &zones, const QString &category)
{
    const QString name = category.isEmpty() ? UncategorisedName : category;
    for (int i = 0; i < zones.Count(); ++i)
        if (zones.Items(i)->ZoneName().compare(name, Qt::CaseInsensitive) == 0)
            return zones.Items(i);
    TZone *zone = zones.Add();
    zone->SetZoneName(name);
    zone->SetHeight(RowHeight);
    zone->Data = {CategoryKind, 0};
    zone->SetExpanded(true);
    return zone;
}

TZone *TZVS_ToDoLists::FindItemZone(TZoneList &zones, qint64 sid) const
{
    for (int i = 0; i < zones.Count(); ++i) {
        TZone *zone = zones.Items(i);
        if (zone->Data == TZoneData{ItemKind, sid})
            return zone;
        if (zone->Data.Kind == CategoryKind && zone->Zones)
            if (TZone *child = FindItemZone(*zone->Zones, sid))
                return child;
    }
    return nullptr;
}

const TToDoItem *TZVS_ToDoLists::ItemOf(const TZone &zone) const
{
    if (zone.Data.Kind != ItemKind)
        return nullptr;
    const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const TToDoItem &item) {
        return item.SId == zone.Data.Id;
    });
    return found == FItems.end() ? nullptr : &*found;
}

void TZVS_ToDoLists::InitWhenLoginSuccess()
{
    Guarded(Site("TZVS_ToDoLists.InitWhenLoginSuccess"), [&] {
        TToDoItemManager *manager = Manager();
        FItems = manager ? ReadToDoItems(*manager) : std::vector<TToDoItem>{};
        FPopupZone.reset();
        Change([&](TZoneList &zones) {
            zones.Clear();
            for (const TToDoItem &item : FItems) {
                if (!FGrouped) {
                    TZone *zone = zones.Add();
                    zone->SetHeight(FlatHeight);
                    zone->Data = {ItemKind, item.SId};
                    continue;
                }
                TZone *category = CategoryZone(zones, item.Category);
                category->SetExpanded(true);
                if (!category->Zones)
                    continue;
                TZone *zone = category->Zones->Add();
                zone->SetHeight(RowHeight);
                zone->Data = {ItemKind, item.SId};
            }
            UpdateNoData(zones);
            Sort(zones);
        });
        if (!LockZoneList())
            FNoData = FItems.empty();
        else
            UnLockZoneList();
    });
}

void TZVS_ToDoLists::Sort(TZoneList &zones)
{
    const auto newestFirst = [this](TZone *a, TZone *b) {
        const TToDoItem *x = ItemOf(*a);
        const TToDoItem *y = ItemOf(*b);
        const TDateTime tx = x ? x->SendTime : 0;
        const TDateTime ty = y ? y->SendTime : 0;
        return tx > ty ? -1 : tx < ty ? 1 : 0;
    };
    if (!FGrouped) {
        zones.SortList(newestFirst);
        return;
    }
    if (zones.Count() > 1)
        zones.SortList([](TZone *a, TZone *b) {
            return QString::localeAwareCompare(a->ZoneName(), b->ZoneName());
        });
    for (int i = zones.Count() - 1; i > 0; --i)
        if (Uncategorised(zones.Items(i)->ZoneName())) {
            zones.Move(i, 0);
            break;
        }
    for (int i = 0; i < zones.Count(); ++i)
        if (TZone *category = zones.Items(i); category->Zones)
            category->Zones->SortList(newestFirst);
}

void TZVS_ToDoLists::Added(qint64 sid)
{
    Guarded(Site("TZVS_ToDoLists.OnClient_AddToDoItemExecute"), [&] {
        TToDoItemManager *manager = Manager();
        const std::optional<TToDoItem> item = manager ? ReadToDoItem(*manager, sid) : std::nullopt;
        if (!item)
            return;
        const auto listed = std::find_if(FItems.begin(), FItems.end(),
                                         [&](const TToDoItem &copy) { return copy.SId == sid; });
        if (listed != FItems.end())
            *listed = *item;
        else
            FItems.push_back(*item);
        Change([&](TZoneList &zones) {
            if (TZone *zone = FindItemZone(zones, sid)) {
                TZoneList *list = zone->Parent ? zone->Parent->Zones.get() : &zones;
                list->Move(list->IndexOf(zone), 0);
            } else if (!FGrouped) {
                TZone *added = zones.Insert(0);
                added->SetHeight(FlatHeight);
                added->Data = {ItemKind, sid};
            } else {
                TZone *category = CategoryZone(zones, item->Category);
                category->SetExpanded(true);
                if (category->Zones) {
                    TZone *added = category->Zones->Add();
                    added->SetHeight(RowHeight);
                    added->Data = {ItemKind, sid};
                }
            }
            UpdateNoData(zones);
            Sort(zones);
        });
    });
}

void TZVS_ToDoLists::Removed(qint64 sid)
{
    Guarded(Site("TZVS_ToDoLists.OnClient_RemoveToDoItemExecute"), [&] {
        Change([&](TZoneList &zones) {
            if (TZone *zone = FindItemZone(zones, sid)) {
                TZoneList *list = zone->Parent ? zone->Parent->Zones.get() : &zones;
                list->Remove(zone);
            }
            if (FGrouped)
                for (int i = zones.Count() - 1; i >= 0; --i)
                    if (!zones.Items(i)->Zones || zones.Items(i)->Zones->Count() == 0)
                        zones.Delete(i);
            UpdateNoData(zones);
            Sort(zones);
        });
        std::erase_if(FItems, [&](const TToDoItem &item) { return item.SId == sid; });
        if (FPopupZone && FPopupZone->Id == sid)
            FPopupZone.reset();
    });
}

void TZVS_ToDoLists::Filter(const QString &text)
{
    Guarded(Site("TfrmSysMsgMng.FilterToDoItems"), [&] {
        Change([&](TZoneList &zones) {
            const auto apply = [&](TZone *zone) {
                if (const TToDoItem *item = ItemOf(*zone))
                    zone->SetVisible(text.isEmpty() || item->Content.contains(text));
            };
            for (int i = 0; i < zones.Count(); ++i) {
                TZone *zone = zones.Items(i);
                apply(zone);
                for (int j = 0; zone->Zones && j < zone->Zones->Count(); ++j)
                    apply(zone->Zones->Items(j));
            }
        });
    });
}

void TZVS_ToDoLists::OpenLink(const QString &link)
{
    Guarded(Site("TZVS_ToDoLists.OnClickZone"), [&] {
        const TWebOpenerHost host = SessionOpenerHost(FSession, FLinks.Opener);
        const TMarkedLink marked = SplitMarkedLink(link);
        if (marked.Address.isEmpty() || !WebAppUrl(marked.Address).isValid()) {
            host.Warn(InvalidLinkText);
            return;
        }
        OpenMarkedLink(FSession, host, link, this);
    });
}

// ---- Events.

void TZVS_ToDoLists::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("TZVS_ToDoLists.OnClickZone"), [&] {
        if (!zone || !ClickGroupedRow(*zone, CategoryKind))
            return;
        if (zone->Selected() && hitTest == 0)
            if (const TToDoItem *item = ItemOf(*zone))
                OpenLink(item->Link);
    });
}

void TZVS_ToDoLists::OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect, bool selected)
{
    TZVS_Base::OnSelectZone(sender, zone, rect, selected);
    Guarded(Site("TZVS_ToDoLists.OnSelectZone"), [&] {
        if (FGrouped && zone && zone->Data.Kind == ItemKind)
            zone->SetHeight(selected ? FlatHeight : RowHeight);
    });
}

void TZVS_ToDoLists::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("TZVS_ToDoLists.OnZonePopup"), [&] {
        if (!zone)
            return;
        FPopupZone.reset();
        if (zone->Data.Kind == ItemKind)
            FPopupZone = TMenuTarget{TTargetKind::ToDoItem, zone->Data.Id};
        zone->SetSelected(true);
    });
}

QString TZVS_ToDoLists::FirstLine(const TToDoItem &item, const TZone &zone) const
{
    const bool full = !FGrouped || zone.Selected();
    return TVTRowPainter::OneLine(ToDoShownContent(item.Content, full ? FlatCut : GroupedCut));
}

int TZVS_ToDoLists::FirstLineWidth(const TToDoItem &item, const TZone &zone) const
{
    return QFontMetrics(PixelFont(clBlack)).horizontalAdvance(FirstLine(item, zone));
}

void TZVS_ToDoLists::OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                                   int &hitTest)
{
    TZVS_Base::OnZoneHitTest(sender, zone, rect, x, y, hitTest);
    Guarded(Site("TZVS_ToDoLists.OnZoneHitTest"), [&] {
        TVTZoneView *view = ZoneView();
        const TToDoItem *item = zone ? ItemOf(*zone) : nullptr;
        if (!item || !(zone->MouseOver || zone->MouseDown || zone->Selected()))
            return;
        // The link is the first line's text, measured in the font it is
        // drawn in.
        const TRect link =
            TRect::FromBounds(rect.Left + 15, rect.Top + 10, FirstLineWidth(*item, *zone), 12);
        if (link.Contains(x, y)) {
            hitTest = 0;
            if (view) {
                view->setToolTip(item->Content);
                view->setCursor(Qt::PointingHandCursor);
            }
            return;
        }
        if (hitTest == -1 && view) {
            view->setToolTip(QString());
            view->unsetCursor();
        }
    });
}

// ---- Drawing.

void TZVS_ToDoLists::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                                const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    Guarded(Site("TZVS_ToDoLists.OnDrawZone"), [&] {
        if (!zone)
            return;
        const int left = rect.x();
        const int top = rect.y();
        const int right = rect.x() + rect.width() - 2;
        if (zone->Data.Kind == CategoryKind) {
            DrawCategoryRow(graphics, *this, *zone, rect, left + 4, left + 20);
            return;
        }
        const TToDoItem *item = ItemOf(*zone);
        if (!item)
            return;
        const bool hit = zone->HitTestIndex == 0;
        const QString first = FirstLine(*item, *zone);
        if (FGrouped && !zone->Selected()) {
            const QString time = ToDoTimeText(item->SendTime);
            const int timeWidth = QFontMetrics(PixelFont(clBlack)).horizontalAdvance(time);
            DrawPixelLine(graphics,
                          QRect(left + 15, top, right - left - 15 - timeWidth - 8, rect.height()),
                          first, clBlack, Qt::AlignLeft | Qt::AlignVCenter, hit);
            DrawPixelLine(graphics, QRect(right - timeWidth, top, timeWidth, rect.height()), time,
                          Grey, Qt::AlignRight | Qt::AlignVCenter);
            return;
        }
        DrawPixelLine(graphics, QRect(left + 15, top + 10, right - left - 15, 22), first, clBlack,
                      Qt::AlignLeft | Qt::AlignVCenter, hit);
        DrawDetails(graphics, *item, rect);
        if (!FGrouped)
            TSkinHelper::DrawGradientFrame(
                graphics, QRect(left, top + rect.height() - 1, rect.width(), 1),
                ColorToArgb(SkinManager().CurrentTheme.Color), 80, false);
    });
}

void TZVS_ToDoLists::OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect)
{
    TZVS_Base::OnDrawClient(sender, graphics, rect);
    Guarded(Site("TfrmSysMsgMng.zvToDoItemsDrawClient"), [&] {
        if (!FNoData)
            return;
        graphics.setPen(ColorToQColor(Grey));
        graphics.drawText(rect, Qt::AlignCenter, NoToDoItemsText);
    });
}

void TZVS_ToDoLists::DrawDetails(QPainter &graphics, const TToDoItem &item, const QRect &rect)
{
    const int left = rect.x() + 15;
    const int right = rect.x() + rect.width() - 2;
    const int top = rect.y() + 36;
    const TOtherUserPtr sender = item.SenderUserId == 0
                                     ? nullptr
                                     : FSession.FindOtherUser(QString::number(item.SenderUserId));
    const QString who = QStringLiteral(u"提交人: ") +
                        (sender ? sender->GetShowName(false) : QStringLiteral(u"未知"));
    const TServerInfo *server = FSession.ServerInfo();
    const QString offset =
        server ? server->GetOffsetTimeStr(item.SendTime)
               : DateTime::ToQDateTime(item.SendTime).toString(QStringLiteral("HH:mm"));
    const QFontMetrics metrics(PixelFont(clBlack));
    const int offsetWidth = metrics.horizontalAdvance(offset);
    // A few pixels over the measured advance: eliding rounds the other way.
    const int whoWidth = std::min(metrics.horizontalAdvance(who) + 4, std::max(0, right - left));
    DrawPixelLine(graphics, QRect(left, top, whoWidth, 14), who, Grey);
    const int sentLeft = left + whoWidth + 12;
    DrawPixelLine(graphics, QRect(sentLeft, top, right - offsetWidth - 8 - sentLeft, 14),
                  QStringLiteral(u"发送时间: ") + ToDoTimeText(item.SendTime), Grey);
    DrawPixelLine(graphics, QRect(right - offsetWidth, top, offsetWidth, 14), offset, Grey,
                  Qt::AlignRight | Qt::AlignVCenter);
}

// ---- Row activation.

std::vector<TVTActivationRow> TZVS_ToDoLists::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    for (const TToDoItem &item : FItems)
        rows.push_back({RowKeyText(ItemKind, item.SId), item.Content});
    return rows;
}

bool TZVS_ToDoLists::ActivateRow(const QString &key)
{
    for (const TToDoItem &item : FItems)
        if (RowKeyText(ItemKind, item.SId) == key) {
            OpenLink(item.Link);
            return true;
        }
    return false;
}
