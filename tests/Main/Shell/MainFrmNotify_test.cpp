// The main window's notifications over a session of a real engine: the
// login errors and when they stay silent, reconnection (ticks called
// directly, and through the test peer: a dropped connection, a forced
// log-off, a refused password), the tray with a fake (icon, flashing, hint,
// clicks, menu), the counters and quick-launch bars, the work one second
// after a login, the signature sent, the logout's steps (one failing), the
// window filled before the runtime's switch shows it, and its lists filled
// when it is made while the login is reported.
#include "AppRuntime.h"
#include "ClientSession.h"
#include "ContactsPage.h"
#include "DataModuleFakes.h"
#include "DepartmentPages.h"
#include "EngineSession.h"
#include "LoginFixture.h"
#include "LoginFrm.h"
#include "MainDM_Menus.h"
#include "MainFrm.h"
#include "PeerPresencePushes.h"
#include "PeerRoster.h"
#include "VTCore_MsgBox.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_WebApps.h"
#include "VTUI_Btns.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_QuickLaunchBar.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneView.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <functional>
#include <stdexcept>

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

// A fake tray that also logs what it is asked to do.
class TLoggingTrayIcon : public TFakeTrayIcon
{
public:
    explicit TLoggingTrayIcon(QStringList *log) : FLog(log) {}
    void SetIcon(const QIcon &icon) override
    {
        TFakeTrayIcon::SetIcon(icon);
        FLog->append(QStringLiteral("tray icon"));
    }
    void SetVisible(bool visible) override
    {
        TFakeTrayIcon::SetVisible(visible);
        FLog->append(visible ? QStringLiteral("tray shown") : QStringLiteral("tray hidden"));
    }

private:
    QStringList *FLog;
};

class MainNotifyTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        ClientSession = MakeEngineSession(*Client);
        FSavedTrayIcons = ResourceManager().TrayIcons;
        // Tell the status pictures apart.
        const Qt::GlobalColor colors[] = {Qt::green, Qt::yellow,  Qt::red,   Qt::blue, Qt::cyan,
                                          Qt::gray,  Qt::magenta, Qt::black, Qt::white};
        for (size_t i = 0; i < ResourceManager().TrayIcons.size(); ++i)
            ResourceManager().TrayIcons[i] = Solid(colors[i]);
        Seams.CreateTrayIcon = [this] {
            auto tray = std::make_unique<TFakeTrayIcon>();
            Tray = tray.get();
            return tray;
        };
        Seams.ShowMessageBoxHint = [this](const QPoint &point) { Summaries << point; };
        Seams.OpenLoginForm = [this] { ++LoginWindows; };
        MakeForm();
    }
    void TearDown() override
    {
        Form.reset();
        Client->SetLogined(false);
        ClientSession.reset();
        ResourceManager().TrayIcons = FSavedTrayIcons;
        TLoginFixture::TearDown();
    }

    // A new window with the seams as they are now.
    void MakeForm() { Form = std::make_unique<TfrmMain>(*ClientSession, Pages, Seams); }
    bool Shows(TTrayIconIndex index) const
    {
        return Tray->Icon.cacheKey() == ResourceManager().TrayIcons[size_t(index)].cacheKey();
    }
    // A shell that completed a login and then lost its connection.
    void LoseConnection()
    {
        Form->OnClient_LoginSuccessExecute();
        Form->OnClient_MainCmdDisconnectExecute();
    }
    // One reconnection tick; a login it starts is counted and called off.
    void Tick()
    {
        Form->tmAutoConnectTimer();
        if (Client->Logining()) {
            ++Relogins;
            Client->Logout();
        }
    }
    // The boxes asked for, once the window's queued box has come.
    QStringList LoginErrorBoxes() const
    {
        QCoreApplication::sendPostedEvents(Form.get(), QEvent::MetaCall);
        return Wizard.Calls.filter(QStringLiteral("OpenLoginErrorForm"));
    }

    TRecordingDialogWizard Wizard;
    TScriptedPrompts Prompts;
    std::unique_ptr<TClientSession> ClientSession;
    TListPages Pages;
    TMainFormSeams Seams;
    TFakeTrayIcon *Tray = nullptr;
    int Relogins = 0;
    int LoginWindows = 0;
    QList<QPoint> Summaries;
    std::unique_ptr<TfrmMain> Form;

private:
    std::array<QIcon, 9> FSavedTrayIcons;
};

TEST_F(MainNotifyTest, LoginFailuresShowTheirTextOnceAndNothingWhileReconnecting)
{
    // The session's three ways of reporting a failed login.
    using TFail = void (*)(TClientSession &, int);
    const TFail connect = [](TClientSession &s, int) { emit s.ConnectFailed(); };
    const TFail timedOut = [](TClientSession &s, int) { emit s.LoginTimedOut(); };
    const TFail refused = [](TClientSession &s, int code) { emit s.LoginFailed(code); };
    struct TRow {
        TFail Fail;
        int Code;
        QString Text;
        bool Authentication;
    };
    const std::vector<TRow> rows = {
        {connect, 0, QStringLiteral(u"连接服务器失败，请重新登录。"), false},
        {timedOut, 0, QStringLiteral(u"登录超时！"), false},
        {refused, 1, QStringLiteral(u"未知错误！"), false},
        {refused, 2, QStringLiteral(u"不支持该客户端版本！"), true},
        {refused, 3, QStringLiteral(u"无效登录参数！"), false},
        {refused, 6, QStringLiteral(u"登录超时！"), false},
        {refused, 9, QStringLiteral(u"帐号或密码错误！"), true},
        {refused, 10, QStringLiteral(u"帐号或密码错误！"), true},
        {refused, 11, QStringLiteral(u"帐号已冻结！"), true},
        {refused, 12, QStringLiteral(u"错误令牌！"), false},
        {refused, 13, QStringLiteral(u"当前在线人数达到最大值！"), false},
        {refused, 42, QStringLiteral(u"未知错误！"), false},
    };
    for (const TRow &row : rows) {
        const QString box = Call("OpenLoginErrorForm", row.Text);
        // A login of its own: the flashing stops, the box comes once.
        Wizard.Calls.clear();
        emit ClientSession->LoginStage(0);
        EXPECT_TRUE(Form->FlashingTrayIcon());
        row.Fail(*ClientSession, row.Code);
        EXPECT_EQ(LoginErrorBoxes(), QStringList{box}) << row.Code;
        EXPECT_FALSE(Form->FlashingTrayIcon());
        EXPECT_TRUE(Shows(tiOffline));

        // Reconnecting: silent and still trying, unless the password itself
        // was refused; then once, and no more tries.
        Wizard.Calls.clear();
        LoseConnection();
        emit ClientSession->LoginStage(0);
        row.Fail(*ClientSession, row.Code);
        EXPECT_FALSE(Form->FlashingTrayIcon());
        EXPECT_EQ(LoginErrorBoxes(), row.Authentication ? QStringList{box} : QStringList{})
            << row.Code;
        EXPECT_EQ(Form->tmAutoConnect.isActive(), !row.Authentication) << row.Code;
        ClearLoginData(false);
    }
}

TEST_F(MainNotifyTest, TheLoginWindowLeavesItsLoggingInStateBeforeTheBoxOpens)
{
    // The box may be modal: whatever it is, the login window behind it must
    // already show its inputs again, though it subscribed after this window.
    TfrmLogin login(*ClientSession);
    QStringList seen;
    Wizard.Slots.OpenLoginErrorForm = [&](const QString &text) {
        seen << text + (login.Logining() ? QStringLiteral(" logging in") : QString());
    };
    auto *button = login.findChild<TVTButton *>(QStringLiteral("btnLogin"));
    ASSERT_NE(button, nullptr);
    const QString caption = button->Caption();
    EXPECT_EQ(caption, QStringLiteral(u"登录"));
    login.ChangeFormStatus(true);
    EXPECT_TRUE(login.property(LoginingProperty).toBool());
    emit ClientSession->LoginFailed(9);
    EXPECT_FALSE(login.Logining());
    EXPECT_TRUE(seen.isEmpty());
    // Readable from outside, and the button says what it said before.
    EXPECT_FALSE(login.property(LoginingProperty).toBool());
    EXPECT_EQ(login.property(StageTextProperty).toString(), QStringLiteral(u"自动选择线路..."));
    EXPECT_EQ(button->Caption(), caption);
    ASSERT_TRUE(WaitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringList{QStringLiteral(u"帐号或密码错误！")});
}

TEST_F(MainNotifyTest, ReconnectionTriesOnceEveryFifteenIdleTicksUntilTheShellLogsOut)
{
    // A loss before any login starts nothing.
    Form->OnClient_MainCmdDisconnectExecute();
    EXPECT_FALSE(Form->tmAutoConnect.isActive());

    LoseConnection();
    ASSERT_TRUE(Form->tmAutoConnect.isActive());
    EXPECT_TRUE(Shows(tiOffline));
    for (int i = 0; i < 14; ++i)
        Tick();
    EXPECT_EQ(Relogins, 0);
    // Ticks while a login runs do not count.
    Client->SetLogining(true);
    Form->tmAutoConnectTimer();
    Client->SetLogining(false);
    EXPECT_EQ(Form->AutoConnectTag(), 14);
    // A second loss keeps the wait it is in.
    Form->OnClient_MainCmdDisconnectExecute();
    EXPECT_EQ(Form->AutoConnectTag(), 14);
    Tick();
    EXPECT_EQ(Relogins, 1);
    EXPECT_EQ(Form->AutoConnectTag(), 0);

    // Success stops it; each new loss counts from 0 again.
    for (int i = 0; i < 5; ++i)
        Tick();
    Form->OnClient_LoginSuccessExecute();
    EXPECT_FALSE(Form->tmAutoConnect.isActive());
    Form->OnClient_MainCmdDisconnectExecute();
    EXPECT_EQ(Form->AutoConnectTag(), 0);

    // A logout and a forced log-off end it.
    for (const bool forced : {false, true}) {
        LoseConnection();
        Tick();
        if (forced)
            Form->OnClient_ForceOfflineExecute();
        else
            ClearLoginData(false);
        EXPECT_FALSE(Form->tmAutoConnect.isActive()) << forced;
        EXPECT_EQ(Form->AutoConnectTag(), 0) << forced;
        EXPECT_FALSE(Form->Logined()) << forced;
    }
    for (int i = 0; i < 30; ++i)
        Tick();
    EXPECT_EQ(Relogins, 1);
}

TEST_F(MainNotifyTest, ALostConnectionComesBackThroughThePeerAndAForcedLogOffStaysOut)
{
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
    Form->OnClient_LogingExecute(0);
    Form->tmFlashTrayIconTimer();
    EXPECT_TRUE(Shows(tiOffline));
    Form->tmFlashTrayIconTimer();
    EXPECT_TRUE(Shows(tiOnline));

    Client->SetLogined(true);
    Client->CurrentUser().LoginStatus = 3;
    emit ClientSession->LoggedIn();
    // A positive to-do count alone flashes until the first tick.
    Client->ToDoItemManager()->Items().Add(std::make_shared<TToDoItem>());
    emit ClientSession->ToDoItemsChanged();
    EXPECT_EQ(Form->btnSysMsg->Caption(), QStringLiteral("1"));
    EXPECT_TRUE(Form->FlashingTrayIcon());
    Form->tmFlashTrayIconTimer();
    EXPECT_FALSE(Form->FlashingTrayIcon());
    EXPECT_TRUE(Shows(tiBusy));

    // A notified unread item: its icon and the status icon in turn.
    auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
    item->SenderId = 21;
    Client->MsgBoxManager()->AddMsgBoxItem(item, true);
    emit ClientSession->MsgBoxChanged();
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
    Form->OnClient_LoginSuccessExecute();
    for (const bool sound : {true, false}) {
        Client->SystemConfig().SoundOptions.Enable = sound;
        emit ClientSession->OwnStatusChanged();
        EXPECT_EQ(Tray->ToolTip, title + QStringLiteral(u"\n登录帐号：") + user.GetShowName(true) +
                                     QStringLiteral(u"\n在线状态：离开\n声音提示：") +
                                     (sound ? QStringLiteral(u"打开") : QStringLiteral(u"关闭")));
    }
    EXPECT_TRUE(Shows(tiLeave));
    // A lost connection: offline, whatever status was asked for.
    Client->SetLogined(false);
    emit ClientSession->ConnectionLost();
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
    Form->OnClient_LoginSuccessExecute();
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
    // The main window over a session nobody is logged in to.
    TClientSession session;
    TdmMain dm(session, &Wizard, std::make_unique<TFakeDesktop>(),
               [](const QString &, QIcon &) { return false; });
    SetDMMain(&dm);
    struct TRow {
        bool HostMenu;
    };
    for (const TRow row : {TRow{false}, TRow{true}}) {
        Seams.CreateTrayIcon = [this, row] {
            auto tray = std::make_unique<TFakeTrayIcon>();
            tray->HostMenu = row.HostMenu;
            Tray = tray.get();
            return tray;
        };
        MakeForm();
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
        // The same items, as the module's menu shows them now.
        const auto shown = [](const QMenu &m) {
            QStringList items;
            for (const QAction *item : m.actions())
                if (item->isVisible())
                    items << item->text();
            return items;
        };
        const auto logoutShown = [&] {
            QAction *logout =
                dm.MenuItem(QStringLiteral("ppmTrayIcon"), QStringLiteral("miLogout"));
            return logout && logout->isVisible();
        };
        for (const bool logined : {false, true}) {
            if (logined)
                Form->OnClient_LoginSuccessExecute();
            emit menu.aboutToShow();
            EXPECT_EQ(logoutShown(), logined);
            EXPECT_EQ(shown(menu), shown(*skinned));
            EXPECT_EQ(shown(menu).contains(QStringLiteral(u"注销")), logined);
        }
    }
    Form.reset();
    SetDMMain(nullptr);
}

TEST_F(MainNotifyTest, NotificationsUpdateTheWindow)
{
    emit ClientSession->LoggedIn();
    TCurrentUser &user = Client->CurrentUser();
    user.UserId = Own;
    user.UserName = QStringLiteral("li01");
    user.NickName = QStringLiteral("Li");
    user.Signature = QString();
    user.LoginStatus = 1;
    emit ClientSession->OwnInfoChanged();
    EXPECT_EQ(Form->btnUser->Caption(), user.GetShowName(false));
    EXPECT_EQ(Form->btnSign->Caption(), SignPlaceholder);
    user.Signature = QStringLiteral("busy today");
    Form->btnSignMouseDown();
    emit ClientSession->OwnSignatureChanged();
    EXPECT_EQ(Form->btnSign->Caption(), QStringLiteral("busy today"));
    EXPECT_FALSE(Form->btnSign->isHidden());

    emit ClientSession->DelayedChatReady(21);
    for (const int code : {1, 2, 3, 4})
        emit ClientSession->SMSFailed(code);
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
    emit ClientSession->WebAppsLoaded();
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
    emit ClientSession->WebAppImageDownloaded();
    EXPECT_FALSE(Form->QuickLaunchBar_Top->Items().GetItems(1)->Icon().isNull());
    EXPECT_TRUE(Form->QuickLaunchBar_Top->Items().GetItems(0)->Icon().isNull());
    emit ClientSession->WebAppsCleared();
    EXPECT_EQ(Form->QuickLaunchBar_Top->Items().GetCount() +
                  Form->QuickLaunchBar_Bottom->Items().GetCount(),
              0);
    // A login fills them afresh, and the list views refill in a fixed order.
    QStringList refilled;
    for (size_t page = 0; page < ListPageCount; ++page)
        Pages.Register(TListPage(page), {},
                       [&](TVTZonePage *zonePage) { refilled << zonePage->Caption(); });
    Form->OnClient_LoginSuccessExecute();
    Form->OnClient_LoginSuccessExecute();
    EXPECT_EQ(hints(Form->QuickLaunchBar_Top), QStringList({"app1", "app4"}));
    ASSERT_EQ(refilled.size(), 18);
    EXPECT_EQ(refilled.mid(0, 8),
              QStringList({QStringLiteral(u"所有部门"), QStringLiteral(u"我的部门"),
                           QStringLiteral(u"联系人"), QStringLiteral(u"群"),
                           QStringLiteral(u"讨论组"), QStringLiteral(u"网页访客"),
                           QStringLiteral(u"公共应用"), QStringLiteral(u"我的应用")}));
}

TEST_F(MainNotifyTest, TheServersNoticesWaitForAnAcceptedLoginAndEndWithAForcedLogOff)
{
    // Each notice shows by the name button's caption, the chat it opens or
    // the flashing tray; the login's own road is left to the tests above.
    TCurrentUser &user = Client->CurrentUser();
    user.UserId = Own;
    user.NickName = QStringLiteral("Li");
    const QString shownName = user.GetShowName(false);
    const struct {
        const char *Notice;
        std::function<void()> Emit;
        std::function<bool()> Taken;
    } notices[] = {
        {"own info", [&] { emit ClientSession->OwnInfoChanged(); },
         [&] { return Form->btnUser->Caption() == shownName; }},
        {"delayed chat", [&] { emit ClientSession->DelayedChatReady(21); },
         [&] { return Wizard.Calls.contains(QStringLiteral("OpenChatForm 21 false")); }},
        {"to-do items", [&] { emit ClientSession->ToDoItemsChanged(); },
         [&] { return Form->FlashingTrayIcon(); }},
    };
    const struct {
        const char *Stage;
        std::function<void()> Reach;
        bool Taken;
    } stages[] = {
        {"before the login", [] {}, false},
        {"after the login", [&] { emit ClientSession->LoggedIn(); }, true},
        {"after a forced log-off", [&] { emit ClientSession->ForcedOffline(); }, false},
    };
    Client->ToDoItemManager()->Items().Add(std::make_shared<TToDoItem>());
    for (const auto &stage : stages) {
        stage.Reach();
        for (const auto &notice : notices) {
            Form->btnUser->SetCaption(QString());
            Wizard.Calls.clear();
            Form->tmFlashTrayIcon.stop();
            notice.Emit();
            EXPECT_EQ(notice.Taken(), stage.Taken) << stage.Stage << ": " << notice.Notice;
        }
    }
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

TEST_F(MainNotifyTest, TheApplicationsThatOpenAtALoginOpenAtTheUsersNotAtAReconnection)
{
    TClientSession session;
    TdmMain dm(session, &Wizard, std::make_unique<TFakeDesktop>(),
               [](const QString &, QIcon &) { return false; });
    SetDMMain(&dm);
    QList<qint32> opened;
    dm.Views.OpenWebApp = [&](int, qint32 appId) { opened << appId; };
    auto app = std::make_shared<TWebAppItem>();
    app->AppId = 7;
    app->Popup = 1;
    Client->WebAppManager()->WebApps().Add(app);
    const auto loginAndASecond = [&] {
        Form->OnClient_LoginSuccessExecute();
        Form->tmDelayShowSomethingWhenLoginSuccessTimer();
    };
    loginAndASecond();
    EXPECT_EQ(opened, QList<qint32>{7});
    Form->OnClient_MainCmdDisconnectExecute();
    loginAndASecond();
    EXPECT_EQ(opened, QList<qint32>{7});
    // A logout, and the user logs in again.
    Form->ClearLoginedData(false);
    loginAndASecond();
    EXPECT_EQ(opened, QList<qint32>({7, 7}));
    SetDMMain(nullptr);
}

TEST_F(MainNotifyTest, TheSignatureIsSentOnlyWhenItChanged)
{
    // A user without a signature: the name button shows the placeholder.
    TLoginScript script;
    TPeerUser user;
    user.Signature.clear();
    script.Answer.User(user);
    ASSERT_TRUE(LogIn(script));
    Form->show();
    const auto sent = [this] {
        QStringList signatures;
        for (const auto &doc : ReceivedDocuments(Server))
            if (doc->Name() == QStringLiteral("Users.ChangeSignature"))
                signatures << doc->ReadString(QStringLiteral("signature"));
        return signatures;
    };
    struct TRow {
        QString Typed;
        QString Caption;
        QStringList Sent; // everything sent so far
    };
    // Caption before each row: the previous row's.
    for (const TRow &row : {
             TRow{QStringLiteral("  hello "), QStringLiteral("hello"), {"hello"}},
             TRow{QStringLiteral("hello"), QStringLiteral("hello"), {"hello"}},
             // A change of letter case alone is sent.
             TRow{QStringLiteral("Hello"), QStringLiteral("Hello"), {"hello", "Hello"}},
             TRow{QString(), SignPlaceholder, {"hello", "Hello", ""}},
             TRow{QString(), SignPlaceholder, {"hello", "Hello", ""}},
         }) {
        Form->btnSignMouseDown();
        ASSERT_TRUE(Form->edtSign->isVisibleTo(Form.get()));
        EXPECT_EQ(Form->edtSign->text(), Form->btnSign->Caption() == SignPlaceholder
                                             ? QString()
                                             : Form->btnSign->Caption());
        Form->edtSign->setText(row.Typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        EXPECT_TRUE(QCoreApplication::sendEvent(Form->edtSign, &enter)) << "Enter is swallowed";
        EXPECT_FALSE(Form->edtSign->isVisibleTo(Form.get()));
        EXPECT_TRUE(Form->btnSign->isVisibleTo(Form.get()));
        EXPECT_EQ(Form->btnSign->Caption(), row.Caption);
        // What is sent arrives in order on the one connection: a send too
        // many would show up before the next row's.
        EXPECT_TRUE(WaitUntil([&] { return sent().size() >= row.Sent.size(); }))
            << row.Typed.toStdString();
        EXPECT_EQ(sent().mid(0, row.Sent.size()), row.Sent) << row.Typed.toStdString();
    }
    // Nothing more came in the meantime.
    PumpFor(100ms);
    EXPECT_EQ(sent(), QStringList({"hello", "Hello", ""}));
}

TEST_F(MainNotifyTest, ALogoutRunsEveryStepEvenWhenOneFails)
{
    QStringList log;
    Seams.CreateTrayIcon = [&log] { return std::make_unique<TLoggingTrayIcon>(&log); };
    Seams.CloseAboutForm = [&log] { log.append(QStringLiteral("close about")); };
    Seams.CloseLoginForm = [&log] { log.append(QStringLiteral("close login")); };
    Seams.CloseAllForms = [&log] {
        log.append(QStringLiteral("close all"));
        throw std::runtime_error("a window refused to close");
    };
    Seams.ChangeToDefaultTheme = [&log] { log.append(QStringLiteral("default theme")); };
    MakeForm();
    // The engine's logout ends with the session's notice.
    QObject::connect(ClientSession.get(), &TClientSession::LoggedOut, ClientSession.get(),
                     [&log] { log.append(QStringLiteral("logout")); });
    TfrmMain &form = *Form;
    form.show();
    form.pgctrlClient->SetActivePage(form.tbGroups);
    Client->SetLogined(true);
    log.clear();
    ClearLoginData(true);
    EXPECT_EQ(log, QStringList({"close about", "close login", "close all", "logout",
                                "default theme", "tray icon", "tray icon", "tray hidden"}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Logined());
    EXPECT_FALSE(Client->Logined());
    EXPECT_FALSE(form.TrayIcon().Visible());
    EXPECT_EQ(form.pgctrlClient->ActivePage(), form.tbDepartments);
    // Again: nothing breaks (and the tray stays as asked).
    Client->SetLogined(true);
    log.clear();
    ClearLoginData(false);
    EXPECT_TRUE(log.contains(QStringLiteral("logout")));
    EXPECT_FALSE(log.contains(QStringLiteral("tray hidden")));
}

TEST_F(MainNotifyTest, TheMainWindowIsFilledBeforeTheRuntimesSwitchShowsIt)
{
    // The program's order: the runtime makes the session, then the main
    // window (which connects to the session), then connects its switch.
    Form.reset();
    TfrmMain *window = nullptr;
    int shown = 0;
    bool filledFirst = false;
    TShellHooks hooks;
    hooks.CreateMainForm = [&](TClientSession &session) -> std::shared_ptr<void> {
        auto form = std::make_shared<TfrmMain>(session, Pages, Seams);
        window = form.get();
        return form;
    };
    hooks.ShowMainForm = [&] {
        filledFirst = window && window->Logined();
        ++shown;
    };
    TAppRuntime runtime(
        hooks, TStartupSettings::Defaults(),
        TUpdaterLauncher([](const QString &, const QStringList &) { return true; }));
    ASSERT_EQ(runtime.Start(), 0);
    ASSERT_TRUE(runtime.FinishStart());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(WaitUntil([&] { return shown > 0; }));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(filledFirst);
    EXPECT_EQ(window->btnUser->Caption(), Client->CurrentUser().GetShowName(false));
}

TEST_F(MainNotifyTest, AWindowMadeAfterTheLoginFillsItself)
{
    // An automatic login may succeed before the main window is made.
    Form.reset();
    ASSERT_TRUE(LogIn());
    MakeForm();
    EXPECT_TRUE(Form->Logined());
    EXPECT_EQ(Form->btnUser->Caption(), Client->CurrentUser().GetShowName(false));
    EXPECT_TRUE(Shows(tiOnline));
    EXPECT_TRUE(Form->tmDelayShowSomethingWhenLoginSuccess.isActive());
}

TEST_F(MainNotifyTest, AWindowMadeWhileTheLoginIsReportedShowsTheOrganisationAndTheContacts)
{
    // An automatic login that ends before the login window's first paint:
    // the runtime makes the main window inside the session's LoggedIn, and
    // Qt does not call the lists' own connections for that signal.
    Form.reset();
    RegisterDepartmentPages(Pages, *ClientSession, {});
    RegisterContactsPage(Pages, *ClientSession, {});
    QObject::connect(ClientSession.get(), &TClientSession::LoggedIn, ClientSession.get(), [this] {
        if (!Form)
            MakeForm();
    });
    TRosterUser own, colleague;
    own.UserId = Own;
    own.UserName = QStringLiteral("li01");
    colleague.UserId = 21;
    colleague.UserName = QStringLiteral("u21");
    own.DepartId = colleague.DepartId = TPeerUser().DepartId;
    TPeerRoster roster;
    roster.Departments = {{own.DepartId, QStringLiteral(u"研发"), 0, 1}};
    roster.DepartmentUsers = {own, colleague};
    TRosterContactGroup friends;
    friends.ContactGroupName = QStringLiteral(u"我的好友");
    friends.Contacts = {TRosterContact{.User = colleague}};
    roster.ContactGroups = {friends};
    TLoginScript script;
    script.Answer.AddSection([roster](TBTNode20 &top) { AppendRosterNodes(top, roster); });
    ASSERT_TRUE(LogIn(script));
    ASSERT_TRUE(WaitUntil([&] { return Form != nullptr; }));
    const auto zones = [](TVTZoneView *view, int page) {
        TZoneList *list = view->LockZoneList(view->Pages().Items(page));
        const int count = list ? list->Count() : -1;
        view->UnLockZoneList();
        return count;
    };
    EXPECT_EQ(zones(Form->zvDepartments, 0), 1); // the own unit
    EXPECT_EQ(zones(Form->zvDepartments, 1), 1); // the whole organisation
    EXPECT_GE(zones(Form->zvContacts, 0), 1);    // the friends, with the default groups
}

} // namespace

TEST_F(MainNotifyTest, TheRevealClosesTheLoginWindowOnlyWhileTheMainWindowStaysShown)
{
    int closes = 0;
    Seams.CloseLoginForm = [&closes] { ++closes; };
    MakeForm();
    // A logout at once hides the window before its reveal completes: the
    // login window the logout opened must stay.
    Form->show();
    Form->hide();
    PumpFor(std::chrono::milliseconds(4 * TfrmMain::RevealDelayMs));
    EXPECT_EQ(closes, 0);
    Form->show();
    EXPECT_TRUE(WaitUntil([&] { return closes == 1; }));
}
