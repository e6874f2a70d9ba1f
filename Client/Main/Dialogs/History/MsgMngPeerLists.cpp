// The message manager's two peer lists: filling them, drawing their rows,
// clicks and the selection by id or number.
#include "AddressListReads.h"
#include "ClientSession.h"
#include "ContactReads.h"
#include "GroupListReads.h"
#include "MsgMngFrm.h"
#include "MsgMngReads.h"
#include "OnlineRule.h"
#include "VTCore_Common.h"
#include "VTUI_PageControl.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"

#include <QPainter>
#include <array>

namespace
{

constexpr int BranchHeight = 26, LeafHeight = 30;

TZone *AddZone(TZoneList &zones, int kind, qint64 id, int height, const QString &name = {})
{
    TZone *zone = zones.Add();
    zone->Data = {kind, id};
    zone->SetHeight(height);
    if (!name.isEmpty())
        zone->SetZoneName(name);
    return zone;
}

// Walks zones depth first, parents before children, until each answers true.
template <class Each> TZone *FindZone(TZoneList &zones, Each &&each)
{
    std::vector<std::pair<TZoneList *, int>> stack{{&zones, 0}};
    while (!stack.empty()) {
        auto &[list, index] = stack.back();
        if (index >= list->Count()) {
            stack.pop_back();
            continue;
        }
        TZone *zone = list->Items(index++);
        if (each(*zone))
            return zone;
        if (zone->Zones && zone->Zones->Count() > 0)
            stack.emplace_back(zone->Zones.get(), 0);
    }
    return nullptr;
}

// The view's root zones under its lock, for one scope.
class TLockedZones
{
public:
    explicit TLockedZones(TVTZoneView &view) : FView(view), FZones(view.LockZoneList()) {}
    ~TLockedZones() { FView.UnLockZoneList(); }
    TZoneList &operator*() const { return *FZones; }

private:
    TVTZoneView &FView;
    TZoneList *FZones;
};

} // namespace

TfrmMsgMng::TTree &TfrmMsgMng::TreeOf(const TZone &zone)
{
    return zone.ZoneView == zvSmsItems ? *FSmsTree : *FChatTree;
}

void TfrmMsgMng::DropLeftZones(int kind, qint64 id)
{
    Guarded(Site("TfrmMsgMng.DropLeftZones"), [&] {
        for (TVTZoneView *view : {zvItems, zvSmsItems}) {
            view->BeginUpdate();
            {
                const TLockedZones zones(*view);
                while (TZone *zone = FindZone(*zones, [&](const TZone &z) {
                           return z.Data == TZoneData{kind, id};
                       }))
                    (zone->Parent ? *zone->Parent->Zones : *zones).Remove(zone);
            }
            view->EndUpdate();
        }
    });
}

// ---- Filling.

void TfrmMsgMng::LoadAllLeftItems()
{
    Guarded(Site("TfrmMsgMng.LoadAllLeftItems"), [&] {
        if (TDepartmentManager *departs = FSession.Departments())
            FOrg = ReadDepartTree(*departs);
        FChatTree = std::make_unique<TTree>();
        FSmsTree = std::make_unique<TTree>();
        FSmsTree->Roots = FOrg.Roots;
        FChatTree->Roots = std::move(FOrg.Roots);
        FOrg.Roots.clear();
        SortDepartUserList(FChatTree->Roots, FOrg);
        for (TVTZoneView *view : {zvItems, zvSmsItems}) {
            const bool sms = view == zvSmsItems;
            view->BeginUpdate();
            {
                const TLockedZones zones(*view);
                (*zones).Clear();
                LoadAllDepartNodes(
                    *AddZone(*zones, mzkOrganisation, 0, BranchHeight, QStringLiteral(u"组织机构"))
                         ->Zones,
                    sms ? *FSmsTree : *FChatTree);
                LoadAllContacts(
                    *AddZone(*zones, mzkContacts, 0, BranchHeight, QStringLiteral(u"所有联系人"))
                         ->Zones);
                if (!sms) {
                    LoadAllGroups(
                        *AddZone(*zones, mzkGroups, 0, BranchHeight, QStringLiteral(u"群组"))
                             ->Zones,
                        false);
                    LoadAllGroups(
                        *AddZone(*zones, mzkRooms, 0, BranchHeight, QStringLiteral(u"讨论组"))
                             ->Zones,
                        true);
                } else {
                    if (::EnableAddressList)
                        LoadAllAddrLstNodes(*AddZone(*zones, mzkAddressList, 0, BranchHeight,
                                                     QStringLiteral(u"通讯录"))
                                                 ->Zones);
                    LoadAllExMobiles(
                        *AddZone(*zones, mzkOthers, 0, BranchHeight, QStringLiteral(u"其他"))
                             ->Zones);
                }
            }
            view->EndUpdate();
        }
    });
}

void TfrmMsgMng::LoadAllDepartNodes(TZoneList &zones, TTree &tree)
{
    for (const TDepartShapeNode &node : tree.Roots) {
        TZone *zone = AddZone(zones, mzkDepart, node.Id, node.User ? LeafHeight : BranchHeight);
        zone->Tag = node.User ? mntLeaf : mntBranch;
        zone->ZoneKind = int(tree.Shapes.size());
        tree.Shapes.push_back(&node);
    }
}

void TfrmMsgMng::LoadDepartChildren(TZone &zone, TTree &tree)
{
    if (zone.Data.Kind != mzkDepart || zone.Tag != mntBranch || zone.Zones->Count() > 0 ||
        zone.ZoneKind < 0 || size_t(zone.ZoneKind) >= tree.Shapes.size())
        return;
    const TDepartShapeNode *shape = tree.Shapes[size_t(zone.ZoneKind)];
    for (const TDepartShapeNode &node : shape->Children) {
        TZone *child =
            AddZone(*zone.Zones, mzkDepart, node.Id, node.User ? LeafHeight : BranchHeight);
        child->Tag = node.User ? mntLeaf : mntBranch;
        child->ZoneKind = int(tree.Shapes.size());
        tree.Shapes.push_back(&node);
    }
}

void TfrmMsgMng::LoadAllContacts(TZoneList &zones)
{
    TContactManager *contacts = FSession.Contacts();
    if (!contacts)
        return;
    const auto names = ReadContactGroupNames(*contacts);
    const std::vector<TContactGroupShape> shape = ReadContactShape(*contacts);
    for (const TContactGroupShape &group : shape) {
        QString name;
        for (const auto &[id, groupName] : names)
            if (id == group.Id)
                name = groupName;
        TZone *zone = AddZone(zones, mzkContactGroup, group.Id, BranchHeight, name);
        for (const qint32 userId : group.UserIds)
            AddZone(*zone->Zones, mzkContact, userId, LeafHeight);
    }
}

void TfrmMsgMng::LoadAllGroups(TZoneList &zones, bool rooms)
{
    std::vector<TGroupCopy> records;
    if (rooms) {
        if (TRoomManager *manager = FSession.Rooms())
            records = ReadGroupCopies(*manager);
    } else if (TGroupManager *manager = FSession.Groups()) {
        records = ReadGroupCopies(*manager);
    }
    for (const TGroupCopy &record : records)
        AddZone(zones, rooms ? mzkRoom : mzkGroup, record.Id, LeafHeight);
}

void TfrmMsgMng::LoadAllAddrLstNodes(TZoneList &zones)
{
    TAddressListManager *list = FSession.AddressList();
    if (!list)
        return;
    const TAddrLstTreeCopy tree = ReadAddrLstTree(*list);
    // Iterative: a hostile book may nest deeply.
    std::vector<std::pair<const std::vector<TAddrLstShapeNode> *, TZoneList *>> work{
        {&tree.Roots, &zones}};
    while (!work.empty()) {
        const auto [nodes, into] = work.back();
        work.pop_back();
        for (const TAddrLstShapeNode &node : *nodes) {
            TZone *zone =
                AddZone(*into, mzkAddrLst, node.Id, node.Item ? LeafHeight : BranchHeight);
            zone->Tag = node.Item ? mntLeaf : mntBranch;
            if (node.Item)
                continue;
            if (const auto category = tree.Categories.find(node.Id);
                category != tree.Categories.end()) {
                zone->SetZoneName(category->second.Name);
                zone->ZoneKind = category->second.ItemCount;
            }
            if (!node.Children.empty())
                work.emplace_back(&node.Children, zone->Zones.get());
        }
    }
}

void TfrmMsgMng::LoadAllExMobiles(TZoneList &zones)
{
    TSMSExMobileManager *mobiles = FSession.SMSExMobiles();
    if (!mobiles)
        return;
    for (const TExMobileCopy &mobile : ReadExMobiles(*mobiles, FSession.AddressList()))
        AddZone(zones, mzkExMobile, mobile.SId, LeafHeight);
}

// ---- Drawing.

void TfrmMsgMng::DrawListBackground(QPainter &graphics, const QRect &rect)
{
    graphics.fillRect(rect, Qt::white);
    QColor border = ColorToQColor(SkinManager().CurrentTheme.Color);
    border.setAlpha(100);
    graphics.setPen(border);
    graphics.drawRect(rect.adjusted(0, 0, -1, -1));
}

void TfrmMsgMng::DrawName(QPainter &graphics, const QRect &rect, int left, const QString &name,
                          const QString &count)
{
    TTextPair pair;
    pair.Text = name;
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    pair.Detail = count;
    pair.DetailFont = pair.TextFont;
    pair.DetailFont.Size = 11;
    pair.Elide = true;
    TVTRowPainter::DrawTextPair(graphics, rect, left, rect.x() + rect.width() - 2, pair);
}

void TfrmMsgMng::DrawFramed(QPainter &graphics, TZone &zone, const QRect &rect, int frameLeft,
                            const QImage &face, bool grey, int iconInset, int iconSize)
{
    TPersonLayout layout;
    layout.FrameAt = {0, 2};
    TPersonLook look;
    if (iconInset == 0) {
        look.Face = face;
        look.Grey = grey;
    }
    FPainter.DrawPerson(graphics, rect, frameLeft, look, zone.Selected(), layout);
    if (iconInset != 0 && !face.isNull()) {
        const int corner = FPainter.FrameCornerSize();
        graphics.drawImage(QRect(frameLeft + corner + iconInset,
                                 rect.y() + corner + 2 + (iconSize < 20 ? 2 : 0), iconSize,
                                 iconSize),
                           face);
    }
}

void TfrmMsgMng::DrawZone(QPainter &graphics, TZone &zone, const QRect &rect)
{
    TVTZoneView *view = zone.ZoneView == zvSmsItems ? zvSmsItems : zvItems;
    FPainter.DrawBackground(graphics, rect, RowStateOf(zone, view->ShadeTimerEnable()));
    const int x = rect.x();
    const int indent = x + zone.Level * 10 + 4;
    const auto arrow = [&](int left) {
        if (const TBitmapPtr &mark = zone.Expanded() ? FExpanded : FCollapsed;
            mark && !mark->isNull())
            graphics.drawImage(QPoint(left, rect.y() + 4), *mark);
    };
    const auto count = [](qint64 n) { return QStringLiteral("[%1]").arg(n); };
    const auto defaultFace = [](quint8 sex, bool online) {
        const size_t index = (sex == 2 ? 6 : 0) + (online ? 0 : 1);
        const TBitmapPtr &picture = ResourceManager().DefaultFaces[index];
        return picture ? *picture : QImage();
    };
    if (zone.Level == 0) {
        arrow(x);
        DrawName(graphics, rect, x + 16, zone.ZoneName());
        return;
    }
    switch (zone.Data.Kind) {
    case mzkContactGroup:
        arrow(x + 10);
        DrawName(graphics, rect, x + 26, zone.ZoneName(), count(zone.Zones->Count()));
        return;
    case mzkContact: {
        TContactManager *contacts = FSession.Contacts();
        const qint32 group = zone.Parent ? qint32(zone.Parent->Data.Id) : 0;
        const auto row =
            contacts ? ReadContactRow(*contacts, group, qint32(zone.Data.Id)) : std::nullopt;
        if (!row)
            return; // removed while the window is open
        const bool online = IsShownOnline(row->LoginStatus, row->MobileStatus, row->ExtStatus, 1,
                                          TOnlineVariant::MemberList);
        const TContactFace face = ReadContactFace(
            *contacts, group, row->UserId, zone.Selected() ? TFaceStep::Next : TFaceStep::Reset);
        if (face.Animated)
            view->OpenPaintTimer();
        DrawFramed(graphics, zone, rect, x + 24,
                   face.Frame.isNull() ? defaultFace(row->Sex, online) : face.Frame,
                   !online && !face.Frame.isNull(), 0, 20);
        DrawName(graphics, rect, x + 52, row->Name);
        return;
    }
    case mzkDepart: {
        if (zone.Tag == mntBranch) {
            const auto depart = FOrg.Departs.find(zone.Data.Id);
            if (depart == FOrg.Departs.end() || depart->second.Record.expired())
                return;
            const TTree &tree = TreeOf(zone);
            const qint64 children =
                size_t(zone.ZoneKind) < tree.Shapes.size()
                    ? qint64(tree.Shapes[size_t(zone.ZoneKind)]->Children.Nodes().size())
                    : 0;
            arrow(indent);
            DrawName(graphics, rect, indent + 16, depart->second.Name, count(children));
            return;
        }
        const auto user = FOrg.Users.find(qint32(zone.Data.Id));
        if (user == FOrg.Users.end() || user->second.Record.expired())
            return;
        const TDepartUserCopy &copy = user->second;
        const bool online = IsShownOnline(copy.LoginStatus, copy.MobileStatus, copy.ExtStatus, 1,
                                          TOnlineVariant::MemberList);
        TDepartmentManager *departs = FSession.Departments();
        const TDepartUserLook look =
            departs ? ReadDepartUserLook(*departs, copy, zone.Selected()) : TDepartUserLook{};
        if (look.Animated)
            view->OpenPaintTimer();
        DrawFramed(graphics, zone, rect, indent + 4,
                   look.Face.isNull() ? defaultFace(copy.Sex, online) : look.Face,
                   !online && !look.Face.isNull(), 0, 20);
        DrawName(graphics, rect, indent + 32, copy.Name);
        return;
    }
    case mzkGroup:
    case mzkRoom: {
        std::optional<TGroupCopy> record;
        if (zone.Data.Kind == mzkRoom) {
            if (TRoomManager *rooms = FSession.Rooms())
                record = ReadGroupCopy(*rooms, qint32(zone.Data.Id));
        } else if (TGroupManager *groups = FSession.Groups()) {
            record = ReadGroupCopy(*groups, qint32(zone.Data.Id));
        }
        if (!record)
            return;
        const TBitmapPtr &icon = zone.Data.Kind == mzkRoom ? FRoomIcon : FGroupIcon;
        DrawFramed(graphics, zone, rect, x + 24, icon ? *icon : QImage(), false, 0, 20);
        DrawName(graphics, rect, x + 52, record->Name);
        return;
    }
    case mzkAddrLst: {
        if (zone.Tag == mntBranch) {
            arrow(indent);
            DrawName(graphics, rect, indent + 16, zone.ZoneName(), count(zone.ZoneKind));
            return;
        }
        TAddressListManager *list = FSession.AddressList();
        const auto card = list ? ReadAddrLstCard(*list, qint32(zone.Data.Id)) : std::nullopt;
        if (!card)
            return;
        DrawFramed(graphics, zone, rect, indent + 4, FCardIcon ? *FCardIcon : QImage(), false, 2,
                   16);
        DrawName(graphics, rect, indent + 32, card->Card.ActualName);
        return;
    }
    case mzkExMobile: {
        TSMSExMobileManager *mobiles = FSession.SMSExMobiles();
        const auto mobile = mobiles ? ReadExMobile(*mobiles, zone.Data.Id) : std::nullopt;
        if (!mobile)
            return;
        DrawFramed(graphics, zone, rect, x + 24, FCardIcon ? *FCardIcon : QImage(), false, 2, 16);
        DrawName(graphics, rect, x + 52, *mobile);
        return;
    }
    default:
        return;
    }
}

QString TfrmMsgMng::ZoneText(const TZone &zone)
{
    switch (zone.Data.Kind) {
    case mzkContact:
        if (TContactManager *contacts = FSession.Contacts())
            if (const auto row =
                    ReadContactRow(*contacts, zone.Parent ? qint32(zone.Parent->Data.Id) : 0,
                                   qint32(zone.Data.Id)))
                return row->Name;
        return {};
    case mzkDepart:
        if (const auto user = FOrg.Users.find(qint32(zone.Data.Id)); user != FOrg.Users.end())
            return user->second.Name;
        return {};
    case mzkGroup:
        if (TGroupManager *groups = FSession.Groups())
            if (const auto record = ReadGroupCopy(*groups, qint32(zone.Data.Id)))
                return record->Name;
        return {};
    case mzkRoom:
        if (TRoomManager *rooms = FSession.Rooms())
            if (const auto record = ReadGroupCopy(*rooms, qint32(zone.Data.Id)))
                return record->Name;
        return {};
    default:
        return zone.ZoneName();
    }
}

void TfrmMsgMng::Repaint()
{
    zvItems->Redraw();
    zvSmsItems->Redraw();
}

void TfrmMsgMng::PresenceChanged(const QList<qint64> &userIds)
{
    Guarded(Site("TfrmMsgMng.OnClient_PresenceChanged"), [&] {
        if (TDepartmentManager *departs = FSession.Departments()) {
            std::vector<qint32> ids;
            for (const qint64 id : userIds)
                ids.push_back(qint32(id));
            ReadDepartUsersAgain(*departs, ids, FOrg);
        }
        Repaint();
    });
}

// ---- Clicks and selection.

qint32 TfrmMsgMng::ContactGroupOf(const TZone &zone)
{
    return zone.Data.Kind == mzkContact && zone.Parent ? qint32(zone.Parent->Data.Id) : 0;
}

bool TfrmMsgMng::PersonKnown(const TZone &zone)
{
    if (zone.Data.Kind == mzkContact) {
        TContactManager *contacts = FSession.Contacts();
        return contacts &&
               ReadContactRow(*contacts, ContactGroupOf(zone), qint32(zone.Data.Id)).has_value();
    }
    const auto user = FOrg.Users.find(qint32(zone.Data.Id));
    return user != FOrg.Users.end() && !user->second.Record.expired();
}

bool TfrmMsgMng::IsBranch(const TZone &zone)
{
    const int kind = zone.Data.Kind;
    return zone.Level == 0 || kind == mzkContactGroup ||
           ((kind == mzkDepart || kind == mzkAddrLst) && zone.Tag == mntBranch);
}

bool TfrmMsgMng::ToggleBranch(TZone &zone)
{
    if (!IsBranch(zone))
        return false;
    LoadDepartChildren(zone, TreeOf(zone));
    zone.SetExpanded(!zone.Expanded());
    return true;
}

void TfrmMsgMng::SelectZone(TZone &zone, bool expandParents)
{
    if (expandParents)
        for (TZone *parent = zone.Parent; parent; parent = parent->Parent)
            parent->SetExpanded(true);
    zone.SetSelected(true);
}

void TfrmMsgMng::ClickLeftZone(TZone *zone)
{
    Guarded(Site("TfrmMsgMng.ClickLeftZone"), [&] {
        if (!zone)
            return;
        const TLockedZones lock(*zvItems);
        const int kind = zone->Data.Kind;
        if (ToggleBranch(*zone))
            return;
        TMsgMngPeer peer;
        peer.Id = zone->Data.Id;
        switch (kind) {
        case mzkContact:
        case mzkDepart:
            if (!PersonKnown(*zone))
                return;
            peer.ContactGroupId = ContactGroupOf(*zone);
            peer.Kind = kind == mzkContact ? 1 : 4;
            break;
        case mzkGroup:
        case mzkRoom: {
            const bool room = kind == mzkRoom;
            TGroupManager *groups = FSession.Groups();
            TRoomManager *rooms = FSession.Rooms();
            const bool known = room ? rooms && ReadGroupCopy(*rooms, qint32(peer.Id))
                                    : groups && ReadGroupCopy(*groups, qint32(peer.Id));
            if (!known)
                return;
            peer.Kind = room ? 3 : 2;
            break;
        }
        default:
            return;
        }
        FActiveChat = peer;
        RequestServerHistory(false);
        ResetPagers(
            {mpLocalUser, mpLocalGroup, mpLocalRoom, mpServerUser, mpServerGroup, mpServerRoom});
        SelectZone(*zone, kind != mzkContact);
        ActiveChatLogsPage(true);
        ShowLocalPage(false);
    });
}

void TfrmMsgMng::ClickSmsLeftZone(TZone *zone)
{
    Guarded(Site("TfrmMsgMng.ClickSmsLeftZone"), [&] {
        if (!zone)
            return;
        const TLockedZones lock(*zvSmsItems);
        const int kind = zone->Data.Kind;
        if (ToggleBranch(*zone))
            return;
        TMsgMngPeer peer;
        peer.Id = zone->Data.Id;
        std::array<TMsgMngPager, 2> pagers{mpSmsLocalUser, mpSmsServerUser};
        switch (kind) {
        case mzkContact:
        case mzkDepart:
            if (!PersonKnown(*zone))
                return;
            peer.ContactGroupId = ContactGroupOf(*zone);
            peer.Kind = kind == mzkContact ? 1 : 2;
            break;
        case mzkAddrLst: {
            TAddressListManager *list = FSession.AddressList();
            if (!list || !ReadAddrLstCard(*list, qint32(peer.Id)))
                return;
            peer.Kind = 3;
            pagers = {mpSmsLocalCard, mpSmsServerCard};
            break;
        }
        case mzkExMobile: {
            TSMSExMobileManager *mobiles = FSession.SMSExMobiles();
            if (!mobiles || !ReadExMobile(*mobiles, peer.Id))
                return;
            peer.Kind = 4;
            pagers = {mpSmsLocalMobile, mpSmsServerMobile};
            break;
        }
        default:
            return;
        }
        FActiveSms = peer;
        RequestServerHistory(true);
        ResetPagers({pagers[0], pagers[1]});
        SelectZone(*zone, kind != mzkContact);
        ActiveSmsChatLogsPage(true);
        ShowLocalPage(true);
    });
}

TZone *TfrmMsgMng::FindLevel0Zone(TZoneList &zones, int kind)
{
    for (int i = 0; i < zones.Count(); ++i)
        if (zones.Items(i)->Data.Kind == kind)
            return zones.Items(i);
    return nullptr;
}

TZone *TfrmMsgMng::FindDepartUserZoneIn(TZoneList &zones, TTree &tree, qint32 userId)
{
    TZone *top = FindLevel0Zone(zones, mzkOrganisation);
    if (!top || userId < 1)
        return nullptr;
    // Depth first over the shape; the rows on the way are made as needed.
    return FindZone(*top->Zones, [&](TZone &zone) {
        if (zone.Tag == mntLeaf)
            return zone.Data.Id == userId;
        LoadDepartChildren(zone, tree);
        return false;
    });
}

TZone *TfrmMsgMng::FindDepartUserZone(TZoneList &zones, qint32 userId)
{
    const bool sms = &zones == zvSmsItems->Pages().Items(0)->Zones.get();
    return FindDepartUserZoneIn(zones, sms ? *FSmsTree : *FChatTree, userId);
}

TZone *TfrmMsgMng::FindContactZone(TZoneList &zones, qint32 userId)
{
    TZone *top = FindLevel0Zone(zones, mzkContacts);
    if (!top || userId < 1)
        return nullptr;
    return FindZone(*top->Zones, [&](TZone &zone) {
        return zone.Data.Kind == mzkContact && zone.Data.Id == userId;
    });
}

TZone *TfrmMsgMng::FindGroupZone(TZoneList &zones, qint32 groupId)
{
    TZone *top = FindLevel0Zone(zones, mzkGroups);
    if (!top || groupId < 1)
        return nullptr;
    return FindZone(*top->Zones, [&](TZone &zone) { return zone.Data.Id == groupId; });
}

TZone *TfrmMsgMng::FindRoomZone(TZoneList &zones, qint32 roomId)
{
    TZone *top = FindLevel0Zone(zones, mzkRooms);
    if (!top || roomId < 1)
        return nullptr;
    return FindZone(*top->Zones, [&](TZone &zone) { return zone.Data.Id == roomId; });
}

TZone *TfrmMsgMng::FindAddrLstItemZone(TZoneList &zones, qint32 itemId)
{
    TZone *top = FindLevel0Zone(zones, mzkAddressList);
    if (!top || itemId < 1)
        return nullptr;
    return FindZone(*top->Zones,
                    [&](TZone &zone) { return zone.Tag == mntLeaf && zone.Data.Id == itemId; });
}

TZone *TfrmMsgMng::FindExMobileZone(TZoneList &zones, const QString &mobile)
{
    TZone *top = FindLevel0Zone(zones, mzkOthers);
    TSMSExMobileManager *mobiles = FSession.SMSExMobiles();
    if (!top || !mobiles || mobile.isEmpty())
        return nullptr;
    return FindZone(*top->Zones, [&](TZone &zone) {
        const auto number = ReadExMobile(*mobiles, zone.Data.Id);
        return number && number->compare(mobile, Qt::CaseInsensitive) == 0;
    });
}

void TfrmMsgMng::SelectActiveItem(qint32 userId, qint32 groupId, qint32 roomId, qint32 page,
                                  const QString &mobile)
{
    Guarded(Site("TfrmMsgMng.SelectActiveItem"), [&] {
        if (page == 0) {
            pgctrlClient->SetActivePage(tsChatLogs);
            zvItems->BeginUpdate();
            TZone *zone = nullptr;
            {
                const TLockedZones zones(*zvItems);
                if (userId >= 1) {
                    zone = FindDepartUserZoneIn(*zones, *FChatTree, userId);
                    if (!zone)
                        zone = FindContactZone(*zones, userId);
                }
                if (!zone && groupId > 0)
                    zone = FindGroupZone(*zones, groupId);
                if (!zone && roomId > 0)
                    zone = FindRoomZone(*zones, roomId);
                if (zone)
                    ClickLeftZone(zone);
            }
            zvItems->EndUpdate();
        } else if (page == 1) {
            pgctrlClient->SetActivePage(tsSMSChatLogs);
            zvSmsItems->BeginUpdate();
            {
                const TLockedZones zones(*zvSmsItems);
                TZone *zone = nullptr;
                if (userId >= 1) {
                    zone = FindDepartUserZoneIn(*zones, *FSmsTree, userId);
                    if (!zone)
                        zone = FindContactZone(*zones, userId);
                } else if (!mobile.isEmpty()) {
                    TAddressListManager *list = FSession.AddressList();
                    const qint32 item = list ? FindAddrLstItemId(*list, mobile) : 0;
                    zone =
                        item ? FindAddrLstItemZone(*zones, item) : FindExMobileZone(*zones, mobile);
                }
                if (zone)
                    ClickSmsLeftZone(zone);
            }
            zvSmsItems->EndUpdate();
        }
    });
}

// ---- The self-test driver's rows.

TMsgMngRows::TMsgMngRows(TfrmMsgMng &form, TVTZoneView *view, bool sms)
    : QObject(view), FForm(form), FView(view), FSms(sms)
{
}

bool TMsgMngRows::RowsShown() const
{
    return FView->isVisibleTo(&FForm);
}

std::vector<TVTActivationRow> TMsgMngRows::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    const TLockedZones zones(*FView);
    FindZone(*zones, [&](TZone &zone) {
        if (!TfrmMsgMng::IsBranch(zone))
            rows.push_back({RowKeyText(zone.Data.Kind, zone.Data.Id), FForm.ZoneText(zone)});
        return false;
    });
    return rows;
}

bool TMsgMngRows::ActivateRow(const QString &key)
{
    const TLockedZones zones(*FView);
    const qsizetype colon = key.indexOf(u':');
    const int kind = key.left(colon).toInt();
    const qint64 id = key.mid(colon + 1).toLongLong();
    TZone *zone = kind == mzkDepart
                      ? FForm.FindDepartUserZoneIn(
                            *zones, FSms ? *FForm.FSmsTree : *FForm.FChatTree, qint32(id))
                      : FindZone(*zones, [&](TZone &candidate) {
                            return candidate.Level > 0 && candidate.Data == TZoneData{kind, id};
                        });
    if (!zone)
        return false;
    FSms ? FForm.ClickSmsLeftZone(zone) : FForm.ClickLeftZone(zone);
    return true;
}
