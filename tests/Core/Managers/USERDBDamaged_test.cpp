// A history file damaged or edited by hand, on the real embedded engine, one
// temporary folder per test: an overflow that does not decipher cuts only
// its own row, an overflow left without its row gives way to the next
// message of its key, and an overflow far past the bound a message keeps is
// read only as far as it keeps.
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_MessageBound.h"
#include "VTCore_USERDB.h"

#include "AES.h"
#include "TestWait.h"
#include "USERDBFullDisk.h"
#include "USERDBRows.h"
#include "USERDBSideQuery.h"
#include "USERDBTemplate.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using namespace USERDBRows;

class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

constexpr auto Live = THistoryCopy::Live;
constexpr auto Backup = THistoryCopy::Backup;
const QString Key = QStringLiteral("A71D5E08B4E6");

// count characters that never repeat within a few thousand, seeded apart.
QString Text(int count, int seed = 0)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text += QChar(char16_t(0x4E00 + (qint64(i) * 7919 + seed * 131) % 20000));
    return text;
}

// Message n from user 1 to user 2, sent n minutes apart.
TDB_Message Row(int n, const QString &content)
{
    return MessageRow(n, 1, 2, Time(n), content);
}

class USERDBDamaged : public USERDBTemplateSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(CopyTemplate(File()));
        DB.InitWhenLoginSuccess(FDir.path() + u'/');
        ASSERT_TRUE(DB.Connected());
    }
    QString File() const { return FDir.path() + QStringLiteral("/USERDB.FDB"); }
    // Closes the file, changes it as a damage or a hand would (each
    // statement with its bound values), and opens it again.
    void Edit(const std::vector<std::pair<QString, QVariantList>> &statements)
    {
        DB.CloseDatabase();
        const QString name = QStringLiteral("edit");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            db.setDatabaseName(File());
            ASSERT_TRUE(db.open());
            for (const auto &[sql, values] : statements) {
                QSqlQuery query(db);
                ASSERT_TRUE(query.prepare(sql)) << sql.toStdString();
                for (const QVariant &value : values)
                    query.addBindValue(value);
                ASSERT_TRUE(query.exec()) << sql.toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        DB.InitWhenLoginSuccess(FDir.path() + u'/');
        ASSERT_TRUE(DB.Connected());
    }
    QStringList Contents(THistoryCopy copy, int pageSize = 80, int pageIndex = 0)
    {
        QStringList contents;
        int pageCount = 0;
        const auto take = [&](const auto &rows) {
            for (const auto &row : rows)
                contents << row.CONTENT;
        };
        if (copy == Live) {
            std::vector<TDB_Message> rows;
            DB.GetMessages(1, 2, pageSize, pageIndex, rows, pageCount);
            take(rows);
        } else {
            std::vector<TDB_BackupMessage> rows;
            DB.GetBackupMessages(1, 2, pageSize, pageIndex, rows, pageCount);
            take(rows);
        }
        return contents;
    }
    // Waits until every row handed over so far is committed.
    void Committed()
    {
        bool done = false;
        DB.AfterCommit([&] { done = true; });
        ASSERT_TRUE(TestWait::WaitUntil([&] { return done; }));
    }

    QTemporaryDir FDir;
    TUSERDBManager DB;
};

// One overflow that is not hexadecimal and one that is not whole cipher
// blocks: by either page read (the live table by its rows' places, the
// cache by time) the page comes back once, those two rows cut to the head
// their own rows hold, the others whole.
TEST_F(USERDBDamaged, AnOverflowThatDoesNotDecipherCutsOnlyItsRow)
{
    const qsizetype head =
        USERDBSchema::ContentHeadLength(USERDBSchema::Table(USERDBSchema::tbMessages));
    QStringList expected;
    for (int n = 0; n < 40; ++n) {
        expected << (n % 5 == 0 ? Text(3000 + n, n) : Text(10, n));
        for (THistoryCopy copy : {Live, Backup})
            ASSERT_TRUE(DB.AddMessage(copy, Row(n, expected.back())));
    }
    Committed();
    Edit({{"UPDATE HISTORYOVERFLOW SET CONTENT = ? WHERE MSGKEY = ?",
           {QByteArray("NOT HEXADECIMAL"), Id(10)}},
          {"UPDATE HISTORYOVERFLOW SET CONTENT = ? WHERE MSGKEY = ?",
           {QByteArray("ABCD"), Id(20)}}});
    expected[10].truncate(head);
    expected[20].truncate(head);
    for (THistoryCopy copy : {Live, Backup}) {
        SCOPED_TRACE(copy == Live ? "by places" : "by time");
        EXPECT_EQ(Contents(copy), expected);
        EXPECT_EQ(Contents(copy, 1, 11), QStringList{expected[10]});
        EXPECT_EQ(Contents(copy, 10, 3), expected.mid(20, 10));
    }
}

// An overflow whose row is gone (same table and key) is replaced by the next
// message stored under that key, long or filling its column exactly; the
// message is whole after a reopen, its step run once it is stored.
TEST_F(USERDBDamaged, AnOverflowLeftWithoutItsRowGivesWayToTheNextMessage)
{
    const qsizetype head =
        USERDBSchema::ContentHeadLength(USERDBSchema::Table(USERDBSchema::tbMessages));
    const QByteArray stale = EncryptString(QStringLiteral("stale end"), Key).toLatin1();
    const QString insert =
        QStringLiteral("INSERT INTO HISTORYOVERFLOW (TABLEID, MSGKEY, CONTENT) VALUES (?, ?, ?)");
    Edit({{insert, {int(USERDBSchema::tbMessages), Id(1), stale}},
          {insert, {int(USERDBSchema::tbMessages), Id(2), stale}}});
    const QStringList expected{Text(5000, 1), Text(int(head), 2)};
    bool stepRan = false;
    ASSERT_TRUE(DB.AddMessage(Live, Row(1, expected[0])));
    ASSERT_TRUE(DB.AddMessage(Live, Row(2, expected[1])));
    DB.AfterCommit([&] { stepRan = true; });
    ASSERT_TRUE(TestWait::WaitUntil([&] { return stepRan; }));
    Edit({});
    EXPECT_EQ(Contents(Live), expected);
    EXPECT_EQ(SideQueryInt(File(), QStringLiteral("SELECT count(*) FROM HISTORYOVERFLOW")), 1);
    // The same message again is still refused as already stored.
    ASSERT_TRUE(DB.AddMessage(Live, Row(1, Text(6000, 3))));
    Committed();
    EXPECT_EQ(Contents(Live), expected);
}

// An old build or a hand kept a far longer overflow than the bound: it is
// read only as far as the bound keeps, cut as a message past it is cut when
// it comes in.
TEST_F(USERDBDamaged, AnOverflowPastTheBoundIsReadOnlyAsFarAsItKeeps)
{
    const QString whole = Text(int(MaxMessageChars) + 300001, 4);
    ASSERT_TRUE(DB.AddMessage(Live, Row(1, whole.left(MaxMessageChars))));
    ASSERT_TRUE(DB.AddMessage(Live, Row(2, Text(10, 5))));
    Committed();
    const qsizetype head =
        USERDBSchema::ContentHeadLength(USERDBSchema::Table(USERDBSchema::tbMessages));
    Edit({{"UPDATE HISTORYOVERFLOW SET CONTENT = ? WHERE MSGKEY = ?",
           {EncryptString(whole.mid(head), Key).toLatin1(), Id(1)}}});
    const QString cut = BoundMessage(whole);
    ASSERT_EQ(cut, whole.left(MaxMessageChars) +
                       QStringLiteral(u"\r\n[消息过长，其后 300001 个字符未保存]"));
    EXPECT_EQ(Contents(Live), (QStringList{cut, Text(10, 5)}));
    EXPECT_EQ(Contents(Live, 1, 1), QStringList{cut});
}

} // namespace
