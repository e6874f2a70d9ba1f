#include "VTCore_SystemConfig.h"

#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_OptionFields.h"
#include "VTException.h"
#include "VTUI_Services.h"

#include <QDir>
#include <array>

namespace
{

constexpr const char *Unit = "VTCore_SystemConfig";

TErrorSite Site(const char *method)
{
    return {CorePackage, Unit, method};
}

using OptionsXml::TLoadRule;
template <class G> using TField = OptionsXml::TOptionField<G>;

// A code read as a number (fallback for a text that is not one), then kept
// when it is one of the allowed values and replaced by otherwise when not.
template <int Fallback, int Otherwise, int... Allowed> int KeepOr(std::optional<int> parsed)
{
    const int value = parsed.value_or(Fallback);
    return ((value == Allowed) || ...) ? value : Otherwise;
}

int ZeroIfBad(std::optional<int> parsed)
{
    return parsed.value_or(0);
}

const std::array<TField<TGeneralOptions>, 18> GeneralFields{{
    {"AutoRun", &TGeneralOptions::AutoRun, TLoadRule::Bool},
    {"AutoLogin", &TGeneralOptions::AutoLogin, TLoadRule::Bool},
    {"ShowLoginInfo", &TGeneralOptions::ShowLoginInfo, TLoadRule::Bool},
    {"TopMost", &TGeneralOptions::TopMost, TLoadRule::Bool},
    {"AutoHideMainWnd", &TGeneralOptions::AutoHideMainWnd, TLoadRule::Bool},
    {"QueryWhenCloseMainWnd", &TGeneralOptions::QueryWhenCloseMainWnd, TLoadRule::Bool},
    {"ExitAppWhenCloseMainWnd", &TGeneralOptions::ExitAppWhenCloseMainWnd, TLoadRule::Bool},
    {"ZVS_Contacts_LargeShow", &TGeneralOptions::ZVS_Contacts_LargeShow, TLoadRule::Bool},
    {"ZVS_Contacts_ShowUserId", &TGeneralOptions::ZVS_Contacts_ShowUserId, TLoadRule::Bool},
    {"ZVS_Contacts_SortType", &TGeneralOptions::ZVS_Contacts_SortType, TLoadRule::RawInt},
    {"ZVS_Groups_LargeShow", &TGeneralOptions::ZVS_Groups_LargeShow, TLoadRule::Bool},
    {"ZVS_Groups_SortType", &TGeneralOptions::ZVS_Groups_SortType, TLoadRule::RawInt},
    {"ZVS_Rooms_LargeShow", &TGeneralOptions::ZVS_Rooms_LargeShow, TLoadRule::Bool},
    {"ZVS_Rooms_SortType", &TGeneralOptions::ZVS_Rooms_SortType, TLoadRule::RawInt},
    {"ZVS_WebApps_LargeShow", &TGeneralOptions::ZVS_WebApps_LargeShow, TLoadRule::Bool},
    {"ZVS_WebApps_ShowAppURL", &TGeneralOptions::ZVS_WebApps_ShowAppURL, TLoadRule::Bool},
    {"KeepFileTransHint", &TGeneralOptions::KeepFileTransHint, TLoadRule::Bool},
    {"FileChooserFolder", &TGeneralOptions::FileChooserFolder, TLoadRule::Path},
}};

const std::array<TField<THotkeyOptions>, 7> HotkeyFields{{
    {"ReadMsg", &THotkeyOptions::ReadMsg, TLoadRule::Bool},
    {"ReadMsg_KeyValue", &THotkeyOptions::ReadMsg_KeyValue, TLoadRule::Int, ZeroIfBad},
    {"OpenMsgBox", &THotkeyOptions::OpenMsgBox, TLoadRule::Bool},
    {"OpenMsgBox_KeyValue", &THotkeyOptions::OpenMsgBox_KeyValue, TLoadRule::Int, ZeroIfBad},
    {"ScreenCapture", &THotkeyOptions::ScreenCapture, TLoadRule::Bool},
    {"ScreenCapture_KeyValue", &THotkeyOptions::ScreenCapture_KeyValue, TLoadRule::Int, ZeroIfBad},
    {"ScreenCapture_HideChatForm", &THotkeyOptions::ScreenCapture_HideChatForm, TLoadRule::Bool},
}};

const std::array<TField<TSoundValues>, 8> SoundFields{{
    {"Enable", &TSoundValues::Enable, TLoadRule::Bool},
    {"Message", &TSoundValues::Message, TLoadRule::Path},
    {"GroupMessage", &TSoundValues::GroupMessage, TLoadRule::Path},
    {"RoomMessage", &TSoundValues::RoomMessage, TLoadRule::Path},
    {"WebVisitorMessage", &TSoundValues::WebVisitorMessage, TLoadRule::Path},
    {"OtherUserLogin", &TSoundValues::OtherUserLogin, TLoadRule::Path},
    {"Multimedia", &TSoundValues::Multimedia, TLoadRule::Path},
    {"ShakeWindow", &TSoundValues::ShakeWindow, TLoadRule::Path},
}};

const std::array<TField<TUserRootOptions>, 2> UserRootFields{{
    {"UserRootType", &TUserRootOptions::UserRootType, TLoadRule::Int},
    {"CustomUserRoot", &TUserRootOptions::CustomUserRoot, TLoadRule::Path},
}};

const std::array<TField<TSoftUpdateOptions>, 1> SoftUpdateFields{{
    {"SoftUpdateOptions", &TSoftUpdateOptions::SoftUpdateOptions, TLoadRule::Int,
     KeepOr<0, 2, 0, 1, 3>},
}};

const std::array<TField<TLoginStatusOptions>, 4> LoginStatusFields{{
    {"AutoLoginStatus", &TLoginStatusOptions::AutoLoginStatus, TLoadRule::Bool},
    {"NoneMouseTime", &TLoginStatusOptions::NoneMouseTime, TLoadRule::Int},
    {"NoneMouseLoginStatus", &TLoginStatusOptions::NoneMouseLoginStatus, TLoadRule::Int,
     KeepOr<2, 2, 3>},
    {"TurnToBusyWhenFullScreen", &TLoginStatusOptions::TurnToBusyWhenFullScreen, TLoadRule::Bool},
}};

const std::array<TField<TChatOptions>, 11> ChatFields{{
    {"FontString", &TChatOptions::FontString, TLoadRule::Text},
    {"ShowWritingStatus", &TChatOptions::ShowWritingStatus, TLoadRule::Bool},
    {"EnableShakeWindow", &TChatOptions::EnableShakeWindow, TLoadRule::Bool},
    {"SendMsgKey", &TChatOptions::SendMsgKey, TLoadRule::Int, KeepOr<1, 1, 0>},
    {"BusyRelay", &TChatOptions::BusyRelay, TLoadRule::Bool},
    {"BusyText", &TChatOptions::BusyText, TLoadRule::Text},
    {"LeaveRelay", &TChatOptions::LeaveRelay, TLoadRule::Bool},
    {"LeaveText", &TChatOptions::LeaveText, TLoadRule::Text},
    {"QuietRelay", &TChatOptions::QuietRelay, TLoadRule::Bool},
    {"QuietText", &TChatOptions::QuietText, TLoadRule::Text},
    {"QuickReplyList", &TChatOptions::QuickReplyList, TLoadRule::TextList},
}};

const std::array<TField<TFileTransOptions>, 3> FileTransFields{{
    {"SavePath", &TFileTransOptions::SavePath, TLoadRule::Path},
    {"SafeLevel", &TFileTransOptions::SafeLevel, TLoadRule::Int, KeepOr<1, 1, 0, 2>},
    {"RenameExecuteFile", &TFileTransOptions::RenameExecuteFile, TLoadRule::Bool},
}};

const std::array<TField<TSysMsgReminderOptions>, 3> SysMsgReminderFields{{
    {"AutoPopup", &TSysMsgReminderOptions::AutoPopup, TLoadRule::Bool},
    {"DelayClose", &TSysMsgReminderOptions::DelayClose, TLoadRule::Bool},
    {"DelayTime", &TSysMsgReminderOptions::DelayTime, TLoadRule::Int},
}};

const QString RootName = QStringLiteral("Config");

} // namespace

QString DefaultChatFontString()
{
    return FontToString(QFont(UiServices().UIFontName(), 9), true, 0);
}

void TFileTransOptions::SetSavePath(const QString &path)
{
    Guarded(Site("TFileTransOptions.SetSavePath"), [&] {
        SavePath = path.trimmed();
        if (!SavePath.isEmpty() && !SavePath.endsWith(u'/'))
            SavePath += u'/';
    });
}

TSystemConfig::TSystemConfig(const TCurrentUser &currentUser, TLocalUserManager &localUsers,
                             int soundIntervalMs)
    : SoundOptions(soundIntervalMs), FCurrentUser(currentUser), FLocalUsers(localUsers)
{
}

// The nine groups of Config.xml in file order, each with its element name
// and field table; the sound group without its queue.
template <class F> void TSystemConfig::ForEachConfigGroup(F &&visit)
{
    visit("GeneralOptions", GeneralOptions, GeneralFields);
    visit("HotkeyOptions", HotkeyOptions, HotkeyFields);
    visit("SoundOptions", static_cast<TSoundValues &>(SoundOptions), SoundFields);
    visit("UserRootOptions", UserRootOptions, UserRootFields);
    visit("SoftUpdateOptions", SoftUpdateOptions, SoftUpdateFields);
    visit("LoginStatusOptions", LoginStatusOptions, LoginStatusFields);
    visit("ChatOptions", ChatOptions, ChatFields);
    visit("FileTransOptions", FileTransOptions, FileTransFields);
    visit("SysMsgReminderOptions", SysMsgReminderOptions, SysMsgReminderFields);
}

void TSystemConfig::ResetConfigGroups()
{
    ForEachConfigGroup([](const char *, auto &group, const auto &) {
        group = std::remove_reference_t<decltype(group)>{};
    });
}

QString TSystemConfig::ConfigFileName() const
{
    return Guarded(Site("TSystemConfig.ConfigFileName"), [&] {
        const QString root = FCurrentUser.GetUserRoot();
        return root.isEmpty() ? QString() : root + QStringLiteral("Config.xml");
    });
}

void TSystemConfig::LoadData()
{
    // Each own-file group reports its own failure; Config.xml loads anyway.
    NetworkOptions.LoadData();
    MultimediaOptions.LoadData();
    Guarded(Site("TSystemConfig.LoadData"), [&] {
        ResetConfigGroups();
        const QString fileName = ConfigFileName();
        QDomDocument doc;
        if (fileName.isEmpty() || !OptionsXml::LoadDocument(fileName, doc))
            return;
        const QDomElement root = doc.documentElement();
        ForEachConfigGroup([&](const char *name, auto &group, const auto &fields) {
            const QDomElement element = OptionsXml::ChildElement(root, QString::fromLatin1(name));
            if (!element.isNull())
                OptionsXml::LoadFields(element, group, fields);
        });
        FileTransOptions.SetSavePath(FileTransOptions.SavePath);
    });
}

void TSystemConfig::InitWhenLoginSuccess()
{
    Guarded(Site("TSystemConfig.InitWhenLoginSuccess"), [&] {
        if (FileTransOptions.SavePath.trimmed().isEmpty())
            FileTransOptions.SetSavePath(FCurrentUser.GetUserRoot() +
                                         QStringLiteral("Received Files/"));
    });
}

void TSystemConfig::SaveData()
{
    NetworkOptions.SaveData();
    MultimediaOptions.SaveData();
    Guarded(Site("TSystemConfig.SaveData"), [&] {
        const QString fileName = ConfigFileName();
        if (fileName.isEmpty())
            throw Exception(QStringLiteral("No user is logged in"));
        QDomDocument doc = OptionsXml::NewDocument(RootName);
        QDomElement root = doc.documentElement();
        ForEachConfigGroup([&](const char *name, auto &group, const auto &fields) {
            QDomElement element = OptionsXml::AddElement(root, QString::fromLatin1(name));
            OptionsXml::SaveFields(element, group, fields);
        });
        OptionsXml::SaveDocument(doc, fileName);

        const TLocalUserPtr user = FLocalUsers.FindLocalUser(FCurrentUser.UserId);
        if (user && user->AutoLogin != GeneralOptions.AutoLogin) {
            user->AutoLogin = GeneralOptions.AutoLogin;
            FLocalUsers.SaveLocalUsers();
        }
    });
}
