#include "AppPaths.h"
#include "CodePage.h"
#include "DateTime.h"
#include "DebugOutput.h"
#include "SoundPlayer.h"
#include "VTCore_Common.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <time.h>

namespace
{

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString Yes(bool value)
{
    return BoolToText(value);
}

} // namespace

TEST(VTCore_Common, TextHelpers)
{
    const QString smile = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char *what;
        QString actual;
        QString expected;
    };
    const Case cases[] = {
        {"encode", QString::fromLatin1(URLEncode("a b/c")), "a+b%2Fc"},
        {"encode kept and GBK", QString::fromLatin1(URLEncode(QStringLiteral("中 !$'()*-.@_~"))),
         "%D6%D0+!$'()*-.@_%7E"},
        {"decode", QString::fromLatin1(URLDecode("a+b%2fc")), "a b/c"},
        {"decode GBK", CodePage::FromAnsi(URLDecode("%D6%d0x")), QStringLiteral("中x")},
        {"decode lone %", QString::fromLatin1(URLDecode("100%")), "100%"},
        {"decode % and one char", QString::fromLatin1(URLDecode("a%4")), "a%4"},
        {"decode %zz", QString::fromLatin1(URLDecode("a+%zz%41")), "a+%zz%41"},
        {"decode %%", QString::fromLatin1(URLDecode("5%%+%41")), "5% A"},
        {"mobile 139", Yes(IsMobileNumber("13912345678")), "True"},
        {"mobile 18", Yes(IsMobileNumber("18012345678")), "True"},
        {"mobile 129", Yes(IsMobileNumber("12912345678")), "False"},
        {"mobile 16", Yes(IsMobileNumber("16912345678")), "False"},
        {"mobile 10 digits", Yes(IsMobileNumber("1391234567")), "False"},
        {"mobile sign and blank", Yes(IsMobileNumber("13 -1234567")), "False"},
        {"mobile hex", Yes(IsMobileNumber("1380x12345A")), "False"},
        {"exe two dots", Yes(IsExecutableFile("report.final.EXE")), "True"},
        {"exe txt", Yes(IsExecutableFile("notes.txt")), "False"},
        {"exe no dot", Yes(IsExecutableFile("README")), "False"},
        {"exe disguised", Yes(IsExecutableFile("photo.exe.jpg")), "False"},
        {"exe trimmed sh", Yes(IsExecutableFile(" install.sh ")), "True"},
        {"exe AppImage", Yes(IsExecutableFile("tool.appimage")), "True"},
        {"exe dot in folder", Yes(IsExecutableFile("/x/y.exe/readme")), "False"},
        {"status 0x81", LoginStatusToStr(0x81), "Online"},
        {"status 0x85", LoginStatusToStr(0x85), "Hide"},
        {"status 6", LoginStatusToStr(6), "Offline"},
        {"status busy", QString::number(StrToLoginStatus("busy")), "3"},
        {"status HIDE", QString::number(StrToLoginStatus("HIDE")), "5"},
        {"status unknown", QString::number(StrToLoginStatus("away")), "0"},
        {"bool TRUE", Yes(TextToBool("TRUE")), "True"},
        {"bool 1", Yes(TextToBool("1")), "False"},
        {"bool false", BoolToText(false), "False"},
        {"limit", LimitStrLength("abcdef", 3), "abc"},
        {"limit short", LimitStrLength("ab", 5), "ab"},
        {"limit negative", LimitStrLength("ab", -1), ""},
        {"limit before pair", LimitStrLength("a" + smile + "b", 2), "a"},
        {"limit after pair", LimitStrLength("a" + smile + "b", 3), "a" + smile},
        {"last name", ExtractLastPathName("/a/b/c//"), "c"},
        {"last name backslash", ExtractLastPathName("D:\\Files\\Docs\\"), "Docs"},
        {"last name bare", ExtractLastPathName("name"), "name"},
        {"last name root", ExtractLastPathName("/"), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(VTCore_Common, FixedWideBufferClearsAndKeepsPairsWhole)
{
    char16_t buffer[4];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    StrToFixedWideBuf(buffer, 4, "ab");
    EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"ab\0\0", 4));

    StrToFixedWideBuf(buffer, 4, "abcdef"); // fills it: no terminator
    EXPECT_EQ(std::u16string(buffer, 4), u"abcd");

    StrToFixedWideBuf(buffer, 4, "abc" + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"abc\0", 4));
}

TEST(VTCore_Common, CmdLineSwitch)
{
    struct Case {
        QStringList params;
        bool found;
        QString value;
    };
    const Case cases[] = {
        {{"/USER", "alice"}, true, "alice"},
        {{"-user", "-pwd", "secret"}, true, "old"},
        {{"-user"}, true, "old"},
        {{"-username"}, false, "old"},
        {{"--user", "x"}, false, "old"},
        {{"x", "/User", "bob", "-user", "carl"}, true, "bob"},
        {{}, false, "old"},
    };
    for (const Case &c : cases) {
        QString value = "old";
        EXPECT_EQ(GetCmdLineSwitch(c.params, "user", value), c.found)
            << c.params.join(' ').toStdString();
        EXPECT_EQ(value, c.value) << c.params.join(' ').toStdString();
    }
}

class AppRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedRoot = qgetenv(AppPaths::AppRootVariable);
        qunsetenv(AppPaths::AppRootVariable);
    }
    void TearDown() override
    {
        AppPaths::SetExecutablePath({});
        if (FSavedRoot.isNull())
            qunsetenv(AppPaths::AppRootVariable);
        else
            qputenv(AppPaths::AppRootVariable, FSavedRoot);
    }
    QByteArray FSavedRoot;
};

TEST_F(AppRootTest, RootDropsOnlyAWholeBinFolder)
{
    const std::pair<QString, QString> cases[] = {
        {"/opt/msg/Bin/quorvel", "/opt/msg/"},       {"/opt/Cabin/Bin/quorvel", "/opt/Cabin/"},
        {"/opt/Cabin/quorvel", "/opt/Cabin/"},       {"/opt/msg/bIN/quorvel", "/opt/msg/"},
        {"/opt/Binaries/quorvel", "/opt/Binaries/"}, {"/opt/Bin/x/quorvel", "/opt/Bin/x/"},
        {"/opt/msg/quorvel", "/opt/msg/"},
    };
    for (const auto &[exe, root] : cases) {
        AppPaths::SetExecutablePath(exe);
        EXPECT_EQ(GetAppRoot(), root) << exe.toStdString();
    }
}

TEST_F(AppRootTest, ExpandAndCollapseIgnoreCase)
{
    AppPaths::SetExecutablePath("/opt/msg/Bin/quorvel");
    EXPECT_EQ(ExpandAppRoot("%approot%Users/a.xml"), "/opt/msg/Users/a.xml");
    EXPECT_EQ(CollapseAppRoot("/opt/msg/Users/a.xml"), "%AppRoot%Users/a.xml");
    EXPECT_EQ(CollapseAppRoot("/OPT/Msg/x"), "%AppRoot%x");
    EXPECT_EQ(ExpandAppRoot("/elsewhere/x"), "/elsewhere/x");
    EXPECT_EQ(CollapseAppRoot("/elsewhere/x"), "/elsewhere/x");
}

TEST_F(AppRootTest, EnvironmentNamesTheRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppPaths::SetExecutablePath("/opt/msg/Bin/quorvel");
    qputenv(AppPaths::AppRootVariable, QFile::encodeName(dir.path()));
    EXPECT_EQ(GetAppRoot(), dir.path() + "/");
    EXPECT_EQ(ExpandAppRoot("%AppRoot%Skins/"), dir.path() + "/Skins/");
}

TEST(VTCore_Common, FoldersEndWithSlash)
{
    EXPECT_TRUE(GetTempDir().endsWith('/'));
    EXPECT_TRUE(GetMyDocumentsDir().endsWith('/'));
}

class FileTreeTest : public ::testing::Test
{
protected:
    // root/a.txt (3), root/.file (2), root/.hidden/secret.txt (11),
    // root/sub/b.txt (5), root/sub/deeper/c.txt (7), root/sub/loop -> root
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FRoot = FDir.path() + "/";
        WriteFile(FRoot + "a.txt", "aaa");
        WriteFile(FRoot + ".file", "ff");
        WriteFile(FRoot + ".hidden/secret.txt", "hidden text");
        WriteFile(FRoot + "sub/b.txt", "bbbbb");
        WriteFile(FRoot + "sub/deeper/c.txt", "ccccccc");
        ASSERT_TRUE(QFile::link(FDir.path(), FRoot + "sub/loop"));
    }
    QTemporaryDir FDir;
    QString FRoot;
};

TEST_F(FileTreeTest, ListingSkipsDotFoldersButNotDotFiles)
{
    TFileItems items;
    qint64 total = 100;
    ListFilesRecursive("  " + FDir.path() + " ", items, total);
    EXPECT_EQ(total, 100 + 3 + 2 + 5 + 7);

    QMap<QString, std::pair<qint64, bool>> found;
    for (const TFileItem &item : items)
        found.insert(item.FileName, {item.FileSize, item.IsDir});
    const QMap<QString, std::pair<qint64, bool>> expected = {
        {FRoot + "a.txt", {3, false}},     {FRoot + ".file", {2, false}},
        {FRoot + "sub", {0, true}},        {FRoot + "sub/b.txt", {5, false}},
        {FRoot + "sub/deeper", {0, true}}, {FRoot + "sub/deeper/c.txt", {7, false}},
        {FRoot + "sub/loop", {0, true}}, // a linked folder is listed, not entered
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(items.size(), expected.size());

    // Depth first: a folder's entries follow it before anything outside it.
    qsizetype sub = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].FileName == FRoot + "sub")
            sub = i;
    ASSERT_GE(sub, 0);
    for (qsizetype i = sub + 1; i < sub + 5; ++i)
        EXPECT_TRUE(items[i].FileName.startsWith(FRoot + "sub/")) << i;

    EXPECT_EQ(GetDirectorySize(FDir.path()), 17);
    EXPECT_EQ(GetDirectorySize(FRoot + "missing"), 0);
    EXPECT_EQ(GetFileSize64(FRoot + "sub/b.txt"), 5);
    EXPECT_EQ(GetFileSize64(FRoot + "sub"), 0);
    EXPECT_EQ(GetFileSize64(FRoot + "missing"), -1);
}

TEST_F(FileTreeTest, FileInUseTwoLevelsDown)
{
    EXPECT_FALSE(IsFileInUse(FDir.path()));
    EXPECT_FALSE(IsFileInUse(FRoot + "missing"));
    {
        QFile open(FRoot + "sub/deeper/c.txt");
        ASSERT_TRUE(open.open(QIODevice::ReadOnly));
        EXPECT_TRUE(IsFileInUse(FDir.path()));
        EXPECT_TRUE(IsFileInUse(FRoot + "sub"));
        EXPECT_TRUE(IsFileInUse(FRoot + "sub/deeper/c.txt"));
        EXPECT_FALSE(IsFileInUse(FRoot + "sub/b.txt"));
    }
    EXPECT_FALSE(IsFileInUse(FDir.path()));
    // Open files in a skipped dot folder do not count, as they are not sent.
    QFile hidden(FRoot + ".hidden/secret.txt");
    ASSERT_TRUE(hidden.open(QIODevice::ReadOnly));
    EXPECT_FALSE(IsFileInUse(FDir.path()));
}

TEST(VTCore_Common, SafeJoinPathKeepsNamesInsideTheFolder)
{
    const struct {
        QString folder;
        QString name;
        QString expected;
    } cases[] = {
        {"/recv", "a.txt", "/recv/a.txt"},
        {"/recv/", "a.txt", "/recv/a.txt"},
        {"/recv", ".profile", "/recv/.profile"},
        {"/recv", "...", "/recv/..."},
        {"/recv", QStringLiteral("报告 1.doc"), QStringLiteral("/recv/报告 1.doc")},
        {"/recv", "../a.txt", ""},
        {"/recv", "..", ""},
        {"/recv", ".", ""},
        {"/recv", "sub/a.txt", ""},
        {"/recv", "/etc/passwd", ""},
        {"/recv", "..\\a.txt", ""},
        {"/recv", QString::fromLatin1("a\0b", 3), ""},
        {"/recv", "   ", ""},
        {"/recv", "", ""},
        {"", "a.txt", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeJoinPath(c.folder, c.name), c.expected) << c.name.toStdString();
}

TEST(VTCore_Common, ReadFileVersionInfoKnowsOnlyOurProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.path() + "/Bin/quorvel";
    WriteFile(exe, "x");
    WriteFile(dir.path() + "/other", "y");
    AppPaths::SetExecutablePath(exe);

    TFileVersionInfo info;
    info.Comments = "stale";
    ASSERT_TRUE(ReadFileVersionInfo(dir.path() + "/Bin/../Bin/quorvel", info));
    EXPECT_EQ(info.Signature, 0xFEEF04BDu);
    EXPECT_EQ(info.FileVersion, QStringLiteral("%1.%2.%3.%4")
                                    .arg(info.FileVersionMS >> 16)
                                    .arg(info.FileVersionMS & 0xFFFF)
                                    .arg(info.FileVersionLS >> 16)
                                    .arg(info.FileVersionLS & 0xFFFF));
    EXPECT_EQ(info.LocalPort, "66500");
    EXPECT_TRUE(info.Comments.isEmpty());

    TFileVersionInfo other;
    EXPECT_FALSE(ReadFileVersionInfo(dir.path() + "/other", other));
    EXPECT_FALSE(ReadFileVersionInfo(dir.path() + "/missing", other));
    AppPaths::SetExecutablePath({});
}

TEST(VTCore_Common, PlaySoundFileOnlyForExistingFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.path() + "/msg.wav", "RIFF");
    QStringList played;
    const auto previous = SoundPlayer::SetPlayer([&](const QString &name) { played << name; });
    PlaySoundFile(dir.path() + "/msg.wav");
    PlaySoundFile(dir.path() + "/missing.wav");
    PlaySoundFile(dir.path());
    SoundPlayer::SetPlayer(previous);
    EXPECT_EQ(played, QStringList{dir.path() + "/msg.wav"});
}

TEST(VTCore_Common, RegionTables)
{
    const auto provinces = ProvinceList.split(u',');
    ASSERT_EQ(provinces.size(), RegionCount);
    EXPECT_EQ(provinces[1], u"北京");
    EXPECT_EQ(provinces[18], u"宁夏回族自治区");
    EXPECT_EQ(provinces[33], u"台湾");
    ASSERT_EQ(CityLists.size(), 34u);
    EXPECT_EQ(CityLists[1],
              u"昌平区,朝阳区,崇文区,大兴区,东城区,房山区,丰台区,海淀区,怀柔区,门头沟区,"
              u"密云县,平谷区,石景山区,顺义区,通州区,西城区,宣武区,延庆县,燕山区");
    EXPECT_EQ(CityLists[18], u"固原市,青铜峡市,石嘴山市,吴忠市,银川市,中卫市");
    EXPECT_EQ(CityLists[31], u"香港");
    EXPECT_EQ(CityLists[32], u"澳门");
    EXPECT_EQ(CityLists[33], u"台湾");
    for (qsizetype i = 0; i < RegionCount; ++i) {
        const auto cities = CityLists[i].split(u',');
        QSet<QString> unique;
        for (QStringView city : cities) {
            EXPECT_FALSE(city.trimmed().isEmpty()) << i;
            unique.insert(city.toString());
        }
        EXPECT_EQ(unique.size(), cities.size()) << "duplicate in region " << i + 1;
    }
    EXPECT_EQ(SexChoices, u"男,女,保密");
}

TEST(VTCore_Common, GlobalDefaults)
{
    EXPECT_EQ(SupportedServerVersion, "Quorvel Server 5.0.0.0");
    EXPECT_EQ(DefaultNetworkName, QStringLiteral("默认"));
    EXPECT_EQ(DefaultServerPort, 5801);
    EXPECT_EQ(DefaultLocalPort, 0);
    const bool switches[] = {ShowHomePageMenu,        ShowBBSMenu,      ShowBugReportMenu,
                             ShowSoftUpdateMenu,      ShowAboutMenu,    ShowRegisterLinks,
                             ShowStartMenu,           OpenRegisterURLs, ChangePasswordOnWeb,
                             EnableAddressList,       EnableSMS,        EnableServerMessages,
                             GroupToDoItemsByCategory};
    const bool expected[] = {false, false, false, false, true,  false, false,
                             false, true,  false, false, false, false};
    EXPECT_TRUE(std::equal(std::begin(switches), std::end(switches), std::begin(expected)));
}

// Runs with a zone that has daylight saving (central Europe, no tz database
// needed) and restores the process's zone afterwards.
class TimeZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = qgetenv("TZ");
        FHadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
    void TearDown() override
    {
        if (FHadTz)
            qputenv("TZ", FSaved);
        else
            qunsetenv("TZ");
        tzset();
    }
    static double At(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
    {
        return DateTime::FromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
    }
    QByteArray FSaved;
    bool FHadTz = false;
};

TEST_F(TimeZoneTest, ConversionsUseTheRulesOfTheDate)
{
    const int bias = GetTimeZoneBias();
    EXPECT_TRUE(bias == -60 || bias == -120) << bias;

    const struct {
        double local;
        double utc;
    } cases[] = {
        {At(2024, 1, 15, 12, 0), At(2024, 1, 15, 11, 0)},  // standard time
        {At(2024, 7, 15, 12, 0), At(2024, 7, 15, 10, 0)},  // summer time
        {At(2024, 1, 1, 0, 30), At(2023, 12, 31, 23, 30)}, // across midnight and year
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTimeToStdStr(LocalToUTC(c.local)), DateTimeToStdStr(c.utc));
        EXPECT_EQ(DateTimeToStdStr(UTCToLocal(c.utc)), DateTimeToStdStr(c.local));
    }
    // A time the clocks skip is read with the offset before the change.
    EXPECT_EQ(DateTimeToStdStr(LocalToUTC(At(2024, 3, 31, 2, 30))), "2024-03-31 01:30:00");
}

// Conversions made one after another, most within the hour of one before and
// interleaved with another day's, agree with the zone's rules at each instant:
// in the hours about the changes to and from summer time, one of them set half
// a minute past the hour, and after the zone itself changes.
TEST_F(TimeZoneTest, RepeatedConversionsFollowEachInstantsRules)
{
    // Every 10 seconds over a few hours, each instant followed by the same
    // time a day earlier; back from local time too where no hour repeats.
    const auto check = [](const QDateTime &utc, bool back) {
        const double local = UTCToLocal(DateTime::FromQDateTime(utc));
        ASSERT_EQ(DateTimeToStdStr(local),
                  DateTimeToStdStr(DateTime::FromQDateTime(utc.toLocalTime())))
            << utc.toString(Qt::ISODate).toStdString();
        if (back) {
            ASSERT_EQ(DateTimeToStdStr(LocalToUTC(local)),
                      DateTimeToStdStr(DateTime::FromQDateTime(utc)))
                << utc.toString(Qt::ISODate).toStdString();
        }
    };
    const auto sweep = [&](const QDateTime &from, const QDateTime &to, bool back) {
        for (QDateTime utc = from; utc <= to; utc = utc.addSecs(10)) {
            check(utc, back);
            check(utc.addDays(-1), true);
        }
    };
    const auto utcAt = [](int mo, int d, int h, int mi, int s = 0) {
        return QDateTime(QDate(2024, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    sweep(utcAt(3, 30, 23, 0), utcAt(3, 31, 3, 0), true);
    sweep(utcAt(10, 26, 23, 0), utcAt(10, 27, 3, 0), false);

    qputenv("TZ", "CET-1CEST,M3.5.0/2:00:30,M10.5.0/3");
    tzset();
    EXPECT_EQ(DateTimeToStdStr(UTCToLocal(At(2024, 3, 31, 1, 0, 10))), "2024-03-31 02:00:10");
    EXPECT_EQ(DateTimeToStdStr(UTCToLocal(At(2024, 3, 31, 1, 0, 40))), "2024-03-31 03:00:40");
    EXPECT_EQ(DateTimeToStdStr(UTCToLocal(At(2024, 3, 31, 1, 0, 20))), "2024-03-31 02:00:20");
    EXPECT_EQ(DateTimeToStdStr(LocalToUTC(At(2024, 3, 31, 2, 0, 20))), "2024-03-31 01:00:20");
    EXPECT_EQ(DateTimeToStdStr(LocalToUTC(At(2024, 3, 31, 3, 0, 40))), "2024-03-31 01:00:40");

    qputenv("TZ", "UTC0");
    tzset();
    EXPECT_EQ(DateTimeToStdStr(UTCToLocal(At(2024, 3, 31, 1, 0, 20))), "2024-03-31 01:00:20");
    EXPECT_EQ(DateTimeToStdStr(LocalToUTC(At(2024, 3, 31, 2, 0, 20))), "2024-03-31 02:00:20");
}

// Instants far from today and about the years where the toolkit stops
// asking the C library and applies rules of its own (before 1970, from 2038):
// each read as the toolkit reads it, first alone and then just after an
// instant half an hour away.
TEST_F(TimeZoneTest, FarInstantsFollowTheToolkitsRules)
{
    const auto utcAt = [](int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    const QDateTime instants[] = {
        utcAt(1900, 7, 1, 12, 0),        utcAt(1969, 7, 1, 12, 0),
        utcAt(1969, 12, 31, 23, 59, 59), utcAt(1970, 1, 1, 0, 0),
        utcAt(1970, 7, 1, 12, 0),        utcAt(1970, 12, 31, 23, 59, 59, 999),
        utcAt(1971, 1, 1, 0, 0),         utcAt(1971, 3, 28, 0, 59, 59),
        utcAt(1971, 3, 28, 1, 0),        utcAt(2036, 10, 26, 0, 59, 59),
        utcAt(2036, 10, 26, 1, 0),       utcAt(2036, 12, 31, 23, 59, 59, 999),
        utcAt(2037, 1, 1, 0, 0),         utcAt(2037, 7, 1, 12, 0),
        utcAt(2038, 1, 19, 3, 14, 7),    utcAt(2038, 1, 19, 3, 14, 8),
        utcAt(2038, 7, 1, 12, 0),        utcAt(2100, 7, 1, 12, 0),
    };
    for (const QDateTime &utc : instants) {
        for (const QDateTime &at : {utc, utc.addSecs(-1800), utc, utc.addSecs(1800), utc}) {
            ASSERT_EQ(DateTimeToStdStr(UTCToLocal(DateTime::FromQDateTime(at))),
                      DateTimeToStdStr(DateTime::FromQDateTime(at.toLocalTime())))
                << at.toString(Qt::ISODateWithMs).toStdString();
        }
    }
}

TEST(VTCore_Common, DateTimeText)
{
    const double t =
        DateTime::FromQDateTime(QDateTime(QDate(2024, 1, 5), QTime(21, 7, 3, 45), Qt::UTC));
    EXPECT_EQ(DateTimeToStdStr(t), "2024-01-05 21:07:03");
    EXPECT_EQ(DateTimeToStdStr(45000.5), "2023-03-15 12:00:00");
    const std::pair<QString, QString> cases[] = {
        {"YYYY-MM-DD HH:MM", "2024-01-05 21:07"},
        {"yyyy-mm-dd hh:nn:ss.zzz", "2024-01-05 21:07:03.045"},
        {"yy/m/d h:n:s", "24/1/5 21:7:3"},
        {"h:nn am/pm", "9:07 pm"},
        {"hh:nn A/P", "09:07 P"},
        {"'at' hh \"o'clock\"", "at 21 o'clock"},
        {"dd.mm.yyyy", "05.01.2024"},
    };
    for (const auto &[format, text] : cases)
        EXPECT_EQ(DateTimeToFormatStr(format, t), text) << format.toStdString();
    EXPECT_EQ(DateTimeToStdStr(std::nan("")), "");
}
