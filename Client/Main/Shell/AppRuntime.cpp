#include "AppRuntime.h"
#include "ClientSession.h"
#include "FontWarmUp.h"
#include "GlobalHotKeys.h"

#include "AboutFrm.h"
#include "AccountSlots.h"
#include "AddrLstSlots.h"
#include "AppPaths.h"
#include "CardSlots.h"
#include "ChatSlots.h"
#include "ChooserFolderOption.h"
#include "ContactPickerSlots.h"
#include "ContactSlots.h"
#include "ConversationListPages.h"
#include "DebugOutput.h"
#include "DepartmentPages.h"
#include "DesktopFiles.h"
#include "EngineSession.h"
#include "GroupChatSlots.h"
#include "GroupHintFrm.h"
#include "GroupSlots.h"
#include "HintFrm.h"
#include "Lib_Device.h"
#include "ListPages.h"
#include "LocalFiles.h"
#include "LoginErrorFrm.h"
#include "LoginFrm.h"
#include "MainDM.h"
#include "MainDM_ContactsView.h"
#include "MainDM_GroupViews.h"
#include "MainFrm.h"
#include "MessageBoxHintFrm.h"
#include "MsgMngFrm.h"
#include "MultiSendFrm.h"
#include "NetworkFrm.h"
#include "PopupForm_MsgBoxFrm.h"
#include "QueryExitAppFrm.h"
#include "RemindMeWhenLoginFrm.h"
#include "RoomHintFrm.h"
#include "SMSChatFrm.h"
#include "ScreenToolSlots.h"
#include "SettingsSlots.h"
#include "ShellPrompts.h"
#include "SysMsgMngFrm.h"
#include "ToastSlots.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_Login.h"
#include "VTCore_LoginStatusAutoChange.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebApps.h"
#include "VTCore_WorkingSet.h"
#include "VTUI_ChatBox.h"
#include "VTUI_DesktopFacts.h"
#include "VTUI_ImageViewerFrm.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_QuickLaunchBar.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"
#include "VTUI_UiServices.h"
#include "VTUI_WindowShow.h"
#include "WebAppPages.h"
#include "WebAppSlots.h"
#include "WebVisitorChatFrm.h"
#include "WebWindows.h"
#include "X11DesktopAccess.h"
#include "X11DesktopFacts.h"
#include "X11SystemActivity.h"
#include "X11WindowRequests.h"
#include "ZVS_AddressList.h"

#include "TransferSlots.h"
#include "uDialogWizard.h"
#include <QGuiApplication>
#include <QScreen>
#include <climits>

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <future>
#include <utility>

namespace
{
constexpr const char *AppRuntimeUnit = "AppRuntime";
// When no window paints (none shown, or a platform that never paints), the
// rest of the start is made after this long all the same.
constexpr int FinishStartFallbackMs = 1000;
// The memory the login freed (its answers' documents, the login window and
// its pictures) goes back to the system once the main window has painted.
constexpr int TrimAfterLoginMs = 200;

// Calls back once, after the first top-level window's first paint has been
// flushed (a queued call from its paint event), or after the fallback.
class TFirstPaintWatcher : public QObject
{
public:
    explicit TFirstPaintWatcher(std::function<void()> painted) : FPainted(std::move(painted))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(FinishStartFallbackMs, this, [this] { Fire(); });
    }
    ~TFirstPaintWatcher() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { Fire(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Fire()
    {
        if (const auto painted = std::exchange(FPainted, nullptr))
            painted();
    }

    std::function<void()> FPainted;
};

// The desktop opens local files for every window and the transcripts; a
// scripted run (headless prompts) only writes what it would open.
void InstallDesktopLocalFiles()
{
    static const std::unique_ptr<ILocalFiles> files =
        CreateLocalFiles(qEnvironmentVariableIsSet(HeadlessPromptsVariable)
                             ? ConsoleFileCalls()
                             : TDesktopFileCalls{DesktopOpenPath, DesktopRevealPath});
    SetLocalFiles(files.get());
    TVTChatBox::SetFileOpener([](const QString &path) { return LocalFiles().Open(path); });
}

// The facade opens conversations only while a login is current: from the
// login's success to the engine's logout (a forced log-off and a lost
// connection log out too).
void FollowLogin(TClientSession &session)
{
    const auto follow = [](bool current) {
        if (TDialogWizard *wizard = DialogWizard())
            wizard->LoginCurrent = current;
    };
    follow(session.Logined());
    QObject::connect(&session, &TClientSession::LoggedIn, &session, [follow] { follow(true); });
    QObject::connect(&session, &TClientSession::LoggedOut, &session, [follow] { follow(false); });
}
} // namespace

const QString TAppRuntime::DeviceFailureText = QStringLiteral(u"Device.dll加载失败！");
const QString TAppRuntime::ResourceFailureText = QStringLiteral(u"资源文件初始化失败！");
const QString TAppRuntime::SkinFailureText = QStringLiteral(u"皮肤文件初始化失败！");

TShellHooks DefaultShellHooks()
{
    TShellHooks hooks;
    // Devices themselves are opened per call; binding fails only when the
    // library cannot start (VT_DEVICE=fake picks the test back-end).
    hooks.InitDevice = [] { return InitLibrary_VTDevice(); };
    hooks.UnInitDevice = [] { UnInitLibrary_VTDevice(); };
    // Only conversation windows show the emotions and the HTML views'
    // pictures: they wait with the rest. The installed fonts are read on a
    // worker meanwhile; the interface font is picked from them as the login
    // window opens. (The engine made before takes the interface font as its
    // default chat font only at login, when its settings are read afresh.)
    auto fonts = std::make_shared<std::future<void>>();
    hooks.InitResources = [fonts] {
        *fonts = std::async(std::launch::async, [] {
            FinishFontWarmUp();
            QFontDatabase::families();
        });
        return ResourceManager().Init(true);
    };
    hooks.FinishResources = [] { ResourceManager().LoadLaterResources(); };
    hooks.InitSkins = [](const QString &skinDir) {
        SkinManager().SetSkinDir(skinDir);
        // The login window is a normal window: the main window's and the
        // conversation windows' backgrounds can wait.
        return SkinManager().InitThemes(true);
    };
    hooks.FinishSkins = [] { SkinManager().BuildLaterBackgrounds(); };
    hooks.PrepareHistory = [] {
        if (TVelotalkClient *engine = VelotalkClient())
            engine->PrepareHistory();
    };
    hooks.InstallUiServices = []() -> std::shared_ptr<void> {
        auto services = std::make_shared<TToolkitUiServices>(ResourceManager(), SkinManager());
        services->Install();
        InstallDesktopLocalFiles();
        return services;
    };
    hooks.CreateEngine = []() -> std::shared_ptr<void> {
        auto engine = std::make_shared<TVelotalkClient>();
        engine->LoginSession().LoginStatusAutoChange().SetActivity(CreateX11SystemActivity());
        // The screen a remote-desktop session shares and the input it takes.
        SetDesktopAccess(CreateX11DesktopAccess());
        // Windows that come by themselves go right under the user's.
        X11WindowRequestsStart();
        SetDesktopStacking({X11StackingOf, X11Restack, X11WindowManagerChanged});
        // The desktop's facts (the user's presses and keys anywhere, a task
        // bar's asks) the keyboard rules decide on.
        if (StartDesktopFacts(RecordDesktopFact))
            InstallDesktopFacts({CatchUpDesktopFacts, DesktopTimeNow, WatchDesktopWindow});
        SetAskForAttention([](QWidget &window, bool ask) {
            if (const WId id = window.internalWinId())
                X11AskForAttention(std::uint32_t(id), ask);
        });
        return engine;
    };
    // The facade goes before the session: its slots may keep it.
    hooks.FillDialogWizard = [](TDialogWizard &wizard, TClientSession &session) {
        wizard.Slots.OpenAboutForm = OpenAboutForm;
        wizard.Slots.CloseAboutForm = CloseAboutForm;
        wizard.Slots.MakeHintHTML = [&session](const QString &title, const QString &body,
                                               QString &html) {
            MakeHintHTML(session, title, body, html);
        };
        wizard.Slots.OpenHintForm = [&session](const QString &caption, const QString &html,
                                               bool autoClose, qint32 closeDelay, quintptr owner,
                                               const QString &key) {
            OpenHintForm(session, caption, html, autoClose, closeDelay, owner, key);
        };
        wizard.Slots.CloseHintForm = CloseHintForm;
        wizard.Slots.CloseAllHintForms = CloseAllHintForms;
        wizard.Slots.OpenGroupHintForm = [&session](const std::shared_ptr<TGroup> &group,
                                                    const QString &text, bool clickable,
                                                    bool autoClose, qint32 closeDelay) {
            OpenGroupHintForm(session, group, text, clickable, autoClose, closeDelay);
        };
        wizard.Slots.CloseAllGroupHintForms = CloseAllGroupHintForms;
        wizard.Slots.OpenRoomHintForm = [&session](const std::shared_ptr<TRoom> &room,
                                                   const QString &text, bool clickable,
                                                   bool autoClose, qint32 closeDelay) {
            OpenRoomHintForm(session, room, text, clickable, autoClose, closeDelay);
        };
        wizard.Slots.CloseAllRoomHintForms = CloseAllRoomHintForms;
        wizard.Slots.CloseAllRemindMeWhenLoginForms = CloseAllRemindMeWhenLoginForms;
        wizard.Slots.CloseAllImageViewerForms = CloseAllImageViewerForms;
        FillCardSlots(wizard.Slots, session);
        FillSettingsSlots(wizard.Slots, session);
        // The login window's companions; the page addresses are the start-up
        // settings' as they stand when a page is asked for.
        wizard.Slots.OpenNetworkForm = [&session] { OpenNetworkForm(session); };
        wizard.Slots.CloseNetworkForm = CloseNetworkForm;
        // Both pages are web pages: their windows come from the web module.
        wizard.Slots.OpenRegisterForm = [&session] {
            if (IWebWindows *windows = WebWindowsOrPrompt())
                windows->OpenAccountPage(session, TAccountPage::Register, ::RegisterURL);
        };
        wizard.Slots.OpenForgetPWDForm = [&session] {
            if (IWebWindows *windows = WebWindowsOrPrompt())
                windows->OpenAccountPage(session, TAccountPage::ForgetPWD, ::ForgetPasswordURL);
        };
        wizard.Slots.OpenLoginErrorForm = [&session](const QString &text) {
            OpenLoginErrorForm(session, text);
        };
        wizard.Slots.CloseLoginErrorForm = CloseLoginErrorForm;
        FillContactSlots(wizard.Slots, session);
        FillAccountSlots(wizard.Slots, session);
        FillScreenToolSlots(wizard.Slots);
        wizard.Slots.OpenSysMsgMngForm = [&session] { OpenSysMsgMngForm(session); };
        wizard.Slots.CloseSysMsgMngForm = CloseSysMsgMngForm;
        FillAddressListSlots(wizard.Slots, session);
        FillGroupChatSlots(wizard.Slots, session);
        FillWebAppSlots(wizard.Slots, session);
        FillContactPickerSlots(wizard.Slots, session);
        FillChatSlots(wizard.Slots, session);
        FillWebVisitorChatSlots(wizard.Slots, session);
        FillMultiSendSlots(wizard.Slots, session);
        FillToastSlots(wizard.Slots, session);
        FillSMSSlots(wizard.Slots, session);
        FillGroupRoomSlots(wizard.Slots, session);
        FillMsgMngSlots(wizard.Slots, session);
        FillTransferSlots(wizard.Slots, session);
    };
    hooks.CreateDataModule = [](TClientSession &session) -> std::shared_ptr<void> {
        // The module clears the global itself when it goes.
        auto module = std::make_shared<TdmMain>(session);
        SetDMMain(module.get());
        module->Notices.OpenRemindMeWhenLoginForm = [&session](qint32 userId) {
            OpenRemindMeWhenLoginForm(session, userId);
        };
        return module;
    };
    // The seams the runtime gave the first login window; the main window
    // opens later ones (the tray, a logout) with the same.
    auto loginSeams = std::make_shared<TLoginFormSeams>();
    // The main window, made hidden; a login's success shows it. Its list
    // pages are registered by the list libraries (a page nobody registered
    // stays empty); the registry lives as long as the window.
    hooks.CreateMainForm = [loginSeams](TClientSession &session) -> std::shared_ptr<void> {
        struct TMainWindow {
            TListPages Pages;
            // Made before the window and gone after it; a press goes to
            // the window while it lives.
            std::unique_ptr<IGlobalHotKeys> HotKeys;
            std::unique_ptr<TfrmMain> Form;
        };
        auto main = std::make_shared<TMainWindow>();
        main->HotKeys =
            TfrmMain::CreateDesktopHotKeys([weak = std::weak_ptr<TMainWindow>(main)](int id) {
                if (const auto alive = weak.lock(); alive && alive->Form)
                    alive->Form->WMHotKey(id);
            });
        TDepartViewLinks departLinks;
        departLinks.Wizard = DialogWizard();
        departLinks.Menus = []() -> IRowMenus * {
            TdmMain *dm = GetDMMain();
            return dm ? &dm->RowMenus() : nullptr;
        };
        RegisterDepartmentPages(main->Pages, session, departLinks);
        TWebAppViewLinks webAppLinks;
        webAppLinks.Wizard = departLinks.Wizard;
        webAppLinks.Menus = departLinks.Menus;
        webAppLinks.HandOffAppName = session.ListSettings().WebAppHandOffName;
        const TWebAppViewCalls webApps =
            RegisterWebAppPages(main->Pages, session, std::move(webAppLinks));
        if (TdmMain *dm = GetDMMain()) {
            dm->Views.SetWebAppsLargeShow = webApps.SetLargeShow;
            dm->Views.WebAppsShowAppURL = webApps.ShowAppURL;
            dm->Views.SetWebAppsShowAppURL = webApps.SetShowAppURL;
            dm->Views.OpenWebApp = webApps.OpenWebApp;
        }
        TMainFormSeams seams = DefaultMainFormSeams();
        seams.HotKeys = main->HotKeys.get();
        // A quick-launch item opens its application as the organisation's
        // view does.
        seams.OpenWebApp = [open = webApps.OpenWebApp](TVTQuickLaunchItem *item) {
            if (const auto app = std::static_pointer_cast<TWebAppItem>(item->Data))
                open(0, app->AppId);
        };
        seams.CloseLoginForm = [] { CloseLoginForm(); };
        seams.OpenLoginForm = [&session, loginSeams] {
            OpenLoginForm(session, *loginSeams, QRect(), false);
        };
        seams.ShowMessageBoxHint = [&session](const QPoint &point) {
            ShowMessageBoxHint(session, point);
        };
        seams.LaunchUpdater = [loginSeams] {
            if (loginSeams->LaunchUpdater)
                loginSeams->LaunchUpdater();
        };
        seams.OpenMsgBoxPopupForm = [&session](QWidget *owner, const QPoint &point,
                                               int rightEdge) -> QWidget * {
            auto *popup = new TfrmPopupForm_MsgBox(session, owner);
            popup->LoadData(true);
            // Right-aligned to the button when it would pass the screen.
            const QScreen *screen = QGuiApplication::screenAt(point);
            const int screenRight = screen ? screen->availableGeometry().right() : INT_MAX;
            int left = point.x();
            if (left + popup->width() - 1 > screenRight)
                left = rightEdge - popup->width();
            popup->move(left, point.y());
            popup->show();
            return popup;
        };
        RegisterContactsView(main->Pages, session);
        TConversationListLinks listLinks;
        listLinks.Wizard = DialogWizard();
        listLinks.Menus = []() -> IRowMenus * {
            TdmMain *dm = GetDMMain();
            return dm ? &dm->RowMenus() : nullptr;
        };
        RegisterConversationListPages(main->Pages, session, std::move(listLinks));
        TAddrLstLinks addressLinks;
        addressLinks.Wizard = DialogWizard();
        addressLinks.Menus = departLinks.Menus;
        RegisterAddressListPage(main->Pages, session, std::move(addressLinks));
        main->Form = std::make_unique<TfrmMain>(session, main->Pages, std::move(seams));
        if (TdmMain *dm = GetDMMain()) {
            TMainFormLink &link = dm->MainForm;
            QPointer<TfrmMain> window(main->Form.get());
            link.Logined = [window] { return window && window->Logined(); };
            link.ShowMainForm = ShowMainForm;
            link.ClearLoginData = ClearLoginData;
            link.MakeTrayIconHint = [window] {
                if (window)
                    window->MakeTrayIconHint();
            };
            link.Bounds = [window] { return window ? window->geometry() : QRect(); };
            link.Window = [window]() -> QWidget * { return window.data(); };
            dm->Views.ShowMyDepartmentPage = [weak = std::weak_ptr<TMainWindow>(main)] {
                if (const auto alive = weak.lock())
                    alive->Pages.Show(TListPage::MyDeparts);
            };
            link.OpenLoginForm = [&session, loginSeams](const QRect &bounds, bool autoLogin) {
                OpenLoginForm(session, *loginSeams, bounds, autoLogin);
            };
            BindGroupViewStyle(dm->Views);
        }
        return main;
    };
    hooks.OpenLoginForm = [fonts, loginSeams](TClientSession &session,
                                              const TLoginFormSeams &seams) {
        if (fonts->valid()) {
            // The first window's pictures are decoded while the fonts are read.
            PrefetchLoginFormPictures();
            fonts->get();
            SkinManager().ChooseUIFont();
        }
        *loginSeams = seams;
        OpenLoginForm(session, seams, QRect(), true);
    };
    hooks.CloseLoginForm = [] { CloseLoginForm(); };
    hooks.ShowMainForm = [] {
        // The program's own login after a lost connection has no login
        // window to switch from: the main window and the keyboard stay as
        // the user left them.
        TfrmMain *window = MainForm();
        const TfrmLogin *login = LoginForm();
        if (!window || !login)
            return;
        window->setGeometry(login->geometry());
        ShowMainForm();
    };
    return hooks;
}

TLoginFormSeams DefaultLoginFormSeams(std::function<void()> launchUpdater)
{
    TLoginFormSeams seams;
    seams.PopupSystemMenu = [](const QPoint &point) {
        if (TdmMain *dm = GetDMMain())
            if (TVTPopupMenu *menu = dm->Menu(QStringLiteral("ppmSystem")))
                menu->Popup(point);
    };
    seams.LaunchUpdater = std::move(launchUpdater);
    seams.Terminate = [] { QCoreApplication::quit(); };
    seams.Arguments = [] { return QCoreApplication::arguments(); };
    return seams;
}

TAppRuntime::TAppRuntime(TShellHooks hooks, TStartupSettings settings, TUpdaterLauncher updater)
    : ExecutableFolder(QFileInfo(AppPaths::ExecutablePath()).absolutePath()),
      FHooks(std::move(hooks)), FSettings(std::move(settings)), FUpdater(std::move(updater))
{
}

TAppRuntime::~TAppRuntime()
{
    Finish();
}

bool TAppRuntime::Check(const std::function<bool()> &check, const QString &failureText)
{
    const bool passed = Guarded(
        TErrorSite{MainPackage, AppRuntimeUnit, "TAppRuntime.Start"},
        [&] { return !check || check(); }, false);
    if (!passed) {
        DebugOutput::WriteLine(failureText);
        ShellPrompts().StartFailure(failureText);
    }
    return passed;
}

int TAppRuntime::Start()
{
    FSettings.Assign();
    FUpdater.LaunchIfPresent(ExecutableFolder, FSettings.UpdaterFileName);

    // The checks run before anything of the engine exists; a failed one ends
    // the program with a failure code (not 0: whoever started it must see
    // that it did not start).
    if (!Check(FHooks.InitDevice, DeviceFailureText))
        return 1;
    FDeviceBound = true;
    if (!Check(FHooks.InitResources, ResourceFailureText))
        return 1;
    if (!Check(
            [&] {
                return !FHooks.InitSkins ||
                       FHooks.InitSkins(GetAppRoot() + QStringLiteral("Skins/"));
            },
            SkinFailureText))
        return 1;

    return Guarded(
        TErrorSite{MainPackage, AppRuntimeUnit, "TAppRuntime.Start"},
        [&] {
            if (FHooks.InstallUiServices)
                FUiServices = FHooks.InstallUiServices();
            if (FHooks.CreateEngine)
                FEngine = FHooks.CreateEngine();
            // The session stands for the engine just made (none when the
            // hook made something else, as tests do).
            TVelotalkClient *engine = VelotalkClient();
            FSession = engine ? MakeEngineSession(*engine) : std::make_unique<TClientSession>();
            KeepChooserFolderInOptions(*FSession);
            FSession->SetListSettings({FSettings.ToDoItemsURL, FSettings.DoneItemsURL,
                                       FSettings.GroupToDoItemsByCategory,
                                       FSettings.WebAppHandOffName});
            FWizard = std::make_unique<TDialogWizard>();
            SetDialogWizard(FWizard.get());
            if (engine)
                FollowLogin(*FSession);
            if (FHooks.FillDialogWizard)
                FHooks.FillDialogWizard(*FWizard, *FSession);
            FLoginOpened = true;
            ConnectLoggedIn();
            FinishStartLater();
            // Every login click starts the updater again.
            if (FHooks.OpenLoginForm)
                FHooks.OpenLoginForm(
                    *FSession, DefaultLoginFormSeams([updater = FUpdater, folder = ExecutableFolder,
                                                      file = FSettings.UpdaterFileName] {
                        updater.LaunchIfPresent(folder, file);
                    }));
            return 0;
        },
        1);
}

void TAppRuntime::FinishStartLater()
{
    FStartPending = true;
    FFirstPaintWatcher = std::make_unique<TFirstPaintWatcher>([this] { FinishStart(); });
}

// Connected last of the session's listeners to LoggedIn, so the windows
// have taken the login's data before the main window shows: connected at
// Start, and again once FinishStart has made the windows (a connection made
// while LoggedIn runs is not called for that run; OnLoggedIn then does the
// switch itself).
void TAppRuntime::ConnectLoggedIn()
{
    QObject::disconnect(FLoggedIn);
    FLoggedIn = QObject::connect(FSession.get(), &TClientSession::LoggedIn, FSession.get(),
                                 [this] { OnLoggedIn(); });
}

void TAppRuntime::OnLoggedIn()
{
    Guarded(TErrorSite{MainPackage, AppRuntimeUnit, "TAppRuntime.OnLoggedIn"}, [&] {
        // An automatic login may succeed before the first paint: the main
        // window is made first.
        FinishStart();
        if (FHooks.ShowMainForm)
            FHooks.ShowMainForm();
        QTimer::singleShot(TrimAfterLoginMs, [] { TrimWorkingSet(); });
    });
}

bool TAppRuntime::FinishStart()
{
    if (!std::exchange(FStartPending, false))
        return false;
    // The watcher may be the caller: it stays (its later calls find nothing
    // to do) until Finish, but watches no more events.
    if (FFirstPaintWatcher && qApp)
        qApp->removeEventFilter(FFirstPaintWatcher.get());
    Guarded(TErrorSite{MainPackage, AppRuntimeUnit, "TAppRuntime.FinishStart"}, [&] {
        if (FHooks.PrepareHistory)
            FHooks.PrepareHistory();
        if (FHooks.FinishResources)
            FHooks.FinishResources();
        if (FHooks.CreateDataModule)
            FDataModule = FHooks.CreateDataModule(*FSession);
        if (FHooks.FinishSkins)
            FHooks.FinishSkins();
        if (FHooks.CreateMainForm)
            FMainForm = FHooks.CreateMainForm(*FSession);
    });
    ConnectLoggedIn();
    return true;
}

void TAppRuntime::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    // The rest of the start is not made any more, nor a main window shown.
    FStartPending = false;
    QObject::disconnect(FLoggedIn);
    FFirstPaintWatcher.reset();
    const auto step = [](const char *method, const std::function<void()> &body) {
        Guarded(TErrorSite{MainPackage, AppRuntimeUnit, method}, body);
    };
    if (FLoginOpened && FHooks.CloseLoginForm)
        step("TAppRuntime.Finish", FHooks.CloseLoginForm);
    // Windows still open are closed while the engine they show still exists.
    if (FWizard)
        step("TAppRuntime.Finish", [&] { FWizard->CloseAllForms(); });
    step("TAppRuntime.Finish", FreeQueryExitAppForm);
    // The summary reads the message box: it goes before the engine.
    step("TAppRuntime.Finish", FreeMessageBoxHint);
    // The cards read the session.
    step("TAppRuntime.Finish", FreeCards);
    step("TAppRuntime.Finish", [&] { FMainForm.reset(); });
    step("TAppRuntime.Finish", [&] { FDataModule.reset(); });
    step("TAppRuntime.Finish", [&] {
        SetDialogWizard(nullptr);
        FWizard.reset();
    });
    step("TAppRuntime.Finish", [&] { FSession.reset(); });
    // The engine logs out in its destructor.
    step("TAppRuntime.Finish", [&] { FEngine.reset(); });
    if (FDeviceBound && FHooks.UnInitDevice)
        step("TAppRuntime.Finish", FHooks.UnInitDevice);
    FDeviceBound = false;
    step("TAppRuntime.Finish", [&] { FUiServices.reset(); });
}
