#pragma once
// Unit MainDM: the main data module, the command hub of the main window, the
// tray and the list views. It owns every action (a QAction named as the
// action, "acHomePage"), the popup menus whose items run them (MainDMMenus)
// and the status pictures of the user menu.
//
// A list view that pops a menu first tells the module its target, as a kind
// and an id (MainDMPoppers); a handler looks the record up again, under its
// manager's lock, when it runs and does nothing when it is gone, so a push
// that removes the row while the menu is open is harmless. Confirmations and
// inputs go through the toolkit's prompts, windows through the dialog
// facade, and the desktop (file choosers, folders, web pages) through one
// seam, so nothing here blocks a test in a modal loop.
//
// The handlers are grouped by area, each area in its own file with its own
// Bind step: system, user and tray (MainDMUserActions), contacts
// (MainDMContactActions), departments (MainDMDepartActions), groups,
// discussion groups, recent items and system messages (MainDMGroupActions),
// applications, web visitors and the address list (MainDMWebActions). The engine's
// notifications it answers for the whole run, as the session's signals, are in
// MainDMNotify. The lists pop its menus through the facade's IRowMenus
// (RowMenus()).
//
// Main thread only.

#include "RowMenus.h"
#include "RowTargetReads.h"
#include "SendFileChecks.h"
#include "VTCore_AddressList.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IDialogWizard;
class QAction;
class QWidget;
class TClientSession;
class TContact;
class TFileTransSession;
class TGroup;
class TRoom;
class TVTPopupMenu;

inline constexpr const char *MainDMUnit = "MainDM";

// What the module asks of the main window, which fills these when it is
// made; an unfilled one does nothing (or answers false).
struct TMainFormLink {
    std::function<bool()> Logined; // FLogined: a login has completed
    std::function<void()> ShowMainForm;
    std::function<void(bool hideTrayIcon)> ClearLoginData;
    std::function<void()> MakeTrayIconHint;
    std::function<QRect()> Bounds;
    std::function<QWidget *()> Window;
    // OpenLoginForm(left, top, width, height, automatic login allowed).
    std::function<void(const QRect &bounds, bool autoLogin)> OpenLoginForm;
    // Ends the message loop (QCoreApplication::quit when unfilled).
    std::function<void()> Terminate;
};

// What the module asks of the list views, which fill these; unfilled ones do
// nothing and read as false / 0.
struct TDataModuleViews {
    std::function<void(bool large)> SetContactsLargeShow;
    std::function<bool()> ContactsShowUserId;
    std::function<void(bool show)> SetContactsShowUserId;
    std::function<void(int sortType)> SetContactsSortType;
    std::function<void()> ToggleStrangerGroup;
    std::function<void()> ToggleBlackListGroup;
    // Makes page 0 (my department) of the department zone view active.
    std::function<void()> ShowMyDepartmentPage;
    // The groups and the discussion-groups views.
    std::function<void(bool large)> SetGroupsLargeShow;
    std::function<void(bool large)> SetRoomsLargeShow;
    std::function<void(int sortType)> SetGroupsSortType; // 0 by name, 1 by id
    std::function<void(int sortType)> SetRoomsSortType;
    // The two application views (TWebAppsView: 0 public, 1 own).
    std::function<void(int view, bool large)> SetWebAppsLargeShow;
    std::function<bool(int view)> WebAppsShowAppURL;
    std::function<void(int view, bool show)> SetWebAppsShowAppURL;
    std::function<void(int view, qint32 appId)> OpenWebApp;
};

// The address list's modal dialogs; unfilled ones are the facade's.
struct TDataModuleDialogs {
    // "添加通讯录人员": the card typed, or nothing.
    std::function<std::optional<TAddrLstCard>()> AddAddrLstItem;
    // "选择通讯录分组", preset with a category: the chosen one, or nothing.
    std::function<std::optional<qint32>(qint32 categoryId)> SelectAddrLstCategory;
};

// The toasts the module opens on engine notifications that the dialog facade
// has no operation for; their window units fill them. An unfilled one opens
// nothing (the online reminder defaults to its own unit's window).
struct TDataModuleNotices {
    std::function<void(qint32 userId)> OpenRemindMeWhenLoginForm;
};

// The body of a system-message notice: title and content as plain text
// (line breaks kept), each a link only when link is an http or https
// address.
QString SysMsgHintHtml(const QString &title, const QString &content, const QString &link);

// What the user is told when the history cannot keep messages now, and
// when it keeps them again.
QString HistoryUnavailableText();
QString HistoryAvailableText();

// The desktop as the module uses it.
class IDataModuleDesktop
{
public:
    virtual ~IDataModuleDesktop() = default;
    // Several files ("所有文件(*.*)"); empty when cancelled.
    virtual QStringList ChooseFiles(QWidget *parent) = 0;
    // A folder, starting in startFolder; empty when cancelled.
    virtual QString ChooseFolder(QWidget *parent, const QString &caption,
                                 const QString &startFolder) = 0;
    // A web page (http and https only).
    virtual void OpenUrl(const QString &url) = 0;
    // A local folder in the desktop's file manager.
    virtual void OpenFolder(const QString &path) = 0;
    // The program beside the executable, without arguments, not waited for.
    virtual void StartProgram(const QString &fileName) = 0;
    // A file's size, or -1 when it does not exist.
    virtual qint64 FileSize(const QString &path) = 0;
    // The total size of the files below a folder (links not followed).
    virtual qint64 FolderSize(const QString &path) = 0;
};

// The desktop's form (console answers under VT_HEADLESS_PROMPTS: nothing
// chosen, nothing opened).
std::unique_ptr<IDataModuleDesktop> CreateDataModuleDesktop();

class TdmMain : public QObject
{
public:
    // The largest file or folder that may be sent (4 GiB).
    static constexpr qint64 MaxSendSize = ::MaxSendSize;
    // The status pictures, at indexes equal to the status codes.
    static const QStringList StatusIconNames;

    using TIconLoader = std::function<bool(const QString &name, QIcon &icon)>;

    // session: the program's, which outlives the module; wizard: the facade
    // (the program's when null); desktop: the program's when null;
    // iconLoader: the resource package's when empty.
    explicit TdmMain(TClientSession &session, IDialogWizard *wizard = nullptr,
                     std::unique_ptr<IDataModuleDesktop> desktop = nullptr,
                     TIconLoader iconLoader = {});
    ~TdmMain() override;
    TdmMain(const TdmMain &) = delete;
    TdmMain &operator=(const TdmMain &) = delete;

    // The action of that name ("acLogout"); null for an unknown name.
    QAction *Action(const QString &name) const;
    const QList<QAction *> &Actions() const { return FActions; }
    // The menu of that name ("ppmTrayIcon"); null for an unknown name.
    TVTPopupMenu *Menu(const QString &name) const;
    QStringList MenuNames() const { return FMenuNames; }
    // The item of that name in a menu or its sub-menus; null when none.
    QAction *MenuItem(const QString &menu, const QString &item) const;

    // imglstUserMenu.
    const QList<QIcon> &UserMenuIcons() const { return FUserMenuIcons; }
    // Appends the named picture of the resource package; a picture that
    // cannot be loaded leaves an empty placeholder, so that later indexes
    // keep their status codes.
    void LoadUserMenuIcon(const QString &name);

    // The session's notices the module answers itself: connected when it is
    // made, disconnected when it goes.
    void InstallBindingEvents();
    void UnInstallBindingEvents();

    // Set by the popper before the menu shows.
    void SetTarget(const TMenuTarget &target) { FTarget = target; }
    const TMenuTarget &Target() const { return FTarget; }
    // The module's menus as the lists pop them.
    IRowMenus &RowMenus() const { return *FRowMenus; }

    TMainFormLink MainForm;
    TDataModuleViews Views;
    TDataModuleNotices Notices;
    TDataModuleDialogs Dialogs;
    // The updater beside the executable (the start-up setting).
    QString UpdaterFileName = QStringLiteral("Update");

    // ---- Target look-ups: the record (or what the actions read of it),
    // looked up under its manager's lock; nothing when the target is of
    // another kind or gone.
    std::shared_ptr<TContact> TargetContact() const;
    std::optional<TContactGroupCopy> TargetContactGroup() const;
    std::optional<qint32> TargetDepartUserId() const;
    std::shared_ptr<TGroup> TargetGroup() const;
    std::shared_ptr<TRoom> TargetRoom() const;

protected:
    IDialogWizard &Wizard() const;
    IDataModuleDesktop &Desktop() const { return *FDesktop; }
    TClientSession &Session() const { return FSession; }
    qint32 CurrentUserId() const;
    QWidget *MainWindow() const;

    // Runs handler, guarded under "TdmMain.<method>", when the action runs.
    void Bind(const char *action, const char *method, void (TdmMain::*handler)());

private:
    void CreateActions();
    void ApplyBuildSwitches();
    void BindUserActions();
    void BindContactActions();
    void BindDepartActions();
    void BindGroupActions();
    void BindWebActions();

    // ---- System, user and tray (MainDMUserActions).
    void OnActionExecute_HomePage();
    void OnActionExecute_BBS();
    void OnActionExecute_BugReport();
    void OnActionExecute_SoftUpdate();
    void OnActionExecute_About();
    void ChangeStatus(quint8 status);
    void OnActionExecute_StatusOnline() { ChangeStatus(1); }
    void OnActionExecute_StatusLeave() { ChangeStatus(2); }
    void OnActionExecute_StatusBusy() { ChangeStatus(3); }
    void OnActionExecute_StatusQuiet() { ChangeStatus(4); }
    void OnActionExecute_StatusHide() { ChangeStatus(5); }
    void OnActionExecute_StatusOffline() { ChangeStatus(0); }
    void OnActionExecute_OpenMainForm();
    void OnActionExecute_ClosingVolume();
    void OnActionExecute_UserProfile();
    void OnActionExecute_Config();
    void OnActionExecute_ChangePassword();
    void OnActionExecute_UserRoot();
    void OnActionExecute_Logout();
    void OnActionExecute_ExitApp();

    // ---- Contact groups and contacts (MainDMContactActions).
    void OnActionExecute_AddContactGroup();
    void OnActionExecute_RemoveContactGroup();
    void OnActionExecute_ChangeContactGroupName();
    void OnActionExecute_ShowStrangerGroup();
    void OnActionExecute_ShowBlackListGroup();
    void ToggleTargetGroupSetting(int which);
    void OnActionExecute_HideWhenOnline_ContactGroup();
    void OnActionExecute_OnlineWhenHide_ContactGroup();
    void OnActionExecute_NoMessage_ContactGroup();
    void OnActionExecute_RemindMeWhenLogin_ContactGroup();
    void OnActionExecute_AddConatct();
    void OnActionExecute_ShowLargeFace();
    void OnActionExecute_ShowSmallFace();
    void OnActionExecute_NameShow_ShowUserId();
    void OnActionExecute_SortByDefault();
    void OnActionExecute_SortByUserId();
    void OnActionExecute_SortByShowName();
    void OnActionExecute_MultiSendMessage();
    void OnActionExecute_SendMessage();
    void OnActionExecute_SendSMS();
    void OnActionExecute_SendFile();
    void OnActionExecute_SendDirectory();
    void OnActionExecute_MoveToBlackList();
    void OnActionExecute_ChangeRemarkName();
    void OnActionExecute_RemoveContact();
    void OnActionExecute_ViewContactInfo();
    void OnActionExecute_ViewChatLogs();
    void ToggleTargetContactSetting(int which);
    void OnActionExecute_HideWhenOnline();
    void OnActionExecute_OnlineWhenHide();
    void OnActionExecute_NoMessage();
    void OnActionExecute_RemindMeWhenLogin();
    // The move-to sub-menu's item of a contact group.
    void MoveTargetContactTo(qint32 contactGroupId);

public:
    // Sends files (or, folder true, one folder) to a user, as the send-file
    // actions do; nothing for the current user.
    void SendFilesTo(qint32 userId, bool folder);
    // Fills the move-to sub-menu of ppmContacts_Level1 (MainDMPoppers).
    void FillMoveContactToMenu(const QList<QPair<qint32, QString>> &groups);

private:
    // ---- Departments (MainDMDepartActions).
    void MultiSendToDepartment(const QString &caption, const QString &prompt, const QString &mode);
    void OnActionExecute_MultiSendMessage_DepartName();
    void OnActionExecute_MultiSendSMS_DepartName();
    void OnActionExecute_MultiSendFiles_DepartName();
    void OnActionExecute_MultiSendDirectory_DepartName();
    void OnActionExecute_ChangeLinkDepart();
    void OnActionExecute_SendMessage_DepartUser();
    void OnActionExecute_SendSMS_DepartUser();
    void OnActionExecute_SendFile_DepartUser();
    void OnActionExecute_SendDirectory_DepartUser();
    void OnActionExecute_ViewChatLogs_DepartUser();
    void OnActionExecute_ViewContactInfo_DepartUser();
    void OnActionExecute_OpenUserProfile_DepartUser();
    void OnActionExecute_AddToContacts_DepartUser();
    // The department user of the target other than the current user.
    std::optional<qint32> OtherDepartUserId() const;

    // ---- Groups, discussion groups, recent items and system messages
    // (MainDMGroupActions).
    void OnActionExecute_AddGroup();
    void OnActionExecute_RemoveGroup();
    void OnActionExecute_ExitGroup();
    void OnActionExecute_SendGroupMessage();
    void OnActionExecute_ViewGroupInfo();
    void OnActionExecute_GroupSettings();
    void OnActionExecute_ChangeGroupOwner();
    void OnActionExecute_ViewGroupChatLogs();
    void SetGroupHintSetting(qint16 setting);
    void OnActionExecute_GroupMsgHintSetting_AutoOpen() { SetGroupHintSetting(0); }
    void OnActionExecute_GroupMsgHintSetting_PointOut() { SetGroupHintSetting(1); }
    void OnActionExecute_GroupMsgHintSetting_NoHint() { SetGroupHintSetting(2); }
    void OnActionExecute_SearchGroups();
    void OnActionExecute_ShowLargeGroupImage();
    void OnActionExecute_ShowSmallGroupImage();
    void OnActionExecute_SortByGroupName();
    void OnActionExecute_SortByGroupId();
    void OnActionExecute_AddRoom();
    void OnActionExecute_ExitRoom();
    void OnActionExecute_RemoveRoom();
    void OnActionExecute_SendRoomMessage();
    void OnActionExecute_ViewRoomInfo();
    void OnActionExecute_RoomSettings();
    void OnActionExecute_ChangeRoomOwner();
    void OnActionExecute_ViewRoomChatLogs();
    void SetRoomHintSetting(qint16 setting);
    void OnActionExecute_RoomMsgHintSetting_AutoOpen() { SetRoomHintSetting(0); }
    void OnActionExecute_RoomMsgHintSetting_PointOut() { SetRoomHintSetting(1); }
    void OnActionExecute_RoomMsgHintSetting_NoHint() { SetRoomHintSetting(2); }
    void OnActionExecute_RemoveRecentItem();
    void OnActionExecute_RemoveAllRecentItems();
    void OnActionExecute_RemoveSysMsg();
    void OnActionExecute_RemoveAllSysMsgs();

    // ---- Applications, web visitors and the address list (MainDMWebActions).
    void OnActionExecute_LargeWebAppImage();
    void OnActionExecute_SmallWebAppImage();
    void OnActionExecute_ShowWebAppURL();
    void OnActionExecute_OpenWebApp();
    void OnActionExecute_ViewWebApp();
    void OnActionExecute_WebAppSetting();
    void OnActionExecute_ModifyWebApp();
    void OnActionExecute_RemoveWebApp();
    void OnActionExecute_AddWebApp();
    void OnActionExecute_SendWebVisitorMessage();
    void OnActionExecute_RemoveWebVisitor();
    void OnActionExecute_ChangeWebVisitorRemarkName();
    void OnActionExecute_CopyWebVisitorIPAddr();
    void AddAddrLstCategory(bool underTarget);
    void OnActionExecute_AddressList_AddCategory() { AddAddrLstCategory(false); }
    void OnActionExecute_AddressList_AddSubCategory() { AddAddrLstCategory(true); }
    void OnActionExecute_AddressList_ModifyCategory();
    void OnActionExecute_AddressList_RemoveCategory();
    void OnActionExecute_AddressList_AddItem();
    void OnActionExecute_AddressList_ModifyItem();
    void OnActionExecute_AddressList_RemoveItem();
    void OnActionExecute_AddressList_MoveToCategory();
    void OnActionExecute_AddressList_SendSMS();
    void OnActionExecute_AddressList_ViewChatLogs();
    // The application of the target (as its view had it), null when gone.
    qint32 TargetWebAppId() const;

    // ---- Engine notifications (MainDMNotify).
    // Runs handler, guarded under method, on each of the session's signal.
    template <class... A>
    void Listen(void (TClientSession::*signal)(A...), const char *method,
                void (TdmMain::*handler)(A...));
    void OnClient_RemindMeWhenLoginExecute(qint32 userId);
    void OnClient_ReceivedSysMsgExecute(quintptr owner);
    void OnClient_RemoveSysMsgExecute(quintptr owner);
    void OnClient_ReceivedShakeWindowExecute(qint32 userId);
    void OnClient_ReceivedWritingStatusExecute(qint32 userId);
    void OnClient_AVChatRequestExecute(qint32 userId, bool voice);
    void OnClient_AVChatCancelExecute(qint32 userId);
    void OnClient_RemoteDesktopRequestExecute(qint32 userId);
    void OnClient_RemoteDesktopCancelExecute(qint32 userId);
    void OnClient_OpenGroupChatFormExecute(qint32 groupId);
    void OnClient_OpenRoomChatFormExecute(qint32 roomId);
    void OnClient_NewFileTransSessionExecute(const TFileTransSession *session);
    void OnClient_CompleteFileTransSessionExecute(const TFileTransSession *session);
    void OnClient_RefuseFileTransSessionExecute(const TFileTransSession *session);
    void OnClient_CancelFileTransSessionExecute(const TFileTransSession *session);
    void OnClient_ChangeWebVisitorRemarkTextExecute(qint32 visitorId);
    void OnClient_OpenChatFormExecute(qint32 userId);
    // The session's peer when it has no conversation window open, else 0.
    qint32 PeerWithoutChatForm(const TFileTransSession *session) const;

    TClientSession &FSession;
    IDialogWizard *FWizard;
    std::unique_ptr<IDataModuleDesktop> FDesktop;
    TIconLoader FIconLoader;
    QList<QAction *> FActions;
    QHash<QString, QAction *> FActionsByName;
    QStringList FMenuNames;
    QHash<QString, TVTPopupMenu *> FMenus;
    std::vector<std::unique_ptr<TVTPopupMenu>> FMenuObjects;
    QList<QIcon> FUserMenuIcons;
    TMenuTarget FTarget;
    std::unique_ptr<IRowMenus> FRowMenus;
    // One connection per notice, in the order they are made.
    std::vector<QMetaObject::Connection> FNotices;
};

// The program's module; null before the main block makes it and after it is
// freed.
TdmMain *GetDMMain();
void SetDMMain(TdmMain *module);
