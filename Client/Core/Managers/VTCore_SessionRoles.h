#pragma once
// The small roles a manager may need of its neighbours beyond the session
// (ISession): the history, the recent-item list, the extra SMS numbers, the
// black list, the delayed downloads and the open conversation windows. Each
// is declared here and implemented by whoever owns it (the engine, another
// manager, or a test's fake). Main thread unless a member says otherwise.

#include "VTCore_USERDBRows.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class TChatManager;
class TContactManager;
class TGroupManager;
class TMsgBoxConversationItem;
class TMsgBoxManager;
class TRoomManager;
class TSoundOptions;

// The history writes of the conversations (the local history database), one
// per table kind; copy picks the live table or its backup twin. Each gives
// true when the row was taken (it may be stored later, on a thread of the
// history's own).
class IChatHistory
{
public:
    virtual ~IChatHistory() = default;

    virtual bool AddMessage(THistoryCopy copy, const TDB_Message &row) = 0;
    // kind 1 group, 2 room; row.CHATID is the group or room id.
    virtual bool AddGroupRoomMessage(quint8 kind, THistoryCopy copy,
                                     const TDB_ChatMessage &row) = 0;
    virtual bool AddSMSMsg(THistoryCopy copy, const TDB_SMSMsg &row) = 0;
    // Runs then on the history owner's thread once the rows taken before it are on
    // disk: a row the disk cannot take yet holds it back, and a row lost for
    // good (reported) means it never runs, as after the history is gone. The
    // step a crash must not get ahead of: a receipt.
    virtual void AfterCommit(std::function<void()> then) = 0;
};

// The recent-item list: a contact, a group or a room moves to the top.
class IRecentList
{
public:
    virtual ~IRecentList() = default;
    virtual void AddRecentContact(qint32 userId) = 0;
    virtual void AddRecentGroup(qint32 groupId) = 0;
    virtual void AddRecentRoom(qint32 roomId) = 0;
};

// Registers a bare mobile number as an extra SMS number.
class IExtraMobiles
{
public:
    virtual ~IExtraMobiles() = default;
    virtual void AddEXMobile(const QString &mobile) = 0;
};

// Who has put the current user on his black list; nothing is sent to them.
class IBlackList
{
public:
    virtual ~IBlackList() = default;
    virtual bool BlackListedBy(qint32 userId) const = 0;
};

// Queues a profile request and/or picture downloads for one user (one queued
// item per user; later calls merge into it).
class IDelayDown
{
public:
    virtual ~IDelayDown() = default;
    virtual void DelayDown(qint32 userId, bool getUserInfo, const QString &faceFile,
                           const QString &photoFile) = 0;
};

// The conversations a message can belong to.
enum class TConversationKind : quint8 { Chat, SMS, Group, Room, WebVisitor };

// The open conversation windows, as the message events reach them. The key
// is (kind, id): the peer's user id for Chat and SMS (0 for SMS from numbers
// that belong to no user), the group or room id, the web visitor's id. Implemented by whoever
// keeps the windows; main thread.
class IConversationSinks
{
public:
    virtual ~IConversationSinks() = default;
    // True when an open window of that conversation took the item: it shows
    // it and sends its read report. False: nobody has it open, and the item
    // goes to the message box.
    virtual bool Deliver(TConversationKind kind, qint32 id,
                         const std::shared_ptr<TMsgBoxConversationItem> &item) = 0;
    // Whether a window of that conversation is open (a read report of the
    // user's mobile client then goes to it instead of the message box).
    virtual bool IsOpen(TConversationKind kind, qint32 id) const = 0;
};

// The neighbours of the chat manager, the message box and the message events.
// The owner (the engine, or a test) fills it as the managers come and go;
// every one may be missing (null), in which case its step is left out.
struct TChatNeighbours {
    TChatManager *Chat = nullptr;
    TMsgBoxManager *MsgBox = nullptr;
    TContactManager *Contacts = nullptr;
    TGroupManager *Groups = nullptr;
    TRoomManager *Rooms = nullptr;
    IChatHistory *History = nullptr;
    IRecentList *Recent = nullptr;
    IExtraMobiles *Mobiles = nullptr;
    const IBlackList *BlackList = nullptr;
    TSoundOptions *Sound = nullptr;

    void AddRecentContact(qint32 userId) const
    {
        if (Recent)
            Recent->AddRecentContact(userId);
    }
    void AddRecentGroup(qint32 groupId) const
    {
        if (Recent)
            Recent->AddRecentGroup(groupId);
    }
    void AddRecentRoom(qint32 roomId) const
    {
        if (Recent)
            Recent->AddRecentRoom(roomId);
    }
    void AddEXMobile(const QString &mobile) const
    {
        if (Mobiles)
            Mobiles->AddEXMobile(mobile);
    }
    bool BlackListedBy(qint32 userId) const
    {
        return BlackList && BlackList->BlackListedBy(userId);
    }
};
