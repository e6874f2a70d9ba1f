// The user's options: loading rules of Config.xml, the round trip, the
// completion at login, the remembered login's AutoLogin, and that a login
// starts from the defaults rather than the previous user's values.

#include "AppRootFixture.h"
#include "DebugOutput.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"

#include <functional>

class SystemConfigTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        LogInAs(1);
    }

    void LogInAs(int userId)
    {
        FCurrentUser.UserId = userId;
        FCurrentUser.UserRoot = TCurrentUser::DefaultUserRoot(userId);
    }
    QString UserFile(int userId) const { return QString("Users/%1/Config.xml").arg(userId); }
    void WriteConfig(int userId, const QString &groups)
    {
        WriteUtf16(UserFile(userId),
                   "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Config>" + groups + "</Config>");
    }

    TLoginParams FParams;
    TCurrentUser FCurrentUser;
    TLocalUserManager FLocalUsers{FParams, FCurrentUser};
};

TEST_F(SystemConfigTest, Defaults)
{
    TSystemConfig config(FCurrentUser, FLocalUsers);
    EXPECT_EQ(config.ChatOptions.FontString, "\"Tahoma\", 9, [], [000000]");
    EXPECT_EQ(config.ChatOptions.BusyText, QStringLiteral(u"我正在忙，稍后再与您联系。"));
    EXPECT_EQ(config.SoundOptions.GroupMessage, Root() + "Sound/Message.wav");
    EXPECT_EQ(config.SoundOptions.ShakeWindow, Root() + "Sound/ShakeWindow.wav");
    EXPECT_TRUE(config.GeneralOptions.TopMost);
    EXPECT_EQ(config.GeneralOptions.ZVS_Groups_SortType, 1);
    EXPECT_EQ(config.SoftUpdateOptions.SoftUpdateOptions, 1);
    EXPECT_EQ(config.LoginStatusOptions.NoneMouseLoginStatus, 2);
    EXPECT_EQ(config.SysMsgReminderOptions.DelayTime, 10);
    // The server list is read at creation.
    EXPECT_EQ(config.NetworkOptions.Items().size(), 1);
}

TEST_F(SystemConfigTest, LoadRules)
{
    using TGet = std::function<int(const TSystemConfig &)>;
    const TGet sendMsgKey = [](auto &c) { return c.ChatOptions.SendMsgKey; };
    const TGet safeLevel = [](auto &c) { return c.FileTransOptions.SafeLevel; };
    const TGet noneMouse = [](auto &c) { return c.LoginStatusOptions.NoneMouseLoginStatus; };
    const TGet softUpdate = [](auto &c) { return c.SoftUpdateOptions.SoftUpdateOptions; };
    const TGet readMsgKey = [](auto &c) { return c.HotkeyOptions.ReadMsg_KeyValue; };
    const TGet topMost = [](auto &c) { return int(c.GeneralOptions.TopMost); };
    const TGet autoRun = [](auto &c) { return int(c.GeneralOptions.AutoRun); };
    const TGet groupsSort = [](auto &c) { return c.GeneralOptions.ZVS_Groups_SortType; };
    const TGet delayTime = [](auto &c) { return c.SysMsgReminderOptions.DelayTime; };
    const TGet noneMouseTime = [](auto &c) { return c.LoginStatusOptions.NoneMouseTime; };
    const struct {
        const char *Group;
        const char *Element;
        const char16_t *Text;
        const TGet &Get;
        int Expected;
    } cases[] = {
        {"ChatOptions", "SendMsgKey", u"abc", sendMsgKey, 1},
        {"ChatOptions", "SendMsgKey", u"5", sendMsgKey, 1},
        {"ChatOptions", "SendMsgKey", u" 0 ", sendMsgKey, 0},
        {"FileTransOptions", "SafeLevel", u"7", safeLevel, 1},
        {"FileTransOptions", "SafeLevel", u"2", safeLevel, 2},
        {"FileTransOptions", "SafeLevel", u"", safeLevel, 1},
        {"LoginStatusOptions", "NoneMouseLoginStatus", u"4", noneMouse, 2},
        {"LoginStatusOptions", "NoneMouseLoginStatus", u"3", noneMouse, 3},
        {"LoginStatusOptions", "NoneMouseLoginStatus", u"x", noneMouse, 2},
        {"SoftUpdateOptions", "SoftUpdateOptions", u"2", softUpdate, 2},
        {"SoftUpdateOptions", "SoftUpdateOptions", u"9", softUpdate, 2},
        {"SoftUpdateOptions", "SoftUpdateOptions", u"3", softUpdate, 3},
        {"SoftUpdateOptions", "SoftUpdateOptions", u"", softUpdate, 0},
        {"HotkeyOptions", "ReadMsg_KeyValue", u"x", readMsgKey, 0},
        {"HotkeyOptions", "ReadMsg_KeyValue", u" 16465 ", readMsgKey, 16465},
        {"GeneralOptions", "TopMost", u"0", topMost, 0},
        {"GeneralOptions", "TopMost", u"yes", topMost, 1},
        {"GeneralOptions", "AutoRun", u"1", autoRun, 1},
        {"GeneralOptions", "AutoRun", u" tRuE ", autoRun, 1},
        {"GeneralOptions", "AutoRun", u"yes", autoRun, 0},
        {"GeneralOptions", "ZVS_Groups_SortType", u"258", groupsSort, 2},
        {"GeneralOptions", "ZVS_Groups_SortType", u" 2", groupsSort, 1},
        {"SysMsgReminderOptions", "DelayTime", u" 30 ", delayTime, 30},
        {"SysMsgReminderOptions", "DelayTime", u"x", delayTime, 10},
        {"LoginStatusOptions", "NoneMouseTime", u"1.5", noneMouseTime, 5},
        // An option outside its group is not looked for.
        {"ChatOptions", "DelayTime", u"30", delayTime, 10},
    };
    TSystemConfig config(FCurrentUser, FLocalUsers);
    for (const auto &c : cases) {
        WriteConfig(
            1, QString("<%1><%2>%3</%2></%1>").arg(c.Group, c.Element, QString::fromUtf16(c.Text)));
        config.LoadData();
        EXPECT_EQ(c.Get(config), c.Expected)
            << c.Element << " \"" << QString::fromUtf16(c.Text).toStdString() << '"';
    }
}

TEST_F(SystemConfigTest, TextsPathsAndLists)
{
    WriteConfig(1, "<ChatOptions><BusyText>  busy now </BusyText>"
                   "<QuickReplyList><Text> one </Text><Other>two</Other></QuickReplyList>"
                   "</ChatOptions>"
                   "<SoundOptions><Message> %approot%Sound/Ding.wav </Message></SoundOptions>"
                   "<FileTransOptions><SavePath> /data/in </SavePath></FileTransOptions>");
    TSystemConfig config(FCurrentUser, FLocalUsers);
    config.LoadData();
    EXPECT_EQ(config.ChatOptions.BusyText, "busy now");
    EXPECT_EQ(config.ChatOptions.QuickReplyList, QStringList({" one ", "two"}));
    EXPECT_EQ(config.SoundOptions.Message, Root() + "Sound/Ding.wav");
    EXPECT_EQ(config.FileTransOptions.SavePath, "/data/in/");

    // A login starts from the defaults: a list held before is not kept when
    // the file has none.
    config.ChatOptions.QuickReplyList = {"held"};
    WriteConfig(1, "<ChatOptions/>");
    config.LoadData();
    EXPECT_TRUE(config.ChatOptions.QuickReplyList.isEmpty());
}

TEST_F(SystemConfigTest, SaveDataRoundTrip)
{
    TSystemConfig config(FCurrentUser, FLocalUsers);
    config.GeneralOptions.AutoRun = true;
    config.GeneralOptions.TopMost = false;
    config.GeneralOptions.ZVS_Contacts_SortType = 200;
    config.GeneralOptions.FileChooserFolder = Root() + "Pictures";
    config.HotkeyOptions.ScreenCapture = true;
    config.HotkeyOptions.ScreenCapture_KeyValue = 0x4000 + 'A';
    config.SoundOptions.Enable = false;
    config.SoundOptions.Message = Root() + "Sound/Other.wav";
    config.UserRootOptions.UserRootType = 1;
    config.UserRootOptions.CustomUserRoot = Root() + "Mine/";
    config.SoftUpdateOptions.SoftUpdateOptions = 3;
    config.LoginStatusOptions.NoneMouseTime = 15;
    config.LoginStatusOptions.NoneMouseLoginStatus = 3;
    config.ChatOptions.FontString = "\"Arial\", 11, [Bold], [0000FF]";
    config.ChatOptions.SendMsgKey = 1;
    config.ChatOptions.QuietText = QStringLiteral(u"安静 & <quiet>");
    config.ChatOptions.QuickReplyList = {"a", QStringLiteral(u"好的")};
    config.FileTransOptions.SetSavePath(Root() + "Users/1/Received Files");
    config.FileTransOptions.SafeLevel = 2;
    config.SysMsgReminderOptions.DelayClose = true;
    config.SaveData();

    const QString text = ReadUtf16(UserFile(1));
    EXPECT_TRUE(text.contains("<Message>%AppRoot%Sound/Other.wav</Message>"));
    EXPECT_TRUE(text.contains("<SavePath>%AppRoot%Users/1/Received Files/</SavePath>"));
    EXPECT_TRUE(text.contains("<AutoRun>True</AutoRun>"));
    EXPECT_TRUE(text.contains("<TopMost>False</TopMost>"));
    EXPECT_TRUE(text.contains("<FileChooserFolder>%AppRoot%Pictures</FileChooserFolder>"));
    // The nine groups in their order, every option written.
    const QStringList groups = {"GeneralOptions",  "HotkeyOptions",     "SoundOptions",
                                "UserRootOptions", "SoftUpdateOptions", "LoginStatusOptions",
                                "ChatOptions",     "FileTransOptions",  "SysMsgReminderOptions"};
    qsizetype at = 0;
    for (const QString &group : groups) {
        const qsizetype next = text.indexOf("<" + group + ">", at);
        EXPECT_GT(next, at) << group.toStdString();
        at = next;
    }
    EXPECT_TRUE(text.contains("<KeepFileTransHint>True</KeepFileTransHint>"));
    EXPECT_FALSE(text.contains("Network")); // own files
    EXPECT_TRUE(Exists("Config/Network.xml"));
    EXPECT_TRUE(Exists("Config/Multimedia.xml"));

    TSystemConfig loaded(FCurrentUser, FLocalUsers);
    loaded.LoadData();
    EXPECT_EQ(loaded.GeneralOptions, config.GeneralOptions);
    EXPECT_EQ(loaded.HotkeyOptions, config.HotkeyOptions);
    EXPECT_EQ(static_cast<const TSoundValues &>(loaded.SoundOptions),
              static_cast<const TSoundValues &>(config.SoundOptions));
    EXPECT_EQ(loaded.UserRootOptions, config.UserRootOptions);
    EXPECT_EQ(loaded.SoftUpdateOptions, config.SoftUpdateOptions);
    EXPECT_EQ(loaded.LoginStatusOptions, config.LoginStatusOptions);
    EXPECT_EQ(loaded.ChatOptions, config.ChatOptions);
    EXPECT_EQ(loaded.FileTransOptions, config.FileTransOptions);
    EXPECT_EQ(loaded.SysMsgReminderOptions, config.SysMsgReminderOptions);
}

TEST_F(SystemConfigTest, EmptyConfigChangesNothingAndSaveWritesEveryOption)
{
    WriteConfig(1, "");
    TSystemConfig config(FCurrentUser, FLocalUsers);
    config.LoadData();
    EXPECT_EQ(config.GeneralOptions, TGeneralOptions{});
    EXPECT_EQ(config.ChatOptions, TChatOptions{});
    config.SaveData();
    const QString text = ReadUtf16(UserFile(1));
    for (const char *option : {"<AutoRun>False</AutoRun>", "<ReadMsg_KeyValue>0</ReadMsg_KeyValue>",
                               "<SoftUpdateOptions>1</SoftUpdateOptions>", "<QuickReplyList/>",
                               "<DelayTime>10</DelayTime>", "<CustomUserRoot/>"})
        EXPECT_TRUE(text.contains(option)) << option;
}

TEST_F(SystemConfigTest, ReceivedFilesFolderIsCompletedAtLogin)
{
    WriteConfig(1, "<FileTransOptions><SavePath>  </SavePath></FileTransOptions>");
    TSystemConfig config(FCurrentUser, FLocalUsers);
    config.LoadData();
    config.InitWhenLoginSuccess();
    EXPECT_EQ(config.FileTransOptions.SavePath, Root() + "Users/1/Received Files/");
    config.FileTransOptions.SetSavePath("/elsewhere");
    config.InitWhenLoginSuccess();
    EXPECT_EQ(config.FileTransOptions.SavePath, "/elsewhere/");
}

TEST_F(SystemConfigTest, NextUserDoesNotInheritThePreviousUsersOptions)
{
    WriteConfig(1, "<FileTransOptions><SavePath>/home/a/in</SavePath></FileTransOptions>"
                   "<ChatOptions><SendMsgKey>1</SendMsgKey></ChatOptions>");
    WriteConfig(2, "<GeneralOptions><AutoRun>True</AutoRun></GeneralOptions>");
    TSystemConfig config(FCurrentUser, FLocalUsers);
    config.LoadData();
    config.InitWhenLoginSuccess();
    config.SaveData();
    EXPECT_EQ(config.FileTransOptions.SavePath, "/home/a/in/");

    LogInAs(2);
    config.LoadData();
    config.InitWhenLoginSuccess();
    config.SaveData();
    EXPECT_EQ(config.FileTransOptions.SavePath, Root() + "Users/2/Received Files/");
    EXPECT_EQ(config.ChatOptions.SendMsgKey, 0);
    EXPECT_TRUE(config.GeneralOptions.AutoRun);
    EXPECT_FALSE(ReadUtf16(UserFile(2)).contains("/home/a"));

    // A user without a Config.xml starts from the defaults too.
    LogInAs(3);
    config.LoadData();
    EXPECT_FALSE(config.GeneralOptions.AutoRun);
}

TEST_F(SystemConfigTest, SaveBringsTheRememberedLoginsAutoLoginInLine)
{
    TSystemConfig config(FCurrentUser, FLocalUsers);
    // No remembered login for the user: no other file is written.
    config.GeneralOptions.AutoLogin = true;
    config.SaveData();
    EXPECT_FALSE(Exists("Config/LocalUsers.xml"));

    FParams.AutoLogin = false;
    FLocalUsers.InitWhenLoginSuccess(TLoginUserData{1, "u1", "", "", ""});
    QFile::remove(TLocalUserManager::FileName());

    config.GeneralOptions.AutoLogin = false; // equal: nothing rewritten
    config.SaveData();
    EXPECT_FALSE(Exists("Config/LocalUsers.xml"));

    config.GeneralOptions.AutoLogin = true;
    config.SaveData();
    EXPECT_TRUE(FLocalUsers.FindLocalUser(1)->AutoLogin);
    EXPECT_TRUE(ReadUtf16("Config/LocalUsers.xml").contains("<AutoLogin>True</AutoLogin>"));
}

TEST_F(SystemConfigTest, FailedConfigWriteIsReportedAndSkipsTheRememberedLogin)
{
    FLocalUsers.InitWhenLoginSuccess(TLoginUserData{1, "u1", "", "", ""});
    QFile::remove(TLocalUserManager::FileName());
    // A folder where Config.xml should be.
    ASSERT_TRUE(QDir().mkpath(Root() + UserFile(1)));
    TSystemConfig config(FCurrentUser, FLocalUsers);
    config.GeneralOptions.AutoLogin = true;
    DebugOutput::Capture capture;
    config.SaveData();
    EXPECT_TRUE(capture.Contains("TSystemConfig.SaveData"));
    EXPECT_FALSE(FLocalUsers.FindLocalUser(1)->AutoLogin);
    EXPECT_FALSE(Exists("Config/LocalUsers.xml"));
}

TEST_F(SystemConfigTest, UnreadableConfigIsReported)
{
    WriteBytes(UserFile(1), "<Config><GeneralOptions>");
    TSystemConfig config(FCurrentUser, FLocalUsers);
    DebugOutput::Capture capture;
    config.LoadData();
    EXPECT_TRUE(capture.Contains("TSystemConfig.LoadData"));
    EXPECT_EQ(config.GeneralOptions, TGeneralOptions{});
}
