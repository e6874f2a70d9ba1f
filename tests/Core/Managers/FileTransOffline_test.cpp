// Offline transfers through the test peer's block port: a folder goes up
// from one user's manager and comes down, byte for byte, at another's; the
// batches and blocks on the wire; the failures a server can cause; and the
// history file of completed transfers.
#include "BTDOC20.h"
#include "FileTransTestHost.h"
#include "HostileFolders.h"
#include "PeerBlockFiles.h"
#include "RecordingSession.h"
#include "TestFiles.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_MsgId.h"
#include "VTCore_OptionsXml.h"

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

// One user's manager with its folder.
struct TUser {
    explicit TUser(qint32 id)
    {
        Session.UserId = id;
        Session.UserRootPath = Root.path() + u'/';
        Manager = std::make_unique<TFileTransManager>(Session, Host);
        Manager->Tuning.Blocks.ConnectPause = std::chrono::milliseconds(50);
    }
    TFileTransSessionPtr Find(const QString &sid) const
    {
        return Manager->FindSessionBySID(sid, true);
    }
    // Waits for the session to complete or fail; true when it completed.
    bool Finish(const QString &sid) const
    {
        bool ended = WaitUntil([&] {
            const TFileTransSessionPtr s = Find(sid);
            return !s || s->Error || s->State == TFileTransSession::Complete;
        });
        const TFileTransSessionPtr s = Find(sid);
        return ended && s && !s->Error && s->State == TFileTransSession::Complete;
    }
    qsizetype Count() const
    {
        Manager->Lock();
        const qsizetype n = Manager->Sessions().size();
        Manager->UnLock();
        return n;
    }

    QTemporaryDir Root;
    TRecordingSession Session;
    THost Host;
    std::unique_ptr<TFileTransManager> Manager;
};

class FileTransOffline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Block.Start());
        Files.Install(Block);
        const int port = Block.Port();
        SetSubCmdEndpointSource([port] { return TSubCmdEndpoint{"127.0.0.1", port, 0}; });
    }
    void TearDown() override
    {
        Alice.Manager.reset();
        Bob.Manager.reset();
        SetSubCmdEndpointSource({});
    }

    // Alice offers path to Bob offline; the sid once the upload ended.
    QString Upload(const QString &path, bool expectDone = true)
    {
        QString sid;
        EXPECT_TRUE(Alice.Manager->SendFile(Bob.Session.UserId, path, sid, true));
        EXPECT_TRUE(Alice.Session.SentNamed(QStringLiteral("FileTrans.SendFile")).empty());
        Alice.Manager->SendFileByOffline(sid);
        EXPECT_EQ(Alice.Finish(sid), expectDone);
        return sid;
    }
    // The push Bob gets when an upload to him completes.
    static std::unique_ptr<TBTDOC20> Announcement(const TStoredTree &tree)
    {
        auto doc = std::make_unique<TBTDOC20>();
        TBTDOC20 &push = *doc;
        push.SetName(QStringLiteral("Server:UploadOfflineFilesComplete"));
        TBTNode20 &top = *push.TopNode();
        top.AddAnsiString(QStringLiteral("sid"), tree.Sid);
        top.AddInt32(QStringLiteral("sender_userid"), tree.Sender);
        top.AddInt32(QStringLiteral("receiver_userid"), tree.Receiver);
        top.AddWideString(QStringLiteral("filenameordir"), tree.FileNameOrDir);
        top.AddBool32(QStringLiteral("isdir"), tree.IsDir);
        top.AddInt32(QStringLiteral("allfilecount"), tree.AllFileCount);
        top.AddInt64(QStringLiteral("allfilesize"), tree.AllFileSize);
        return doc;
    }

    TTestBlockServer Block;
    TPeerBlockFiles Files;
    TUser Alice{10001};
    TUser Bob{20002};
    QTemporaryDir Work;
};

TEST_F(FileTransOffline, FolderGoesUpAndComesDownWholeWithAReceipt)
{
    const QString folder = Work.path() + QStringLiteral("/report");
    QDir().mkpath(folder + QStringLiteral("/empty"));
    WriteFile(folder + QStringLiteral("/zero.txt"), {});
    const QByteArray big = Pattern(1048577, 1);
    WriteFile(folder + QStringLiteral("/sub/big.bin"), big);
    WriteFile(folder + QStringLiteral("/tool.exe"), Pattern(10, 2));

    const QString sid = Upload(folder);
    // The online offer is withdrawn at Bob; the upload's blocks are exact.
    ASSERT_EQ(Alice.Session.SentNamed(QStringLiteral("FileTrans.CancelFile")).size(), 1u);
    std::vector<qint64> offsets;
    for (const auto &request : Files.Requests(QStringLiteral("FileTrans.UploadOfflineFilesData")))
        for (const TBTNode20 *entry :
             request->FindNodeByPath(QStringLiteral("transmitfiles"))->ChildNodes())
            if (entry->ReadString(QStringLiteral("filename")) == u"report\\sub\\big.bin")
                offsets.push_back(entry->ReadInt64(QStringLiteral("blockoffset")));
    EXPECT_EQ(offsets, (std::vector<qint64>{0, 524288, 1048576}));
    const auto tree = Files.Tree(QStringLiteral("FileTrans"), 0, sid);
    ASSERT_TRUE(tree && tree->Complete);
    EXPECT_EQ(tree->FileNameOrDir, u"report");
    EXPECT_EQ(tree->AllFileSize, big.size() + 10);
    EXPECT_TRUE(QFile::exists(Alice.Root.path() + u'/' + TFileTransManager::HistoryFileName));

    // Announced by the push, then again after a new login: listed once.
    Bob.Manager->HandleUploadOfflineFilesComplete(*Announcement(*tree));
    TBTDOC20 ack;
    ack.SetName(QStringLiteral("FileTrans.GetOfflineFiles[ACK]"));
    ack.TopNode()->AddInt32(QStringLiteral("errorcode"), 0);
    TBTNode20 *entry =
        ack.TopNode()->AddDirectory(QStringLiteral("offlinefiles"))->AddDirectory("0");
    entry->AddAnsiString(QStringLiteral("sid"), sid);
    entry->AddInt32(QStringLiteral("sender_userid"), Alice.Session.UserId);
    entry->AddInt16(QStringLiteral("isdir"), 1);
    Bob.Manager->HandleGetOfflineFilesAck(ack);
    ASSERT_EQ(Bob.Count(), 1);
    const TFileTransSessionPtr incoming = Bob.Find(sid);
    ASSERT_TRUE(incoming && incoming->IsOfflineFiles && incoming->IsDir);
    EXPECT_EQ(incoming->Sender_NickName, u"nick10001");

    const QString into = Work.path() + QStringLiteral("/in");
    Bob.Manager->AcceptFile(sid, true, into);
    ASSERT_TRUE(Bob.Finish(sid));
    EXPECT_EQ(ReadFile(into + QStringLiteral("/report/sub/big.bin")), big);
    EXPECT_TRUE(QFileInfo(into + QStringLiteral("/report/empty")).isDir());
    EXPECT_TRUE(QFileInfo::exists(into + QStringLiteral("/report/zero.txt")));
    EXPECT_EQ(ReadFile(into + QStringLiteral("/report/tool.exe.重命名")), Pattern(10, 2));
    EXPECT_FALSE(QFileInfo::exists(into + QStringLiteral("/report/tool.exe")));
    ASSERT_EQ(Bob.Host.Receipts.size(), 1u);
    EXPECT_EQ(Bob.Host.Receipts[0].first, Alice.Session.UserId);
    EXPECT_EQ(Bob.Host.Receipts[0].second,
              QStringLiteral("对方已成功接收了您发送的离线文件：report"));
    EXPECT_TRUE(QFile::exists(Bob.Root.path() + u'/' + TFileTransManager::HistoryFileName));
}

TEST_F(FileTransOffline, EmptyEntriesGoInBatchesOfAHundredAndAnEmptyDownloadSendsNoReceipt)
{
    const QString folder = Work.path() + QStringLiteral("/many");
    for (int i = 0; i < 150; ++i)
        WriteFile(folder + QStringLiteral("/e%1").arg(i), {});
    const QString sid = Upload(folder);
    std::vector<int> batches;
    for (const auto &request : Files.Requests(QStringLiteral("FileTrans.UploadOfflineFilesData")))
        batches.push_back(request->FindNodeByPath(QStringLiteral("transmitfiles"))->ChildCount());
    EXPECT_EQ(batches, (std::vector<int>{100, 50}));

    Bob.Manager->HandleUploadOfflineFilesComplete(*Announcement(*Files.Tree("FileTrans", 0, sid)));
    Bob.Manager->AcceptFile(sid, true, Work.path() + QStringLiteral("/in"));
    ASSERT_TRUE(Bob.Finish(sid));
    EXPECT_TRUE(Files.Requests(QStringLiteral("FileTrans.DownloadOfflineFilesData")).empty());
    EXPECT_TRUE(QFileInfo::exists(Work.path() + QStringLiteral("/in/many/e149")));
    EXPECT_TRUE(Bob.Host.Receipts.empty());
}

// What the server can do wrong, each ending the transfer with Error set.
TEST_F(FileTransOffline, ServerFaultsAndHostileNamesSetError)
{
    const QString file = Work.path() + QStringLiteral("/a.bin");
    WriteFile(file, Pattern(600000, 3));

    struct TCase {
        const char *Name;
        const char *Command;
        TBlockFault Fault;
    };
    const TCase uploads[] = {
        {"error code", "FileTrans.UploadOfflineFilesStart", TBlockFault::ErrorCode},
        {"silent server", "FileTrans.UploadOfflineFilesData", TBlockFault::Silence},
        {"connection ends", "FileTrans.UploadOfflineFilesComplete", TBlockFault::Close},
    };
    for (const TCase &c : uploads) {
        SCOPED_TRACE(c.Name);
        // Short only where the server stays silent: a test of the time-out.
        Alice.Manager->Tuning.Blocks.AnswerTimeoutMs =
            c.Fault == TBlockFault::Silence ? 300 : 60000;
        Files.FailNext(QLatin1String(c.Command), c.Fault);
        const QString sid = Upload(file, false);
        EXPECT_TRUE(Alice.Find(sid)->Error);
        EXPECT_EQ(Alice.Find(sid)->State, TFileTransSession::Transmitting);
    }

    Alice.Manager->Tuning.Blocks.AnswerTimeoutMs = 60000;
    const QString sid = Upload(file);
    const auto stored = Files.Tree("FileTrans", 0, sid);
    const TCase downloads[] = {
        {"short block", "FileTrans.DownloadOfflineFilesData", TBlockFault::ShortBlock},
        {"silent server", "FileTrans.DownloadOfflineFilesData", TBlockFault::Silence},
        {"error code", "FileTrans.DownloadOfflineFilesComplete", TBlockFault::ErrorCode},
    };
    int round = 0;
    for (const TCase &c : downloads) {
        SCOPED_TRACE(c.Name);
        TStoredTree copy = *stored;
        copy.Sid = NewMsgId();
        Files.Put(copy);
        Bob.Manager->Tuning.Blocks.AnswerTimeoutMs = c.Fault == TBlockFault::Silence ? 300 : 60000;
        Files.FailNext(QLatin1String(c.Command), c.Fault);
        Bob.Manager->HandleUploadOfflineFilesComplete(*Announcement(copy));
        const QString target = Work.path() + QStringLiteral("/out%1.bin").arg(++round);
        Bob.Manager->AcceptFile(copy.Sid, true, target);
        EXPECT_FALSE(Bob.Finish(copy.Sid));
        EXPECT_TRUE(Bob.Find(copy.Sid)->Error);
        if (c.Fault != TBlockFault::ErrorCode) {
            EXPECT_FALSE(QFileInfo::exists(target)); // never a partial file
        }
    }

    // A folder whose list climbs out of the chosen folder.
    TStoredTree hostile;
    hostile.Kind = QStringLiteral("FileTrans");
    hostile.Sid = NewMsgId();
    hostile.Sender = Alice.Session.UserId;
    hostile.FileNameOrDir = QStringLiteral("x");
    hostile.IsDir = true;
    hostile.Complete = true;
    hostile.Entries[1] = {QStringLiteral("x\\..\\..\\escaped.txt"), 0, false, {}};
    Files.Put(hostile);
    Bob.Manager->HandleUploadOfflineFilesComplete(*Announcement(hostile));
    Bob.Manager->AcceptFile(hostile.Sid, true, Work.path() + QStringLiteral("/safe/inner"));
    EXPECT_FALSE(Bob.Finish(hostile.Sid));
    EXPECT_FALSE(QFileInfo::exists(Work.path() + QStringLiteral("/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(Work.path() + QStringLiteral("/safe/escaped.txt")));
}

TEST_F(FileTransOffline, HostileFolderAnnouncementsChangeNothingOutsideTheNewFolder)
{
    int n = 0;
    for (const HostileFolders::TCase &c : HostileFolders::Cases()) {
        const QString base = Work.path() + QStringLiteral("/case%1").arg(++n);
        HostileFolders::Play(
            c, base, [&](const HostileFolders::TCase &resolved, const QString &target) {
                TStoredTree tree;
                tree.Kind = QStringLiteral("FileTrans");
                tree.Sid = NewMsgId();
                tree.Sender = Alice.Session.UserId;
                tree.FileNameOrDir = resolved.Announced;
                tree.IsDir = true;
                tree.Complete = true;
                qint32 index = 0;
                for (const HostileFolders::TEntry &entry : resolved.Entries) {
                    tree.Entries[++index] = {entry.Name, entry.Data.size(), entry.IsDir,
                                             entry.Data};
                    tree.AllFileSize += entry.Data.size();
                }
                tree.AllFileCount = index;
                Files.Put(tree);
                Bob.Manager->HandleUploadOfflineFilesComplete(*Announcement(tree));
                Bob.Manager->AcceptFile(tree.Sid, true, target);
                if (!Bob.Finish(tree.Sid))
                    return false;
                // The windows and the history find the folder by these two.
                const TFileTransSessionPtr s = Bob.Find(tree.Sid);
                EXPECT_EQ(s->TargetPath + s->FileNameOrDir, target + u'/' + resolved.Lands);
                return true;
            });
    }
    // The receipt names the folder as its sender announced it.
    ASSERT_FALSE(Bob.Host.Receipts.empty());
    EXPECT_EQ(Bob.Host.Receipts.back().second,
              QStringLiteral("对方已成功接收了您发送的离线文件：docs"));
}

TEST_F(FileTransOffline, SafetyLevelRefusesOfflineExecutablesUnseen)
{
    Bob.Host.Level = 1;
    TStoredTree tree;
    tree.Sid = NewMsgId();
    tree.Sender = Alice.Session.UserId;
    tree.FileNameOrDir = QStringLiteral("setup.exe");
    Bob.Manager->HandleUploadOfflineFilesComplete(*Announcement(tree));
    EXPECT_EQ(Bob.Count(), 0);
    const auto answers = Bob.Session.SentNamed(QStringLiteral("FileTrans.AcceptFile"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]->ReadBool(QStringLiteral("accepted"), true));
    EXPECT_TRUE(answers[0]->ReadBool(QStringLiteral("isofflinefiles")));
    EXPECT_EQ(answers[0]->ReadString(QStringLiteral("sid")), tree.Sid);
}

TEST_F(FileTransOffline, HistoryKeepsTheNewestCompletedSessionsInOrder)
{
    // 240 items, the first a session of 3,000,000,000 bytes, the 6th without
    // its target path: 200 are looked at, 199 loaded.
    QDomDocument doc = OptionsXml::NewDocument(QStringLiteral("FileTransSessions"));
    QDomElement root = doc.documentElement();
    for (int i = 0; i < 240; ++i) {
        QDomElement item = OptionsXml::AddElement(root, QStringLiteral("Item"));
        const QList<std::pair<const char *, QString>> fields = {
            {"Sender_UserId", QStringLiteral("10001")},
            {"Sender_ActualName", QStringLiteral("甲")},
            {"Sender_NickName", QStringLiteral("a")},
            {"SenderIsMe", OptionsXml::BoolText(i % 2 == 0)},
            {"Receiver_UserId", QStringLiteral(" 20002 ")},
            {"Receiver_ActualName", QStringLiteral("乙")},
            {"Receiver_NickName", QStringLiteral("b")},
            {"SID", QStringLiteral("sid%1").arg(i)},
            {"FileNameOrDir", QStringLiteral("f%1.txt").arg(i)},
            {"FileTime", QStringLiteral("2026/12/13 01:02:03")},
            {"IsDir", QStringLiteral("False")},
            {"AllFileSize", i == 0 ? QStringLiteral("3000000000") : QString::number(i)},
            {"AllFileCount", QStringLiteral("1")},
            {"IsOfflineFiles", QStringLiteral("True")},
            {"TargetPath", QStringLiteral("/tmp/t%1").arg(i)},
        };
        for (const auto &[name, text] : fields) {
            if (!(i == 5 && QLatin1String(name) == QLatin1String("TargetPath")))
                OptionsXml::AddTextElement(item, QLatin1String(name), text);
        }
    }
    const QString file = Alice.Root.path() + u'/' + TFileTransManager::HistoryFileName;
    OptionsXml::SaveDocument(doc, file);

    Alice.Manager->InitWhenLoginSuccess();
    ASSERT_EQ(Alice.Count(), 199);
    const TFileTransSessionPtr first = Alice.Find(QStringLiteral("sid0"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->State, TFileTransSession::Complete);
    EXPECT_EQ(first->AllFileSize, 3000000000LL);
    EXPECT_EQ(first->Receiver_UserId, 20002);
    EXPECT_TRUE(first->SenderIsMe && first->IsOfflineFiles);
    EXPECT_FALSE(Alice.Find(QStringLiteral("sid5")));

    // Ten new transfers in front: of the first 200, 190 are complete.
    for (int i = 0; i < 10; ++i) {
        TStoredTree tree;
        tree.Sid = NewMsgId();
        tree.Sender = 30003;
        tree.FileNameOrDir = QStringLiteral("n.txt");
        Alice.Manager->HandleUploadOfflineFilesComplete(*Announcement(tree));
    }
    ASSERT_EQ(Alice.Count(), 209);
    Alice.Manager->SaveHistorySessions(true);
    QDomDocument saved;
    ASSERT_TRUE(OptionsXml::LoadDocument(file, saved));
    const QList<QDomElement> items = OptionsXml::ChildElements(saved.documentElement());
    ASSERT_EQ(items.size(), 190);
    EXPECT_EQ(OptionsXml::ChildElement(items[0], QStringLiteral("SID")).text(), u"sid0");
    EXPECT_EQ(OptionsXml::ChildElement(items[0], QStringLiteral("AllFileSize")).text(),
              u"3000000000");
    EXPECT_EQ(OptionsXml::ChildElement(items[0], QStringLiteral("SenderIsMe")).text(), u"True");
    EXPECT_EQ(OptionsXml::ChildElement(items[1], QStringLiteral("SenderIsMe")).text(), u"False");
    EXPECT_EQ(OptionsXml::ChildElement(items[5], QStringLiteral("SID")).text(), u"sid6");
    QStringList order;
    for (const QDomElement &child : OptionsXml::ChildElements(items[0]))
        order << child.tagName();
    EXPECT_EQ(order.size(), 15);
    EXPECT_EQ(order.first(), u"Sender_UserId");
    EXPECT_EQ(order.last(), u"TargetPath");
    // Written as the option files are: UTF-16LE with its mark.
    EXPECT_TRUE(ReadFile(file).startsWith("\xff\xfe"));
}

} // namespace
