// The main window's side of the desktop, with an engine and the test peer:
// other programs' requests through the copy-data client, the hot keys'
// registration and functions with a recording key layer, what closing the
// window does by the options, and suspend and resume.
#include "ClientSession.h"
#include "CopyData.h"
#include "CopyDataClientRun.h"
#include "EngineSession.h"
#include "GlobalHotKeys.h"
#include "LoginFixture.h"
#include "MainFrm.h"
#include "PeerRoster.h"
#include "QueryExitAppFrm.h"
#include "TrayIcon.h"
#include "VTCore_CurrentUser.h"
#include "uDialogWizard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace LoginFixture;
using namespace TestPeer;

namespace
{

class TRecordingHotKeys : public IGlobalHotKeys
{
public:
    explicit TRecordingHotKeys(QStringList *log) : FLog(log) {}
    bool Supported() const override { return true; }
    bool Register(int id, int shortcut) override
    {
        FLog->append(QStringLiteral("register %1 %2").arg(id).arg(shortcut, 0, 16));
        return true;
    }
    void Unregister(int id) override { FLog->append(QStringLiteral("unregister %1").arg(id)); }

private:
    QStringList *FLog;
};

QByteArray Int(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray OpenChat(const QString &key)
{
    QByteArray bytes = Int(2);
    for (QChar c : key)
        bytes += Int(c.unicode()).left(2);
    bytes.append(CopyDataRequestSize - bytes.size(), '\0');
    return bytes;
}

class MainFormSystemTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        ASSERT_TRUE(Sockets.isValid());
        TMainFormSeams seams;
        seams.CreateTrayIcon = [] { return std::make_unique<TFakeTrayIcon>(); };
        seams.HotKeys = &HotKeys;
        seams.CopyDataPath = [this] { return Sockets.filePath(QStringLiteral("s")); };
        seams.ShowSnapScreen = [this] { Log.append(QStringLiteral("snap")); };
        seams.OpenMsgBoxPopupForm = [this](QWidget *, const QPoint &, int) -> QWidget * {
            Log.append(QStringLiteral("message box"));
            return nullptr;
        };
        seams.Terminate = [this] { Log.append(QStringLiteral("terminate")); };
        Wizard.Slots.OpenChatForm = [this](qint32 userId, bool shake) {
            Log.append(QStringLiteral("chat %1 %2").arg(userId).arg(shake));
        };
        FPreviousWizard = DialogWizard();
        SetDialogWizard(&Wizard);
        ClientSession = MakeEngineSession(*Client);
        Form = std::make_unique<TfrmMain>(*ClientSession, Pages, std::move(seams));
    }
    void TearDown() override
    {
        Form.reset();
        // The question acts on the session: it goes first.
        FreeQueryExitAppForm();
        ClientSession.reset();
        SetDialogWizard(FPreviousWizard);
        TLoginFixture::TearDown();
    }

    // Logs in with contacts 21 and 22 ("u21", "u22").
    bool LogInWithContacts()
    {
        TLoginScript script;
        TPeerRoster roster;
        TRosterContactGroup friends;
        friends.ContactGroupName = QStringLiteral(u"我的好友");
        for (qint32 id : {21, 22}) {
            TRosterContact contact;
            contact.User.UserId = id;
            contact.User.UserName = QStringLiteral("u%1").arg(id);
            friends.Contacts.append(contact);
        }
        roster.ContactGroups = {friends};
        script.Answer.AddSection([roster](TBTNode20 &top) { AppendRosterNodes(top, roster); });
        return LogIn(script);
    }
    // What the window answers a kind-1 request on its socket.
    QByteArray AskLoginInfo()
    {
        const auto result = CopyDataClientRun::Run(Form->CopyDataPath(), Int(1) + Int(0));
        EXPECT_EQ(result.ExitCode, 0);
        return result.Answer;
    }
    int CountReceived(const QString &name) { return int(ReceivedNames(Server).count(name)); }

    QTemporaryDir Sockets;
    QStringList Log;
    TRecordingHotKeys HotKeys{&Log};
    TDialogWizard Wizard;
    std::unique_ptr<TClientSession> ClientSession;
    TListPages Pages;
    std::unique_ptr<TfrmMain> Form;

private:
    TDialogWizard *FPreviousWizard = nullptr;
};

TEST_F(MainFormSystemTest, OtherProgramsAskForTheUserAndOpenChats)
{
    ASSERT_FALSE(Form->CopyDataPath().isEmpty());
    const auto queued = [&] { return Client->SessionState().DelayStartChatList(); };

    const QByteArray out = AskLoginInfo();
    ASSERT_EQ(out.size(), CopyDataLoginInfoSize);
    EXPECT_EQ(out.left(12), Int(1) + Int(qint32(::getpid())) + Int(0));
    EXPECT_EQ(out.mid(12), QByteArray(190, '\0'));

    // Before a login every key waits for it.
    EXPECT_EQ(CopyDataClientRun::Run(Form->CopyDataPath(), OpenChat(QStringLiteral("u22")), true)
                  .ExitCode,
              0);
    ASSERT_TRUE(WaitUntil([&] { return queued() == QStringList{QStringLiteral("u22")}; }));

    ASSERT_TRUE(LogInWithContacts());
    const QByteArray in = AskLoginInfo();
    ASSERT_EQ(in.size(), CopyDataLoginInfoSize);
    EXPECT_EQ(in.left(16), Int(1) + Int(qint32(::getpid())) + Int(-1) + Int(10001));
    EXPECT_EQ(in.mid(16, 10), QByteArray("l\0i\0\x30\0\x31\0\0\0", 10));

    // The key that waited for the login opens its chat after it.
    ASSERT_TRUE(WaitUntil([&] { return Log.contains(QStringLiteral("chat 22 0")); }));
    Log.clear();

    // A known user's chat opens; an unknown key is asked for.
    CopyDataClientRun::Run(Form->CopyDataPath(), OpenChat(QStringLiteral("21")), true);
    CopyDataClientRun::Run(Form->CopyDataPath(), OpenChat(QStringLiteral(" nobody ")), true);
    ASSERT_TRUE(
        WaitUntil([&] { return queued().contains(QStringLiteral("nobody")) && !Log.isEmpty(); }));
    EXPECT_EQ(Log, QStringList{QStringLiteral("chat 21 0")});
    ASSERT_TRUE(
        WaitUntil([&] { return Received(QStringLiteral("Users.GetUserInfo")) != nullptr; }));
    EXPECT_EQ(CountReceived(QStringLiteral("Users.GetUserInfo")), 1);
    // Records too short for their kind do nothing.
    for (const QByteArray &request : {Int(2) + "x", Int(1) + "ab", QByteArray("\x02", 1)})
        EXPECT_EQ(Form->WMCOPYDATA(request), QByteArray());
    EXPECT_EQ(queued().count(QStringLiteral("nobody")), 1);
    EXPECT_EQ(Log.size(), 1);
}

TEST_F(MainFormSystemTest, HotKeysFollowTheirOptionsAndRunTheirFunctions)
{
    THotkeyOptions &options = Client->SystemConfig().HotkeyOptions;
    options.ReadMsg = true;
    options.ReadMsg_KeyValue = 0x404B;
    options.OpenMsgBox = false;
    options.OpenMsgBox_KeyValue = 0x404D;
    options.ScreenCapture = true;
    options.ScreenCapture_KeyValue = 0xC041;
    Form->RegisterHotKey_ReadMsg();
    Form->RegisterHotKey_OpenMsgBox();
    Form->RegisterHotKey_CutScreen();
    EXPECT_EQ(Log, (QStringList{"unregister 1", "register 1 404b", "unregister 2", "unregister 3",
                                "register 3 c041"}));
    Log.clear();
    // Turned off: let go at once.
    options.ReadMsg = false;
    Form->RegisterHotKey_ReadMsg();
    EXPECT_EQ(Log, QStringList{"unregister 1"});

    Log.clear();
    Form->WMHotKey(TfrmMain::HotKeyId_OpenMsgBox); // hidden: nothing
    Form->WMHotKey(TfrmMain::HotKeyId_CutScreen);
    Form->WMHotKey(TfrmMain::HotKeyId_ReadMsg); // nothing unread
    Form->show();
    Form->WMHotKey(TfrmMain::HotKeyId_OpenMsgBox);
    Form->WMHotKey(0);
    EXPECT_EQ(Log, (QStringList{"snap", "message box"}));

    // The keys outlive the window, which lets go of its own as it goes.
    Log.clear();
    Form.reset();
    EXPECT_EQ(Log, (QStringList{"unregister 1", "unregister 2", "unregister 3"}));
}

TEST_F(MainFormSystemTest, ClosingAsksEndsOrHidesAndTheWindowStays)
{
    ASSERT_TRUE(LogInWithContacts());
    TGeneralOptions &options = Client->SystemConfig().GeneralOptions;
    struct TRow {
        bool Query, Exit;
        bool Asked, Ended;
    } rows[] = {
        {true, true, true, false}, {false, false, false, false}, {false, true, false, true}};
    for (const TRow &row : rows) {
        options.QueryWhenCloseMainWnd = row.Query;
        options.ExitAppWhenCloseMainWnd = row.Exit;
        Log.clear();
        Form->show();
        QCloseEvent event;
        QCoreApplication::sendEvent(Form.get(), &event);
        EXPECT_FALSE(event.isAccepted());
        const bool asked = QueryExitAppForm() && QueryExitAppForm()->isVisible();
        EXPECT_EQ(asked, row.Asked) << row.Query << row.Exit;
        EXPECT_EQ(Form->isVisible(), row.Asked) << row.Query << row.Exit;
        EXPECT_EQ(Log.contains(QStringLiteral("terminate")), row.Ended);
        if (QueryExitAppForm())
            QueryExitAppForm()->hide();
    }
    // The end logged out first and hid the tray icon.
    EXPECT_FALSE(Client->Logined());
    EXPECT_FALSE(Form->TrayIcon().Visible());
    EXPECT_TRUE(WaitUntil([&] { return CountReceived(QStringLiteral("Users.Logout")) == 1; }));
}

TEST_F(MainFormSystemTest, AResumeBringsTheSessionBackWithItsStatus)
{
    ASSERT_TRUE(LogInWithContacts());
    Client->CurrentUser().ChangeLoginStatus(3);
    Form->WMPowerBroadcast(true);
    EXPECT_FALSE(Client->Logined());
    ASSERT_TRUE(WaitUntil([&] { return CountReceived(QStringLiteral("Users.Logout")) == 1; }));

    bool back = false;
    QObject::connect(ClientSession.get(), &TClientSession::LoggedIn, ClientSession.get(),
                     [&] { back = true; });
    Form->WMPowerBroadcast(false);
    ASSERT_TRUE(WaitUntil([&] { return back; }, LoginPatience));
    EXPECT_EQ(CountReceived(QStringLiteral("Users.Login")), 2);
    EXPECT_EQ(Received(QStringLiteral("Users.Login"))->ReadInt32(QStringLiteral("LoginStatus")), 3);

    // A user who logged out stays out.
    ClearLoginData(false);
    Form->WMPowerBroadcast(true);
    Form->WMPowerBroadcast(false);
    PumpFor(300ms);
    EXPECT_FALSE(Client->Logining() || Client->Logined());
    EXPECT_EQ(CountReceived(QStringLiteral("Users.Login")), 2);
}

} // namespace
