#include "ZVS_GroupList.h"

#include "ListDrawing.h"
#include "VTCore_Groups.h"
#include "VTCore_Rooms.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_ZoneView.h"
#include "ZoneBlink.h"
#include "uDialogWizard.h"

#include <QCollator>
#include <QPainter>
#include <unordered_map>

namespace
{

template <class Side> const char *UnitOf()
{
    return Side::Room ? "ZVS_Rooms" : "ZVS_Groups";
}

const TColor UnreadGreen = ListColour(131, 185, 121);

} // namespace

template <class Side>
TZVS_GroupList<Side>::TZVS_GroupList(TClientSession &session, TVTZoneView *owner,
                                     TGroupViewLinks links)
    : TZVS_ConversationList(session, owner, UnitOf<Side>()), FLinks(std::move(links))
{
    Guarded(Site("Create"), [&] {
        TResourceManager &resources = ResourceManager();
        FLargePicture =
            resources.GetImageByName(Side::Room ? QStringLiteral("RoomImages\\room_large.png")
                                                : QStringLiteral("GroupImages\\group_large.png"));
        FSmallPicture =
            resources.GetImageByName(Side::Room ? QStringLiteral("RoomImages\\room_small.png")
                                                : QStringLiteral("GroupImages\\group_small.png"));
        connect(&FSession, &TClientSession::GroupNotice, this,
                [this](bool room, TGroupNotice notice, qint32 id, qint64 value) {
                    if (room == Side::Room)
                        Notice(notice, id, value);
                });
        connect(&FSession, &TClientSession::AllBlinkStopped, this,
                [this] { Blink(std::nullopt, false); });
        // Pictures turn grey or back to colour.
        connect(&FSession, &TClientSession::LoggedOut, this, [this] { Repaint(); });
    });
}

template <class Side> typename Side::TManager *TZVS_GroupList<Side>::Manager() const
{
    if constexpr (Side::Room)
        return FSession.Rooms();
    else
        return FSession.Groups();
}

template <class Side> qint32 TZVS_GroupList<Side>::OwnUserId() const
{
    return FSession.CurrentUserId();
}

template <class Side> TZone *TZVS_GroupList<Side>::HeaderZone(TZoneList &zones)
{
    return zones.Count() > 0 ? zones.Items(0) : nullptr;
}

template <class Side> TZone *TZVS_GroupList<Side>::RecordZone(TZoneList &zones, qint32 id)
{
    for (int i = 0; i < zones.Count(); ++i) {
        TZone *root = zones.Items(i);
        if (root->ZoneKind != HeaderKind || !root->Zones)
            continue;
        for (int j = 0; j < root->Zones->Count(); ++j)
            if (TZone *zone = root->Zones->Items(j); zone->Data.Id == id)
                return zone;
    }
    return nullptr;
}

template <class Side> void TZVS_GroupList<Side>::InitWhenLoginSuccess()
{
    Guarded(Site("InitWhenLoginSuccess"), [&] {
        FStyle = TGroupViewStyle{};
        if (const TSystemConfig *config = FSession.SystemConfig()) {
            FStyle.LargeShow = config->GeneralOptions.ZVS_Groups_LargeShow;
            FStyle.SortType = config->GeneralOptions.ZVS_Groups_SortType;
        }
        TManager *manager = Manager();
        const std::vector<TGroupCopy> records =
            manager ? ReadGroupCopies(*manager) : std::vector<TGroupCopy>{};
        UnderProtocol([&](TZoneList &zones) {
            zones.Clear();
            TZone *header = zones.Add();
            header->SetHeight(HeaderHeight);
            header->SetZoneName(Side::Room ? QStringLiteral(u"我的讨论组")
                                           : QStringLiteral(u"我的群"));
            header->ZoneKind = HeaderKind;
            header->Data = {HeaderKind, 0};
            header->SetExpanded(true);
            for (const TGroupCopy &record : records) {
                TZone *zone = header->Zones->Add();
                zone->SetHeight(FStyle.LargeShow ? LargeHeight : SmallHeight);
                zone->ZoneKind = RecordKind;
                zone->Data = {RecordKind, record.Id};
            }
        });
        SortAllList();
    });
}

template <class Side> void TZVS_GroupList<Side>::SetLargeShow(bool value)
{
    if (value == FStyle.LargeShow)
        return;
    FStyle.LargeShow = value;
    RebuildZoneHeight();
    SaveViewStyle();
}

template <class Side> void TZVS_GroupList<Side>::SetSortType(int value)
{
    if (value == FStyle.SortType)
        return;
    FStyle.SortType = value;
    SortAllList();
    SaveViewStyle();
}

template <class Side> void TZVS_GroupList<Side>::SaveViewStyle()
{
    // Both pages show the groups' stored style; only the group page keeps it.
    if constexpr (!Side::Room)
        Guarded(Site("SaveViewStyle"), [&] {
            if (TSystemConfig *config = FSession.SystemConfig()) {
                config->GeneralOptions.ZVS_Groups_LargeShow = FStyle.LargeShow;
                config->GeneralOptions.ZVS_Groups_SortType = quint8(FStyle.SortType);
                config->SaveData();
            }
        });
}

template <class Side> void TZVS_GroupList<Side>::RebuildZoneHeight()
{
    UnderProtocol([&](TZoneList &zones) {
        for (int i = 0; i < zones.Count(); ++i)
            if (TZoneList *children = zones.Items(i)->Zones.get())
                for (int j = 0; j < children->Count(); ++j) {
                    TZone *zone = children->Items(j);
                    zone->SetHeight(FStyle.LargeShow || zone->Selected() ? LargeHeight
                                                                         : SmallHeight);
                }
    });
}

template <class Side> void TZVS_GroupList<Side>::SortAllList()
{
    TManager *manager = Manager();
    if (!manager)
        return;
    // The names and ids, read once; the collation keys made once.
    std::unordered_map<qint64, QCollatorSortKey> keys;
    const int sortType = FStyle.SortType;
    if (sortType == 0) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseSensitive);
        for (const TGroupCopy &record : ReadGroupCopies(*manager))
            keys.emplace(record.Id, collator.sortKey(record.Name));
    }
    UnderProtocol([&](TZoneList &zones) {
        TZone *header = HeaderZone(zones);
        if (!header || !header->Zones)
            return;
        header->Zones->SortList([&](TZone *a, TZone *b) {
            if (sortType == 1)
                return a->Data.Id < b->Data.Id ? -1 : a->Data.Id > b->Data.Id ? 1 : 0;
            if (sortType != 0)
                return 0;
            const auto ka = keys.find(a->Data.Id);
            const auto kb = keys.find(b->Data.Id);
            if (ka == keys.end() || kb == keys.end())
                return 0;
            return ka->second.compare(kb->second);
        });
    });
}

template <class Side>
void TZVS_GroupList<Side>::Notice(TGroupNotice notice, qint32 id, qint64 value)
{
    Guarded(Site("OnClient_Notice"), [&] {
        switch (notice) {
        case TGroupNotice::AddError:
            if (const QString text = GroupCreateErrorText(Side::Room, id); !text.isEmpty())
                Prompts().VTMessageBox(text, mbOk, miWarning);
            return;
        case TGroupNotice::Added:
            Add(id);
            return;
        case TGroupNotice::Removed:
            Remove(id);
            return;
        case TGroupNotice::BlinkStarted:
        case TGroupNotice::BlinkStopped:
            Blink(id, notice == TGroupNotice::BlinkStarted);
            return;
        case TGroupNotice::Modified:
        case TGroupNotice::MemberModified:
        case TGroupNotice::UnreadChanged:
            Repaint();
            return;
        default:
            Toast(notice, id, value);
        }
    });
}

template <class Side> void TZVS_GroupList<Side>::Add(qint32 id)
{
    TManager *manager = Manager();
    const std::optional<TGroupCopy> record = manager ? ReadGroupCopy(*manager, id) : std::nullopt;
    if (!record)
        return;
    // Appended at the end, out of sort order, until the next sort.
    UnderProtocol([&](TZoneList &zones) {
        TZone *header = HeaderZone(zones);
        if (!header || RecordZone(zones, id))
            return;
        TZone *zone = header->Zones->Add();
        zone->SetHeight(FStyle.LargeShow ? LargeHeight : SmallHeight);
        zone->ZoneKind = RecordKind;
        zone->Data = {RecordKind, id};
    });
    if (record->CreatorId == OwnUserId() && FLinks.Wizard)
        OpenChat(id);
}

template <class Side> void TZVS_GroupList<Side>::Remove(qint32 id)
{
    bool found = false;
    UnderProtocol([&](TZoneList &zones) { found = RecordZone(zones, id) != nullptr; });
    if (!found)
        return;
    // The windows close before the row goes, in this order.
    if (IDialogWizard *wizard = FLinks.Wizard) {
        if constexpr (Side::Room) {
            wizard->CloseChangeRoomOwnerForm(id);
            wizard->CloseRoomMngForm(id);
            wizard->CloseRoomChatForm(id);
        } else {
            wizard->CloseChangeGroupOwnerForm(id);
            wizard->CloseGroupMngForm(id);
            wizard->CloseGroupChatForm(id);
        }
    }
    UnderProtocol([&](TZoneList &zones) {
        if (TZone *zone = RecordZone(zones, id); zone && zone->Parent && zone->Parent->Zones)
            zone->Parent->Zones->Remove(zone);
    });
}

template <class Side> void TZVS_GroupList<Side>::Blink(std::optional<qint32> id, bool blinking)
{
    if (id)
        SetRowBlinking([id = *id](TZoneList &zones) { return RecordZone(zones, id); }, blinking);
    else
        StopAllBlinking();
}

template <class Side> void TZVS_GroupList<Side>::Toast(TGroupNotice notice, qint32 id, qint64 value)
{
    TManager *manager = Manager();
    if (!manager || !FLinks.Wizard)
        return;
    // Only while the record is still held: the toast keeps it while it shows.
    const auto held = HeldRecord(*manager, id);
    const std::optional<TGroupCopy> record = ReadGroupCopy(*manager, id);
    if (!held || !record)
        return;
    const std::optional<TGroupToast> toast = GroupToastText(
        Side::Room, notice, value, *record, OwnUserId(), [this](qint64 userId, bool withUserName) {
            const TOtherUserPtr user = FSession.FindOtherUser(QString::number(userId));
            return user ? user->GetShowName(withUserName) : QString::number(userId);
        });
    if (!toast)
        return;
    if constexpr (Side::Room)
        FLinks.Wizard->OpenRoomHintForm(held, toast->Text, toast->Linkable, false, 10);
    else
        FLinks.Wizard->OpenGroupHintForm(held, toast->Text, toast->Linkable, false, 10);
}

template <class Side> void TZVS_GroupList<Side>::OpenChat(qint32 id)
{
    if (!FLinks.Wizard)
        return;
    if constexpr (Side::Room)
        FLinks.Wizard->OpenRoomChatForm(id);
    else
        FLinks.Wizard->OpenGroupChatForm(id);
}

template <class Side>
void TZVS_GroupList<Side>::OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                       int hitTest)
{
    TZVS_Base::OnClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnClickZone"), [&] {
        if (!zone)
            return;
        if (zone->Level == 1) {
            zone->SetSelected(true);
            return;
        }
        zone->SetExpanded(!zone->Expanded());
        for (int i = 0; zone->Zones && i < zone->Zones->Count(); ++i)
            zone->Zones->Items(i)->SetSelected(false);
    });
}

template <class Side>
void TZVS_GroupList<Side>::OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                          int hitTest)
{
    TZVS_Base::OnDblClickZone(sender, zone, rect, hitTest);
    Guarded(Site("OnDblClickZone"), [&] {
        if (!zone || zone->Level != 1 || zone->ZoneKind != RecordKind)
            return;
        if (zone->Blinking())
            zone->SetBlinking(false);
        OpenChat(qint32(zone->Data.Id));
    });
}

template <class Side>
void TZVS_GroupList<Side>::OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect,
                                        bool selected)
{
    TZVS_Base::OnSelectZone(sender, zone, rect, selected);
    Guarded(Site("OnSelectZone"), [&] {
        // In the small style a selected row shows large.
        if (zone && zone->Level == 1 && !FStyle.LargeShow)
            zone->SetHeight(selected ? LargeHeight : SmallHeight);
    });
}

template <class Side>
void TZVS_GroupList<Side>::OnBlinkZone(TZoneSender sender, TZone *zone, const TRect &rect)
{
    TZVS_Base::OnBlinkZone(sender, zone, rect);
    Guarded(Site("OnBlinkZone"), [&] {
        if (!zone || zone->Level != 1 || !zone->Parent)
            return;
        // The header blinks while any of its rows does.
        bool any = zone->Blinking();
        for (int i = 0; !any && zone->Parent->Zones && i < zone->Parent->Zones->Count(); ++i)
            any = zone->Parent->Zones->Items(i)->Blinking();
        zone->Parent->SetBlinking(any);
    });
}

template <class Side> void TZVS_GroupList<Side>::PopupClientMenu(int x, int y)
{
    IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
    if (!menus)
        return;
    TVTPopupMenu *menu = menus->PrepareGroupsClientMenu({FStyle.LargeShow, FStyle.SortType});
    TVTZoneView *view = ZoneView();
    if (menu)
        menu->Popup(view ? view->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
}

template <class Side>
void TZVS_GroupList<Side>::OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x,
                                       int y)
{
    TZVS_Base::OnZonePopup(sender, zone, rect, x, y);
    Guarded(Site("OnZonePopup"), [&] {
        if (!zone)
            return;
        if (zone->Level == 0) {
            PopupClientMenu(x, y);
            return;
        }
        const qint32 id = qint32(zone->Data.Id);
        FPopupId = id;
        zone->SetSelected(true);
        TManager *manager = Manager();
        const std::optional<TGroupCopy> record =
            manager ? ReadGroupCopy(*manager, id) : std::nullopt;
        IRowMenus *menus = FLinks.Menus ? FLinks.Menus() : nullptr;
        if (!record || !menus)
            return;
        const TGroupRow row{id, record->Manager, record->OwnerId == OwnUserId(),
                            record->HintSetting};
        TVTPopupMenu *menu =
            Side::Room ? menus->PrepareRoomMenu(row) : menus->PrepareGroupMenu(row);
        TVTZoneView *view = ZoneView();
        if (menu)
            menu->Popup(view ? view->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
    });
}

template <class Side> void TZVS_GroupList<Side>::OnClientPopup(TZoneSender sender, int x, int y)
{
    TZVS_Base::OnClientPopup(sender, x, y);
    Guarded(Site("OnClientPopup"), [&] { PopupClientMenu(x, y); });
}

template <class Side>
TRect TZVS_GroupList<Side>::PictureSquare(const TRect &zone, bool large, int corner)
{
    const int side = 2 * corner + (large ? 40 : 20);
    return TRect::FromBounds(zone.Left + 6, zone.Top + (large ? 4 : 2), side, side);
}

template <class Side>
void TZVS_GroupList<Side>::OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x,
                                         int y, int &hitTest)
{
    TZVS_Base::OnZoneHitTest(sender, zone, rect, x, y, hitTest);
    Guarded(Site("OnZoneHitTest"), [&] {
        TVTZoneView *view = ZoneView();
        if (view && view->cursor().shape() != Qt::ArrowCursor)
            view->unsetCursor();
        // Rooms have no card.
        if (Side::Room || !zone || !FLinks.Wizard)
            return;
        const TRect square =
            PictureSquare(rect, FStyle.LargeShow || zone->Selected(), FrameCornerSize);
        if (zone->Level == 1 && zone->ZoneKind == RecordKind && square.Contains(x, y)) {
            const QRect at = square.ToQRect();
            FLinks.Wizard->ShowGroupCard(qint32(zone->Data.Id),
                                         view ? QRect(view->mapToGlobal(at.topLeft()), at.size())
                                              : at);
        } else {
            FLinks.Wizard->HideCards();
        }
    });
}

template <class Side> void TZVS_GroupList<Side>::OnAddBtnClick(TZoneSender sender)
{
    TZVS_Base::OnAddBtnClick(sender);
    Guarded(Site("OnAddBtnClick"), [&] {
        if (!FLinks.Wizard)
            return;
        if constexpr (Side::Room)
            FLinks.Wizard->OpenAddRoomForm({});
        else
            FLinks.Wizard->OpenAddGroupForm({});
    });
}

template <class Side>
void TZVS_GroupList<Side>::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                                      const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    DrawBlinkingRow(zone, [&](TZone &row) {
        if (row.Level == 0)
            DrawHeader(graphics, row, rect);
        else if (row.ZoneKind == RecordKind)
            DrawRecord(graphics, row, BlinkShifted(row, rect));
    });
}

template <class Side>
void TZVS_GroupList<Side>::DrawHeader(QPainter &graphics, TZone &zone, const QRect &rect)
{
    const TBitmapPtr &mark = zone.Expanded() ? Expanded : Collapsed;
    if (mark && !mark->isNull() && Collapsed && !Collapsed->isNull())
        graphics.drawImage(QRect(QPoint(rect.x(), rect.y() + 4), Collapsed->size()), *mark);
    if (zone.Blinking() && zone.BlinkState == 1)
        return;
    TTextPair pair;
    pair.Text = zone.ZoneName();
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    pair.Detail = QStringLiteral("(%1)").arg(zone.Zones ? zone.Zones->Count() : 0);
    pair.DetailFont = pair.TextFont;
    TVTRowPainter::DrawTextPair(graphics, rect, rect.x() + 16, rect.x() + rect.width() - 2, pair);
}

template <class Side>
void TZVS_GroupList<Side>::DrawRecord(QPainter &graphics, TZone &zone, const QRect &rect)
{
    TManager *manager = Manager();
    const std::optional<TGroupCopy> record =
        manager ? ReadGroupCopy(*manager, qint32(zone.Data.Id)) : std::nullopt;
    if (!record)
        return;
    const bool large = FStyle.LargeShow || zone.Selected();
    const bool logined = FSession.Logined();
    TPersonLook look;
    if (const TBitmapPtr &picture = large ? FLargePicture : FSmallPicture)
        look.Face = *picture;
    look.Grey = !logined;
    TPersonLayout layout = LargePictureLayout();
    if (!large) {
        layout.Frame = TRowLayout::SmallFrame;
        layout.FrameAt = QPoint(6, 2);
        layout.FaceSize = 20;
    }
    Painter.DrawPerson(graphics, rect, rect.x(), look, zone.Selected() && large, layout);
    const int right = rect.x() + rect.width() - 2;
    const QString unread = GroupUnreadText(Side::Room, record->Unread);
    if (large) {
        DrawListLine(graphics, rect, rect.x() + 54, rect.y() + 4, right, record->Name, clBlack);
        if (!record->Introduction.isEmpty())
            DrawListLine(graphics, rect, rect.x() + 54, rect.y() + 20, right, record->Introduction,
                         ListGrey);
        if (!unread.isEmpty())
            DrawListLine(graphics, rect, rect.x() + 54, rect.y() + 36, right, unread, UnreadGreen);
        return;
    }
    // The unread count follows the name on its line.
    DrawListLine(graphics, rect, rect.x() + 34, rect.y() + (rect.height() - 22) / 2, right,
                 record->Name, clBlack, unread, UnreadGreen);
}

template <class Side> bool TZVS_GroupList<Side>::RowsShown() const
{
    const TVTZoneView *view = ZoneView();
    return view && ZonePage() && view->ActivePage() == ZonePage();
}

template <class Side> std::vector<TVTActivationRow> TZVS_GroupList<Side>::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    std::vector<qint64> ids;
    if (TZoneList *zones = LockZoneList()) {
        if (TZone *header = HeaderZone(*zones); header && header->Zones)
            for (int i = 0; i < header->Zones->Count(); ++i)
                ids.push_back(header->Zones->Items(i)->Data.Id);
        UnLockZoneList();
    }
    TManager *manager = Manager();
    for (const qint64 id : ids) {
        const std::optional<TGroupCopy> record =
            manager ? ReadGroupCopy(*manager, qint32(id)) : std::nullopt;
        QString text = record ? record->Name : QString();
        if (record && record->Unread > 0)
            text += u' ' + GroupUnreadText(Side::Room, record->Unread);
        rows.push_back({RowKeyText(RecordKind, id), text});
    }
    return rows;
}

template <class Side> bool TZVS_GroupList<Side>::ActivateRow(const QString &key)
{
    TZone *found = nullptr;
    TZoneList *zones = LockZoneList();
    if (!zones)
        return false;
    if (TZone *header = HeaderZone(*zones); header && header->Zones)
        for (int i = 0; !found && i < header->Zones->Count(); ++i)
            if (RowKeyText(RecordKind, header->Zones->Items(i)->Data.Id) == key)
                found = header->Zones->Items(i);
    const qint32 id = found ? qint32(found->Data.Id) : 0;
    if (found && found->Blinking())
        found->SetBlinking(false);
    UnLockZoneList();
    if (found)
        Guarded(Site("OnDblClickZone"), [&] { OpenChat(id); });
    return found != nullptr;
}

template class TZVS_GroupList<TGroupSide>;
template class TZVS_GroupList<TRoomSide>;
