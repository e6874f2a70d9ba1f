#pragma once
// Every option of the client in eleven groups. Nine live in the user's
// "Config.xml"; the server list and the devices have files of their own
// under the installation root. The configuration exists with its defaults
// from the engine's creation; a login loads the user's options, completes
// them and writes them back. Windows change the fields and call SaveData.

#include "VTCore_MultimediaOptions.h"
#include "VTCore_NetworkOptions.h"
#include "VTCore_SoundQueue.h"

#include <QString>
#include <QStringList>

class TCurrentUser;
class TLocalUserManager;

struct TGeneralOptions {
    bool AutoRun = false;
    bool AutoLogin = false; // copied into the user's remembered login on save
    bool ShowLoginInfo = false;
    bool TopMost = true;
    bool AutoHideMainWnd = true;
    bool QueryWhenCloseMainWnd = true;
    bool ExitAppWhenCloseMainWnd = false;
    bool ZVS_Contacts_LargeShow = true;
    bool ZVS_Contacts_ShowUserId = false;
    quint8 ZVS_Contacts_SortType = 0;
    bool ZVS_Groups_LargeShow = true;
    quint8 ZVS_Groups_SortType = 1;
    bool ZVS_Rooms_LargeShow = true;
    quint8 ZVS_Rooms_SortType = 1;
    bool ZVS_WebApps_LargeShow = true;
    bool ZVS_WebApps_ShowAppURL = false;
    bool KeepFileTransHint = true;
    // Where the file choosers open next: the folder of the last choice.
    QString FileChooserFolder;
    friend bool operator==(const TGeneralOptions &, const TGeneralOptions &) = default;
};

// Shortcut codes: virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt; 0 is no key.
struct THotkeyOptions {
    bool ReadMsg = false;
    int ReadMsg_KeyValue = 0;
    bool OpenMsgBox = false;
    int OpenMsgBox_KeyValue = 0;
    bool ScreenCapture = false;
    int ScreenCapture_KeyValue = 0;
    bool ScreenCapture_HideChatForm = false;
    friend bool operator==(const THotkeyOptions &, const THotkeyOptions &) = default;
};

struct TUserRootOptions {
    int UserRootType = 0;
    QString CustomUserRoot;
    friend bool operator==(const TUserRootOptions &, const TUserRootOptions &) = default;
};

struct TSoftUpdateOptions {
    quint8 SoftUpdateOptions = 1; // 0..3
    friend bool operator==(const TSoftUpdateOptions &, const TSoftUpdateOptions &) = default;
};

struct TLoginStatusOptions {
    bool AutoLoginStatus = true;
    int NoneMouseTime = 5;           // minutes
    quint8 NoneMouseLoginStatus = 2; // 2 Leave or 3 Busy
    bool TurnToBusyWhenFullScreen = true;
    friend bool operator==(const TLoginStatusOptions &, const TLoginStatusOptions &) = default;
};

// The default chat font text: the user-interface font, 9 points, no style,
// colour 0.
QString DefaultChatFontString();

struct TChatOptions {
    QString FontString = DefaultChatFontString();
    bool ShowWritingStatus = true;
    bool EnableShakeWindow = true;
    quint8 SendMsgKey = 0; // 0 Enter sends, 1 Ctrl+Enter sends
    bool BusyRelay = true;
    QString BusyText = QStringLiteral(u"我正在忙，稍后再与您联系。");
    bool LeaveRelay = true;
    QString LeaveText = QStringLiteral(u"您好，我现在不在，有事请留言。");
    bool QuietRelay = true;
    QString QuietText = QStringLiteral(u"正在工作中，请勿打扰。");
    QStringList QuickReplyList;
    friend bool operator==(const TChatOptions &, const TChatOptions &) = default;
};

struct TFileTransOptions {
    QString SavePath;     // received files; ends with '/' once set
    quint8 SafeLevel = 0; // 0 accept all, 1 refuse executables, 2 refuse all
    bool RenameExecuteFile = true;

    // Stores the path trimmed, with a trailing '/' when not empty.
    void SetSavePath(const QString &path);
    friend bool operator==(const TFileTransOptions &, const TFileTransOptions &) = default;
};

struct TSysMsgReminderOptions {
    bool AutoPopup = true;
    bool DelayClose = false;
    int DelayTime = 10;
    friend bool operator==(const TSysMsgReminderOptions &,
                           const TSysMsgReminderOptions &) = default;
};

class TSystemConfig
{
public:
    // The current user gives the user root and id; the remembered logins get
    // the AutoLogin choice on save. Both belong to the engine and outlive
    // this object. The server list is read at once.
    TSystemConfig(const TCurrentUser &currentUser, TLocalUserManager &localUsers,
                  int soundIntervalMs = TSoundOptions::PlayInterval);
    TSystemConfig(const TSystemConfig &) = delete;
    TSystemConfig &operator=(const TSystemConfig &) = delete;

    TGeneralOptions GeneralOptions;
    THotkeyOptions HotkeyOptions;
    TSoundOptions SoundOptions;
    TUserRootOptions UserRootOptions;
    TNetworkOptions NetworkOptions;
    TSoftUpdateOptions SoftUpdateOptions;
    TLoginStatusOptions LoginStatusOptions;
    TChatOptions ChatOptions;
    TMultimediaOptions MultimediaOptions;
    TFileTransOptions FileTransOptions;
    TSysMsgReminderOptions SysMsgReminderOptions;

    // <user root>Config.xml.
    QString ConfigFileName() const;

    // Loads the server list, the devices, then the user's Config.xml. The
    // nine groups of Config.xml start from their defaults, so nothing of a
    // previous login's user carries over.
    void LoadData();
    // An empty received-files folder becomes <user root>Received Files/.
    void InitWhenLoginSuccess();
    // Writes the three files, then brings the user's remembered login in line
    // with GeneralOptions.AutoLogin.
    void SaveData();

private:
    template <class F> void ForEachConfigGroup(F &&visit);
    void ResetConfigGroups();

    const TCurrentUser &FCurrentUser;
    TLocalUserManager &FLocalUsers;
};
