// The main window's side of the desktop: other programs' requests on the
// local socket, the global hot keys, the session's start entry, suspend and
// resume, the session's end, and what closing the window means.
#include "MainFrm.h"

#include "AppPaths.h"
#include "AutoStart.h"
#include "ClientSession.h"
#include "CopyData.h"
#include "GlobalHotKeys.h"
#include "QueryExitAppFrm.h"
#include "RosterLookups.h"
#include "ShellApplication.h"
#include "SleepWatcher.h"
#include "TerminationSignals.h"
#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_SystemConfig.h"
#include "uDialogWizard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <unistd.h>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainFrmPackage, MainFrmUnit, method};
}

// What the exit question's answer acts on beyond the options: this window
// and the program.
TQueryExitAppHost QueryExitAppHost()
{
    TQueryExitAppHost host;
    host.ClearLoginData = ClearLoginData;
    host.Terminate = [] { QCoreApplication::quit(); };
    host.HideMainForm = HideMainForm;
    return host;
}

// Notes the application's request to end before its windows are asked to
// close.
class TQuitWatch : public QObject
{
public:
    explicit TQuitWatch(std::function<void()> quitting) : FQuitting(std::move(quitting)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            FQuitting();
        return false;
    }

private:
    std::function<void()> FQuitting;
};

} // namespace

struct TfrmMain::TSystemInterfaces {
    // The seam's keys, else NoHotKeys.
    IGlobalHotKeys *HotKeys = nullptr;
    std::unique_ptr<IGlobalHotKeys> NoHotKeys;
    std::unique_ptr<TCopyDataServer> CopyData;
    std::unique_ptr<TTerminationSignals> Signals;
    std::unique_ptr<TSleepWatcher> Sleep;
    std::unique_ptr<TQuitWatch> QuitWatch;
    // The application is ending: a close asks nothing and is granted.
    bool Quitting = false;

    // The keys outlive the window: it lets go of what it held.
    ~TSystemInterfaces()
    {
        if (HotKeys)
            for (const int id : {HotKeyId_ReadMsg, HotKeyId_OpenMsgBox, HotKeyId_CutScreen})
                HotKeys->Unregister(id);
    }
};

void TfrmMain::InitSystemInterfaces()
{
    FSystem = {new TSystemInterfaces, [](TSystemInterfaces *system) { delete system; }};
    Guarded(Site("TfrmMain.InitSystemInterfaces"), [&] {
        FSystem->HotKeys = FSeams.HotKeys;
        const QString path = FSeams.CopyDataPath ? FSeams.CopyDataPath() : QString();
        if (!path.isEmpty()) {
            FSystem->CopyData = std::make_unique<TCopyDataServer>(
                [this](const QByteArray &request) { return WMCOPYDATA(request); });
            if (!FSystem->CopyData->Listen(path))
                FSystem->CopyData.reset();
        }
        if (FSeams.CatchTerminationSignals)
            FSystem->Signals =
                std::make_unique<TTerminationSignals>([this](int) { WMQueryEndSession(); });
        if (FSeams.WatchSleep)
            FSystem->Sleep = std::make_unique<TSleepWatcher>(
                [this](bool suspending) { WMPowerBroadcast(suspending); });
        // Qt asks every window to close before it ends the loop and gives
        // up when one refuses, as this one refuses every other close: the
        // application's own end is granted.
        FSystem->QuitWatch = std::make_unique<TQuitWatch>([this] {
            FSystem->Quitting = true;
            // For this request only: one that another window refused must
            // not leave later closes granted.
            QTimer::singleShot(0, this, [this] { FSystem->Quitting = false; });
        });
        QCoreApplication::instance()->installEventFilter(FSystem->QuitWatch.get());
        // An X11 session manager asks before it logs the user off.
        if (FSeams.CatchTerminationSignals && qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
                             [this](QSessionManager &) { WMQueryEndSession(); });
    });
    if (!FSystem->HotKeys) {
        FSystem->NoHotKeys = CreateUnsupportedHotKeys();
        FSystem->HotKeys = FSystem->NoHotKeys.get();
    }
}

void TfrmMain::UseDesktopSystemInterfaces(TMainFormSeams &seams)
{
    // Named after the program, where the asking programs look for it.
    seams.CopyDataPath = [] { return CopyDataSocketPath(QLatin1String(ApplicationTitle)); };
    seams.WatchSleep = true;
    seams.CatchTerminationSignals = true;
}

std::unique_ptr<IGlobalHotKeys> TfrmMain::CreateDesktopHotKeys(std::function<void(int)> pressed)
{
    // Under Wayland no client may hold a key for the whole desktop, not
    // even through XWayland.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb") &&
                     qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                     qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland");
    return x11 ? CreateX11GlobalHotKeys(std::move(pressed)) : CreateUnsupportedHotKeys();
}

QString TfrmMain::CopyDataPath() const
{
    return FSystem && FSystem->CopyData ? FSystem->CopyData->Path() : QString();
}

// ---- Other programs' requests.

QByteArray TfrmMain::WMCOPYDATA(const QByteArray &request)
{
    return Guarded(
        Site("TfrmMain.WMCOPYDATA"),
        [&] {
            const std::optional<TCopyDataRequest> decoded = DecodeCopyDataRequest(request);
            if (!decoded)
                return QByteArray();
            if (decoded->Kind == CopyDataKindOpenChat) {
                OpenChatByKey(decoded->UserKey);
                return QByteArray();
            }
            // A window handle means nothing here; the process id names the
            // answering program instead.
            TCopyDataLoginInfo info;
            info.Handle = qint32(::getpid());
            if (const TCurrentUser *user = FSession.CurrentUser(); user && FSession.Logined()) {
                info.Logined = true;
                info.UserId = user->UserId;
                info.UserName = user->UserName;
                info.NickName = user->NickName;
                info.ActualName = user->ActualName;
            }
            return EncodeCopyDataLoginInfo(info);
        },
        QByteArray());
}

void TfrmMain::OpenChatByKey(const QString &key)
{
    if (!FSession.HasEngine())
        return;
    if (const qint32 userId = FindOtherUserId(FSession, key)) {
        if (IDialogWizard *wizard = DialogWizard())
            wizard->OpenChatForm(userId, false);
        return;
    }
    // The server's answer about the user opens the chat; a key asked for
    // before a login waits for it.
    FSession.AddDelayedChat(key);
    FSession.GetUserInfo(key);
}

// ---- Hot keys.

void TfrmMain::WMHotKey(int id)
{
    Guarded(Site("TfrmMain.WMHotKey"), [&] {
        switch (id) {
        case HotKeyId_ReadMsg:
            OpenOneMsgBoxItem();
            break;
        case HotKeyId_OpenMsgBox:
            if (isVisible())
                OpenMsgBoxPopupForm();
            break;
        case HotKeyId_CutScreen:
            if (FSeams.ShowSnapScreen)
                FSeams.ShowSnapScreen();
            break;
        default:
            break;
        }
    });
}

void TfrmMain::RegisterHotKey(int id, bool on, int keyValue)
{
    FSystem->HotKeys->Unregister(id);
    // A key another program holds stays unavailable without a word.
    if (on)
        FSystem->HotKeys->Register(id, keyValue);
}

void TfrmMain::RegisterHotKey_ReadMsg()
{
    Guarded(Site("TfrmMain.RegisterHotKey_ReadMsg"), [&] {
        if (const TSystemConfig *config = FSession.SystemConfig()) {
            const THotkeyOptions &options = config->HotkeyOptions;
            RegisterHotKey(HotKeyId_ReadMsg, options.ReadMsg, options.ReadMsg_KeyValue);
        }
    });
}

void TfrmMain::RegisterHotKey_OpenMsgBox()
{
    Guarded(Site("TfrmMain.RegisterHotKey_OpenMsgBox"), [&] {
        if (const TSystemConfig *config = FSession.SystemConfig()) {
            const THotkeyOptions &options = config->HotkeyOptions;
            RegisterHotKey(HotKeyId_OpenMsgBox, options.OpenMsgBox, options.OpenMsgBox_KeyValue);
        }
    });
}

void TfrmMain::RegisterHotKey_CutScreen()
{
    Guarded(Site("TfrmMain.RegisterHotKey_CutScreen"), [&] {
        if (const TSystemConfig *config = FSession.SystemConfig()) {
            const THotkeyOptions &options = config->HotkeyOptions;
            RegisterHotKey(HotKeyId_CutScreen, options.ScreenCapture,
                           options.ScreenCapture_KeyValue);
        }
    });
}

void TfrmMain::UnRegisterHotKey_ReadMsg()
{
    Guarded(Site("TfrmMain.UnRegisterHotKey_ReadMsg"),
            [&] { FSystem->HotKeys->Unregister(HotKeyId_ReadMsg); });
}

void TfrmMain::UnRegisterHotKey_OpenMsgBox()
{
    Guarded(Site("TfrmMain.UnRegisterHotKey_OpenMsgBox"),
            [&] { FSystem->HotKeys->Unregister(HotKeyId_OpenMsgBox); });
}

void TfrmMain::UnRegisterHotKey_CutScreen()
{
    Guarded(Site("TfrmMain.UnRegisterHotKey_CutScreen"),
            [&] { FSystem->HotKeys->Unregister(HotKeyId_CutScreen); });
}

// ---- The session's start entry.

void TfrmMain::RegisterAutoRun()
{
    Guarded(Site("TfrmMain.RegisterAutoRun"), [&] {
        RegisterAutoStart(QCoreApplication::applicationName(), AppPaths::ExecutablePath());
    });
}

void TfrmMain::UnRegisterAutoRun()
{
    Guarded(Site("TfrmMain.UnRegisterAutoRun"),
            [&] { UnRegisterAutoStart(QCoreApplication::applicationName()); });
}

// ---- Suspend, resume and the session's end.

void TfrmMain::WMPowerBroadcast(bool suspending)
{
    Guarded(Site("TfrmMain.WMPowerBroadcast"), [&] {
        TCurrentUser *current = FSession.CurrentUser();
        if (!current)
            return;
        TCurrentUser &user = *current;
        if (suspending) {
            if (FSession.Logined())
                FStatusBeforeSuspend = user.LoginStatus;
            user.ChangeLoginStatus(0);
            return;
        }
        const int held = FStatusBeforeSuspend;
        FStatusBeforeSuspend = -1;
        if (FSession.Logined()) {
            // The connection outlived the sleep: the status shown before it
            // comes back.
            if (held > 0 && held != user.LoginStatus)
                user.ChangeLoginStatus(quint8(held));
            return;
        }
        // Only a session the window still shows comes back: a user who
        // logged out stays out.
        if (FSession.Logining() || !FLogined)
            return;
        if (held > 0) {
            FSession.Logout();
            FSession.LoginWithStatus(quint8(held));
        } else {
            FSession.Relogin();
        }
    });
}

void TfrmMain::Terminate()
{
    if (FSeams.Terminate)
        FSeams.Terminate();
    else
        QCoreApplication::quit();
}

void TfrmMain::WMQueryEndSession()
{
    Guarded(Site("TfrmMain.WMQueryEndSession"), [&] {
        ClearLoginData(true);
        Terminate();
    });
}

// ---- Closing the window.

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (FSystem && FSystem->Quitting) {
        event->accept();
        return;
    }
    // The window itself never closes: it asks, ends the program or hides.
    event->ignore();
    Guarded(Site("TfrmMain.FormClose"), [&] {
        const TSystemConfig *config = FSession.SystemConfig();
        const TGeneralOptions options = config ? config->GeneralOptions : TGeneralOptions{};
        if (options.QueryWhenCloseMainWnd) {
            ShowQueryExitAppForm(FSession, QueryExitAppHost());
        } else if (options.ExitAppWhenCloseMainWnd) {
            ClearLoginData(true);
            Terminate();
        } else {
            HideMainForm();
        }
    });
}
