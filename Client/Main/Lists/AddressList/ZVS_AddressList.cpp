#include "ZVS_AddressList.h"

#include "AddrLstDialogs.h"
#include "ClientSession.h"
#include "ListPages.h"
#include "NameOrder.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"
#include "ZVS_DepartTree.h"
#include "ZVS_Init.h"
#include "uDialogWizard.h"

#include <QPainter>
#include <unordered_map>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ZVS_AddressListUnit, method};
}

int IndentOf(int left, int level)
{
    return left + level * TZVS_AddressList::LevelIndent + 4;
}

TZone *AddZone(TZoneList &zones, int kind, qint64 id)
{
    TZone *zone = zones.Add();
    if (!zone)
        return nullptr;
    zone->SetHeight(TZVS_AddressList::ZoneHeight);
    zone->ZoneKind = kind;
    zone->Data = {kind, id};
    return zone;
}

// Walks every zone at any depth, parents first, until each returns true.
template <class Each> bool EachAddrLstZone(TZoneList &zones, Each &&each)
{
    return EachDepartZone(zones, std::forward<Each>(each));
}

} // namespace

// ---- Order and lookups ------------------------------------------------------------

void SortAddrLstZones(TZoneList &zones, const TAddrLstTreeCopy &tree, const TNameOrder &order)
{
    const int count = zones.Count();
    if (count < 2)
        return;
    // One collation key per zone, made once.
    std::unordered_map<const TZone *, TNameKey> keys;
    keys.reserve(size_t(count));
    int categories = 0;
    for (int i = 0; i < count; ++i) {
        const TZone *zone = zones.Items(i);
        QString name;
        if (zone->Data.Kind == TZVS_AddressList::CategoryKind) {
            ++categories;
            if (const auto it = tree.Categories.find(qint32(zone->Data.Id));
                it != tree.Categories.end())
                name = it->second.Name;
        } else if (const auto it = tree.Items.find(qint32(zone->Data.Id)); it != tree.Items.end()) {
            name = it->second.Name;
        }
        keys.emplace(zone, order.Key(name));
    }
    zones.SortList([&](TZone *a, TZone *b) {
        if (a->Data.Kind != b->Data.Kind)
            return a->Data.Kind == TZVS_AddressList::CategoryKind ? -1 : 1;
        return keys.at(a).Compare(keys.at(b));
    });
    if (zones.Parent || categories < 2)
        return;
    for (int i = categories - 1; i > 0; --i)
        if (zones.Items(i)->Data.Id == 0) {
            zones.Move(i, 0);
            return;
        }
}

TZone *FindAddrLstZone(TZoneList &zones, int kind, qint64 id)
{
    TZone *found = nullptr;
    EachAddrLstZone(zones, [&](TZone *zone) {
        if (zone->Data == TZoneData{kind, id})
            found = zone;
        return found != nullptr;
    });
    return found;
}

void LoadAddrLstZones(TZoneList &zones, const std::vector<TAddrLstShapeNode> &shapes,
                      const TAddrLstTreeCopy &tree, const TNameOrder &order, bool withItems,
                      bool expanded)
{
    for (const TAddrLstShapeNode &shape : shapes) {
        if (shape.Item && !withItems)
            continue;
        const int kind = shape.Item ? TZVS_AddressList::ItemKind : TZVS_AddressList::CategoryKind;
        TZone *zone = AddZone(zones, kind, shape.Id);
        if (!zone || shape.Item)
            continue;
        zone->SetExpanded(expanded);
        if (!shape.Children.empty() && zone->Zones)
            LoadAddrLstZones(*zone->Zones, shape.Children, tree, order, withItems, expanded);
    }
    SortAddrLstZones(zones, tree, order);
}

// ---- The view ---------------------------------------------------------------------

TZVS_AddressList::TZVS_AddressList(TClientSession &session, TVTZoneView *owner, TAddrLstLinks links)
    : TZVS_Base(owner, &session), FSession(session), FLinks(std::move(links))
{
    Guarded(Site("TZVS_AddressList.Create"), [&] {
        TResourceManager &resources = ResourceManager();
        FUserImage = resources.GetImageByName(QStringLiteral("AddressListView\\User.png"));
        FSmsImage = resources.GetImageByName(QStringLiteral("ContactView\\sms.ico"));
        connect(&FSession, &TClientSession::AddressListNotice, this,
                [this](TAddrLstNotice notice, qint32 id, const TChangedIds &cardIds) {
                    Notice(notice, id, cardIds);
                });
    });
}

TAddressListManager *TZVS_AddressList::AddressList() const
{
    return FSession.AddressList();
}

void TZVS_AddressList::InitWhenLoginSuccess()
{
    Guarded(Site("TZVS_AddressList.InitWhenLoginSuccess"), [&] {
        TAddressListManager *list = AddressList();
        TVTZoneView *view = ZoneView();
        FPopupZone.reset();
        if (!view) {
            FTree = list ? ReadAddrLstTree(*list) : TAddrLstTreeCopy{};
            return;
        }
        view->BeginUpdate();
        if (TZoneList *zones = LockZoneList()) {
            zones->Clear();
            FTree = list ? ReadAddrLstTree(*list) : TAddrLstTreeCopy{};
            const TNameOrder order;
            LoadAddrLstZones(*zones, FTree.Roots, FTree, order, true, false);
            UnLockZoneList();
        }
        view->EndUpdate();
    });
}

void TZVS_AddressList::PlaceNode(TZoneList &zones, int kind, qint32 id, qint32 categoryId)
{
    // As the manager files a node: under the first category of that id,
    // at the top level for id 0 or a category it does not hold.
    TZone *category = categoryId != 0 ? FindAddrLstZone(zones, CategoryKind, categoryId) : nullptr;
    TZoneList &list = category && category->Zones ? *category->Zones : zones;
    AddZone(list, kind, id);
    SortAddrLstZones(list, FTree, TNameOrder());
}

void TZVS_AddressList::Notice(TAddrLstNotice notice, qint32 id, const TChangedIds &cardIds)
{
    Guarded(Site("TZVS_AddressList.OnAddressListNotice"), [&] {
        TAddressListManager *list = AddressList();
        if (!list)
            return;
        // Names and counts as they stand now; a removal is told before the
        // manager drops the nodes, so they are still there to be read.
        FTree = ReadAddrLstTree(*list);
        using N = TAddrLstNotice;
        if (notice == N::CategoryModified || notice == N::ItemModified ||
            notice == N::StatusRefreshed)
            return Repaint();
        TVTZoneView *view = ZoneView();
        if (!view)
            return;
        view->BeginUpdate();
        if (TZoneList *zones = LockZoneList()) {
            const auto remove = [&](int kind, qint32 nodeId) {
                if (TZone *zone = FindAddrLstZone(*zones, kind, nodeId))
                    if (TZoneList *owner = zone->Parent ? zone->Parent->Zones.get() : zones)
                        owner->Remove(zone);
            };
            switch (notice) {
            case N::CategoryAdded:
                if (const auto it = FTree.Categories.find(id); it != FTree.Categories.end())
                    PlaceNode(*zones, CategoryKind, id, it->second.ParentId);
                break;
            case N::ItemCategoryChanged:
                remove(ItemKind, id);
                [[fallthrough]];
            case N::ItemAdded:
                if (const auto it = FTree.Items.find(id); it != FTree.Items.end())
                    PlaceNode(*zones, ItemKind, id, it->second.CategoryId);
                break;
            case N::ItemRemoved:
                remove(ItemKind, id);
                break;
            case N::CategoryRemoved: {
                remove(CategoryKind, id);
                // Where the manager puts the cards: under the first default
                // category left, else at the top level.
                TZone *target = FindAddrLstZone(*zones, CategoryKind, 0);
                TZoneList &into = target && target->Zones ? *target->Zones : *zones;
                for (const qint64 card : cardIds)
                    AddZone(into, ItemKind, card);
                SortAddrLstZones(into, FTree, TNameOrder());
                break;
            }
            default:
                break;
            }
            UnLockZoneList();
        }
        view->EndUpdate();
    });
}

void TZVS_AddressList::Repaint()
{
    if (TVTZoneView *view = ZoneView())
        view->Redraw();
}

void TZVS_AddressList::OpenSms(qint32 itemId)
{
    const auto item = FTree.Items.find(itemId);
    if (FLinks.Wizard && item != FTree.Items.end())
        FLinks.Wizard->OpenSMSChatForm(0, item->second.Mobile);
}

void TZVS_AddressList::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("TZVS_AddressList.OnClickZone"), [&] {
        if (!zone)
            return;
        if (zone->Data.Kind == CategoryKind) {
            zone->SetExpanded(!zone->Expanded());
            if (zone->Zones)
                EachAddrLstZone(*zone->Zones, [](TZone *below) {
                    below->SetSelected(false);
                    return false;
                });
            return;
        }
        zone->SetSelected(true);
        if (zone->HitTestIndex == 0)
            OpenSms(qint32(zone->Data.Id));
    });
}

void TZVS_AddressList::OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                      int hitTest)
{
    TZVS_Base::OnDblClickZone(sender, zone, rect, hitTest);
    Guarded(Site("TZVS_AddressList.OnDblClickZone"), [&] {
        if (zone && zone->Data.Kind == ItemKind)
            OpenSms(qint32(zone->Data.Id));
    });
}

void TZVS_AddressList::Popup(TTargetKind kind, qint64 id, int x, int y)
{
    TVTZoneView *view = ZoneView();
    IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
    if (!menus)
        return;
    if (TVTPopupMenu *menu = menus->PrepareAddressListMenu(kind, id))
        menu->Popup(view ? view->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
}

void TZVS_AddressList::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("TZVS_AddressList.OnZonePopup"), [&] {
        if (!zone)
            return;
        FPopupZone = zone->Data;
        if (zone->Data.Kind == CategoryKind)
            return Popup(TTargetKind::AddrLstCategory, zone->Data.Id, x, y);
        zone->SetSelected(true);
        Popup(TTargetKind::AddrLstItem, zone->Data.Id, x, y);
    });
}

void TZVS_AddressList::OnClientPopup(TZoneSender sender, int x, int y)
{
    TZVS_Base::OnClientPopup(sender, x, y);
    Guarded(Site("TZVS_AddressList.OnClientPopup"), [&] {
        FPopupZone.reset();
        Popup(TTargetKind::None, 0, x, y);
    });
}

void TZVS_AddressList::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                                  const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    Guarded(Site("TZVS_AddressList.OnDrawZone"), [&] {
        if (!zone)
            return;
        if (zone->Data.Kind == CategoryKind)
            DrawCategory(graphics, *zone, rect);
        else
            DrawItem(graphics, *zone, rect);
    });
}

void TZVS_AddressList::DrawCategory(QPainter &graphics, const TZone &zone, const QRect &rect)
{
    const auto category = FTree.Categories.find(qint32(zone.Data.Id));
    if (category == FTree.Categories.end())
        return;
    const int indent = IndentOf(rect.x(), zone.Level);
    if (const TBitmapPtr &mark = zone.Expanded() ? Expanded : Collapsed; mark && !mark->isNull())
        graphics.drawImage(QPoint(indent, rect.y() + 4), *mark);
    TTextPair pair;
    pair.Text = category->second.Name;
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    pair.Detail = QStringLiteral("[%1]").arg(category->second.ItemCount);
    pair.DetailFont = pair.TextFont;
    pair.DetailFont.Size = 11;
    TVTRowPainter::DrawTextPair(graphics, rect, indent + 16, rect.x() + rect.width() - 2, pair);
}

void TZVS_AddressList::DrawItem(QPainter &graphics, const TZone &zone, const QRect &rect)
{
    const auto item = FTree.Items.find(qint32(zone.Data.Id));
    if (item == FTree.Items.end())
        return;
    const int indent = IndentOf(rect.x(), zone.Level);
    const int corner = FrameCornerSize;
    const int side = 2 * corner + 20;
    if (const TBitmapPtr &frame = zone.Selected() ? SmallFrame_Active : SmallFrame_Normal;
        frame && !frame->isNull())
        TSkinHelper::DrawBackground(graphics, *frame, QRect(indent + 4, rect.y() + 2, side, side),
                                    {}, corner);
    if (FUserImage && !FUserImage->isNull())
        graphics.drawImage(QRect(indent + corner + 6, rect.y() + corner + 4, 16, 16), *FUserImage);
    int reserve = 0;
    if (zone.MouseOver || zone.MouseDown) {
        reserve = SmsReserve;
        if (zone.HitTestIndex == 0) {
            const QRect square = TZVS_DepartTree::SmsButtonRect(TRect::FromQRect(rect)).ToQRect();
            const TBitmapPtr &back = zone.MouseDown ? ButtonDown : ButtonHover;
            if (back && !back->isNull())
                TSkinHelper::DrawBackground(graphics, *back, square, {}, 3);
        }
        if (FSmsImage && !FSmsImage->isNull()) {
            const QRect square = TZVS_DepartTree::SmsButtonRect(TRect::FromQRect(rect)).ToQRect();
            graphics.drawImage(QRect(square.topLeft() + QPoint(1, 1), QSize(16, 16)), *FSmsImage);
        }
    }
    TTextPair pair;
    pair.Text = item->second.Name;
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    TVTRowPainter::DrawTextPair(graphics, rect, indent + 32, rect.x() + rect.width() - 2 - reserve,
                                pair);
}

void TZVS_AddressList::OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x,
                                     int y, int &hitTest)
{
    TZVS_Base::OnZoneHitTest(sender, zone, rect, x, y, hitTest);
    Guarded(Site("TZVS_AddressList.OnZoneHitTest"), [&] {
        TVTZoneView *view = ZoneView();
        if (zone && zone->Data.Kind == ItemKind &&
            TZVS_DepartTree::SmsButtonRect(rect).Contains(x, y)) {
            hitTest = 0;
            const auto item = FTree.Items.find(qint32(zone->Data.Id));
            if (view)
                view->setToolTip(TZVS_DepartTree::SmsHint(
                    item == FTree.Items.end() ? QString() : item->second.Mobile));
        }
        if (hitTest == -1 && view)
            view->setToolTip(QString());
    });
}

void TZVS_AddressList::OnAddBtnClick(TZoneSender sender)
{
    TZVS_Base::OnAddBtnClick(sender);
    Guarded(Site("TZVS_AddressList.OnAddBtnClick"), [&] { AddItem(); });
}

void TZVS_AddressList::AddItem()
{
    TAddressListManager *list = AddressList();
    if (!list)
        return;
    qint32 categoryId = 0;
    if (ReadAddrLstTopCount(*list) >= 2) {
        const std::optional<qint32> chosen =
            FLinks.SelectCategory ? FLinks.SelectCategory(-1) : SelectAddrLstCategory(FSession, -1);
        if (!chosen)
            return;
        categoryId = *chosen;
    }
    const std::optional<TAddrLstCard> card =
        FLinks.AddItem ? FLinks.AddItem() : AddAddrLstItem(FSession);
    // The zone comes with the server's confirmation.
    if (card)
        if (TAddressListManager *now = AddressList())
            now->AddAddrLstItem(categoryId, *card);
}

// ---- Rows for a script -------------------------------------------------------------

bool TZVS_AddressList::RowsShown() const
{
    const TVTZoneView *view = ZoneView();
    return view && ZonePage() && view->ActivePage() == ZonePage();
}

std::vector<TVTActivationRow> TZVS_AddressList::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    if (TZoneList *zones = LockZoneList()) {
        EachAddrLstZone(*zones, [&](TZone *zone) {
            if (zone->Data.Kind == ItemKind) {
                const auto item = FTree.Items.find(qint32(zone->Data.Id));
                rows.push_back({RowKeyText(ItemKind, zone->Data.Id),
                                item == FTree.Items.end() ? QString() : item->second.Name});
            }
            return false;
        });
        UnLockZoneList();
    }
    return rows;
}

bool TZVS_AddressList::ActivateRow(const QString &key)
{
    qint32 itemId = 0;
    bool found = false;
    if (TZoneList *zones = LockZoneList()) {
        EachAddrLstZone(*zones, [&](TZone *zone) {
            found = zone->Data.Kind == ItemKind && RowKeyText(ItemKind, zone->Data.Id) == key;
            if (found)
                itemId = qint32(zone->Data.Id);
            return found;
        });
        UnLockZoneList();
    }
    // Opened with the zone list unlocked: the window may read the tree.
    if (found)
        Guarded(Site("TZVS_AddressList.OnDblClickZone"), [&] { OpenSms(itemId); });
    return found;
}

// ---- Page ---------------------------------------------------------------------------

namespace
{

QPointer<TZVS_AddressList> &Instance()
{
    static QPointer<TZVS_AddressList> instance;
    return instance;
}

} // namespace

TZVS_AddressList *InitZVS_AddressList(TClientSession &session, TVTZonePage *page,
                                      TAddrLstLinks links)
{
    return InitZVS(Instance(), session, page, std::move(links));
}

void RegisterAddressListPage(TListPages &pages, TClientSession &session, TAddrLstLinks links)
{
    pages.Register(
        TListPage::AddressList,
        [&session, links](TVTZonePage *page) { InitZVS_AddressList(session, page, links); },
        [](TVTZonePage *) {
            if (TZVS_AddressList *view = Instance().data())
                view->InitWhenLoginSuccess();
        });
}
