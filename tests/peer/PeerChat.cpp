#include "PeerChat.h"

#include "PeerRoamingHistory.h"

namespace TestPeer
{

namespace
{

const QString NodeUserId = QStringLiteral("userid");
const QString NodeMsgId = QStringLiteral("msgid");
const QString NodeCode = QStringLiteral("superobjectcode");
const QString NodeData = QStringLiteral("superobjectdata");
const QString NodeSenderId = QStringLiteral("sender_userid");
const QString NodeSenderNick = QStringLiteral("sender_nickname");
const QString NodeSenderActual = QStringLiteral("sender_actualname");

// The object requests of the block port by kind: upload, download, and the
// node naming the conversation in each.
struct TObjectCommand {
    QString Upload;
    QString UploadTarget;
    QString Download;
    QString DownloadOwner;
};
const TObjectCommand ObjectCommands[3] = {
    {"Chat.UploadSuperObject", "sendto", "Chat.DownloadSuperObject", "userid"},
    {"GroupChat.UploadGroupSuperObject", "groupid", "GroupChat.DownloadGroupSuperObject",
     "groupid"},
    {"RoomChat.UploadRoomSuperObject", "roomid", "RoomChat.DownloadRoomSuperObject", "roomid"},
};

// Requests of the main connection that the router records and answers with
// nothing (the server's results come as pushes, or not at all here).
const QStringList RecordedOnly{
    "Chat.SendSMS",
    "Chat.GetOfflineMessages",
    "Chat.GetBackupMessages",
    "Chat.GetBackupSMS",
    "GroupChat.SendGroupMessage",
    "GroupChat.ReportGroupMessage",
    "GroupChat.GetGroupOfflineMessages",
    "GroupChat.GetGroupBackupMessages",
    "RoomChat.SendRoomMessage",
    "RoomChat.ReportRoomMessage",
    "RoomChat.GetRoomOfflineMessages",
    "RoomChat.GetRoomBackupMessages",
    "SysMsg.GetUserSysMsgs",
};
const QStringList Routed{"Chat.SendMessage", "Chat.ReportMessage", "Chat.SendWritingStatus",
                         "Chat.ShakeWindow"};

void AddSender(TBTNode20 &top, const TPeerChatUser &sender)
{
    top.AddInt32(NodeSenderId, sender.UserId);
    top.AddWideString(NodeSenderNick, sender.NickName);
    top.AddWideString(NodeSenderActual, sender.ActualName);
}

// What every received message carries after its ids: level, text, font,
// sender and time.
void AddMessageNodes(TBTNode20 &top, const TPeerChatUser &sender, const QString &content,
                     TDateTime sendTimeUtc)
{
    top.AddInt16(QStringLiteral("msglevel"), 0);
    top.AddWideString(QStringLiteral("content"), content);
    top.AddWideString(QStringLiteral("fontstring"), QStringLiteral("\"Tahoma\", 9, [], [000000]"));
    AddSender(top, sender);
    top.AddDateTime(QStringLiteral("sendtime"), sendTimeUtc);
}

} // namespace

// ---- Objects ------------------------------------------------------------------

QString TPeerChatObjects::Key(quint8 kind, qint32 targetId, const QString &msgId,
                              const QString &code)
{
    return QStringLiteral("%1|%2|%3|%4").arg(kind).arg(targetId).arg(msgId, code);
}

TBlockReply TPeerChatObjects::Respond(const TBTDOC20 &request)
{
    TUploaded onUploaded;
    {
        std::lock_guard lock(FLock);
        if (FSilent > 0) {
            --FSilent;
            TBlockReply silent;
            silent.Answer = false;
            return silent;
        }
        onUploaded = FOnUploaded;
    }
    for (quint8 kind = 0; kind < 3; ++kind) {
        const TObjectCommand &command = ObjectCommands[kind];
        const QString msgId = request.ReadString(NodeMsgId);
        const QString code = request.ReadString(NodeCode);
        if (request.Name() == command.Upload) {
            const qint32 target = request.ReadInt32(command.UploadTarget);
            {
                std::lock_guard lock(FLock);
                FObjects.insert(Key(kind, target, msgId, code), request.ReadBytes(NodeData));
            }
            if (onUploaded)
                onUploaded(kind, request.ReadInt32(NodeUserId), target, msgId, code);
            return TTestBlockServer::Acknowledge(request);
        }
        if (request.Name() == command.Download) {
            const QByteArray data =
                Object(kind, request.ReadInt32(command.DownloadOwner), msgId, code);
            TBTDOC20 answer;
            answer.SetName(request.Name() + QStringLiteral("[ACK]"));
            answer.TopNode()->AddInt32(QStringLiteral("errorcode"), data.isEmpty() ? 1 : 0);
            if (!data.isEmpty())
                answer.TopNode()->AddBinary(NodeData, data);
            TBlockReply reply;
            reply.Document = answer.SaveToBytes();
            std::lock_guard lock(FLock);
            reply.Compressed = FCompressAnswers;
            return reply;
        }
    }
    return TTestBlockServer::Acknowledge(request);
}

void TPeerChatObjects::Install(TTestBlockServer &server)
{
    server.SetResponder([this](const TBTDOC20 &request) { return Respond(request); });
}

void TPeerChatObjects::SetOnUploaded(TUploaded onUploaded)
{
    std::lock_guard lock(FLock);
    FOnUploaded = std::move(onUploaded);
}

void TPeerChatObjects::SetCompressAnswers(bool compress)
{
    std::lock_guard lock(FLock);
    FCompressAnswers = compress;
}

void TPeerChatObjects::SetSilentRequests(int count)
{
    std::lock_guard lock(FLock);
    FSilent = count;
}

QByteArray TPeerChatObjects::Object(quint8 kind, qint32 targetId, const QString &msgId,
                                    const QString &code) const
{
    std::lock_guard lock(FLock);
    return FObjects.value(Key(kind, targetId, msgId, code));
}

void TPeerChatObjects::Put(quint8 kind, qint32 targetId, const QString &msgId, const QString &code,
                           const QByteArray &stream)
{
    std::lock_guard lock(FLock);
    FObjects.insert(Key(kind, targetId, msgId, code), stream);
}

int TPeerChatObjects::Count() const
{
    std::lock_guard lock(FLock);
    return int(FObjects.size());
}

// ---- Router -------------------------------------------------------------------

void TPeerChatRouter::AddUser(TTestPeerServer &server, const TPeerChatUser &user)
{
    {
        std::lock_guard lock(FLock);
        FUsers.insert(user.UserId, TUserServer{&server, user});
    }
    for (const QString &name : Routed + RecordedOnly)
        server.Script().On(name,
                           [this, user](const TBTDOC20 &request) { return Route(user, request); });
}

void TPeerChatRouter::AttachObjects(TPeerChatObjects &objects)
{
    objects.SetOnUploaded([this](quint8 kind, qint32 ownerId, qint32 targetId, const QString &msgId,
                                 const QString &code) {
        if (kind != 0)
            return;
        TBTDOC20 push;
        push.SetName(QStringLiteral("Server:CanDownloadSuperObject"));
        push.TopNode()->AddInt32(QStringLiteral("from"), ownerId);
        push.TopNode()->AddAnsiString(NodeMsgId, msgId);
        push.TopNode()->AddWideString(NodeCode, code);
        Push(targetId, push);
    });
}

void TPeerChatRouter::Record(qint32 from, const TBTDOC20 &request)
{
    auto copy = std::make_shared<TBTDOC20>();
    copy->Assign(request);
    {
        std::lock_guard lock(FLock);
        FRequests.append({from, copy});
    }
    FChanged.notify_all();
}

void TPeerChatRouter::AttachRoaming(TPeerRoamingHistory &history)
{
    std::lock_guard lock(FLock);
    FRoaming = &history;
}

QList<TPeerMessage> TPeerChatRouter::Route(const TPeerChatUser &from, const TBTDOC20 &request)
{
    Record(from.UserId, request);
    const QString name = request.Name();
    const qint32 to = request.ReadInt32(NodeUserId);
    TPeerRoamingHistory *roaming = nullptr;
    {
        std::lock_guard lock(FLock);
        roaming = FRoaming;
    }
    if (roaming && name == u"Chat.GetBackupMessages")
        return roaming->AnswerChat(from.UserId, request);
    if (roaming && name == u"Chat.GetBackupSMS")
        return roaming->AnswerSMS(from.UserId, request);
    if (roaming && name == u"Chat.SendMessage")
        roaming->AddChat({request.ReadString(NodeMsgId), from, request.ReadString("content"),
                          request.ReadDateTime("sendtime"), qint16(request.ReadInt32("msglevel")),
                          to});
    TBTDOC20 push;
    TBTNode20 &top = *push.TopNode();
    if (name == u"Chat.SendMessage") {
        push.SetName(QStringLiteral("Server:ReceivedMessage"));
        top.AddAnsiString(NodeMsgId, request.ReadString(NodeMsgId));
        top.AddInt16(QStringLiteral("msgtype"), qint16(request.ReadInt32("msgtype")));
        top.AddInt16(QStringLiteral("msglevel"), qint16(request.ReadInt32("msglevel")));
        top.AddWideString(QStringLiteral("content"), request.ReadString("content"));
        top.AddWideString(QStringLiteral("fontstring"), request.ReadString("fontstring"));
        AddSender(top, from);
        top.AddDateTime(QStringLiteral("sendtime"), request.ReadDateTime("sendtime"));
    } else if (name == u"Chat.ReportMessage") {
        // Every receipt goes back to the sender; "msgack" tells which.
        Send(to, MakeReceivedMessageReport(from.UserId, request.ReadString(NodeMsgId),
                                           qint16(request.ReadInt32("msgack"))));
        return {};
    } else if (name == u"Chat.SendWritingStatus") {
        push.SetName(QStringLiteral("Server:ReceivedWritingStatus"));
        AddSender(top, from);
        top.AddBool32(QStringLiteral("writing"), request.ReadBool("writing"));
    } else if (name == u"Chat.ShakeWindow") {
        push.SetName(QStringLiteral("Server:ReceivedShakeWindow"));
        AddSender(top, from);
    } else {
        return {};
    }
    Push(to, push);
    return {};
}

bool TPeerChatRouter::Push(qint32 userId, const TBTDOC20 &push)
{
    return Send(userId, MakeMessage(push));
}

bool TPeerChatRouter::Send(qint32 userId, const TPeerMessage &message)
{
    TTestPeerServer *server = nullptr;
    {
        std::lock_guard lock(FLock);
        const auto it = FUsers.constFind(userId);
        if (it == FUsers.constEnd())
            return false;
        server = it->Server;
    }
    return server->Send(message);
}

QList<TPeerChatRequest> TPeerChatRouter::Requests() const
{
    // Storage of its own: a shared copy would race with the next append.
    std::lock_guard lock(FLock);
    return QList<TPeerChatRequest>(FRequests.cbegin(), FRequests.cend());
}

QList<TPeerChatRequest> TPeerChatRouter::Requests(const QString &name) const
{
    QList<TPeerChatRequest> found;
    for (const TPeerChatRequest &request : Requests())
        if (request.Document->Name() == name)
            found.append(request);
    return found;
}

bool TPeerChatRouter::WaitForRequests(
    const std::function<bool(const QList<TPeerChatRequest> &)> &pred,
    std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, timeout, [&] { return pred(FRequests); });
}

TPeerMessage TPeerChatRouter::MakeShakeWindow(const TPeerChatUser &sender)
{
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:ReceivedShakeWindow"));
    AddSender(*push.TopNode(), sender);
    return MakeMessage(push);
}

TPeerMessage TPeerChatRouter::MakeReceivedMessage(const TPeerChatUser &sender, const QString &msgId,
                                                  qint16 msgType, const QString &content,
                                                  TDateTime sendTimeUtc, qint16 mobileMsgAck)
{
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:ReceivedMessage"));
    TBTNode20 &top = *push.TopNode();
    top.AddAnsiString(NodeMsgId, msgId);
    top.AddInt16(QStringLiteral("msgtype"), msgType);
    AddMessageNodes(top, sender, content, sendTimeUtc);
    if (mobileMsgAck != 0)
        top.AddInt16(QStringLiteral("mobile_msgack"), mobileMsgAck);
    return MakeMessage(push);
}

TPeerMessage TPeerChatRouter::MakeReceivedGroupMessage(const QString &word, qint32 id, qint64 sid,
                                                       const TPeerChatUser &sender,
                                                       const QString &msgId, const QString &content,
                                                       TDateTime sendTimeUtc)
{
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:Received%1Message").arg(word));
    TBTNode20 &top = *push.TopNode();
    top.AddInt64(QStringLiteral("sid"), sid);
    top.AddInt32(word.toLower() + QLatin1String("id"), id);
    top.AddAnsiString(NodeMsgId, msgId);
    AddMessageNodes(top, sender, content, sendTimeUtc);
    return MakeMessage(push);
}

TPeerMessage TPeerChatRouter::MakeReceivedMessageReport(qint32 receiverId, const QString &msgId,
                                                        qint16 msgAck)
{
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:ReceivedMessageReport"));
    TBTNode20 &top = *push.TopNode();
    top.AddInt32(NodeUserId, receiverId);
    top.AddAnsiString(NodeMsgId, msgId);
    top.AddInt16(QStringLiteral("msgack"), msgAck);
    return MakeMessage(push);
}

TPeerMessage TPeerChatRouter::MakeMobileReceivedMessageReport(qint32 peerId)
{
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:MobileReceivedMessageReport"));
    push.TopNode()->AddInt32(NodeUserId, peerId);
    return MakeMessage(push);
}

TPeerMessage TPeerChatRouter::MakeWritingStatus(const TPeerChatUser &sender, bool writing)
{
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:ReceivedWritingStatus"));
    AddSender(*push.TopNode(), sender);
    push.TopNode()->AddBool32(QStringLiteral("writing"), writing);
    return MakeMessage(push);
}

TPeerMessage TPeerChatRouter::MakeReceivedSMS(const TPeerChatUser &sender, const QString &msgId,
                                              const QString &mobile, const QString &content,
                                              TDateTime sendTimeUtc)
{
    TBTDOC20 push;
    push.SetName(QStringLiteral("Server:ReceivedSMS"));
    TBTNode20 &top = *push.TopNode();
    top.AddAnsiString(NodeMsgId, msgId);
    top.AddWideString(QStringLiteral("mobile"), mobile);
    top.AddWideString(QStringLiteral("content"), content);
    AddSender(top, sender);
    top.AddDateTime(QStringLiteral("sendtime"), sendTimeUtc);
    return MakeMessage(push);
}

} // namespace TestPeer
