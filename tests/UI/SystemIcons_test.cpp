// Icons of files and file types: extensions from peers reduced to safe
// suffixes, one .ico file per exact extension in a private folder, and
// lookups that never fail.

#include "VTUI_Resource.h"
#include "VTUI_SystemIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SystemIcons, SuffixIsReducedToSafeCharacters)
{
    const struct {
        QString FileName, Suffix;
    } cases[] = {
        {"report.PDF", "pdf"},           {"../../etc/x.exe", "exe"},
        {"C:\\docs\\a.b\\file", ""},     {"evil.t/../../x", ""},
        {"a.tx t;rm -rf", "txtrmrf"},    {"a.0123456789abcdefXYZ", "0123456789abcdef"},
        {QStringLiteral(u"a.文档"), ""}, {"noext", ""},
        {"archive.tar.gz", "gz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeIconSuffix(c.FileName), c.Suffix) << c.FileName.toStdString();
}

TEST(SystemIcons, OneIconFilePerExactExtension)
{
    QString folder;
    QStringList files;
    {
        TResourceManager manager;
        const QString txt = manager.GetSystemIconFile("notes.txt");
        ASSERT_FALSE(txt.isEmpty());
        EXPECT_EQ(manager.GetSystemIconFile("OTHER.TXT"), txt);
        EXPECT_NE(manager.GetSystemIconFile("short.tx"), txt); // not a substring match
        const QString ico = manager.GetSystemIconFile("picture.ico");
        EXPECT_NE(ico, txt);
        const QString none = manager.GetSystemIconFile("README");
        EXPECT_EQ(manager.GetSystemIconFile("Makefile"), none);
        const QString hostile = manager.GetSystemIconFile("x.t/../../../evil");
        EXPECT_EQ(hostile, none);

        files = manager.TempIconFiles;
        EXPECT_EQ(files.size(), 4);
        folder = QFileInfo(txt).absolutePath();
        EXPECT_EQ(QFileInfo(folder).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ReadUser |
                                                       QFile::WriteUser | QFile::ExeUser);
        for (const QString &file : files) {
            EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
            EXPECT_TRUE(file.endsWith(".ico"));
            EXPECT_TRUE(QImageReader(file).canRead()) << file.toStdString();
        }
        EXPECT_TRUE(QFileInfo(txt).fileName().endsWith(".txt.ico"));
    }
    for (const QString &file : files)
        EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(SystemIcons, IconOfAnyPathOrName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TResourceManager manager;
    for (const QString &path : {QString("offered report.pdf"), QString(), dir.path(),
                                QString("../../x.t\\y"), dir.filePath("missing.doc")})
        EXPECT_FALSE(manager.GetSystemIcon(path).isNull()) << path.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty()); // no probe file made
}
