// The message manager's recent list, its two quick-lookup boxes and the
// lists that follow the session while the window is open: the recent
// conversations and the "其他" part of the SMS list.
#include "ClientSession.h"
#include "ContactReads.h"
#include "GroupListReads.h"
#include "MsgMngFrm.h"
#include "MsgMngReads.h"
#include "OnlineRule.h"
#include "PopupForm_LookupResultFrm.h"
#include "VTCore_Common.h"
#include "VTCore_ServerInfo.h"
#include "VTUI_Edits.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace
{

constexpr int RecentHeight = 30, ExMobileHeight = 30;
constexpr TColor TimeGrey = 0x7F7F7F;
constexpr int TimeGap = 6;

// A click in a lookup box runs its lookup again (the popup may have closed).
class TClickRelay : public QObject
{
public:
    TClickRelay(QObject *parent, std::function<void()> click)
        : QObject(parent), FClick(std::move(click))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            FClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FClick;
};

// Runs body over the view's root zones between BeginUpdate and EndUpdate.
template <class Body> void EditZones(TVTZoneView &view, Body &&body)
{
    view.BeginUpdate();
    TZoneList *zones = view.LockZoneList();
    if (zones)
        body(*zones);
    view.UnLockZoneList();
    view.EndUpdate();
}

TZone *ZoneWithId(TZoneList &zones, qint64 id)
{
    for (int i = 0; i < zones.Count(); ++i)
        if (zones.Items(i)->Data.Id == id)
            return zones.Items(i);
    return nullptr;
}

// The zone of id moved to the top of zones, or a new one made there.
void MoveOrInsertFirst(TZoneList &zones, int kind, qint64 id, int height)
{
    if (TZone *zone = ZoneWithId(zones, id)) {
        zones.Move(zones.IndexOf(zone), 0);
        return;
    }
    TZone *zone = zones.Insert(0);
    zone->Data = {kind, id};
    zone->SetHeight(height);
}

QImage SmallDefaultFace(quint8 sex, bool online)
{
    const size_t index = (sex == 2 ? 6 : 0) + (online ? 0 : 1);
    const TBitmapPtr &picture = ResourceManager().DefaultFaces[index];
    return picture ? *picture : QImage();
}

// The contact group that holds userId; 0 when none does.
qint32 ContactGroupOfUser(TClientSession &session, qint32 userId)
{
    TContactManager *contacts = session.Contacts();
    const auto row = contacts ? ReadContactRow(*contacts, 0, userId) : std::nullopt;
    return row ? row->GroupId : 0;
}

} // namespace

void TfrmMsgMng::ConnectRecentAndLookups()
{
    zvRecentItems->Events.OnDrawZone = [this](TZoneSender, QPainter &graphics, TZone *zone,
                                              const QRect &rect) {
        Guarded(Site("TfrmMsgMng.zvRecentItemsDrawZone"), [&] {
            if (zone)
                DrawRecentZone(graphics, *zone, rect);
        });
    };
    zvRecentItems->SetOnDrawBackground([this](QObject *, QPainter &graphics, const QRect &rect) {
        Guarded(Site("TfrmMsgMng.zvRecentItemsDrawBackground"),
                [&] { DrawListBackground(graphics, rect); });
    });
    zvRecentItems->Events.OnDblClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        zvRecentItemsDblClickZone(zone);
    };
    for (const bool sms : {false, true}) {
        TVTEdit *edit = sms ? edtLookupSms : edtLookup;
        edit->OnChange = [this, sms](QObject *) { LookupChange(sms); };
        edit->installEventFilter(new TClickRelay(edit, [this, sms] { LookupChange(sms); }));
    }
    connect(&FSession, &TClientSession::RecentItemAdded, this,
            [this](int type, qint64 id) { OnClient_AddRecentItemExecute(type, id); });
    connect(&FSession, &TClientSession::RecentItemRemoved, this,
            [this](int type, qint64 id) { OnClient_RemoveRecentItemExecute(type, id); });
    connect(&FSession, &TClientSession::ExMobileAdded, this,
            [this](const QString &mobile) { OnClient_AddExMobileExecute(mobile); });
    // Names, faces and statuses drawn come from the records.
    for (const auto signal : {&TClientSession::PresenceChanged, &TClientSession::ContactsChanged,
                              &TClientSession::GroupsChanged, &TClientSession::RoomsChanged,
                              &TClientSession::OtherUsersChanged})
        connect(&FSession, signal, this, [this] { zvRecentItems->Redraw(); });
    connect(&FSession, &TClientSession::FaceChanged, this, [this] { zvRecentItems->Redraw(); });
}

// ---- The recent list.

void TfrmMsgMng::LoadRecentItems()
{
    Guarded(Site("TfrmMsgMng.LoadRecentItems"), [&] {
        TRecentItemManager *recents = FSession.RecentItems();
        const std::vector<TRecentKey> keys =
            recents ? ReadRecentKeys(*recents) : std::vector<TRecentKey>{};
        EditZones(*zvRecentItems, [&](TZoneList &zones) {
            zones.Clear();
            for (const TRecentKey &key : keys) {
                TZone *zone = zones.Add();
                zone->Data = {key.Type, key.Sid};
                zone->SetHeight(RecentHeight);
            }
        });
    });
}

void TfrmMsgMng::OnClient_AddRecentItemExecute(int itemType, qint64 id)
{
    Guarded(Site("TfrmMsgMng.OnClient_AddRecentItemExecute"), [&] {
        TRecentItemManager *recents = FSession.RecentItems();
        const std::optional<qint64> sid =
            recents ? ReadRecentSid(*recents, itemType, id) : std::nullopt;
        if (sid)
            EditZones(*zvRecentItems, [&](TZoneList &zones) {
                MoveOrInsertFirst(zones, itemType, *sid, RecentHeight);
            });
    });
}

void TfrmMsgMng::OnClient_RemoveRecentItemExecute(int itemType, qint64 id)
{
    Guarded(Site("TfrmMsgMng.OnClient_RemoveRecentItemExecute"), [&] {
        // Told while the manager still holds the item.
        TRecentItemManager *recents = FSession.RecentItems();
        const std::optional<qint64> sid =
            recents ? ReadRecentSid(*recents, itemType, id) : std::nullopt;
        if (sid)
            EditZones(*zvRecentItems, [&](TZoneList &zones) {
                if (TZone *zone = ZoneWithId(zones, *sid))
                    zones.Remove(zone);
            });
    });
}

void TfrmMsgMng::DrawRecentZone(QPainter &graphics, TZone &zone, const QRect &rect)
{
    FPainter.DrawBackground(graphics, rect, RowStateOf(zone, zvRecentItems->ShadeTimerEnable()));
    TRecentItemManager *recents = FSession.RecentItems();
    const std::optional<TRecentCopy> item =
        recents ? ReadRecentCopy(*recents, FSession.Contacts(), FSession.Groups(), FSession.Rooms(),
                                 zone.Data.Id)
                : std::nullopt;
    if (!item)
        return; // its contact, group or room is gone
    const int x = rect.x();
    QString name;
    if (item->Contact) {
        const TRecentContactCopy &contact = *item->Contact;
        const bool online = DesktopOnline(contact.LoginStatus);
        QImage face = contact.Face;
        if (TContactManager *contacts = FSession.Contacts()) {
            const TContactFace step =
                ReadContactFace(*contacts, contact.ContactGroupId, contact.UserId,
                                zone.Selected() && online ? TFaceStep::Next : TFaceStep::Reset);
            if (step.Animated && online)
                zvRecentItems->OpenPaintTimer();
            face = step.Frame;
        }
        DrawFramed(graphics, zone, rect, x + 4,
                   face.isNull() ? SmallDefaultFace(contact.Sex, online) : face,
                   !online && !face.isNull(), 0, 20);
        name = contact.Name;
    } else if (item->Group) {
        const TBitmapPtr &icon = item->Type == 3 ? FRoomIcon : FGroupIcon;
        DrawFramed(graphics, zone, rect, x + 4, icon ? *icon : QImage(), false, 0, 20);
        name = item->Group->Name;
    } else {
        return;
    }
    const TServerInfo *server = FSession.ServerInfo();
    TTextPair pair;
    pair.TextFont = TVTRowPainter::Font({}, clBlack);
    pair.Detail = server ? server->GetOffsetTimeStr(item->Time) : QString();
    pair.DetailFont = pair.TextFont;
    pair.DetailFont.Color = TimeGrey;
    pair.Gap = TimeGap;
    // A long name gives way to the time, which always shows.
    const int left = x + 32, right = x + rect.width() - 4;
    const QFontMetrics detail(TSkinHelper::MakeFont(pair.DetailFont));
    const int room = right - left - detail.horizontalAdvance(pair.Detail) - TimeGap;
    pair.Text = QFontMetrics(TSkinHelper::MakeFont(pair.TextFont))
                    .elidedText(TVTRowPainter::OneLine(name), Qt::ElideRight, qMax(room, 0));
    TVTRowPainter::DrawTextPair(graphics, rect, left, right, pair);
}

void TfrmMsgMng::zvRecentItemsDblClickZone(TZone *zone)
{
    Guarded(Site("TfrmMsgMng.zvRecentItemsDblClickZone"), [&] {
        TRecentItemManager *recents = FSession.RecentItems();
        if (!zone || !recents)
            return;
        const std::optional<TRecentCopy> item = ReadRecentCopy(
            *recents, FSession.Contacts(), FSession.Groups(), FSession.Rooms(), zone->Data.Id);
        if (!item)
            return;
        TMsgMngPeer peer{0, item->TargetId, 0};
        if (item->Contact) {
            peer.Kind = 1;
            peer.ContactGroupId = item->Contact->ContactGroupId;
        } else if (item->Group) {
            peer.Kind = item->Type == 3 ? 3 : 2;
        } else {
            return;
        }
        OpenChatHistory(peer);
    });
}

void TfrmMsgMng::OpenChatHistory(const TMsgMngPeer &peer)
{
    ResetPagers(
        {mpLocalUser, mpLocalGroup, mpLocalRoom, mpServerUser, mpServerGroup, mpServerRoom});
    FActiveChat = peer;
    RequestServerHistory(false);
    ActiveChatLogsPage(true);
    ShowLocalPage(false);
}

void TfrmMsgMng::OpenSmsHistory(const TMsgMngPeer &peer)
{
    ResetPagers({mpSmsLocalUser, mpSmsLocalCard, mpSmsLocalMobile, mpSmsServerUser, mpSmsServerCard,
                 mpSmsServerMobile});
    FActiveSms = peer;
    RequestServerHistory(true);
    ActiveSmsChatLogsPage(true);
    ShowLocalPage(true);
}

// ---- The quick lookups.

TfrmPopupForm_LookupResult *TfrmMsgMng::LookupPopup(bool sms) const
{
    return (sms ? FLookupSmsPopup : FLookupPopup).data();
}

void TfrmMsgMng::LookupChange(bool sms)
{
    Guarded(Site(sms ? "TfrmMsgMng.edtLookupSmsChange" : "TfrmMsgMng.edtLookupChange"), [&] {
        TVTEdit *edit = sms ? edtLookupSms : edtLookup;
        QPointer<TfrmPopupForm_LookupResult> &popup = sms ? FLookupSmsPopup : FLookupPopup;
        const QString text = edit->Text().trimmed();
        if (!popup) {
            popup = new TfrmPopupForm_LookupResult(FSession, this);
            popup->OnSelectItem = [this, sms](TfrmPopupForm_LookupResult *, TLookupItemType type,
                                              const TLookupItem &item) {
                sms ? OnLookupSmsResultPopupFormSelectItem(type, item)
                    : OnLookupResultPopupFormSelectItem(type, item);
            };
        }
        if (popup->width() != edit->width())
            popup->resize(edit->width(), popup->height());
        if (sms) {
            // Numbers only: cards and other numbers, no groups or rooms.
            popup->SetIncludeAddressList(true);
            popup->SetIncludeOthers(true);
            popup->SetIncludeGroups(false);
            popup->SetIncludeRooms(false);
        }
        popup->SetInputText(text);
        if (text.isEmpty())
            return;
        // Under the box, wherever the window was moved since the last time.
        if (!popup->isVisible())
            popup->move(edit->mapToGlobal(QPoint(0, edit->height())));
        popup->show();
    });
}

void TfrmMsgMng::OnLookupResultPopupFormSelectItem(TLookupItemType itemType,
                                                   const TLookupItem &item)
{
    Guarded(Site("TfrmMsgMng.OnLookupResultPopupFormSelectItem"),
            [&] { OpenLookupResult(false, itemType, item); });
}

void TfrmMsgMng::OnLookupSmsResultPopupFormSelectItem(TLookupItemType itemType,
                                                      const TLookupItem &item)
{
    Guarded(Site("TfrmMsgMng.OnLookupSmsResultPopupFormSelectItem"),
            [&] { OpenLookupResult(true, itemType, item); });
}

void TfrmMsgMng::OpenLookupResult(bool sms, TLookupItemType itemType, const TLookupItem &item)
{
    TMsgMngPeer peer{0, item.Id, 0};
    switch (itemType) {
    case TLookupItemType::DepartUser:
        peer.Kind = sms ? 2 : 4;
        break;
    case TLookupItemType::Contact:
        peer.Kind = 1;
        peer.ContactGroupId = ContactGroupOfUser(FSession, qint32(item.Id));
        break;
    case TLookupItemType::Group:
        peer.Kind = sms ? 0 : 2;
        break;
    case TLookupItemType::Room:
        peer.Kind = sms ? 0 : 3;
        break;
    case TLookupItemType::AddrLstItem:
        peer.Kind = sms ? 3 : 0;
        break;
    case TLookupItemType::Other:
        peer.Kind = sms ? 4 : 0;
        break;
    }
    if (peer.Kind == 0)
        return; // not a peer of that page
    sms ? OpenSmsHistory(peer) : OpenChatHistory(peer);
}

// ---- The other numbers.

void TfrmMsgMng::OnClient_AddExMobileExecute(const QString &mobile)
{
    Guarded(Site("TfrmMsgMng.OnClient_AddExMobileExecute"), [&] {
        TSMSExMobileManager *mobiles = FSession.SMSExMobiles();
        const std::optional<qint64> sid =
            mobiles ? ReadExMobileSid(*mobiles, mobile) : std::nullopt;
        if (!sid)
            return;
        TAddressListManager *list = FSession.AddressList();
        const bool onCard = list && FindAddrLstItemId(*list, mobile) != 0;
        EditZones(*zvSmsItems, [&](TZoneList &zones) {
            TZone *others = FindLevel0Zone(zones, mzkOthers);
            if (!others)
                return;
            // A number on a card is listed under the address list only.
            if (onCard) {
                if (TZone *zone = ZoneWithId(*others->Zones, *sid))
                    others->Zones->Remove(zone);
                return;
            }
            MoveOrInsertFirst(*others->Zones, mzkExMobile, *sid, ExMobileHeight);
        });
    });
}
