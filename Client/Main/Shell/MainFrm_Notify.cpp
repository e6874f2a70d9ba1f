// The main window's answers to the session's notifications: the login's
// stages and results, the lost connection and the reconnection it starts, a
// forced log-off, the own profile, the message box and the to-do list, the
// web-application catalogue, and the work done one second after a login.
#include "MainFrm.h"

#include "ClientSession.h"
#include "DateTime.h"
#include "DebugOutput.h"
#include "HintFrm.h"
#include "MainDM.h"
#include "RosterLookups.h"
#include "ToDoReads.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_MsgBox.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_Edits.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_QuickLaunchBar.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"
#include "WebAppReads.h"
#include "uDialogWizard.h"

#include <QAction>
#include <QPixmap>
#include <exception>

namespace
{

// Ticks of the reconnection timer between two attempts.
constexpr int AutoConnectTicks = 15;

TErrorSite Site(const char *method)
{
    return {MainFrmPackage, MainFrmUnit, method};
}

// Refusals that a retry with the same password cannot mend, and that may
// count towards a server's lock-out.
bool IsAuthenticationFailure(int code)
{
    return code == 2 || code == 9 || code == 10 || code == 11;
}

// The quick-launch steps write only the message of a failure to the debug
// output; the steps after them still run.
void ReportToDebugOutput(const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        DebugOutput::WriteLine(QString::fromUtf8(e.what()));
    } catch (...) {
        DebugOutput::WriteLine(QStringLiteral("unknown exception"));
    }
}

QString SMSErrorText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral(u"未开启短信功能，请与系统管理员联系！");
    case 2:
        return QStringLiteral(u"您当前发送的短信已超过最大数量，请与系统管理员联系！");
    case 3:
        return QStringLiteral(u"您当前发送的短信已超过当日最大数量，请与系统管理员联系！");
    default:
        return QString();
    }
}

} // namespace

template <class... A>
void TfrmMain::OnSession(void (TClientSession::*signal)(A...), void (TfrmMain::*handler)(A...),
                         const char *method, bool beforeLogin)
{
    connect(&FSession, signal, this, [this, handler, method, beforeLogin](A... args) {
        if (!beforeLogin && !FSessionAccepted) {
            DebugOutput::WriteLine(QStringLiteral("TfrmMain: notice before an accepted login "
                                                  "dropped: ") +
                                   QLatin1String(method));
            return;
        }
        Guarded(Site(method), [&] { (this->*handler)(args...); });
    });
}

void TfrmMain::ConnectSession()
{
    // In this order, and made before the runtime connects its switch to the
    // main window: on a login's success this window is filled before it is
    // shown. The file-transfer and system-message refreshes need nothing of
    // this window.
    //
    // Until the login answer accepted this session, and after a forced
    // log-off, only the login's own road and what this program does itself
    // (a lost socket, saved options) get through: the rest come from the
    // server, and a refused connection's would open windows over the login.
#define VT_NOTICE(signal, name, beforeLogin)                                                       \
    OnSession(&TClientSession::signal, &TfrmMain::OnClient_##name##Execute,                        \
              "TfrmMain.OnClient_" #name "Execute", beforeLogin)
#define VT_LOGIN_NOTICE(signal, name) VT_NOTICE(signal, name, true)
#define VT_MAIN_NOTICE(signal, name) VT_NOTICE(signal, name, false)
    VT_LOGIN_NOTICE(LoginStage, Loging);
    VT_LOGIN_NOTICE(ConnectFailed, ConnectError);
    VT_LOGIN_NOTICE(LoginTimedOut, LoginTimeOut);
    VT_LOGIN_NOTICE(LoginFailed, LoginError);
    VT_LOGIN_NOTICE(LoggedIn, LoginSuccess);
    VT_LOGIN_NOTICE(ConnectionLost, MainCmdDisconnect);
    VT_LOGIN_NOTICE(ForcedOffline, ForceOffline);
    VT_MAIN_NOTICE(OwnInfoChanged, ChangeUserInfo);
    VT_MAIN_NOTICE(OwnStatusChanged, ChangeLoginStatus);
    VT_MAIN_NOTICE(OwnSignatureChanged, ChangeSignature);
    VT_MAIN_NOTICE(MsgBoxChanged, MsgBoxAfterChange);
    VT_MAIN_NOTICE(FaceChanged, OtherUserFaceChanged);
    VT_LOGIN_NOTICE(SystemConfigChanged, SystemConfigChanged);
    VT_MAIN_NOTICE(WebAppImageDownloaded, DownloadWebAppImage);
    VT_MAIN_NOTICE(MailBoxCount, MailBoxRefresh);
    VT_MAIN_NOTICE(DelayedChatReady, DelayStartChat);
    VT_MAIN_NOTICE(WebAppsCleared, ClearWebApps);
    VT_MAIN_NOTICE(WebAppsLoaded, GetWebApps);
    VT_MAIN_NOTICE(SMSFailed, SMSError);
    VT_MAIN_NOTICE(ToDoItemsChanged, RefreshToDoItem);
#undef VT_MAIN_NOTICE
#undef VT_LOGIN_NOTICE
#undef VT_NOTICE
}

// ---- The login.

void TfrmMain::OnClient_LogingExecute(int)
{
    StartFlashing();
}

void TfrmMain::OnClient_ConnectErrorExecute()
{
    LoginFailed(ConnectErrorText);
}

void TfrmMain::OnClient_LoginTimeOutExecute()
{
    LoginFailed(LoginTimeOutText);
}

void TfrmMain::OnClient_LoginErrorExecute(int code)
{
    LoginFailed(LoginErrorText(code), IsAuthenticationFailure(code));
}

void TfrmMain::LoginFailed(const QString &text, bool authentication)
{
    StopFlashing();
    ShowTrayIcon(tiOffline);
    if (tmAutoConnect.isActive()) {
        // Reconnecting by itself the window stays silent, except when the
        // server refuses the held password: trying it again every few
        // seconds could lock the account, so the user is told once.
        if (!authentication)
            return;
        tmAutoConnect.stop();
        FAutoConnectTag = 0;
    }
    FLastLoginFailureText = text;
    DebugOutput::WriteLine(QStringLiteral("Login failed: ") + text);
    // Once every window has taken the failure (the login window leaves its
    // logging-in state) and outside the session's notice: the box may be
    // modal, and nothing behind it may still say "logging in".
    QMetaObject::invokeMethod(
        this,
        [text] {
            Guarded(Site("TfrmMain.OpenLoginErrorForm"), [&] {
                if (IDialogWizard *wizard = DialogWizard())
                    wizard->OpenLoginErrorForm(text);
            });
        },
        Qt::QueuedConnection);
}

void TfrmMain::OnClient_LoginSuccessExecute()
{
    FReconnected = FLogined;
    FSessionAccepted = true;
    StopFlashing();
    ShowTrayIcon(tiOnline);
    InitWhenLoginSuccess();
    tmAutoConnect.stop();
    FAutoConnectTag = 0;
    TSkinHelper::RepaintAll(this);
}

void TfrmMain::InitWhenLoginSuccess()
{
    Guarded(Site("TfrmMain.InitWhenLoginSuccess"), [&] {
        const TCurrentUser *current = FSession.CurrentUser();
        if (!current)
            return;
        const TCurrentUser &user = *current;
        FShowMailBox = false;
        AlignTopRightButtons();
        ChangeBaseTextColor();
        UpdateImgBoxFace(true);
        btnUser->SetCaption(user.GetShowName(false));
        UpdateBtnUser(user.LoginStatus);
        ReziseBtnUser();
        UpdateSignCaption(user.Signature);

        // The whole organisation before the own departments.
        using P = TListPage;
        for (const TListPage page :
             {P::Departments, P::MyDeparts, P::Contacts, P::AddressList, P::Groups, P::Rooms,
              P::WebVisitors, P::WebApps, P::MyWebApps, P::RecentItems})
            FListPages.Refill(page, ZonePage(page));

        ReportToDebugOutput([&] {
            QuickLaunchBar_Top->Items().Clear();
            QuickLaunchBar_Bottom->Items().Clear();
            FillQuickLaunchBars();
        });
        AlignBottomBand();
        ApplySystemOptions(false);
        CheckMsgBoxNoReadedItems();
        CheckToDoItems();

        FLogined = true;
        if (TdmMain *dm = GetDMMain())
            if (TVTPopupMenu *menu = dm->Menu(QStringLiteral("ppmTrayIcon")))
                menu->UseCustomColor = false;
        MakeTrayIconHint();
        tmDelayShowSomethingWhenLoginSuccess.start();
    });
}

void TfrmMain::ApplySystemOptions(bool bothWays)
{
    Guarded(Site("TfrmMain.ApplySystemOptions"), [&] {
        const TSystemConfig *config = FSession.SystemConfig();
        if (!config)
            return;
        const TGeneralOptions &general = config->GeneralOptions;
        if (general.TopMost)
            EnableTopMost();
        else
            DisableTopMost();
        if (general.AutoHideMainWnd)
            EnableAutoHide();
        else
            DisableAutoHide();
        // A login leaves an entry it did not write alone; a changed option
        // removes it.
        if (general.AutoRun)
            RegisterAutoRun();
        else if (bothWays)
            UnRegisterAutoRun();
        // Each drops its key first, so an option turned off frees it.
        RegisterHotKey_ReadMsg();
        RegisterHotKey_OpenMsgBox();
        RegisterHotKey_CutScreen();
    });
}

// ---- The connection.

void TfrmMain::OnClient_MainCmdDisconnectExecute()
{
    if (FLogined) {
        UpdateBtnUser(0);
        StopFlashing();
        ShowTrayIcon(tiOffline);
        MakeTrayIconHint();
        StartAutoConnect();
    }
    TSkinHelper::RepaintAll(this);
}

void TfrmMain::StartAutoConnect()
{
    // A second loss while waiting keeps the wait it is in; a new wait starts
    // from 0.
    if (tmAutoConnect.isActive())
        return;
    FAutoConnectTag = 0;
    tmAutoConnect.start();
}

void TfrmMain::tmAutoConnectTimer()
{
    Guarded(Site("TfrmMain.tmAutoConnectTimer"), [&] {
        if (!FSession.HasEngine() || FSession.Logined() || FSession.Logining())
            return;
        // Only a shell that still shows a user whose connection was lost
        // reconnects; a logout ends that.
        if (!FLogined) {
            tmAutoConnect.stop();
            FAutoConnectTag = 0;
            return;
        }
        if (++FAutoConnectTag < AutoConnectTicks)
            return;
        FAutoConnectTag = 0;
        FSession.Relogin();
    });
}

void TfrmMain::OnClient_ForceOfflineExecute()
{
    FSessionAccepted = false;
    TSkinHelper::RepaintAll(this);
    // The server ended this session (a login elsewhere, say): logging back
    // in by itself would end that other session in turn.
    tmAutoConnect.stop();
    FAutoConnectTag = 0;
    QAction *logout = nullptr;
    if (TdmMain *dm = GetDMMain())
        logout = dm->Action(QStringLiteral("acLogout"));
    if (logout)
        logout->trigger();
    else
        ClearLoginData(false);
    if (IDialogWizard *wizard = DialogWizard(); wizard && FSession.HasEngine())
        wizard->OpenLoginErrorForm(FSession.ForceOfflineDescription());
}

// ---- The own profile.

void TfrmMain::OnClient_ChangeUserInfoExecute()
{
    const TCurrentUser *user = FSession.CurrentUser();
    if (!user)
        return;
    btnUser->SetCaption(user->GetShowName(false));
    UpdateBtnUser(user->LoginStatus);
    ReziseBtnUser();
    UpdateSignCaption(user->Signature);
    edtSign->hide();
    btnSign->show();
    MakeTrayIconHint();
}

void TfrmMain::OnClient_ChangeLoginStatusExecute()
{
    const TCurrentUser *user = FSession.CurrentUser();
    if (!user)
        return;
    UpdateImgBoxFace(false);
    UpdateBtnUser(user->LoginStatus);
    MakeTrayIconHint();
    TSkinHelper::RepaintAll(this);
}

void TfrmMain::OnClient_ChangeSignatureExecute()
{
    const TCurrentUser *user = FSession.CurrentUser();
    if (!user)
        return;
    UpdateSignCaption(user->Signature);
    if (edtSign->isVisible())
        edtSign->hide();
    if (btnSign->isHidden())
        btnSign->show();
}

void TfrmMain::OnClient_OtherUserFaceChangedExecute(qint32 userId)
{
    if (FSession.HasEngine() && userId == FSession.CurrentUserId())
        UpdateImgBoxFace(true);
}

void TfrmMain::OnClient_SystemConfigChangedExecute()
{
    ApplySystemOptions(true);
}

// ---- Counters.

void TfrmMain::OnClient_MsgBoxAfterChangeExecute()
{
    CheckMsgBoxNoReadedItems();
}

void TfrmMain::OnClient_RefreshToDoItemExecute()
{
    CheckToDoItems();
}

void TfrmMain::OnClient_MailBoxRefreshExecute(int count)
{
    UpdateMailBoxButtonCaption(count);
}

void TfrmMain::CheckMsgBoxNoReadedItems()
{
    Guarded(Site("TfrmMain.CheckMsgBoxNoReadedItems"), [&] {
        TMsgBoxManager *box = FSession.MsgBox();
        if (!box)
            return;
        int keys = 0;
        const int unread = box->GetUnReadMsgBoxItemCount(true, keys);
        UpdateMsgBoxButtonCaption(keys);
        if (unread >= 1)
            StartFlashing();
    });
}

void TfrmMain::CheckToDoItems()
{
    Guarded(Site("TfrmMain.CheckToDoItems"), [&] {
        if (!FSession.ToDoItems())
            return;
        const int count = ToDoItemCount(FSession);
        UpdateSysMsgButtonCaption(count);
        // The first tick stops it again unless the message box has an
        // unread item.
        if (count > 0)
            StartFlashing();
    });
}

// ---- Chats and notices.

void TfrmMain::OnClient_DelayStartChatExecute(qint32 userId)
{
    if (IDialogWizard *wizard = DialogWizard())
        wizard->OpenChatForm(userId, false);
}

void TfrmMain::OnClient_SMSErrorExecute(int code)
{
    const QString text = SMSErrorText(code);
    if (!text.isEmpty())
        Prompts().VTMessageBox(text, 0, 1);
}

void TfrmMain::tmDelayShowSomethingWhenLoginSuccessTimer()
{
    // Once per login, whatever happens below.
    tmDelayShowSomethingWhenLoginSuccess.stop();
    Guarded(Site("TfrmMain.tmDelayShowSomethingWhenLoginSuccessTimer"), [&] {
        const TSystemConfig *config = FSession.SystemConfig();
        if (!config)
            return;
        for (const QString &key : FSession.TakeDelayedChats()) {
            if (const qint32 userId = FindOtherUserId(FSession, key)) {
                if (IDialogWizard *wizard = DialogWizard())
                    wizard->OpenChatForm(userId, false);
                continue;
            }
            // Unknown yet: the server's answer about the user opens it.
            FSession.AddDelayedChat(key);
            FSession.GetUserInfo(key);
        }

        if (config->GeneralOptions.ShowLoginInfo)
            ShowThisLoginInfo();

        // They opened at the user's login; the program's own after a lost
        // connection leaves the windows and the keyboard as they are.
        if (FReconnected)
            return;
        // Copied out of the catalogue first: a window it opens may read it.
        const std::vector<std::pair<int, qint32>> popups = PopupWebApps(FSession);
        if (TdmMain *dm = GetDMMain(); dm && dm->Views.OpenWebApp)
            for (const auto &[view, appId] : popups)
                dm->Views.OpenWebApp(view, appId);
    });
}

void TfrmMain::ShowThisLoginInfo()
{
    Guarded(Site("TfrmMain.ShowThisLoginInfo"), [&] {
        const TCurrentUser *user = FSession.CurrentUser();
        IDialogWizard *wizard = DialogWizard();
        if (!user || !wizard)
            return;
        const QString title = QStringLiteral(u"你好！") + HintHtmlText(user->GetShowName(false));
        const QString body = QStringLiteral(u"当前是第&nbsp;") + QString::number(user->LoginTimes) +
                             QStringLiteral(u"&nbsp;次登录<br>上次登录时间:&nbsp;") +
                             DateTime::ToQDateTime(user->LastLoginTime)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString html;
        wizard->MakeHintHTML(title, body, html);
        wizard->OpenHintForm(QStringLiteral(u"登录成功"), html, true, 10, 0, QString());
    });
}

// ---- The web-application catalogue on the quick-launch bars.

void TfrmMain::OnClient_ClearWebAppsExecute()
{
    QuickLaunchBar_Top->Items().Clear();
    QuickLaunchBar_Bottom->Items().Clear();
    AlignBottomBand();
}

void TfrmMain::OnClient_GetWebAppsExecute()
{
    ReportToDebugOutput([&] { FillQuickLaunchBars(); });
    AlignBottomBand();
}

namespace
{

// The bar of a quick-launch place, null for none.
TVTQuickLaunchBar *BarOf(const TQuickLaunchApp &app, TVTQuickLaunchBar *top,
                         TVTQuickLaunchBar *bottom)
{
    return app.ShortCut == 1 ? top : app.ShortCut == 2 ? bottom : nullptr;
}

} // namespace

void TfrmMain::FillQuickLaunchBars()
{
    if (!FSession.WebApps())
        return;
    for (const TQuickLaunchApp &app : QuickLaunchApps(FSession)) {
        TVTQuickLaunchBar *bar = BarOf(app, QuickLaunchBar_Top, QuickLaunchBar_Bottom);
        if (!bar)
            continue;
        TVTQuickLaunchItem *item = bar->Items().Add();
        item->Hint = app.Name;
        if (!app.Icon.isNull())
            item->SetIcon(QIcon(QPixmap::fromImage(app.Icon)));
        item->Data = app.App;
    }
    QuickLaunchBar_Top->ArrangeItems();
    QuickLaunchBar_Bottom->ArrangeItems();
}

void TfrmMain::OnClient_DownloadWebAppImageExecute()
{
    RefreshQuickLaunchIcons();
}

void TfrmMain::RefreshQuickLaunchIcons()
{
    if (!FSession.WebApps())
        return;
    const auto firstItemOf = [](TVTQuickLaunchBar *bar, const TQuickLaunchApp &app) {
        for (int i = 0; i < bar->Items().GetCount(); ++i)
            if (TVTQuickLaunchItem *item = bar->Items().GetItems(i); item && item->Data == app.App)
                return item;
        return static_cast<TVTQuickLaunchItem *>(nullptr);
    };
    for (const TQuickLaunchApp &app : QuickLaunchApps(FSession)) {
        if (app.ImageName.isEmpty() || app.Icon.isNull())
            continue;
        TVTQuickLaunchBar *bar = BarOf(app, QuickLaunchBar_Top, QuickLaunchBar_Bottom);
        if (TVTQuickLaunchItem *item = bar ? firstItemOf(bar, app) : nullptr)
            item->SetIcon(QIcon(QPixmap::fromImage(app.Icon)));
    }
    QuickLaunchBar_Top->ArrangeItems();
    QuickLaunchBar_Bottom->ArrangeItems();
}
