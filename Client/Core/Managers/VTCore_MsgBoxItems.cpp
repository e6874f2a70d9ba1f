#include "VTCore_MsgBoxItems.h"

#include "VTCore_Contacts.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_SessionRoles.h"
#include "VTUI_Services.h"

namespace
{

constexpr int FaceIconSize = 20;

// The sender's face when the sender is a contact, else the system icon.
QImage FaceOrSystemIcon(const TChatNeighbours &neighbours, qint32 senderId)
{
    if (TContactManager *contacts = neighbours.Contacts; contacts && senderId != 0)
        if (const TContactPtr contact = contacts->FindContact(QString::number(senderId), true))
            return GetFaceIcon(*contact, FaceIconSize, FaceIconSize);
    return UiServices().TrayIcon(TTrayIconKind::SystemMessage);
}

} // namespace

QImage TMsgBoxItem::GetIcon(const TChatNeighbours &) const
{
    return UiServices().TrayIcon(TTrayIconKind::SystemMessage);
}

QImage TMsgBoxItem_ChatMsg::GetIcon(const TChatNeighbours &neighbours) const
{
    return FaceOrSystemIcon(neighbours, SenderId);
}

QImage TMsgBoxItem_GroupChatMsg::GetIcon(const TChatNeighbours &) const
{
    return UiServices().TrayIcon(TTrayIconKind::GroupMessage);
}

QImage TMsgBoxItem_RoomChatMsg::GetIcon(const TChatNeighbours &) const
{
    return UiServices().TrayIcon(TTrayIconKind::RoomMessage);
}

QImage TMsgBoxItem_SMSChatMsg::GetIcon(const TChatNeighbours &neighbours) const
{
    return FaceOrSystemIcon(neighbours, SenderId);
}

QString TMsgBoxItem_SMSChatMsg::Caption() const
{
    return QStringLiteral(u"手机短信");
}

QString TMsgBoxItem_System::Caption() const
{
    return QStringLiteral(u"系统消息");
}

QString TMsgBoxJoinItem::Caption() const
{
    switch (Kind) {
    case mbkJoinRequest:
        return QStringLiteral(u"加联系人请求");
    case mbkJoinResponse:
        return QStringLiteral(u"加联系人回复");
    case mbkJoinGroupRequest:
        return QStringLiteral(u"加群请求");
    case mbkJoinGroupResponse:
        return QStringLiteral(u"加群回复");
    case mbkJoinRoomRequest:
        return QStringLiteral(u"加讨论组请求");
    case mbkJoinRoomResponse:
        return QStringLiteral(u"加讨论组回复");
    default:
        return QString();
    }
}

bool TMsgBoxJoinItem::SameRequest(const TMsgBoxJoinItem &other) const
{
    return Kind == other.Kind && SenderId == other.SenderId && OwnerId() == other.OwnerId() &&
           Content == other.Content && AgreeValue() == other.AgreeValue();
}

TMsgBoxItemPtr TMsgBoxDisplayItem::GetFirstMsgBoxItem() const
{
    return Items.empty() ? nullptr : Items.front();
}

void TMsgBoxDisplayItem::RenewCaption()
{
    Caption.clear();
    if (const TMsgBoxItemPtr first = GetFirstMsgBoxItem(); first && first->Kind <= mbkSMSChatMsg)
        Caption = first->Caption();
}
