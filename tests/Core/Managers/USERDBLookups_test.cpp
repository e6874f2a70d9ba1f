// Storing history rows asks the database engine for no error text. Qt's
// driver closes a statement's cursor before every run and has the engine
// look up the text of the error it gets when there is none ("Attempt to
// reclose a closed cursor"); this program stands in for the client
// library's text lookup to count the lookups of that error.
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"

#include "TestWait.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ibase.h>

namespace
{

std::atomic<int> Lookups{0}; // of the closed cursor's error

} // namespace

// The program exports its symbols (see the build), so the driver's calls
// land here before the library's own.
extern "C" ISC_LONG fb_interpret(ISC_SCHAR *buffer, unsigned int size, const ISC_STATUS **vector)
{
    if (vector && *vector && (*vector)[0] == isc_arg_gds &&
        (*vector)[1] == isc_dsql_cursor_close_err)
        ++Lookups;
    using TLookup = ISC_LONG (*)(ISC_SCHAR *, unsigned int, const ISC_STATUS **);
    static const auto real = reinterpret_cast<TLookup>(dlsym(RTLD_NEXT, "fb_interpret"));
    return real ? real(buffer, size, vector) : 0;
}

namespace
{

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

TDB_Message Row(int n)
{
    return {.MSGID = QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0')),
            .CONTENT = QStringLiteral("row %1").arg(n),
            .SENDER_USERID = 1,
            .RECEIVER_USERID = 2,
            .SENDTIME = DateTime::FromQDateTime(
                QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).addSecs(n))};
}

// Hands count rows over and waits until they are committed.
void Store(TUSERDBManager &db, int first, int count)
{
    for (int n = first; n < first + count; ++n)
        ASSERT_TRUE(db.AddMessage(THistoryCopy::Live, Row(n)));
    std::atomic<bool> committed{false};
    db.AfterCommit([&] { committed = true; });
    ASSERT_TRUE(TestWait::WaitUntil([&] { return committed.load(); }));
}

TEST(USERDBLookups, StoringRowsLooksUpNoErrorText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The count sees the driver's lookups: a prepared insert run plainly
    // through the driver makes one on every run.
    const QString plainPath = dir.filePath(QStringLiteral("plain.fdb"));
    ASSERT_EQ(FirebirdEmbedded::CreateDatabase({}, plainPath, {}, {}, {}, {}),
              FirebirdEmbedded::TCreateResult::Created);
    {
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), "plain");
        plain.setDatabaseName(plainPath);
        plain.setUserName(QStringLiteral("SYSDBA"));
        ASSERT_TRUE(plain.open());
        QSqlQuery query(plain);
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE T (N INTEGER)")));
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO T (N) VALUES (?)")));
        const int before = Lookups;
        for (int n = 0; n < 10; ++n) {
            query.bindValue(0, n);
            ASSERT_TRUE(query.exec());
        }
        EXPECT_GE(Lookups - before, 10);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));

    USERDBSettings.TemplateFolder = dir.path() + QStringLiteral("/template/");
    TUSERDBManager db;
    db.InitWhenLoginSuccess(dir.path() + u'/');
    ASSERT_TRUE(db.Connected());
    Store(db, 0, 1); // prepares the statements
    const int before = Lookups;
    Store(db, 1, 200);
    EXPECT_EQ(Lookups - before, 0);
}

} // namespace
