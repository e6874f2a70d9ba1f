// The demo's people through a real engine: soon after the login one of them
// greets (the message box holds it), a message to one of them is answered
// while an automatic answer is not, their presence changes reach the
// contacts and the organisation tree, and they post in the user's groups.
// Each test makes one doing quick and leaves the others an hour away. And
// the same seed plays the same, whatever the machine's timing; the
// colleagues online acknowledge lines, but for one.
#include "DateTime.h"
#include "DemoFixture.h"
#include "VTCore_Chat.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_MsgBox.h"
#include "VTCore_MsgId.h"
#include "VTCore_StoredMessages.h"

#include "SocketTcp.h"

namespace
{

using namespace LoginFixture;
using TestPeer::TDemoLifeOptions;

constexpr std::chrono::milliseconds Soon = 20ms;
constexpr std::chrono::milliseconds Never = std::chrono::hours(1);

TDemoLifeOptions Quick(std::chrono::milliseconds TDemoLifeOptions::*doing)
{
    TDemoLifeOptions life;
    life.Greeting = life.Reply = life.Presence = life.GroupPost = life.Notices = Never;
    life.*doing = Soon;
    return life;
}

class DemoLifeTest : public TDemoFixture
{
protected:
    void LogInAs(int account, const TDemoLifeOptions &life)
    {
        ASSERT_NO_FATAL_FAILURE(Start(life));
        ASSERT_EQ(LogIn(Peer->Organisation().Accounts.at(account).LoginName, Peer->Password()), 0);
    }

    const QList<qint32> &Actors() const { return Peer->Organisation().Actors; }

    // The message box's unread conversation items of that kind.
    std::vector<const TMsgBoxConversationItem *> Unread(quint8 kind) const
    {
        std::vector<const TMsgBoxConversationItem *> items;
        for (const TMsgBoxItemPtr &item : Client->MsgBoxManager()->UnReadList())
            if (item->Kind == kind)
                items.push_back(static_cast<const TMsgBoxConversationItem *>(item.get()));
        return items;
    }

    // The user's desktop status as the contacts and as the organisation tree
    // hold it.
    std::pair<int, int> StatusOf(qint32 userId) const
    {
        const TContactPtr contact =
            Client->ContactManager()->FindContact(QString::number(userId), true);
        TDepartmentManager &departments = *Client->DepartmentManager();
        TManagerLock lock(departments);
        const TDepartNodePtr node = departments.FindDepartUser(QString::number(userId));
        return {contact ? contact->LoginStatus : -1, node ? node->LoginStatus : -1};
    }

    void Send(qint32 to, quint8 msgType, const QString &text)
    {
        Client->ChatManager()->SendMessage(to, NewMsgId(), msgType, 0, text, QString(), QString(),
                                           DateTime::Now());
    }
};

TEST_F(DemoLifeTest, AnActorGreetsSoonAfterTheLogin)
{
    ASSERT_NO_FATAL_FAILURE(LogInAs(2, Quick(&TDemoLifeOptions::Greeting)));
    ASSERT_TRUE(WaitUntil([&] { return !Unread(mbkChatMsg).empty(); }));
    const TMsgBoxConversationItem &greeting = *Unread(mbkChatMsg).front();
    EXPECT_TRUE(Actors().contains(greeting.SenderId));
    EXPECT_FALSE(greeting.Content.isEmpty());
    int keys = 0;
    EXPECT_EQ(Client->MsgBoxManager()->GetUnReadMsgBoxItemCount(false, keys), 1);
    EXPECT_EQ(StatusOf(greeting.SenderId), std::make_pair(1, 1));
}

TEST_F(DemoLifeTest, AnActorAnswersAMessageButNotAnAutomaticAnswer)
{
    ASSERT_NO_FATAL_FAILURE(LogInAs(0, Quick(&TDemoLifeOptions::Reply)));
    ASSERT_GE(Actors().size(), 2);
    const qint32 autoReplied = Actors().at(0), asked = Actors().at(1);
    // Planned first, so an answer to it would arrive first.
    Send(autoReplied, 1, QStringLiteral(u"我现在不在"));
    Send(asked, 0, QStringLiteral(u"明天开会吗？"));

    ASSERT_TRUE(WaitUntil([&] { return !Unread(mbkChatMsg).empty(); }));
    const auto items = Unread(mbkChatMsg);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front()->SenderId, asked);
    EXPECT_FALSE(items.front()->Content.isEmpty());
}

TEST_F(DemoLifeTest, PresenceChangesReachTheContactsAndTheTree)
{
    ASSERT_NO_FATAL_FAILURE(LogInAs(0, Quick(&TDemoLifeOptions::Presence)));
    // Every actor starts online; any change takes one away, busy or offline.
    // The peer may have brought that actor back already when a loaded
    // machine looks, so the wait is for the two sides to agree.
    ASSERT_TRUE(WaitUntil([&] {
        for (const qint32 actor : Actors()) {
            const auto [contact, tree] = StatusOf(actor);
            if (contact != 1 && contact == tree && Peer->Life().LoginStatus(actor) == contact)
                return true;
        }
        return false;
    }));
}

TEST_F(DemoLifeTest, GroupMembersPostInTheUsersGroups)
{
    ASSERT_NO_FATAL_FAILURE(LogInAs(0, Quick(&TDemoLifeOptions::GroupPost)));
    ASSERT_TRUE(WaitUntil([&] { return Unread(mbkGroupChatMsg).size() >= 2; }));
    const qint32 own = Peer->Organisation().Accounts.at(0).UserId;
    for (const TMsgBoxConversationItem *post : Unread(mbkGroupChatMsg)) {
        const auto &groups = Peer->Organisation().Roster.Groups;
        const qint32 groupId = static_cast<const TMsgBoxItem_GroupChatMsg *>(post)->GroupId;
        EXPECT_TRUE(std::any_of(groups.cbegin(), groups.cend(),
                                [&](const TestPeer::TRosterGroup &g) { return g.Id == groupId; }));
        EXPECT_NE(post->SenderId, own);
        EXPECT_FALSE(post->Content.isEmpty());
    }
}

// The colleagues' clients acknowledge a line as it arrives, in a still
// organisation too: every one shown online but the one who never does. Only
// the lines to him and to someone offline are reported lost.
class DemoReceiptsTest : public DemoLifeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DemoReceiptsTest, ColleaguesOnlineAcknowledgeLinesButTheSilentOne)
{
    TDemoLifeOptions life = TDemoLifeOptions::Quiet();
    life.Lively = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogInAs(0, life));
    const TestPeer::TDemoOrganisation &organisation = Peer->Organisation();
    const qint32 silent = organisation.Silent;
    ASSERT_NE(silent, 0);
    EXPECT_EQ(StatusOf(silent), std::make_pair(1, 1));
    // Colleagues who are neither accounts nor actors, one online, one not.
    qint32 online = 0, offline = 0;
    for (const TestPeer::TRosterUser &user : organisation.Roster.DepartmentUsers) {
        const qint32 id = user.UserId;
        if (id == silent || Actors().contains(id) ||
            std::any_of(organisation.Accounts.cbegin(), organisation.Accounts.cend(),
                        [id](const TestPeer::TDemoAccount &a) { return a.UserId == id; }))
            continue;
        qint32 &pick = user.LoginStatus ? online : offline;
        if (!pick)
            pick = id;
    }
    ASSERT_TRUE(online && offline);

    QList<qint32> lost;
    TBindingEvent losses(QStringLiteral("Client:OnLossMessage"), [&](TBindingEvent *sender) {
        lost.append(static_cast<const TStoredMessage *>(sender->Data)->UserId);
    });
    // The peer answers in order: once the last receipt has come, every
    // receipt there is has come.
    for (const qint32 to : {silent, offline, online, Actors().first()})
        Send(to, 0, QStringLiteral(u"收到请回复"));
    TChatManager &chat = *Client->ChatManager();
    ASSERT_TRUE(WaitUntil([&] { return chat.StoredMessageCount() == 2; }))
        << chat.StoredMessageCount();
    // What is still unconfirmed after the loss limit.
    for (int tick = 0; tick < 31; ++tick)
        chat.OnLossTimer();
    ASSERT_TRUE(WaitUntil([&] { return lost.size() == 2; })) << lost.size();
    std::sort(lost.begin(), lost.end());
    EXPECT_EQ(lost, QList<qint32>({std::min(silent, offline), std::max(silent, offline)}));
}

INSTANTIATE_TEST_SUITE_P(LivelyAndStill, DemoReceiptsTest, ::testing::Bool());

// The first count presence pushes a life with that seed sends to a bare
// connection ("<name> <userid>" each).
QStringList PresencePlay(std::uint32_t seed, int count)
{
    TDemoLifeOptions life = Quick(&TDemoLifeOptions::Presence);
    life.Seed = seed;
    TestPeer::TDemoPeer peer(20, QStringLiteral("demo123"), life);
    EXPECT_TRUE(peer.Start());
    SocketTcp::TTcpSocket socket = SocketTcp::TTcpSocket::Create();
    EXPECT_TRUE(socket.Connect("127.0.0.1", peer.Port(), Patience));
    EXPECT_TRUE(socket.SetRecvTimeout(Patience));
    EXPECT_TRUE(peer.Server().WaitForConnections(1, Patience));
    // The session's first request after a login starts the life.
    TBTDOC20 ready;
    ready.SetName(QStringLiteral("Users.ActiveLogined"));
    peer.Server().Script().Reply(ready);
    QStringList play;
    TestPeer::TPeerFrame frame;
    while (play.size() < count && TestPeer::ReadFrame(socket, frame))
        if (const auto doc = TestPeer::DecodeFrame(frame))
            play.append(doc->Name() + u' ' + QString::number(doc->ReadInt32("userid")));
    peer.Stop();
    return play;
}

TEST(DemoLifePlay, TheSameSeedPlaysTheSame)
{
    const QStringList first = PresencePlay(7, 12);
    ASSERT_EQ(first.size(), 12);
    EXPECT_EQ(PresencePlay(7, 12), first);
    EXPECT_NE(PresencePlay(8, 12), first);
}

} // namespace
