// The object markup of message contents: codes built from files, objects
// read back from contents, and the refusal of names that would leave the
// user's "ChatFiles/" folder.
#include "DebugOutput.h"
#include "MD5.h"
#include "VTCore_ChatMarkup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ChatMarkup;

namespace
{

QString MakeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes = "data")
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

TEST(ChatMarkup, CodeOfAFileByItsExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct {
        QString Name;
        QString Md5;
        QString Expected;
    } const cases[] = {
        {"photo.PNG", "M", "[Msg_Image]photo-M.PNG[/Msg_Image]"},
        {"a.b.jpeg", "M", "[Msg_Image]a.b-M.jpeg[/Msg_Image]"},
        {"report.Docx", "M", "[Msg_File]report-M.Docx[/Msg_File]"},
        {"notes.txt", "M", "[Msg_File]notes-M.txt[/Msg_File]"},
        {"pack.zip", "M", ""},
        {"noext", "M", ""},
        {"photo.png", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(GetSuperObjectCode(MakeFile(dir, c.Name), c.Md5), c.Expected);
    }
    EXPECT_EQ(GetSuperObjectCode(dir.filePath("missing.png"), "M"), "");
    EXPECT_EQ(GetSuperObjectCode(QStringLiteral("  "), "M"), "");
}

TEST(ChatMarkup, CodeOfAFileCarriesTheUpperCaseMD5OfItsBytes)
{
    QTemporaryDir dir;
    const QString path = MakeFile(dir, "pic.gif", "GIF89a...");
    const QString md5 = MD5Print(MD5File(path));
    ASSERT_EQ(md5, md5.toUpper());
    EXPECT_EQ(GetSuperObjectCode(path), "[Msg_Image]pic-" + md5 + ".gif[/Msg_Image]");
    EXPECT_EQ(GetSuperObjectCode(dir.filePath("gone.gif")), "");
}

TEST(ChatMarkup, ObjectsOfAContentAsLines)
{
    struct {
        const char *Why;
        QString Content;
        QString Expected;
    } const cases[] = {
        {"one of each kind", "x[Msg_Image]a-1.png[/Msg_Image]y[Msg_File]b-2.doc[/Msg_File]",
         "[Msg_Image]a-1.png[/Msg_Image]|/F/a-1.png\n[Msg_File]b-2.doc[/Msg_File]|/F/b-2.doc\n"},
        {"kinds in tag order, each scanned to its end",
         "[Msg_ShareFile]s[/Msg_ShareFile][Msg_Image]a[/Msg_Image]"
         "[Msg_FileTrans]t[/Msg_FileTrans][Msg_Image]b[/Msg_Image]",
         "[Msg_Image]a[/Msg_Image]|/F/a\n[Msg_Image]b[/Msg_Image]|/F/b\n"
         "[Msg_FileTrans]t[/Msg_FileTrans]|/F/t\n[Msg_ShareFile]s[/Msg_ShareFile]|/F/s\n"},
        {"a stray closing tag before the pair hides nothing",
         "see [/Msg_Image] then [Msg_Image]a.png[/Msg_Image]",
         "[Msg_Image]a.png[/Msg_Image]|/F/a.png\n"},
        {"stray closing tags between pairs",
         "[/Msg_File][Msg_File]b.doc[/Msg_File][/Msg_File][/Msg_File][Msg_File]c.txt[/Msg_File]",
         "[Msg_File]b.doc[/Msg_File]|/F/b.doc\n[Msg_File]c.txt[/Msg_File]|/F/c.txt\n"},
        {"an empty name gives no line", "[Msg_Image][/Msg_Image]", ""},
        {"plain text", "plain text", ""},
        {"unclosed", "[Msg_Image]unclosed", ""},
        {"unclosed after a pair", "[Msg_Image]a[/Msg_Image][Msg_Image]b",
         "[Msg_Image]a[/Msg_Image]|/F/a\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Why);
        DebugOutput::Capture capture;
        EXPECT_EQ(GetSuperObjectsFromContent(c.Content, "/F/"), c.Expected);
    }
}

TEST(ChatMarkup, NamesThatWouldLeaveTheFolderGiveNoLineAndAReport)
{
    const QString hostile[] = {"..",      "../x.png", "..\\..\\x.png", "/etc/passwd", "a/b.png",
                               "C:x.png", "a|b.png",  "a\nb.png",      " ",           "."};
    for (const QString &name : hostile) {
        SCOPED_TRACE(name.toStdString());
        DebugOutput::Capture capture;
        const QString content = "[Msg_Image]" + name + "[/Msg_Image][Msg_Image]ok.png[/Msg_Image]";
        EXPECT_EQ(GetSuperObjectsFromContent(content, "/F/"),
                  "[Msg_Image]ok.png[/Msg_Image]|/F/ok.png\n");
        EXPECT_TRUE(capture.Contains("TChatManager.GetSuperObjectsFromContent"));
        EXPECT_EQ(ObjectFilePath("/F/", name, "Test"), "");
    }
    EXPECT_FALSE(IsPlainObjectName(QString(MaxObjectNameLength + 1, u'a')));
    EXPECT_TRUE(IsPlainObjectName(QString(MaxObjectNameLength, u'a')));
    EXPECT_EQ(ObjectFilePath("/F/", "a-1.png", "Test"), "/F/a-1.png");
}

TEST(ChatMarkup, FileNameOfACode)
{
    EXPECT_EQ(GetFileNameFromSuperObjectCode("[Msg_Image]a-1.png[/Msg_Image]"), "a-1.png");
    EXPECT_EQ(GetFileNameFromSuperObjectCode("[Msg_File]b.doc[/Msg_File]"), "b.doc");
    EXPECT_EQ(GetFileNameFromSuperObjectCode("[Msg_FileTrans]c[/Msg_FileTrans]"), "c");
    EXPECT_EQ(GetFileNameFromSuperObjectCode("[Msg_ShareFile]d.zip[/Msg_ShareFile]"), "d.zip");
    EXPECT_EQ(GetFileNameFromSuperObjectCode("no tags"), "");
    EXPECT_EQ(GetFileNameFromSuperObjectCode("[Msg_Image]"), "");
    // A name holding another kind's opening tag keeps its enclosing kind.
    EXPECT_EQ(GetFileNameFromSuperObjectCode("[Msg_ShareFile]s][Msg_Image]b.doc[/Msg_ShareFile]"),
              "s][Msg_Image]b.doc");
}

TEST(ChatMarkup, ExtensionTests)
{
    for (const char *ext : {".bmp", ".JPG", ".jpeg", ".Png", ".gif"})
        EXPECT_TRUE(IsImageFileExt(ext)) << ext;
    for (const char *ext :
         {".txt", ".RTF", ".pdf", ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx"})
        EXPECT_TRUE(IsDocumentFileExt(ext)) << ext;
    EXPECT_FALSE(IsImageFileExt(".zip"));
    EXPECT_FALSE(IsDocumentFileExt(".png"));
    EXPECT_FALSE(IsImageFileExt("png"));
}
