#pragma once
// The server's copy of the groups' and rooms' history, as the roaming
// requests read it: "GroupChat.GetGroupBackupMessages" (groupid, sendtime)
// and "RoomChat.GetRoomBackupMessages" (roomid, sendtime) are answered
// with one "Server:ReceivedGroupBackupMsg" (room: "...RoomBackupMsg") push
// per stored message sent after sendtime, oldest first, each carrying the
// batch's size in "recordcount". One-to-one conversations answer
// "Chat.GetBackupMessages" (userid: the other side, sendtime) of the
// asking user with "Server:ReceivedBackupMsg" pushes alike, and
// "Chat.GetBackupSMS" (userid: a person, or 0 and mobile: a bare number)
// with "Server:ReceivedBackupSMS" pushes of the asking user's SMS. Any
// thread.

#include "PeerChat.h"
#include "PeerRoster.h"
#include "PeerScript.h"

#include <QHash>
#include <QList>
#include <mutex>

namespace TestPeer
{

struct TRoamingMessage {
    QString MsgId;
    TPeerChatUser Sender;
    QString Content;
    TDateTime SendTimeUtc = 0; // whole seconds, as the history keeps them
    qint16 MsgLevel = 0;
    qint32 ReceiverId = 0; // one-to-one only
};

// An SMS of the user's with a person (UserId) or a bare number (Mobile).
struct TRoamingSMS {
    QString MsgId;
    qint32 Flag = 0; // 0 sent by the user, 1 received
    qint32 UserId = 0;
    QString Mobile;
    QString Content;
    TDateTime SendTimeUtc = 0; // whole seconds
};

class TPeerRoamingHistory
{
public:
    void Add(bool room, qint32 id, const TRoamingMessage &message);
    // A one-to-one message (Sender to ReceiverId).
    void AddChat(const TRoamingMessage &message);
    // An SMS of owner's.
    void AddSMS(qint32 owner, const TRoamingSMS &sms);
    // Installs the two requests' rules (replacing any); with an owner, the
    // one-to-one and SMS requests too, asked by the owner.
    void Install(TPeerScript &script, qint32 owner = 0);
    // The pushes answering requester's "Chat.GetBackupMessages".
    QList<TPeerMessage> AnswerChat(qint32 requester, const TBTDOC20 &request) const;
    // The pushes answering requester's "Chat.GetBackupSMS".
    QList<TPeerMessage> AnswerSMS(qint32 requester, const TBTDOC20 &request) const;
    // The pushes answering a request of the group's (room's) kind.
    QList<TPeerMessage> Answer(bool room, const TBTDOC20 &request) const;
    static TPeerMessage MakeBackupPush(bool room, qint32 id, qint32 recordCount,
                                       const TRoamingMessage &message);

private:
    static QString Key(bool room, qint32 id);
    static QString ChatKey(qint32 a, qint32 b);
    QList<TRoamingMessage> Newer(const QString &key, TDateTime since) const;

    mutable std::mutex FLock;
    QHash<QString, QList<TRoamingMessage>> FMessages;
    QHash<qint32, QList<TRoamingSMS>> FSMS;
};

// A few lines of each group and room posted by its members the day before
// now (UTC), as the demo's server keeps them.
void AddDemoRoamingHistory(TPeerRoamingHistory &history, const QList<TRosterGroup> &groups,
                           const QList<TRosterGroup> &rooms, TDateTime nowUtc);

// A few lines between the owner and each of the peers the day before now,
// and an SMS each way.
void AddDemoChatRoamingHistory(TPeerRoamingHistory &history, const TPeerChatUser &owner,
                               const QList<TPeerChatUser> &peers, TDateTime nowUtc);

} // namespace TestPeer
