#pragma once
// What the chat manager, the message box and the message-event handlers need
// of the engine and of the managers beside them. The engine hands one host to
// all three; tests hand a fake with real or recording neighbours. Every
// neighbour may be missing (null), in which case its step is left out.
//
// Main thread only, apart from the members marked otherwise.

#include "DateTime.h"

#include <QString>
#include <QtGlobal>

class TBTDOC20;
class TChatManager;
class TContactManager;
class TGroupManager;
class TMsgBoxManager;
class TRoomManager;
class TSoundOptions;
struct TChatOptions;

// The history writes of the conversations (the local history database).
// Each gives true when the row was stored.
class IChatHistory
{
public:
    virtual ~IChatHistory() = default;

    virtual bool AddMessage(const QString &msgId, quint8 msgType, quint8 msgLevel,
                            const QString &content, const QString &font, qint32 senderUserId,
                            const QString &senderNickName, const QString &senderActualName,
                            qint32 receiverUserId, const QString &receiverNickName,
                            const QString &receiverActualName, TDateTime sendTime) = 0;
    virtual bool AddBackupMessage(const QString &msgId, quint8 msgType, quint8 msgLevel,
                                  const QString &content, const QString &font, qint32 senderUserId,
                                  const QString &senderNickName, const QString &senderActualName,
                                  qint32 receiverUserId, const QString &receiverNickName,
                                  const QString &receiverActualName, TDateTime sendTime) = 0;
    // kind 1 group, 2 room; ownerId is the group or room id.
    virtual bool AddGroupRoomMessage(int kind, bool backup, const QString &msgId, qint32 ownerId,
                                     qint32 msgLevel, const QString &content, const QString &font,
                                     qint32 senderUserId, const QString &senderNickName,
                                     const QString &senderActualName, TDateTime sendTime) = 0;
    virtual bool AddSMSMsg(bool backup, const QString &msgId, qint32 flag, qint32 userId,
                           const QString &mobile, const QString &content, qint32 status,
                           TDateTime sendTime) = 0;
};

// The engine's batch counters of the server-history pushes.
enum class TBackupCounter { Message, GroupMessage, RoomMessage, SMS };

class IChatHost
{
public:
    virtual ~IChatHost() = default;

    // ---- Session.
    // Requests are sent only while this holds; any thread.
    virtual bool Logined() const = 0;
    // One command document, uncompressed, on the main connection; the caller
    // keeps the document.
    virtual void SendMainCmdData(const TBTDOC20 &document) = 0;
    virtual qint32 CurrentUserId() const = 0;
    virtual quint8 CurrentUserLoginStatus() const = 0;
    // The logged-in user's folder, ending with '/'.
    virtual QString UserRoot() const = 0;
    // The server's present time, local.
    virtual TDateTime CurrentServerTime() const = 0;
    // True when that user has put the current user on his black list.
    virtual bool BlackListedBy(qint32 userId) const = 0;

    // ---- Neighbours (null when absent).
    virtual TChatManager *ChatManager() = 0;
    virtual TMsgBoxManager *MsgBoxManager() = 0;
    virtual TContactManager *ContactManager() = 0;
    virtual TGroupManager *GroupManager() = 0;
    virtual TRoomManager *RoomManager() = 0;
    virtual IChatHistory *History() = 0;
    virtual TSoundOptions *SoundOptions() = 0;
    virtual const TChatOptions &ChatOptions() const = 0;

    // ---- Requests of the neighbours.
    // The recent-item list: a contact, a group or a room moves to the top.
    virtual void AddRecentContact(qint32 userId) = 0;
    virtual void AddRecentGroup(qint32 groupId) = 0;
    virtual void AddRecentRoom(qint32 roomId) = 0;
    // Registers a bare mobile number as an extra SMS number.
    virtual void AddEXMobile(const QString &mobile) = 0;

    // ---- Engine state.
    virtual qint32 &BackupCount(TBackupCounter counter) = 0;
};
