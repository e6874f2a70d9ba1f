#include "BTDOC20.h"
#include "FileTransTestHost.h"
#include "HostileFolders.h"
#include "P2PTestKit.h"
#include "PeerFileTrans.h"
#include "PushRelay.h"
#include "TestFiles.h"
#include "TestP2PServer.h"
#include "TestWait.h"
#include "TypeIconServices.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_FileTrans.h"
#include "VTCore_P2PFileClient.h"
#include "VTCore_TopicsMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

using namespace P2PTest;
using TestWait::WaitUntil;

namespace
{

using TestFiles::Pattern;
using TestFiles::ReadFile;

bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool Executable(const QString &name)
{
    return QFileInfo(name).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// Every file below folder (relative path -> bytes); folders as "name/".
std::map<QString, QByteArray> Tree(const QString &folder)
{
    std::map<QString, QByteArray> tree;
    QDir dir(folder);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString name = info.fileName();
        if (info.isDir()) {
            tree[name + u'/'] = {};
            for (const auto &[below, bytes] : Tree(info.filePath()))
                tree[name + u'/' + below] = bytes;
        } else {
            tree[name] = ReadFile(info.filePath());
        }
    }
    return tree;
}

// The topics of both managers, in order.
class TTopics
{
public:
    TTopics()
    {
        for (const char *topic : {Topics::NewFileTransSession, Topics::RefreshFileTransSession,
                                  Topics::RemoveFileTransSession, Topics::RefuseFileTransSession,
                                  Topics::CancelFileTransSession, Topics::CompleteFileTransSession,
                                  Topics::ActiveFileTransMng})
            FEvents.push_back(std::make_unique<TBindingEvent>(
                QString::fromLatin1(topic),
                [this, topic](TBindingEvent *sender) {
                    if (QLatin1String(topic) != QLatin1String(Topics::RefreshFileTransSession))
                        Seen.push_back({topic, sender->Data});
                },
                true));
    }
    QStringList Names(const void *data) const
    {
        QStringList names;
        for (const auto &[topic, d] : Seen)
            if (d == data)
                names << QString::fromLatin1(topic);
        return names;
    }
    std::vector<std::pair<const char *, void *>> Seen;

private:
    std::vector<std::unique_ptr<TBindingEvent>> FEvents;
};

struct TEnd {
    TRelaySession Session;
    THost Host;
    TestPeer::TPeerChatUser User;
    std::unique_ptr<TFileTransManager> Manager;

    TFileTransSessionPtr Only() const
    {
        Manager->Lock();
        TFileTransSessionPtr s =
            Manager->Sessions().size() == 1 ? Manager->Sessions().front() : nullptr;
        Manager->UnLock();
        return s;
    }
    int State() const
    {
        const TFileTransSessionPtr s = Only();
        if (!s)
            return -1;
        Manager->Lock();
        const int state = s->State;
        Manager->UnLock();
        return state;
    }
};

enum class TPath { LAN, Internet, Relay };

// Two users' managers on 127.0.0.2 (A, sending) and 127.0.0.3 (B), their
// requests relayed as the messaging server does, the peer-to-peer server on
// 127.0.0.1.
class TPair
{
public:
    explicit TPair(TPath path = TPath::Internet)
    {
        FOk = Dir.isValid() &&
              StartPair(Server, path == TPath::Relay, A, B,
                        [&](TEnd &end, const char *ip, const char *subnet) {
                            end.Manager =
                                std::make_unique<TFileTransManager>(end.Session, end.Host);
                            TFileTransTuning &t = end.Manager->Tuning;
                            t.LanTimeoutMs = 1500;
                            t.InternetTimeoutMs = 1500;
                            t.Sender.ResendInterval = std::chrono::milliseconds(30);
                            const TIPAddrTableProvider table =
                                path == TPath::LAN ? Table({{ip, "255.0.0.0"}})
                                                   : Table({{subnet, "255.255.255.0"}});
                            t.PrepareClient = [this, ip, table](TP2PClient &client) {
                                Prepare(client, ip, Server, table);
                            };
                        });
    }
    ~TPair()
    {
        FRelay.Close();
        A.Manager.reset();
        B.Manager.reset();
    }
    bool Ok() const { return FOk; }

    // Offers path from A to B and lets B accept into target; the sid.
    QString Offer(const QString &path, const QString &target)
    {
        QString sid;
        if (!A.Manager->SendFile(B.User.UserId, path, sid))
            return {};
        if (!WaitUntil([&] { return B.Only() != nullptr; }))
            return {};
        B.Manager->AcceptFile(sid, true, target);
        return sid;
    }
    bool BothComplete()
    {
        return WaitUntil([&] { return A.State() == 3 && B.State() == 3; });
    }
    // Pieces the server relayed, by number.
    std::set<int64_t> RelayedPieces() const
    {
        std::set<int64_t> numbers;
        for (const auto &r : OfType(Server, P2PFile::PieceType)) {
            P2PFile::TPiece piece;
            if (P2PFile::ParsePiece(P2P::BytesOf(r.Data), piece))
                numbers.insert(piece.Number);
        }
        return numbers;
    }

    TestP2PServer Server;
    QTemporaryDir Dir;
    TTopics Topics;
    TEnd A, B;

private:
    TPushRelay<TEnd> FRelay{TestPeer::FileTransPush, A, B};
    bool FOk = false;
};

// ---- Offers -----------------------------------------------------------------------

std::unique_ptr<TBTDOC20> OfferPush(const QString &name, const QString &sid)
{
    auto made = std::make_unique<TBTDOC20>();
    TBTDOC20 &doc = *made;
    doc.SetName(QStringLiteral("Server:SendFile"));
    doc.TopNode()->AddInt32(QStringLiteral("sender_userid"), 10001);
    doc.TopNode()->AddWideString(QStringLiteral("sender_nickname"), QStringLiteral("Alice"));
    doc.TopNode()->AddWideString(QStringLiteral("sender_actualname"), QStringLiteral("A. Lee"));
    doc.TopNode()->AddAnsiString(QStringLiteral("sid"), sid);
    doc.TopNode()->AddWideString(QStringLiteral("filename"), name);
    doc.TopNode()->AddBool32(QStringLiteral("isdir"), false);
    doc.TopNode()->AddInt64(QStringLiteral("allfilesize"), 12);
    return made;
}

} // namespace

TEST(FileTransManager, SafeLevelRefusesUnseenOrOpensASession)
{
    struct Case {
        quint8 Level;
        const char *Name;
        bool Refused;
    };
    const Case cases[] = {{0, "setup.exe", false}, {0, "notes.txt", false}, {1, "setup.exe", true},
                          {1, "notes.txt", false}, {2, "setup.exe", true},  {2, "notes.txt", true}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Level).arg(c.Name).toStdString());
        TEnd b;
        b.Session.UserId = 10002;
        b.Host.Level = c.Level;
        b.Manager = std::make_unique<TFileTransManager>(b.Session, b.Host);
        TTopics topics;
        const QString sid = QStringLiteral("%1").arg(++n, 32, 10, QLatin1Char('a'));
        b.Manager->HandleSendFile(*OfferPush(QString::fromLatin1(c.Name), sid));
        const auto answers = b.Session.Sent(QStringLiteral("FileTrans.AcceptFile"));
        if (c.Refused) {
            ASSERT_EQ(answers.size(), 1u);
            const TBTDOC20 &a = *answers[0];
            EXPECT_EQ(a.ReadInt32("sender_userid"), 10001);
            EXPECT_EQ(a.ReadString("sid"), sid);
            EXPECT_FALSE(a.ReadBool("accepted", true));
            EXPECT_FALSE(a.ReadBool("isofflinefiles", true));
            EXPECT_TRUE(a.ReadBool("refusebysafelevel"));
            EXPECT_TRUE(b.Manager->Sessions().empty());
            EXPECT_TRUE(topics.Seen.empty());
            EXPECT_TRUE(b.Host.Strangers.empty());
        } else {
            EXPECT_TRUE(answers.empty());
            const TFileTransSessionPtr s = b.Only();
            ASSERT_TRUE(s);
            EXPECT_EQ(s->State, 0);
            EXPECT_EQ(s->Sender_NickName, QStringLiteral("Alice"));
            EXPECT_FALSE(s->SenderIsMe);
            EXPECT_EQ(topics.Names(s.get()), QStringList{Topics::NewFileTransSession});
            EXPECT_EQ(topics.Names(nullptr), QStringList{Topics::ActiveFileTransMng});
            EXPECT_EQ(b.Host.Strangers, std::vector<qint32>{10001});
        }
    }
}

TEST(FileTransManager, SessionsHoldTheIconOfTheirFileTypeMadeOnTheMainThread)
{
    TTypeIconServices icons;
    TEnd b;
    b.Session.UserId = 10002;
    b.Manager = std::make_unique<TFileTransManager>(b.Session, b.Host);
    const std::pair<const char *, const QImage *> offers[] = {{"report.PDF", &icons.Pdf},
                                                              {"blob.zzqx", &icons.Unknown},
                                                              {"no extension", &icons.Unknown}};
    int n = 0;
    for (const auto &[name, icon] : offers) {
        const QString sid = QStringLiteral("%1").arg(++n, 32, 10, QLatin1Char('c'));
        b.Manager->HandleSendFile(*OfferPush(QString::fromLatin1(name), sid));
        const TFileTransSessionPtr session = b.Manager->FindSessionBySID(sid, true);
        ASSERT_TRUE(session) << name;
        EXPECT_EQ(session->Icon, *icon) << name;
    }
    // Asked on a worker, the icon is still made on the main thread.
    QImage offWorker;
    std::atomic<bool> made{false};
    std::thread worker([&] {
        offWorker = SystemIconOnMainThread(QStringLiteral("/tmp/a.pdf"));
        made = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return made.load(); }));
    worker.join();
    EXPECT_EQ(offWorker, icons.Pdf);
    EXPECT_EQ(icons.AskedOffMainThread(), 0);
}

TEST(FileTransManager, NamesOfReceivedFilesStayInTheirFolderAndAvoidCollisions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    // Entry names of a received folder announced as "photos", below the
    // new folder it got.
    TReceivedFolder folder;
    ASSERT_TRUE(folder.Open(root + "in", QStringLiteral("photos")));
    const std::pair<const char *, const char *> entries[] = {
        {"photos\\2023\\a.jpg", "2023/a.jpg"},
        {"Photos/b.jpg", "b.jpg"},
        {"photos", ""},
        {"other\\b.jpg", nullptr},
        {"b.jpg", nullptr},
        {"photos\\..\\..\\x", nullptr},
        {"..\\x", nullptr},
        {"photos\\.\\x", nullptr},
        {"\\etc\\passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"C:\\Windows\\x", nullptr},
        {"c:x", nullptr},
        {"photos\\\\x", nullptr},
        {"photos\\ ", nullptr},
        {"", nullptr},
    };
    for (const auto &[name, expected] : entries) {
        const std::optional<QString> relative = folder.Relative(QString::fromLatin1(name));
        EXPECT_EQ(relative.has_value(), expected != nullptr) << name;
        if (relative && expected) {
            EXPECT_EQ(folder.PathOf(*relative), root + "in/photos/" + QLatin1String(expected));
        }
    }

    // A received file's name when its place is taken.
    ASSERT_TRUE(WriteFile(root + "report.txt", "1"));
    ASSERT_TRUE(WriteFile(root + "report(1).txt", "2"));
    EXPECT_EQ(TFileTransManager::CheckExistsTargetPath(root + "report.txt", false, true),
              root + "report(2).txt");
    EXPECT_EQ(TFileTransManager::CheckExistsTargetPath(root + "fresh.txt", false, true),
              root + "fresh.txt");
    const QString renamed = QStringLiteral("tool.exe.重命名");
    EXPECT_EQ(TFileTransManager::CheckExistsTargetPath(root + "tool.exe", false, true),
              root + "tool.exe"); // the caller appends the suffix
    ASSERT_TRUE(WriteFile(root + renamed, "x"));
    EXPECT_EQ(TFileTransManager::CheckExistsTargetPath(root + "tool.exe", false, true),
              root + QStringLiteral("tool(1).exe.重命名"));
    EXPECT_EQ(TFileTransManager::CheckExistsTargetPath(root + "tool.exe", false, false),
              root + "tool.exe");
    // A taken 255-byte name: the numbered one is cut to fit, number and
    // extension kept.
    const QString longest = QString(251, u'n') + QStringLiteral(".doc");
    ASSERT_TRUE(WriteFile(root + longest, "x"));
    EXPECT_EQ(TFileTransManager::CheckExistsTargetPath(root + longest, false, true),
              root + QString(248, u'n') + QStringLiteral("(1).doc"));
    EXPECT_EQ(TFileTransManager::CheckExistsTargetPath(root + "new/folder", true, true),
              root + "new/folder/");
    EXPECT_TRUE(QFileInfo(root + "new/folder").isDir());

    const std::pair<qint64, const char *> sizes[] = {
        {0, "0B"},        {1023, "1023B"},     {1024, "1.00KB"},
        {1536, "1.50KB"}, {3 << 20, "3.00MB"}, {(qint64(5) << 30) + (qint64(1) << 29), "5.50GB"}};
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(TFileTransManager::FormatFileSize(bytes), QLatin1String(text));
}

class FileTransRoad : public ::testing::TestWithParam<TPath>
{
};

TEST_P(FileTransRoad, FolderArrivesWholeAndBothSidesComplete)
{
    TPair pair(GetParam());
    ASSERT_TRUE(pair.Ok());
    const QString source = pair.Dir.filePath("out/album");
    std::map<QString, QByteArray> files{
        {"a-empty.txt", {}},
        {"b-sub/", {}},
        {"b-sub/deeper/c.bin", Pattern(200001, 1)}, // several blocks, odd tail
        {"d-five.txt", "12345"},
        {"e-run.sh", "#!/bin/sh\n"},
    };
    for (const auto &[name, bytes] : files) {
        if (name.endsWith(u'/'))
            ASSERT_TRUE(QDir().mkpath(source + u'/' + name));
        else
            ASSERT_TRUE(WriteFile(source + u'/' + name, bytes));
    }
    QFile::setPermissions(source + "/e-run.sh", QFile::ReadOwner | QFile::ExeOwner);

    const QString target = pair.Dir.filePath("in");
    const QString sid = pair.Offer(source, target);
    ASSERT_FALSE(sid.isEmpty());
    ASSERT_TRUE(pair.BothComplete());

    std::map<QString, QByteArray> expected = files;
    expected.erase("e-run.sh");
    expected[QStringLiteral("e-run.sh.重命名")] = "#!/bin/sh\n";
    expected["b-sub/deeper/"] = {};
    EXPECT_EQ(Tree(target + "/album"), expected);
    for (const auto &[name, bytes] : expected)
        EXPECT_FALSE(Executable(target + "/album/" + name) && !name.endsWith(u'/'))
            << name.toStdString();

    // Every entry once, with the folder's name in front and '\\' between
    // components; a request ends at its first non-empty file.
    const auto requests = pair.A.Session.Sent("FileTrans.TransmitFilesRequest");
    QStringList names;
    int endingInData = 0;
    for (const auto &request : requests) {
        EXPECT_EQ(request->ReadInt32("filecount"), 6);
        const TBTNode20 *entries = request->FindNodeByPath("transmitfiles");
        ASSERT_TRUE(entries);
        qint64 lastSize = 0;
        for (const TBTNode20 *entry : entries->ChildNodes()) {
            names << entry->ReadString("filename");
            EXPECT_EQ(entry->NodeName(), QString::number(entry->ReadInt32("fileindex")));
            lastSize = entry->ReadInt64("filesize");
        }
        endingInData += lastSize > 0;
    }
    names.sort();
    EXPECT_EQ(names,
              (QStringList{"album\\a-empty.txt", "album\\b-sub", "album\\b-sub\\deeper",
                           "album\\b-sub\\deeper\\c.bin", "album\\d-five.txt", "album\\e-run.sh"}));
    EXPECT_EQ(endingInData, 3);
    const auto responses = pair.B.Session.Sent("FileTrans.TransmitFilesResponse");
    int needed = 0;
    for (const auto &response : responses) {
        needed += response->ReadBool("needtransmit");
        EXPECT_EQ(response->ReadInt64("hasrecvbytes"), 0);
    }
    EXPECT_EQ(needed, 3);
    EXPECT_EQ(pair.A.Session.Sent("FileTrans.FileTransSessionComplete").size(), 1u);

    const auto p2p = pair.B.Session.Sent("FileTrans.FileTransP2PResponse");
    ASSERT_EQ(p2p.size(), 1u);
    EXPECT_EQ(p2p[0]->ReadBool("p2psuccess"), GetParam() != TPath::Relay);
    if (GetParam() == TPath::Relay) {
        EXPECT_EQ(*pair.RelayedPieces().begin(), 1);
    }
    const auto offer = pair.A.Session.Sent("FileTrans.FileTransP2PRequest");
    ASSERT_EQ(offer.size(), 1u);
    EXPECT_EQ(offer[0]->ReadInt32("networkdevicenum"), 1);

    const TFileTransSessionPtr a = pair.A.Only();
    ASSERT_TRUE(a);
    EXPECT_EQ(pair.Topics.Names(a.get()),
              (QStringList{Topics::NewFileTransSession, Topics::CompleteFileTransSession}));
    EXPECT_EQ(a->AllFileCount, 6);
    EXPECT_EQ(a->AllFileSize, 200001 + 5 + 10);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileTransRoad,
                         ::testing::Values(TPath::LAN, TPath::Internet, TPath::Relay),
                         [](const auto &info) {
                             return std::string(info.param == TPath::LAN        ? "LAN"
                                                : info.param == TPath::Internet ? "Internet"
                                                                                : "Relay");
                         });

TEST(FileTransManager, EmptyFilesGoInBatchesOfAHundredWithoutPeerData)
{
    TPair pair(TPath::Relay);
    ASSERT_TRUE(pair.Ok());
    const QString source = pair.Dir.filePath("many");
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(
            WriteFile(source + QStringLiteral("/f%1.txt").arg(i, 3, 10, QLatin1Char('0')), {}));
    ASSERT_FALSE(pair.Offer(source, pair.Dir.filePath("in")).isEmpty());
    ASSERT_TRUE(pair.BothComplete());
    const auto requests = pair.A.Session.Sent("FileTrans.TransmitFilesRequest");
    ASSERT_EQ(requests.size(), 3u);
    const int sizes[] = {100, 100, 50};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(requests[i]->FindNodeByPath("transmitfiles")->ChildCount(), sizes[i]);
    EXPECT_EQ(QDir(pair.Dir.filePath("in/many")).entryList(QDir::Files).size(), 250);
    EXPECT_TRUE(pair.RelayedPieces().empty());
}

TEST(FileTransManager, ResumedFileMovesOnlyItsMissingBlocks)
{
    TPair pair(TPath::Relay);
    ASSERT_TRUE(pair.Ok());
    const QByteArray file = Pattern(5 * P2PFile::BlockSize + 77, 2);
    const QString source = pair.Dir.filePath("big.bin");
    ASSERT_TRUE(WriteFile(source, file));
    const QString target = pair.Dir.filePath("in/big.bin");
    // What an earlier, interrupted transfer left: two blocks and their record.
    const int64_t held = 2 * P2PFile::BlockSize; // 127,872 bytes
    QByteArray data = file.left(int(held));
    data.resize(file.size());
    ASSERT_TRUE(WriteFile(target + ".data.tmp", data));
    QByteArray info;
    for (int64_t v : {int64_t(file.size()), held, int64_t(6)})
        info.append(reinterpret_cast<const char *>(&v), 8);
    info.append(char(0x60));
    ASSERT_TRUE(WriteFile(target + ".info.tmp", info));

    ASSERT_FALSE(pair.Offer(source, target).isEmpty());
    ASSERT_TRUE(pair.BothComplete());
    EXPECT_EQ(ReadFile(target), file);
    const auto responses = pair.B.Session.Sent("FileTrans.TransmitFilesResponse");
    ASSERT_FALSE(responses.empty());
    EXPECT_EQ(responses[0]->ReadInt64("hasrecvbytes"), held);
    EXPECT_EQ(*pair.RelayedPieces().begin(), 129);
}

TEST(FileTransManager, TransferCancelledMidWayResumesInANewSession)
{
    TPair pair(TPath::Relay);
    ASSERT_TRUE(pair.Ok());
    pair.A.Manager->Tuning.Sender.InFlight = 1; // slow enough to stop half-way
    const QByteArray file = Pattern(30 * P2PFile::BlockSize, 3);
    const QString source = pair.Dir.filePath("long.bin");
    ASSERT_TRUE(WriteFile(source, file));
    const QString target = pair.Dir.filePath("in/long.bin");
    const QString first = pair.Offer(source, target);
    ASSERT_FALSE(first.isEmpty());
    const auto held = [&] {
        pair.B.Manager->Lock();
        const TFileTransSessionPtr s = pair.B.Manager->FindSessionBySID(first, false);
        const TP2PFileReceiver *r = s ? s->P2PReceiver() : nullptr;
        const int64_t bytes = r ? r->GetReceivedBytes() : 0;
        pair.B.Manager->UnLock();
        return bytes;
    };
    ASSERT_TRUE(WaitUntil([&] { return held() >= 2 * P2PFile::BlockSize; }));
    pair.B.Manager->CancelFile(first);
    ASSERT_TRUE(WaitUntil([&] { return pair.A.Only() == nullptr; }));
    EXPECT_FALSE(QFileInfo::exists(target));
    ASSERT_TRUE(QFileInfo::exists(target + ".info.tmp"));

    pair.A.Manager->Tuning.Sender.InFlight = 8;
    pair.Server.ClearReceived();
    ASSERT_FALSE(pair.Offer(source, target).isEmpty());
    ASSERT_TRUE(pair.BothComplete());
    EXPECT_EQ(ReadFile(target), file);
    const auto responses = pair.B.Session.Sent("FileTrans.TransmitFilesResponse");
    ASSERT_GE(responses.size(), 3u);
    const qint64 resumed = responses[responses.size() - 2]->ReadInt64("hasrecvbytes");
    EXPECT_GE(resumed, 2 * P2PFile::BlockSize);
    EXPECT_EQ(resumed % P2PFile::BlockSize, 0);
    EXPECT_EQ(*pair.RelayedPieces().begin(), resumed / P2PFile::PieceSize + 1);
}

TEST(FileTransManager, RefusedAndCancelledSessionsEndOnBothSides)
{
    TPair pair;
    ASSERT_TRUE(pair.Ok());
    const QString source = pair.Dir.filePath("x.txt");
    ASSERT_TRUE(WriteFile(source, "hello"));
    QString sid;
    EXPECT_FALSE(pair.A.Manager->SendFile(404, source, sid)); // unknown user
    EXPECT_FALSE(pair.A.Manager->SendFile(pair.B.User.UserId, "  ", sid));

    // Refused: removal, then refusal, and the session is gone.
    ASSERT_TRUE(pair.A.Manager->SendFile(pair.B.User.UserId, source, sid));
    const TFileTransSessionPtr offered = pair.A.Only();
    ASSERT_TRUE(WaitUntil([&] { return pair.B.Only() != nullptr; }));
    const TFileTransSessionPtr refused = pair.B.Only(); // kept: see below
    pair.B.Manager->AcceptFile(sid, false, {});
    ASSERT_TRUE(WaitUntil([&] { return pair.A.Only() == nullptr; }));
    EXPECT_EQ(pair.Topics.Names(offered.get()),
              (QStringList{Topics::NewFileTransSession, Topics::RemoveFileTransSession,
                           Topics::RefuseFileTransSession}));
    EXPECT_EQ(pair.B.Only(), nullptr);

    // Cancelled by either side: "userid" is the other side's. The topics are
    // recorded by session address: each session is kept, so that no later
    // one takes its address and its record.
    std::vector<TFileTransSessionPtr> kept;
    for (TEnd *canceller : {&pair.A, &pair.B}) {
        TEnd *other = canceller == &pair.A ? &pair.B : &pair.A;
        ASSERT_TRUE(pair.A.Manager->SendFile(pair.B.User.UserId, source, sid));
        ASSERT_TRUE(WaitUntil([&] { return pair.B.Only() != nullptr; }));
        const TFileTransSessionPtr far = other->Only();
        kept.insert(kept.end(), {far, canceller->Only()});
        canceller->Manager->CancelFile(sid);
        EXPECT_EQ(canceller->Only(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return other->Only() == nullptr; }));
        const auto cancels = canceller->Session.Sent("FileTrans.CancelFile");
        ASSERT_FALSE(cancels.empty());
        EXPECT_EQ(cancels.back()->ReadInt32("userid"), other->User.UserId);
        EXPECT_EQ(pair.Topics.Names(far.get()).mid(1),
                  (QStringList{Topics::RemoveFileTransSession, Topics::CancelFileTransSession}));
    }
}

TEST(FileTransManager, HostileFolderAnnouncementsChangeNothingOutsideTheNewFolder)
{
    TPair pair;
    ASSERT_TRUE(pair.Ok());
    // The sender's real entries "e0", "e1", ... go out under the case's names.
    std::map<QString, QString> renames;
    const auto relay = pair.A.Session.OnSend;
    pair.A.Session.OnSend = [&renames, relay](std::shared_ptr<TBTDOC20> doc) {
        const TBTNode20 *entries = doc->Name() == u"FileTrans.TransmitFilesRequest"
                                       ? doc->FindNodeByPath("transmitfiles")
                                       : nullptr;
        for (int i = 0; entries && i < entries->ChildCount(); ++i) {
            auto *name = static_cast<TBTNode20_WideString *>(
                entries->ChildNodes()[i]->FindNodeByPath("filename"));
            if (const auto it = renames.find(name->Data()); it != renames.end())
                name->SetData(it->second);
        }
        relay(doc);
    };
    int n = 0;
    for (const HostileFolders::TCase &c : HostileFolders::Cases()) {
        const QString base = pair.Dir.filePath(QStringLiteral("case%1").arg(++n));
        HostileFolders::Play(
            c, base, [&](const HostileFolders::TCase &resolved, const QString &target) {
                const QString source = base + "/src/" + resolved.Announced;
                renames.clear();
                for (size_t i = 0; i < resolved.Entries.size(); ++i) {
                    const HostileFolders::TEntry &entry = resolved.Entries[i];
                    const QString real = QStringLiteral("e%1").arg(i);
                    if (entry.IsDir)
                        EXPECT_TRUE(QDir().mkpath(source + u'/' + real));
                    else
                        EXPECT_TRUE(WriteFile(source + u'/' + real, entry.Data));
                    renames[resolved.Announced + u'\\' + real] = entry.Name;
                }
                const QString sid = pair.Offer(source, target);
                const auto ended = [&](const TEnd &end) {
                    const TFileTransSessionPtr s = end.Manager->FindSessionBySID(sid, true);
                    return !s || s->State == TFileTransSession::Complete;
                };
                EXPECT_TRUE(WaitUntil([&] { return ended(pair.A) && ended(pair.B); }));
                const TFileTransSessionPtr a = pair.A.Manager->FindSessionBySID(sid, true);
                const TFileTransSessionPtr b = pair.B.Manager->FindSessionBySID(sid, true);
                if (!a || !b)
                    return false;
                // The windows and the history find the folder by these two.
                EXPECT_EQ(b->TargetPath + b->FileNameOrDir, target + u'/' + resolved.Lands);
                // The next offer is again each end's only session.
                for (TEnd *end : {&pair.A, &pair.B})
                    end->Manager->ClearCompletedSessions(true);
                return true;
            });
    }
}

TEST(FileTransManager, AResumePointPastTheFileEndCancelsWithAReport)
{
    TPair pair(TPath::Relay); // the server sees every piece
    ASSERT_TRUE(pair.Ok());
    // Bob claims to hold more than the file has.
    const auto relay = pair.B.Session.OnSend;
    pair.B.Session.OnSend = [relay](std::shared_ptr<TBTDOC20> doc) {
        if (doc->Name() == u"FileTrans.TransmitFilesResponse" && doc->ReadBool("needtransmit"))
            static_cast<TBTNode20_Int64 *>(doc->FindNodeByPath("hasrecvbytes"))->SetData(1998);
        relay(doc);
    };
    const QString source = pair.Dir.filePath("small.bin");
    ASSERT_TRUE(WriteFile(source, Pattern(1000, 4)));
    ASSERT_FALSE(pair.Offer(source, pair.Dir.filePath("in/small.bin")).isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return pair.A.Only() == nullptr && pair.B.Only() == nullptr; }));
    const auto cancels = pair.A.Session.Sent("FileTrans.CancelFile");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0]->ReadInt32("userid"), pair.B.User.UserId);
    EXPECT_TRUE(OfType(pair.Server, P2PFile::PieceType).isEmpty());
}

TEST(FileTransManager, HostileEntryOrVanishedFileCancelsWithAReport)
{
    // A folder entry climbing out of the chosen folder.
    {
        TPair pair;
        ASSERT_TRUE(pair.Ok());
        const QString source = pair.Dir.filePath("f");
        ASSERT_TRUE(WriteFile(source + "/a.txt", "abc"));
        const QString sid = pair.Offer(source, pair.Dir.filePath("in"));
        ASSERT_TRUE(WaitUntil([&] { return pair.B.State() == 1; }));
        TBTDOC20 hostile;
        hostile.SetName(QStringLiteral("Server:TransmitFilesRequest"));
        hostile.TopNode()->AddAnsiString(QStringLiteral("sid"), sid);
        hostile.TopNode()->AddInt32(QStringLiteral("filecount"), 1);
        TBTNode20 *entry =
            hostile.TopNode()->AddDirectory(QStringLiteral("transmitfiles"))->AddDirectory("1");
        entry->AddInt32(QStringLiteral("fileindex"), 1);
        entry->AddWideString(QStringLiteral("filename"), QStringLiteral("f\\..\\..\\escaped.txt"));
        entry->AddInt64(QStringLiteral("filesize"), 0);
        entry->AddBool32(QStringLiteral("isdir"), false);
        pair.B.Manager->HandleTransmitFilesRequest(hostile);
        EXPECT_EQ(pair.B.Only(), nullptr);
        const auto cancels = pair.B.Session.Sent("FileTrans.CancelFile");
        ASSERT_EQ(cancels.size(), 1u);
        EXPECT_EQ(cancels[0]->ReadInt32("userid"), pair.A.User.UserId);
        EXPECT_FALSE(QFileInfo::exists(pair.Dir.filePath("escaped.txt")));
        ASSERT_TRUE(WaitUntil([&] { return pair.A.Only() == nullptr; }));
    }
    // The offered file is gone when its turn comes.
    {
        TPair pair;
        ASSERT_TRUE(pair.Ok());
        const QString source = pair.Dir.filePath("gone.txt");
        ASSERT_TRUE(WriteFile(source, "soon gone"));
        QString sid;
        ASSERT_TRUE(pair.A.Manager->SendFile(pair.B.User.UserId, source, sid));
        ASSERT_TRUE(WaitUntil([&] { return pair.B.Only() != nullptr; }));
        ASSERT_TRUE(QFile::remove(source));
        pair.B.Manager->AcceptFile(sid, true, pair.Dir.filePath("in/gone.txt"));
        ASSERT_TRUE(
            WaitUntil([&] { return pair.A.Only() == nullptr && pair.B.Only() == nullptr; }));
        EXPECT_EQ(pair.A.Session.Sent("FileTrans.CancelFile").size(), 1u);
    }
}
