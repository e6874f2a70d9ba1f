// File transfers between two engines through the loopback test peer: the
// peer relays each request of a transfer to the other user, its
// peer-to-peer server registers both ends, and its block port stores offline
// files. A folder goes peer to peer; a file goes through the server's
// storage and comes back with a receipt. The other user runs in a process of
// his own (the engine is one per process).
#include "ChatRoadClient.h"
#include "FileTransRoadKit.h"
#include "LoginFixture.h"
#include "PeerBlockFiles.h"
#include "TestFiles.h"
#include "VTCore_FileTrans.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_TopicsMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

using namespace ChatRoad;

namespace
{

using TestFiles::Pattern;
using TestFiles::ReadFile;

using TestWait::Patience;
// A first login also starts the database engine and creates the history
// database, on the history's thread while the login goes on: a logout waits
// for that open to end, so an exit soon after the login can take as long.
constexpr std::chrono::milliseconds LoginPatience = 4 * Patience;

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

const TRoadUser Alice{10001, "alice", "Alice", QStringLiteral(u"爱丽丝")};
const TRoadUser Bob{20002, "bob", "Bob", QStringLiteral(u"鲍勃")};

bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One user's engine, logged out and freed at the end.
struct TEnd {
    TEnd() : Engine(std::make_unique<TVelotalkClient>()) {}
    ~TEnd()
    {
        Engine->Logout();
        Engine.reset();
    }
    std::unique_ptr<TVelotalkClient> Engine;
};

// Plays Bob: accepts every offer into VT_FT_ROAD_TARGET and says which
// sessions completed, one line each.
void RunReceiver()
{
    const int port = qEnvironmentVariableIntValue("VT_FT_ROAD_PORT");
    const QString target = qEnvironmentVariable("VT_FT_ROAD_TARGET");
    auto say = [](const QString &line) {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    TEnd client;
    ASSERT_TRUE(LoginEngine(*client.Engine, port, Bob.UserName, LoginPatience));
    TFileTransManager &manager = *client.Engine->FileTransManager();
    TuneFileTransEnd(manager, "127.0.0.3", "10.0.2.3");
    say(QStringLiteral("logged-in"));

    int completed = 0;
    TBindingEvent offered(
        QString::fromLatin1(Topics::NewFileTransSession),
        [&](TBindingEvent *e) {
            const auto *session = static_cast<TFileTransSession *>(e->Data);
            const QString sid = session->SID;
            // A file is stored under its own name in the folder.
            const QString into = session->IsDir ? target : target + u'/' + session->FileNameOrDir;
            // Answered once the offer's handler is done.
            QTimer::singleShot(0, [&manager, sid, into] { manager.AcceptFile(sid, true, into); });
        },
        true);
    TBindingEvent complete(
        QString::fromLatin1(Topics::CompleteFileTransSession),
        [&](TBindingEvent *e) {
            say("complete " + static_cast<TFileTransSession *>(e->Data)->SID);
            ++completed;
        },
        true);
    ASSERT_TRUE(WaitUntil([&] { return completed >= 2; }, 2 * Patience));
    const QString done = qEnvironmentVariable("VT_FT_ROAD_DONE");
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(done); }));
}

} // namespace

TEST(FileTransRoadPeer, Receiver)
{
    if (qgetenv("VT_FT_ROAD_ROLE") != "receiver")
        GTEST_SKIP() << "the other client of the FileTransRoad test";
    RunReceiver();
}

TEST(FileTransRoad, AFolderGoesPeerToPeerAndAFileThroughTheServersStorage)
{
    QTemporaryDir rootA, rootB, work;
    ASSERT_TRUE(rootA.isValid() && rootB.isValid() && work.isValid());
    TestPeer::TPeerBlockFiles files;
    TFileTransRoadServers road(Alice, Bob);
    ASSERT_TRUE(road.Start());
    files.Install(road.Block);

    const QString target = work.filePath("received");
    QProcess bob;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VT_APP_ROOT", rootB.path());
    env.insert("VT_FT_ROAD_ROLE", "receiver");
    env.insert("VT_FT_ROAD_PORT", QString::number(road.ServerB.Port()));
    env.insert("VT_FT_ROAD_TARGET", target);
    const QString bobMayGo = rootB.filePath("done");
    env.insert("VT_FT_ROAD_DONE", bobMayGo);
    bob.setProcessEnvironment(env);
    bob.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bob.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=FileTransRoadPeer.Receiver")});
    ASSERT_TRUE(bob.waitForStarted());
    QByteArray bobSaid;
    auto bobSays = [&](const QByteArray &line) {
        bobSaid += bob.readAllStandardOutput();
        return bobSaid.contains(line);
    };
    ASSERT_TRUE(WaitUntil([&] { return bobSays("logged-in\n"); }, LoginPatience));

    qputenv("VT_APP_ROOT", rootA.path().toUtf8());
    LoginFixture::ShareDatabaseTemplate();
    {
        TEnd alice;
        ASSERT_TRUE(LoginEngine(*alice.Engine, road.ServerA.Port(), Alice.UserName, LoginPatience));
        TFileTransManager &manager = *alice.Engine->FileTransManager();
        TuneFileTransEnd(manager, "127.0.0.2", "10.0.1.2");
        const auto state = [&](const QString &sid) {
            const TFileTransSessionPtr s = manager.FindSessionBySID(sid, true);
            return s ? int(s->State) : -1;
        };

        // A folder, peer to peer.
        const QString folder = work.filePath("album");
        ASSERT_TRUE(WriteFile(folder + QStringLiteral("/a.bin"), Pattern(200000, 1)));
        ASSERT_TRUE(WriteFile(folder + QStringLiteral("/sub/b.txt"), Pattern(5, 2)));
        QDir().mkpath(folder + QStringLiteral("/empty"));
        QString sid;
        ASSERT_TRUE(manager.SendFile(Bob.UserId, folder, sid));
        ASSERT_TRUE(
            WaitUntil([&] { return state(sid) == 3 && bobSays(("complete " + sid).toLatin1()); },
                      2 * Patience))
            << bobSaid.toStdString();
        EXPECT_EQ(ReadFile(target + QStringLiteral("/album/a.bin")), Pattern(200000, 1));
        EXPECT_EQ(ReadFile(target + QStringLiteral("/album/sub/b.txt")), Pattern(5, 2));
        EXPECT_TRUE(QFileInfo(target + QStringLiteral("/album/empty")).isDir());

        // A file through the server's storage; the peer tells Bob when the
        // upload is complete, and Bob's receipt comes back as a chat message.
        const QString file = work.filePath("notes.txt");
        ASSERT_TRUE(WriteFile(file, Pattern(700000, 3)));
        QString offline;
        ASSERT_TRUE(manager.SendFile(Bob.UserId, file, offline, true));
        manager.SendFileByOffline(offline);
        ASSERT_TRUE(WaitUntil([&] { return state(offline) == 3; }));
        const auto tree = files.Tree(QStringLiteral("FileTrans"), 0, offline);
        ASSERT_TRUE(tree && tree->Complete);
        TBTDOC20 push;
        push.SetName(QStringLiteral("Server:UploadOfflineFilesComplete"));
        TBTNode20 &top = *push.TopNode();
        top.AddAnsiString(QStringLiteral("sid"), offline);
        top.AddInt32(QStringLiteral("sender_userid"), Alice.UserId);
        top.AddInt32(QStringLiteral("receiver_userid"), Bob.UserId);
        top.AddWideString(QStringLiteral("filenameordir"), tree->FileNameOrDir);
        top.AddBool32(QStringLiteral("isdir"), false);
        top.AddInt32(QStringLiteral("allfilecount"), tree->AllFileCount);
        top.AddInt64(QStringLiteral("allfilesize"), tree->AllFileSize);
        ASSERT_TRUE(road.Router.Push(Bob.UserId, push));
        ASSERT_TRUE(
            WaitUntil([&] { return bobSays(("complete " + offline).toLatin1()); }, 2 * Patience))
            << bobSaid.toStdString();
        // Accepted into a folder: the file takes its name there.
        EXPECT_EQ(ReadFile(target + QStringLiteral("/notes.txt")).size(), 700000);
        ASSERT_TRUE(WaitUntil([&] {
            for (const TestPeer::TPeerChatRequest &r :
                 road.Router.Requests(QStringLiteral("Chat.SendMessage")))
                if (r.From == Bob.UserId && r.Document->ReadInt32(QStringLiteral("msgtype")) == 3)
                    return r.Document->ReadString(QStringLiteral("content")) ==
                           QStringLiteral("对方已成功接收了您发送的离线文件：notes.txt");
            return false;
        }));

        // Both histories hold what completed.
        EXPECT_TRUE(QFile::exists(rootA.path() + QStringLiteral("/Users/10001/") +
                                  TFileTransManager::HistoryFileName));
        EXPECT_TRUE(QFile::exists(rootB.path() + QStringLiteral("/Users/20002/") +
                                  TFileTransManager::HistoryFileName));
        ASSERT_TRUE(QFile(bobMayGo).open(QIODevice::WriteOnly));
        ASSERT_TRUE(WaitUntil([&] { return bob.state() == QProcess::NotRunning; }, LoginPatience));
        bobSays({});
        EXPECT_EQ(bob.exitCode(), 0) << bobSaid.toStdString();
    }
    qunsetenv("VT_APP_ROOT");
}
