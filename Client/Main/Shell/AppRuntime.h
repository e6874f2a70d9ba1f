#pragma once
// The program's start and end in one object. Start assigns the start-up
// settings, starts the updater, runs the three start checks (device library,
// resource package, skins) and then makes the engine and the dialog facade
// and opens the login window; what that window does not need (the emotions,
// the data module, the rest of the skin's backgrounds, the hidden main
// window) is made once the first window has painted (FinishStart), so the
// login window shows sooner. Finish tears down in the reverse order. No
// singleton holding Qt types is a static object: all of them go before the
// application object does.
//
// It is the program's composition root: it makes the engine, the session
// every window is given, the dialog facade and the windows, and owns the
// switch from the login window to the main window when a login succeeds.
// What it makes comes in through hooks, so that the order can be tested
// against recording fakes.

#include "StartupSettings.h"
#include "UpdaterLauncher.h"

#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class TClientSession;
class TDialogWizard;
struct TLoginFormSeams;

struct TShellHooks {
    // The device library (InitLibrary_VTDevice / UnInitLibrary_VTDevice).
    std::function<bool()> InitDevice;
    std::function<void()> UnInitDevice;
    // TResourceManager.Init, with ResourceFileKey assigned, leaving what the
    // login window does not show for FinishResources.
    std::function<bool()> InitResources;
    std::function<void()> FinishResources;
    // TSkinManager.SetSkinDir(skinDir) and Init, leaving the backgrounds
    // the login window does not need for FinishSkins.
    std::function<bool(const QString &skinDir)> InitSkins;
    std::function<void()> FinishSkins;
    // Readies the history's database engine in the background (the engine's
    // PrepareHistory), once the first window has painted: it loads while
    // the login goes over the network instead of after it.
    std::function<void()> PrepareHistory;
    // The toolkit's services to the core, kept until the engine is gone.
    std::function<std::shared_ptr<void>()> InstallUiServices;
    // Each makes its object; the runtime frees it by releasing the pointer.
    std::function<std::shared_ptr<void>()> CreateEngine;
    // Window units fill their slots of the facade.
    std::function<void(TDialogWizard &, TClientSession &)> FillDialogWizard;
    std::function<std::shared_ptr<void>(TClientSession &)> CreateDataModule;
    std::function<std::shared_ptr<void>(TClientSession &)> CreateMainForm;
    // OpenLoginForm(session, seams, no bounds, automatic login allowed) and
    // CloseLoginForm; seams: DefaultLoginFormSeams with the runtime's
    // updater, for every login window of the run.
    std::function<void(TClientSession &, const TLoginFormSeams &)> OpenLoginForm;
    std::function<void()> CloseLoginForm;
    // A login succeeded: the main window takes the login window's place and
    // shows (it then closes the login window); nothing without a login
    // window (the reconnection's login).
    std::function<void()> ShowMainForm;
};

// The program's own hooks: the built-in device layer, the toolkit's resource
// and skin managers, the engine (with the desktop's activity probe), the
// main window's stand-in and the login window.
TShellHooks DefaultShellHooks();
// What the program's login windows ask of it: the data module's system menu,
// launchUpdater, the end of the event loop and the process's arguments.
TLoginFormSeams DefaultLoginFormSeams(std::function<void()> launchUpdater);

class TAppRuntime
{
public:
    // The failure texts of the three start checks.
    static const QString DeviceFailureText;
    static const QString ResourceFailureText;
    static const QString SkinFailureText;

    TAppRuntime(TShellHooks hooks, TStartupSettings settings,
                TUpdaterLauncher updater = TUpdaterLauncher());
    ~TAppRuntime(); // Finish
    TAppRuntime(const TAppRuntime &) = delete;
    TAppRuntime &operator=(const TAppRuntime &) = delete;

    // Everything up to the open login window. 0 on success; 1 after a failed
    // start check, whose box has been shown (ShellPrompts) and nothing of the
    // engine's exists.
    int Start();
    // Makes what Start left for later: PrepareHistory, FinishResources,
    // CreateDataModule, FinishSkins, then CreateMainForm.
    // Runs once the first window has painted, or at once when a login
    // succeeds before; true when this call made it, false after the first
    // call, after Finish or before a successful Start.
    bool FinishStart();
    // Tears down what Start made: the login window, every other window
    // (before the engine goes, so that no window outlives what it shows), the
    // main window, the data module, the facade, the engine, the device
    // library. Runs once; later calls do nothing.
    void Finish();

    bool EngineCreated() const { return bool(FEngine); }
    TDialogWizard *Wizard() const { return FWizard.get(); }
    // The session every window is given; null before Start and after Finish.
    TClientSession *Session() const { return FSession.get(); }

    // The folder of the executable, where the updater lies.
    QString ExecutableFolder;

private:
    bool Check(const std::function<bool()> &check, const QString &failureText);
    // Calls FinishStart after the first window's first paint, or after a
    // while when none paints; a login's success before that calls it first.
    void FinishStartLater();
    // The login -> main window switch, on the session's LoggedIn.
    void OnLoggedIn();
    void ConnectLoggedIn();

    TShellHooks FHooks;
    TStartupSettings FSettings;
    TUpdaterLauncher FUpdater;
    bool FDeviceBound = false;
    bool FLoginOpened = false;
    bool FFinished = false;
    bool FStartPending = false; // Start succeeded, FinishStart has not run
    std::unique_ptr<QObject> FFirstPaintWatcher;
    std::shared_ptr<void> FUiServices;
    std::shared_ptr<void> FEngine;
    // After the engine, before every window; it goes in the reverse order.
    std::unique_ptr<TClientSession> FSession;
    QMetaObject::Connection FLoggedIn;
    std::unique_ptr<TDialogWizard> FWizard;
    std::shared_ptr<void> FDataModule;
    std::shared_ptr<void> FMainForm;
};
