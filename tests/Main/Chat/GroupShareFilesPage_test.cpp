// The shared-files page of a group window over a shelf in memory: the lists
// following the session's signals, downloads from the list (no transcript
// line) and from a link (one line once done), delete rights, the upload
// roads with their in-use and empty notices, the paths a drop or a paste
// offers, the link dispatcher's table and failed jobs that say so.
#include "../Lists/BuiltPictures.h"
#include "../support/TestOptions.h"
#include "ClientSession.h"
#include "FakeShareShelf.h"
#include "GroupShareFilesPage.h"
#include "RecordingLocalFiles.h"
#include "RecordingPrompts.h"
#include "SessionParts.h"
#include "ShareFileRows.h"
#include "VTCore_BlockJobs.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_ChatBoxHtml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

constexpr qint32 Me = 501;
constexpr qint32 Group = 10;

QString Sid(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

QString Link(const char *prefix, int n)
{
    return QLatin1String(prefix) + Sid(n);
}

class ShareFilesPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        ASSERT_TRUE(Dir.isValid());
        Save = Dir.path() + QStringLiteral("/save/");
        Options.Config.FileTransOptions.SetSavePath(Save);
        TShareFilesPageLinks links;
        links.Room = false;
        links.Id = Group;
        links.Shelf = &Shelf;
        links.OwnerId = [this] { return Owner; };
        links.AddNotice = [this](const QString &html) { Notices.append(html); };
        links.ShowPage = [this] { ++Shown; };
        Page = std::make_unique<TGroupShareFilesPage>(Session, std::move(links));
        Page->resize(400, 400);
    }
    void Entry(int n, const QString &name, qint32 uploader, double created, bool dir = false)
    {
        TShareFileCopy entry;
        entry.Sid = Sid(n);
        entry.Name = name;
        entry.UploaderId = uploader;
        entry.CreateTime = created;
        entry.IsDir = dir;
        entry.Size = 100;
        Shelf.Files.push_back(entry);
    }
    QString File(const QString &name, const QByteArray &content)
    {
        QFile file(Dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    // The download of sid moves on: done completes it, else it fails.
    void Finish(int n, bool done)
    {
        TShareJobCopy *job = TFakeShareShelf::Find(Shelf.DownloadJobs, Sid(n));
        ASSERT_NE(job, nullptr);
        (done ? job->Completed : job->Failed) = true;
        // A file into the save folder lands as a new file of its name there.
        if (done && !job->IsDir && job->Path.endsWith(u'/'))
            job->Path += job->Name;
        emit Session.ShareJobChanged(false, false, Group, Sid(n));
    }
    QStringList Keys(const TShareFilesView &view)
    {
        QStringList keys;
        for (const TVTActivationRow &row : view.ActivationRows())
            keys << row.Key;
        return keys;
    }

    QTemporaryDir Dir;
    QString Save;
    // The page is handed the shelf; the session knows the own user and
    // carries the signals the tests emit.
    TCurrentUser Own;
    SessionTest::TTestOptions Options{Own};
    TClientSession Session{[this] {
        Own.UserId = Me;
        TSessionParts parts;
        parts.CurrentUser = &Own;
        parts.SystemConfig = &Options.Config;
        return parts;
    }()};
    TFakeShareShelf Shelf;
    TRecordingPrompts Choosers;
    TRecordingBoxes Boxes;
    TRecordingLocalFiles Files;
    QStringList Notices;
    qint32 Owner = 1;
    int Shown = 0;
    std::unique_ptr<TGroupShareFilesPage> Page;
};

TEST_F(ShareFilesPage, ListsFollowTheirGroupsSignalsOnly)
{
    Entry(1, QStringLiteral("old.doc"), 7, 100);
    Entry(2, QStringLiteral("new.doc"), 7, 200);
    std::reverse(Shelf.Files.begin(), Shelf.Files.end()); // the shelf gives newest first
    emit Session.ShareFilesListed(true, Group);           // the room of the same id
    emit Session.ShareFilesListed(false, 20);
    EXPECT_TRUE(Page->Files()->Looks().empty());
    emit Session.ShareFilesListed(false, Group);
    EXPECT_EQ(Keys(*Page->Files()), (QStringList{Sid(2), Sid(1)}));

    emit Session.ShareFileRemoving(false, Group, Sid(2));
    EXPECT_EQ(Keys(*Page->Files()), QStringList{Sid(1)});

    // The shelf holds one answer at a time: an empty one empties the list,
    // so that no row offers a file the shelf no longer has.
    Shelf.Files.clear();
    emit Session.ShareFilesListed(false, Group);
    EXPECT_TRUE(Page->Files()->Looks().empty());

    // A member's finished upload asks for the list again.
    emit Session.ShareFileUploaded(false, Group);
    emit Session.ShareFileUploaded(true, Group);
    EXPECT_EQ(Shelf.CallsOf(QStringLiteral("list")), QStringList{QStringLiteral("list 10")});
}

TEST_F(ShareFilesPage, ListDownloadsAddNoLineAndLinkDownloadsOneOnceDone)
{
    Entry(1, QStringLiteral("plan.doc"), 7, 100);
    Entry(2, QStringLiteral("../../evil.sh"), 7, 100);
    Page->Load();

    ASSERT_TRUE(Page->Files()->ClickLink(Sid(1), slDownload));
    ASSERT_TRUE(Page->Files()->ClickLink(Sid(1), slDownload));
    EXPECT_EQ(Shelf.DownloadJobs.size(), 1u);
    EXPECT_EQ(Page->ActiveSheet(), TGroupShareFilesPage::ssDownloads);
    EXPECT_EQ(Shelf.CallsOf(QStringLiteral("download")).first(),
              QStringLiteral("download 10 %1 %2 0").arg(Sid(1), Save));
    // A plain download names the save folder: the shelf's name, hostile or
    // not, becomes a new file inside it.
    ASSERT_TRUE(Page->Files()->ClickLink(Sid(2), slDownload));
    EXPECT_EQ(Shelf.DownloadJobs.front().Path, Save);

    emit Session.ShareJobAdded(false, false, Group, Sid(1));
    EXPECT_EQ(Keys(*Page->Downloads()), (QStringList{Sid(2), Sid(1)}));
    Finish(1, true);
    EXPECT_TRUE(Notices.isEmpty());

    // The transcript's link: one line once done, with the open links.
    Entry(3, QStringLiteral("report.xls"), 7, 100);
    EXPECT_TRUE(Page->HandleShareLink(Link(DownloadShareFilePrefix, 3)));
    EXPECT_EQ(Shelf.CallsOf(QStringLiteral("download")).last(),
              QStringLiteral("download 10 %1 %2 1").arg(Sid(3), Save));
    emit Session.ShareJobAdded(false, false, Group, Sid(3));
    emit Session.ShareJobChanged(false, false, Group, Sid(3));
    EXPECT_TRUE(Notices.isEmpty());
    Finish(3, true);
    emit Session.ShareJobChanged(false, false, Group, Sid(3));
    ASSERT_EQ(Notices.size(), 1);
    EXPECT_TRUE(Notices[0].contains(Link(OpenShareFilePrefix, 3)));
    EXPECT_TRUE(Notices[0].contains(QStringLiteral(u"文件下载成功。report.xls")));
}

TEST_F(ShareFilesPage, OnlyTheUploaderOrTheOwnerRemovesAfterTheQuestion)
{
    Entry(1, QStringLiteral("mine.doc"), Me, 100);
    Entry(2, QStringLiteral("theirs.doc"), 7, 100);
    Page->Load();
    EXPECT_FALSE(Page->Files()->ClickLink(Sid(2), slRemove));
    EXPECT_TRUE(Boxes.Texts.isEmpty());

    Boxes.Answer = mrYes;
    EXPECT_TRUE(Page->Files()->ClickLink(Sid(1), slRemove));
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral(u"是否删除共享文件\"mine.doc\"？")});
    Owner = Me;
    Page->Load();
    EXPECT_TRUE(Page->Files()->ClickLink(Sid(2), slRemove));
    EXPECT_EQ(Shelf.CallsOf(QStringLiteral("remove")),
              (QStringList{QStringLiteral("remove 10 ") + Sid(1),
                           QStringLiteral("remove 10 ") + Sid(2)}));
}

TEST_F(ShareFilesPage, UploadsRefuseFilesInUseAndEmptyItems)
{
    const QString empty = File(QStringLiteral("empty.txt"), {});
    const QString held = File(QStringLiteral("held.txt"), "data");
    const QString good = File(QStringLiteral("a+b %41.doc"), "data");
    const QString emptyFolder = Dir.filePath(QStringLiteral("nothing"));
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    QFile open(held);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));

    EXPECT_FALSE(Page->UploadPath(held));
    EXPECT_FALSE(Page->UploadPath(empty));
    Choosers.FileAnswer = emptyFolder;
    EXPECT_FALSE(Page->UploadChosenFolder());
    ASSERT_EQ(Notices.size(), 3);
    EXPECT_TRUE(
        Notices[0].contains(EscapeHtml(QStringLiteral(u"文件\"held.txt\"被占用，已取消上传！"))));
    EXPECT_TRUE(
        Notices[1].contains(EscapeHtml(QStringLiteral(u"\"empty.txt\"为空文件，无法上传！"))));
    EXPECT_TRUE(
        Notices[2].contains(EscapeHtml(QStringLiteral(u"\"nothing\"为空文件夹，无法上传！"))));
    EXPECT_TRUE(Shelf.CallsOf(QStringLiteral("upload")).isEmpty());

    // A file whose name looks encoded goes under its real name.
    Choosers.FileAnswer = good;
    EXPECT_TRUE(Page->UploadChosenFile());
    EXPECT_EQ(Shelf.CallsOf(QStringLiteral("upload")),
              QStringList{QStringLiteral("upload 10 ") + good});
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(Page->ActiveSheet(), TGroupShareFilesPage::ssUploads);
}

TEST_F(ShareFilesPage, OfferedPicturesGoToTheInputAndOnlyOtherFilesAreAskedFor)
{
    const QString picture = File(QStringLiteral("p.png"), "png");
    const QString document = File(QStringLiteral("d.doc"), "doc");
    QStringList inserted;
    const auto insert = [&](const QString &file) { inserted.append(file); };

    EXPECT_EQ(Page->OfferPaths({picture}, insert), 0);
    EXPECT_EQ(inserted, QStringList{picture});
    EXPECT_TRUE(Boxes.Texts.isEmpty());

    Boxes.Answer = mrYes;
    EXPECT_EQ(Page->OfferPaths({picture, document}, insert), 1);
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral(u"确定要上传到群共享吗？")});
    EXPECT_EQ(Shelf.CallsOf(QStringLiteral("upload")),
              QStringList{QStringLiteral("upload 10 ") + document});
    EXPECT_EQ(inserted.size(), 2);

    // No: nothing goes.
    Boxes.Answer = mrNo;
    EXPECT_EQ(Page->OfferPaths({document}, nullptr), 0);
    EXPECT_EQ(Shelf.CallsOf(QStringLiteral("upload")).size(), 1);
}

TEST_F(ShareFilesPage, ShareLinksFollowTheirTable)
{
    Entry(1, QStringLiteral("gone-from-disk.doc"), 7, 100);
    Entry(2, QStringLiteral("tool.sh"), 7, 100);
    Page->Load();
    struct TStep {
        const char *Name;
        QString Url;
        int Answer;
        QString Box;       // the box's text, empty: none
        QString LocalFile; // the seam's call, empty: none
    };
    const QString tool = Save + QStringLiteral("tool.sh");
    ASSERT_TRUE(QDir().mkpath(Save));
    // Both are down: the first then vanishes, the second was renamed.
    for (int n : {1, 2}) {
        EXPECT_TRUE(Page->HandleShareLink(Link(DownloadShareFilePrefix, n)));
        Finish(n, true);
    }
    {
        QFile renamed(tool + RenamedSuffix);
        ASSERT_TRUE(renamed.open(QIODevice::WriteOnly));
    }
    emit Session.ShareJobAdded(false, false, Group, Sid(1));
    const TStep steps[] = {
        {"not a share link", QStringLiteral("about:blank"), mrNo, {}, {}},
        {"an unknown sid",
         Link(DownloadShareFilePrefix, 9),
         mrNo,
         QStringLiteral(u"此文件可能已经被删除！"),
         {}},
        {"an open link without a job", Link(OpenShareFilePrefix, 9), mrNo, {}, {}},
        {"already down, not opened",
         Link(SaveAsShareFilePrefix, 2),
         mrNo,
         QStringLiteral(u"已下载，是否打开？"),
         {}},
        {"a renamed executable is only revealed",
         Link(OpenShareFilePrefix, 2),
         mrNo,
         {},
         QStringLiteral("reveal ") + tool + RenamedSuffix},
        {"its folder link reveals it too",
         Link(OpenShareFolderPrefix, 2),
         mrNo,
         {},
         QStringLiteral("reveal ") + tool + RenamedSuffix},
        {"a file gone from the disk",
         Link(OpenShareFilePrefix, 1),
         mrNo,
         QStringLiteral(u"此文件不存在，可能被删除或者被移动到其他位置。"),
         {}},
    };
    for (const TStep &step : steps) {
        Boxes.Texts.clear();
        Files.Calls.clear();
        Boxes.Answer = step.Answer;
        Page->HandleShareLink(step.Url);
        EXPECT_EQ(Boxes.Texts, step.Box.isEmpty() ? QStringList{} : QStringList{step.Box})
            << step.Name;
        EXPECT_EQ(Files.Calls,
                  step.LocalFile.isEmpty() ? QStringList{} : QStringList{step.LocalFile})
            << step.Name;
    }
    // The vanished file's row went and its job was cancelled.
    EXPECT_EQ(Keys(*Page->Downloads()), QStringList{Sid(2)});
    EXPECT_EQ(Shelf.CallsOf(QStringLiteral("cancel-download")),
              QStringList{QStringLiteral("cancel-download 10 ") + Sid(1)});
    // No second job came of the link on a downloaded file.
    EXPECT_EQ(Shelf.DownloadJobs.size(), 1u);
}

TEST_F(ShareFilesPage, AFailedJobSaysSoAndIsRemoved)
{
    Entry(1, QStringLiteral("big.iso"), 7, 100);
    Page->Load();
    ASSERT_TRUE(Page->Files()->ClickLink(Sid(1), slDownload));
    emit Session.ShareJobAdded(false, false, Group, Sid(1));
    ASSERT_NE(Page->Downloads()->LookOf(Sid(1)), nullptr);
    EXPECT_FALSE(Page->Downloads()->LookOf(Sid(1))->Progress.isEmpty());
    Finish(1, false);
    EXPECT_EQ(ShareRowText(*Page->Downloads()->LookOf(Sid(1))),
              QStringLiteral(u"big.iso 下载失败"));
    EXPECT_FALSE(Page->Downloads()->ClickLink(Sid(1), slDownloadCancel));
    EXPECT_TRUE(Page->Downloads()->ClickLink(Sid(1), slDownloadRemove));
    EXPECT_TRUE(Page->Downloads()->Looks().empty());
    EXPECT_TRUE(Shelf.DownloadJobs.empty());
    EXPECT_TRUE(Notices.isEmpty());
}

} // namespace
