#include "ZVS_RecentItems.h"

#include "ContactReads.h"
#include "GroupToasts.h"
#include "ListDrawing.h"
#include "OnlineRule.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_RecentItems.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_ZoneView.h"
#include "ZoneBlink.h"
#include "uDialogWizard.h"

#include <QPainter>
#include <QPointer>

namespace
{

const TColor UnreadGreen = ListColour(131, 185, 121);

} // namespace

TZVS_RecentItems::TZVS_RecentItems(TClientSession &session, TVTZoneView *owner,
                                   TRecentViewLinks links)
    : TZVS_ConversationList(session, owner, "ZVS_RecentItems"), FLinks(std::move(links))
{
    Guarded(Site("Create"), [&] {
        FMarks = LoadContactMarks();
        TResourceManager &resources = ResourceManager();
        FGroupPicture = resources.GetImageByName(QStringLiteral("GroupImages\\group_large.png"));
        FRoomPicture = resources.GetImageByName(QStringLiteral("RoomImages\\room_large.png"));
        SetNoDataImage(QStringLiteral("MainForm\\NoData\\NoData_RecentItems.png"));
        const auto repaint = [this] { Repaint(); };
        connect(&FSession, &TClientSession::LoggedOut, this, repaint);
        connect(&FSession, &TClientSession::PresenceChanged, this, repaint);
        connect(&FSession, &TClientSession::OtherUsersChanged, this, repaint);
        connect(&FSession, &TClientSession::ContactsChanged, this, repaint);
        connect(&FSession, &TClientSession::FaceChanged, this, repaint);
        connect(&FSession, &TClientSession::OwnStatusChanged, this, repaint);
        connect(&FSession, &TClientSession::RecentItemAdded, this,
                [this](int type, qint64 id) { Added(type, id); });
        connect(&FSession, &TClientSession::RecentItemRemoved, this,
                [this](int type, qint64 id) { Removed(type, id); });
        connect(&FSession, &TClientSession::UserFaceBlinking, this,
                [this](qint32 userId, bool on) { Blink(TRecentItem::ContactItem, userId, on); });
        connect(&FSession, &TClientSession::GroupNotice, this,
                [this](bool room, TGroupNotice notice, qint32 id, qint64) {
                    const int type = room ? TRecentItem::RoomItem : TRecentItem::GroupItem;
                    if (notice == TGroupNotice::BlinkStarted ||
                        notice == TGroupNotice::BlinkStopped)
                        Blink(type, id, notice == TGroupNotice::BlinkStarted);
                    else if (notice == TGroupNotice::UnreadChanged)
                        Repaint();
                });
        connect(&FSession, &TClientSession::AllBlinkStopped, this, [this] { Blink(0, 0, false); });
    });
}

TRecentItemManager *TZVS_RecentItems::Recents() const
{
    return FSession.RecentItems();
}

std::optional<TRecentCopy> TZVS_RecentItems::Read(qint64 sid) const
{
    TRecentItemManager *recents = Recents();
    if (!recents)
        return std::nullopt;
    return ReadRecentCopy(*recents, FSession.Contacts(), FSession.Groups(), FSession.Rooms(), sid);
}

qint32 TZVS_RecentItems::OwnUserId() const
{
    return FSession.CurrentUserId();
}

quint8 TZVS_RecentItems::OwnStatus() const
{
    const TCurrentUser *own = FSession.CurrentUser();
    return own ? own->LoginStatus : 0;
}

TZone *TZVS_RecentItems::SidZone(TZoneList &zones, qint64 sid)
{
    for (int i = 0; i < zones.Count(); ++i)
        if (zones.Items(i)->Data.Id == sid)
            return zones.Items(i);
    return nullptr;
}

void TZVS_RecentItems::InitWhenLoginSuccess()
{
    Guarded(Site("InitWhenLoginSuccess"), [&] {
        TRecentItemManager *recents = Recents();
        const std::vector<TRecentKey> keys =
            recents ? ReadRecentKeys(*recents) : std::vector<TRecentKey>{};
        UnderProtocol([&](TZoneList &zones) {
            zones.Clear();
            for (const TRecentKey &key : keys) {
                TZone *zone = zones.Add();
                zone->SetHeight(ZoneHeight);
                zone->ZoneKind = key.Type;
                zone->Data = {key.Type, key.Sid};
            }
        });
    });
}

std::optional<qint64> TZVS_RecentItems::SidOf(int type, qint64 id) const
{
    TRecentItemManager *recents = Recents();
    return recents ? ReadRecentSid(*recents, type, id) : std::nullopt;
}

void TZVS_RecentItems::Added(int type, qint64 id)
{
    Guarded(Site("OnClient_AddRecentItemExecute"), [&] {
        const std::optional<qint64> sid = SidOf(type, id);
        if (!sid)
            return;
        UnderProtocol([&](TZoneList &zones) {
            if (TZone *zone = SidZone(zones, *sid)) {
                zones.Move(zones.IndexOf(zone), 0);
                return;
            }
            TZone *zone = zones.Insert(0);
            zone->SetHeight(ZoneHeight);
            zone->ZoneKind = type;
            zone->Data = {type, *sid};
        });
    });
}

void TZVS_RecentItems::Removed(int type, qint64 id)
{
    Guarded(Site("OnClient_RemoveRecentItemExecute"), [&] {
        // Fired while the manager still holds the item.
        if (const std::optional<qint64> sid = SidOf(type, id))
            UnderProtocol([&](TZoneList &zones) {
                if (TZone *zone = SidZone(zones, *sid))
                    zones.Remove(zone);
            });
    });
}

void TZVS_RecentItems::Blink(int type, qint64 id, bool blinking)
{
    Guarded(Site("OnClient_BlinkExecute"), [&] {
        const std::optional<qint64> sid = type != 0 ? SidOf(type, id) : std::nullopt;
        if (type != 0 && !sid)
            return;
        if (sid)
            SetRowBlinking([sid = *sid](TZoneList &zones) { return SidZone(zones, sid); },
                           blinking);
        else
            StopAllBlinking();
    });
}

void TZVS_RecentItems::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnClickZone"), [&] {
        if (zone)
            zone->SetSelected(true);
    });
}

void TZVS_RecentItems::Open(TZone &zone)
{
    if (zone.Blinking())
        zone.SetBlinking(false);
    const std::optional<TRecentCopy> item = Read(zone.Data.Id);
    IDialogWizard *wizard = FLinks.Wizard;
    if (!item || !wizard)
        return;
    const qint32 id = qint32(item->TargetId);
    switch (item->Type) {
    case TRecentItem::ContactItem:
        if (item->Contact && item->Contact->ContactGroupId == TContactGroup::BlackListGroupId)
            wizard->OpenViewContactForm(id, QString());
        else
            wizard->OpenChatForm(id, false);
        break;
    case TRecentItem::GroupItem:
        wizard->OpenGroupChatForm(id);
        break;
    case TRecentItem::RoomItem:
        wizard->OpenRoomChatForm(id);
        break;
    default:
        break;
    }
}

void TZVS_RecentItems::OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                      int hitTest)
{
    TZVS_Base::OnDblClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnDblClickZone"), [&] {
        if (zone && hitTest == -1)
            Open(*zone);
    });
}

TRect TZVS_RecentItems::PictureSquare(const TRect &zone, int corner)
{
    const int side = 2 * corner + 40;
    return TRect::FromBounds(zone.Left + 6, zone.Top + 4, side, side);
}

void TZVS_RecentItems::OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x,
                                     int y, int &hitTest)
{
    TZVS_Base::OnZoneHitTest(sender, zone, rect, x, y, hitTest);
    Guarded(Site("OnZoneHitTest"), [&] {
        TVTZoneView *view = ZoneView();
        if (hitTest == -1 && view)
            view->setToolTip(QString());
        IDialogWizard *wizard = FLinks.Wizard;
        if (!zone || !wizard)
            return;
        const TRect square = PictureSquare(rect, FrameCornerSize);
        if (!square.Contains(x, y)) {
            wizard->HideCards();
            return;
        }
        // A room has no card; an open card stays.
        if (zone->ZoneKind == TRecentItem::RoomItem)
            return;
        const std::optional<TRecentCopy> item = Read(zone->Data.Id);
        if (!item)
            return;
        const QRect at = square.ToQRect();
        const QRect screen = view ? QRect(view->mapToGlobal(at.topLeft()), at.size()) : at;
        if (item->Type == TRecentItem::ContactItem)
            wizard->ShowPersonCard(TPersonCardKind::Contact, qint32(item->TargetId),
                                   HostGeometry(view), screen);
        else if (item->Type == TRecentItem::GroupItem)
            wizard->ShowGroupCard(qint32(item->TargetId), screen);
    });
}

void TZVS_RecentItems::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("OnZonePopup"), [&] {
        if (!zone)
            return;
        FPopupSid = zone->Data.Id;
        zone->SetSelected(true);
        const std::optional<TRecentCopy> item = Read(zone->Data.Id);
        IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
        if (!item || !menus)
            return;
        TVTPopupMenu *menu = nullptr;
        if (item->Contact) {
            const TRecentContactCopy &c = *item->Contact;
            const TContactRow row{
                c.UserId,
                c.ContactGroupId,
                {c.HideWhenOnline, c.OnlineWhenHide, c.RemindMeWhenLogin, c.NoMessage}};
            menu = menus->PrepareRecentContactMenu(row, item->Key);
        } else if (item->Group) {
            const TGroupCopy &g = *item->Group;
            const TGroupRow row{g.Id, g.Manager, g.OwnerId == OwnUserId(), g.HintSetting};
            menu = item->Type == TRecentItem::RoomItem
                       ? menus->PrepareRecentRoomMenu(row, item->Key)
                       : menus->PrepareRecentGroupMenu(row, item->Key);
        }
        PopupMenuAt(menu, x, y);
    });
}

void TZVS_RecentItems::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                                  const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    DrawBlinkingRow(zone, [&](TZone &row) {
        const std::optional<TRecentCopy> item = Read(row.Data.Id);
        if (!item)
            return;
        const QRect at = BlinkShifted(row, rect);
        if (item->Contact)
            DrawContact(graphics, *item->Contact, at, row.Selected());
        else if (item->Group)
            DrawGroup(graphics, *item->Group, item->Type == TRecentItem::RoomItem, at,
                      row.Selected());
        DrawListTime(graphics, rect, ListTimeText(item->Time, ServerNow()));
    });
}

void TZVS_RecentItems::DrawContact(QPainter &graphics, const TRecentContactCopy &contact,
                                   const QRect &rect, bool selected)
{
    const bool online = IsShownOnline(contact.LoginStatus, contact.MobileStatus, contact.ExtStatus,
                                      OwnStatus(), TOnlineVariant::Lists);
    const TResourceManager &resources = ResourceManager();
    // A selected animated face moves on as it is drawn; any other goes back
    // to its first frame.
    TContactManager *contacts = FSession.Contacts();
    const TContactFace face = contacts
                                  ? ReadContactFace(*contacts, contact.ContactGroupId,
                                                    contact.UserId, RowFaceStep(online, selected))
                                  : TContactFace{contact.Face};
    if (face.Animated && online && selected)
        if (TVTZoneView *view = ZoneView())
            view->OpenPaintTimer();
    const TPersonLook look = PersonLookOf({face.Frame, online, contact.Sex, 0, 0, true});
    Painter.DrawPerson(graphics, rect, rect.x(), look, selected, LargePictureLayout());

    const bool desktop = DesktopOnline(contact.LoginStatus);
    if (contact.LoginStatus >= 1 && contact.LoginStatus <= 4) {
        if (const TBitmapPtr &mark = resources.StatusImages[contact.LoginStatus - 1])
            graphics.drawImage(QRect(rect.x() + 54, rect.y() + 4, 16, 16), *mark);
    } else if (contact.MobileStatus == 1) {
        if (const TBitmapPtr &mark = resources.MobileOnlineImages[1])
            graphics.drawImage(QRect(rect.x() + 26, rect.y() + 21, 32, 32), *mark);
    }
    // The setting marks from the right edge leftwards.
    const int x = DrawContactMarks(graphics, FMarks, ContactMarkFlagsOf(contact), OwnStatus(),
                                   rect.x() + rect.width(), rect.y() + 4);
    const int right = x - 2;
    DrawListLine(graphics, rect, rect.x() + (desktop ? 70 : 54), rect.y() + 4, right, contact.Name,
                 clBlack);
    if (!contact.Signature.isEmpty())
        DrawListLine(graphics, rect, rect.x() + 54, rect.y() + 20, rect.x() + rect.width() - 2,
                     contact.Signature, ListGrey);
}

void TZVS_RecentItems::DrawGroup(QPainter &graphics, const TGroupCopy &group, bool room,
                                 const QRect &rect, bool selected)
{
    TPersonLook look;
    if (const TBitmapPtr &picture = room ? FRoomPicture : FGroupPicture)
        look.Face = *picture;
    Painter.DrawPerson(graphics, rect, rect.x(), look, selected, LargePictureLayout());
    const int right = rect.x() + rect.width() - 2;
    DrawListLine(graphics, rect, rect.x() + 54, rect.y() + 4, right, group.Name, clBlack);
    if (!group.Introduction.isEmpty())
        DrawListLine(graphics, rect, rect.x() + 54, rect.y() + 20, right, group.Introduction,
                     ListGrey);
    if (group.Unread > 0)
        DrawListLine(graphics, rect, rect.x() + 54, rect.y() + 36, right,
                     GroupUnreadText(true, group.Unread), UnreadGreen);
}

std::vector<TVTActivationRow> TZVS_RecentItems::ActivationRows() const
{
    std::vector<TZoneData> data;
    if (TZoneList *zones = LockZoneList()) {
        for (int i = 0; i < zones->Count(); ++i)
            data.push_back(zones->Items(i)->Data);
        UnLockZoneList();
    }
    std::vector<TVTActivationRow> rows;
    for (const TZoneData &d : data) {
        const std::optional<TRecentCopy> item = Read(d.Id);
        QString text;
        if (item && item->Contact)
            text = item->Contact->Name;
        else if (item && item->Group)
            text = item->Group->Name;
        rows.push_back({RowKeyText(d.Kind, d.Id), text});
    }
    return rows;
}

bool TZVS_RecentItems::ActivateRow(const QString &key)
{
    TZoneList *zones = LockZoneList();
    if (!zones)
        return false;
    TZone *found = nullptr;
    for (int i = 0; !found && i < zones->Count(); ++i)
        if (const TZoneData &d = zones->Items(i)->Data; RowKeyText(d.Kind, d.Id) == key)
            found = zones->Items(i);
    UnLockZoneList();
    if (found)
        Guarded(Site("OnDblClickZone"), [&] { Open(*found); });
    return found != nullptr;
}

TZVS_RecentItems *InitZVS_RecentItems(TClientSession &session, TVTZoneView *view,
                                      TRecentViewLinks links)
{
    static QPointer<TZVS_RecentItems> instance;
    return AttachListView(instance, session, view, nullptr, std::move(links),
                          {MainPackage, "ZVS_RecentItems", "InitZVS_RecentItems"});
}
