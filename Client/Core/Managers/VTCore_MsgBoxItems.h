#pragma once
// The items of the message box (unit VTCore_MsgBox): one class per kind of
// pending item, each with the fields its kind carries, and the display group
// of the message-box pop-up. Items are shared: a window that took one from a
// list keeps it valid after the list dropped it.

#include "DateTime.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

struct TChatNeighbours;

// The kinds, in the order of their classes below.
enum TMsgBoxItemKind : quint8 {
    mbkChatMsg = 0,
    mbkGroupChatMsg = 1,
    mbkRoomChatMsg = 2,
    mbkJoinRequest = 3,
    mbkJoinResponse = 4,
    mbkJoinGroupRequest = 5,
    mbkJoinGroupResponse = 6,
    mbkJoinRoomRequest = 7,
    mbkJoinRoomResponse = 8,
    mbkSystem = 9,
    mbkSMSChatMsg = 10,
    // Never listed in the box: only handed to an open visitor window.
    mbkWebVisitorMsg = 11,
};

class TMsgBoxItem
{
public:
    explicit TMsgBoxItem(quint8 kind) : Kind(kind) {}
    virtual ~TMsgBoxItem() = default;
    TMsgBoxItem(const TMsgBoxItem &) = delete;
    TMsgBoxItem &operator=(const TMsgBoxItem &) = delete;

    // The icon shown beside the item: the system-message icon unless the
    // kind says otherwise; the host finds the sender's face.
    virtual QImage GetIcon(const TChatNeighbours &neighbours) const;
    // What groups and counts the item within its kind: the sender, the group
    // or room, or (SMS from a bare number) the mobile number. Empty for a
    // system message, which has none.
    virtual QString Identity() const = 0;
    // The display group's caption when this is its newest item.
    virtual QString Caption() const = 0;

    const quint8 Kind;
    bool NotifyFlag = true; // false: counted, never announced
    bool ReadFlag = false;
};

using TMsgBoxItemPtr = std::shared_ptr<TMsgBoxItem>;

// A message of a conversation: what kinds 0, 1, 2 and 10 share.
class TMsgBoxConversationItem : public TMsgBoxItem
{
public:
    using TMsgBoxItem::TMsgBoxItem;

    QString MsgId;
    quint8 MsgLevel = 0;
    QString Content;
    QString FontString;
    QString ObjectsText; // GetSuperObjectsFromContent of the content
    qint32 SenderId = 0;
    QString SenderNickName;
    QString SenderActualName;
    TDateTime SendTime = 0; // local
};

class TMsgBoxItem_ChatMsg final : public TMsgBoxConversationItem
{
public:
    TMsgBoxItem_ChatMsg() : TMsgBoxConversationItem(mbkChatMsg) {}
    QImage GetIcon(const TChatNeighbours &neighbours) const override;
    QString Identity() const override { return QString::number(SenderId); }
    QString Caption() const override { return SenderNickName; }

    quint8 MsgType = 0;
};

class TMsgBoxItem_GroupChatMsg final : public TMsgBoxConversationItem
{
public:
    TMsgBoxItem_GroupChatMsg() : TMsgBoxConversationItem(mbkGroupChatMsg) {}
    QImage GetIcon(const TChatNeighbours &neighbours) const override;
    QString Identity() const override { return QString::number(GroupId); }
    QString Caption() const override { return GroupName; }

    qint32 GroupId = 0;
    QString GroupName;
};

class TMsgBoxItem_RoomChatMsg final : public TMsgBoxConversationItem
{
public:
    TMsgBoxItem_RoomChatMsg() : TMsgBoxConversationItem(mbkRoomChatMsg) {}
    QImage GetIcon(const TChatNeighbours &neighbours) const override;
    QString Identity() const override { return QString::number(RoomId); }
    QString Caption() const override { return RoomName; }

    qint32 RoomId = 0;
    QString RoomName;
};

class TMsgBoxItem_SMSChatMsg final : public TMsgBoxConversationItem
{
public:
    TMsgBoxItem_SMSChatMsg() : TMsgBoxConversationItem(mbkSMSChatMsg) {}
    QImage GetIcon(const TChatNeighbours &neighbours) const override;
    QString Identity() const override { return SenderId != 0 ? QString::number(SenderId) : Mobile; }
    QString Caption() const override;

    quint8 MsgType = 2;
    QString Mobile;
};

// A join request or answer: kinds 3 to 8. OwnerId is the group or room the
// request is about (0 for a contact request).
class TMsgBoxJoinItem : public TMsgBoxItem
{
public:
    using TMsgBoxItem::TMsgBoxItem;
    QString Identity() const override { return QString::number(SenderId); }
    QString Caption() const override;
    // Same kind, sender, group or room, text and answer: one pending request
    // that a new login's answer lists again.
    bool SameRequest(const TMsgBoxJoinItem &other) const;

    QString Content; // the request or answer text
    qint32 SenderId = 0;

protected:
    virtual qint32 OwnerId() const { return 0; }
    virtual bool AgreeValue() const { return false; }
};

class TMsgBoxItem_JoinRequest final : public TMsgBoxJoinItem
{
public:
    TMsgBoxItem_JoinRequest() : TMsgBoxJoinItem(mbkJoinRequest) {}
};

class TMsgBoxItem_JoinResponse final : public TMsgBoxJoinItem
{
public:
    TMsgBoxItem_JoinResponse() : TMsgBoxJoinItem(mbkJoinResponse) {}
    bool Agree = false;

protected:
    bool AgreeValue() const override { return Agree; }
};

class TMsgBoxItem_JoinGroupRequest final : public TMsgBoxJoinItem
{
public:
    TMsgBoxItem_JoinGroupRequest() : TMsgBoxJoinItem(mbkJoinGroupRequest) {}
    qint32 GroupId = 0;

protected:
    qint32 OwnerId() const override { return GroupId; }
};

class TMsgBoxItem_JoinGroupResponse final : public TMsgBoxJoinItem
{
public:
    TMsgBoxItem_JoinGroupResponse() : TMsgBoxJoinItem(mbkJoinGroupResponse) {}
    qint32 GroupId = 0;
    bool Agree = false;

protected:
    qint32 OwnerId() const override { return GroupId; }
    bool AgreeValue() const override { return Agree; }
};

class TMsgBoxItem_JoinRoomRequest final : public TMsgBoxJoinItem
{
public:
    TMsgBoxItem_JoinRoomRequest() : TMsgBoxJoinItem(mbkJoinRoomRequest) {}
    qint32 RoomId = 0;

protected:
    qint32 OwnerId() const override { return RoomId; }
};

class TMsgBoxItem_JoinRoomResponse final : public TMsgBoxJoinItem
{
public:
    TMsgBoxItem_JoinRoomResponse() : TMsgBoxJoinItem(mbkJoinRoomResponse) {}
    qint32 RoomId = 0;
    bool Agree = false;

protected:
    qint32 OwnerId() const override { return RoomId; }
    bool AgreeValue() const override { return Agree; }
};

class TMsgBoxItem_System final : public TMsgBoxItem
{
public:
    TMsgBoxItem_System() : TMsgBoxItem(mbkSystem) {}
    QString Identity() const override { return QString(); }
    QString Caption() const override;

    qint64 Sid = 0; // topics pass its low 32 bits
    QString MsgId;
    QString MsgCaption;
    QString Title;
    QString Content;
    QString Link;
    TDateTime SendTime = 0;
};

// One entry of the message-box pop-up: the items of one kind and identity
// (kinds 0 to 2) or of one kind (3 to 10), newest first.
class TMsgBoxDisplayItem
{
public:
    // The newest item; null when there is none.
    TMsgBoxItemPtr GetFirstMsgBoxItem() const;
    // Sets the caption from the newest item (empty without items).
    void RenewCaption();

    quint8 Kind = 0;
    QString Caption;
    std::vector<TMsgBoxItemPtr> Items;
};

using TMsgBoxDisplayItemPtr = std::shared_ptr<TMsgBoxDisplayItem>;

// A web visitor's message on its way to the visitor's open window.
class TMsgBoxItem_WebVisitorMsg final : public TMsgBoxConversationItem
{
public:
    TMsgBoxItem_WebVisitorMsg() : TMsgBoxConversationItem(mbkWebVisitorMsg) {}
    QString Identity() const override { return QString::number(VisitorId); }
    QString Caption() const override { return SenderNickName; }

    qint32 VisitorId = 0;
};
