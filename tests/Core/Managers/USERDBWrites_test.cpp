// The history's own thread: tasks in the order handed over, a due time kept
// under a stream of tasks; and a process killed while it writes keeps every
// row a commit step vouched for, whether its writer was idle or had a queue.
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"
#include "VTCore_USERDBWriter.h"

#include "ForkedChild.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

TEST(USERDBWriter, RunsTasksInOrderAndCallsWaitForTheirTurn)
{
    std::vector<int> done; // touched on the writer's thread only, read after Call
    std::atomic<int> dues{0};
    TUSERDBWriter writer([&] { ++dues; }, std::chrono::seconds(1));
    std::thread::id thread;
    for (int i = 0; i < 1000; ++i)
        writer.Post([&, i] { done.push_back(i); });
    // A call sees every task handed over before it, runs on the thread and
    // calls made there run at once.
    const size_t seen = writer.Call([&] {
        thread = std::this_thread::get_id();
        return writer.Call([&] { return done.size(); });
    });
    EXPECT_EQ(seen, 1000u);
    EXPECT_NE(thread, std::this_thread::get_id());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(done[size_t(i)], i);
    EXPECT_THROW(writer.Call([]() -> int { throw std::runtime_error("refused"); }),
                 std::runtime_error);

    // A due time comes once, even while tasks keep the thread busy.
    writer.Post([&] { writer.Arm(TUSERDBWriter::Clock::now() + std::chrono::milliseconds(5)); });
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        while (!stop && dues == 0)
            writer.Post([] {});
    });
    EXPECT_TRUE(TestWait::WaitUntil([&] { return dues == 1; }));
    stop = true;
    feeder.join();
    // A due time lets the tasks already queued go first: a burst joins the
    // group its commit ends.
    int queuedAtDue = -1;
    int ran = 0; // touched on the writer's thread only
    writer.Call([&] {
        writer.Arm(TUSERDBWriter::Clock::now());
        for (int i = 0; i < 100; ++i)
            writer.Post([&] { ++ran; });
        writer.Post([&] { queuedAtDue = dues == 1 ? ran : -1; });
    });
    EXPECT_EQ(writer.Call([&] { return queuedAtDue; }), 100);
    EXPECT_TRUE(TestWait::WaitUntil([&] { return dues == 2; }));

    // Disarmed, it does not come.
    writer.Call([&] {
        writer.Arm(TUSERDBWriter::Clock::now());
        writer.Disarm();
    });
    writer.Call([] {});
    EXPECT_EQ(dues, 2);

    // Stopped, the thread is gone and tasks run on the caller's.
    writer.Stop();
    std::thread::id ranOn;
    writer.Post([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

constexpr const char *ChildRootVariable = "VT_USERDB_WRITES_ROOT";
constexpr const char *ChildBurstVariable = "VT_USERDB_WRITES_BURST";

TDB_Message Row(int n)
{
    return {.MSGID = QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0')),
            .CONTENT = QStringLiteral("row %1").arg(n),
            .SENDER_USERID = 1,
            .RECEIVER_USERID = 2,
            .SENDTIME = DateTime::FromQDateTime(
                QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).addSecs(n))};
}

// Hands rows over in bursts, each followed by a commit step that prints
// "stored <rows so far>": the receipt's promise. A burst of 1 waits for each
// step (an idle writer); a larger one keeps a few bursts queued (a busy one).
// Runs until killed.
TEST(USERDBWritesChild, Writes)
{
    const QString root = qEnvironmentVariable(ChildRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "run by AKillDuringWritesKeepsEveryRowACommitVouchedFor";
    const int burst = qEnvironmentVariableIntValue(ChildBurstVariable);
    TUSERDBManager db;
    db.InitWhenLoginSuccess(root);
    ASSERT_TRUE(db.Connected());
    int stored = 0;
    for (int n = 0;;) {
        for (int i = 0; i < burst; ++i)
            ASSERT_TRUE(db.AddMessage(THistoryCopy::Live, Row(n++)));
        db.AfterCommit([&stored, n] {
            stored = n;
            std::printf("stored %d\n", n);
            std::fflush(stdout);
        });
        // The queue kept a few bursts long: busy, not unbounded.
        ASSERT_TRUE(TestWait::WaitUntil([&] { return stored >= n - 4 * (burst - 1); }));
    }
}

TEST(USERDBWrites, AKillDuringWritesKeepsEveryRowACommitVouchedFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    USERDBSettings.TemplateFolder = dir.path() + QStringLiteral("/template/");
    for (const int burst : {1, 400}) {
        SCOPED_TRACE(burst);
        const QString root = dir.path() + QStringLiteral("/b%1/").arg(burst);
        QDir().mkpath(root);
        {
            // The file made beforehand: the child only writes.
            TUSERDBManager made;
            made.InitWhenLoginSuccess(root);
        }
        TForkedChild child(
            "USERDBWritesChild.Writes",
            {{ChildRootVariable, root.toStdString()}, {ChildBurstVariable, std::to_string(burst)}});
        ASSERT_TRUE(child.Started());
        // Killed once a few thousand rows are vouched for, in mid-stream.
        int stored = 0;
        const auto readStored = [&] {
            const QByteArray &said = child.Output();
            const int end = int(said.lastIndexOf('\n'));
            const int start = int(said.lastIndexOf("stored ", end));
            if (start >= 0)
                stored = said.mid(start + 7, end - start - 7).toInt();
        };
        while (stored < 2000 && child.Running()) {
            ASSERT_TRUE(child.WaitForOutput(60000)) << child.Output().right(200).toStdString();
            readStored();
        }
        child.Kill();
        child.DrainOutput();
        readStored();
        ASSERT_GE(stored, 2000) << child.Output().right(200).toStdString();

        TUSERDBManager db;
        db.InitWhenLoginSuccess(root);
        ASSERT_TRUE(db.Connected());
        std::vector<TDB_Message> rows;
        int pages = 0;
        db.GetMessages(1, 2, 1000000, 1, rows, pages);
        QSet<QString> ids;
        for (const TDB_Message &row : rows)
            ids.insert(row.MSGID);
        int missing = 0;
        for (int n = 0; n < stored; ++n)
            missing += ids.contains(Row(n).MSGID) ? 0 : 1;
        EXPECT_EQ(missing, 0) << "of " << stored << " rows vouched for, " << rows.size()
                              << " found";
        // And the file goes on working.
        ASSERT_TRUE(db.AddMessage(THistoryCopy::Live, Row(-1)));
        rows.clear();
        db.GetMessages(1, 2, 1, 1, rows, pages);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].MSGID, Row(-1).MSGID);
    }
    USERDBSettings.TemplateFolder.clear();
}

} // namespace
