#include "PeerRoamingHistory.h"

#include <algorithm>
#include <cmath>

namespace TestPeer
{

namespace
{

struct TSide {
    QString Request;
    QString Push;
    QString IdNode;
};
const TSide &Side(bool room)
{
    static const TSide group{"GroupChat.GetGroupBackupMessages", "Server:ReceivedGroupBackupMsg",
                             "groupid"};
    static const TSide roomSide{"RoomChat.GetRoomBackupMessages", "Server:ReceivedRoomBackupMsg",
                                "roomid"};
    return room ? roomSide : group;
}

// Times compared to the second: the client sends back the newest time it
// stored, which keeps whole seconds.
qint64 Seconds(TDateTime time)
{
    return std::llround(time * 86400.0);
}

const char16_t *const DemoLines[] = {
    u"昨天的会议纪要已经发到共享文件里了。",
    u"收到，谢谢！",
    u"下周一的培训改到下午两点。",
    u"<b>别忘了</b>带上笔记本。",
};

} // namespace

QString TPeerRoamingHistory::Key(bool room, qint32 id)
{
    return QStringLiteral("%1:%2").arg(room ? 3 : 2).arg(id);
}

void TPeerRoamingHistory::Add(bool room, qint32 id, const TRoamingMessage &message)
{
    std::lock_guard lock(FLock);
    FMessages[Key(room, id)].append(message);
}

QString TPeerRoamingHistory::ChatKey(qint32 a, qint32 b)
{
    return QStringLiteral("1:%1:%2").arg(std::min(a, b)).arg(std::max(a, b));
}

void TPeerRoamingHistory::AddChat(const TRoamingMessage &message)
{
    std::lock_guard lock(FLock);
    FMessages[ChatKey(message.Sender.UserId, message.ReceiverId)].append(message);
}

void TPeerRoamingHistory::Install(TPeerScript &script, qint32 owner)
{
    for (const bool room : {false, true})
        script.On(Side(room).Request,
                  [this, room](const TBTDOC20 &request) { return Answer(room, request); });
    if (owner == 0)
        return;
    script.On(QStringLiteral("Chat.GetBackupMessages"),
              [this, owner](const TBTDOC20 &request) { return AnswerChat(owner, request); });
    script.On(QStringLiteral("Chat.GetBackupSMS"),
              [this, owner](const TBTDOC20 &request) { return AnswerSMS(owner, request); });
}

void TPeerRoamingHistory::AddSMS(qint32 owner, const TRoamingSMS &sms)
{
    std::lock_guard lock(FLock);
    FSMS[owner].append(sms);
}

QList<TPeerMessage> TPeerRoamingHistory::AnswerSMS(qint32 requester, const TBTDOC20 &request) const
{
    const qint32 userId = request.ReadInt32(QStringLiteral("userid"));
    const QString mobile = request.ReadString(QStringLiteral("mobile"));
    const qint64 since = Seconds(request.ReadDateTime(QStringLiteral("sendtime")));
    QList<TRoamingSMS> newer;
    {
        std::lock_guard lock(FLock);
        for (const TRoamingSMS &sms : FSMS.value(requester))
            if ((userId != 0 ? sms.UserId == userId : sms.UserId == 0 && sms.Mobile == mobile) &&
                Seconds(sms.SendTimeUtc) > since)
                newer.append(sms);
    }
    std::stable_sort(newer.begin(), newer.end(),
                     [](const auto &a, const auto &b) { return a.SendTimeUtc < b.SendTimeUtc; });
    QList<TPeerMessage> pushes;
    for (const TRoamingSMS &sms : newer) {
        TBTDOC20 push;
        push.SetName(QStringLiteral("Server:ReceivedBackupSMS"));
        TBTNode20 &top = *push.TopNode();
        top.AddInt32(QStringLiteral("recordcount"), qint32(newer.size()));
        top.AddAnsiString(QStringLiteral("msgid"), sms.MsgId);
        top.AddInt32(QStringLiteral("flag"), sms.Flag);
        top.AddWideString(QStringLiteral("mobile"), sms.Mobile);
        top.AddWideString(QStringLiteral("content"), sms.Content);
        top.AddInt32(QStringLiteral("userid"), sms.UserId);
        top.AddInt32(QStringLiteral("status"), 0);
        top.AddDateTime(QStringLiteral("sendtime"), sms.SendTimeUtc);
        pushes.append(MakeMessage(push));
    }
    return pushes;
}

QList<TRoamingMessage> TPeerRoamingHistory::Newer(const QString &key, TDateTime sinceTime) const
{
    const qint64 since = Seconds(sinceTime);
    QList<TRoamingMessage> newer;
    {
        std::lock_guard lock(FLock);
        for (const TRoamingMessage &message : FMessages.value(key))
            if (Seconds(message.SendTimeUtc) > since)
                newer.append(message);
    }
    std::stable_sort(newer.begin(), newer.end(),
                     [](const auto &a, const auto &b) { return a.SendTimeUtc < b.SendTimeUtc; });
    return newer;
}

QList<TPeerMessage> TPeerRoamingHistory::AnswerChat(qint32 requester, const TBTDOC20 &request) const
{
    const qint32 peer = request.ReadInt32(QStringLiteral("userid"));
    const QList<TRoamingMessage> newer =
        Newer(ChatKey(requester, peer), request.ReadDateTime(QStringLiteral("sendtime")));
    QList<TPeerMessage> pushes;
    for (const TRoamingMessage &message : newer) {
        TBTDOC20 push;
        push.SetName(QStringLiteral("Server:ReceivedBackupMsg"));
        TBTNode20 &top = *push.TopNode();
        top.AddInt32(QStringLiteral("recordcount"), qint32(newer.size()));
        top.AddAnsiString(QStringLiteral("msgid"), message.MsgId);
        top.AddInt16(QStringLiteral("msgtype"), 0);
        top.AddInt16(QStringLiteral("msglevel"), message.MsgLevel);
        top.AddWideString(QStringLiteral("content"), message.Content);
        top.AddWideString(QStringLiteral("fontstring"),
                          QStringLiteral("\"Tahoma\", 9, [], [000000]"));
        top.AddInt32(QStringLiteral("sender_userid"), message.Sender.UserId);
        top.AddWideString(QStringLiteral("sender_nickname"), message.Sender.NickName);
        top.AddWideString(QStringLiteral("sender_actualname"), message.Sender.ActualName);
        top.AddInt32(QStringLiteral("receiver_userid"), message.ReceiverId);
        top.AddDateTime(QStringLiteral("sendtime"), message.SendTimeUtc);
        pushes.append(MakeMessage(push));
    }
    return pushes;
}

QList<TPeerMessage> TPeerRoamingHistory::Answer(bool room, const TBTDOC20 &request) const
{
    const qint32 id = request.ReadInt32(Side(room).IdNode);
    const QList<TRoamingMessage> newer =
        Newer(Key(room, id), request.ReadDateTime(QStringLiteral("sendtime")));
    QList<TPeerMessage> pushes;
    for (const TRoamingMessage &message : newer)
        pushes.append(MakeBackupPush(room, id, qint32(newer.size()), message));
    return pushes;
}

TPeerMessage TPeerRoamingHistory::MakeBackupPush(bool room, qint32 id, qint32 recordCount,
                                                 const TRoamingMessage &message)
{
    TBTDOC20 push;
    push.SetName(Side(room).Push);
    TBTNode20 &top = *push.TopNode();
    top.AddInt32(QStringLiteral("recordcount"), recordCount);
    top.AddInt32(Side(room).IdNode, id);
    top.AddAnsiString(QStringLiteral("msgid"), message.MsgId);
    top.AddInt16(QStringLiteral("msglevel"), message.MsgLevel);
    top.AddWideString(QStringLiteral("content"), message.Content);
    top.AddWideString(QStringLiteral("fontstring"), QStringLiteral("\"Tahoma\", 9, [], [000000]"));
    top.AddInt32(QStringLiteral("sender_userid"), message.Sender.UserId);
    top.AddWideString(QStringLiteral("sender_nickname"), message.Sender.NickName);
    top.AddWideString(QStringLiteral("sender_actualname"), message.Sender.ActualName);
    top.AddDateTime(QStringLiteral("sendtime"), message.SendTimeUtc);
    return MakeMessage(push);
}

void AddDemoRoamingHistory(TPeerRoamingHistory &history, const QList<TRosterGroup> &groups,
                           const QList<TRosterGroup> &rooms, TDateTime nowUtc)
{
    // Whole seconds, a day back, a few minutes apart.
    const TDateTime start = double(Seconds(nowUtc - 1.0)) / 86400.0;
    for (const bool room : {false, true})
        for (const TRosterGroup &group : room ? rooms : groups) {
            if (group.Members.isEmpty())
                continue;
            int n = 0;
            for (const char16_t *line : DemoLines) {
                const TRosterUser &user = group.Members.at(n % group.Members.size()).User;
                history.Add(room, group.Id,
                            {QStringLiteral("roam-%1-%2-%3").arg(room ? 3 : 2).arg(group.Id).arg(n),
                             {user.UserId, user.NickName, user.ActualName},
                             QString::fromUtf16(line),
                             start + n * 300.0 / 86400.0,
                             qint16(n == 2 ? 1 : 0)});
                ++n;
            }
        }
}

void AddDemoChatRoamingHistory(TPeerRoamingHistory &history, const TPeerChatUser &owner,
                               const QList<TPeerChatUser> &peers, TDateTime nowUtc)
{
    const TDateTime start = double(Seconds(nowUtc - 1.0)) / 86400.0;
    for (const TPeerChatUser &peer : peers)
        for (int n = 0; n < 2; ++n) {
            const bool mine = n == 1;
            history.AddChat({QStringLiteral("roam-1-%1-%2").arg(peer.UserId).arg(n),
                             mine ? owner : peer, QString::fromUtf16(DemoLines[n]),
                             start + n * 300.0 / 86400.0, 0, mine ? peer.UserId : owner.UserId});
            history.AddSMS(owner.UserId,
                           {QStringLiteral("roam-sms-%1-%2").arg(peer.UserId).arg(n), mine ? 0 : 1,
                            peer.UserId, QString(), QString::fromUtf16(DemoLines[n + 2]),
                            start + (n + 2) * 300.0 / 86400.0});
        }
}

} // namespace TestPeer
