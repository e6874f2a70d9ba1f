// End to end over loopback: the test peer's login answer, carrying a
// generated roster, fills the department, contact, group, room and recent-item
// managers, and the managers' requests reach the peer, which answers them.
#include "RosterTestSupport.h"

#include "TestPeerServer.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_TCP.h"

#include <condition_variable>
#include <deque>

using namespace TestPeer;
using namespace std::chrono_literals;

namespace
{

// The managers' way to the server: the framed connection itself.
class TWireEngine : public TFakeEngine
{
public:
    explicit TWireEngine(TTCPClient &client) : FClient(client) {}
    void SendRequest(const TBTDOC20 &document) override
    {
        TFakeEngine::SendRequest(document);
        const QByteArray body = document.SaveToBytes();
        FClient.SendData(body.constData(), uint32_t(body.size()));
    }

private:
    TTCPClient &FClient;
};

class RosterPeerTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        TRosterShape shape;
        shape.Departments = 12;
        shape.DepartmentUsers = 120;
        shape.ContactGroups = 5;
        shape.Contacts = 30;
        shape.Groups = 4;
        shape.MembersPerGroup = 6;
        shape.Rooms = 2;
        shape.RecentItems = 9;
        Roster = MakeRoster(shape);
        Service = std::make_unique<TPeerRosterService>(Roster, shape.OwnUserId);
        Service->Install(Server.Script());
        Server.Script().On(QStringLiteral("Users.Login"), [this](const TBTDOC20 &) {
            const auto answer =
                MakeAnswer([this](TBTNode20 &top) { AppendRosterNodes(top, Roster); });
            return QList<TPeerMessage>{MakeMessage(*answer)};
        });
        ASSERT_TRUE(Server.Start());
        Client.SetServerAddress("127.0.0.1");
        Client.SetServerPort(Server.Port());
        Client.SetOnRecvData([this](TTCPClient &, const TTCPRecvData &data) {
            std::lock_guard guard(FLock);
            FArrived.emplace_back(data.Data, qsizetype(data.DataLen));
            FArrival.notify_all();
        });
        ASSERT_TRUE(Client.Connect(15000));
    }
    void TearDown() override
    {
        Client.Disconnect();
        Server.Stop();
        AppRootFixture::TearDown();
    }
    // The next document from the server, or null after the time-out.
    std::unique_ptr<TBTDOC20> Next()
    {
        std::unique_lock guard(FLock);
        if (!FArrival.wait_for(guard, 10s, [this] { return !FArrived.empty(); }))
            return nullptr;
        auto doc = std::make_unique<TBTDOC20>();
        doc->LoadFromBytes(FArrived.front());
        FArrived.pop_front();
        return doc;
    }

    TPeerRoster Roster;
    std::unique_ptr<TPeerRosterService> Service;
    TTestPeerServer Server;
    TTCPClient Client;
    TWireEngine Engine{Client};
    TDepartmentManager Departments{Engine, Engine};
    TContactManager Contacts{Engine, Engine};
    TGroupManager Groups{Engine};
    TRoomManager Rooms{Engine};
    TRecentItemManager Recents{Engine, Contacts, Groups, Rooms};

private:
    std::mutex FLock;
    std::condition_variable FArrival;
    std::deque<QByteArray> FArrived;
};

TEST_F(RosterPeerTest, LoginAnswerFillsEveryManagerAndRequestsAreAnswered)
{
    TBTDOC20 login;
    login.SetName(QStringLiteral("Users.Login"));
    Engine.SendRequest(login);
    const auto answer = Next();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->Name(), QStringLiteral("Users.Login[ACK]"));
    // In the engine's order.
    Departments.InitWhenLoginSuccess(*answer);
    Contacts.InitWhenLoginSuccess(*answer);
    Groups.InitWhenLoginSuccess(*answer);
    Rooms.InitWhenLoginSuccess(*answer);
    Recents.InitWhenLoginSuccess(*answer);

    std::vector<TDepartNodePtr> users;
    Departments.GetDepartUserList(users, 0);
    EXPECT_EQ(users.size(), size_t(Roster.DepartmentUsers.size()));
    qint32 topCount = 0;
    for (const TDepartNodePtr &top : Departments.DepartNodes())
        topCount += top->UserCount;
    EXPECT_EQ(topCount, Roster.DepartmentUsers.size());
    int contacts = 0;
    for (const TContactGroupPtr &g : Contacts.ContactGroups())
        contacts += g->Contacts.GetCount();
    EXPECT_EQ(Contacts.ContactGroups().GetCount(), Roster.ContactGroups.size());
    EXPECT_EQ(contacts, 30);
    EXPECT_EQ(Groups.GroupList().GetCount(), Roster.Groups.size());
    EXPECT_EQ(Rooms.RoomList().GetCount(), Roster.Rooms.size());
    EXPECT_EQ(Recents.RecentItems().GetCount(), Roster.RecentItems.size());
    // Every face and photo is missing from the fresh installation root.
    EXPECT_EQ(Engine.Delayed.Count(), Roster.DepartmentUsers.size());

    // A members request and its answer.
    const qint32 groupId = Roster.Groups[0].Id;
    Groups.GetGroupMembers(groupId);
    const auto members = Next();
    ASSERT_TRUE(members);
    EXPECT_EQ(members->Name(), QStringLiteral("Groups.GetGroupMembers[ACK]"));
    EXPECT_EQ(members->ReadInt32(QStringLiteral("errorcode")), 0);
    const TBTNode20 *list = members->FindNodeByPath(QStringLiteral("groupmembers"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->ChildCount(), 6);

    // A recent item for the second entry's contact: asked, answered, applied.
    const TRecentItemPtr second = Recents.RecentItems().GetItem(1);
    ASSERT_TRUE(second);
    const qint32 id = second->ItemValue.toInt();
    if (second->ItemType == 2)
        Recents.AddGroup(id);
    else if (second->ItemType == 3)
        Recents.AddRoom(id);
    else
        Recents.AddContact(id);
    const auto ack = Next();
    ASSERT_TRUE(ack);
    ASSERT_EQ(ack->Name(), QStringLiteral("RecentItems.AddRecentItem[ACK]"));
    EXPECT_EQ(ack->ReadInt64(QStringLiteral("sid")), second->SID);
    EXPECT_TRUE(Recents.TouchItem(ack->ReadInt64(QStringLiteral("sid")),
                                  quint8(ack->ReadInt32(QStringLiteral("itemtype"))),
                                  ack->ReadString(QStringLiteral("itemvalue")),
                                  ack->ReadDateTime(QStringLiteral("createtime"))));
    EXPECT_EQ(Recents.RecentItems().GetItem(0), second);

    // A refusal on demand.
    Service->SetErrorCode(QStringLiteral("Groups.ExitGroup"), 13);
    Groups.ExitGroup(groupId);
    const auto refused = Next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->ReadInt32(QStringLiteral("errorcode")), 13);
}

// The demo peer answers logins with the roster's lists encoded once: added
// under another document's top node they must give the very bytes of the
// lists built in place.
TEST(EncodedRosterNodes, AppendedGiveTheDocumentBuiltInPlace)
{
    TRosterShape shape;
    shape.AddrLstCategories = 2;
    shape.AddrLstCardsPerCategory = 3;
    const TPeerRoster roster = MakeRoster(shape);
    const auto head = [] {
        auto doc = std::make_unique<TBTDOC20>();
        doc->SetName(QStringLiteral("Users.Login[ACK]"));
        doc->TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
        doc->TopNode()
            ->AddDirectory(QStringLiteral("ServerInfo"))
            ->AddInt32(QStringLiteral("SubCmd"), 7);
        return doc;
    };
    const auto built = head();
    AppendRosterNodes(*built->TopNode(), roster);

    const TEncodedNodes nodes =
        EncodeTopNodes([&](TBTNode20 &top) { AppendRosterNodes(top, roster); });
    EXPECT_EQ(nodes.Count, built->TopNode()->ChildCount() - 2);
    EXPECT_EQ(MessageWithNodes(*head(), nodes).Whole(), built->SaveToBytes());
    EXPECT_EQ(MessageWithNodes(*head(), {}).Whole(), head()->SaveToBytes());
}

} // namespace
