// Start-up settings: the build's values, overridden by the installation's
// file and then by the environment, field by field; values that do not fit
// are refused; Assign reaches the globals the engine and toolkit read.
#include "StartupSettings.h"

#include "DebugOutput.h"
#include "VTCore_Common.h"
#include "VTUI_Resource.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString WriteIni(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("Startup.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(StartupSettings, DefaultsAreTheBuildsValues)
{
    const TStartupSettings s = TStartupSettings::Defaults();
    EXPECT_EQ(s.SupportedServerVersion, u"Quorvel Server 5.0.0.0");
    EXPECT_EQ(s.DefaultNetworkName, u"默认");
    EXPECT_EQ(s.DefaultServerPort, 5801);
    EXPECT_EQ(s.DefaultLocalPort, 0);
    EXPECT_EQ(s.PreferredFontNames[0], u"Noto Sans CJK SC");
    EXPECT_EQ(s.PreferredFontNames[1], u"微软雅黑");
    EXPECT_EQ(s.PreferredFontNames[2], u"宋体");
    // The packer enciphers with the same default.
    EXPECT_EQ(s.ResourceFileKey, DefaultResourceFileKey());
    EXPECT_EQ(s.BBSURL, s.HomePageURL);
    EXPECT_EQ(s.ChangePasswordURL, s.HomePageURL);
    // Of the switches only these two are on.
    EXPECT_TRUE(s.ShowAboutMenu);
    EXPECT_TRUE(s.ChangePasswordOnWeb);
    EXPECT_FALSE(s.ShowHomePageMenu || s.ShowBBSMenu || s.ShowBugReportMenu ||
                 s.ShowSoftUpdateMenu || s.ShowRegisterLinks || s.ShowStartMenu ||
                 s.OpenRegisterURLs || s.EnableAddressList || s.EnableSMS ||
                 s.EnableServerMessages || s.GroupToDoItemsByCategory);
}

TEST(StartupSettings, FileOverridesBuildAndEnvironmentOverridesFile)
{
    QTemporaryDir dir;
    const QString ini = WriteIni(dir, "[Startup]\n"
                                      "DefaultServerHost=im.example.org\n"
                                      "DefaultServerPort=6000\n"
                                      "EnableSMS=true\n"
                                      "PreferredFontNames=\"Noto Sans CJK SC, DejaVu Sans\"\n"
                                      "DefaultNetworkName=\xe6\x80\xbb\xe9\x83\xa8\n");
    TStartupSettings s = TStartupSettings::Defaults();
    s.Override(TStartupSettings::ReadIni(ini), ini);
    s.Override(TStartupSettings::ReadEnvironment({QStringLiteral("VT_DefaultServerPort=7000"),
                                                  QStringLiteral("VT_ShowAboutMenu=0"),
                                                  QStringLiteral("VT_APP_ROOT=/tmp/x"),
                                                  QStringLiteral("DefaultServerHost=nope")}),
               QStringLiteral("environment"));
    EXPECT_EQ(s.DefaultServerHost, u"im.example.org"); // file; the unprefixed variable is not ours
    EXPECT_EQ(s.DefaultServerPort, 7000);              // environment over file
    EXPECT_TRUE(s.EnableSMS);                          // file
    EXPECT_FALSE(s.ShowAboutMenu);                     // environment over build
    EXPECT_EQ(s.DefaultNetworkName, u"总部");
    EXPECT_EQ(s.PreferredFontNames[0], u"Noto Sans CJK SC");
    EXPECT_EQ(s.PreferredFontNames[1], u"DejaVu Sans");
    EXPECT_TRUE(s.PreferredFontNames[2].isEmpty());
    EXPECT_EQ(s.RegisterURL, TStartupSettings::Defaults().RegisterURL); // untouched
}

TEST(StartupSettings, ValuesThatDoNotFitAreRefusedAndReported)
{
    DebugOutput::Capture capture;
    TStartupSettings s = TStartupSettings::Defaults();
    s.Override({{QStringLiteral("DefaultServerPort"), QStringLiteral("58O1")},
                {QStringLiteral("EnableSMS"), QStringLiteral("maybe")},
                {QStringLiteral("UpdaterFileName"), QStringLiteral("../../bin/sh")}},
               QStringLiteral("test"));
    EXPECT_EQ(s.DefaultServerPort, 5801);
    EXPECT_FALSE(s.EnableSMS);
    EXPECT_EQ(s.UpdaterFileName, u"Update");
    EXPECT_EQ(capture.Lines().size(), 3) << capture.Lines().join(u'\n').toStdString();
}

TEST(StartupSettings, MissingFileChangesNothing)
{
    EXPECT_TRUE(TStartupSettings::ReadIni(QStringLiteral("/nonexistent/Startup.ini")).isEmpty());
}

TEST(StartupSettings, AssignReachesTheGlobals)
{
    TStartupSettings s = TStartupSettings::Defaults();
    s.DefaultServerHost = QStringLiteral("10.0.0.9");
    s.DefaultServerPort = 5999;
    s.ResourceFileKey = QStringLiteral("{KEY}");
    s.EnableAddressList = true;
    s.PreferredFontNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    s.Assign();
    EXPECT_EQ(DefaultServerHost, u"10.0.0.9");
    EXPECT_EQ(DefaultServerPort, 5999);
    EXPECT_EQ(ResourceFileKey, u"{KEY}");
    EXPECT_TRUE(EnableAddressList);
    EXPECT_EQ(PreferredFontNames[2], u"C");
    TStartupSettings::Defaults().Assign();
    EXPECT_FALSE(EnableAddressList);
    EXPECT_EQ(ResourceFileKey, DefaultResourceFileKey());
}

} // namespace
