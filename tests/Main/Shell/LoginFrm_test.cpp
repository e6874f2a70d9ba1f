// The login window and its saved-account drop-down: the pure rules (status
// codes, places, the popup's height), the window's file, its modes, the
// remembered-password placeholder, the command line, and logins against
// the test peer through the client session (success, every refusal's text,
// a cancel while the peer is silent).
#include "../UI/support/GifWriter.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "LoginCommandLine.h"
#include "LoginFixture.h"
#include "LoginFrm.h"
#include "MainFrm.h"
#include "PopupForm_LocalUsersFrm.h"
#include "VTCore_Common.h"
#include "VTCore_LocalUsers.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Prompts.h"
#include "VTUI_Zone.h"
#include "VTUI_ZoneView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

using namespace LoginFixture;

// ---- Pure rules.

TEST(LoginRules, StoredStatusesMapToTheButtonAndBack)
{
    struct TRow {
        int Stored;
        int Index;
    };
    // 1..5 are the statuses; anything else (a hand-edited file) is online.
    for (const TRow row : {TRow{1, 0}, TRow{2, 1}, TRow{3, 2}, TRow{4, 3}, TRow{5, 4}, TRow{0, 0},
                           TRow{6, 0}, TRow{-1, 0}, TRow{255, 0}}) {
        EXPECT_EQ(LoginStatusIndex(row.Stored), row.Index) << row.Stored;
        EXPECT_EQ(LoginStatusCode(row.Index), row.Stored >= 1 && row.Stored <= 5 ? row.Stored : 1)
            << row.Stored;
    }
    EXPECT_EQ(LoginStatusCode(-1), 1);
    EXPECT_EQ(LoginStatusCode(5), 1);
    EXPECT_EQ(LoginStatusHint(1), QStringLiteral(u"登录状态: 离开"));
}

TEST(LoginRules, DefaultAndClampedPlaces)
{
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_EQ(DefaultLoginFormBounds(screen, QRect(0, 0, 1280, 994)), QRect(965, 15, 300, 620));
    EXPECT_EQ(DefaultLoginFormBounds(screen, QRect(0, 24, 1280, 600)), QRect(965, 39, 300, 560));

    const QRect work(0, 24, 1280, 976); // bottom edge at 1000
    struct TRow {
        QRect Saved;
        QRect Expected;
    };
    for (const TRow &row : {
             TRow{{100, 100, 300, 620}, {100, 100, 300, 620}},  // inside: kept
             TRow{{975, 100, 300, 620}, {965, 100, 300, 620}},  // within 15 of the right
             TRow{{-400, 100, 300, 620}, {0, 100, 300, 620}},   // off the left
             TRow{{100, -50, 300, 620}, {100, 24, 300, 620}},   // above the work area
             TRow{{100, 700, 300, 620}, {100, 380, 300, 620}},  // below it
             TRow{{100, 100, 300, 2000}, {100, 24, 300, 2000}}, // taller: top kept in
         })
        EXPECT_EQ(ClampLoginFormBounds(row.Saved, work), row.Expected) << row.Saved.x();
}

TEST(LoginRules, DropDownHeightAndDeleteButton)
{
    for (const auto &[count, height] :
         {std::pair{-1, 28}, {0, 28}, {1, 30}, {3, 82}, {8, 212}, {9, 212}, {40, 212}})
        EXPECT_EQ(LocalUsersPopupHeight(count), height) << count;
    const TRect button = LocalUserDeleteButtonRect({2, 28, 208, 54});
    EXPECT_EQ(button, (TRect{188, 32, 206, 50}));
}

TEST(LoginRules, TheWindowsFileRoundTripsInUtf16)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Config/LoginForm.xml"));
    EXPECT_FALSE(ReadLoginFormConfig(file, QRect(1, 2, 3, 4)).has_value());
    WriteLoginFormConfig(file, QRect(-20, 40, 310, 600));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    raw.close();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("encoding=\"UTF-16\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<ShowRect_Left>-20</ShowRect_Left>")));
    EXPECT_EQ(ReadLoginFormConfig(file, QRect()), QRect(-20, 40, 310, 600));

    // A value that is no number keeps the current one; a missing value
    // makes the file unusable (the default place stays).
    QString edited = text;
    edited.replace(QStringLiteral("<ShowRect_Top>40<"), QStringLiteral("<ShowRect_Top>x<"));
    const auto write = [&](const QString &content) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("\xFF\xFE");
        out.write(reinterpret_cast<const char *>(content.utf16()), content.size() * 2);
    };
    write(edited);
    EXPECT_EQ(ReadLoginFormConfig(file, QRect(0, 77, 1, 1)), QRect(-20, 77, 310, 600));
    edited.remove(QRegularExpression(QStringLiteral("<ShowRect_Height>.*</ShowRect_Height>")));
    write(edited);
    EXPECT_FALSE(ReadLoginFormConfig(file, QRect()).has_value());
}

TEST(LoginCommandLine, ThePasswordLeavesTheArgumentsAndTheEnvironment)
{
    struct TRow {
        std::vector<std::string> Args;
        const char *Environment;
        QString Expected;
    };
    const std::vector<TRow> rows = {
        {{"Quorvel", "-user", "u", "-pwd", "p4ss"}, nullptr, QStringLiteral("p4ss")},
        {{"Quorvel", "/PWD", "p4ss"}, nullptr, QStringLiteral("p4ss")},
        {{"Quorvel", "-pwd", "-x"}, nullptr, QString()},
        {{"Quorvel", "-pwd", "-"}, nullptr, QStringLiteral("from stdin")},
        {{"Quorvel", "-user", "u"}, "from env", QStringLiteral("from env")},
        {{"Quorvel", "-pwd", "given"}, "from env", QStringLiteral("given")},
    };
    for (const TRow &row : rows) {
        std::vector<std::string> storage = row.Args;
        std::vector<char *> argv;
        for (std::string &arg : storage)
            argv.push_back(arg.data());
        if (row.Environment)
            qputenv(LoginPasswordVariable, row.Environment);
        TakeCommandLinePassword(int(argv.size()), argv.data(),
                                [] { return QStringLiteral("from stdin"); });
        EXPECT_EQ(CommandLinePassword(), row.Expected) << row.Args.back();
        EXPECT_FALSE(qEnvironmentVariableIsSet(LoginPasswordVariable));
        // The value given on the command line is gone from the arguments.
        for (const char *arg : argv)
            EXPECT_FALSE(!row.Expected.isEmpty() && row.Expected == QLatin1String(arg)) << arg;
    }
    SetCommandLinePassword(QString());
}

// ---- The window against the test peer.

class TNoPrompts : public IPrompts
{
public:
    int VTMessageBox(const QString &text, int, int) override
    {
        Texts.append(text);
        return mrOk;
    }
    int VTMessageBox(const QString &text, TColor, int, int) override
    {
        Texts.append(text);
        return mrOk;
    }
    bool ShowInputBox(const QString &, const QString &, const QString &, QString &, int) override
    {
        return false;
    }
    QStringList Texts;
};

class LoginFormTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        FOldPrompts = SetPrompts(&Prompts);
        ClientSession = MakeEngineSession(*Client);
        Seams.Arguments = [] { return QStringList{QStringLiteral("Quorvel")}; };
        Seams.Terminate = [this] { ++Terminated; };
        ResetLoginCommandLineRead();
        SetCommandLinePassword(QString());
    }
    void TearDown() override
    {
        Form.reset();
        ClientSession.reset();
        SetPrompts(FOldPrompts);
        TLoginFixture::TearDown();
    }

    // A saved account, remembered or not, as a successful login leaves it.
    void Remember(const QString &loginName, qint32 userId, const QString &password, bool remember,
                  bool autoLogin = false, quint8 status = 1)
    {
        TLoginParams &params = Client->LoginParams();
        params.LoginName = loginName;
        params.Password = password;
        params.RememberPWD = remember;
        params.AutoLogin = autoLogin;
        params.LoginStatus = status;
        TLoginUserData answer;
        answer.UserId = userId;
        answer.UserName = loginName;
        Client->LocalUserManager().InitWhenLoginSuccess(answer);
    }

    // With the fixture's session unless given another (one made after a
    // main window, whose handlers then run first).
    TfrmLogin &Open(bool allowAutoLogin = false, TClientSession *session = nullptr)
    {
        TClientSession &used = session ? *session : *ClientSession;
        Form = std::make_unique<TfrmLogin>(used, Seams);
        // As the runtime follows a success: the main window takes the login
        // window's place.
        QObject::connect(&used, &TClientSession::LoggedIn, Form.get(),
                         [this] { MainBounds = Form->geometry(); });
        Form->SetAllowAutoLogin(allowAutoLogin);
        Form->show();
        return *Form;
    }

    // Clicks log in; the password the engine was given, then cancels.
    QString SentPassword()
    {
        TestPeer::TLoginScript silent;
        silent.AnswerLogin = false;
        TestPeer::InstallLoginScript(Server, silent);
        Form->btnLoginClick();
        const QString sent = Client->LoginParams().Password;
        if (Form->Logining())
            Form->btnLoginClick();
        return sent;
    }

    TNoPrompts Prompts;
    std::unique_ptr<TClientSession> ClientSession;
    TLoginFormSeams Seams;
    std::unique_ptr<TfrmLogin> Form;
    QRect MainBounds;
    int Terminated = 0;

private:
    IPrompts *FOldPrompts = nullptr;
};

TEST_F(LoginFormTest, ModesSwapTheInputsForTheStageLineAndLinksFollowTheHeight)
{
    TfrmLogin &form = Open();
    const auto inputsShown = [&] {
        return !form.cbLoginName->isHidden() && !form.edtPassword->isHidden() &&
               !form.chkRememberPWD->isHidden() && !form.btnLoginStatus->isHidden();
    };
    EXPECT_TRUE(inputsShown());
    form.ChangeFormStatus(true);
    EXPECT_FALSE(inputsShown());
    EXPECT_TRUE(form.lblNetwork->isHidden());
    EXPECT_EQ(form.btnLogin->Caption(), QStringLiteral(u"取消"));
    form.ChangeFormStatus(false);
    EXPECT_TRUE(inputsShown());
    EXPECT_EQ(form.btnLogin->Caption(), QStringLiteral(u"登录"));
    EXPECT_EQ(form.StageText(), QStringLiteral(u"自动选择线路..."));

    // The links need a client at least 541 high; after a failed login in a
    // lower window the network link comes back where it was.
    const int extra = form.height() - form.ClientSize().height();
    form.resize(form.width(), 541 + extra);
    EXPECT_FALSE(form.lblNetwork->isHidden());
    const QPoint place = form.lblNetwork->pos();
    form.resize(form.width(), 540 + extra);
    EXPECT_TRUE(form.lblNetwork->isHidden());
    form.ChangeFormStatus(true);
    form.ChangeFormStatus(false);
    EXPECT_FALSE(form.lblNetwork->isHidden());
    EXPECT_EQ(form.lblNetwork->pos(), place);
    EXPECT_TRUE(form.lblRegister->isHidden()); // no register links in this build
}

TEST_F(LoginFormTest, EmptyAccountOrPasswordAsksAndStartsNothing)
{
    TfrmLogin &form = Open();
    form.btnLoginClick();
    form.cbLoginName->SetText(QStringLiteral("li01"));
    form.btnLoginClick();
    EXPECT_EQ(Prompts.Texts,
              QStringList({QStringLiteral(u"请输入帐号！"), QStringLiteral(u"请输入密码！")}));
    EXPECT_FALSE(form.Logining());
    EXPECT_FALSE(Client->Logining());
}

TEST_F(LoginFormTest, ThePlaceholderStandsForTheRememberedPasswordOnlyUntilEdited)
{
    const QString placeholder = QString::fromUtf16(LoginPasswordPlaceholder);
    struct TRow {
        const char *Name;
        bool Remembered;
        std::function<void(TfrmLogin &)> Edit;
        QString Sent;
        bool RememberTicked;
    };
    const std::vector<TRow> rows = {
        {"untouched", true, [](TfrmLogin &) {}, QStringLiteral("secret"), true},
        {"typed over", true, [](TfrmLogin &f) { f.edtPassword->SetText(QStringLiteral("typed")); },
         QStringLiteral("typed"), false},
        {"placeholder typed again", true,
         [&](TfrmLogin &f) {
             f.edtPassword->SetText(QString());
             f.edtPassword->SetText(placeholder);
         },
         placeholder, false},
        {"placeholder typed, nothing remembered", false,
         [&](TfrmLogin &f) { f.edtPassword->SetText(placeholder); }, placeholder, false},
    };
    for (const TRow &row : rows) {
        QFile::remove(TLocalUserManager::FileName());
        Remember(QStringLiteral("li01"), 10001, QStringLiteral("secret"), row.Remembered);
        TfrmLogin &form = Open();
        EXPECT_EQ(form.cbLoginName->Text(), QStringLiteral("li01")) << row.Name;
        EXPECT_EQ(form.PlaceholderShown(), row.Remembered) << row.Name;
        row.Edit(form);
        EXPECT_EQ(SentPassword(), row.Sent) << row.Name;
        EXPECT_EQ(form.chkRememberPWD->Checked(), row.RememberTicked) << row.Name;
        ASSERT_TRUE(WaitUntil([&] { return !Client->Logining(); })) << row.Name;
    }
}

// A new account from the registration page fills the boxes: its id as the
// login name and no password, not the remembered account's placeholder.
TEST_F(LoginFormTest, AnOfferedAccountFillsTheBoxes)
{
    Remember(QStringLiteral("li01"), 10001, QStringLiteral("secret"), true);
    TfrmLogin &form = Open();
    ASSERT_TRUE(form.PlaceholderShown());
    TLoginParams offered;
    offered.LoginName = QStringLiteral("10087");
    ClientSession->OfferLoginParams(offered);
    EXPECT_EQ(form.cbLoginName->Text(), QStringLiteral("10087"));
    EXPECT_FALSE(form.PlaceholderShown());
    EXPECT_TRUE(form.edtPassword->Text().isEmpty());
}

TEST_F(LoginFormTest, AutoLoginTicksRememberAndNotTheOtherWayRound)
{
    TfrmLogin &form = Open();
    form.chkAutoLogin->Click();
    EXPECT_TRUE(form.chkAutoLogin->Checked());
    EXPECT_TRUE(form.chkRememberPWD->Checked());
    form.chkRememberPWD->Click();
    EXPECT_FALSE(form.chkRememberPWD->Checked());
    EXPECT_TRUE(form.chkAutoLogin->Checked());
}

TEST_F(LoginFormTest, AStoredStatusOutsideTheRangeShowsOnline)
{
    Remember(QStringLiteral("li01"), 10001, QStringLiteral("secret"), true, false, 3);
    EXPECT_EQ(Open().LoginStatusTag(), 2);
    Form.reset();
    Remember(QStringLiteral("li01"), 10001, QStringLiteral("secret"), true, false, 0);
    EXPECT_EQ(Open().LoginStatusTag(), 0);
    EXPECT_EQ(SentPassword(), QStringLiteral("secret"));
    EXPECT_EQ(Client->LoginParams().LoginStatus, 1);
}

TEST_F(LoginFormTest, AutomaticLoginOnlyWhenAllowedAndTheAccountWantsIt)
{
    TestPeer::TLoginScript silent;
    silent.AnswerLogin = false;
    TestPeer::InstallLoginScript(Server, silent);
    Remember(QStringLiteral("li01"), 10001, QStringLiteral("secret"), true, true);
    EXPECT_FALSE(Open(false).Logining()); // opened from the tray
    Form.reset();
    EXPECT_TRUE(Open(true).Logining()); // the start
    Form->btnLoginClick();
    EXPECT_TRUE(WaitUntil([&] { return !Client->Logining(); }));
}

TEST_F(LoginFormTest, TheCommandLineLogsInAwayOnceAndQueuesAnotherUsersChat)
{
    TestPeer::TLoginScript silent;
    silent.AnswerLogin = false;
    TestPeer::InstallLoginScript(Server, silent);
    Client->CurrentUser().UserId = 10001;
    Client->CurrentUser().UserName = QStringLiteral("li01");
    Seams.Arguments = [] {
        return QStringList{QStringLiteral("Quorvel"),
                           QStringLiteral("-user"),
                           QStringLiteral("li01"),
                           QStringLiteral("-pwd"),
                           QString(),
                           QStringLiteral("/CHAT"),
                           QStringLiteral("42")};
    };
    SetCommandLinePassword(QStringLiteral("secret"));
    TfrmLogin &form = Open();
    EXPECT_TRUE(form.Logining());
    EXPECT_EQ(Client->LoginParams().LoginName, QStringLiteral("li01"));
    EXPECT_EQ(Client->LoginParams().Password, QStringLiteral("secret"));
    EXPECT_EQ(Client->LoginParams().LoginStatus, 2);
    EXPECT_FALSE(Client->LoginParams().RememberPWD);
    EXPECT_FALSE(Client->LoginParams().AutoLogin);
    EXPECT_EQ(Client->SessionState().DelayStartChatList(), QStringList{QStringLiteral("42")});
    form.btnLoginClick();
    ASSERT_TRUE(WaitUntil([&] { return !Client->Logining(); }));

    // A second window of the same run reads nothing again.
    Form.reset();
    EXPECT_FALSE(Open().Logining());

    // The own id or name is no chat to open.
    for (const char *own : {"10001", "li01"}) {
        Form.reset();
        ResetLoginCommandLineRead();
        SetCommandLinePassword(QString());
        Client->SessionState().SetDelayStartChatList({});
        Seams.Arguments = [own] {
            return QStringList{QStringLiteral("Quorvel"), QStringLiteral("-chat"),
                               QLatin1String(own)};
        };
        Open();
        EXPECT_TRUE(Client->SessionState().DelayStartChatList().isEmpty()) << own;
    }
}

TEST_F(LoginFormTest, ASuccessfulLoginShowsTheMainWindowInThisPlace)
{
    TfrmLogin &form = Open();
    form.cbLoginName->SetText(QStringLiteral("li01"));
    form.edtPassword->SetText(QStringLiteral("secret"));
    TestPeer::InstallLoginScript(Server, {});
    form.btnLoginClick();
    EXPECT_TRUE(form.Logining());
    ASSERT_TRUE(WaitUntil([&] { return MainBounds.isValid(); }, LoginPatience));
    EXPECT_EQ(MainBounds, form.geometry());
    EXPECT_EQ(
        TestPeer::ReceivedNames(Server).mid(0, 2),
        QStringList({QStringLiteral("Users.CreateSafeSession"), QStringLiteral("Users.Login")}));
    EXPECT_EQ(Client->LoginParams().LoginStatus, 1);
}

TEST_F(LoginFormTest, ALoginShowsTheMainWindowAndALogoutBringsTheLoginBack)
{
    int themeResets = 0;
    TMainFormSeams seams;
    seams.ChangeToDefaultTheme = [&] { ++themeResets; };
    // The fixture owns the login window: the main window's reveal hides it.
    seams.CloseLoginForm = [this] {
        if (Form)
            Form->hide();
    };
    TClientSession session(EngineSessionParts(*Client));
    const TListPages pages;
    TfrmMain mainForm(session, pages, seams);
    // Connected after the main window, as the runtime's switch is: the
    // window has taken the login's data when it is shown.
    QObject::connect(&session, &TClientSession::LoggedIn, &session, [&] {
        mainForm.setGeometry(Form->geometry());
        ShowMainForm();
    });
    for (int round = 0; round < 2; ++round) {
        // Logout opens a new login window, as the data module does.
        Form.reset();
        TfrmLogin &form = Open(false, &session);
        form.cbLoginName->SetText(QStringLiteral("li01"));
        form.edtPassword->SetText(QStringLiteral("secret"));
        TestPeer::InstallLoginScript(Server, {});
        form.btnLoginClick();
        ASSERT_TRUE(
            WaitUntil([&] { return mainForm.isVisible() && mainForm.Logined(); }, LoginPatience))
            << round;
        EXPECT_EQ(mainForm.geometry(), form.geometry());
        EXPECT_EQ(mainForm.btnUser->Caption(), Client->CurrentUser().GetShowName(false));
        EXPECT_EQ(mainForm.btnUser->toolTip(),
                  Client->CurrentUser().GetShowName(false) + QStringLiteral(u" - 我在线上"));
        EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); })) << round;

        ClearLoginData(false);
        EXPECT_FALSE(mainForm.isVisible());
        EXPECT_FALSE(mainForm.Logined());
        EXPECT_EQ(themeResets, round + 1);
        ASSERT_TRUE(WaitUntil([&] { return !Client->Logined() && !Client->Logining(); })) << round;
    }
}

TEST_F(LoginFormTest, EveryRefusalReturnsToInputWithItsText)
{
    TClientSession session(EngineSessionParts(*Client));
    const TListPages pages;
    TfrmMain mainForm(session, pages);
    TfrmLogin &form = Open(false, &session);
    form.cbLoginName->SetText(QStringLiteral("li01"));
    form.edtPassword->SetText(QStringLiteral("secret"));
    const std::vector<std::pair<int, QString>> codes = {
        {1, QStringLiteral(u"未知错误！")},
        {2, QStringLiteral(u"不支持该客户端版本！")},
        {3, QStringLiteral(u"无效登录参数！")},
        {6, QStringLiteral(u"登录超时！")},
        {9, QStringLiteral(u"帐号或密码错误！")},
        {10, QStringLiteral(u"帐号或密码错误！")},
        {11, QStringLiteral(u"帐号已冻结！")},
        {12, QStringLiteral(u"错误令牌！")},
        {13, QStringLiteral(u"当前在线人数达到最大值！")},
        {77, QStringLiteral(u"未知错误！")},
    };
    for (const auto &[code, text] : codes) {
        TestPeer::TLoginScript script;
        script.Answer.ErrorCode(code);
        TestPeer::InstallLoginScript(Server, script);
        form.btnLoginClick();
        ASSERT_TRUE(form.Logining()) << code;
        ASSERT_TRUE(WaitUntil([&] { return !form.Logining(); }, LoginPatience)) << code;
        EXPECT_EQ(mainForm.LastLoginFailureText(), text) << code;
        EXPECT_FALSE(form.cbLoginName->isHidden()) << code;
        ASSERT_TRUE(WaitUntil([&] { return !Client->Logining(); })) << code;
    }
    EXPECT_FALSE(MainBounds.isValid());
}

TEST_F(LoginFormTest, CancelWhileThePeerIsSilentEndsTheLogin)
{
    TestPeer::TLoginScript silent;
    silent.AnswerLogin = false;
    TestPeer::InstallLoginScript(Server, silent);
    const QString animation = GetAppRoot() + QStringLiteral("Images/Loading/loading.gif");
    QFile::remove(animation);
    TfrmLogin &form = Open();
    // The start extracts the animation only once this window shows: it is
    // read as the login starts.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(animation).absolutePath()));
    QFile gif(animation);
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(MakeGif(4, 4, {{1, 10}, {2, 10}}));
    gif.close();
    EXPECT_TRUE(form.LoadingImage().IsEmpty());
    form.cbLoginName->SetText(QStringLiteral("li01"));
    form.edtPassword->SetText(QStringLiteral("secret"));
    form.btnLoginClick();
    ASSERT_TRUE(WaitUntil(
        [&] { return TestPeer::ReceivedNames(Server).contains(QStringLiteral("Users.Login")); },
        LoginPatience));
    EXPECT_EQ(form.StageText(), QStringLiteral(u"正在登录..."));
    EXPECT_EQ(form.LoadingImage().FrameCount(), 2);
    form.btnLoginClick();
    EXPECT_FALSE(form.Logining());
    EXPECT_EQ(form.StageText(), QStringLiteral(u"自动选择线路..."));
    EXPECT_FALSE(form.cbLoginName->isHidden());
    EXPECT_TRUE(WaitUntil([&] { return !Client->Logining(); }));
    PumpFor(50ms);
    EXPECT_FALSE(MainBounds.isValid());
}

TEST_F(LoginFormTest, TheDropDownChoosesAndForgetsAccounts)
{
    for (int i = 3; i >= 1; --i)
        Remember(QStringLiteral("user%1").arg(i), 100 + i, QStringLiteral("pw"), false);
    TfrmLogin &form = Open();
    EXPECT_EQ(form.cbLoginName->Items().size(), 3);
    form.cbLoginNameDropDown();
    ASSERT_NE(form.LocalUsersForm(), nullptr);
    TfrmPopupForm_LocalUsers &popup = *form.LocalUsersForm();
    EXPECT_EQ(popup.height(), 82);
    EXPECT_EQ(popup.width(), form.cbLoginName->width());
    EXPECT_EQ(form.cbLoginName->OuterPopupList(), &popup);

    const auto row = [&](int index) {
        TZone *zone = popup.zvItems->LockZoneList()->Items(index);
        popup.zvItems->UnLockZoneList();
        return zone;
    };
    popup.DeleteLocalUserZone(row(0));
    EXPECT_EQ(popup.height(), 56);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(form.cbLoginName->Items(), QStringList({"user2", "user3"}));
    // Written through: a fresh read of the file agrees.
    Client->LocalUserManager().LoadLocalUsers();
    EXPECT_EQ(Client->LocalUserManager().LocalUsers().size(), 2);

    popup.DeleteLocalUserZone(row(0));
    popup.DeleteLocalUserZone(row(0));
    EXPECT_EQ(popup.height(), 28);
    EXPECT_TRUE(popup.zvItems->isHidden());
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(form.cbLoginName->Items().isEmpty());

    // A new drop-down after choosing: the box takes the name, the popup goes.
    Remember(QStringLiteral("user9"), 109, QStringLiteral("pw"), true);
    form.cbLoginNameDropDown();
    ASSERT_TRUE(
        WaitUntil([&] { return form.LocalUsersForm() && form.LocalUsersForm() != &popup; }));
    TfrmPopupForm_LocalUsers *second = form.LocalUsersForm();
    TZone *zone = second->zvItems->LockZoneList()->Items(0);
    second->zvItems->UnLockZoneList();
    second->zvItems->Events.OnClickZone({}, zone, zone->ClientRect(), -1);
    EXPECT_EQ(form.cbLoginName->Text(), QStringLiteral("user9"));
    EXPECT_TRUE(form.PlaceholderShown());
    EXPECT_TRUE(WaitUntil([&] { return form.LocalUsersForm() == nullptr; }));
    EXPECT_EQ(form.cbLoginName->OuterPopupList(), nullptr);
}

} // namespace
