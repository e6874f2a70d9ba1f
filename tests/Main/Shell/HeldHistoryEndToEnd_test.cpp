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
#include <sys/stat.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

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

// The program's own lock folder (below XDG_RUNTIME_DIR), shared with
// another process of the engine; the first instance logged in and storing
// when a thread that is gone leaves the engine's user-mapping lock taken.
// The engine's shutdown at quit would wait for that lock for good: the quit
// ends within five seconds all the same, what was stored stays stored, and
// a start once both have ended clears the folder and stores at once.
TEST(HeldHistoryEndToEnd, AQuitNeverWaitsForALockAnotherProcessLeftTaken)
{
    EngineJam::TDeadline deadline(std::chrono::seconds(400));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString lock = folder.path() + QStringLiteral("/quorvel-firebird");
    const QHash<QString, QString> environment{
        {QStringLiteral("XDG_RUNTIME_DIR"), folder.path()},
        {QStringLiteral("FIREBIRD_LOCK"), QString()},
        {QStringLiteral("VT_HISTORY_WAIT_MS"), QStringLiteral("1500")}};

    TestPeer::TDemoPeer peer{30, QStringLiteral("demo123"),
                             TestPeer::TDemoLifeOptions::Quiet(200ms)};
    ASSERT_TRUE(peer.Start());
    ASSERT_FALSE(peer.Organisation().Actors.isEmpty());
    const qint32 me = peer.Organisation().Accounts.at(0).UserId;
    const qint32 actor = peer.Organisation().Actors.at(0);
    const TestPeer::TPeerChatUser sender{actor, QStringLiteral("demo"), QStringLiteral("demo")};
    const auto receipted = [&](const QString &msgId) {
        for (const auto &doc :
             TestPeer::ReceivedDocuments(peer.Server(), QStringLiteral("Chat.ReportMessage")))
            if (doc->ReadString(QStringLiteral("msgid")) == msgId)
                return true;
        return false;
    };
    // A message from the actor, waited for until the server has its receipt
    // (the program stored it).
    const auto storedWithin = [&](const QString &msgId, std::chrono::milliseconds limit) {
        peer.Server().Send(TestPeer::TPeerChatRouter::MakeReceivedMessage(
            sender, msgId, 0, QStringLiteral(u"保存的消息 ") + msgId,
            DateTime::FromQDateTime(QDateTime::currentDateTimeUtc())));
        return TestWait::WaitUntil([&] { return receipted(msgId); }, limit);
    };

    TDemoRun demo(peer);
    ASSERT_TRUE(demo.LogIn(environment));
    ASSERT_TRUE(storedWithin(QStringLiteral("kept-1"), StartPatience))
        << demo.Run().Output().toStdString();
    // The other process of the folder.
    TForkedChild keeper(
        "HeldHistoryChild.KeepFolderInUse",
        {{KeeperVariable, (folder.path() + QStringLiteral("/kept.fdb")).toStdString()},
         {"FIREBIRD_LOCK", lock.toStdString()}});
    ASSERT_TRUE(keeper.Started());
    while (!keeper.Output().contains("kept\n")) {
        ASSERT_FALSE(keeper.Output().contains("failed"));
        ASSERT_TRUE(keeper.WaitForOutput(60000)) << keeper.Output().constData();
    }
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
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
    ASSERT_TRUE(storedWithin(QStringLiteral("kept-2"), StartPatience));

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(demo.Run().Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(demo.Run().Finish(30s), 0) << demo.Run().Output().toStdString();
    EXPECT_LT(clock.elapsed(), EndMs);
    std::fprintf(stderr, "quit %lld ms\n", static_cast<long long>(clock.elapsed()));
    keeper.Kill();

    // Both have ended: the next start clears the folder and stores at once.
    ASSERT_TRUE(demo.LogIn(environment));
    clock.restart();
    EXPECT_TRUE(storedWithin(QStringLiteral("kept-3"), 10s)) << demo.Run().Output().toStdString();
    std::fprintf(stderr, "stored %lld ms after the message\n",
                 static_cast<long long>(clock.elapsed()));
    EXPECT_NE(mappingInode(), heldMapping) << "the held memory was left in the folder";
    EXPECT_FALSE(demo.Run().Output().contains(HistoryUnavailableText()));
    clock.restart();
    EXPECT_EQ(demo.Run().Ask(QStringLiteral("quit")), Ok);
    EXPECT_EQ(demo.Run().Finish(30s), 0) << demo.Run().Output().toStdString();
    EXPECT_LT(clock.elapsed(), EndMs);
    peer.Stop();

    // Every stored row reads back whole (through an engine of this test's
    // own lock folder).
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder.path() + QStringLiteral("/reader")));
    QDir().mkpath(folder.path() + QStringLiteral("/reader"));
    TUSERDBManager history;
    history.InitWhenLoginSuccess(demo.Root() + QStringLiteral("/Users/%1/").arg(me));
    ASSERT_TRUE(history.Connected());
    std::vector<TDB_Message> rows;
    int pageCount = 0;
    history.GetMessages(me, actor, 100, 1, rows, pageCount);
    QStringList read;
    for (const TDB_Message &row : rows)
        read << row.MSGID + u'=' + row.CONTENT;
    read.sort();
    EXPECT_EQ(read, (QStringList{QStringLiteral(u"kept-1=保存的消息 kept-1"),
                                 QStringLiteral(u"kept-2=保存的消息 kept-2"),
                                 QStringLiteral(u"kept-3=保存的消息 kept-3")}));
    history.CloseDatabase();
    FirebirdEmbedded::Shutdown();
}

} // namespace
