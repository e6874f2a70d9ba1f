#pragma once
// Unit MainFrm: the program's main window. A narrow skinned panel with the
// logged-in user (face, name and status, signature), the counters at the
// top right, the lookup box, six tabs for the list views and the bottom bar
// of tools. One instance lives for the whole run: made hidden at start,
// shown by a login's success, hidden again by a logout.
//
// The class is spread over five files: MainFrm.cpp (construction, layout,
// pictures, painting, show and hide, logout), MainFrm_UserArea.cpp (what
// the user clicks), MainFrm_Notify.cpp (the session's notifications and
// reconnection), MainFrm_Tray.cpp (the tray icon) and MainFrm_System.cpp
// (the desktop's interfaces).

#include "ListPages.h"
#include "TrayIcon.h"
#include "VTUI_MainForm.h"
#include "VTUI_Resource.h"
#include "VTUI_ZoneGeometry.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class IGlobalHotKeys;
class QMenu;
class TClientSession;
class TVTBitBtn;
class TVTEdit;
class TVTImageBox;
class TVTPageControl;
class TVTPanel;
class TVTQuickLaunchBar;
class TVTQuickLaunchItem;
class TVTSpeedButton;
class TVTStartMenu;
class TVTTabSheet;
class TVTZonePage;
class TVTZoneView;
class TfrmPopupForm_LookupResult;
struct TLookupItem;
enum class TLookupItemType;

inline constexpr const char *MainFrmPackage = "Main.bpl";
inline constexpr const char *MainFrmUnit = "MainFrm";

// Milliseconds of one tick of the reconnection timer (one second unless set):
// tests that drop the connection shorten the wait for the next login.
inline constexpr const char *ReconnectTickVariable = "VT_RECONNECT_TICK_MS";

// The text of a refused login's error code.
QString LoginErrorText(int code);
inline const QString ConnectErrorText = QStringLiteral(u"连接服务器失败，请重新登录。");
inline const QString LoginTimeOutText = QStringLiteral(u"登录超时！");

// The caption of a status code (0 offline .. 5 hidden; others offline).
QString GetLoginStatusString(int status);
// The caption of an empty signature.
inline const QString SignPlaceholder = QStringLiteral(u"编辑个性签名");
// The width of a counter button showing n (22 when nothing is shown).
int CounterButtonWidth(int n);
// The hint of the system-messages button with n to-do items.
QString SysMsgButtonHint(int n);
// The name button's width for a caption of textWidth pixels (at most 228),
// and no wider than a client of clientWidth pixels leaves it: it ends where
// the signature line ends, 6 pixels from the right edge.
int UserButtonWidth(int textWidth, int clientWidth = 1 << 20);

// What the window asks of the rest of the program: the program's own come
// from DefaultMainFormSeams and the composition root; tests put recorders in.
// An unset seam does nothing (the tray icon and the program's end have
// defaults of their own).
struct TMainFormSeams {
    // Opens a web application of a quick-launch item.
    std::function<void(TVTQuickLaunchItem *item)> OpenWebApp;
    // Opens the message-box popup below point (screen), right-aligned to
    // rightEdge when it would pass the screen; null when none is built.
    std::function<QWidget *(QWidget *owner, const QPoint &point, int rightEdge)>
        OpenMsgBoxPopupForm;
    // The logout steps that reach other windows and the skin.
    std::function<void()> CloseAboutForm, CloseLoginForm, CloseAllForms, ChangeToDefaultTheme;
    // The tray icon, made once per window.
    std::function<std::unique_ptr<ITrayIcon>()> CreateTrayIcon;
    // The message-box summary at a screen point (the tray's single click).
    std::function<void(const QPoint &point)> ShowMessageBoxHint;
    // The login window, opened from the tray with no place and no automatic
    // login.
    std::function<void()> OpenLoginForm;
    // Starts the updater again (the start menu's item).
    std::function<void()> LaunchUpdater;

    // ---- System interfaces (MainFrm_System.cpp).
    // The desktop's hot keys, held by whoever made the window and living
    // longer than it (TfrmMain::CreateDesktopHotKeys); their presses reach
    // the window's WMHotKey through their maker. Unset: none.
    IGlobalHotKeys *HotKeys = nullptr;
    // Where other programs of the user find the window; unset: nowhere.
    std::function<QString()> CopyDataPath;
    // The screen-capture tool (the facade's by default).
    std::function<void()> ShowSnapScreen;
    // The program's end once the logout is done; unset: the event loop ends.
    std::function<void()> Terminate;
    // Whether suspend and resume are listened for on the system bus.
    bool WatchSleep = false;
    // Whether SIGTERM, SIGHUP and the session manager's request end the
    // program through its logout.
    bool CatchTerminationSignals = false;
};
// The program's own seams that need nothing of other windows: the closes
// through the dialog facade, the default theme, the desktop's tray icon and
// its system interfaces (TfrmMain::UseDesktopSystemInterfaces). The
// composition root adds the hot keys, the links to the login window, the
// message-box popup and summary, and the updater.
TMainFormSeams DefaultMainFormSeams();

class TfrmMain : public TVTMainForm
{
public:
    // session and pages outlive the window. Made while the session is
    // logged in (an automatic login that succeeded first), the window fills
    // itself as a login's success does.
    TfrmMain(TClientSession &session, const TListPages &pages, TMainFormSeams seams = {},
             QWidget *parent = nullptr);
    ~TfrmMain() override;

    // ---- Controls, as the form declares them.
    TVTImageBox *imgboxFace;
    TVTPanel *pnlLookupBar;
    TVTEdit *edtLookupText;
    TVTSpeedButton *btnChangeSkin;
    TVTBitBtn *btnUser;
    TVTBitBtn *btnSign;
    TVTEdit *edtSign;
    TVTBitBtn *btnMsgBox;
    TVTPageControl *pgctrlClient;
    TVTTabSheet *tbDepartments, *tbContacts, *tbGroups, *tbWebVisitors, *tbWebApps, *tbRecentItems;
    TVTZoneView *zvDepartments, *zvContacts, *zvGroups, *zvWebVisitors, *zvWebApps, *zvRecentItems;
    TVTBitBtn *btnSearch;
    TVTSpeedButton *btnMsgMng;
    TVTSpeedButton *btnFileMng;
    TVTSpeedButton *btnConfig;
    TVTQuickLaunchBar *QuickLaunchBar_Bottom;
    TVTQuickLaunchBar *QuickLaunchBar_Top;
    TVTBitBtn *btnSysMsg;
    TVTStartMenu *StartMenu;
    TVTBitBtn *btnMailBox;
    TVTSpeedButton *btnSMS;

    ITrayIcon &TrayIcon() const { return *FTrayIcon; }
    TClientSession &Session() const { return FSession; }
    const TMainFormSeams &Seams() const { return FSeams; }

    // ---- State, for the program and tests.
    bool Logined() const { return FLogined; }
    bool ControlsAligned() const { return FControlsAligned; }
    int FirstAlignCount() const { return FFirstAlignCount; }
    bool LightIconsShown() const { return FLightIconsShown; }
    bool FlashingTrayIcon() const { return tmFlashTrayIcon.isActive(); }
    QWidget *StartMenuForm() const { return FStartMenuForm.data(); }
    TfrmPopupForm_LookupResult *LookupResultForm() const;
    QWidget *MsgBoxForm() const { return FMsgBoxForm.data(); }
    const QString &LastLoginFailureText() const { return FLastLoginFailureText; }
    // The client (content) size the layout works with.
    QSize ClientSize() const;
    // The zone view the wheel scrolls at a point of the window, if any.
    TVTZoneView *WheelTarget(const QPoint &pos) const;

    // ---- Operations (MainFrm.cpp).
    void FirstAlignControls();
    void AlignTopRightButtons();
    // Hides an empty bottom quick-launch bar and gives its band to the page
    // control (where no start button stands); shows it again with items.
    void AlignBottomBand();
    void ChangeBaseTextColor();
    // The main window's own part of a logout.
    void ClearLoginedData(bool hideTrayIcon);
    // Ends the logged-in state of the whole shell: each step runs even when
    // one before it failed, so that the logout and the tray's hiding always
    // happen.
    void ClearLoginData(bool hideTrayIcon);

    // ---- The user area and buttons (MainFrm_UserArea.cpp).
    void UpdateBtnUser(int status);
    void ReziseBtnUser();
    void UpdateImgBoxFace(bool reload);
    void UpdateMsgBoxButtonCaption(int n);
    void UpdateSysMsgButtonCaption(int n);
    void UpdateMailBoxButtonCaption(int n);
    void UpdateSignCaption(const QString &signature);
    void OpenMsgBoxPopupForm();
    // Opens the newest unread message-box item, leaving it unread.
    void OpenOneMsgBoxItem();
    void imgboxFaceClick();
    void btnUserClick();
    void btnSignMouseDown();
    void edtSignExit();
    void btnMsgBoxClick();
    void btnSysMsgClick();
    void btnChangeSkinClick();
    void btnConfigClick();
    void btnMsgMngClick();
    void btnFileMngClick();
    void btnSMSClick();
    void btnSearchClick();
    void QuickLaunchBarMouseDown();
    void QuickLaunchBar_BottomButtonClick(TVTQuickLaunchItem *item);
    void StartMenuClick();
    void edtLookupTextChange();
    void OnLookupResultPopupFormSelectItem(TLookupItemType itemType, const TLookupItem &item);

    // ---- Notifications (MainFrm_Notify.cpp), reconnection and the tray
    // (MainFrm_Tray.cpp). Each handler answers one of the session's signals
    // and takes its arguments.
    void OnClient_LogingExecute(int stage);
    void OnClient_ConnectErrorExecute();
    void OnClient_LoginTimeOutExecute();
    void OnClient_LoginErrorExecute(int code);
    void OnClient_LoginSuccessExecute();
    void OnClient_MainCmdDisconnectExecute();
    void OnClient_ForceOfflineExecute();
    void OnClient_ChangeUserInfoExecute();
    void OnClient_ChangeLoginStatusExecute();
    void OnClient_ChangeSignatureExecute();
    void OnClient_MsgBoxAfterChangeExecute();
    void OnClient_OtherUserFaceChangedExecute(qint32 userId);
    void OnClient_SystemConfigChangedExecute();
    void OnClient_DownloadWebAppImageExecute();
    void OnClient_MailBoxRefreshExecute(int count);
    void OnClient_DelayStartChatExecute(qint32 userId);
    void OnClient_ClearWebAppsExecute();
    void OnClient_GetWebAppsExecute();
    void OnClient_SMSErrorExecute(int code);
    void OnClient_RefreshToDoItemExecute();
    void InitWhenLoginSuccess();
    // Start at desktop login, top-most, auto-hide and the hot keys from the
    // options; bothWays also switches off what is off.
    void ApplySystemOptions(bool bothWays);
    void CheckMsgBoxNoReadedItems();
    void CheckToDoItems();
    void ShowThisLoginInfo();
    void MakeTrayIconHint();
    void ResetTrayIcon();
    // The timers' ticks, plain methods so tests need not wait for them.
    void tmFlashTrayIconTimer();
    void tmAutoConnectTimer();
    void tmDelayShowSomethingWhenLoginSuccessTimer();
    // The tray's activations.
    void TrayIconDblClick();
    void TrayIconMouseUp(const QPoint &cursor);
    void TrayIconClick(const QPoint &cursor);
    int AutoConnectTag() const { return FAutoConnectTag; }
    // The plain menu a D-Bus tray host shows; null for other hosts.
    QMenu *TrayHostMenu() const { return FTrayHostMenu.get(); }

    QTimer tmFlashTrayIcon;
    QTimer tmAutoConnect;
    QTimer tmDelayShowSomethingWhenLoginSuccess;
    // The single click's wait for a possible double click.
    QTimer tmTrayIconClick;

protected:
    void InitFormParams() override;
    void DrawCustomTitle(QPainter &graphics, const QRect &caption) override;
    void LoadResources() override;
    void ChangeSkinTheme() override;
    void ChangeSkinColor() override;
    void ChangeSkinBackGround() override;
    void ClickHelpBtn() override;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void InitControls();
    // Connects the handlers to the session's signals.
    void ConnectSession();
    template <class... A>
    void OnSession(void (TClientSession::*signal)(A...), void (TfrmMain::*handler)(A...),
                   const char *method, bool beforeLogin);
    // The zone page of a list page; null when the window has none (the
    // address list while it is switched off).
    TVTZonePage *ZonePage(TListPage page) const { return FZonePages[size_t(page)]; }
    void SetButtonIcons(bool light);
    void btnUserCustomPaint(QPainter &graphics, const QRect &rect);
    void pnlLookupBarCustomPaint(QPainter &graphics, const QRect &rect);
    void SetCounter(TVTBitBtn *button, int n);

    // The working set was trimmed, at the window's first hide.
    bool FWorkingSetTrimmed = false;
    bool FControlsAligned = false;
    TZoneWheel FWheel; // the notches of high-resolution wheels
    int FFirstAlignCount = 0;
    bool FLogined = false;
    // A login answer accepted the session; a forced log-off or a logout
    // ends that.
    bool FSessionAccepted = false;
    // The last login was the program's own after a lost connection (the
    // window still showed the user).
    bool FReconnected = false;
    bool FShowMailBox = false;
    bool FLightIconsShown = false;
    int FFlashTag = 0;
    QPointer<QWidget> FStartMenuForm;
    QPointer<QWidget> FLookupResultForm;
    QPointer<QWidget> FMsgBoxForm;
    TBitmapPtr FTitleBlackImage, FTitleWhiteImage;
    int FTitleOffsetX = 0;
    int FTitleOffsetY = 0;
    TBitmapPtr FArrowBlackImage, FArrowWhiteImage, FLookupBarBackground, FLookupBarButton;
    // MsgBox, MailBox, Config, ChangeSkin, MsgMng, SysMsgMng, FileMng, SMS, Search.
    std::array<QIcon, 9> FDeepColorIcons, FLightColorIcons;
    std::unique_ptr<ITrayIcon> FTrayIcon;
    QString FLastLoginFailureText;
    TClientSession &FSession;
    const TListPages &FListPages;
    TMainFormSeams FSeams;
    std::array<TVTZonePage *, ListPageCount> FZonePages{};

    // ---- Notifications, reconnection and the tray.
    void InitTray();
    void LoginFailed(const QString &text, bool authentication = false);
    void StopFlashing();
    void StartFlashing();
    void StartAutoConnect();
    void FillQuickLaunchBars();
    void RefreshQuickLaunchIcons();
    void ShowTrayIcon(TTrayIconIndex index);
    int FAutoConnectTag = 0;
    QPoint FTrayClickPoint;
    std::unique_ptr<QMenu> FTrayHostMenu;

    // ---- System interfaces (MainFrm_System.cpp).
public:
    // The hot keys' ids, in the order a pressed key is matched.
    static constexpr int HotKeyId_ReadMsg = 1;
    static constexpr int HotKeyId_OpenMsgBox = 2;
    static constexpr int HotKeyId_CutScreen = 3;
    // The answer to another program's request record; empty for none.
    QByteArray WMCOPYDATA(const QByteArray &request);
    // Runs the function of a pressed hot key.
    void WMHotKey(int id);
    // Each unregisters its key, then registers it when its option is on.
    void RegisterHotKey_ReadMsg();
    void RegisterHotKey_OpenMsgBox();
    void RegisterHotKey_CutScreen();
    void UnRegisterHotKey_ReadMsg();
    void UnRegisterHotKey_OpenMsgBox();
    void UnRegisterHotKey_CutScreen();
    // The desktop session's start entry, by the AutoRun option's caller.
    void RegisterAutoRun();
    void UnRegisterAutoRun();
    // The system goes to sleep (true) or woke up (false).
    void WMPowerBroadcast(bool suspending);
    // The desktop session ends: the logout, then the program's end.
    void WMQueryEndSession();
    // The path other programs reach the window at; empty when none.
    QString CopyDataPath() const;
    // Fills seams with the program's own desktop interfaces (the hot keys
    // apart: the composition root makes and holds them).
    static void UseDesktopSystemInterfaces(TMainFormSeams &seams);
    // The desktop's hot keys where a client may hold them (X11), else none;
    // pressed runs with a key's id.
    static std::unique_ptr<IGlobalHotKeys>
    CreateDesktopHotKeys(std::function<void(int id)> pressed);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct TSystemInterfaces;
    void InitSystemInterfaces();
    void RegisterHotKey(int id, bool on, int keyValue);
    void OpenChatByKey(const QString &key);
    // The program's end once the logout is done.
    void Terminate();
    std::unique_ptr<TSystemInterfaces, void (*)(TSystemInterfaces *)> FSystem{nullptr, nullptr};
    // The own status before the last suspend; -1 when none is held.
    int FStatusBeforeSuspend = -1;
};

// The one instance while it exists.
TfrmMain *MainForm();
// Shows, raises and activates the main window.
void ShowMainForm();
void HideMainForm();
// The one window's ClearLoginData; nothing while there is no main window (no
// shell is logged in then).
void ClearLoginData(bool hideTrayIcon);
