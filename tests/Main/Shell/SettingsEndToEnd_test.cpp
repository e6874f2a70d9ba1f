// The settings window end to end. As a user through the self-test script
// against the demo peer: open it from the main window's button, change the
// send-message key on the chat page, OK, and find the change in the window
// opened again; the device dialog behind the voice page lists the devices
// of the back-end. In the program's own objects against the test peer: a hot
// key changed in the window reaches the main window's registration with the
// desktop.
#include "ClientRun.h"
#include "ClientSession.h"
#include "ConfigFrm.h"
#include "EngineSession.h"
#include "GlobalHotKeys.h"
#include "LoginFixture.h"
#include "MainFrm.h"
#include "PeerDemo.h"
#include "PeerLogin.h"
#include "TrayIcon.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString Ok = QStringLiteral("selftest: ok");

TEST(SettingsEndToEnd, TheSendKeyChosenInTheWindowIsThereWhenItOpensAgain)
{
    using namespace ClientRun;
    TestPeer::TDemoPeer peer{60, QStringLiteral("demo123")};
    ASSERT_TRUE(peer.Start());
    QHash<QString, QString> environment = ServerAt(peer.Port());
    // The device dialog lists the fake back-end's devices.
    environment.insert(QStringLiteral("VT_DEVICE"), QStringLiteral("fake"));
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid() && CopyInstallation(root.path(), true, true));
    TClientRun run(root.path(), QStringList{QStringLiteral("-selftest")}, environment);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmLogin"), StartPatience))
        << run.Output().toStdString();
    ASSERT_TRUE(
        LogInThroughWindow(run, peer.Organisation().Accounts.at(0).LoginName, peer.Password()))
        << run.Output().toStdString();

    // The chat page: 4 of the page list.
    const auto openChatPage = [&](int time) {
        EXPECT_EQ(run.Ask(QStringLiteral("click frmMain/btnConfig")), Ok);
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] { return run.Output().count(QStringLiteral("selftest: shown frmConfig")) == time; },
            StartPatience))
            << run.Output().toStdString();
        EXPECT_TRUE(run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmConfig")));
        EXPECT_EQ(run.Ask(QStringLiteral("page frmConfig/pgctrlClient 4")), Ok);
    };
    ASSERT_NO_FATAL_FAILURE(openChatPage(1));
    // A new user sends with Enter.
    EXPECT_EQ(run.Ask(QStringLiteral("checked frmConfig/rbtnEnter")), Ok + QStringLiteral(" 1"));
    EXPECT_EQ(run.Ask(QStringLiteral("click frmConfig/rbtnCtrlEnter")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("checked frmConfig/rbtnEnter")), Ok + QStringLiteral(" 0"));
    EXPECT_EQ(run.Ask(QStringLiteral("click frmConfig/btnOK")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return !run.Ask(QStringLiteral("windows")).contains(QStringLiteral("frmConfig")); },
        StartPatience));

    ASSERT_NO_FATAL_FAILURE(openChatPage(2));
    EXPECT_EQ(run.Ask(QStringLiteral("checked frmConfig/rbtnCtrlEnter")),
              Ok + QStringLiteral(" 1"));
    EXPECT_EQ(run.Ask(QStringLiteral("checked frmConfig/rbtnEnter")), Ok + QStringLiteral(" 0"));

    // The voice page's button opens the device dialog on the back-end's devices.
    EXPECT_EQ(run.Ask(QStringLiteral("page frmConfig/pgctrlClient 7")), Ok);
    EXPECT_EQ(run.Ask(QStringLiteral("click frmConfig/btnAudioDevice")), Ok);
    ASSERT_TRUE(run.WaitFor(QStringLiteral("selftest: shown frmDevice"), StartPatience))
        << run.Output().toStdString();
    EXPECT_EQ(run.Ask(QStringLiteral("text frmDevice/cbAudioCaptures")),
              Ok + QStringLiteral(" Fake Microphone"));

    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

// The desktop's keys as the main window asks for them.
class TRecordingHotKeys : public IGlobalHotKeys
{
public:
    bool Supported() const override { return true; }
    bool Register(int id, int shortcut) override
    {
        Log.append(QStringLiteral("register %1 %2").arg(id).arg(shortcut, 0, 16));
        return true;
    }
    void Unregister(int id) override { Log.append(QStringLiteral("unregister %1").arg(id)); }

    QStringList Log;
};

class SettingsHotKeyTest : public LoginFixture::TLoginFixture
{
protected:
    void TearDown() override
    {
        CloseConfigForm();
        Form.reset();
        Session.reset();
        TLoginFixture::TearDown();
    }

    TRecordingHotKeys HotKeys;
    TListPages Pages;
    std::unique_ptr<TClientSession> Session;
    std::unique_ptr<TfrmMain> Form;
};

TEST_F(SettingsHotKeyTest, AKeyChangedInTheWindowIsRegisteredByTheMainWindow)
{
    Session = MakeEngineSession(*Client);
    TMainFormSeams seams;
    seams.CreateTrayIcon = [] { return std::make_unique<TFakeTrayIcon>(); };
    seams.HotKeys = &HotKeys;
    Form = std::make_unique<TfrmMain>(*Session, Pages, std::move(seams));
    ASSERT_TRUE(LogIn());
    // The login applied the user's options.
    EXPECT_TRUE(HotKeys.Log.contains(QStringLiteral("unregister 1")));
    EXPECT_FALSE(HotKeys.Log.contains(QStringLiteral("register 1 c05a")));

    OpenConfigForm(*Session, QStringLiteral("hotkey"));
    TfrmConfig *config = ConfigForm();
    ASSERT_NE(config, nullptr);
    config->ReadMsg.On->Click();
    config->ReadMsg.Key->setFocus();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QApplication::sendEvent(config->ReadMsg.Key, &key);
    }
    HotKeys.Log.clear();
    config->btnOK->Click();
    // Dropped, then held again with Ctrl+Alt+Z.
    EXPECT_EQ(HotKeys.Log.mid(0, 2),
              (QStringList{QStringLiteral("unregister 1"), QStringLiteral("register 1 c05a")}));
    EXPECT_TRUE(Client->SystemConfig().HotkeyOptions.ReadMsg);
}

} // namespace
