#pragma once
// The chat side of the test peer: the block server's store of message
// objects (pictures and files), and the router that carries chat requests
// between logged-in users as the server's pushes. Each user talks to a main
// server of his own (his client may run in another process); the router
// knows which server serves which user and turns a request arriving on one
// into the push that the other's server sends.

#include "BTDOC20.h"
#include "TestBlockServer.h"
#include "TestPeerServer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace TestPeer
{

class TPeerRoamingHistory;

// Pictures and files of messages, stored by the block server under their
// conversation, message id and code, and served back to the receivers.
class TPeerChatObjects
{
public:
    // kind 0 one-to-one (ownerId the sender), 1 group, 2 room (ownerId the
    // group or room); targetId the receiver, group or room.
    using TUploaded = std::function<void(quint8 kind, qint32 ownerId, qint32 targetId,
                                         const QString &msgId, const QString &code)>;

    // The block server's answers: stores uploads, serves downloads (an
    // unknown object gets an answer without "superobjectdata"); any other
    // request gets the usual acknowledgement.
    TBlockReply Respond(const TBTDOC20 &request);
    // Installs Respond as the server's responder.
    void Install(TTestBlockServer &server);

    void SetOnUploaded(TUploaded onUploaded);
    // Download answers as one zlib stream (Compressed 1).
    void SetCompressAnswers(bool compress);
    // The next count requests get no answer at all.
    void SetSilentRequests(int count);

    // Stores an object as an upload would (its zlib stream), e.g. one
    // that another member sent.
    void Put(quint8 kind, qint32 targetId, const QString &msgId, const QString &code,
             const QByteArray &stream);
    // The stored zlib stream of an object; empty when none.
    QByteArray Object(quint8 kind, qint32 targetId, const QString &msgId,
                      const QString &code) const;
    int Count() const;

private:
    static QString Key(quint8 kind, qint32 targetId, const QString &msgId, const QString &code);

    mutable std::mutex FLock;
    QHash<QString, QByteArray> FObjects;
    TUploaded FOnUploaded;
    bool FCompressAnswers = false;
    int FSilent = 0;
};

// The user a main server serves.
struct TPeerChatUser {
    qint32 UserId = 0;
    QString NickName;
    QString ActualName;
};

// One request the router saw.
struct TPeerChatRequest {
    qint32 From = 0;
    std::shared_ptr<TBTDOC20> Document;
};

class TPeerChatRouter
{
public:
    // Installs the chat rules on the user's server. The server must outlive
    // the router's use; the user's pushes go to its latest connection.
    void AddUser(TTestPeerServer &server, const TPeerChatUser &user);
    // Routes the block server's uploads as "Server:CanDownloadSuperObject"
    // (one-to-one objects) to their receivers.
    void AttachObjects(TPeerChatObjects &objects);
    // Keeps every routed message in history and answers each user's
    // "Chat.GetBackupMessages" and "Chat.GetBackupSMS" from it
    // (Server:ReceivedBackupMsg and Server:ReceivedBackupSMS pushes).
    // The history must outlive the router.
    void AttachRoaming(TPeerRoamingHistory &history);

    // Every chat request seen, in arrival order (any thread).
    QList<TPeerChatRequest> Requests() const;
    QList<TPeerChatRequest> Requests(const QString &name) const;
    // Waits until pred holds for the requests so far.
    bool WaitForRequests(const std::function<bool(const QList<TPeerChatRequest> &)> &pred,
                         std::chrono::milliseconds timeout) const;
    // Sends a push to a user's server; false when the user is unknown.
    bool Push(qint32 userId, const TBTDOC20 &push);

    // The pushes of the messaging server.
    static TPeerMessage MakeReceivedMessage(const TPeerChatUser &sender, const QString &msgId,
                                            qint16 msgType, const QString &content,
                                            TDateTime sendTimeUtc, qint16 mobileMsgAck = 0);
    // word "Group" or "Room": "Server:Received<word>Message" of that group
    // or room with its server sequence number sid.
    static TPeerMessage MakeReceivedGroupMessage(const QString &word, qint32 id, qint64 sid,
                                                 const TPeerChatUser &sender, const QString &msgId,
                                                 const QString &content, TDateTime sendTimeUtc);
    // The receipt of a one-to-one message, as its sender gets it.
    static TPeerMessage MakeReceivedMessageReport(qint32 receiverId, const QString &msgId,
                                                  qint16 msgAck);
    static TPeerMessage MakeShakeWindow(const TPeerChatUser &sender);
    // The user read peerId's messages on his phone.
    static TPeerMessage MakeMobileReceivedMessageReport(qint32 peerId);
    static TPeerMessage MakeWritingStatus(const TPeerChatUser &sender, bool writing);
    static TPeerMessage MakeReceivedSMS(const TPeerChatUser &sender, const QString &msgId,
                                        const QString &mobile, const QString &content,
                                        TDateTime sendTimeUtc);

private:
    struct TUserServer {
        TTestPeerServer *Server;
        TPeerChatUser User;
    };
    QList<TPeerMessage> Route(const TPeerChatUser &from, const TBTDOC20 &request);
    void Record(qint32 from, const TBTDOC20 &request);
    bool Send(qint32 userId, const TPeerMessage &message);

    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    QHash<qint32, TUserServer> FUsers;
    QList<TPeerChatRequest> FRequests;
    TPeerRoamingHistory *FRoaming = nullptr;
};

} // namespace TestPeer
