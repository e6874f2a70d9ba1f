// The session road against the loopback test peer: a real login and logout,
// the failures of the road with shortened limits (one failure topic each),
// the forced log-off and the loss of the connection, and the choice of the
// server entry.
#include "BTDOC20.h"
#include "LoginFixture.h"
#include "SHA1.h"
#include "SocketTcp.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_EventData.h"
#include "VTCore_HiddenWindow.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_Login.h"
#include "VTCore_LoginParams.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SubCmdObjects.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_TCP.h"
#include "VTCore_VelotalkClient.h"

#include <QFileInfo>

using namespace std::chrono_literals;
using namespace TestPeer;

namespace
{

using namespace LoginFixture;

class LoginTest : public TLoginFixture
{
protected:
    // Runs a login that must fail; true when the road has ended.
    bool FailLogin(const TLoginScript &script)
    {
        InstallLoginScript(Server, script);
        Client->Login();
        return WaitUntil([&] { return Failures() > 0 && !Client->Logining(); });
    }
    // The road's failure topics so far.
    int Failures() const
    {
        int count = 0;
        for (const QString &entry : Topics.Entries())
            count += entry.startsWith(u"ConnectError") || entry.startsWith(u"LoginTimeOut") ||
                     entry.startsWith(u"LoginError");
        return count;
    }

    TTopicLog Topics{{"Loging", "ConnectError", "LoginTimeOut", "LoginError", "LoginSuccess",
                      "BeforeLogout", "AfterLogout", "ForceOffline", "MainCmdDisconnect"},
                     {"Loging", "LoginError"}};
};

TEST_F(LoginTest, LogsInAndOutOverLoopback)
{
    TLoginScript script;
    script.Answer.Ports(6802, 6803).ChatFilterKeyWords(QStringLiteral("spam"));
    ASSERT_TRUE(LogIn(script)) << Topics.Entries().join(u',').toStdString();

    EXPECT_EQ(Topics.Entries(),
              QStringList({"Loging 0", "Loging 1", "Loging 2", "Loging 3", "LoginSuccess"}));
    EXPECT_TRUE(Client->Logined());
    EXPECT_FALSE(Client->Logining());
    EXPECT_FALSE(SubCmdsCancelled);

    // What went to the server, in order: the requests after login that exist
    // now follow the two login steps, "Users.ActiveLogined" first, the
    // offline files after the offline messages and the system messages last
    // (no groups or rooms: no group or room requests).
    ASSERT_TRUE(WaitUntil(
        [&] { return ReceivedNames(Server).contains(QStringLiteral("SysMsg.GetUserSysMsgs")); }));
    EXPECT_EQ(ReceivedNames(Server),
              QStringList({"Users.CreateSafeSession", "Users.Login", "Users.ActiveLogined",
                           "Chat.GetOfflineMessages", "FileTrans.GetOfflineFiles",
                           "SysMsg.GetUserSysMsgs"}));
    const auto safe = Received(QStringLiteral("Users.CreateSafeSession"));
    ASSERT_TRUE(safe);
    const TBTNode20 *key = safe->FindNodeByPath(QStringLiteral("clientpublickey"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->NodeType(), nt20_AnsiString);
    EXPECT_EQ(safe->ReadString(QStringLiteral("clientpublickey")), QStringLiteral("Wq5hTzLc9NbY"));
    const auto login = Received(QStringLiteral("Users.Login"));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->ReadString(QStringLiteral("SuportsServerVersion")), SupportedServerVersion);
    EXPECT_EQ(login->ReadString(QStringLiteral("LoginName")), QStringLiteral("li01"));
    const QString digest = login->ReadString(QStringLiteral("Password"));
    EXPECT_EQ(digest,
              QStringLiteral("E5E9FA1BA31ECD1AE84F75CAAA474F3A663F05F4")); // SHA-1("secret")
    EXPECT_EQ(login->FindNodeByPath(QStringLiteral("LoginStatus"))->NodeType(), nt20_Int32);
    EXPECT_EQ(login->ReadInt32(QStringLiteral("LoginStatus")), 1);

    // The engine took the answer.
    const TCurrentUser &user = Client->CurrentUser();
    EXPECT_EQ(user.UserId, 10001);
    EXPECT_EQ(user.UserName, QStringLiteral("li01"));
    EXPECT_EQ(user.Token, QStringLiteral("T0KEN"));
    EXPECT_EQ(user.Sex, 1);
    EXPECT_EQ(Client->ServerInfo().SubCmd, 6802);
    EXPECT_EQ(Client->ServerInfo().P2PService, 6803);
    EXPECT_EQ(Client->ServerInfo().ChatFilter_KeyWords, QStringLiteral("spam"));
    EXPECT_EQ(user.GetUserRoot(), GetAppRoot() + QStringLiteral("Users/10001/"));
    for (const char *folder : {"Received Files", "ChatFiles", "ShareFiles"})
        EXPECT_TRUE(QFileInfo(user.UserRoot + QLatin1String(folder)).isDir()) << folder;
    EXPECT_TRUE(QFileInfo::exists(user.UserRoot + QStringLiteral("Config.xml")));
    EXPECT_TRUE(QFileInfo::exists(user.UserRoot + QStringLiteral("UserTheme.xml")));
    ASSERT_TRUE(Client->LocalUserManager().FindLocalUser(10001));
    EXPECT_TRUE(Client->Handle().LoginStatusAutoChangeTimer.Active());

    // A second Login while logged in does nothing.
    Client->Login();
    EXPECT_EQ(Server.ConnectionCount(), 1);

    Topics.Clear();
    Client->Logout();
    EXPECT_EQ(Topics.Entries(), QStringList({"BeforeLogout", "AfterLogout"}));
    EXPECT_FALSE(Client->Logined());
    EXPECT_FALSE(Client->Logining());
    EXPECT_TRUE(Session().LogoutAckReceived());
    EXPECT_TRUE(SubCmdsCancelled);
    EXPECT_EQ(ReceivedNames(Server).last(), QStringLiteral("Users.Logout"));
    EXPECT_TRUE(Server.WaitForClosed(0, Patience));
    EXPECT_FALSE(Client->Handle().LoginStatusAutoChangeTimer.Active());
    EXPECT_EQ(user.LoginStatus, 0);

    // Logged out already: nothing is fired.
    Topics.Clear();
    Client->Logout();
    EXPECT_TRUE(Topics.Entries().isEmpty());
}

TEST_F(LoginTest, FailuresEndWithOneTopicEach)
{
    // A time-out case shortens only the limit of the answer the peer never
    // sends: no load makes a silent peer answer, and every answer it does
    // send keeps the fixture's generous limit.
    struct Case {
        const char *Name;
        std::function<void(TLoginScript &, TLoginSettings &)> Script;
        bool NoListener;
        QStringList Expected;
    };
    const Case cases[] = {
        {"no listener", {}, true, {"Loging 0", "Loging 1", "ConnectError"}},
        {"no safe-session answer",
         [](TLoginScript &s, TLoginSettings &limits) {
             s.SafeSession = TLoginScript::Silent;
             limits.SafeSessionTimeout = 400ms;
         },
         false,
         {"Loging 0", "Loging 1", "Loging 2", "LoginTimeOut"}},
        {"empty session key",
         [](TLoginScript &s, TLoginSettings &) { s.SafeSession = TLoginScript::EmptySessionKey; },
         false,
         {"Loging 0", "Loging 1", "Loging 2", "LoginError 1"}},
        {"no login answer",
         [](TLoginScript &s, TLoginSettings &limits) {
             s.AnswerLogin = false;
             limits.LoginAckTimeout = 400ms;
         },
         false,
         {"Loging 0", "Loging 1", "Loging 2", "Loging 3", "LoginTimeOut"}},
        {"wrong password",
         [](TLoginScript &s, TLoginSettings &) { s.Answer.ErrorCode(9); },
         false,
         {"Loging 0", "Loging 1", "Loging 2", "Loging 3", "LoginError 9"}},
    };
    const TLoginSettings generous = Session().Settings;
    // A port nobody listens on.
    int closedPort = 0;
    {
        SocketTcp::TTcpSocket probe = SocketTcp::TTcpSocket::Create();
        ASSERT_TRUE(probe.Bind(QByteArrayLiteral("127.0.0.1"), 0));
        closedPort = probe.LocalPort();
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Topics.Clear();
        PointAt(c.NoListener ? closedPort : Server.Port());
        TLoginScript script;
        Session().Settings = generous;
        if (c.Script)
            c.Script(script, Session().Settings);
        ASSERT_TRUE(FailLogin(script));
        // Nothing more comes after the failure.
        PumpFor(50ms);
        EXPECT_EQ(Topics.Entries(), c.Expected);
        EXPECT_EQ(Failures(), 1);
        EXPECT_FALSE(Client->Logined());
        EXPECT_FALSE(Client->Logining());
    }
    // The wrong-password login carried the digest as always.
    const auto login = Received(QStringLiteral("Users.Login"));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->ReadString(QStringLiteral("Password")).size(), 40);
}

TEST_F(LoginTest, EmptyPasswordTravelsAsTheDigestOfNoBytes)
{
    Client->LoginParams().Password.clear();
    TLoginScript script;
    script.Answer.ErrorCode(10);
    ASSERT_TRUE(FailLogin(script));
    EXPECT_EQ(Topics.Entries().last(), QStringLiteral("LoginError 10"));
    EXPECT_EQ(Received(QStringLiteral("Users.Login"))->ReadString(QStringLiteral("Password")),
              QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
}

TEST_F(LoginTest, AnAnswerWithoutUserFailsOnceAndDisconnects)
{
    TLoginScript script;
    script.Answer.Without(QStringLiteral("userdata_userid"));
    ASSERT_TRUE(FailLogin(script));
    PumpFor(50ms);
    EXPECT_EQ(Topics.Entries().last(), QStringLiteral("LoginError 1"));
    EXPECT_EQ(Failures(), 1);
    EXPECT_FALSE(Topics.Has(QStringLiteral("LoginSuccess")));
    EXPECT_FALSE(Client->Logined());
    EXPECT_TRUE(Server.WaitForClosed(0, Patience));
    EXPECT_FALSE(Client->MainCmdClient().Connected());
    EXPECT_FALSE(QFileInfo::exists(GetAppRoot() + QStringLiteral("Users/0")));
}

TEST_F(LoginTest, AnErrorCodeOfAnUnfittingTypeFailsTheLogin)
{
    // Read as 0, such a code would log in on an answer that never said so.
    std::unique_ptr<TBTDOC20> answer = TLoginAnswerBuilder().Build();
    TBTNode20 &top = *answer->TopNode();
    top.ChildNodes().Remove(top.FindNodeByPath(QStringLiteral("errorcode")));
    top.AddWideString(QStringLiteral("errorcode"), QStringLiteral("0"));
    InstallLoginScript(Server, TLoginScript());
    Server.Script().Answer(QStringLiteral("Users.Login"), {MakeMessage(*answer)});
    Client->Login();
    ASSERT_TRUE(WaitUntil([&] { return Failures() > 0 && !Client->Logining(); }));
    EXPECT_EQ(Topics.Entries().last(), QStringLiteral("LoginError 1"));
    EXPECT_EQ(Failures(), 1);
    EXPECT_FALSE(Client->Logined());
    EXPECT_EQ(Client->CurrentUser().UserId, 0);
}

TEST_F(LoginTest, AStrayLoginAnswerLogsNobodyIn)
{
    // A refused login leaves the connection up; a later answer that no
    // login waits for changes nothing.
    TLoginScript refused;
    refused.Answer.ErrorCode(9);
    ASSERT_TRUE(FailLogin(refused));
    ASSERT_TRUE(Server.Send(TLoginAnswerBuilder().Message()));
    TBTDOC20 safe;
    safe.SetName(QStringLiteral("Users.CreateSafeSession[ACK]"));
    safe.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    ASSERT_TRUE(Server.SendDocument(safe));
    bool seen = false;
    TBindingEvent marker(
        QStringLiteral("Test:Marker"), [&](TBindingEvent *) { seen = true; }, true);
    TBTDOC20 last;
    last.SetName(QStringLiteral("Test:Marker"));
    ASSERT_TRUE(Server.SendDocument(last)); // arrives after the two answers
    ASSERT_TRUE(WaitUntil([&] { return seen; }));
    EXPECT_FALSE(Client->Logined());
    EXPECT_FALSE(Client->Logining());
    EXPECT_EQ(Client->CurrentUser().UserId, 0);
}

TEST_F(LoginTest, AMissingProfileNodeStillInitialisesEverything)
{
    TLoginScript script;
    script.Answer.Without(QStringLiteral("userdata_token"))
        .Without(QStringLiteral("userdata_sex"))
        .Without(QStringLiteral("ServerInfo\\ServerTime"));
    ASSERT_TRUE(LogIn(script));
    const TCurrentUser &user = Client->CurrentUser();
    EXPECT_EQ(user.UserId, 10001);
    EXPECT_TRUE(user.Token.isEmpty());
    EXPECT_EQ(user.Sex, 0);
    EXPECT_EQ(user.JoinSetting, 2);
    // The steps after the user still ran.
    EXPECT_TRUE(QFileInfo::exists(user.UserRoot + QStringLiteral("Config.xml")));
    EXPECT_TRUE(QFileInfo(user.UserRoot + QStringLiteral("ChatFiles")).isDir());
    EXPECT_NEAR(Client->ServerInfo().GetCurrentServerTime(), DateTime::Now(), 1.0 / 24);
}

TEST_F(LoginTest, ForcedOfflineTearsDownAfterTheHandler)
{
    ASSERT_TRUE(LogIn());
    // While the push's handler runs, nothing has been torn down yet.
    bool loggedInDuringHandler = false;
    TBindingEvent watcher(
        QStringLiteral("Server:ForceOffline"),
        [&](TBindingEvent *) { loggedInDuringHandler = Client->Logined(); }, true);
    Topics.Clear();
    ASSERT_TRUE(Server.Send(MakeForceOffline(QStringLiteral(u"您的帐号在另一处登录"))));
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("ForceOffline")); }));
    EXPECT_TRUE(loggedInDuringHandler);
    EXPECT_EQ(Topics.Entries(), QStringList({"BeforeLogout", "AfterLogout", "ForceOffline"}));
    EXPECT_EQ(Client->GetForceOfflineDescription(), QStringLiteral(u"您的帐号在另一处登录"));
    EXPECT_FALSE(Client->Logined());
    EXPECT_EQ(ReceivedNames(Server).last(), QStringLiteral("Users.Logout"));

    // The next login clears the reason.
    Topics.Clear();
    ASSERT_TRUE(LogIn()) << Topics.Entries().join(u',').toStdString();
    EXPECT_TRUE(Client->GetForceOfflineDescription().isEmpty());
}

TEST_F(LoginTest, ALostConnectionLogsOutWithoutTheLogoutExchange)
{
    // Far beyond the wait below: waiting for a logout answer would show.
    Session().Settings.LogoutAckTimeout = 10 * Patience;
    ASSERT_TRUE(LogIn());
    Topics.Clear();
    Server.DropClient();
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("MainCmdDisconnect")); }));
    EXPECT_EQ(Topics.Entries(), QStringList({"BeforeLogout", "AfterLogout", "MainCmdDisconnect"}));
    EXPECT_FALSE(ReceivedNames(Server).contains(QStringLiteral("Users.Logout")));
    EXPECT_FALSE(Client->Logined());
}

TEST_F(LoginTest, LogoutDuringALoginEndsItSilently)
{
    Session().Settings.SafeSessionTimeout = 60s;
    TLoginScript script;
    script.SafeSession = TLoginScript::Silent;
    InstallLoginScript(Server, script);
    Client->Login();
    ASSERT_TRUE(WaitUntil(
        [&] { return ReceivedNames(Server).contains(QStringLiteral("Users.CreateSafeSession")); }));
    Client->Login(); // still logging in: nothing new starts
    Client->Logout();
    EXPECT_FALSE(Session().HasLoginThread());
    EXPECT_FALSE(Client->Logining());
    EXPECT_EQ(Failures(), 0);
    EXPECT_FALSE(Topics.Has(QStringLiteral("BeforeLogout")));
    EXPECT_EQ(Server.ConnectionCount(), 1);
    EXPECT_TRUE(Server.WaitForClosed(0, Patience));
}

TEST_F(LoginTest, ALoginFromTheFailureHandlerStarts)
{
    // The previous login thread is still inside its last fire when the
    // handler asks for the next login.
    TLoginScript refused;
    refused.Answer.ErrorCode(9);
    InstallLoginScript(Server, refused);
    Topics.OnTopic = [&](const QString &entry) {
        if (entry == QStringLiteral("LoginError 9")) {
            InstallLoginScript(Server, TLoginScript{});
            Client->Login();
        }
    };
    Client->Login();
    ASSERT_TRUE(WaitUntil([&] { return Topics.Has(QStringLiteral("LoginSuccess")); }))
        << Topics.Entries().join(u',').toStdString();
    EXPECT_TRUE(Client->Logined());
    Topics.OnTopic = nullptr;
}

TEST_F(LoginTest, PartsRunInTheRoadsOrders)
{
    QStringList log;
    const char *names[] = {"Dep", "Con", "Adr", "Grp", "Rom", "Vis", "App", "Rec", "Cht", "AV",
                           "Fil", "RD",  "Box", "DB",  "Sea", "Agt", "ToD", "SMS", "Face"};
    for (int i = 0; i < int(TSessionPart::Count); ++i) {
        const QString name = QLatin1String(names[i]);
        const auto note = [&log, name](const char *step) {
            return [&log, name, step] { log << QLatin1String(step) + u' ' + name; };
        };
        TSessionHooks hooks;
        hooks.OnLogin = note("start");
        hooks.OpenDatabase = [&log, name](const QString &root) {
            log << QStringLiteral("open ") + name + (root.endsWith(u"Users/10001/") ? "" : "?");
        };
        hooks.InitWhenLoginSuccess = [&log, name](const TBTDOC20 &doc) {
            log << QStringLiteral("init ") + name +
                       (doc.Name() == QStringLiteral("Users.Login[ACK]") ? "" : "?");
        };
        hooks.AfterLoginSuccess = note("after");
        hooks.OpenTimers = note("timers");
        hooks.StopThreads = note("stop");
        hooks.UpdateDataWhenLogout = note("logout");
        hooks.CloseDatabase = note("close");
        if (i == 3) // one that throws stops nobody else
            hooks.InitWhenLoginSuccess = [](const TBTDOC20 &) { throw std::runtime_error("x"); };
        Session().SetSessionHooks(TSessionPart(i), std::move(hooks));
    }
    ASSERT_TRUE(LogIn());
    const QStringList login = log;
    log.clear();
    Client->Logout();
    const QStringList logout = log;

    const auto each = [](const char *step, const QStringList &parts) {
        QStringList out;
        for (const QString &part : parts)
            out << QLatin1String(step) + u' ' + part;
        return out;
    };
    QStringList expected{"start Face", "open DB"};
    expected << each("init", {"Dep", "Con", "Adr", "Rom", "Vis", "App", "Rec", "Box", "Fil", "Agt",
                              "ToD", "Cht", "AV", "RD", "DB", "Sea", "SMS"});
    expected << each("after", {"Face", "App", "Cht", "Fil", "Box"}) << "timers Face";
    EXPECT_EQ(login, expected);
    expected = QStringList{"stop Face"};
    expected << each("logout", {"Dep", "Con", "Adr", "Grp", "Rom", "Vis", "App", "Rec", "Cht", "AV",
                                "Fil", "RD", "Box", "DB", "Sea", "Agt", "ToD", "SMS"})
             << "close DB";
    EXPECT_EQ(logout, expected);
    for (int i = 0; i < int(TSessionPart::Count); ++i)
        Session().SetSessionHooks(TSessionPart(i), {});
}

TEST(SelectBestNetwork, TakesTheFastestAnsweredEntry)
{
    struct Case {
        QList<int> Times;
        int Expected;
    };
    const Case cases[] = {
        {{}, -1},      {{-1}, 0},         {{40, 40}, 0},     {{-1, -1}, 0},
        {{50, 40}, 1}, {{-1, 70, 30}, 2}, {{999999, -1}, 0}, {{1000000, 999998}, 1},
    };
    for (const Case &c : cases) {
        QList<TNetworkItem> items;
        for (int time : c.Times) {
            TNetworkItem item;
            item.ProbeTime = time;
            items.append(item);
        }
        EXPECT_EQ(TLoginSession::ChooseBestNetwork(items), c.Expected);
    }
}

TEST_F(LoginTest, AnEmptyServerListGetsTheDefaultEntry)
{
    Client->SystemConfig().NetworkOptions.SetItems({});
    Session().SelectBestNetwork();
    const TNetworkItem chosen = Client->SystemConfig().NetworkOptions.CurrentNetwork();
    EXPECT_EQ(chosen.NetworkName, DefaultNetworkName);
    EXPECT_EQ(chosen.Port, DefaultServerPort);
    EXPECT_EQ(Client->SystemConfig().NetworkOptions.Items().size(), 1);

    // A single entry is taken as it is, without probing.
    PointAt(4321);
    Session().SelectBestNetwork();
    EXPECT_EQ(Client->SystemConfig().NetworkOptions.CurrentNetwork().Port, 4321);
    EXPECT_EQ(Client->SystemConfig().NetworkOptions.Items().first().ProbeTime, -1);
}

} // namespace
