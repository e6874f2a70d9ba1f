#pragma once
// One client of the chat road for tests and benchmarks: the engine logged in
// to a test peer, with its own roster managers and history database, wired
// as the program wires them. One per process: the engine and the event bus
// are process-wide.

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

class TChatRoadClient
{
public:
    // The installation root comes from VT_APP_ROOT, set by the caller.
    TChatRoadClient()
        : Engine(std::make_unique<TVelotalkClient>()), Contacts(Engine->ContactManager()),
          Groups(Engine->GroupManager()), Rooms(Engine->RoomManager()),
          RecentItems(Engine->RecentItemManager()), UserDB(Engine->USERDBManager())
    {
    }
    ~TChatRoadClient()
    {
        // The caller's windows take nothing while the client goes.
        Engine->SetConversationSinks(nullptr);
        Engine->Logout();
        Engine.reset();
    }
    TChatRoadClient(const TChatRoadClient &) = delete;
    TChatRoadClient &operator=(const TChatRoadClient &) = delete;

    // Logs in as loginName at 127.0.0.1:port; true once the requests after
    // login have gone out.
    bool Login(int port, const QString &loginName, std::chrono::milliseconds timeout)
    {
        return LoginEngine(*Engine, port, loginName, timeout);
    }

    TChatManager &Chat() const { return *Engine->ChatManager(); }
    TMsgBoxManager &MsgBox() const { return *Engine->MsgBoxManager(); }
    qint32 UserId() const { return Engine->CurrentUser().UserId; }

    std::unique_ptr<TVelotalkClient> Engine;
    // The engine's own, as the program uses them.
    TContactManager *const Contacts;
    TGroupManager *const Groups;
    TRoomManager *const Rooms;
    TRecentItemManager *const RecentItems;
    TUSERDBManager *const UserDB;
};

} // namespace ChatRoad
