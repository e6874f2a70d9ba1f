#include "PeerDemoLife.h"

#include "DateTime.h"
#include "PeerAVChat.h"
#include "PeerChat.h"
#include "PeerPresencePushes.h"
#include "PeerSysMsgPushes.h"
#include "VTCore_MsgId.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace TestPeer
{

namespace
{

// Desktop statuses as the presence pushes carry them.
constexpr qint32 Offline = 0;
constexpr qint32 Online = 1;
constexpr qint32 Away = 2;
constexpr qint32 Busy = 3;

// Message types that a person answers: not the automatic answers (1) nor
// the kind that is never kept (3).
bool Answerable(qint32 msgType)
{
    return msgType != 1 && msgType != 3;
}

const char16_t *const Greetings[] = {
    u"你好！欢迎试用，有事随时找我。",
    u"早上好，今天的会议材料已经发到群里了，有空看一下。",
    u"在吗？下午三点一起过一下需求吧。",
};
const char16_t *const Replies[] = {
    u"好的，收到！",
    u"稍等，我马上看一下。",
    u"没问题，我下班前给你答复。",
    u"哈哈，同意。",
    u"这个我不太清楚，问问部门经理吧。",
};
const char16_t *const GroupPosts[] = {
    u"大家好，周五下午的例会改到四点。", u"新版本已经发布，欢迎大家试用并反馈问题。",
    u"本周的周报请在周五前提交。",       u"有人知道三楼的打印机怎么连吗？",
    u"今天食堂有饺子，去晚了就没了。",
};

// What the actor repeats of a message: its text without the pictures and
// files (the demo keeps no copy of them), on one line and short.
QString EchoOf(const QString &content)
{
    static const QRegularExpression objects(QStringLiteral(R"(\[(Msg_Image|Msg_File)\].*?\[/\1\])"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString text = content;
    text.remove(objects);
    text = text.simplified().left(200);
    return text.isEmpty() ? QString() : QStringLiteral(u"「") + text + QStringLiteral(u"」");
}

TPeerChatUser ChatUser(const TRosterUser &user)
{
    return {user.UserId, user.NickName, user.ActualName};
}

TDateTime NowUtc()
{
    return DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
}

} // namespace

void ForEveryUser(TPeerRoster &roster, const std::function<void(TRosterUser &)> &change)
{
    for (TRosterUser &user : roster.DepartmentUsers)
        change(user);
    for (TRosterContactGroup &group : roster.ContactGroups)
        for (TRosterContact &contact : group.Contacts)
            change(contact.User);
    for (QList<TRosterGroup> *list : {&roster.Groups, &roster.Rooms})
        for (TRosterGroup &group : *list)
            for (TRosterMember &member : group.Members)
                change(member.User);
}

void SetLoginStatus(TPeerRoster &roster, qint32 userId, qint32 status)
{
    ForEveryUser(roster, [=](TRosterUser &user) {
        if (user.UserId == userId)
            user.LoginStatus = status;
    });
}

TDemoLife::TDemoLife(TTestPeerServer &server, QList<TRosterUser> actors, QList<TRosterGroup> groups,
                     TDemoLifeOptions options)
    : FServer(server), FActors(std::move(actors)), FGroups(std::move(groups)), FOptions(options),
      FRandom(options.Seed)
{
    for (const TRosterUser &actor : FActors)
        FStatus.insert(actor.UserId, actor.LoginStatus);
}

TDemoLife::~TDemoLife()
{
    Stop();
}

void TDemoLife::Install(TPeerScript &script)
{
    // The colleagues' clients are there in a still organisation too.
    script.On(QStringLiteral("Chat.SendMessage"),
              [this](const TBTDOC20 &request) { return AnswerChat(request); });
    if (!FOptions.Lively)
        return;
    for (const char *name : {"Users.ActiveLogined", "Users.Logout"})
        script.On(QLatin1String(name), [this](const TBTDOC20 &request) { return Answer(request); });
    for (const bool room : {false, true})
        script.On(room ? QStringLiteral("RoomChat.SendRoomMessage")
                       : QStringLiteral("GroupChat.SendGroupMessage"),
                  [this, room](const TBTDOC20 &request) { return AnswerGroup(room, request); });
    script.On(QStringLiteral("AVChat.Request"),
              [this](const TBTDOC20 &request) { return AnswerCall(request); });
    script.On(QStringLiteral("Chat.SendSMS"),
              [this](const TBTDOC20 &request) { return AnswerSMS(request); });
    script.On(QStringLiteral("SMS.AddExMobile"), [this](const TBTDOC20 &request) {
        std::lock_guard lock(FLock);
        return QList<TPeerMessage>{MakeAddExMobileAnswer(
            ++FExMobileSid, request.ReadString(QStringLiteral("mobile")), NowUtc())};
    });
}

QList<TPeerMessage> TDemoLife::AnswerSMS(const TBTDOC20 &request)
{
    // The phone answers: a user's under his id and name, a bare number's
    // under id 0, so the SMS lands in the window it was sent from.
    const qint32 to = request.ReadInt32(QStringLiteral("userid"));
    const QString mobile = request.ReadString(QStringLiteral("mobile"));
    const QString said = request.ReadString(QStringLiteral("content"));
    std::lock_guard lock(FLock);
    TPeerChatUser sender{to, QString(), QString()};
    for (const TRosterUser &actor : FActors)
        if (actor.UserId == to)
            sender = ChatUser(actor);
    Plan(FOptions.Reply, [this, sender, mobile, said](QList<TPeerMessage> &out) {
        const QString echo = EchoOf(said);
        const QString reply = echo.isEmpty() ? Choose(Replies) : Choose(Replies) + u' ' + echo;
        out.append(TPeerChatRouter::MakeReceivedSMS(sender, NewMsgId(), mobile, reply, NowUtc()));
    });
    return {};
}

QList<TPeerMessage> TDemoLife::AnswerCall(const TBTDOC20 &request)
{
    const qint32 to = request.ReadInt32(QStringLiteral("userid"));
    std::lock_guard lock(FLock);
    const auto actor = std::find_if(FActors.cbegin(), FActors.cend(),
                                    [to](const TRosterUser &user) { return user.UserId == to; });
    if (actor == FActors.cend())
        return {};
    const TPeerChatUser callee = ChatUser(*actor);
    Plan(FOptions.CallAnswer, [this, callee](QList<TPeerMessage> &out) {
        out.append(AVChatAnswerPush(callee, FOwner, false));
    });
    return {};
}

void TDemoLife::SetRooms(QList<TRosterGroup> rooms)
{
    std::lock_guard lock(FLock);
    FRooms = std::move(rooms);
}

void TDemoLife::SetAcknowledging(QSet<qint32> userIds)
{
    std::lock_guard lock(FLock);
    FAcknowledging = std::move(userIds);
}

QList<TPeerMessage> TDemoLife::AnswerGroup(bool room, const TBTDOC20 &request)
{
    const qint32 id =
        request.ReadInt32(room ? QStringLiteral("roomid") : QStringLiteral("groupid"));
    std::lock_guard lock(FLock);
    Plan(FOptions.Reply,
         [this, room, id](QList<TPeerMessage> &out) { ReplyInGroup(room, id, out); });
    return {};
}

void TDemoLife::Start()
{
    if (FOptions.Lively)
        FTimeline.Start();
}

void TDemoLife::Stop()
{
    FTimeline.Stop();
}

void TDemoLife::LoginAnswered(qint32 userId)
{
    std::lock_guard lock(FLock);
    // What was planned for an earlier login is dropped.
    ++FSession;
    FLive = false;
    FOwner = userId;
}

void TDemoLife::LoginRefused()
{
    End();
}

void TDemoLife::ApplyPresence(TPeerRoster &roster) const
{
    std::lock_guard lock(FLock);
    for (auto it = FStatus.cbegin(); it != FStatus.cend(); ++it)
        SetLoginStatus(roster, it.key(), it.value());
    ForEveryUser(roster, [this](TRosterUser &user) {
        if (FStatus.contains(user.UserId))
            user.MobileLoginStatus = FMobile.contains(user.UserId) ? 1 : 0;
    });
}

qint32 TDemoLife::LoginStatus(qint32 actorId) const
{
    std::lock_guard lock(FLock);
    return FStatus.value(actorId, Offline);
}

QList<TPeerMessage> TDemoLife::Answer(const TBTDOC20 &request)
{
    const QString name = request.Name();
    if (name == u"Users.ActiveLogined") {
        Begin();
        return {};
    }
    if (name == u"Users.Logout") {
        End();
        return {MakeAck(QStringLiteral("Users.Logout[ACK]"))};
    }
    return {};
}

QList<TPeerMessage> TDemoLife::AnswerChat(const TBTDOC20 &request)
{
    const qint32 to = request.ReadInt32(QStringLiteral("userid"));
    std::lock_guard lock(FLock);
    const bool actor = FStatus.contains(to);
    if (actor && FOptions.Lively && Answerable(request.ReadInt32(QStringLiteral("msgtype")))) {
        const QString said = request.ReadString(QStringLiteral("content"));
        Plan(FOptions.Reply, [this, to, said](QList<TPeerMessage> &out) { Reply(to, said, out); });
    }
    if (!actor && !FAcknowledging.contains(to))
        return {};
    // The receipt his client sends for whatever arrives ("received"),
    // passed on at once.
    return {TPeerChatRouter::MakeReceivedMessageReport(
        to, request.ReadString(QStringLiteral("msgid")), 1)};
}

void TDemoLife::Begin()
{
    std::lock_guard lock(FLock);
    if (FLive)
        return;
    FLive = true;
    Plan(FOptions.Greeting, [this](QList<TPeerMessage> &out) { Greet(out); });
    Plan(FOptions.Notices, [this](QList<TPeerMessage> &out) { Notify(out); });
    Plan(Pause(FOptions.Presence), [this](QList<TPeerMessage> &out) { PresenceTurn(out); });
    Plan(Pause(FOptions.GroupPost), [this](QList<TPeerMessage> &out) { GroupTurn(out); });
}

void TDemoLife::End()
{
    std::lock_guard lock(FLock);
    ++FSession;
    FLive = false;
}

void TDemoLife::Plan(std::chrono::milliseconds delay,
                     std::function<void(QList<TPeerMessage> &)> play)
{
    const quint64 session = FSession;
    FTimeline.After(delay, [this, session, play = std::move(play)] {
        QList<TPeerMessage> out;
        {
            std::lock_guard lock(FLock);
            if (FSession != session)
                return;
            play(out);
        }
        for (const TPeerMessage &message : out)
            FServer.Send(message);
    });
}

std::chrono::milliseconds TDemoLife::Pause(std::chrono::milliseconds mean)
{
    const auto span = quint32(std::max<qint64>(1, mean.count()));
    return std::chrono::milliseconds(span / 2 + Pick(span));
}

quint32 TDemoLife::Pick(quint32 bound)
{
    // The generator's own numbers, reduced here: the standard distributions
    // may differ between libraries, and the same seed must play the same.
    return bound ? quint32(FRandom() % bound) : 0;
}

void TDemoLife::Greet(QList<TPeerMessage> &out)
{
    if (FActors.isEmpty())
        return;
    const int actor = int(Pick(quint32(FActors.size())));
    ComeOnline(actor, out);
    Say(actor, Choose(Greetings), out);
}

void TDemoLife::Notify(QList<TPeerMessage> &out)
{
    // A later login of the same account (one after a dropped connection
    // too) is sent the same notices again, as a server may when it has not
    // heard they arrived: the program must not show them twice.
    if (const auto sent = FNotified.constFind(FOwner); sent != FNotified.cend()) {
        out << *sent;
        return;
    }
    const TDateTime now = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    const auto message = [&](qint16 type, const QString &title, const QString &content) {
        TPeerSysMsg item;
        item.Sid = ++FNoticeSid;
        item.MsgType = type;
        item.MsgId = QStringLiteral("demo-sysmsg-%1").arg(item.Sid);
        item.Category = type == 1 ? QStringLiteral(u"行政") : QString();
        item.UserId = FOwner;
        item.Title = title;
        item.Content = content;
        item.SenderUserId = FActors.isEmpty() ? 0 : FActors.first().UserId;
        item.SendTime = now;
        return MakeReceivedSysMsgPush(item);
    };
    const QList<TPeerMessage> notices{
        message(0, QStringLiteral(u"系统维护通知"),
                QStringLiteral(u"今晚 <b>22:00</b> 起系统维护一小时，请提前保存工作。")),
        message(1, QStringLiteral(u"请假审批"), QStringLiteral(u"张三的请假申请等待您审批"))};
    FNotified.insert(FOwner, notices);
    out << notices;
}

void TDemoLife::Reply(qint32 actorId, const QString &said, QList<TPeerMessage> &out)
{
    for (int actor = 0; actor < FActors.size(); ++actor)
        if (FActors[actor].UserId == actorId) {
            ComeOnline(actor, out);
            const QString echo = EchoOf(said);
            Say(actor, echo.isEmpty() ? Choose(Replies) : Choose(Replies) + u' ' + echo, out);
            if (++FReplies % 3 == 0)
                out.append(TPeerChatRouter::MakeShakeWindow(ChatUser(FActors[actor])));
        }
}

void TDemoLife::ReplyInGroup(bool room, qint32 id, QList<TPeerMessage> &out)
{
    const QList<TRosterGroup> &records = room ? FRooms : FGroups;
    const auto record = std::find_if(records.cbegin(), records.cend(),
                                     [id](const TRosterGroup &g) { return g.Id == id; });
    if (record == records.cend())
        return;
    QList<TRosterUser> speakers;
    for (const TRosterMember &member : record->Members)
        if (member.User.UserId != FOwner)
            speakers.append(member.User);
    if (speakers.isEmpty())
        return;
    const TRosterUser &sender = speakers[int(Pick(quint32(speakers.size())))];
    out.append(TPeerChatRouter::MakeReceivedGroupMessage(
        room ? QStringLiteral("Room") : QStringLiteral("Group"), id, FNextSid++, ChatUser(sender),
        NewMsgId(), Choose(Replies), NowUtc()));
}

void TDemoLife::PresenceTurn(QList<TPeerMessage> &out)
{
    Plan(Pause(FOptions.Presence), [this](QList<TPeerMessage> &next) { PresenceTurn(next); });
    if (FActors.isEmpty())
        return;
    const qint32 id = FActors[int(Pick(quint32(FActors.size())))].UserId;
    qint32 &status = FStatus[id];
    if (status == Offline) {
        // Someone away from the desk may be on a phone for a while.
        if (FMobile.remove(id)) {
            out.append(MakeOtherUserLogoutPush(id, true));
        } else if (Pick(3) == 0) {
            FMobile.insert(id);
            out.append(MakeOtherUserMobileLoginPush(id, 1));
        } else {
            status = Online;
            out.append(MakeOtherUserLoginPush(id, qint16(status)));
        }
    } else if (status == Online ? Pick(10) < 6 : Pick(2) == 0) {
        // Online goes away or busy; away or busy comes back.
        status = status == Online ? (Pick(2) == 0 ? Away : Busy) : Online;
        out.append(MakeOtherUserLoginStatusChangedPush(id, qint16(status)));
    } else {
        status = Offline;
        out.append(MakeOtherUserLogoutPush(id, false));
    }
}

void TDemoLife::GroupTurn(QList<TPeerMessage> &out)
{
    Plan(Pause(FOptions.GroupPost), [this](QList<TPeerMessage> &next) { GroupTurn(next); });
    if (FGroups.isEmpty())
        return;
    const TRosterGroup &group = FGroups[int(Pick(quint32(FGroups.size())))];
    QList<TRosterUser> speakers;
    for (const TRosterMember &member : group.Members)
        if (member.User.UserId != FOwner)
            speakers.append(member.User);
    if (speakers.isEmpty())
        speakers = FActors;
    if (speakers.isEmpty())
        return;
    const TRosterUser &sender = speakers[int(Pick(quint32(speakers.size())))];
    out.append(TPeerChatRouter::MakeReceivedGroupMessage(QStringLiteral("Group"), group.Id,
                                                         FNextSid++, ChatUser(sender), NewMsgId(),
                                                         Choose(GroupPosts), NowUtc()));
}

void TDemoLife::ComeOnline(int actor, QList<TPeerMessage> &out)
{
    qint32 &status = FStatus[FActors[actor].UserId];
    if (status != Offline)
        return;
    status = Online;
    out.append(MakeOtherUserLoginPush(FActors[actor].UserId, qint16(status)));
}

QString TDemoLife::Choose(std::span<const char16_t *const> texts)
{
    return QString::fromUtf16(texts[Pick(quint32(texts.size()))]);
}

void TDemoLife::Say(int actor, const QString &text, QList<TPeerMessage> &out)
{
    out.append(TPeerChatRouter::MakeReceivedMessage(ChatUser(FActors[actor]), NewMsgId(), 0, text,
                                                    NowUtc()));
}

} // namespace TestPeer
