// Dates and times the program shows are in its own formats whatever locale
// the desktop runs in: each case runs this program again under that locale.
#include "DateTime.h"
#include "VTCore_Common.h"
#include "VTCore_FileTrans.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

// Set in the child: the language its system locale must have.
const QString ChildLanguageVariable = QStringLiteral("VT_PROGRAM_DATES_LANGUAGE");

struct LocaleCase {
    const char *LcAll;
    QLocale::Language Language;
};

const LocaleCase Locales[] = {
    {"en_US.UTF-8", QLocale::English},
    {"en_GB", QLocale::English},
    {"C", QLocale::C},
};

} // namespace

TEST(ProgramDates, SameUnderEveryLocale)
{
    for (const LocaleCase &c : Locales) {
        SCOPED_TRACE(c.LcAll);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LANG", "LANGUAGE", "LC_TIME", "LC_MESSAGES"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("LC_ALL"), QLatin1String(c.LcAll));
        env.insert(ChildLanguageVariable, QString::number(int(c.Language)));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=ProgramDatesChild.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

TEST(ProgramDatesChild, Formats)
{
    const QString language = qEnvironmentVariable(ChildLanguageVariable.toLatin1());
    if (language.isEmpty())
        GTEST_SKIP() << "runs as a child of ProgramDates";
    ASSERT_EQ(int(QLocale::system().language()), language.toInt()) << "the locale took";

    const double at = DateTime::FromQDateTime(QDateTime(QDate(2026, 12, 14), QTime(23, 5, 12)));
    struct FormatCase {
        QString Text;
        QString Expected;
    };
    const FormatCase formats[] = {
        {DateTimeToStdStr(at), QStringLiteral("2026-12-14 23:05:12")},
        {DateTimeToFormatStr(QStringLiteral("yyyy-mm-dd hh:nn"), at),
         QStringLiteral("2026-12-14 23:05")},
        {DateTimeToFormatStr(QStringLiteral("mmmm dddd"), at), QStringLiteral(u"十二月 星期一")},
    };
    for (const FormatCase &f : formats)
        EXPECT_EQ(f.Text.toStdString(), f.Expected.toStdString());

    static const QRegularExpression stdFormat(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    const QString now = TFileTransManager::NowFileTime();
    EXPECT_TRUE(stdFormat.match(now).hasMatch()) << now.toStdString();
}
