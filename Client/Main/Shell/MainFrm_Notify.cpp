// The main window's answers to the engine's notifications: the login's
// stages and results, the lost connection and the reconnection it starts, a
// forced log-off, the own profile, the message box and the to-do list, the
// web-application catalogue, and the work done one second after a login.
#include "MainFrm.h"

#include "DateTime.h"
#include "DebugOutput.h"
#include "HintFrm.h"
#include "MainDM.h"
#include "VTBugReport.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_EventData.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Rooms.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebApps.h"
#include "VTUI_Btns.h"
#include "VTUI_Edits.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_QuickLaunchBar.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"
#include "uDialogWizard.h"

#include <QAction>
#include <QPixmap>
#include <QScopeGuard>
#include <exception>

namespace
{

// Ticks of the reconnection timer between two attempts.
constexpr int AutoConnectTicks = 15;

TErrorSite Site(const char *method)
{
    return {MainFrmPackage, MainFrmUnit, method};
}

qint32 DataOf(const TBindingEvent *sender)
{
    return sender ? EventDataToInt(sender->Data) : 0;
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

qint32 FindOtherUserId(const QString &key)
{
    TVelotalkClient *engine = VelotalkClient();
    if (!engine || key.isEmpty())
        return 0;
    // Contacts first, then the organisation, then group and discussion-group
    // members: the first hit wins.
    if (TContactManager *contacts = engine->ContactManager())
        if (const TContactPtr contact = contacts->FindContact(key, true))
            return contact->UserId;
    if (TDepartmentManager *departments = engine->DepartmentManager()) {
        departments->Lock();
        const TDepartNodePtr user = departments->FindDepartUser(key);
        departments->UnLock();
        if (user)
            return user->UserId;
    }
    if (TGroupManager *groups = engine->GroupManager())
        if (const auto member = groups->FindMember(key, true))
            return member->UserId;
    if (TRoomManager *rooms = engine->RoomManager())
        if (const auto member = rooms->FindMember(key, true))
            return member->UserId;
    return 0;
}

void TfrmMain::InstallBindingEvents()
{
    using THandler = void (TfrmMain::*)(TBindingEvent *);
    // In this order: the login window subscribes later, so on a login's
    // success this window is filled before that one shows it. The
    // file-transfer and system-message refreshes need nothing of this
    // window.
    static const struct {
        const char *Topic;
        const char *Method;
        THandler Handler;
    } topics[] = {
#define VT_MAIN_TOPIC(name)                                                                        \
    {"Client:On" #name, "TfrmMain.OnClient_" #name "Execute", &TfrmMain::OnClient_##name##Execute}
        VT_MAIN_TOPIC(Loging),
        VT_MAIN_TOPIC(ConnectError),
        VT_MAIN_TOPIC(LoginTimeOut),
        VT_MAIN_TOPIC(LoginError),
        VT_MAIN_TOPIC(LoginSuccess),
        VT_MAIN_TOPIC(MainCmdDisconnect),
        VT_MAIN_TOPIC(ForceOffline),
        VT_MAIN_TOPIC(ChangeUserInfo),
        VT_MAIN_TOPIC(ChangeLoginStatus),
        VT_MAIN_TOPIC(ChangeSignature),
        VT_MAIN_TOPIC(MsgBoxAfterChange),
        VT_MAIN_TOPIC(OtherUserFaceChanged),
        VT_MAIN_TOPIC(SystemConfigChanged),
        VT_MAIN_TOPIC(DownloadWebAppImage),
        VT_MAIN_TOPIC(MailBoxRefresh),
        VT_MAIN_TOPIC(DelayStartChat),
        VT_MAIN_TOPIC(ClearWebApps),
        VT_MAIN_TOPIC(GetWebApps),
        VT_MAIN_TOPIC(SMSError),
        VT_MAIN_TOPIC(RefreshToDoItem),
#undef VT_MAIN_TOPIC
    };
    UnInstallBindingEvents();
    for (const auto &topic : topics) {
        const THandler handler = topic.Handler;
        const char *method = topic.Method;
        FBindingEvents.push_back(std::make_unique<TBindingEvent>(
            QLatin1String(topic.Topic),
            [this, handler, method](TBindingEvent *sender) {
                Guarded(Site(method), [&] { (this->*handler)(sender); });
            },
            true));
    }
}

void TfrmMain::UnInstallBindingEvents()
{
    FBindingEvents.clear();
}

// ---- The login.

void TfrmMain::OnClient_LogingExecute(TBindingEvent *)
{
    StartFlashing();
}

void TfrmMain::OnClient_ConnectErrorExecute(TBindingEvent *)
{
    LoginFailed(ConnectErrorText);
}

void TfrmMain::OnClient_LoginTimeOutExecute(TBindingEvent *)
{
    LoginFailed(LoginTimeOutText);
}

void TfrmMain::OnClient_LoginErrorExecute(TBindingEvent *sender)
{
    const int code = DataOf(sender);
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
    if (IDialogWizard *wizard = DialogWizard())
        wizard->OpenLoginErrorForm(text);
}

void TfrmMain::OnClient_LoginSuccessExecute(TBindingEvent *)
{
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
        TVelotalkClient *engine = VelotalkClient();
        if (!engine)
            return;
        const TCurrentUser &user = engine->CurrentUser();
        FShowMailBox = false;
        AlignTopRightButtons();
        ChangeBaseTextColor();
        UpdateImgBoxFace(true);
        btnUser->SetCaption(user.GetShowName(false));
        UpdateBtnUser(user.LoginStatus);
        ReziseBtnUser();
        UpdateSignCaption(user.Signature);

        if (const auto &refill = MainFormHooks().RefillListView) {
            const auto page = [](TVTZoneView *view, int index) {
                return index < view->Pages().Count() ? view->Pages().Items(index) : nullptr;
            };
            std::vector<TVTZonePage *> pages = {page(zvDepartments, 1), page(zvDepartments, 0),
                                                page(zvContacts, 0)};
            if (::EnableAddressList)
                pages.push_back(page(zvContacts, 1));
            for (TVTZonePage *next :
                 {page(zvGroups, 0), page(zvGroups, 1), page(zvWebVisitors, 0), page(zvWebApps, 0),
                  page(zvWebApps, 1), page(zvRecentItems, 0)})
                pages.push_back(next);
            for (TVTZonePage *each : pages)
                if (each)
                    refill(each);
        }

        ReportToDebugOutput([&] {
            QuickLaunchBar_Top->Items().Clear();
            QuickLaunchBar_Bottom->Items().Clear();
            FillQuickLaunchBars();
        });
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
        TVelotalkClient *engine = VelotalkClient();
        if (!engine)
            return;
        const TGeneralOptions &general = engine->SystemConfig().GeneralOptions;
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

void TfrmMain::OnClient_MainCmdDisconnectExecute(TBindingEvent *)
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
        TVelotalkClient *engine = VelotalkClient();
        if (!engine || engine->Logined() || engine->Logining())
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
        if (MainFormHooks().Relogin)
            MainFormHooks().Relogin();
    });
}

void TfrmMain::OnClient_ForceOfflineExecute(TBindingEvent *)
{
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
    TVelotalkClient *engine = VelotalkClient();
    if (IDialogWizard *wizard = DialogWizard(); wizard && engine)
        wizard->OpenLoginErrorForm(engine->GetForceOfflineDescription());
}

// ---- The own profile.

void TfrmMain::OnClient_ChangeUserInfoExecute(TBindingEvent *)
{
    TVelotalkClient *engine = VelotalkClient();
    if (!engine)
        return;
    const TCurrentUser &user = engine->CurrentUser();
    btnUser->SetCaption(user.GetShowName(false));
    UpdateBtnUser(user.LoginStatus);
    ReziseBtnUser();
    UpdateSignCaption(user.Signature);
    edtSign->hide();
    btnSign->show();
    MakeTrayIconHint();
}

void TfrmMain::OnClient_ChangeLoginStatusExecute(TBindingEvent *)
{
    TVelotalkClient *engine = VelotalkClient();
    if (!engine)
        return;
    UpdateImgBoxFace(false);
    UpdateBtnUser(engine->CurrentUser().LoginStatus);
    MakeTrayIconHint();
    TSkinHelper::RepaintAll(this);
}

void TfrmMain::OnClient_ChangeSignatureExecute(TBindingEvent *)
{
    TVelotalkClient *engine = VelotalkClient();
    if (!engine)
        return;
    UpdateSignCaption(engine->CurrentUser().Signature);
    if (edtSign->isVisible())
        edtSign->hide();
    if (btnSign->isHidden())
        btnSign->show();
}

void TfrmMain::OnClient_OtherUserFaceChangedExecute(TBindingEvent *sender)
{
    TVelotalkClient *engine = VelotalkClient();
    if (engine && DataOf(sender) == engine->CurrentUser().UserId)
        UpdateImgBoxFace(true);
}

void TfrmMain::OnClient_SystemConfigChangedExecute(TBindingEvent *)
{
    ApplySystemOptions(true);
}

// ---- Counters.

void TfrmMain::OnClient_MsgBoxAfterChangeExecute(TBindingEvent *)
{
    CheckMsgBoxNoReadedItems();
}

void TfrmMain::OnClient_RefreshToDoItemExecute(TBindingEvent *)
{
    CheckToDoItems();
}

void TfrmMain::OnClient_MailBoxRefreshExecute(TBindingEvent *sender)
{
    UpdateMailBoxButtonCaption(DataOf(sender));
}

void TfrmMain::CheckMsgBoxNoReadedItems()
{
    Guarded(Site("TfrmMain.CheckMsgBoxNoReadedItems"), [&] {
        TVelotalkClient *engine = VelotalkClient();
        TMsgBoxManager *box = engine ? engine->MsgBoxManager() : nullptr;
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
        TVelotalkClient *engine = VelotalkClient();
        TToDoItemManager *toDo = engine ? engine->ToDoItemManager() : nullptr;
        if (!toDo)
            return;
        toDo->Lock();
        const int count = toDo->Items().GetCount();
        toDo->UnLock();
        UpdateSysMsgButtonCaption(count);
        // The first tick stops it again unless the message box has an
        // unread item.
        if (count > 0)
            StartFlashing();
    });
}

// ---- Chats and notices.

void TfrmMain::OnClient_DelayStartChatExecute(TBindingEvent *sender)
{
    if (IDialogWizard *wizard = DialogWizard())
        wizard->OpenChatForm(DataOf(sender), false);
}

void TfrmMain::OnClient_SMSErrorExecute(TBindingEvent *sender)
{
    const QString text = SMSErrorText(DataOf(sender));
    if (!text.isEmpty())
        Prompts().VTMessageBox(text, 0, 1);
}

void TfrmMain::tmDelayShowSomethingWhenLoginSuccessTimer()
{
    // Once per login, whatever happens below.
    tmDelayShowSomethingWhenLoginSuccess.stop();
    Guarded(Site("TfrmMain.tmDelayShowSomethingWhenLoginSuccessTimer"), [&] {
        TVelotalkClient *engine = VelotalkClient();
        if (!engine)
            return;
        TSessionState &state = engine->SessionState();
        const QStringList keys = state.DelayStartChatList();
        state.SetDelayStartChatList({});
        for (const QString &key : keys) {
            if (const qint32 userId = FindOtherUserId(key)) {
                if (IDialogWizard *wizard = DialogWizard())
                    wizard->OpenChatForm(userId, false);
                continue;
            }
            // Unknown yet: the server's answer about the user opens it.
            QStringList pending = state.DelayStartChatList();
            pending.append(key);
            state.SetDelayStartChatList(pending);
            engine->GetUserInfo(key);
        }

        if (engine->SystemConfig().GeneralOptions.ShowLoginInfo)
            ShowThisLoginInfo();

        std::vector<std::pair<int, qint32>> popups;
        if (TWebAppManager *apps = engine->WebAppManager()) {
            apps->Lock();
            for (const TWebAppItemPtr &app : apps->WebApps())
                if (app && app->Popup > 0)
                    popups.emplace_back(app->ForUserId == 0 ? 0 : 1, app->AppId);
            apps->UnLock();
        }
        // Opened after the lock is released: a window may read the catalogue.
        if (TdmMain *dm = GetDMMain(); dm && dm->Views.OpenWebApp)
            for (const auto &[view, appId] : popups)
                dm->Views.OpenWebApp(view, appId);
    });
}

void TfrmMain::ShowThisLoginInfo()
{
    Guarded(Site("TfrmMain.ShowThisLoginInfo"), [&] {
        TVelotalkClient *engine = VelotalkClient();
        IDialogWizard *wizard = DialogWizard();
        if (!engine || !wizard)
            return;
        const TCurrentUser &user = engine->CurrentUser();
        const QString title = QStringLiteral(u"你好！") + HintHtmlText(user.GetShowName(false));
        const QString body = QStringLiteral(u"当前是第&nbsp;") + QString::number(user.LoginTimes) +
                             QStringLiteral(u"&nbsp;次登录<br>上次登录时间:&nbsp;") +
                             DateTime::ToQDateTime(user.LastLoginTime)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QString html;
        wizard->MakeHintHTML(title, body, html);
        wizard->OpenHintForm(QStringLiteral(u"登录成功"), html, true, 10, 0, QString());
    });
}

// ---- The web-application catalogue on the quick-launch bars.

void TfrmMain::OnClient_ClearWebAppsExecute(TBindingEvent *)
{
    QuickLaunchBar_Top->Items().Clear();
    QuickLaunchBar_Bottom->Items().Clear();
}

void TfrmMain::OnClient_GetWebAppsExecute(TBindingEvent *)
{
    ReportToDebugOutput([&] { FillQuickLaunchBars(); });
}

void TfrmMain::FillQuickLaunchBars()
{
    TVelotalkClient *engine = VelotalkClient();
    TWebAppManager *apps = engine ? engine->WebAppManager() : nullptr;
    if (!apps)
        return;
    {
        apps->Lock();
        const auto unlock = qScopeGuard([apps] { apps->UnLock(); });
        for (const TWebAppItemPtr &app : apps->WebApps()) {
            TVTQuickLaunchBar *bar = !app                 ? nullptr
                                     : app->ShortCut == 1 ? QuickLaunchBar_Top
                                     : app->ShortCut == 2 ? QuickLaunchBar_Bottom
                                                          : nullptr;
            if (!bar)
                continue;
            TVTQuickLaunchItem *item = bar->Items().Add();
            item->Hint = app->AppName;
            if (!app->Icon.isNull())
                item->SetIcon(QIcon(QPixmap::fromImage(app->Icon)));
            item->Data = app;
        }
    }
    QuickLaunchBar_Top->ArrangeItems();
    QuickLaunchBar_Bottom->ArrangeItems();
}

void TfrmMain::OnClient_DownloadWebAppImageExecute(TBindingEvent *)
{
    RefreshQuickLaunchIcons();
}

void TfrmMain::RefreshQuickLaunchIcons()
{
    TVelotalkClient *engine = VelotalkClient();
    TWebAppManager *apps = engine ? engine->WebAppManager() : nullptr;
    if (!apps)
        return;
    const auto firstItemOf = [](TVTQuickLaunchBar *bar, const TWebAppItemPtr &app) {
        for (int i = 0; i < bar->Items().GetCount(); ++i)
            if (TVTQuickLaunchItem *item = bar->Items().GetItems(i); item && item->Data == app)
                return item;
        return static_cast<TVTQuickLaunchItem *>(nullptr);
    };
    {
        apps->Lock();
        const auto unlock = qScopeGuard([apps] { apps->UnLock(); });
        for (const TWebAppItemPtr &app : apps->WebApps()) {
            if (!app || app->AppImage.isEmpty() || app->Icon.isNull())
                continue;
            TVTQuickLaunchBar *bar = app->ShortCut == 1   ? QuickLaunchBar_Top
                                     : app->ShortCut == 2 ? QuickLaunchBar_Bottom
                                                          : nullptr;
            if (TVTQuickLaunchItem *item = bar ? firstItemOf(bar, app) : nullptr)
                item->SetIcon(QIcon(QPixmap::fromImage(app->Icon)));
        }
    }
    QuickLaunchBar_Top->ArrangeItems();
    QuickLaunchBar_Bottom->ArrangeItems();
}
