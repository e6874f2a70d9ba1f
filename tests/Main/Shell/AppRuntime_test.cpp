// The program's start and end through the runtime's hooks: the start checks
// in their order with their texts and exit code, nothing of the engine after
// a failed check, the updater started before the device library, the rest of
// the start made after the first window's paint (or first when a login
// succeeds before), and the teardown order against recording fakes; the
// program's own hooks open the login window, and a login's success reported
// by the session shows the main window, which closes it.
#include "AppRuntime.h"
#include "ClientSession.h"
#include "MainFrm.h"
#include "PopupForm_MsgBoxFrm.h"

#include "LoginFrm.h"
#include "RecordingPrompts.h"
#include "TestWait.h"
#include "VTUI_ImageViewerFrm.h"
#include "uDialogWizard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// Hooks that log every step; "~name" when an object is freed.
struct TRecordingHooks {
    QStringList Log;
    QString Failing;                // "device", "resources" or "skins"
    QWidget *LoginWindow = nullptr; // shown by OpenLoginForm when set
    TLoginFormSeams LoginSeams;     // what OpenLoginForm was given

    std::shared_ptr<void> Object(const QString &name)
    {
        Log.append(QStringLiteral("create ") + name);
        return std::shared_ptr<void>(new int(0), [this, name](void *p) {
            delete static_cast<int *>(p);
            Log.append(QStringLiteral("~") + name);
        });
    }

    TShellHooks Hooks()
    {
        TShellHooks h;
        h.InitDevice = [this] {
            Log.append(QStringLiteral("device"));
            return Failing != u"device";
        };
        h.UnInitDevice = [this] { Log.append(QStringLiteral("undevice")); };
        h.InitResources = [this] {
            Log.append(QStringLiteral("resources"));
            return Failing != u"resources";
        };
        h.InitSkins = [this](const QString &dir) {
            Log.append(dir.endsWith(u"/Skins/") ? QStringLiteral("skins")
                                                : QStringLiteral("skins in ") + dir);
            return Failing != u"skins";
        };
        h.FinishResources = [this] { Log.append(QStringLiteral("later-resources")); };
        h.FinishSkins = [this] { Log.append(QStringLiteral("later-skins")); };
        h.InstallUiServices = [this] { return Object(QStringLiteral("services")); };
        h.CreateEngine = [this] { return Object(QStringLiteral("engine")); };
        h.FillDialogWizard = [this](TDialogWizard &wizard, TClientSession &) {
            Log.append(QStringLiteral("fill"));
            wizard.Slots.CloseAboutForm = [this] { Log.append(QStringLiteral("close-about")); };
            wizard.Slots.CloseAllChatForms = [this] { Log.append(QStringLiteral("close-chats")); };
        };
        h.CreateDataModule = [this](TClientSession &) {
            return Object(QStringLiteral("data-module"));
        };
        h.CreateMainForm = [this](TClientSession &) { return Object(QStringLiteral("main-form")); };
        h.ShowMainForm = [this] { Log.append(QStringLiteral("show-main")); };
        h.OpenLoginForm = [this](TClientSession &, const TLoginFormSeams &seams) {
            Log.append(QStringLiteral("open-login"));
            LoginSeams = seams;
            if (LoginWindow)
                LoginWindow->show();
        };
        h.CloseLoginForm = [this] { Log.append(QStringLiteral("close-login")); };
        return h;
    }
};

TUpdaterLauncher RecordingUpdater(QStringList &log)
{
    return TUpdaterLauncher([&log](const QString &program, const QStringList &args) {
        log.append(QStringLiteral("updater ") + program + u' ' + args.join(u' '));
        return true;
    });
}

class AppRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        qputenv("VT_APP_ROOT", Root.path().toUtf8());
    }
    void TearDown() override { qunsetenv("VT_APP_ROOT"); }

    QTemporaryDir Root;
    TRecordingPrompts Prompts;
    TRecordingHooks Recorder;
};

TEST_F(AppRuntimeTest, StartChecksRunInOrderAndAFailureEndsBeforeTheEngine)
{
    const struct {
        const char *Failing;
        const QString Text;
        QStringList Log;
    } rows[] = {
        {"device", TAppRuntime::DeviceFailureText, {"device"}},
        {"resources", TAppRuntime::ResourceFailureText, {"device", "resources", "undevice"}},
        {"skins", TAppRuntime::SkinFailureText, {"device", "resources", "skins", "undevice"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Failing);
        Recorder.Log.clear();
        Prompts.Calls.clear();
        Recorder.Failing = QLatin1String(row.Failing);
        {
            TAppRuntime runtime(Recorder.Hooks(), TStartupSettings::Defaults());
            EXPECT_EQ(runtime.Start(), 1);
            EXPECT_FALSE(runtime.EngineCreated());
            EXPECT_EQ(runtime.Wizard(), nullptr);
            EXPECT_EQ(DialogWizard(), nullptr);
        }
        EXPECT_EQ(Recorder.Log, row.Log);
        EXPECT_EQ(Prompts.Calls, QStringList{QStringLiteral("failure ") + row.Text});
    }
    EXPECT_EQ(TAppRuntime::DeviceFailureText, u"Device.dll加载失败！");
    EXPECT_EQ(TAppRuntime::ResourceFailureText, u"资源文件初始化失败！");
    EXPECT_EQ(TAppRuntime::SkinFailureText, u"皮肤文件初始化失败！");
}

TEST_F(AppRuntimeTest, StartsInOrderAndTearsDownWindowsBeforeTheEngine)
{
    TAppRuntime runtime(Recorder.Hooks(), TStartupSettings::Defaults());
    ASSERT_EQ(runtime.Start(), 0);
    EXPECT_EQ(DialogWizard(), runtime.Wizard());
    EXPECT_EQ(Recorder.Log, QStringList({"device", "resources", "skins", "create services",
                                         "create engine", "fill", "open-login"}));
    Recorder.Log.clear();
    EXPECT_TRUE(runtime.FinishStart());
    EXPECT_FALSE(runtime.FinishStart());
    EXPECT_EQ(Recorder.Log, QStringList({"later-resources", "create data-module", "later-skins",
                                         "create main-form"}));
    Recorder.Log.clear();
    runtime.Finish();
    EXPECT_EQ(Recorder.Log, QStringList({"close-login", "close-about", "close-chats", "~main-form",
                                         "~data-module", "~engine", "undevice", "~services"}));
    EXPECT_EQ(DialogWizard(), nullptr);
    EXPECT_TRUE(Prompts.Calls.isEmpty());
    Recorder.Log.clear();
    runtime.Finish();
    EXPECT_TRUE(Recorder.Log.isEmpty());
}

TEST_F(AppRuntimeTest, AStepThatRaisesInTeardownLeavesTheRestToRun)
{
    TShellHooks hooks = Recorder.Hooks();
    hooks.CloseLoginForm = [] { throw std::runtime_error("login window"); };
    TAppRuntime runtime(std::move(hooks), TStartupSettings::Defaults());
    ASSERT_EQ(runtime.Start(), 0);
    runtime.FinishStart();
    Recorder.Log.clear();
    runtime.Finish();
    EXPECT_EQ(Recorder.Log, QStringList({"close-about", "close-chats", "~main-form", "~data-module",
                                         "~engine", "undevice", "~services"}));
}

TEST_F(AppRuntimeTest, TheRestOfTheStartWaitsForTheFirstPaintOrALoginsSuccess)
{
    const QStringList rest{"later-resources", "create data-module", "later-skins",
                           "create main-form"};
    {
        // The login window paints: the rest follows, once.
        QWidget login;
        login.resize(300, 500);
        Recorder.LoginWindow = &login;
        TAppRuntime runtime(Recorder.Hooks(), TStartupSettings::Defaults());
        ASSERT_EQ(runtime.Start(), 0);
        EXPECT_FALSE(Recorder.Log.contains(u"create main-form"));
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] { return Recorder.Log.mid(Recorder.Log.size() - rest.size()) == rest; }));
        EXPECT_FALSE(runtime.FinishStart());
        EXPECT_EQ(Recorder.Log.count(u"create main-form"), 1);
    }
    {
        // A login succeeds first: the main window is made and then shown;
        // a later login only shows it.
        Recorder.LoginWindow = nullptr;
        Recorder.Log.clear();
        TAppRuntime runtime(Recorder.Hooks(), TStartupSettings::Defaults());
        ASSERT_EQ(runtime.Start(), 0);
        Recorder.Log.clear();
        ASSERT_NE(runtime.Session(), nullptr);
        emit runtime.Session()->LoggedIn();
        EXPECT_EQ(Recorder.Log, rest + QStringList{"show-main"});
        EXPECT_FALSE(runtime.FinishStart());
        Recorder.Log.clear();
        emit runtime.Session()->LoggedIn();
        EXPECT_EQ(Recorder.Log, QStringList{"show-main"});
    }
    {
        // Ended before: nothing more is made, and the session is gone.
        Recorder.Log.clear();
        TAppRuntime runtime(Recorder.Hooks(), TStartupSettings::Defaults());
        ASSERT_EQ(runtime.Start(), 0);
        runtime.Finish();
        EXPECT_EQ(runtime.Session(), nullptr);
        EXPECT_FALSE(runtime.FinishStart());
        EXPECT_FALSE(Recorder.Log.contains(u"create main-form"));
    }
}

TEST_F(AppRuntimeTest, UpdaterStartsOnceWithSlashSBeforeTheDeviceLibrary)
{
    QTemporaryDir bin;
    const QString updater = bin.filePath(QStringLiteral("Update"));
    {
        QFile file(updater);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    TAppRuntime runtime(Recorder.Hooks(), TStartupSettings::Defaults(),
                        RecordingUpdater(Recorder.Log));
    runtime.ExecutableFolder = bin.path();
    ASSERT_EQ(runtime.Start(), 0);
    ASSERT_GE(Recorder.Log.size(), 2);
    EXPECT_EQ(Recorder.Log[0], QStringLiteral("updater ") + updater + QStringLiteral(" /s"));
    EXPECT_EQ(Recorder.Log[1], u"device");
    EXPECT_EQ(Recorder.Log.filter(QStringLiteral("updater")).size(), 1);
    // Every login click starts it again, as at start.
    ASSERT_TRUE(Recorder.LoginSeams.LaunchUpdater);
    Recorder.LoginSeams.LaunchUpdater();
    EXPECT_EQ(Recorder.Log.filter(QStringLiteral("updater")), QStringList(2, Recorder.Log[0]));
}

TEST(UpdaterLauncher, StartsOnlyAnExecutableFileByItsAbsolutePath)
{
    QTemporaryDir bin;
    QStringList log;
    const TUpdaterLauncher launcher = RecordingUpdater(log);
    // Absent: nothing.
    EXPECT_FALSE(launcher.LaunchIfPresent(bin.path(), QStringLiteral("Update")));
    // Present but not executable, or a folder of that name: nothing.
    QFile plain(bin.filePath(QStringLiteral("Update")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(launcher.LaunchIfPresent(bin.path(), QStringLiteral("Update")));
    ASSERT_TRUE(QDir(bin.path()).mkdir(QStringLiteral("Folder")));
    EXPECT_FALSE(launcher.LaunchIfPresent(bin.path(), QStringLiteral("Folder")));
    // A name that reaches outside the folder: nothing.
    EXPECT_FALSE(launcher.LaunchIfPresent(bin.path(), QStringLiteral("../Update")));
    EXPECT_TRUE(log.isEmpty());
    plain.setPermissions(plain.permissions() | QFileDevice::ExeOwner);
    // Started by its absolute path.
    EXPECT_TRUE(launcher.LaunchIfPresent(bin.path(), QStringLiteral("Update")));
    EXPECT_EQ(log, QStringList{QStringLiteral("updater ") + bin.filePath(QStringLiteral("Update")) +
                               QStringLiteral(" /s")});
}

TEST_F(AppRuntimeTest, TheLoginWindowOpensAndTheMainWindowClosesIt)
{
    const TShellHooks hooks = DefaultShellHooks();
    // The start-up hooks over a session nobody is logged in to.
    TClientSession session;
    std::shared_ptr<void> mainForm = hooks.CreateMainForm(session);
    TLoginFormSeams seams = DefaultLoginFormSeams({});
    seams.Arguments = [] { return QStringList{QStringLiteral("Quorvel")}; };
    hooks.OpenLoginForm(session, seams);
    ASSERT_NE(LoginForm(), nullptr);
    EXPECT_TRUE(LoginForm()->isVisible());
    EXPECT_TRUE(Prompts.Calls.isEmpty());
    // A login's success, as the session reports it, shows the main window
    // in the login window's place as the runtime does; the main window then
    // closes the login window (saving its place).
    QObject::connect(&session, &TClientSession::LoggedIn, &session, hooks.ShowMainForm);
    const QRect place = LoginForm()->geometry();
    emit session.LoggedIn();
    ASSERT_NE(MainForm(), nullptr);
    EXPECT_TRUE(MainForm()->isVisible());
    EXPECT_EQ(MainForm()->geometry(), place);
    EXPECT_TRUE(TestWait::WaitUntil([] { return LoginForm() == nullptr; }));
    EXPECT_TRUE(QFile::exists(Root.filePath(QStringLiteral("Config/LoginForm.xml"))));
    hooks.CloseLoginForm(); // none left: nothing
    // The message-box button opens its popup below the button.
    ASSERT_NE(MainForm(), nullptr);
    ASSERT_TRUE(MainForm()->Seams().OpenMsgBoxPopupForm);
    std::unique_ptr<QWidget> popup(
        MainForm()->Seams().OpenMsgBoxPopupForm(nullptr, QPoint(40, 60), 100));
    ASSERT_NE(dynamic_cast<TfrmPopupForm_MsgBox *>(popup.get()), nullptr);
    EXPECT_EQ(popup->pos(), QPoint(40, 60));
    popup.reset();
    mainForm.reset();
}

// Logout's close-all reaches the picture viewers through the program's own
// facade slots: a viewer left open would outlive the user who opened it.
TEST_F(AppRuntimeTest, TheProgramsCloseAllClosesPictureViewers)
{
    const TShellHooks hooks = DefaultShellHooks();
    // The start-up hooks over a session nobody is logged in to.
    TClientSession session;
    TDialogWizard wizard;
    hooks.FillDialogWizard(wizard, session);
    EXPECT_FALSE(wizard.UnfilledOperations().contains(QStringLiteral("CloseAllImageViewerForms")));
    const QString picture = Root.filePath(QStringLiteral("seen.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    ASSERT_NE(OpenImageViewerForm(picture), nullptr);
    ASSERT_EQ(ImageViewerFormCount(), 1);
    wizard.CloseAllForms();
    EXPECT_EQ(ImageViewerFormCount(), 0);
}

} // namespace
