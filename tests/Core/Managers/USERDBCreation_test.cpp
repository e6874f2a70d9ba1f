// Making a user's history file: a kill at any moment of the first creation,
// a half-made or foreign file found at open, the template new files are
// copied from, and the one report of a history that cannot be opened.
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"
#include "VTCore_USERDBFile.h"

#include "DebugOutput.h"
#include "ForkedChild.h"
#include "USERDBSideQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{

// The engine's threads must end before the process does.
class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

// A child run of this program makes the history file of this root, with the
// template folder below, and is killed while at it.
constexpr const char *ChildRootVariable = "VT_USERDB_CHILD_ROOT";
constexpr const char *ChildTemplateVariable = "VT_USERDB_CHILD_TEMPLATE";

TDateTime Now()
{
    return DateTime::FromQDateTime(QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
}

bool StoresAndReads(TUSERDBManager &db, int n)
{
    const QString id = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
    if (!db.AddMessage(THistoryCopy::Live, {.MSGID = id,
                                            .CONTENT = QStringLiteral("text"),
                                            .SENDER_USERID = 1,
                                            .RECEIVER_USERID = 2,
                                            .SENDTIME = Now()}))
        return false;
    std::vector<TDB_Message> rows;
    int pageCount = 0;
    db.GetMessages(1, 2, 10, 0, rows, pageCount);
    return !rows.empty() && rows.back().MSGID == id;
}

QStringList FilesIn(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}

// Columns, keys and indexes of a file, one text line each, in a stable order.
QStringList SchemaOf(const QString &path)
{
    QStringList lines;
    const QString name = QStringLiteral("schema");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        const QStringList queries = {
            QStringLiteral(
                "SELECT r.RDB$RELATION_NAME, r.RDB$FIELD_POSITION, r.RDB$FIELD_NAME, "
                "f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH, "
                "f.RDB$CHARACTER_SET_ID, r.RDB$NULL_FLAG FROM RDB$RELATION_FIELDS r JOIN "
                "RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"),
            QStringLiteral("SELECT i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, i.RDB$UNIQUE_FLAG, "
                           "i.RDB$INDEX_TYPE, s.RDB$FIELD_POSITION, s.RDB$FIELD_NAME FROM "
                           "RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = "
                           "i.RDB$INDEX_NAME WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 "
                           "AND i.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' ORDER BY 1, 2, 5"),
            QStringLiteral("SELECT RDB$RELATION_NAME, RDB$CONSTRAINT_TYPE FROM "
                           "RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME NOT STARTING "
                           "WITH 'RDB$' ORDER BY 1, 2"),
            QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"),
            QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, "
                           "RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS "
                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"),
            QStringLiteral("SELECT * FROM HISTORYCOUNTS ORDER BY 1, 2, 3"),
        };
        for (const QString &sql : queries) {
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString().trimmed();
                lines << values.join(u'|');
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return lines;
}

// The pages the engine caches for the file, as its header asks.
int PageBuffersOf(const QString &path)
{
    return SideQueryInt(path, QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"));
}

class USERDBCreationTest : public ::testing::Test
{
protected:
    // Making the template takes seconds: the tests share one unless they
    // test its making.
    static void SetUpTestSuite() { SharedTemplate = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete SharedTemplate;
        SharedTemplate = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        USERDBSettings.TemplateFolder = SharedTemplate->path() + u'/';
    }
    void TearDown() override
    {
        DB.CloseDatabase();
        USERDBSettings.TemplateFolder.clear();
    }

    // A template folder of this test's own.
    QString TemplateFolder() const { return FDir.path() + QStringLiteral("/template/"); }
    QString Root(const QString &user) const
    {
        const QString root = FDir.path() + u'/' + user + u'/';
        QDir().mkpath(root);
        return root;
    }
    QString File(const QString &user) const { return Root(user) + QStringLiteral("USERDB.FDB"); }
    // A template folder that cannot be made: the manager creates directly.
    QString NoTemplateFolder() const
    {
        const QString blocker = FDir.path() + QStringLiteral("/blocker");
        QFile file(blocker);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return blocker + QStringLiteral("/template/");
    }

    static inline QTemporaryDir *SharedTemplate = nullptr;
    QTemporaryDir FDir;
    TUSERDBManager DB;
};

TEST(USERDBChild, FirstCreation)
{
    const QString root = qEnvironmentVariable(ChildRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "run by KillDuringFirstCreationLeavesAWorkingHistory";
    USERDBSettings.TemplateFolder = qEnvironmentVariable(ChildTemplateVariable);
    ::write(STDOUT_FILENO, "ready\n", 6);
    TUSERDBManager db;
    db.InitWhenLoginSuccess(root);
}

TEST_F(USERDBCreationTest, KillDuringFirstCreationLeavesAWorkingHistory)
{
    struct TKill {
        bool Template; // false: the template cannot be made, the file is made directly
        int AfterMs;
    };
    // The template's own creation, then the direct one, at early and late points.
    const TKill kills[] = {{true, 100}, {true, 350}, {true, 900}, {false, 250}, {false, 700}};
    const QString noTemplate = NoTemplateFolder();
    QStringList roots;
    for (const TKill &kill : kills) {
        const QString root = Root(QStringLiteral("k%1").arg(roots.size()));
        roots << root;
        TForkedChild child("USERDBChild.FirstCreation",
                           {{ChildRootVariable, root.toStdString()},
                            {ChildTemplateVariable,
                             (kill.Template ? TemplateFolder() : noTemplate).toStdString()}});
        ASSERT_TRUE(child.Started());
        while (!child.Output().contains("ready"))
            ASSERT_TRUE(child.WaitForOutput(20000));
        std::this_thread::sleep_for(std::chrono::milliseconds(kill.AfterMs));
        child.Kill();
    }
    // The next login of each user, with the template the first kills cut short.
    USERDBSettings.TemplateFolder = TemplateFolder();
    DebugOutput::Capture capture;
    for (const QString &root : roots) {
        DB.InitWhenLoginSuccess(root);
        ASSERT_TRUE(DB.Connected()) << root.toStdString();
        EXPECT_TRUE(StoresAndReads(DB, 1)) << root.toStdString();
        DB.CloseDatabase();
        EXPECT_EQ(FilesIn(root, QStringLiteral("*")).join(u' ').toStdString(), "USERDB.FDB")
            << "nothing set aside, nothing left behind";
    }
    EXPECT_TRUE(FilesIn(TemplateFolder(), QStringLiteral("*.tmp")).isEmpty());
    EXPECT_FALSE(capture.Contains(QStringLiteral("set aside")));
}

TEST_F(USERDBCreationTest, UnusableFileIsSetAsideAndHistoryWorks)
{
    // A complete file to cut short.
    DB.InitWhenLoginSuccess(Root(QStringLiteral("whole")));
    ASSERT_TRUE(DB.Connected());
    DB.CloseDatabase();
    QFile whole(File(QStringLiteral("whole")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray wholeBytes = whole.readAll();

    struct TCase {
        const char *Name;
        QByteArray Bytes;
    };
    const TCase cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray(300000, 'x')},
        {"cut short", wholeBytes.left(40000)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString user = QString::fromLatin1(c.Name).replace(u' ', u'_');
        QFile file(File(user));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        file.close();

        DebugOutput::Capture capture;
        DB.InitWhenLoginSuccess(Root(user));
        ASSERT_TRUE(DB.Connected());
        EXPECT_TRUE(StoresAndReads(DB, 1));
        DB.CloseDatabase();
        const QStringList aside = FilesIn(Root(user), QStringLiteral("USERDB.*-*.FDB"));
        ASSERT_EQ(aside.size(), 1);
        QFile kept(Root(user) + aside.constFirst());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.Bytes) << "set aside untouched";
        EXPECT_TRUE(capture.Contains(QStringLiteral("set aside as ")));
        EXPECT_TRUE(capture.Contains(aside.constFirst()));
    }
}

// A file the open refuses is kept when it may still be a history: another
// engine holds it, or it is no regular file. The failure is reported once,
// the calls after it stay quiet, and the next open tries again.
TEST_F(USERDBCreationTest, UnopenableHistoryIsKeptAndReportedOnce)
{
    const QString user = QStringLiteral("held");
    QFile file(File(user));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    file.close();
    const int holder = ::open(QFile::encodeName(File(user)).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0); // as an engine holding it open does

    const QString folderUser = QStringLiteral("folder");
    QDir().mkpath(File(folderUser));

    for (const QString &u : {user, folderUser}) {
        SCOPED_TRACE(u.toStdString());
        DebugOutput::Capture capture;
        DB.InitWhenLoginSuccess(Root(u));
        EXPECT_FALSE(DB.Connected());
        for (int n = 1; n <= 3; ++n)
            EXPECT_FALSE(StoresAndReads(DB, n));
        std::vector<TDB_SysMsg> rows;
        int pageCount = 0;
        DB.GetSysMsgs(-1, 10, 1, rows, pageCount);
        EXPECT_EQ(capture.Lines().filter(QStringLiteral("[error]")).size(), 1)
            << capture.Lines().join(u'\n').toStdString();
        EXPECT_TRUE(capture.Contains(QStringLiteral("TUSERDBManager.OpenDatabase")));
        EXPECT_EQ(FilesIn(Root(u), QStringLiteral("*")).size(), u == user ? 1 : 0);
    }
    EXPECT_TRUE(QFileInfo(File(folderUser)).isDir());

    // Once the other holder lets go, the file is seen for what it is.
    ::close(holder);
    DB.InitWhenLoginSuccess(Root(user));
    EXPECT_TRUE(DB.Connected());
    EXPECT_TRUE(StoresAndReads(DB, 1));
}

// The login hands the open to the history's thread and goes on: a message
// handed over before the file is open (even a new one, copied from the
// template) is stored and read back; when the open fails, the messages
// handed over meanwhile go with its one report.
TEST_F(USERDBCreationTest, MessagesHandedOverWhileTheFileOpensAreStored)
{
    const QString folderUser = QStringLiteral("folder");
    QDir().mkpath(File(folderUser)); // no file can be made there
    const struct {
        const char *What;
        QString User;
        bool Existing;
        bool Opens;
    } cases[] = {{"new file", QStringLiteral("new"), false, true},
                 {"existing file", QStringLiteral("existing"), true, true},
                 {"unopenable", folderUser, false, false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Existing)
            DB.InitWhenLoginSuccess(Root(c.User));
        DB.CloseDatabase();
        DebugOutput::Capture capture;
        DB.OpenWhenLoginSuccess(Root(c.User));
        // An hour back, so the one StoresAndReads adds comes last. Taken
        // while the open runs; a failed open may be over already.
        const bool taken = DB.AddMessage(
            THistoryCopy::Live, {.MSGID = QStringLiteral("%1").arg(++n, 32, 16, QLatin1Char('0')),
                                 .CONTENT = QStringLiteral("text"),
                                 .SENDER_USERID = 1,
                                 .RECEIVER_USERID = 2,
                                 .SENDTIME = Now() - 1.0 / 24});
        if (c.Opens) {
            EXPECT_TRUE(taken);
        }
        EXPECT_EQ(StoresAndReads(DB, ++n), c.Opens);
        std::vector<TDB_Message> rows;
        int pageCount = 0;
        DB.GetMessages(1, 2, 10, 0, rows, pageCount);
        EXPECT_EQ(rows.size(), c.Opens ? 2u : 0u);
        EXPECT_EQ(DB.Connected(), c.Opens);
        EXPECT_EQ(capture.Lines().filter(QStringLiteral("[error]")).size(), c.Opens ? 0 : 1)
            << capture.Lines().join(u'\n').toStdString();
    }
}

TEST_F(USERDBCreationTest, TemplateCopyHasTheSchemaOfADirectCreation)
{
    DB.InitWhenLoginSuccess(Root(QStringLiteral("copied")));
    ASSERT_TRUE(DB.Connected());
    DB.CloseDatabase();
    EXPECT_TRUE(QFileInfo(TUSERDBManager::TemplateFile()).isFile());

    USERDBSettings.TemplateFolder = NoTemplateFolder();
    DB.InitWhenLoginSuccess(Root(QStringLiteral("direct")));
    ASSERT_TRUE(DB.Connected());
    DB.CloseDatabase();

    const QStringList copied = SchemaOf(File(QStringLiteral("copied")));
    EXPECT_GT(copied.size(), 80); // nine tables' columns, keys and indexes
    EXPECT_EQ(copied, SchemaOf(File(QStringLiteral("direct"))));
    // Both keep the small page cache, not the engine's default.
    for (const char *user : {"copied", "direct"})
        EXPECT_EQ(PageBuffersOf(File(QString::fromLatin1(user))), int(USERDBSettings.PageBuffers))
            << user;
}

TEST_F(USERDBCreationTest, PreparedEngineMakesTheTemplateTheFirstOpenCopies)
{
    USERDBSettings.TemplateFolder = TemplateFolder();
    std::atomic<bool> loaded{false};
    DB.PrepareEngine([&] { loaded = true; });
    // Queued behind the preparation: it finds the template made.
    DB.InitWhenLoginSuccess(Root(QStringLiteral("first")));
    ASSERT_TRUE(DB.Connected());
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(QFileInfo(TUSERDBManager::TemplateFile()).isFile());
    EXPECT_TRUE(StoresAndReads(DB, 1));
    DB.CloseDatabase();

    // With the template there, the preparation opens it and leaves it as
    // it was for the next copy.
    loaded = false;
    DB.PrepareEngine([&] { loaded = true; });
    DB.InitWhenLoginSuccess(Root(QStringLiteral("second")));
    ASSERT_TRUE(DB.Connected());
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(StoresAndReads(DB, 1));
}

// An engine holds a file it has attached under an exclusive lock and may
// write it meanwhile: a copy starts only once it is let go.
TEST_F(USERDBCreationTest, CopyWaitsForTheEngineToLetTheSourceGo)
{
    const QString source = FDir.path() + QStringLiteral("/source.FDB");
    const QString target = FDir.path() + QStringLiteral("/target.FDB");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(64 * 1024, 'x')), 64 * 1024);
    file.flush();
    ASSERT_EQ(::flock(file.handle(), LOCK_EX), 0);
    std::atomic<bool> done{false};
    std::thread copier([&] {
        USERDBFile::Copy(source, target);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);
    EXPECT_FALSE(QFileInfo::exists(target));
    ::flock(file.handle(), LOCK_UN);
    copier.join();
    EXPECT_EQ(QFileInfo(target).size(), 64 * 1024);
}

} // namespace
