// The main window's notifications against a real engine: the login errors
// and when they stay silent, reconnection (ticks called directly, and
// through the test peer: a dropped connection, a forced log-off, a refused
// password), the tray with a fake (icon, flashing, hint, clicks, menu), the
// counters and quick-launch bars, the work one second after a login, and
// the order of the login-success handlers.
#include "ClientSession.h"
#include "DataModuleFakes.h"
#include "LoginFixture.h"
#include "LoginFrm.h"
#include "MainDMMenus.h"
#include "MainFrm.h"
#include "PeerPresencePushes.h"
#include "PeerRoster.h"
#include "VTCore_MsgBox.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_WebApps.h"
#include "VTUI_Btns.h"
#include "VTUI_ComboBox.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_QuickLaunchBar.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneView.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>

using namespace DataModuleFakes;
using namespace LoginFixture;
using namespace TestPeer;

namespace
{

constexpr qint32 Own = 10001;

QIcon Solid(Qt::GlobalColor color)
{
    QPixmap picture(16, 16);
    picture.fill(color);
    return QIcon(picture);
}

class MainNotifyTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        FSavedHooks = MainFormHooks();
        FSavedTrayIcons = ResourceManager().TrayIcons;
        // Tell the status pictures apart.
        const Qt::GlobalColor colors[] = {Qt::green, Qt::yellow,  Qt::red,   Qt::blue, Qt::cyan,
                                          Qt::gray,  Qt::magenta, Qt::black, Qt::white};
        for (size_t i = 0; i < ResourceManager().TrayIcons.size(); ++i)
            ResourceManager().TrayIcons[i] = Solid(colors[i]);
        MainFormHooks().CreateTrayIcon = [this] {
            auto tray = std::make_unique<TFakeTrayIcon>();
            Tray = tray.get();
            return tray;
        };
        MainFormHooks().Relogin = [this] { ++Relogins; };
        MainFormHooks().ShowMessageBoxHint = [this](const QPoint &point) { Summaries << point; };
        MainFormHooks().OpenLoginForm = [this] { ++LoginWindows; };
        MainFormHooks().CloseLoginForm = {};
        MainFormHooks().ChangeToDefaultTheme = {};
        Form = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        Form.reset();
        Client->SetLogined(false);
        MainFormHooks() = FSavedHooks;
        ResourceManager().TrayIcons = FSavedTrayIcons;
        TLoginFixture::TearDown();
    }

    bool Shows(TTrayIconIndex index) const
    {
        return Tray->Icon.cacheKey() == ResourceManager().TrayIcons[size_t(index)].cacheKey();
    }
    static void Fire(const char *topic, qint64 data = 0)
    {
        BindingEventManager().Fire(0, QLatin1String(topic), IntToEventData(data), 0);
    }
    // A shell that completed a login and then lost its connection.
    void LoseConnection()
    {
        Form->OnClient_LoginSuccessExecute(nullptr);
        Form->OnClient_MainCmdDisconnectExecute(nullptr);
    }
    QStringList LoginErrorBoxes() const
    {
        return Wizard.Calls.filter(QStringLiteral("OpenLoginErrorForm"));
    }

    TRecordingDialogWizard Wizard;
    TScriptedPrompts Prompts;
    TFakeTrayIcon *Tray = nullptr;
    int Relogins = 0;
    int LoginWindows = 0;
    QList<QPoint> Summaries;
    std::unique_ptr<TfrmMain> Form;

private:
    TMainFormHooks FSavedHooks;
    std::array<QIcon, 9> FSavedTrayIcons;
};

TEST_F(MainNotifyTest, LoginFailuresShowTheirTextOnceAndNothingWhileReconnecting)
{
    struct TRow {
        const char *Topic;
        int Code;
        QString Text;
        bool Authentication;
    };
    const std::vector<TRow> rows = {
        {"Client:OnConnectError", 0, QStringLiteral(u"连接服务器失败，请重新登录。"), false},
        {"Client:OnLoginTimeOut", 0, QStringLiteral(u"登录超时！"), false},
        {"Client:OnLoginError", 1, QStringLiteral(u"未知错误！"), false},
        {"Client:OnLoginError", 2, QStringLiteral(u"不支持该客户端版本！"), true},
        {"Client:OnLoginError", 3, QStringLiteral(u"无效登录参数！"), false},
        {"Client:OnLoginError", 6, QStringLiteral(u"登录超时！"), false},
        {"Client:OnLoginError", 9, QStringLiteral(u"帐号或密码错误！"), true},
        {"Client:OnLoginError", 10, QStringLiteral(u"帐号或密码错误！"), true},
        {"Client:OnLoginError", 11, QStringLiteral(u"帐号已冻结！"), true},
        {"Client:OnLoginError", 12, QStringLiteral(u"错误令牌！"), false},
        {"Client:OnLoginError", 13, QStringLiteral(u"当前在线人数达到最大值！"), false},
        {"Client:OnLoginError", 42, QStringLiteral(u"未知错误！"), false},
    };
    for (const TRow &row : rows) {
        const QString box = Call("OpenLoginErrorForm", row.Text);
        // A login of its own: the flashing stops, the box comes once.
        Wizard.Calls.clear();
        Fire("Client:OnLoging");
        EXPECT_TRUE(Form->FlashingTrayIcon());
        Fire(row.Topic, row.Code);
        EXPECT_EQ(LoginErrorBoxes(), QStringList{box}) << row.Code;
        EXPECT_FALSE(Form->FlashingTrayIcon());
        EXPECT_TRUE(Shows(tiOffline));

        // Reconnecting: silent and still trying, unless the password itself
        // was refused; then once, and no more tries.
        Wizard.Calls.clear();
        LoseConnection();
        Fire("Client:OnLoging");
        Fire(row.Topic, row.Code);
        EXPECT_FALSE(Form->FlashingTrayIcon());
        EXPECT_EQ(LoginErrorBoxes(), row.Authentication ? QStringList{box} : QStringList{})
            << row.Code;
        EXPECT_EQ(Form->tmAutoConnect.isActive(), !row.Authentication) << row.Code;
        ClearLoginData(false);
    }
}

TEST_F(MainNotifyTest, ReconnectionTriesOnceEveryFifteenIdleTicksUntilTheShellLogsOut)
{
    // A loss before any login starts nothing.
    Form->OnClient_MainCmdDisconnectExecute(nullptr);
    EXPECT_FALSE(Form->tmAutoConnect.isActive());

    LoseConnection();
    ASSERT_TRUE(Form->tmAutoConnect.isActive());
    EXPECT_TRUE(Shows(tiOffline));
    for (int i = 0; i < 14; ++i)
        Form->tmAutoConnectTimer();
    EXPECT_EQ(Relogins, 0);
    // Ticks while a login runs do not count.
    Client->SetLogining(true);
    Form->tmAutoConnectTimer();
    Client->SetLogining(false);
    EXPECT_EQ(Form->AutoConnectTag(), 14);
    // A second loss keeps the wait it is in.
    Form->OnClient_MainCmdDisconnectExecute(nullptr);
    EXPECT_EQ(Form->AutoConnectTag(), 14);
    Form->tmAutoConnectTimer();
    EXPECT_EQ(Relogins, 1);
    EXPECT_EQ(Form->AutoConnectTag(), 0);

    // Success stops it; each new loss counts from 0 again.
    for (int i = 0; i < 5; ++i)
        Form->tmAutoConnectTimer();
    Form->OnClient_LoginSuccessExecute(nullptr);
    EXPECT_FALSE(Form->tmAutoConnect.isActive());
    Form->OnClient_MainCmdDisconnectExecute(nullptr);
    EXPECT_EQ(Form->AutoConnectTag(), 0);

    // A logout and a forced log-off end it.
    for (const bool forced : {false, true}) {
        LoseConnection();
        Form->tmAutoConnectTimer();
        if (forced)
            Form->OnClient_ForceOfflineExecute(nullptr);
        else
            ClearLoginData(false);
        EXPECT_FALSE(Form->tmAutoConnect.isActive()) << forced;
        EXPECT_EQ(Form->AutoConnectTag(), 0) << forced;
        EXPECT_FALSE(Form->Logined()) << forced;
    }
    for (int i = 0; i < 30; ++i)
        Form->tmAutoConnectTimer();
    EXPECT_EQ(Relogins, 1);
}

TEST_F(MainNotifyTest, ALostConnectionComesBackThroughThePeerAndAForcedLogOffStaysOut)
{
    MainFormHooks().Relogin = DefaultMainFormHooks().Relogin;
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Form->Logined());
    Server.DropClient();
    ASSERT_TRUE(WaitUntil([&] { return Form->tmAutoConnect.isActive(); }));
    EXPECT_TRUE(Shows(tiOffline));
    const int connections = Server.ConnectionCount();
    for (int i = 0; i < 15; ++i)
        Form->tmAutoConnectTimer();
    ASSERT_TRUE(WaitUntil([&] { return Client->Logined() && !Form->tmAutoConnect.isActive(); },
                          LoginPatience));
    EXPECT_GT(Server.ConnectionCount(), connections);
    EXPECT_TRUE(LoginErrorBoxes().isEmpty());

    // The server ends the session: logged out, told why, and no retry.
    ASSERT_TRUE(WaitUntil([&] { return Server.LatestConnection() != nullptr; }));
    ASSERT_TRUE(Server.Send(MakeForceOffline(QStringLiteral("signed in <b>elsewhere</b>"))));
    ASSERT_TRUE(WaitUntil([&] { return !LoginErrorBoxes().isEmpty(); }));
    EXPECT_EQ(LoginErrorBoxes(), QStringList{Call("OpenLoginErrorForm",
                                                  QStringLiteral("signed in <b>elsewhere</b>"))});
    EXPECT_FALSE(Form->Logined());
    EXPECT_FALSE(Form->tmAutoConnect.isActive());
    EXPECT_TRUE(WaitUntil([&] { return !Client->Logined() && !Client->Logining(); }));
}

TEST_F(MainNotifyTest, ARefusedPasswordEndsReconnectionWithOneBox)
{
    MainFormHooks().Relogin = DefaultMainFormHooks().Relogin;
    ASSERT_TRUE(LogIn());
    TLoginScript refused;
    refused.Answer.ErrorCode(10);
    InstallLoginScript(Server, refused);
    Server.DropClient();
    ASSERT_TRUE(WaitUntil([&] { return Form->tmAutoConnect.isActive(); }));
    for (int i = 0; i < 15; ++i)
        Form->tmAutoConnectTimer();
    ASSERT_TRUE(WaitUntil([&] { return !Form->tmAutoConnect.isActive(); }, LoginPatience));
    EXPECT_EQ(LoginErrorBoxes(),
              QStringList{Call("OpenLoginErrorForm", QStringLiteral(u"帐号或密码错误！"))});
    EXPECT_TRUE(WaitUntil([&] { return !Client->Logining(); }));
    // The refused attempt's closed connection starts nothing again.
    PumpFor(200ms);
    EXPECT_FALSE(Form->tmAutoConnect.isActive());
}

TEST_F(MainNotifyTest, TheTrayFlashesWhatWaitsAndTheLoginsProgress)
{
    // A login running: online and offline in turn.
    Form->OnClient_LogingExecute(nullptr);
    Form->tmFlashTrayIconTimer();
    EXPECT_TRUE(Shows(tiOffline));
    Form->tmFlashTrayIconTimer();
    EXPECT_TRUE(Shows(tiOnline));

    Client->SetLogined(true);
    Client->CurrentUser().LoginStatus = 3;
    // A positive to-do count alone flashes until the first tick.
    Client->ToDoItemManager()->Items().Add(std::make_shared<TToDoItem>());
    Fire("Client:OnRefreshToDoItem");
    EXPECT_EQ(Form->btnSysMsg->Caption(), QStringLiteral("1"));
    EXPECT_TRUE(Form->FlashingTrayIcon());
    Form->tmFlashTrayIconTimer();
    EXPECT_FALSE(Form->FlashingTrayIcon());
    EXPECT_TRUE(Shows(tiBusy));

    // A notified unread item: its icon and the status icon in turn.
    auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    item->SenderId = 21;
    Client->MsgBoxManager()->AddMsgBoxItem(item, true);
    Fire("Client:OnMsgBoxAfterChange");
    EXPECT_EQ(Form->btnMsgBox->Caption(), QStringLiteral("1"));
    ASSERT_TRUE(Form->FlashingTrayIcon());
    const auto statusIconShown = [&] {
        for (const QIcon &icon : ResourceManager().TrayIcons)
            if (Tray->Icon.cacheKey() == icon.cacheKey())
                return true;
        return false;
    };
    Form->tmFlashTrayIconTimer();
    EXPECT_FALSE(statusIconShown());
    Form->tmFlashTrayIconTimer();
    EXPECT_TRUE(Shows(tiBusy));
    Form->tmFlashTrayIconTimer();
    EXPECT_FALSE(statusIconShown());
    // Read: the next tick stops on the status icon.
    item->ReadFlag = true;
    Form->tmFlashTrayIconTimer();
    EXPECT_FALSE(Form->FlashingTrayIcon());
    EXPECT_TRUE(Shows(tiBusy));
}

TEST_F(MainNotifyTest, TheHintNamesUserStatusAndSound)
{
    const QString title = QGuiApplication::applicationDisplayName();
    EXPECT_EQ(Tray->ToolTip, title);
    TCurrentUser &user = Client->CurrentUser();
    user.UserId = Own;
    user.UserName = QStringLiteral("li01");
    user.NickName = QStringLiteral("Li");
    user.LoginStatus = 2;
    Client->SetLogined(true);
    Form->OnClient_LoginSuccessExecute(nullptr);
    for (const bool sound : {true, false}) {
        Client->SystemConfig().SoundOptions.Enable = sound;
        Fire("Client:OnChangeLoginStatus");
        EXPECT_EQ(Tray->ToolTip, title + QStringLiteral(u"\n登录帐号：") + user.GetShowName(true) +
                                     QStringLiteral(u"\n在线状态：离开\n声音提示：") +
                                     (sound ? QStringLiteral(u"打开") : QStringLiteral(u"关闭")));
    }
    EXPECT_TRUE(Shows(tiLeave));
    // A lost connection: offline, whatever status was asked for.
    Client->SetLogined(false);
    Fire("Client:OnMainCmdDisconnect");
    EXPECT_TRUE(Tray->ToolTip.contains(QStringLiteral(u"\n在线状态：离线\n")))
        << Tray->ToolTip.toStdString();
    EXPECT_TRUE(Shows(tiOffline));
    ClearLoginData(false);
    EXPECT_EQ(Tray->ToolTip, title);
}

TEST_F(MainNotifyTest, TrayClicksOpenTheRightThing)
{
    // Logged out: the login window; logged in: the main window; something
    // waiting: that item.
    Tray->Activate(TTrayActivation::DoubleClick);
    EXPECT_EQ(LoginWindows, 1);
    Form->OnClient_LoginSuccessExecute(nullptr);
    Tray->Activate(TTrayActivation::DoubleClick);
    EXPECT_TRUE(Form->isVisible());
    Client->SetLogined(true);
    auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    item->SenderId = 21;
    Client->MsgBoxManager()->AddMsgBoxItem(item, true);
    Form->CheckMsgBoxNoReadedItems();
    Tray->Activate(TTrayActivation::DoubleClick);
    EXPECT_EQ(Wizard.Calls.filter(QStringLiteral("OpenChatForm")),
              QStringList{QStringLiteral("OpenChatForm 21 false")});

    // A single click opens the summary once no double click followed; a
    // double click cancels it.
    Tray->Activate(TTrayActivation::Click, QPoint(5, 6));
    Tray->Activate(TTrayActivation::DoubleClick);
    Tray->Activate(TTrayActivation::Click, QPoint(7, 8));
    ASSERT_TRUE(WaitUntil([&] { return !Summaries.isEmpty(); }));
    PumpFor(2 * std::chrono::milliseconds(Form->tmTrayIconClick.interval()));
    EXPECT_EQ(Summaries, QList<QPoint>{QPoint(7, 8)});
}

TEST_F(MainNotifyTest, ADBusTrayGetsAPlainMenuWithTheSameItems)
{
    TClientSession session(nullptr);
    TdmMain dm(session, &Wizard, std::make_unique<TFakeDesktop>(),
               [](const QString &, QIcon &) { return false; });
    SetDMMain(&dm);
    struct TRow {
        bool HostMenu;
    };
    for (const TRow row : {TRow{false}, TRow{true}}) {
        MainFormHooks().CreateTrayIcon = [this, row] {
            auto tray = std::make_unique<TFakeTrayIcon>();
            tray->HostMenu = row.HostMenu;
            Tray = tray.get();
            return tray;
        };
        Form = std::make_unique<TfrmMain>();
        EXPECT_EQ(Tray->Menu != nullptr, row.HostMenu);
        // The right click pops the skinned menu only where the host does not
        // show one itself.
        TVTPopupMenu *skinned = dm.Menu(QStringLiteral("ppmTrayIcon"));
        Tray->Activate(TTrayActivation::Context);
        EXPECT_EQ(skinned->RootForm() && skinned->RootForm()->isVisible(), !row.HostMenu);
        if (skinned->RootForm())
            skinned->RootForm()->hide();
        if (!row.HostMenu)
            continue;
        QMenu &menu = *Tray->Menu;
        EXPECT_EQ(menu.actions(), dm.Menu(QStringLiteral("ppmTrayIcon"))->actions());
        const auto logoutShown = [&] {
            QAction *logout =
                dm.MenuItem(QStringLiteral("ppmTrayIcon"), QStringLiteral("miLogout"));
            return logout && logout->isVisible();
        };
        for (const bool logined : {false, true}) {
            if (logined)
                Form->OnClient_LoginSuccessExecute(nullptr);
            emit menu.aboutToShow();
            EXPECT_EQ(logoutShown(), logined);
        }
    }
    Form.reset();
    SetDMMain(nullptr);
}

TEST_F(MainNotifyTest, NotificationsUpdateTheWindow)
{
    TCurrentUser &user = Client->CurrentUser();
    user.UserId = Own;
    user.UserName = QStringLiteral("li01");
    user.NickName = QStringLiteral("Li");
    user.Signature = QString();
    user.LoginStatus = 1;
    Fire("Client:OnChangeUserInfo");
    EXPECT_EQ(Form->btnUser->Caption(), user.GetShowName(false));
    EXPECT_EQ(Form->btnSign->Caption(), SignPlaceholder);
    user.Signature = QStringLiteral("busy today");
    Form->btnSignMouseDown();
    Fire("Client:OnChangeSignature");
    EXPECT_EQ(Form->btnSign->Caption(), QStringLiteral("busy today"));
    EXPECT_FALSE(Form->btnSign->isHidden());

    Fire("Client:OnDelayStartChat", 21);
    for (const int code : {1, 2, 3, 4})
        Fire("Client:OnSMSError", code);
    EXPECT_EQ(Wizard.Calls, QStringList{QStringLiteral("OpenChatForm 21 false")});
    EXPECT_EQ(
        Prompts.Shown,
        QStringList(
            {QStringLiteral(u"box 未开启短信功能，请与系统管理员联系！"),
             QStringLiteral(u"box 您当前发送的短信已超过最大数量，请与系统管理员联系！"),
             QStringLiteral(u"box 您当前发送的短信已超过当日最大数量，请与系统管理员联系！")}));

    // The catalogue: shortcut 1 on top, 2 below, others nowhere; icons
    // follow their download.
    TWebAppManager &apps = *Client->WebAppManager();
    for (const auto &[id, shortCut] : {std::pair{1, 1}, {2, 2}, {3, 0}, {4, 1}}) {
        auto app = std::make_shared<TWebAppItem>();
        app->AppId = id;
        app->AppName = QStringLiteral("app%1").arg(id);
        app->AppImage = QStringLiteral("a%1.png").arg(id);
        app->ShortCut = qint16(shortCut);
        apps.WebApps().Add(app);
    }
    Fire("Client:OnGetWebApps");
    const auto hints = [](TVTQuickLaunchBar *bar) {
        QStringList names;
        for (int i = 0; i < bar->Items().GetCount(); ++i)
            names << bar->Items().GetItems(i)->Hint;
        return names;
    };
    EXPECT_EQ(hints(Form->QuickLaunchBar_Top), QStringList({"app1", "app4"}));
    EXPECT_EQ(hints(Form->QuickLaunchBar_Bottom), QStringList{"app2"});
    EXPECT_TRUE(Form->QuickLaunchBar_Top->Items().GetItems(1)->Icon().isNull());
    apps.WebApps().GetItem(3)->Icon = Solid(Qt::red).pixmap(16).toImage();
    Fire("Client:OnDownloadWebAppImage");
    EXPECT_FALSE(Form->QuickLaunchBar_Top->Items().GetItems(1)->Icon().isNull());
    EXPECT_TRUE(Form->QuickLaunchBar_Top->Items().GetItems(0)->Icon().isNull());
    Fire("Client:OnClearWebApps");
    EXPECT_EQ(Form->QuickLaunchBar_Top->Items().GetCount() +
                  Form->QuickLaunchBar_Bottom->Items().GetCount(),
              0);
    // A login fills them afresh, and the list views refill in a fixed order.
    QStringList refilled;
    MainFormHooks().RefillListView = [&](TVTZonePage *page) { refilled << page->Caption(); };
    Form->OnClient_LoginSuccessExecute(nullptr);
    Form->OnClient_LoginSuccessExecute(nullptr);
    EXPECT_EQ(hints(Form->QuickLaunchBar_Top), QStringList({"app1", "app4"}));
    ASSERT_EQ(refilled.size(), 18);
    EXPECT_EQ(refilled.mid(0, 8),
              QStringList({QStringLiteral(u"所有部门"), QStringLiteral(u"我的部门"),
                           QStringLiteral(u"联系人"), QStringLiteral(u"群"),
                           QStringLiteral(u"讨论组"), QStringLiteral(u"网页访客"),
                           QStringLiteral(u"公共应用"), QStringLiteral(u"我的应用")}));
}

TEST_F(MainNotifyTest, AfterALoginQueuedChatsOpenOnceTheirUserIsKnown)
{
    TLoginScript script;
    TPeerRoster roster;
    TRosterUser own, known, stranger;
    own.UserId = Own;
    own.UserName = QStringLiteral("li01");
    known.UserId = 21;
    known.UserName = QStringLiteral("u21");
    stranger.UserId = 99;
    stranger.UserName = QStringLiteral("u99");
    roster.DepartmentUsers = {own, known};
    TRosterContactGroup friends;
    friends.ContactGroupName = QStringLiteral(u"我的好友");
    TRosterContact contact;
    contact.User = known;
    friends.Contacts = {contact};
    roster.ContactGroups = {friends};
    script.Answer.AddSection([roster](TBTNode20 &top) { AppendRosterNodes(top, roster); });
    TPeerUser user;
    user.ActualName = QStringLiteral("<i>Li</i>");
    script.Answer.User(user);
    Server.Script().On(QStringLiteral("Users.GetUserInfo"), [stranger](const TBTDOC20 &) {
        return QList<TPeerMessage>{MakeGetUserInfoAnswer(0, stranger)};
    });
    Client->SystemConfig().GeneralOptions.ShowLoginInfo = true;
    ASSERT_TRUE(LogIn(script));
    Client->SystemConfig().GeneralOptions.ShowLoginInfo = true;
    Client->SessionState().SetDelayStartChatList({QStringLiteral("u21"), QStringLiteral("99")});
    Wizard.Calls.clear();
    Form->tmDelayShowSomethingWhenLoginSuccessTimer();
    EXPECT_FALSE(Form->tmDelayShowSomethingWhenLoginSuccess.isActive());
    EXPECT_EQ(Wizard.Calls.filter(QStringLiteral("OpenChatForm")),
              QStringList{QStringLiteral("OpenChatForm 21 false")});
    const QStringList hints = Wizard.Calls.filter(QStringLiteral("MakeHintHTML"));
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints[0].contains(QStringLiteral("&lt;i&gt;Li&lt;/i&gt;")))
        << hints[0].toStdString();
    EXPECT_EQ(Wizard.Calls.filter(QStringLiteral(u"OpenHintForm \"登录成功\"")).size(), 1);
    ASSERT_TRUE(
        WaitUntil([&] { return Wizard.Calls.contains(QStringLiteral("OpenChatForm 99 false")); }));
    EXPECT_EQ(ReceivedNames(Server).count(QStringLiteral("Users.GetUserInfo")), 1);
    EXPECT_TRUE(Client->SessionState().DelayStartChatList().isEmpty());
}

TEST_F(MainNotifyTest, TheMainWindowIsFilledBeforeTheLoginWindowShowsIt)
{
    // The session the login window logs in through, made after the main
    // window; the switch to the main window follows its LoggedIn, as the
    // runtime's does.
    TClientSession session(Client.get());
    bool filledFirst = false;
    bool shown = false;
    QObject::connect(&session, &TClientSession::LoggedIn, &session, [&] {
        filledFirst = Form->Logined();
        shown = true;
    });
    TLoginFormSeams seams;
    seams.Arguments = [] { return QStringList{QStringLiteral("Quorvel")}; };
    TfrmLogin login(session, seams);
    login.cbLoginName->SetText(QStringLiteral("li01"));
    login.edtPassword->SetText(QStringLiteral("secret"));
    InstallLoginScript(Server, {});
    login.btnLoginClick();
    ASSERT_TRUE(WaitUntil([&] { return shown; }, LoginPatience));
    EXPECT_TRUE(filledFirst);
}

} // namespace
