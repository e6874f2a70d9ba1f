#include "PopupForm_MsgBoxFrm.h"

#include "ClientSession.h"
#include "DateTime.h"
#include "VTBugReport.h"
#include "VTCore_MsgBox.h"
#include "VTUI_Btns.h"
#include "VTUI_Color.h"
#include "VTUI_ListView.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, PopupForm_MsgBoxFrmUnit, method};
}

constexpr TColor GreyText = 0x7F7F7F;

// Runs act on the message box, looked up at each call: the session's
// managers come and go with the logins.
template <class Act> void OnMsgBox(const TClientSession &session, Act act)
{
    if (TMsgBoxManager *manager = session.MsgBox())
        act(*manager);
}

QString TimeText(TDateTime time)
{
    return DateTime::ToQDateTime(time).toString(QStringLiteral("HH:mm:ss"));
}

bool SamePeer(const TMsgBoxRow &row, const TMsgBoxItem &item)
{
    if (row.Kind != item.Kind)
        return false;
    switch (item.Kind) {
    case mbkChatMsg:
        return row.UserId == static_cast<const TMsgBoxItem_ChatMsg &>(item).SenderId;
    case mbkGroupChatMsg:
        return row.GroupId == static_cast<const TMsgBoxItem_GroupChatMsg &>(item).GroupId;
    case mbkRoomChatMsg:
        return row.RoomId == static_cast<const TMsgBoxItem_RoomChatMsg &>(item).RoomId;
    case mbkSMSChatMsg: {
        const auto &sms = static_cast<const TMsgBoxItem_SMSChatMsg &>(item);
        if (row.HasContact)
            return row.UserId == sms.SenderId;
        if (sms.SenderId == 0)
            return row.Mobile == sms.Mobile;
        return row.UserId == sms.SenderId;
    }
    default: // a request or answer has a row of its own
        return false;
    }
}

void Fill(TMsgBoxRow &row, const TMsgBoxItem &item,
          const std::function<bool(qint32 userId)> &isContact)
{
    switch (item.Kind) {
    case mbkChatMsg: {
        const auto &chat = static_cast<const TMsgBoxItem_ChatMsg &>(item);
        row.UserId = chat.SenderId;
        row.Text = chat.Content;
        row.Time = TimeText(chat.SendTime);
        break;
    }
    case mbkGroupChatMsg: {
        const auto &chat = static_cast<const TMsgBoxItem_GroupChatMsg &>(item);
        row.GroupId = chat.GroupId;
        row.Text = chat.SenderNickName + u':' + chat.Content;
        row.Time = TimeText(chat.SendTime);
        break;
    }
    case mbkRoomChatMsg: {
        const auto &chat = static_cast<const TMsgBoxItem_RoomChatMsg &>(item);
        row.RoomId = chat.RoomId;
        row.Text = chat.SenderNickName + u':' + chat.Content;
        row.Time = TimeText(chat.SendTime);
        break;
    }
    case mbkSMSChatMsg: {
        const auto &sms = static_cast<const TMsgBoxItem_SMSChatMsg &>(item);
        row.UserId = sms.SenderId;
        row.HasContact = sms.SenderId != 0 && isContact && isContact(sms.SenderId);
        row.Mobile = sms.Mobile;
        row.Text = sms.Content;
        row.Time = TimeText(sms.SendTime);
        break;
    }
    case mbkJoinRequest:
    case mbkJoinResponse:
    case mbkJoinGroupRequest:
    case mbkJoinGroupResponse:
    case mbkJoinRoomRequest:
    case mbkJoinRoomResponse: {
        const auto &join = static_cast<const TMsgBoxJoinItem &>(item);
        row.Text = join.Content;
        row.UserId = join.SenderId;
        if (item.Kind == mbkJoinResponse)
            row.Accepted = static_cast<const TMsgBoxItem_JoinResponse &>(item).Agree;
        else if (item.Kind == mbkJoinGroupRequest)
            row.GroupId = static_cast<const TMsgBoxItem_JoinGroupRequest &>(item).GroupId;
        else if (item.Kind == mbkJoinGroupResponse) {
            const auto &answer = static_cast<const TMsgBoxItem_JoinGroupResponse &>(item);
            row.GroupId = answer.GroupId;
            row.Accepted = answer.Agree;
        } else if (item.Kind == mbkJoinRoomRequest)
            row.RoomId = static_cast<const TMsgBoxItem_JoinRoomRequest &>(item).RoomId;
        else if (item.Kind == mbkJoinRoomResponse) {
            const auto &answer = static_cast<const TMsgBoxItem_JoinRoomResponse &>(item);
            row.RoomId = answer.RoomId;
            row.Accepted = answer.Agree;
        }
        break;
    }
    default:
        break;
    }
}

QString RequestCaption(quint8 kind)
{
    switch (kind) {
    case mbkJoinRequest:
        return QStringLiteral(u"您收到一个加联系人请求");
    case mbkJoinResponse:
        return QStringLiteral(u"您收到一个加联系人回复");
    case mbkJoinGroupRequest:
    case mbkJoinRoomRequest:
        return QStringLiteral(u"您收到一个加群请求");
    default:
        return QStringLiteral(u"您收到一个加群回复");
    }
}

FontSpec RowFont(TColor colour, bool underline = false)
{
    FontSpec font;
    font.Family = UIFontName;
    font.Size = 12;
    font.Color = colour;
    font.Underline = underline;
    return font;
}

} // namespace

std::vector<TMsgBoxRow> BuildMsgBoxRows(const std::vector<TMsgBoxItemPtr> &unread,
                                        const std::function<bool(qint32 userId)> &isContact)
{
    std::vector<TMsgBoxRow> rows;
    for (const TMsgBoxItemPtr &item : unread) {
        if (!item || item->ReadFlag || item->Kind == mbkSystem || item->Kind > mbkSMSChatMsg)
            continue;
        auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const TMsgBoxRow &row) { return SamePeer(row, *item); });
        if (found == rows.end()) {
            rows.push_back(TMsgBoxRow{});
            rows.back().Kind = item->Kind;
            found = rows.end() - 1;
        }
        // An older item of the same peer overwrites: the row ends with the
        // oldest unread text and time.
        Fill(*found, *item, isContact);
    }
    return rows;
}

int MsgBoxRowHitTest(int x, int right)
{
    if (x >= right - 64 && x < right - 36)
        return 0;
    if (x >= right - 32 && x < right - 6)
        return 1;
    return -1;
}

TfrmPopupForm_MsgBox::TfrmPopupForm_MsgBox(TClientSession &session, QWidget *owner,
                                           IDialogWizard *wizard)
    : TVTSkinPopupForm(owner), FSession(session), FWizard(wizard)
{
    setObjectName(QStringLiteral("frmPopupForm_MsgBox"));
    setWindowTitle(QStringLiteral(u"消息盒子"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(DesignWidth, DesignHeight);
    zvItems = new TVTListView(this);
    zvItems->setGeometry(2, 2, 277, 76);
    TRowLayout layout;
    layout.Frame = TRowLayout::LargeFrame;
    layout.FaceAt = {4, 4};
    layout.FaceSize = 40;
    // The request's 16-pixel picture sits at (14, 14) of the row.
    layout.SmallFaceOffset = {7, 7};
    layout.TextLeft = 52;
    layout.TextTop = 4;
    layout.SubTextTop = 22;
    layout.Elide = true;
    layout.RightMargin = 4;
    zvItems->SetRowLayout(layout);
    zvItems->SetModel(&FList);
    zvItems->OnDrawRow = [this](QPainter &graphics, const TListRow &, const TZone &zone,
                                const QRect &rect) { zvItemsDrawZone(graphics, zone, rect); };
    zvItems->OnStepFace = [this](const TListKey &key, bool selected) {
        return StepFace(key, selected);
    };
    zvItems->Events.OnDrawClient = [this](TZoneSender, QPainter &graphics, const QRect &rect) {
        zvItemsDrawBackground(graphics, rect);
    };
    zvItems->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int hit) {
        zvItemsClickZone(zone, hit);
    };
    zvItems->Events.OnDblClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        zvItemsDblClickZone(zone);
    };
    zvItems->Events.OnZoneHitTest = [this](TZoneSender, TZone *zone, const TRect &rect, int x, int,
                                           int &hit) {
        zvItemsZoneHitTest(zone, rect.ToQRect(), x, hit);
    };
    btnOpenAll = new TVTButton(this);
    btnOpenAll->SetCaption(QStringLiteral(u"打开所有"));
    btnOpenAll->OnClick = [this](QObject *) { btnOpenAllClick(); };
    btnIgnoreAll = new TVTButton(this);
    btnIgnoreAll->SetCaption(QStringLiteral(u"忽略所有"));
    btnIgnoreAll->OnClick = [this](QObject *) { btnIgnoreAllClick(); };

    Guarded(Site("TfrmPopupForm_MsgBox.Create"), [&] {
        LoadData(true);
        QObject::connect(&FSession, &TClientSession::MsgBoxChanged, this, [this] {
            Guarded(Site("TfrmPopupForm_MsgBox.OnMsgBoxAfterChange"), [&] { PostLoadData(); });
        });
        // A peer's name, face or presence changed: only its rows are read again.
        const auto user = [](const TMsgBoxRow &row) {
            return row.Kind == mbkChatMsg || row.Kind == mbkSMSChatMsg ? row.UserId : 0;
        };
        const auto refresh = [this](auto id) {
            return [this, id](const TChangedIds &ids) {
                RefreshRows([&](const TMsgBoxRow &row) {
                    const qint64 rowId = id(row);
                    return rowId != 0 && (ids.isEmpty() || ids.contains(rowId));
                });
            };
        };
        QObject::connect(&FSession, &TClientSession::ContactsChanged, this, refresh(user));
        QObject::connect(&FSession, &TClientSession::GroupsChanged, this,
                         refresh([](const TMsgBoxRow &row) {
                             return row.Kind == mbkGroupChatMsg ? row.GroupId : 0;
                         }));
        QObject::connect(&FSession, &TClientSession::RoomsChanged, this,
                         refresh([](const TMsgBoxRow &row) {
                             return row.Kind == mbkRoomChatMsg ? row.RoomId : 0;
                         }));
        QObject::connect(&FSession, &TClientSession::FaceChanged, this,
                         [refresh, user](qint32 id) { refresh(user)(TChangedIds{id}); });
    });
}

TfrmPopupForm_MsgBox::~TfrmPopupForm_MsgBox() = default;

void TfrmPopupForm_MsgBox::LoadData(bool Resize)
{
    Guarded(Site("TfrmPopupForm_MsgBox.LoadData"), [&] {
        std::vector<TMsgBoxItemPtr> unread;
        OnMsgBox(FSession, [&](TMsgBoxManager &box) { unread = box.UnReadList(); });
        FRows = BuildMsgBoxRows(unread, [this](qint32 userId) {
            return FindMsgBoxPeer(FSession, mpkContact, userId).Found;
        });
        std::vector<TListRow> rows;
        rows.reserve(FRows.size());
        for (size_t i = 0; i < FRows.size(); ++i)
            rows.push_back(ListRow(i));
        FList.Reset(std::move(rows));
        if (Resize) {
            const int h = std::max(int(FRows.size()) * ZoneHeight, 57);
            resize(width(), h + 28);
            zvItems->setGeometry(2, 2, width() - 4, h);
            btnOpenAll->setGeometry(width() - 148, height() - 25, 70, 22);
            btnIgnoreAll->setGeometry(width() - 74, height() - 25, 70, 22);
        }
    });
    UpdateUnReadMsgCount();
}

void TfrmPopupForm_MsgBox::UpdateUnReadMsgCount()
{
    Guarded(Site("TfrmPopupForm_MsgBox.UpdateUnReadMsgCount"), [&] {
        int count = 0;
        if (TZoneList *zones = zvItems->LockZoneList()) {
            for (int i = 0; i < zones->Count(); ++i)
                count += zones->Items(i)->Visible() ? 1 : 0;
            zvItems->UnLockZoneList();
        }
        FUnReadMsgCount = count;
        zvItems->Redraw();
        zvItems->update();
        for (TVTButton *button : {btnOpenAll, btnIgnoreAll}) {
            button->setEnabled(count > 0);
            button->setVisible(count > 0);
        }
    });
}

void TfrmPopupForm_MsgBox::PostLoadData()
{
    // The change that fired is not complete until its firer returns.
    QMetaObject::invokeMethod(
        this, [this] { LoadData(false); }, Qt::QueuedConnection);
}

TZone *TfrmPopupForm_MsgBox::ZoneOf(int index)
{
    TZone *zone = nullptr;
    if (TZoneList *zones = zvItems->LockZoneList()) {
        if (index >= 0 && index < zones->Count())
            zone = zones->Items(index);
        zvItems->UnLockZoneList();
    }
    return zone;
}

const TMsgBoxRow *TfrmPopupForm_MsgBox::RowOf(const TZone *zone) const
{
    if (!zone || zone->Data.Id < 0 || zone->Data.Id >= qint64(FRows.size()))
        return nullptr;
    return &FRows[size_t(zone->Data.Id)];
}

void TfrmPopupForm_MsgBox::OpenMsgBoxItemClass(const TMsgBoxRow &Row)
{
    Guarded(Site("TfrmPopupForm_MsgBox.OpenMsgBoxItemClass"), [&] {
        IDialogWizard *wizard = FWizard ? FWizard : DialogWizard();
        if (!wizard)
            return;
        switch (Row.Kind) {
        case mbkChatMsg:
            wizard->OpenChatForm(Row.UserId, false);
            break;
        case mbkGroupChatMsg:
            wizard->OpenGroupChatForm(Row.GroupId);
            break;
        case mbkRoomChatMsg:
            wizard->OpenRoomChatForm(Row.RoomId);
            break;
        case mbkJoinRequest:
            wizard->OpenJoinRequestForm(Row.UserId, Row.Text);
            break;
        case mbkJoinResponse:
            wizard->OpenJoinResponseForm(Row.UserId, Row.Text, Row.Accepted);
            break;
        case mbkJoinGroupRequest:
            wizard->OpenJoinGroupRequestForm(Row.GroupId, Row.UserId, Row.Text);
            break;
        case mbkJoinGroupResponse:
            wizard->OpenJoinGroupResponseForm(Row.GroupId, Row.UserId, Row.Text, Row.Accepted);
            break;
        case mbkJoinRoomRequest:
            wizard->OpenJoinRoomRequestForm(Row.RoomId, Row.UserId, Row.Text);
            break;
        case mbkJoinRoomResponse:
            wizard->OpenJoinRoomResponseForm(Row.RoomId, Row.UserId, Row.Text, Row.Accepted);
            break;
        case mbkSMSChatMsg:
            wizard->OpenSMSChatForm(Row.UserId, Row.HasContact ? QString() : Row.Mobile);
            break;
        default:
            break;
        }
    });
}

void TfrmPopupForm_MsgBox::IgnoreMsgBoxItemClass(const TMsgBoxRow &Row)
{
    Guarded(Site("TfrmPopupForm_MsgBox.IgnoreMsgBoxItemClass"), [&] {
        OnMsgBox(FSession, [&](TMsgBoxManager &box) {
            switch (Row.Kind) {
            case mbkChatMsg:
                box.IgnoreChatMsgs(Row.UserId);
                break;
            case mbkGroupChatMsg:
                box.IgnoreGroupChatMsgs(Row.GroupId);
                break;
            case mbkRoomChatMsg:
                box.IgnoreRoomChatMsgs(Row.RoomId);
                break;
            case mbkSMSChatMsg:
                box.IgnoreSMSMsgs(Row.UserId, Row.HasContact ? QString() : Row.Mobile);
                break;
            default: // requests are not ignored one by one
                break;
            }
        });
    });
}

void TfrmPopupForm_MsgBox::zvItemsZoneHitTest(TZone *, const QRect &rect, int x, int &hit)
{
    hit = MsgBoxRowHitTest(x, rect.x() + rect.width());
    zvItems->setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfrmPopupForm_MsgBox::zvItemsClickZone(TZone *zone, int hit)
{
    Guarded(Site("TfrmPopupForm_MsgBox.zvItemsClickZone"), [&] {
        const TMsgBoxRow *found = RowOf(zone);
        if (!found || (hit != 0 && hit != 1))
            return;
        // A copy: the window opened may reload the rows.
        const TMsgBoxRow row = *found;
        HideRow(zone);
        if (hit == 0)
            OpenMsgBoxItemClass(row);
        else
            IgnoreMsgBoxItemClass(row);
        UpdateUnReadMsgCount();
    });
}

std::vector<TVTActivationRow> TfrmPopupForm_MsgBox::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    for (size_t i = 0; i < FRows.size(); ++i) {
        const TListRow *shown = FList.Row({FRows[i].Kind, qint64(i)});
        if (shown && shown->Visible)
            rows.push_back(
                {RowKeyText(FRows[i].Kind, qint64(i)), shown->Text + u' ' + shown->SubText});
    }
    return rows;
}

bool TfrmPopupForm_MsgBox::ActivateRow(const QString &key)
{
    for (const TVTActivationRow &row : ActivationRows())
        if (row.Key == key) {
            zvItemsDblClickZone(ZoneOf(key.section(u':', 1).toInt()));
            return true;
        }
    return false;
}

void TfrmPopupForm_MsgBox::zvItemsDblClickZone(TZone *zone)
{
    Guarded(Site("TfrmPopupForm_MsgBox.zvItemsDblClickZone"), [&] {
        const TMsgBoxRow *found = RowOf(zone);
        if (!found)
            return;
        const TMsgBoxRow row = *found;
        HideRow(zone);
        OpenMsgBoxItemClass(row);
        UpdateUnReadMsgCount();
    });
}

void TfrmPopupForm_MsgBox::btnOpenAllClick()
{
    Guarded(Site("TfrmPopupForm_MsgBox.btnOpenAllClick"), [&] {
        TVTPopupFormManager *popups = PopupFormManager();
        if (popups)
            popups->HidePopupForms();
        const std::vector<TMsgBoxRow> rows = FRows;
        for (const TMsgBoxRow &row : rows)
            OpenMsgBoxItemClass(row);
        if (popups)
            popups->PostClosePopupForms();
    });
}

void TfrmPopupForm_MsgBox::btnIgnoreAllClick()
{
    Guarded(Site("TfrmPopupForm_MsgBox.btnIgnoreAllClick"), [&] {
        TVTPopupFormManager *popups = PopupFormManager();
        if (popups)
            popups->HidePopupForms();
        OnMsgBox(FSession, [](TMsgBoxManager &box) { box.IgnoreAllMsgBoxItems(); });
        if (popups)
            popups->PostClosePopupForms();
    });
}

TMsgBoxPeer TfrmPopupForm_MsgBox::PeerOf(const TMsgBoxRow &row) const
{
    const auto find = [this](int kind, qint32 id) { return FindMsgBoxPeer(FSession, kind, id); };
    switch (row.Kind) {
    case mbkChatMsg:
        return find(mpkContact, row.UserId);
    case mbkGroupChatMsg:
        return find(mpkGroup, row.GroupId);
    case mbkRoomChatMsg:
        return find(mpkRoom, row.RoomId);
    case mbkSMSChatMsg: {
        if (row.UserId == 0)
            return {};
        TMsgBoxPeer peer = find(mpkContact, row.UserId);
        if (peer.Found)
            return peer;
        // Not a contact: only the name is the user's; the face stays the
        // default man's.
        peer = find(mpkUser, row.UserId);
        peer.Picture = QImage();
        peer.Gray = false;
        return peer;
    }
    default:
        return {};
    }
}

void TfrmPopupForm_MsgBox::zvItemsDrawBackground(QPainter &graphics, const QRect &rect)
{
    if (!FRows.empty())
        return;
    const FontSpec font = RowFont(GreyText);
    const QString text = QStringLiteral(u"没有未读消息");
    const int w = TSkinHelper::GetTextWidth(graphics, text, font);
    const int h = TSkinHelper::GetTextHeight(graphics, text, font);
    TSkinHelper::DrawText(graphics, text, font, rect.x() + (rect.width() - w) / 2,
                          rect.y() + (rect.height() - h) / 2 + 10);
}

TListRow TfrmPopupForm_MsgBox::ListRow(size_t index) const
{
    const TMsgBoxRow &row = FRows[index];
    TListRow list;
    list.Key = {row.Kind, qint64(index)};
    list.Height = ZoneHeight;
    const TMsgBoxPeer peer = PeerOf(row);
    TResourceManager &resources = ResourceManager();
    const auto picture = [](const TBitmapPtr &image) { return image ? *image : QImage(); };
    switch (row.Kind) {
    case mbkChatMsg:
    case mbkSMSChatMsg:
        if (!peer.Picture.isNull()) {
            list.Face = peer.Picture;
            list.Grey = peer.Gray;
            list.Animated = peer.Animated;
        } else {
            // man large 2, its grey 3; the women's six follow.
            list.Face = picture(resources.DefaultFaces[peer.Gray ? 3 : 2]);
        }
        list.Text = peer.Found ? peer.Name
                    : row.Kind == mbkSMSChatMsg && !row.Mobile.isEmpty()
                        ? row.Mobile
                        : QString::number(row.UserId);
        if (row.Kind == mbkSMSChatMsg)
            list.Text += QStringLiteral(u"(手机短信)");
        break;
    case mbkGroupChatMsg:
        list.Face = picture(resources.GroupImages[1]);
        list.Text = peer.Found ? peer.Name : QString::number(row.GroupId);
        break;
    case mbkRoomChatMsg:
        list.Face = picture(resources.RoomImages[1]);
        list.Text = peer.Found ? peer.Name : QString::number(row.RoomId);
        break;
    default:
        list.Face = picture(resources.SystemMessageImage);
        list.SmallFace = true;
        list.Text = RequestCaption(row.Kind);
        break;
    }
    list.SubText = row.Text;
    if (row.Kind >= mbkJoinRequest && row.Kind <= mbkJoinRoomResponse)
        list.SubText =
            row.Text.isEmpty() ? QString() : QString::number(row.UserId) + u':' + row.Text;
    return list;
}

void TfrmPopupForm_MsgBox::RefreshRows(const std::function<bool(const TMsgBoxRow &)> &named)
{
    Guarded(Site("TfrmPopupForm_MsgBox.RefreshRows"), [&] {
        std::vector<TListKey> keys;
        for (size_t i = 0; i < FRows.size(); ++i) {
            if (!named(FRows[i]))
                continue;
            const TListKey key{FRows[i].Kind, qint64(i)};
            if (TListRow *shown = FList.Row(key)) {
                TListRow fresh = ListRow(i);
                fresh.Visible = shown->Visible;
                *shown = std::move(fresh);
                keys.push_back(key);
            }
        }
        FList.RowsChanged(keys);
    });
}

bool TfrmPopupForm_MsgBox::StepFace(const TListKey &key, bool selected)
{
    TListRow *shown = FList.Row(key);
    if (!shown || key.Id < 0 || key.Id >= qint64(FRows.size()))
        return false;
    return StepMsgBoxFace(FSession, FRows[size_t(key.Id)].UserId, selected, shown->Face);
}

void TfrmPopupForm_MsgBox::HideRow(TZone *zone)
{
    const TListKey key = TVTListView::KeyOf(*zone);
    if (TListRow *row = FList.Row(key)) {
        row->Visible = false;
        FList.RowsChanged({key});
    }
}

void TfrmPopupForm_MsgBox::zvItemsDrawZone(QPainter &graphics, const TZone &zone, const QRect &rect)
{
    const int y = rect.y(), right = rect.x() + rect.width();
    TSkinHelper::DrawRectText(graphics, QStringLiteral(u"打开"),
                              RowFont(UILinkColor, zone.HitTestIndex == 0),
                              QRect(right - 64, y + 4, 30, 22));
    TSkinHelper::DrawRectText(graphics, QStringLiteral(u"忽略"),
                              RowFont(UILinkColor, zone.HitTestIndex == 1),
                              QRect(right - 32, y + 4, 30, 22));
}
