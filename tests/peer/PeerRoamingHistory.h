#pragma once
// The server's copy of the groups' and rooms' history, as the roaming
// requests read it: "GroupChat.GetGroupBackupMessages" (groupid, sendtime)
// and "RoomChat.GetRoomBackupMessages" (roomid, sendtime) are answered
// with one "Server:ReceivedGroupBackupMsg" (room: "...RoomBackupMsg") push
// per stored message sent after sendtime, oldest first, each carrying the
// batch's size in "recordcount". Any thread.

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
};

class TPeerRoamingHistory
{
public:
    void Add(bool room, qint32 id, const TRoamingMessage &message);
    // Installs the two requests' rules (replacing any).
    void Install(TPeerScript &script);
    // The pushes answering a request of the group's (room's) kind.
    QList<TPeerMessage> Answer(bool room, const TBTDOC20 &request) const;
    static TPeerMessage MakeBackupPush(bool room, qint32 id, qint32 recordCount,
                                       const TRoamingMessage &message);

private:
    static QString Key(bool room, qint32 id);

    mutable std::mutex FLock;
    QHash<QString, QList<TRoamingMessage>> FMessages;
};

// A few lines of each group and room posted by its members the day before
// now (UTC), as the demo's server keeps them.
void AddDemoRoamingHistory(TPeerRoamingHistory &history, const QList<TRosterGroup> &groups,
                           const QList<TRosterGroup> &rooms, TDateTime nowUtc);

} // namespace TestPeer
