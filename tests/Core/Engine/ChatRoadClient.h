#pragma once
// One client of the chat road for tests and benchmarks: the engine logged in
// to a test peer, with the roster managers and the history database that the
// chat needs beside it (built here while the engine builds none of its own),
// installed as the chat host's neighbours and plugged into the login road.
// One per process: the engine and the event bus are process-wide.

#include "BTDOC20.h"
#include "PeerChat.h"
#include "PeerLogin.h"
#include "PeerRoster.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Chat.h"
#include "VTCore_Contacts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_Login.h"
#include "VTCore_LoginParams.h"
#include "VTCore_MsgBox.h"
#include "VTCore_RecentItems.h"
#include "VTCore_Rooms.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_USERDB.h"
#include "VTCore_VelotalkClient.h"
// By path: benchmarks include this header too.
#include "../../support/TestWait.h"

#include <chrono>
#include <functional>
#include <memory>

namespace ChatRoad
{

using TestWait::WaitUntil;

// A user of the road, as the peer and the client know him.
struct TRoadUser {
    qint32 UserId;
    QString UserName;
    QString NickName;
    QString ActualName;
    TestPeer::TPeerChatUser ChatUser() const { return {UserId, NickName, ActualName}; }
};

// The roster of user's login answer: the default contact group holding the
// given contacts, the strangers and the black list.
inline TestPeer::TPeerRoster RosterWith(const QList<TRoadUser> &contacts)
{
    TestPeer::TPeerRoster roster;
    auto group = [](qint32 id, const QString &name) {
        TestPeer::TRosterContactGroup g;
        g.ContactGroupId = id;
        g.ContactGroupName = name;
        return g;
    };
    TestPeer::TRosterContactGroup friends = group(0, QStringLiteral("Friends"));
    for (const TRoadUser &user : contacts) {
        TestPeer::TRosterContact contact;
        contact.User.UserId = user.UserId;
        contact.User.UserName = user.UserName;
        contact.User.NickName = user.NickName;
        contact.User.ActualName = user.ActualName;
        contact.User.LoginStatus = 1;
        friends.Contacts.append(contact);
    }
    roster.ContactGroups = {friends, group(1, QStringLiteral("Strangers")),
                            group(2, QStringLiteral("Black list"))};
    return roster;
}

// Makes server play the login, the roster answers and the chat routing for
// user; the login answer names blockPort and p2pPort.
inline void ServeUser(TestPeer::TTestPeerServer &server, TestPeer::TPeerRosterService &roster,
                      TestPeer::TPeerChatRouter &router, const TRoadUser &user, int blockPort,
                      int p2pPort = 5803)
{
    TestPeer::TLoginScript script;
    TestPeer::TPeerUser peerUser;
    peerUser.UserId = user.UserId;
    peerUser.UserName = user.UserName;
    peerUser.NickName = user.NickName;
    peerUser.ActualName = user.ActualName;
    const TestPeer::TPeerRoster rosterAtLogin = roster.Roster();
    script.Answer.User(peerUser)
        .Ports(blockPort, p2pPort)
        .AddSection(
            [rosterAtLogin](TBTNode20 &top) { TestPeer::AppendRosterNodes(top, rosterAtLogin); });
    TestPeer::InstallLoginScript(server, script);
    roster.Install(server.Script());
    router.AddUser(server, user.ChatUser());
}

// Logs engine in as loginName at 127.0.0.1:port; true once the requests
// after login have gone out.
inline bool LoginEngine(TVelotalkClient &engine, int port, const QString &loginName,
                        std::chrono::milliseconds timeout)
{
    TNetworkItem item;
    item.NetworkName = QStringLiteral("peer");
    item.SetAddress(QStringLiteral("127.0.0.1"));
    item.Port = port;
    engine.SystemConfig().NetworkOptions.SetItems({item});
    engine.SystemConfig().NetworkOptions.SaveData();
    TLoginParams &params = engine.LoginParams();
    params.LoginName = loginName;
    params.Password = QStringLiteral("secret");
    params.LoginStatus = 1;
    bool succeeded = false;
    TBindingEvent success(
        QStringLiteral("Client:OnLoginSuccess"), [&](TBindingEvent *) { succeeded = true; }, true);
    engine.Login();
    return WaitUntil([&] { return succeeded && engine.Logined(); }, timeout);
}

class TChatRoadClient : public IDelayDown
{
public:
    // The installation root comes from VT_APP_ROOT, set by the caller.
    TChatRoadClient()
    {
        Engine = std::make_unique<TVelotalkClient>();
        TEngineSession &engine = Engine->Session();
        Contacts = std::make_unique<TContactManager>(engine, *this);
        Groups = std::make_unique<TGroupManager>(engine);
        Rooms = std::make_unique<TRoomManager>(engine);
        RecentItems = std::make_unique<TRecentItemManager>(engine, *Contacts, *Groups, *Rooms);
        UserDB = std::make_unique<TUSERDBManager>();
        TChatNeighbours neighbours = Engine->ChatNeighbours();
        neighbours.Contacts = Contacts.get();
        neighbours.Groups = Groups.get();
        neighbours.Rooms = Rooms.get();
        neighbours.Recent = RecentItems.get();
        neighbours.Mobiles = nullptr;
        neighbours.History = UserDB.get();
        Engine->SetChatNeighbours(neighbours);
        TLoginSession &session = Engine->LoginSession();
        session.SetSessionHooks(
            TSessionPart::ContactManager,
            InitHooks([this](const TBTDOC20 &doc) { Contacts->InitWhenLoginSuccess(doc); }));
        session.SetSessionHooks(TSessionPart::GroupManager, InitHooks([this](const TBTDOC20 &doc) {
                                    Groups->InitWhenLoginSuccess(doc);
                                }));
        session.SetSessionHooks(TSessionPart::RoomManager, InitHooks([this](const TBTDOC20 &doc) {
                                    Rooms->InitWhenLoginSuccess(doc);
                                }));
        session.SetSessionHooks(
            TSessionPart::RecentItemManager,
            InitHooks([this](const TBTDOC20 &doc) { RecentItems->InitWhenLoginSuccess(doc); }));
        TSessionHooks database;
        database.OpenDatabase = [this](const QString &userRoot) {
            UserDB->InitWhenLoginSuccess(userRoot);
        };
        database.CloseDatabase = [this] { UserDB->UpdateDataWhenLogout(); };
        session.SetSessionHooks(TSessionPart::USERDBManager, std::move(database));
    }
    ~TChatRoadClient() override
    {
        // The caller's windows take nothing while the client goes.
        Engine->SetConversationSinks(nullptr);
        Engine->Logout();
        Engine->SetChatNeighbours({});
        for (const TSessionPart part :
             {TSessionPart::ContactManager, TSessionPart::GroupManager, TSessionPart::RoomManager,
              TSessionPart::RecentItemManager, TSessionPart::USERDBManager})
            Engine->LoginSession().SetSessionHooks(part, {});
        Engine.reset();
    }

    // Logs in as loginName at 127.0.0.1:port; true once the requests after
    // login have gone out.
    bool Login(int port, const QString &loginName, std::chrono::milliseconds timeout)
    {
        return LoginEngine(*Engine, port, loginName, timeout);
    }

    TChatManager &Chat() const { return *Engine->ChatManager(); }
    TMsgBoxManager &MsgBox() const { return *Engine->MsgBoxManager(); }
    qint32 UserId() const { return Engine->CurrentUser().UserId; }

    // The test's own contacts download no pictures.
    void DelayDown(qint32, bool, const QString &, const QString &) override {}

    std::unique_ptr<TVelotalkClient> Engine;
    std::unique_ptr<TContactManager> Contacts;
    std::unique_ptr<TGroupManager> Groups;
    std::unique_ptr<TRoomManager> Rooms;
    std::unique_ptr<TRecentItemManager> RecentItems;
    std::unique_ptr<TUSERDBManager> UserDB;

private:
    static TSessionHooks InitHooks(std::function<void(const TBTDOC20 &)> init)
    {
        TSessionHooks hooks;
        hooks.InitWhenLoginSuccess = std::move(init);
        return hooks;
    }
};

} // namespace ChatRoad
