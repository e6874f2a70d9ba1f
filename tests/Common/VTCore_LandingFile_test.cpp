// The one landing of a file whose name came from outside: a new file never
// touches what is there, a replacement never goes through a link or into
// anything but a regular file, and names fit the file system's byte limit.
#include "HostileFiles.h"
#include "VTCore_LandingFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(LandingFile, EveryHostilePlaceOnBothKindsOfLanding)
{
    QTemporaryDir work;
    int n = 0;
    const auto folder = [&](const char *what) { return work.filePath(what + QString::number(n)); };
    for (const HostileFiles::TCase &c : HostileFiles::Cases()) {
        ++n;
        HostileFiles::Play(c, HostileFiles::TRoad::New, folder("new"), folder("outside"),
                           [](const HostileFiles::TCase &c, const QString &target) {
                               TLandingFile file;
                               return file.CreateNew(target, c.Name) &&
                                      file.File().write(c.Data) == c.Data.size() && file.Commit();
                           });
        HostileFiles::Play(c, HostileFiles::TRoad::Replace, folder("replaced"), folder("outside2-"),
                           [](const HostileFiles::TCase &c, const QString &target) {
                               return TLandingFile::Store(target + u'/' + c.Name, c.Data);
                           });
    }
}

TEST(LandingFile, AnUncommittedFileLeavesNothing)
{
    QTemporaryDir work;
    const QString kept = work.filePath(QStringLiteral("kept.txt"));
    HostileFiles::Write(kept, "mine");
    {
        TLandingFile fresh;
        ASSERT_TRUE(fresh.CreateNew(work.path(), QStringLiteral("half.txt")));
        fresh.File().write("half");
        TLandingFile replacing;
        ASSERT_TRUE(replacing.Replace(kept));
        replacing.File().write("half");
    }
    EXPECT_EQ(HostileFiles::Snapshot(work.path()),
              (HostileFiles::TTree{{QStringLiteral("kept.txt"), "mine"}}));
}

TEST(LandingFile, NamesAreCutByBytesAtACharacterBoundaryKeepingTheExtension)
{
    const QString face = QString::fromUcs4(U"\U0001F600"); // 4 bytes, a surrogate pair
    const struct {
        const char *Title;
        QString Name;
        int Copy;
        QString Expected;
    } cases[] = {
        {"short", QStringLiteral("a.txt"), 0, QStringLiteral("a.txt")},
        {"numbered", QStringLiteral("a.txt"), 12, QStringLiteral("a(12).txt")},
        {"numbered without extension", QStringLiteral("docs"), 1, QStringLiteral("docs(1)")},
        {"a leading dot is no extension", QStringLiteral(".bashrc"), 1,
         QStringLiteral(".bashrc(1)")},
        {"CJK", QString(200, QChar(0x6587)) + ".doc", 0, QString(83, QChar(0x6587)) + ".doc"},
        {"exactly 255 bytes", QString(251, u'n') + ".doc", 0, QString(251, u'n') + ".doc"},
        {"256 bytes", QString(252, u'n') + ".doc", 0, QString(251, u'n') + ".doc"},
        {"a pair is never split", QString(2, u'n') + QString(70, u'x').replace(u'x', face), 0,
         QString(2, u'n') + QString(63, u'x').replace(u'x', face)},
        {"an extension too long to keep", QStringLiteral("a.") + QString(300, u'e'), 0,
         QStringLiteral("a.") + QString(253, u'e')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        const QString fitted = TLandingFile::NumberedName(c.Name, c.Copy);
        EXPECT_EQ(fitted, c.Expected);
        EXPECT_LE(QFile::encodeName(fitted).size(), TLandingFile::MaxNameBytes);
    }
}

} // namespace
