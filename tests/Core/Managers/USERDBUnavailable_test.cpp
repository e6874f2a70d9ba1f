// A history that cannot keep messages now: a file the engine cannot reach
// (its mode, another engine holding it), a folder where none can be made, a
// disk that takes no rows, writes held in the engine. The user is told once,
// nothing not stored is vouched for, the file stays as it is, and the user
// is told again once the history keeps messages.
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"

#include "EngineJam.h"
#include "ForkedChild.h"
#include "TestWait.h"
#include "USERDBFullDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

// The history's wait limit: long enough that a slow disk under load is not
// taken for a held engine.
constexpr int LimitMs = 1500;
constexpr const char *HolderVariable = "VT_USERDB_HOLDER_FILE";

// In a child run of this program: opens the history file with the engine
// of its own process, as another instance of the same account does, says
// "held" and waits to be killed.
TEST(USERDBUnavailableChild, HoldFile)
{
    const QString path = qEnvironmentVariable(HolderVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "run by USERDBUnavailableTest";
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("held"));
    db.setDatabaseName(path);
    db.setUserName(USERDBSettings.UserName);
    db.setPassword(USERDBSettings.Password);
    if (!db.open()) {
        ::write(STDOUT_FILENO, "failed\n", 7);
        ::_exit(1);
    }
    ::write(STDOUT_FILENO, "held\n", 5);
    for (;;)
        ::pause();
}

TDB_Message Message(int n)
{
    return {.MSGID = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')),
            .CONTENT = QStringLiteral("text %1").arg(n),
            .SENDER_USERID = 1,
            .RECEIVER_USERID = 2,
            .SENDTIME = DateTime::FromQDateTime(
                QDateTime(QDate(2024, 3, 1), QTime(10, 0, n % 60), Qt::UTC))};
}

// The permission checks of file modes apply to this thread, and to the
// threads it starts meanwhile (the history's, the engine's), even for root,
// while this lives: the two capabilities that pass them are dropped.
class TModesApply
{
public:
    TModesApply()
    {
        FHeader.version = _LINUX_CAPABILITY_VERSION_3;
        ::syscall(SYS_capget, &FHeader, FSaved);
        __user_cap_data_struct dropped[2] = {FSaved[0], FSaved[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &FHeader, dropped);
    }
    ~TModesApply() { ::syscall(SYS_capset, &FHeader, FSaved); }
    TModesApply(const TModesApply &) = delete;
    TModesApply &operator=(const TModesApply &) = delete;

private:
    __user_cap_header_struct FHeader{};
    __user_cap_data_struct FSaved[2]{};
};

class USERDBUnavailableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv(HistoryWaitVariable, QByteArray::number(LimitMs));
        Folder = new QTemporaryDir;
        USERDBSettings.TemplateFolder = Folder->path() + QStringLiteral("/template");
    }
    static void TearDownTestSuite()
    {
        delete Folder;
        Folder = nullptr;
    }
    static QString Root(const QString &user)
    {
        const QString root = Folder->path() + u'/' + user + u'/';
        QDir().mkpath(root);
        return root;
    }
    static QString File(const QString &user)
    {
        return Root(user) + QString::fromLatin1(TUSERDBManager::DatabaseFileName);
    }

    // A manager (made in the caller's scope, so a TModesApply made before
    // it covers its thread) whose tells are counted.
    struct TWatched {
        TWatched()
        {
            DB->SetOnUnavailable([this] { ++Unavailable; });
            DB->SetOnAvailable([this] { ++Available; });
        }
        std::unique_ptr<TUSERDBManager> DB = std::make_unique<TUSERDBManager>();
        int Unavailable = 0;
        int Available = 0;
        // Steps AfterCommit ran: the receipts the server would get.
        QStringList Receipts;
        bool Add(int n)
        {
            const bool taken = DB->AddMessage(THistoryCopy::Live, Message(n));
            DB->AfterCommit([this, n] { Receipts << Message(n).MSGID; });
            return taken;
        }
        QStringList Stored()
        {
            std::vector<TDB_Message> rows;
            int pageCount = 0;
            DB->GetMessages(1, 2, 1000, 1, rows, pageCount);
            QStringList ids;
            for (const TDB_Message &row : rows)
                ids << row.MSGID + u' ' + row.CONTENT;
            return ids;
        }
    };

    // A history of the user with messages 1..n.
    static QStringList MakeHistory(const QString &user, int n)
    {
        TWatched history;
        history.DB->InitWhenLoginSuccess(Root(user));
        EXPECT_TRUE(history.DB->Connected());
        for (int i = 1; i <= n; ++i)
            history.Add(i);
        EXPECT_TRUE(TestWait::WaitUntil([&] { return history.Receipts.size() == n; }));
        return history.Stored();
    }

    static inline QTemporaryDir *Folder = nullptr;
};

ino_t Inode(const QString &path)
{
    struct stat info {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(USERDBUnavailableTest, AHistoryTheEngineCannotReachIsKeptTheUserToldAndTriedAgain)
{
    struct TCase {
        const char *Name;
        bool Existing;
        // Makes the history unreachable; the undo it returns makes it
        // reachable again.
        std::function<std::function<void()>(const QString &user)> Block;
    };
    const TCase cases[] = {
        {"read-only file", true,
         [](const QString &user) -> std::function<void()> {
             ::chmod(QFile::encodeName(File(user)).constData(), 0444);
             return [user] { ::chmod(QFile::encodeName(File(user)).constData(), 0644); };
         }},
        // Another instance of the same account: its engine holds the file
        // until it ends.
        {"held by another engine", true,
         [](const QString &user) -> std::function<void()> {
             auto holder = std::make_shared<TForkedChild>(
                 "USERDBUnavailableChild.HoldFile",
                 TForkedChild::TVariables{{HolderVariable, File(user).toStdString()}});
             while (holder->Started() && !holder->Output().contains("held\n") &&
                    !holder->Output().contains("failed") && holder->WaitForOutput(60000)) {
             }
             EXPECT_TRUE(holder->Output().contains("held\n")) << holder->Output().constData();
             return [holder] { holder->Kill(); };
         }},
        {"read-only folder, no file yet", false,
         [](const QString &user) -> std::function<void()> {
             ::chmod(QFile::encodeName(Root(user)).constData(), 0555);
             return [user] { ::chmod(QFile::encodeName(Root(user)).constData(), 0755); };
         }},
    };
    int n = 100;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString user = QString::fromLatin1(c.Name).replace(u' ', u'_').remove(u',');
        const QStringList before = c.Existing ? MakeHistory(user, 3) : QStringList();
        const ino_t inode = Inode(File(user));
        const std::function<void()> undo = c.Block(user);
        {
            const TModesApply modes;
            TWatched history;
            history.DB->OpenWhenLoginSuccess(Root(user));
            ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Unavailable == 1; }));
            // Nothing is taken, nothing vouched for.
            EXPECT_FALSE(history.Add(++n));
            TestWait::PumpFor(1s);
            EXPECT_TRUE(history.Receipts.isEmpty());
            EXPECT_EQ(Inode(File(user)), inode) << "the file stays where it is";
            EXPECT_EQ(QDir(Root(user)).entryList(QDir::Files).join(u' ').toStdString(),
                      c.Existing ? "USERDB.FDB" : "")
                << "nothing set aside, nothing made";

            // Reachable again: the history is tried again, the user told.
            undo();
            ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Available == 1; }));
            EXPECT_TRUE(history.Add(++n));
            ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Receipts.size() == 1; }));
            EXPECT_EQ(history.Receipts.constFirst(), Message(n).MSGID);
            QStringList expected = before;
            expected << Message(n).MSGID + QStringLiteral(" text %1").arg(n);
            EXPECT_EQ(history.Stored(), expected) << "the rows read back whole";
            EXPECT_EQ(history.Unavailable, 1);
        }
        EXPECT_EQ(Inode(File(user)) == inode, c.Existing);
    }
}

// The engine cannot store the rows handed over (a full disk, as the
// insert or its group's commit fails): the user is told, the rows are kept
// and no receipt goes out until they are stored, then the user is told
// again.
TEST_F(USERDBUnavailableTest, ADiskThatTakesNoRowsIsToldAndNothingUnstoredIsVouchedFor)
{
    int n = 200;
    for (const char *what : {"insert", "commit"}) {
        SCOPED_TRACE(what);
        const QString user = QStringLiteral("full-") + QLatin1String(what);
        MakeHistory(user, 0);
        USERDBFullDisk::Install(File(user));
        TWatched history;
        history.DB->InitWhenLoginSuccess(Root(user));
        ASSERT_TRUE(history.DB->Connected());
        USERDBFullDisk::Failing(File(user), QLatin1String(what));
        const int first = n + 1;
        EXPECT_TRUE(history.Add(++n));
        EXPECT_TRUE(history.Add(++n));
        ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Unavailable == 1; }));
        TestWait::PumpFor(1500ms);
        EXPECT_TRUE(history.Receipts.isEmpty());

        USERDBFullDisk::Failing(File(user), QString());
        ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Available == 1; }));
        ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Receipts.size() == 2; }));
        EXPECT_EQ(history.Receipts, (QStringList{Message(first).MSGID, Message(first + 1).MSGID}));
        EXPECT_EQ(history.Stored().size(), 2);
        EXPECT_EQ(history.Unavailable, 1);
    }
}

// A disk that is really full: the user's folder on a small memory disk
// that a filler file takes up (where this test may mount one; elsewhere the
// test above stands in). What the engine could store is receipted, nothing
// else; the user is told, and told again once the filler goes and every
// kept row is stored.
TEST_F(USERDBUnavailableTest, AFullMemoryDiskIsToldAndEveryReceiptedRowIsStored)
{
    const QString disk = Folder->path() + QStringLiteral("/disk");
    QDir().mkpath(disk);
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=8m") != 0) {
        std::fprintf(stderr,
                     "no memory disk can be mounted here (%s): the full disk is the "
                     "stand-in's alone\n",
                     std::strerror(errno));
        return;
    }
    struct TUnmount {
        QByteArray Path;
        ~TUnmount() { ::umount2(Path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(disk)};
    const QString user = QStringLiteral("disk/full");
    MakeHistory(user, 0);
    // The filler takes what is left but some rows' worth.
    const QString filler = disk + QStringLiteral("/filler");
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray chunk(64 * 1024, 'x');
        while (fill.write(chunk) == chunk.size() && fill.flush()) {
        }
        ASSERT_TRUE(fill.resize(std::max<qint64>(0, fill.size() - 512 * 1024)));
    }
    TWatched history;
    history.DB->InitWhenLoginSuccess(Root(user));
    ASSERT_TRUE(history.DB->Connected());
    constexpr int Messages = 300;
    const QString long_(1500, u'长');
    for (int n = 1; n <= Messages; ++n) {
        TDB_Message row = Message(n);
        row.CONTENT = long_;
        history.DB->AddMessage(THistoryCopy::Live, row);
        history.DB->AfterCommit([&history, n] { history.Receipts << Message(n).MSGID; });
    }
    ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Unavailable == 1; }));
    TestWait::PumpFor(2s);
    const QStringList receipted = history.Receipts;
    EXPECT_LT(receipted.size(), Messages);
    const QStringList stored = history.Stored();
    for (const QString &id : receipted)
        EXPECT_TRUE(std::any_of(stored.begin(), stored.end(),
                                [&](const QString &row) { return row.startsWith(id); }))
            << id.toStdString() << " receipted, not stored";

    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Available == 1; }));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Receipts.size() == Messages; }));
    EXPECT_EQ(history.Stored().size(), Messages);
    EXPECT_EQ(history.Unavailable, 1);
    std::fprintf(stderr, "%d of %d stored before the disk was full\n", int(receipted.size()),
                 Messages);
}

// A write held in the engine: the database's lock table taken by a thread
// that is gone, as by an instance stopped while it held it. The history's
// thread makes no progress and no caller waits for it, yet within the
// limit the user is told and no message that comes meanwhile is taken or
// vouched for. Once the lock is let go, what the thread stored is vouched
// for and the user told.
TEST_F(USERDBUnavailableTest, AWriteHeldOnTheEnginesLockTableIsToldWithinTheLimit)
{
    const QString user = QStringLiteral("held-write");
    MakeHistory(user, 0);
    TWatched history;
    history.DB->InitWhenLoginSuccess(Root(user));
    ASSERT_TRUE(history.DB->Connected());
    EXPECT_TRUE(history.Add(1));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Receipts.size() == 1; }));

    const QString table = EngineJam::LockTableFile(File(user));
    ASSERT_TRUE(EngineJam::Jam(table)) << table.toStdString();
    struct TUnjam {
        const QString &Table;
        bool Done = false;
        void operator()()
        {
            if (!std::exchange(Done, true))
                EngineJam::Unjam(Table);
        }
        ~TUnjam() { (*this)(); }
    } unjam{table};
    EXPECT_TRUE(history.Add(2));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Unavailable == 1; }));
    EXPECT_LT(clock.elapsed(), 3 * LimitMs + 1000);
    EXPECT_FALSE(history.Add(3));
    TestWait::PumpFor(1s);
    EXPECT_EQ(history.Receipts.size(), 1);

    unjam();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Available == 1; }));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return history.Receipts.size() == 2; }));
    TestWait::PumpFor(500ms);
    EXPECT_EQ(history.Receipts, (QStringList{Message(1).MSGID, Message(2).MSGID}));
    EXPECT_EQ(history.Stored(), (QStringList{Message(1).MSGID + QStringLiteral(" text 1"),
                                             Message(2).MSGID + QStringLiteral(" text 2")}));
    EXPECT_EQ(history.Unavailable, 1);
}

} // namespace
