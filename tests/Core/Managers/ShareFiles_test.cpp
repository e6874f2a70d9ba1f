// The shelves of shared files of groups and rooms (twins: every test runs for
// both) against the test peer's block port: uploads and downloads byte for
// byte with their exact blocks and batches, the shelf list and removals, the
// job queue, and the failures a server or a hostile name can cause.
#include "BTDOC20.h"
#include "HostileFiles.h"
#include "HostileFolders.h"
#include "PeerBlockFiles.h"
#include "RecordingSession.h"
#include "TestFiles.h"
#include "TestWait.h"
#include "TypeIconServices.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgId.h"
#include "VTCore_Rooms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestWait::WaitUntil;
using namespace TestPeer;

namespace
{

using TestFiles::Pattern;
using TestFiles::ReadFile;
using TestFiles::WriteFile;

struct TGroupSide {
    using TManager = TGroupManager;
    static constexpr const char *Word = "Group";
};
struct TRoomSide {
    using TManager = TRoomManager;
    static constexpr const char *Word = "Room";
};

template <class Side> class ShareFiles : public ::testing::Test
{
protected:
    static constexpr qint32 Held = 77;
    static QString Kind() { return QLatin1String(Side::Word) + QLatin1String("ShareFiles"); }
    static QString Cmd(const char *action)
    {
        return Kind() + u'.' + QLatin1String(action) + QLatin1String(Side::Word) +
               QLatin1String("ShareFile");
    }
    static QString Topic(const char *name)
    {
        return QStringLiteral("Client:On%1")
            .arg(QString::fromLatin1(name).arg(QLatin1String(Side::Word)));
    }
    static QString IdNode()
    {
        return QString::fromLatin1(Side::Word).toLower() + QStringLiteral("id");
    }

    void SetUp() override
    {
        ASSERT_TRUE(Block.Start());
        Files.Install(Block);
        const int port = Block.Port();
        SetSubCmdEndpointSource([port] { return TSubCmdEndpoint{"127.0.0.1", port, 0}; });
        Session.UserRootPath = Work.path() + u'/';
        Manager = std::make_unique<typename Side::TManager>(Session);
        Manager->ShareSettings.Blocks.ConnectPause = std::chrono::milliseconds(50);
        Manager->RenameExecuteFile = [] { return true; };
        Manager->PutRecord(Held, [](auto &) {});
        for (const char *name :
             {"%1ShareFilesUploadRefresh", "%1ShareFilesDownloadRefresh", "BeforeGet%1ShareFiles",
              "AfterGet%1ShareFiles", "Remove%1ShareFile"})
            Events.push_back(std::make_unique<TBindingEvent>(
                Topic(name), [this, name](TBindingEvent *) { Seen << Topic(name); }, true));
    }
    void TearDown() override
    {
        Manager.reset();
        SetSubCmdEndpointSource({});
    }

    template <class Job> static bool Ended(const Job &job)
    {
        return WaitUntil([&] { return job.Completed || job.Failed; }) && job.Completed;
    }
    std::shared_ptr<TShareFilesUploadItem> Upload(const QString &path)
    {
        EXPECT_TRUE(Manager->UploadShareFile(Held, path));
        return Manager->UploadList().GetItem(0);
    }
    std::shared_ptr<TShareFilesDownloadItem> Download(const TStoredTree &tree,
                                                      const QString &target)
    {
        Manager->DownloadShareFile(Held, tree.Sid, tree.FileNameOrDir, tree.IsDir, target, false);
        return Manager->DownloadList().GetItem(0);
    }
    // The list answer of the shelf as the peer holds it.
    std::unique_ptr<TBTDOC20> ListAnswer(qint32 id)
    {
        auto answer = std::make_unique<TBTDOC20>();
        TBTDOC20 &doc = *answer;
        doc.SetName(Kind() +
                    QStringLiteral(".Get%1ShareFiles[ACK]").arg(QLatin1String(Side::Word)));
        TBTNode20 &top = *doc.TopNode();
        top.AddInt32(QStringLiteral("errorcode"), 0);
        top.AddInt32(IdNode(), id);
        TBTNode20 *list = top.AddDirectory(IdNode().chopped(2) + QStringLiteral("sharefiles"));
        int i = 0;
        for (const TStoredTree &tree : Files.Shelf(Kind(), id)) {
            TBTNode20 *node = list->AddDirectory(QString::number(i++));
            node->AddAnsiString(QStringLiteral("sid"), tree.Sid);
            node->AddInt32(QStringLiteral("memberid"), tree.Sender);
            node->AddInt32(IdNode(), id);
            node->AddWideString(QStringLiteral("filenameordir"), tree.FileNameOrDir);
            node->AddInt16(QStringLiteral("isdir"), tree.IsDir ? 1 : 0);
            node->AddInt64(QStringLiteral("allfilesize"), tree.AllFileSize);
        }
        return answer;
    }
    // The sizes of the blocks of one file in the requests named command.
    std::vector<qint64> Blocks(const QString &command, bool upload)
    {
        std::vector<qint64> sizes;
        for (const auto &request : Files.Requests(command)) {
            if (!upload) {
                sizes.push_back(request->ReadInt32(QStringLiteral("blocksize")));
                continue;
            }
            for (const TBTNode20 *entry :
                 request->FindNodeByPath(QStringLiteral("transmitfiles"))->ChildNodes())
                if (entry->FindNodeByPath(QStringLiteral("blockdata")))
                    sizes.push_back(entry->ReadBytes(QStringLiteral("blockdata")).size());
        }
        std::sort(sizes.begin(), sizes.end()); // files are listed in no fixed order
        return sizes;
    }

    QTemporaryDir Work;
    TTestBlockServer Block;
    TPeerBlockFiles Files;
    TRecordingSession Session;
    std::unique_ptr<typename Side::TManager> Manager;
    std::vector<std::unique_ptr<TBindingEvent>> Events;
    QStringList Seen;
};

using Sides = ::testing::Types<TGroupSide, TRoomSide>;
TYPED_TEST_SUITE(ShareFiles, Sides);

TYPED_TEST(ShareFiles, FolderGoesToTheShelfAndComesBackWhole)
{
    const QString folder = this->Work.path() + QStringLiteral("/up/docs");
    WriteFile(folder + QStringLiteral("/a/b.txt"), Pattern(100, 1));
    WriteFile(folder + QStringLiteral("/a/run.exe"), Pattern(150000, 2));
    const auto up = this->Upload(folder);
    ASSERT_TRUE(this->Ended(*up));
    // The folder's entry travels with the first file's first block; the big
    // file goes in blocks of 65536.
    const auto data = this->Files.Requests(this->Cmd("Upload") + QStringLiteral("Data"));
    ASSERT_FALSE(data.empty());
    std::vector<const TBTNode20 *> first;
    for (const TBTNode20 *node :
         data[0]->FindNodeByPath(QStringLiteral("transmitfiles"))->ChildNodes())
        first.push_back(node);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->ReadString(QStringLiteral("filename")), u"docs\\a");
    EXPECT_TRUE(first[1]->FindNodeByPath(QStringLiteral("blockdata")));
    EXPECT_EQ(this->Blocks(this->Cmd("Upload") + QStringLiteral("Data"), true),
              (std::vector<qint64>{100, 18928, 65536, 65536}));
    EXPECT_TRUE(this->Seen.contains(this->Topic("%1ShareFilesUploadRefresh")));

    // The shelf list shows it; the download brings the same tree back.
    this->Manager->HandleGetShareFilesAck(*this->ListAnswer(this->Held));
    ASSERT_EQ(this->Manager->ShareFileList().GetCount(), 1);
    const TShareFileItemPtr entry = this->Manager->ShareFileList().GetItem(0);
    EXPECT_EQ(entry->FileNameOrDir, u"docs");
    EXPECT_TRUE(entry->IsDir);
    const auto tree = this->Files.Tree(this->Kind(), this->Held, entry->Sid);
    ASSERT_TRUE(tree);
    const QString into = this->Work.path() + QStringLiteral("/down");
    const auto down = this->Download(*tree, into);
    ASSERT_TRUE(this->Ended(*down));
    EXPECT_EQ(ReadFile(into + QStringLiteral("/docs/a/b.txt")), Pattern(100, 1));
    EXPECT_EQ(ReadFile(into + QStringLiteral("/docs/a/run.exe.重命名")), Pattern(150000, 2));
    EXPECT_EQ(this->Blocks(this->Cmd("Download") + QStringLiteral("Data"), false),
              (std::vector<qint64>{100, 18928, 131072}));

    // A second download of that entry (sid in another case) is not queued.
    TStoredTree again = *tree;
    again.Sid = tree->Sid.toUpper();
    this->Download(again, into);
    EXPECT_EQ(this->Manager->DownloadList().GetCount(), 1);

    // Removal: the answer takes the entry out with its topic; a push for a
    // group not held changes nothing.
    TBTDOC20 push;
    push.SetName(
        QStringLiteral("Server:Remove%1ShareFileComplete").arg(QLatin1String(TypeParam::Word)));
    push.TopNode()->AddInt32(this->IdNode(), this->Held + 1);
    push.TopNode()->AddAnsiString(QStringLiteral("sid"), entry->Sid);
    this->Manager->HandleRemoveShareFileComplete(push);
    EXPECT_EQ(this->Manager->ShareFileList().GetCount(), 1);
    TBTDOC20 ack;
    ack.SetName(this->Cmd("Remove") + QStringLiteral("[ACK]"));
    ack.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    ack.TopNode()->AddInt32(this->IdNode(), this->Held);
    ack.TopNode()->AddAnsiString(QStringLiteral("sid"), entry->Sid.toUpper());
    this->Manager->HandleRemoveShareFileAck(ack);
    EXPECT_EQ(this->Manager->ShareFileList().GetCount(), 0);
    EXPECT_TRUE(this->Seen.contains(this->Topic("Remove%1ShareFile")));
}

TYPED_TEST(ShareFiles, EntriesAndJobsHoldTheIconOfTheirFileType)
{
    TTypeIconServices icons;
    const auto iconOf = [&](const QString &name) {
        return name.endsWith(QLatin1String(".pdf")) ? icons.Pdf : icons.Unknown;
    };
    for (const char *name : {"report.pdf", "blob.zzqx"}) {
        const QString path = this->Work.path() + QStringLiteral("/up/") + QLatin1String(name);
        WriteFile(path, Pattern(10, 1));
        const auto up = this->Upload(path);
        EXPECT_EQ(up->Icon, iconOf(path)) << name;
        ASSERT_TRUE(this->Ended(*up)) << name;
    }
    this->Manager->HandleGetShareFilesAck(*this->ListAnswer(this->Held));
    ASSERT_EQ(this->Manager->ShareFileList().GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TShareFileItemPtr entry = this->Manager->ShareFileList().GetItem(i);
        EXPECT_EQ(entry->Icon, iconOf(entry->FileNameOrDir)) << i;
        const auto tree = this->Files.Tree(this->Kind(), this->Held, entry->Sid);
        ASSERT_TRUE(tree);
        const auto down = this->Download(*tree, this->Work.path() + QStringLiteral("/down/") +
                                                    entry->FileNameOrDir);
        EXPECT_EQ(down->Icon, iconOf(entry->FileNameOrDir)) << i;
        ASSERT_TRUE(this->Ended(*down)) << i;
    }
    EXPECT_EQ(icons.AskedOffMainThread(), 0);
}

TYPED_TEST(ShareFiles, EmptyEntriesGoInBatchesAndAnEmptyShelfClearsTheList)
{
    const QString folder = this->Work.path() + QStringLiteral("/many");
    for (int i = 0; i < 150; ++i)
        QDir().mkpath(folder + QStringLiteral("/d%1").arg(i));
    ASSERT_TRUE(this->Ended(*this->Upload(folder)));
    std::vector<int> batches;
    for (const auto &request : this->Files.Requests(this->Cmd("Upload") + QStringLiteral("Data")))
        batches.push_back(request->FindNodeByPath(QStringLiteral("transmitfiles"))->ChildCount());
    EXPECT_EQ(batches, (std::vector<int>{100, 50}));

    this->Manager->HandleGetShareFilesAck(*this->ListAnswer(this->Held));
    ASSERT_EQ(this->Manager->ShareFileList().GetCount(), 1);
    this->Seen.clear();
    this->Manager->HandleGetShareFilesAck(*this->ListAnswer(this->Held + 1)); // an empty shelf
    EXPECT_EQ(this->Manager->ShareFileList().GetCount(), 0);
    EXPECT_EQ(this->Seen, QStringList({this->Topic("BeforeGet%1ShareFiles"),
                                       this->Topic("AfterGet%1ShareFiles")}));
    // A path that is nothing queues no job.
    EXPECT_FALSE(this->Manager->UploadShareFile(this->Held, this->Work.path() + "/missing"));
    EXPECT_EQ(this->Manager->UploadList().GetCount(), 1);
}

TYPED_TEST(ShareFiles, NewestWaitingJobRunsNextAndACancelledOneNever)
{
    const QString start = this->Cmd("Upload") + QStringLiteral("Start");
    this->Files.FailNext(start, TBlockFault::Silence);
    WriteFile(this->Work.path() + QStringLiteral("/1.txt"), "1");
    WriteFile(this->Work.path() + QStringLiteral("/2.txt"), "2");
    WriteFile(this->Work.path() + QStringLiteral("/3.txt"), "3");
    WriteFile(this->Work.path() + QStringLiteral("/4.txt"), "4");
    const auto first = this->Upload(this->Work.path() + QStringLiteral("/1.txt"));
    ASSERT_TRUE(WaitUntil([&] { return !this->Files.Requests(start).empty(); }));
    const auto second = this->Upload(this->Work.path() + QStringLiteral("/2.txt"));
    const auto third = this->Upload(this->Work.path() + QStringLiteral("/3.txt"));
    const auto fourth = this->Upload(this->Work.path() + QStringLiteral("/4.txt"));
    this->Manager->CancelUploadShareFile(this->Held, third->Sid.toUpper());
    this->Block.DropClient(); // the first job's connection ends unanswered

    EXPECT_FALSE(this->Ended(*first));
    ASSERT_TRUE(this->Ended(*second));
    EXPECT_TRUE(fourth->Completed);
    QStringList order;
    for (const auto &request : this->Files.Requests(start))
        order << request->ReadString(QStringLiteral("sid"));
    EXPECT_EQ(order, QStringList({first->Sid, fourth->Sid, second->Sid}));
    EXPECT_EQ(this->Manager->UploadList().GetCount(), 3);
    EXPECT_FALSE(third->Started);
}

TYPED_TEST(ShareFiles, BadBlocksSilenceAndHostileNamesFailTheJob)
{
    const QString data = this->Cmd("Download") + QStringLiteral("Data");
    TStoredTree tree;
    tree.Kind = this->Kind();
    tree.Owner = this->Held;
    tree.FileNameOrDir = QStringLiteral("f.bin");
    tree.Complete = true;
    tree.Entries[1] = {QStringLiteral("f.bin"), 1000, false, Pattern(1000, 4)};
    const std::pair<const char *, TBlockFault> faults[] = {
        {"short block", TBlockFault::ShortBlock},
        {"silent server", TBlockFault::Silence},
        {"error code", TBlockFault::ErrorCode},
    };
    int round = 0;
    for (const auto &[name, fault] : faults) {
        SCOPED_TRACE(name);
        tree.Sid = NewMsgId();
        this->Files.Put(tree);
        // Short only where the server stays silent: a test of the time-out.
        this->Manager->ShareSettings.Blocks.AnswerTimeoutMs =
            fault == TBlockFault::Silence ? 300 : 60000;
        this->Files.FailNext(data, fault);
        const QString target = this->Work.path() + QStringLiteral("/out%1.bin").arg(++round);
        const auto job = this->Download(tree, target);
        EXPECT_FALSE(this->Ended(*job));
        EXPECT_TRUE(job->Failed);
        EXPECT_FALSE(QFileInfo::exists(target));
    }

    tree.Sid = NewMsgId();
    tree.FileNameOrDir = QStringLiteral("x");
    tree.IsDir = true;
    tree.Entries[1] = {QStringLiteral("x\\..\\..\\escaped.txt"), 0, false, {}};
    this->Manager->ShareSettings.Blocks.AnswerTimeoutMs = 60000;
    this->Files.Put(tree);
    const auto job = this->Download(tree, this->Work.path() + QStringLiteral("/in/deep"));
    EXPECT_FALSE(this->Ended(*job));
    EXPECT_FALSE(QFileInfo::exists(this->Work.path() + QStringLiteral("/in/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(this->Work.path() + QStringLiteral("/escaped.txt")));
}

TYPED_TEST(ShareFiles, HostileFolderEntriesChangeNothingOutsideTheNewFolder)
{
    int n = 0;
    for (const HostileFolders::TCase &c : HostileFolders::Cases()) {
        const QString base = this->Work.path() + QStringLiteral("/case%1").arg(++n);
        HostileFolders::Play(
            c, base, [&](const HostileFolders::TCase &resolved, const QString &target) {
                TStoredTree tree;
                tree.Kind = this->Kind();
                tree.Owner = this->Held;
                tree.Sid = NewMsgId();
                tree.FileNameOrDir = resolved.Announced;
                tree.IsDir = true;
                tree.Complete = true;
                qint32 index = 0;
                for (const HostileFolders::TEntry &entry : resolved.Entries)
                    tree.Entries[++index] = {entry.Name, entry.Data.size(), entry.IsDir,
                                             entry.Data};
                this->Files.Put(tree);
                const auto job = this->Download(tree, target);
                if (!this->Ended(*job))
                    return false;
                EXPECT_EQ(job->TargetPath + job->FileNameOrDir, target + u'/' + resolved.Lands);
                return true;
            });
    }
}

TYPED_TEST(ShareFiles, AFileLandsNewInTheSaveFolderAndReplacesOnlyAChosenRegularFile)
{
    int n = 0;
    for (const HostileFiles::TCase &c : HostileFiles::Cases())
        for (const HostileFiles::TRoad road :
             {HostileFiles::TRoad::New, HostileFiles::TRoad::Replace}) {
            const QString base = this->Work.path() + QStringLiteral("/file%1").arg(++n);
            HostileFiles::Play(
                c, road, base + QStringLiteral("/target"), base + QStringLiteral("/outside"),
                [&](const HostileFiles::TCase &c, const QString &t) {
                    TStoredTree tree;
                    tree.Kind = this->Kind();
                    tree.Owner = this->Held;
                    tree.Sid = NewMsgId();
                    tree.FileNameOrDir = c.Name;
                    tree.Complete = true;
                    tree.Entries[1] = {c.Name, c.Data.size(), false, c.Data};
                    this->Files.Put(tree);
                    // The save folder itself for a plain download, the file for
                    // one the user chose.
                    const bool intoFolder = road == HostileFiles::TRoad::New;
                    const auto job =
                        this->Download(tree, t + u'/' + (intoFolder ? QString() : c.Name));
                    if (!this->Ended(*job))
                        return false;
                    EXPECT_EQ(job->TargetPath, t + u'/' + (intoFolder ? c.NewName : c.Name));
                    return true;
                });
        }
}

} // namespace
