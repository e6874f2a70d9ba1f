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

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
