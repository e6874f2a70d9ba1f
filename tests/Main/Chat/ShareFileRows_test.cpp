// What the shared-files page shows and reads apart from its widgets: the one
// size and rate text, who may remove an entry, the rows of entries and jobs
// (a failed job says so), their link areas, the share links of the
// transcript, hostile names from the shelf kept to one plain local name,
// and the offered paths of a paste or a drop.
#include "GroupChatReads.h"
#include "ShareFileRows.h"
#include "VTCore_CommonFiles.h"
#include "VTUI_SizeText.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{

TEST(SizeText, SizesAndRatesInTheirUnits)
{
    const std::pair<qint64, const char *> sizes[] = {
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1.00KB"},
        {1536, "1.50KB"},
        {1048575, "1024.00KB"},
        {1048576, "1.00MB"},
        {1073741823, "1024.00MB"},
        {1073741824, "1.00GB"},
        {qint64(5) << 40, "5120.00GB"},
    };
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(SizeText(bytes), QLatin1String(text)) << bytes;
    const std::pair<double, const char *> rates[] = {
        {0, "0.00KB/S"},    {512, "512.00KB/S"}, {1023.99, "1023.99KB/S"},
        {1024, "1.00MB/S"}, {1536, "1.50MB/S"},
    };
    for (const auto &[rate, text] : rates)
        EXPECT_EQ(RateText(rate), QLatin1String(text)) << rate;
}

TEST(ShareFileRows, OnlyTheUploaderOrTheOwnerMayRemove)
{
    struct TCase {
        qint32 User, Uploader, Owner;
        bool May;
    };
    const TCase cases[] = {{7, 7, 1, true}, {1, 7, 1, true}, {9, 7, 1, false}, {0, 0, 0, false}};
    for (const TCase &c : cases) {
        EXPECT_EQ(MayRemoveShareFile(c.User, c.Uploader, c.Owner), c.May) << c.User;
        TShareFileCopy entry;
        entry.Sid = QStringLiteral("s");
        entry.UploaderId = c.Uploader;
        const TShareRowLook look =
            EntryLook(entry, MayRemoveShareFile(c.User, c.Uploader, c.Owner));
        // The remove link is drawn grey and hit by nothing without the right.
        const QRect zone(0, 0, 300, ShareRowHeight);
        EXPECT_EQ(ShareLinkAt(look, zone, {300 - 20, 36}), c.May ? slRemove : -1);
        EXPECT_EQ(ShareLinkAt(look, zone, {300 - 100, 36}), slDownload);
        EXPECT_EQ(ShareLinkAt(look, zone, {300 - 60, 36}), slSaveAs);
        EXPECT_EQ(ShareLinkAt(look, zone, {300 - 100, 20}), -1);
    }
}

TEST(ShareFileRows, JobRowsShowProgressCompletionAndFailure)
{
    TShareJobCopy job;
    job.Sid = QStringLiteral("j");
    job.Path = QStringLiteral("/home/u/docs/");
    job.Name = QStringLiteral("docs");
    job.IsDir = true;
    job.FileIndex = 2;
    job.FileCount = 5;
    job.Percent = 40;
    job.Rate = 1536;
    struct TCase {
        bool Upload, Completed, Failed;
        const char16_t *Text;
        std::vector<int> Links;
    };
    const TCase cases[] = {
        {true, false, false, u"docs 正在上传文件(第2/5个文件) 40%, 1.50MB/S", {slUploadCancel}},
        {true, true, false, u"docs 文件夹上传成功", {slUploadRemove}},
        {true, false, true, u"docs 上传失败", {slUploadRemove}},
        {false, false, false, u"docs 正在下载文件(第2/5个文件) 40%, 1.50MB/S", {slDownloadCancel}},
        {false, true, false, u"docs 文件夹下载成功", {slDownloadOpenFolder, slDownloadRemove}},
        {false, false, true, u"docs 下载失败", {slDownloadRemove}},
    };
    for (const TCase &c : cases) {
        job.Upload = c.Upload;
        job.Completed = c.Completed;
        job.Failed = c.Failed;
        const TShareRowLook look = JobLook(job);
        EXPECT_EQ(ShareRowText(look), QString::fromUtf16(c.Text));
        std::vector<int> links;
        for (const TShareLink &link : look.Links)
            links.push_back(link.Index);
        EXPECT_EQ(links, c.Links) << ShareRowText(look).toStdString();
    }
    // A completed download's two links sit where their areas are.
    job.Upload = false;
    job.Completed = true;
    job.Failed = false;
    const QRect zone(10, 100, 400, ShareRowHeight);
    EXPECT_EQ(ShareLinkAt(JobLook(job), zone, {410 - 100, 135}), slDownloadOpenFolder);
    EXPECT_EQ(ShareLinkAt(JobLook(job), zone, {410 - 10, 135}), slDownloadRemove);
    EXPECT_EQ(ShareLinkAt(JobLook(job), zone, {410 - 35, 135}), -1);
}

TEST(ShareFileRows, ShareLinksNeedTheirPrefixAndAHexSid)
{
    const QString sid = QStringLiteral("0123456789abcdefABCDEF0123456789");
    struct TCase {
        QString Url;
        TShareLinkCommand Command;
    };
    const TCase cases[] = {
        {QStringLiteral("about:DownloadShareFile_") + sid, TShareLinkCommand::Download},
        {QStringLiteral("about:SaveAsShareFile_") + sid, TShareLinkCommand::SaveAs},
        {QStringLiteral("about:OpenShareFile_File_") + sid, TShareLinkCommand::OpenFile},
        {QStringLiteral("about:OpenShareFile_Dir_") + sid, TShareLinkCommand::OpenFolder},
        {QStringLiteral("about:DownloadShareFile_"), TShareLinkCommand::None},
        {QStringLiteral("about:DownloadShareFile_") + sid.left(31), TShareLinkCommand::None},
        {QStringLiteral("about:DownloadShareFile_") + sid + u'0', TShareLinkCommand::None},
        {QStringLiteral("about:DownloadShareFile_../../") + sid.left(26), TShareLinkCommand::None},
        {QStringLiteral("x about:DownloadShareFile_") + sid, TShareLinkCommand::None},
        {QStringLiteral("https://example.com/") + sid, TShareLinkCommand::None},
    };
    for (const TCase &c : cases) {
        const TShareLinkTarget target = ParseShareLink(c.Url);
        EXPECT_EQ(target.Command, c.Command) << c.Url.toStdString();
        EXPECT_EQ(target.Sid, c.Command == TShareLinkCommand::None ? QString() : sid);
    }
}

TEST(ShareFileRows, HostileShelfNamesBecomeOnePlainNameInsideTheFolder)
{
    const QString folder = QStringLiteral("/tmp/save/");
    const QString names[] = {QStringLiteral("..\\..\\x"),
                             QStringLiteral("a/b"),
                             QStringLiteral("/etc/passwd"),
                             QStringLiteral(".."),
                             QStringLiteral("."),
                             QStringLiteral("two\nlines\r.txt"),
                             QStringLiteral("<b>x</b>.doc"),
                             QString(10000, u'n') + ".doc",
                             QString()};
    for (const QString &name : names) {
        const QString local = LocalShareName(name);
        const QString path = SafeJoinPath(folder, local);
        ASSERT_FALSE(path.isEmpty()) << name.left(40).toStdString();
        EXPECT_EQ(path, folder + local);
        EXPECT_FALSE(local.contains(u'/') || local.contains(u'\\') || local.contains(u'\n'));
        EXPECT_LE(QFile::encodeName(local).size(), 255);
    }
    EXPECT_EQ(LocalShareName(QStringLiteral("report.doc")), QStringLiteral("report.doc"));
    EXPECT_TRUE(LocalShareName(QString(10000, u'n') + ".doc").endsWith(QStringLiteral(".doc")));
    // A row shows a name on one line, markup as text.
    TShareFileCopy entry;
    entry.Name = QStringLiteral("<b>a</b>\nb");
    entry.Uploader = QStringLiteral("<i>u</i>");
    const TShareRowLook look = EntryLook(entry, false);
    EXPECT_EQ(look.Name, QStringLiteral("<b>a</b> b"));
    EXPECT_EQ(look.Details.front(), QStringLiteral("<i>u</i>"));
}

TEST(ShareFileRows, NoticesEscapeNamesAndTheDownloadLineCarriesItsLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a<b>.doc"));
    EXPECT_EQ(FileInUseText(file), QStringLiteral(u"文件\"a<b>.doc\"被占用，已取消上传！"));
    EXPECT_EQ(EmptyItemText(file), QStringLiteral(u"\"a<b>.doc\"为空文件，无法上传！"));
    EXPECT_EQ(FileInUseText(dir.path() + u'/'),
              QStringLiteral(u"文件夹\"") + QFileInfo(dir.path()).fileName() +
                  QStringLiteral(u"\"中有文件被占用，已取消上传！"));
    EXPECT_TRUE(EmptyItemText(dir.path()).endsWith(QStringLiteral(u"为空文件夹，无法上传！")));

    TShareJobCopy job;
    job.Sid = QStringLiteral("0123456789abcdef0123456789abcdef");
    job.Path = QStringLiteral("/save/<script>.txt");
    const QString html = DownloadedNoticeHtml(job, QStringLiteral("/pics/state_ok.gif"));
    EXPECT_TRUE(html.contains(QStringLiteral(u"文件下载成功。&lt;script&gt;.txt")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"about:OpenShareFile_File_") + job.Sid));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"about:OpenShareFile_Dir_") + job.Sid));
}

TEST(ShareFileRows, OfferedPathsKeepRealNamesAndPicturesAreTold)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a+b %41.doc")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/p.PNG")),
                  QUrl(QStringLiteral("https://example.com/x.doc"))});
    data.setData(QStringLiteral("x-special/gnome-copied-files"),
                 QByteArray("copy\nfile:///tmp/c%20d.txt\n/tmp/plain%41+.txt\n"));
    EXPECT_EQ(OfferedPaths(data),
              (QStringList{QStringLiteral("/tmp/a+b %41.doc"), QStringLiteral("/tmp/p.PNG"),
                           QStringLiteral("/tmp/c d.txt"), QStringLiteral("/tmp/plain%41+.txt")}));
    QMimeData text;
    text.setText(QStringLiteral("/etc/passwd"));
    EXPECT_TRUE(OfferedPaths(text).isEmpty());

    for (const char *picture : {"a.bmp", "a.JPG", "a.jpeg", "a.png", "a.Gif"})
        EXPECT_TRUE(IsPicturePath(QLatin1String(picture))) << picture;
    for (const char *other : {"a.doc", "a.png.exe", "png", "a.tiff"})
        EXPECT_FALSE(IsPicturePath(QLatin1String(other))) << other;
}

} // namespace
