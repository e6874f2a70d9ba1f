#pragma once
// Unit ConfigFrm: the one settings window "系统设置". Ten pages chosen from
// a page list edit the option groups of the user's configuration; the
// controls are filled once, when the window is made, and Apply or OK copy
// them back, save the options and announce the change through the session
// (the main window then applies hot keys, autostart and stay-on-top). The
// network page holds the server-list panel, which saves its own changes;
// the device choice is made and saved in the device dialog.

#include "ConfigRules.h"
#include "VTUI_FormFamily.h"

#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QWidget;
class TClientSession;
class TSystemConfig;
class TVTButton;
class TVTCheckBox;
class TVTComboBox;
class TVTEdit;
class TVTHotKey;
class TVTLabel;
class TVTListModel;
class TVTListView;
class TVTPageControl;
class TVTPanel;
class TVTRadioButton;
class TVTTabSheet;

inline constexpr const char *ConfigFrmUnit = "ConfigFrm";

// Makes the server-list panel inside the network page (parent); the panel
// fills the page's group below its caption.
using TNetworkPanelFactory = std::function<QWidget *(QWidget *parent, TClientSession &session)>;

struct TConfigFormSeams {
    // The network page's list; the page shows only its caption when unset.
    TNetworkPanelFactory NetworkPanel;
};

// One switchable global hot key: on, off and the key.
struct TConfigHotKeyRow {
    TVTRadioButton *On = nullptr;
    TVTRadioButton *Off = nullptr;
    TVTHotKey *Key = nullptr;
};

// One sound: the file's read-only edit, the chooser and the play button.
struct TConfigSoundRow {
    TVTEdit *Edit = nullptr;
    TVTButton *Choose = nullptr;
    TVTButton *Play = nullptr;
};

// One automatic reply: the switch and the editable text.
struct TConfigReplyRow {
    TVTCheckBox *Check = nullptr;
    TVTComboBox *Text = nullptr;
};

class TfrmConfig : public TVTToolForm
{
public:
    // session outlives the window.
    explicit TfrmConfig(TClientSession &session, TConfigFormSeams seams = {},
                        QWidget *parent = nullptr);
    ~TfrmConfig() override;

    // ---- Controls.
    TVTListView *zvItems;
    TVTPageControl *pgctrlClient;
    std::array<TVTTabSheet *, ConfigPageCount> Pages{};
    TVTButton *btnOK, *btnCancel, *btnApply;
    // General.
    TVTCheckBox *chkAutoRun, *chkAutoLogin, *chkShowLoginInfo, *chkTopMost, *chkAutoHideMainWnd;
    TVTRadioButton *rbtnExitAppWhenCloseMainWnd, *rbtnMinAppWhenCloseMainWnd;
    // Hot keys: read a message, open the message box, capture the screen.
    TConfigHotKeyRow ReadMsg, OpenMsgBox, ScreenCapture;
    // Sounds: message, group message, web visitor, user online, call, shake.
    TVTCheckBox *chkSoundEnable;
    std::array<TConfigSoundRow, 6> Sounds;
    // Presence.
    TVTCheckBox *chkAutoLoginStatus, *chkTurnToBusyWhenFullScreen;
    TVTEdit *edtNoneMouseTime;
    TVTComboBox *cbNoneMouseLoginStatus;
    // Chat window.
    TVTCheckBox *chkShowWritingStatus, *chkEnableShakeWindow;
    TVTRadioButton *rbtnEnter, *rbtnCtrlEnter;
    // Replies: leave, busy, quiet; the quick replies.
    std::array<TConfigReplyRow, 3> Replies;
    TVTListView *zvQuickRelayList;
    TVTButton *btnAddQuickRelayText, *btnRemoveQuickRelayText;
    // File transfer.
    TVTRadioButton *rbtnFileSaveLevel_Low, *rbtnFileSaveLevel_Medium, *rbtnFileSaveLevel_High;
    TVTCheckBox *chkRenameExecuteFile;
    TVTEdit *edtRecvFileSavePath;
    TVTButton *btnChangeRecvFileSavePath, *btnOpenRecvFilePath;
    // Voice and video.
    TVTLabel *lblAudioCapture, *lblAudioRender, *lblVideoCapture;
    TVTButton *btnAudioDevice, *btnVideoDevice;
    // The network page's list panel; null when none was given.
    QWidget *NetworkPanel = nullptr;

    bool Modified() const { return FModified; }
    TConfigPage ActivePage() const;
    // The quick replies as listed.
    QStringList QuickReplies() const;

    void SelectPage(TConfigPage page);
    void SelectPageByKey(const QString &key);
    void SetModified(bool flag);
    void LoadConfig();
    void SaveConfig();

    void btnOKClick();
    void btnApplyClick();
    void btnCancelClick();
    void btnAddQuickRelayTextClick();
    void btnRemoveQuickRelayTextClick();
    void btnChangeRecvFileSavePathClick();
    void btnOpenRecvFilePathClick();
    void OnDeviceForm_DeviceChangedExecute();

protected:
    void InitFormParams() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ConfigFrm_Pages.cpp: the pages and their controls.
    void InitControls();
    void BuildGeneralPage(QWidget *page);
    void BuildHotKeyPage(QWidget *page);
    void BuildSoundPage(QWidget *page);
    void BuildLoginStatusPage(QWidget *page);
    void BuildChatFormPage(QWidget *page);
    void BuildMsgRelayPage(QWidget *page);
    void BuildFileTransPage(QWidget *page);
    void BuildMultimediaPage(QWidget *page);
    void BuildNetworkPage(QWidget *page);
    void BuildSoftUpdatePage(QWidget *page);
    TVTPanel *Group(QWidget *page, const QString &caption, int top, int height);
    TVTCheckBox *Check(QWidget *parent, const char *name, const QString &caption, int x, int y,
                       int width);
    TVTRadioButton *Radio(QWidget *parent, const char *name, const QString &caption, int x, int y,
                          int width);
    TVTButton *Button(QWidget *parent, const char *name, const QString &caption, int x, int y,
                      int width, std::function<void()> click);
    // A 24 x 22 button showing the package's icon, with a hint.
    TVTButton *IconButton(QWidget *parent, const char *name, const char *icon, const QString &hint,
                          int x, int y, std::function<void()> click);
    TConfigHotKeyRow HotKeyRow(QWidget *page, const char *name, const QString &caption, int top);
    void SoundRow(QWidget *page, int index, const char *kind, const QString &label, int top);
    TVTLabel *Label(QWidget *parent, const QString &caption, int x, int y);
    TConfigReplyRow ReplyRow(QWidget *group, const char *name, const QString &caption,
                             const QStringList &items, int top);

    // ConfigFrm_Options.cpp: the options in and out of the controls.
    TSystemConfig *Config() const;
    void LoadGeneral();
    void SaveGeneral();
    void LoadReplies();
    void SaveReplies();
    void ShowQuickReplies(const QStringList &replies);
    void ShowDeviceNames();
    void ChooseSound(int index);
    void PlaySound(int index);

    void EnableAutoLoginStatusControls(bool enabled);
    void QuickReplySelected(bool selected);

    TClientSession &FSession;
    TConfigFormSeams FSeams;
    bool FLoading = false;
    bool FModified = false;
    std::unique_ptr<TVTListModel> FPageRows;
    std::unique_ptr<TVTListModel> FQuickReplyRows;
};

// Opens the one settings window (made when none is open) on the page the
// key names, brought forward; the controls of an open one keep their edits.
void OpenConfigForm(TClientSession &session, const QString &pageKey,
                    const TConfigFormSeams &seams = {});
void CloseConfigForm();
// The open settings window, or null.
TfrmConfig *ConfigForm();
