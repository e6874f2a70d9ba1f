#pragma once
// Unit LoginFrm: the login window. The user types or picks an account,
// types a password (or keeps the remembered one behind a placeholder),
// chooses a status and logs in through the session; while it logs in, the
// inputs give way to an animation and a line naming the current stage. A
// success is the program's to follow: its runtime shows the main window in
// this window's place, which then closes this window. The command line
// ("-user", "-pwd", "-chat") is read once per process, by the first login
// window.
//
// What the login window needs of the rest of the program (the data
// module's system menu, the updater, the end of the program) comes through
// the TLoginFormSeams it is made with, so it works and is tested without
// them.

#include "PopupForm_LocalUsersFrm.h"
#include "VTUI_AnimatedImage.h"
#include "VTUI_FormFamily.h"

#include <QBasicTimer>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TClientSession;
class TVTButton;
class TVTCheckBox;
class TVTComboBox;
class TVTDropDownButton;
class TVTLabel;
class TVTLinkLabel;
class TVTPasswordEdit;
class TVTPopupMenu;
class TVTImageList;
class QAction;

// The error report's package tag of this unit, and of its title drawing.
inline constexpr const char *LoginFrmPackage = "Quorvel.exe";
inline constexpr const char *LoginFrmTitlePackage = "VTMainFrame.bpl";
inline constexpr const char *LoginFrmUnit = "LoginFrm";

// The window's properties that mirror its mode and its stage line, for
// whoever reads the window from outside.
inline constexpr const char *LoginingProperty = "logining";
inline constexpr const char *StageTextProperty = "stageText";

// What a remembered password is shown as.
inline constexpr const char16_t *LoginPasswordPlaceholder = u"518273946251";

// What the login window asks of the rest of the program; an empty member
// does nothing (Terminate: quits the event loop; Arguments: the process's
// own). The program's are made by DefaultLoginFormSeams (AppRuntime).
struct TLoginFormSeams {
    // Pops the system menu up at a screen point (the Help button).
    std::function<void(const QPoint &point)> PopupSystemMenu;
    // Starts the updater again, as at start (every login click).
    std::function<void()> LaunchUpdater;
    // Ends the program (closing the window while not logged in).
    std::function<void()> Terminate;
    // The parameters the command line is read from.
    std::function<QStringList()> Arguments;
};
// The command line is read once per process; this lets the next login
// window read it again (tests).
void ResetLoginCommandLineRead();

// The status button's index (0 online .. 4 hide) of a stored status code
// (1..5); anything else, from a hand-edited file, is online.
int LoginStatusIndex(int storedStatus);
// The status code a login asks for at a button index.
quint8 LoginStatusCode(int index);
// The hint of the status button at an index.
QString LoginStatusHint(int index);

// The window's bounds at creation: near the right edge of the screen, just
// below the work area's top, 300 wide and 620 high (560 when the work area
// is lower than 620).
QRect DefaultLoginFormBounds(const QRect &screen, const QRect &workArea);
// A saved place moved into the work area: its right edge at least 15 pixels
// left of the work area's, its left, top and bottom inside it.
QRect ClampLoginFormBounds(const QRect &saved, const QRect &workArea);

// "Config/LoginForm.xml" under the installation root.
QString LoginFormConfigFile();
// The saved bounds, each value defaulting to current's when it is no
// number; nothing when the file is missing (or, reported, unreadable or
// missing a value).
std::optional<QRect> ReadLoginFormConfig(const QString &file, const QRect &current);
// Writes the file anew (UTF-16 with byte-order mark); raises on failure.
void WriteLoginFormConfig(const QString &file, const QRect &bounds);

class TfrmLogin : public TVTLoginForm
{
public:
    explicit TfrmLogin(TClientSession &session, TLoginFormSeams seams = {},
                       QWidget *parent = nullptr);
    ~TfrmLogin() override;

    // Controls, as the form declares them.
    TVTButton *btnLogin;
    TVTComboBox *cbLoginName;
    TVTCheckBox *chkRememberPWD;
    TVTCheckBox *chkAutoLogin;
    TVTDropDownButton *btnLoginStatus;
    TVTLabel *lblLoginName;
    TVTLabel *lblPassword;
    TVTLinkLabel *lblRegister;
    TVTLinkLabel *lblForgetPWD;
    TVTPopupMenu *ppmLoginStatus;
    std::vector<QAction *> MenuItems; // Online, Leave, Busy, Quiet, Hide
    TVTLinkLabel *lblNetwork;
    TVTPasswordEdit *edtPassword;

    // ---- State, for the program and tests.
    bool AllowAutoLogin() const { return FAllowAutoLogin; }
    void SetAllowAutoLogin(bool value) { FAllowAutoLogin = value; }
    bool Logining() const { return FLogining; }
    const QString &StageText() const { return FStageText; }
    int LoginStatusTag() const { return FStatusIndex; }
    // The remembered password stands behind the placeholder, untouched.
    bool PlaceholderShown() const { return FPlaceholderShown; }
    TfrmPopupForm_LocalUsers *LocalUsersForm() const
    {
        return static_cast<TfrmPopupForm_LocalUsers *>(FLocalUsersForm.data());
    }
    const AnimatedImage &LoadingImage() const { return FLoadingImage; }
    bool AnimationRunning() const { return FAnimationTimer.isActive(); }
    // The client (content) size the layout works with.
    QSize ClientSize() const;

    // ---- Operations.
    void LoadConfig();
    void SaveConfig();
    void LoadLocalUsers();
    void RealignControls();
    void btnLoginClick();
    void ChangeFormStatus(bool logining);
    void ChangeLoginStatus(int index);
    void btnLoginStatusClick();
    void chkAutoLoginClick();
    void edtPasswordChange();
    void WriteFalsePassword();
    void cbLoginNameChange();
    void HitTestLocalUser();
    void cbLoginNameDropDown();
    void lblRegisterClick();
    void lblForgetPWDClick();
    void lblNetworkClick();
    // The animation timer's tick (every 10 ms while it runs).
    void OnLoadingDrawTimer();

    static constexpr int AnimationTimerMs = 10;
    static constexpr int LinksMinClientHeight = 541;

protected:
    void InitFormParams() override;
    void DrawCustomTitle(QPainter &graphics, const QRect &caption) override;
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;
    void LoadResources() override;
    void ClickHelpBtn() override;

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void FormCreate();
    void CreateControls();
    void FirstAlignControls();
    void PrepareFirstShow();
    void UpdateAnimationTimer();
    void PublishState();
    // Follows the session's login road: the stage line, a return to the
    // inputs when it fails, a registered account's id.
    void ConnectSession();
    bool ReadCommandLine();
    // The saved accounts' login names, for the box's list.
    QStringList LocalLoginNames() const;
    void OnLocalUsersPopupFormChange();
    void OnLocalUsersPopupFormDestroy(QObject *gone);
    void SetInputsVisible(bool visible);
    // The first saved account whose id or user name is text.
    void FillFromLocalUser(bool byText);

    TClientSession &FSession;
    const TLoginFormSeams FSeams;
    bool FAllowAutoLogin = false;
    bool FControlsAligned = false;
    TBitmapPtr FTitleBlackImage;
    TBitmapPtr FTitleWhiteImage;
    int FTitleOffsetX = 0;
    int FTitleOffsetY = 0;
    TBitmapPtr FTopBackground;
    TBitmapPtr FTopImage;
    int FTopImageY = 0;
    AnimatedImage FLoadingImage;
    bool FLogining = false;
    QString FStageText;
    int FFrameIndex = 0;
    QBasicTimer FAnimationTimer;
    int FAnimationCounter = 0;
    // Kept as a widget: its destroyed signal comes when only that is left.
    QPointer<QWidget> FLocalUsersForm;
    QString FStoredPassword;
    // Set while the placeholder is written; the change it makes is not the
    // user's.
    bool FWritingPlaceholder = false;
    // The placeholder is shown and nobody has edited it since.
    bool FPlaceholderShown = false;
    int FStatusIndex = 0;
    std::unique_ptr<TVTImageList> imglstLoginStatus;
};

// Makes the login window (with session and seams) when there is none;
// automatic login is allowed only by the start. Bounds positive in all four
// values replace the saved place. The window is shown in front.
void OpenLoginForm(TClientSession &session, const TLoginFormSeams &seams, const QRect &bounds,
                   bool allowAutoLogin);
// Hides and frees the login window (which saves its place).
void CloseLoginForm();
// Decodes the pictures the login window shows into the package's cache, for
// a start with time to spare before the window can be made.
void PrefetchLoginFormPictures();
// The login window, or null.
TfrmLogin *LoginForm();
