// A history whose database engine is held for good (EngineJam.h): the open
// is let go within the limit and the user told, nothing handed over is
// receipted, log-off and the manager's end do not wait for the held thread,
// and once the engine comes back the thread finds everything it reaches
// still there and a new login opens the history.
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"

#include "EngineJam.h"
#include "ForkedChild.h"
#include "TestWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{

using namespace std::chrono_literals;

constexpr const char *KeeperVariable = "VT_USERDB_KEEPER_DATABASE";
constexpr int LimitMs = 2000;
// What a log-off or the program's end may take at most.
constexpr qint64 EndMs = 5000;

TDateTime Now()
{
    return DateTime::FromQDateTime(QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
}

TDB_Message Message(int n)
{
    return {.MSGID = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')),
            .CONTENT = QStringLiteral("text"),
            .SENDER_USERID = 1,
            .RECEIVER_USERID = 2,
            .SENDTIME = Now()};
}

class USERDBHeldEngineTest : public ::testing::Test
{
protected:
    // A lock folder of this run alone: a held lock must not outlive it.
    static void SetUpTestSuite()
    {
        Folder = new QTemporaryDir;
        QDir().mkpath(Folder->path() + QStringLiteral("/lock"));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(Folder->path() + QStringLiteral("/lock")));
        USERDBSettings.TemplateFolder = Folder->path() + QStringLiteral("/template");
        USERDBSettings.WaitLimitMs = LimitMs;
    }
    static void TearDownTestSuite()
    {
        if (!TUSERDBManager::EngineStuck())
            FirebirdEmbedded::Shutdown();
        delete Folder;
    }

    // Whatever failed, the engine is let go before the keeper ends.
    void TearDown() override
    {
        if (Held)
            EngineJam::Unjam();
    }

    bool Jam() { return Held = EngineJam::Jam(); }
    bool Unjam()
    {
        Held = false;
        return EngineJam::Unjam();
    }

    static QString Root(const QString &name)
    {
        const QString root = Folder->path() + u'/' + name + u'/';
        QDir().mkpath(root);
        return root;
    }

    // Another process keeps the folder in use, and the lock is taken by a
    // thread that is gone.
    void HoldEngine()
    {
        Keeper = std::make_unique<TForkedChild>(
            "USERDBHeldEngineChild.KeepFolderInUse",
            TForkedChild::TVariables{
                {KeeperVariable, (Folder->path() + QStringLiteral("/kept.fdb")).toStdString()}});
        ASSERT_TRUE(Keeper->Started());
        while (!Keeper->Output().contains("kept\n")) {
            ASSERT_FALSE(Keeper->Output().contains("failed"));
            ASSERT_TRUE(Keeper->WaitForOutput(20000)) << Keeper->Output().constData();
        }
        ASSERT_TRUE(Jam()) << "the lock folder's memory is not as this fixture knows";
    }

    static inline QTemporaryDir *Folder = nullptr;
    std::unique_ptr<TForkedChild> Keeper;
    bool Held = false;
    // A wait that hangs ends the program, failed, instead of the run.
    EngineJam::TDeadline Deadline{std::chrono::seconds(120)};
};

TEST(USERDBHeldEngineChild, KeepFolderInUse)
{
    const QString database = qEnvironmentVariable(KeeperVariable);
    if (database.isEmpty())
        GTEST_SKIP() << "run by USERDBHeldEngineTest";
    EngineJam::KeepFolderInUse(database);
}

TEST_F(USERDBHeldEngineTest, NothingWaitsForAHeldEngineAndTheThreadComesBackSafely)
{
    ASSERT_NO_FATAL_FAILURE(HoldEngine());
    auto db = std::make_unique<TUSERDBManager>();
    int told = 0;
    db->SetOnUnavailable([&] { ++told; });
    const QString root = Root(QStringLiteral("u1"));

    QElapsedTimer clock;
    clock.start();
    db->OpenWhenLoginSuccess(root);
    // Arrives while the file opens: taken, then dropped with the open.
    bool earlyReceipt = false;
    EXPECT_TRUE(db->AddMessage(THistoryCopy::Live, Message(1)));
    db->AfterCommit([&] { earlyReceipt = true; });
    ASSERT_TRUE(TestWait::WaitUntil([&] { return told == 1; }));
    EXPECT_LT(clock.elapsed(), EndMs);
    EXPECT_TRUE(db->Stuck());
    EXPECT_FALSE(db->Connected());

    // Messages go on arriving: none is taken, none receipted; reads answer.
    bool lateReceipt = false;
    EXPECT_FALSE(db->AddMessage(THistoryCopy::Live, Message(2)));
    db->AfterCommit([&] { lateReceipt = true; });
    std::vector<TDB_Message> rows;
    int pageCount = 0;
    db->GetMessages(1, 2, 10, 0, rows, pageCount);
    EXPECT_TRUE(rows.empty());

    // Log-off, and a login again: told at once.
    clock.restart();
    db->CloseDatabase();
    EXPECT_LT(clock.elapsed(), EndMs);
    db->OpenWhenLoginSuccess(root);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return told == 2; }));
    db->CloseDatabase();

    // The engine comes back: the thread finds the manager as it was, ends
    // the opens it was let go of, and a new login opens the history.
    ASSERT_TRUE(Unjam());
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !db->Stuck(); }));
    db->OpenWhenLoginSuccess(root);
    EXPECT_TRUE(db->Connected());
    bool receipt = false;
    EXPECT_TRUE(db->AddMessage(THistoryCopy::Live, Message(3)));
    db->AfterCommit([&] { receipt = true; });
    ASSERT_TRUE(TestWait::WaitUntil([&] { return receipt; }));
    db->GetMessages(1, 2, 10, 0, rows, pageCount);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MSGID, Message(3).MSGID);
    EXPECT_FALSE(earlyReceipt);
    EXPECT_FALSE(lateReceipt);
    EXPECT_EQ(told, 2);

    // Held again, then the program ends: the manager is let go, not waited
    // for, and its thread, once back, reaches only what was kept for it.
    // (A new user without a template: the engine makes a file.)
    db->CloseDatabase();
    ASSERT_TRUE(Jam());
    USERDBSettings.TemplateFolder = Folder->path() + QStringLiteral("/template2");
    db->OpenWhenLoginSuccess(Root(QStringLiteral("u2")));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return told == 3; }));
    clock.restart();
    TUSERDBManager::Dispose(std::move(db));
    EXPECT_LT(clock.elapsed(), EndMs);
    EXPECT_TRUE(TUSERDBManager::EngineStuck());
    ASSERT_TRUE(Unjam());
    EXPECT_TRUE(TestWait::WaitUntil([] { return !TUSERDBManager::EngineStuck(); }));
    EXPECT_EQ(told, 3);
}

} // namespace
