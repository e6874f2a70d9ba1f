// The real program against the demo peer while the database engine is held
// for good (the lock of its user-mapping memory taken by a thread that is
// gone, the lock folder kept in use by another process): the login goes on,
// the user is told that the history cannot be opened, a message that
// arrives is not receipted (the server sends it again later), and log-off
// and quit each end within five seconds.
#include "../../Core/Managers/EngineJam.h"
#include "DemoRun.h"
#include "ForkedChild.h"
#include "MainDM.h"
#include "PeerChat.h"
#include "TestWait.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

// The engine this test reads the history with ends before the process.
class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

constexpr const char *KeeperVariable = "VT_HELD_HISTORY_KEEPER_DATABASE";
const QString Ok = QStringLiteral("selftest: ok");
constexpr qint64 EndMs = 5000;

TEST(HeldHistoryChild, KeepFolderInUse)
{
    const QString database = qEnvironmentVariable(KeeperVariable);
    if (database.isEmpty())
        GTEST_SKIP() << "run by HeldHistoryEndToEnd";
    EngineJam::KeepFolderInUse(database);
}

TEST(HeldHistoryEndToEnd, TheProgramTellsTheUserAndNeverWaitsForTheHeldEngine)
{
    EngineJam::TDeadline deadline(std::chrono::seconds(400));
    // A lock folder of this run alone, shared with the program.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString lock = folder.path() + QStringLiteral("/lock");
    ASSERT_TRUE(QDir().mkpath(lock));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    TForkedChild keeper(
        "HeldHistoryChild.KeepFolderInUse",
        {{KeeperVariable, (folder.path() + QStringLiteral("/kept.fdb")).toStdString()}});
    ASSERT_TRUE(keeper.Started());
    while (!keeper.Output().contains("kept\n")) {
        ASSERT_FALSE(keeper.Output().contains("failed"));
        ASSERT_TRUE(keeper.WaitForOutput(60000)) << keeper.Output().constData();
    }
    ASSERT_TRUE(EngineJam::Jam()) << "the lock folder's memory is not as this fixture knows";
    struct TUnjam {
        ~TUnjam() { EngineJam::Unjam(); }
    } unjam;

    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"),
                             TestPeer::TDemoLifeOptions::Quiet(200ms)};
    ASSERT_TRUE(peer.Start());
    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn({{QStringLiteral("VT_HISTORY_WAIT_MS"), QStringLiteral("1500")}}));
    TClientRun &run = demo.Run();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.WaitFor(HistoryUnavailableText(), StartPatience)) << run.Output().toStdString();
    const qint64 toldMs = clock.elapsed();
    std::fprintf(stderr, "told %lld ms after the login\n", static_cast<long long>(toldMs));

    // A message arrives: shown or not, it gets no receipt.
    ASSERT_FALSE(peer.Organisation().Actors.isEmpty());
    const qint32 actor = peer.Organisation().Actors.at(0);
    const TestPeer::TPeerChatUser sender{actor, QStringLiteral("demo"), QStringLiteral("demo")};
    peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
        sender, QStringLiteral("held-1"), 0, QStringLiteral(u"未保存的消息"),
        DateTime::FromQDateTime(QDateTime::currentDateTimeUtc())));
    TestWait::PumpFor(2s);
    const auto receipts = [&] {
        int count = 0;
        for (const auto &doc : TestPeer::ReceivedDocuments(peer.Server()))
            count += doc->Name() == QStringLiteral("Chat.ReportMessage") &&
                     doc->ReadString(QStringLiteral("msgid")) == QStringLiteral("held-1");
        return count;
    };
    EXPECT_EQ(receipts(), 0);

    clock.restart();
    EXPECT_EQ(run.Ask(QStringLiteral("click miLogout")), Ok);
    EXPECT_TRUE(TestWait::WaitUntil(
        [&] { return run.Output().count(QStringLiteral("selftest: shown frmLogin")) == 2; },
        StartPatience))
        << run.Output().toStdString();
    const qint64 logoffMs = clock.elapsed();
    EXPECT_LT(logoffMs, EndMs);

    clock.restart();
    EXPECT_EQ(run.Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(run.Finish(StartPatience), 0) << run.Output().toStdString();
    const qint64 quitMs = clock.elapsed();
    EXPECT_LT(quitMs, EndMs);
    std::fprintf(stderr, "log-off %lld ms, quit %lld ms\n", static_cast<long long>(logoffMs),
                 static_cast<long long>(quitMs));
    EXPECT_EQ(receipts(), 0);
    EXPECT_FALSE(run.Output().contains(QStringLiteral("OnApplicationException")));
    peer.Stop();
}

// The program on the demo peer with a lock folder of this test's own (the
// program's own folder below XDG_RUNTIME_DIR), and the messages an actor
// sends it.
class HistoryRun
{
public:
    HistoryRun()
    {
        if (Peer.Start() && !Peer.Organisation().Actors.isEmpty()) {
            Me = Peer.Organisation().Accounts.at(0).UserId;
            Actor = Peer.Organisation().Actors.at(0);
            Started = true;
        }
    }
    ~HistoryRun() { Peer.Stop(); }

    // Sends the actor's message msgId to the program.
    void Send(const QString &msgId)
    {
        const TestPeer::TPeerChatUser sender{Actor, QStringLiteral("demo"), QStringLiteral("demo")};
        Peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
            sender, msgId, 0, Text(msgId),
            DateTime::FromQDateTime(QDateTime::currentDateTimeUtc())));
    }
    static QString Text(const QString &msgId) { return QStringLiteral(u"保存的消息 ") + msgId; }
    // The server has the program's receipt of msgId (it stored it).
    bool Receipted(const QString &msgId)
    {
        for (const auto &doc :
             TestPeer::ReceivedDocuments(Peer.Server(), QStringLiteral("Chat.ReportMessage")))
            if (doc->ReadString(QStringLiteral("msgid")) == msgId)
                return true;
        return false;
    }
    bool StoredWithin(const QString &msgId, std::chrono::milliseconds limit)
    {
        Send(msgId);
        return TestWait::WaitUntil([&] { return Receipted(msgId); }, limit);
    }
    ::testing::AssertionResult Quit(qint64 &ms)
    {
        QElapsedTimer clock;
        clock.start();
        const QString asked = Demo.Run().Ask(QStringLiteral("quit"));
        const int code = Demo.Run().Finish(30s);
        ms = clock.elapsed();
        if (asked == Ok && code == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "exit " << code << ": " << Demo.Run().Output().toStdString();
    }
    QString UserRoot() const { return Demo.Root() + QStringLiteral("/Users/%1/").arg(Me); }
    QString HistoryFile() const
    {
        return UserRoot() + QString::fromLatin1(TUSERDBManager::DatabaseFileName);
    }
    // Every message of the actor the history holds, "id=text", sorted; read
    // by an engine of this test's own once the program has ended.
    QStringList ReadBack()
    {
        // The engine keeps the lock folder it first found for the process.
        static QTemporaryDir reader;
        qputenv("FIREBIRD_LOCK", QFile::encodeName(reader.path()));
        TUSERDBManager history;
        history.InitWhenLoginSuccess(UserRoot());
        std::vector<TDB_Message> rows;
        int pageCount = 0;
        history.GetMessages(Me, Actor, 100, 1, rows, pageCount);
        QStringList read;
        for (const TDB_Message &row : rows)
            read << row.MSGID + u'=' + row.CONTENT;
        read.sort();
        history.CloseDatabase();
        return read;
    }
    static QString Row(const QString &msgId) { return msgId + u'=' + Text(msgId); }

    QTemporaryDir Folder;
    const QString Lock = Folder.path() + QStringLiteral("/quorvel-firebird");
    const QHash<QString, QString> Environment{
        {QStringLiteral("XDG_RUNTIME_DIR"), Folder.path()},
        {QStringLiteral("FIREBIRD_LOCK"), QString()},
        {QStringLiteral("VT_HISTORY_WAIT_MS"), QStringLiteral("1500")}};
    TestPeer::TDemoPeer Peer{30, QStringLiteral("demo123"),
                             TestPeer::TDemoLifeOptions::Quiet(200ms)};
    qint32 Me = 0;
    qint32 Actor = 0;
    bool Started = false;
    TDemoRun Demo{Peer};
};

// The lock folder shared with another process of the engine; the first
// instance logged in and storing when a thread that is gone leaves the
// engine's user-mapping lock taken. The engine's shutdown at quit would wait
// for that lock for good: the quit ends within five seconds all the same,
// what was stored stays stored, and a start once both have ended clears the
// folder and stores at once.
TEST(HeldHistoryEndToEnd, AQuitNeverWaitsForALockAnotherProcessLeftTaken)
{
    EngineJam::TDeadline deadline(std::chrono::seconds(400));
    HistoryRun history;
    ASSERT_TRUE(history.Started);
    ASSERT_TRUE(history.Demo.LogIn(history.Environment));
    ASSERT_TRUE(history.StoredWithin(QStringLiteral("kept-1"), StartPatience))
        << history.Demo.Run().Output().toStdString();
    // The other process of the folder.
    TForkedChild keeper(
        "HeldHistoryChild.KeepFolderInUse",
        {{KeeperVariable, (history.Folder.path() + QStringLiteral("/kept.fdb")).toStdString()},
         {"FIREBIRD_LOCK", history.Lock.toStdString()}});
    ASSERT_TRUE(keeper.Started());
    while (!keeper.Output().contains("kept\n")) {
        ASSERT_FALSE(keeper.Output().contains("failed"));
        ASSERT_TRUE(keeper.WaitForOutput(60000)) << keeper.Output().constData();
    }
    qputenv("FIREBIRD_LOCK", QFile::encodeName(history.Lock));
    const auto mappingInode = [] {
        struct stat info {
        };
        return ::stat(QFile::encodeName(EngineJam::MappingFile()).constData(), &info) == 0
                   ? info.st_ino
                   : ino_t(0);
    };
    const ino_t heldMapping = mappingInode();
    ASSERT_TRUE(EngineJam::Jam()) << "the lock folder's memory is not as this fixture knows";
    // Running already, the first instance goes on storing.
    ASSERT_TRUE(history.StoredWithin(QStringLiteral("kept-2"), StartPatience));

    qint64 quitMs = 0;
    EXPECT_TRUE(history.Quit(quitMs));
    EXPECT_LT(quitMs, EndMs);
    std::fprintf(stderr, "quit %lld ms\n", static_cast<long long>(quitMs));
    keeper.Kill();

    // Both have ended: the next start clears the folder and stores at once.
    ASSERT_TRUE(history.Demo.LogIn(history.Environment));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(history.StoredWithin(QStringLiteral("kept-3"), 10s))
        << history.Demo.Run().Output().toStdString();
    std::fprintf(stderr, "stored %lld ms after the message\n",
                 static_cast<long long>(clock.elapsed()));
    EXPECT_NE(mappingInode(), heldMapping) << "the held memory was left in the folder";
    EXPECT_FALSE(history.Demo.Run().Output().contains(HistoryUnavailableText()));
    EXPECT_TRUE(history.Quit(quitMs));
    EXPECT_LT(quitMs, EndMs);

    // Every stored row reads back whole.
    EXPECT_EQ(history.ReadBack(), (QStringList{HistoryRun::Row(QStringLiteral("kept-1")),
                                               HistoryRun::Row(QStringLiteral("kept-2")),
                                               HistoryRun::Row(QStringLiteral("kept-3"))}));
}

// A history file the user may read but not write (as restored from a
// backup): the program started on it tells the user, stores and receipts
// nothing, and leaves the file as it is; once it is writable again the
// history opens, the user is told, and every row reads back.
TEST(HeldHistoryEndToEnd, AReadOnlyHistoryIsKeptAndTheUserTold)
{
    HistoryRun history;
    ASSERT_TRUE(history.Started);
    ASSERT_TRUE(history.Demo.LogIn(history.Environment));
    ASSERT_TRUE(history.StoredWithin(QStringLiteral("kept-1"), StartPatience))
        << history.Demo.Run().Output().toStdString();
    qint64 quitMs = 0;
    ASSERT_TRUE(history.Quit(quitMs));

    const QByteArray file = QFile::encodeName(history.HistoryFile());
    ASSERT_EQ(::chmod(file.constData(), 0444), 0);
    struct stat before {
    };
    ASSERT_EQ(::stat(file.constData(), &before), 0);
    // Root passes every mode check: the program runs without the two
    // capabilities that do it.
    history.Demo.SetInChild([] {
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    });
    ASSERT_TRUE(history.Demo.LogIn(history.Environment));
    TClientRun &run = history.Demo.Run();
    ASSERT_TRUE(run.WaitFor(HistoryUnavailableText(), StartPatience)) << run.Output().toStdString();
    history.Send(QStringLiteral("unkept-1"));
    TestWait::PumpFor(2s);
    EXPECT_FALSE(history.Receipted(QStringLiteral("unkept-1")));
    struct stat after {
    };
    ASSERT_EQ(::stat(file.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_EQ(QDir(history.UserRoot()).entryList({QStringLiteral("USERDB*")}, QDir::Files),
              QStringList{QStringLiteral("USERDB.FDB")})
        << "nothing set aside or made";

    // Writable again: the history is tried again and opens.
    ASSERT_EQ(::chmod(file.constData(), 0644), 0);
    EXPECT_TRUE(run.WaitFor(HistoryAvailableText(), StartPatience)) << run.Output().toStdString();
    EXPECT_TRUE(history.StoredWithin(QStringLiteral("kept-2"), StartPatience));
    EXPECT_EQ(run.Output().count(HistoryUnavailableText()), 1);
    EXPECT_TRUE(history.Quit(quitMs));
    EXPECT_EQ(history.ReadBack(), (QStringList{HistoryRun::Row(QStringLiteral("kept-1")),
                                               HistoryRun::Row(QStringLiteral("kept-2"))}));
}

} // namespace
