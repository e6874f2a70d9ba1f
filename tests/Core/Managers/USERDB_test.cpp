// The history database on real files of the embedded engine, one temporary
// folder per test (the engine opens a file for one process at a time).
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_USERDB.h"

#include "AES.h"
#include "DebugOutput.h"
#include "TestWait.h"
#include "USERDBFullDisk.h"
#include "USERDBRows.h"
#include "USERDBSideQuery.h"
#include "USERDBTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace
{

// The engine's threads must end before the process does.
class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { FirebirdEmbedded::Shutdown(); }
};
const auto *const Registered = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

using namespace USERDBRows;

constexpr auto Live = THistoryCopy::Live;
constexpr auto Backup = THistoryCopy::Backup;
// The chat kinds of AddGroupRoomMessage.
constexpr quint8 Group = 1;
constexpr quint8 Room = 2;

// Rows with every field set, as MessageRow; a test changes the fields it
// looks at.
TDB_ChatMessage ChatRow(int n, qint32 chatId, TDateTime when,
                        const QString &content = QStringLiteral("text"))
{
    return {.MSGID = Id(n),
            .CHATID = chatId,
            .MSGLEVEL = 0,
            .CONTENT = content,
            .FONT = "f",
            .SENDER_USERID = 1,
            .SENDER_NICKNAME = "n",
            .SENDER_ACTUALNAME = "a",
            .SENDTIME = when};
}

TDB_SMSMsg SMSRow(int n, qint32 userId, const QString &mobile, TDateTime when)
{
    return {.MSGID = Id(n),
            .FLAG = 0,
            .USERID = userId,
            .MOBILE = mobile,
            .CONTENT = "x",
            .STATUS = 0,
            .SENDTIME = when};
}

TDB_SysMsg SysRow(qint64 sid, qint32 categoryId, TDateTime when)
{
    return {.SID = sid,
            .MSGTYPE = 0,
            .CATEGORYID = categoryId,
            .CATEGORY = "cat",
            .TITLE = "t",
            .CONTENT = "",
            .LINK = "",
            .READED = 1, // written as 0 all the same
            .SENDER = 9,
            .SENDTIME = when};
}

class USERDBTest : public USERDBTemplateSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Open();
    }

    QString Root(const QString &user = QStringLiteral("1001")) const
    {
        const QString root = FDir.path() + u'/' + user + u'/';
        QDir().mkpath(root);
        return root;
    }
    QString File(const QString &user = QStringLiteral("1001")) const
    {
        return Root(user) + QStringLiteral("USERDB.FDB");
    }
    // fresh: the manager makes the file.
    void Open(const QString &user = QStringLiteral("1001"), bool fresh = false)
    {
        if (!fresh && !QFileInfo::exists(File(user))) {
            ASSERT_TRUE(CopyTemplate(File(user)));
        }
        DB.InitWhenLoginSuccess(Root(user));
        ASSERT_TRUE(DB.Connected());
    }

    // Runs statements on the file through a connection of the test's own,
    // while the manager has it closed.
    void OnFile(const QString &path, const QStringList &statements)
    {
        USERDBFullDisk::OnFile(path, statements);
    }
    QStringList IndexNames(const QString &path)
    {
        QStringList names;
        const QString name = QStringLiteral("indexes");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE "
                                      "RDB$INDEX_NAME STARTING WITH 'IX_'"));
            while (query.next())
                names << query.value(0).toString().trimmed();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return names;
    }

    // Rows of table that another connection sees: what is committed.
    static int CommittedRows(const QString &path, const QString &table = "MESSAGES")
    {
        return SideQueryInt(path, QStringLiteral("SELECT count(*) FROM ") + table);
    }

    bool AddChat(int n, qint32 from, qint32 to, TDateTime when,
                 const QString &content = QStringLiteral("text"))
    {
        return DB.AddMessage(Live, MessageRow(n, from, to, when, content));
    }
    std::vector<TDB_Message> Page(int pageSize, int pageIndex, int &pageCount, qint32 a = 1,
                                  qint32 b = 2)
    {
        std::vector<TDB_Message> rows;
        DB.GetMessages(a, b, pageSize, pageIndex, rows, pageCount);
        return rows;
    }

    QTemporaryDir FDir;
    TUSERDBManager DB;
};

const QStringList AllTables = {
    "MESSAGES",     "BACKUPMESSAGES",     "GROUPMESSAGES", "GROUPBACKUPMESSAGES",
    "ROOMMESSAGES", "ROOMBACKUPMESSAGES", "SMSMSGS",       "BACKUPSMSMSGS",
    "SYSMSGS"};

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST_F(USERDBTest, FirstOpenCreatesFileTablesAndIndexes_MissingOnesComeBack)
{
    const QString user = QStringLiteral("1002");
    Open(user, true);
    EXPECT_TRUE(QFileInfo::exists(File(user)));
    // The file arrives complete: every table was there before it was opened.
    EXPECT_EQ(Sorted(DB.TableNames()), Sorted(AllTables));
    DB.CloseDatabase();
    EXPECT_FALSE(DB.Connected());
    const QStringList indexes = IndexNames(File(user));
    EXPECT_TRUE(indexes.contains("IX_MESSAGES_TIMED"));
    EXPECT_TRUE(indexes.contains("IX_SYSMSGS_CAT"));

    OnFile(File(user), {"DROP TABLE ROOMMESSAGES", "DROP INDEX IX_MESSAGES_PAIR"});
    Open(user, true);
    QStringList expected = AllTables;
    expected.removeAll("ROOMMESSAGES");
    EXPECT_EQ(Sorted(DB.TableNames()), Sorted(expected));
    EXPECT_TRUE(DB.AddGroupRoomMessage(Room, Live, ChatRow(1, 7, Time(1))));
    DB.CloseDatabase();
    EXPECT_EQ(Sorted(IndexNames(File(user))), Sorted(indexes));

    // Another user on the same instance gets a file of its own, complete.
    Open(QStringLiteral("1003"), true);
    EXPECT_TRUE(QFileInfo::exists(File("1003")));
    DB.UpdateDataWhenLogout();
    Open(QStringLiteral("1003"), true);
    EXPECT_EQ(Sorted(DB.TableNames()), Sorted(AllTables));
}

TEST_F(USERDBTest, ClosedDatabaseReportsAndStoresNothing)
{
    DB.CloseDatabase();
    DebugOutput::Capture capture;
    EXPECT_FALSE(AddChat(1, 1, 2, Time(1)));
    int pageCount = -5;
    EXPECT_TRUE(Page(80, 1, pageCount).empty());
    EXPECT_EQ(DB.GetBackupMsgMaxSendTime(1, 2), 0);
    EXPECT_TRUE(capture.Contains("TUSERDBManager.AddMessage"));
    EXPECT_TRUE(capture.Contains("TUSERDBManager.GetMessages"));
}

TEST_F(USERDBTest, PagesFollowSendTimeFromEitherEnd)
{
    int pageCount = 0;
    EXPECT_TRUE(Page(80, 0, pageCount).empty());
    EXPECT_EQ(pageCount, 1);

    // Inserted out of order, both directions of the conversation, plus
    // another conversation that must not show.
    constexpr int Rows = 163;
    for (int i = 0; i < Rows; ++i) {
        const int n = (i * 37) % Rows; // a permutation of 0..162
        ASSERT_TRUE(AddChat(n, n % 2 ? 1 : 2, n % 2 ? 2 : 1, Time(n)));
    }
    ASSERT_TRUE(AddChat(1000, 1, 3, Time(5)));

    struct Case {
        int Size, Index, Count, FirstRow, RowCount;
    };
    const Case cases[] = {
        {80, 1, 3, 0, 80},   {80, 2, 3, 80, 80},  {80, 3, 3, 160, 3},    {80, 0, 3, 160, 3},
        {80, -1, 3, 160, 3}, {80, 4, 3, 0, 0},    {10, 15, 17, 140, 10}, {10, 16, 17, 150, 10},
        {10, 3, 17, 20, 10}, {200, 1, 1, 0, 163}, {163, 0, 1, 0, 163},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.Size << " index " << c.Index);
        const auto rows = Page(c.Size, c.Index, pageCount, 2, 1);
        EXPECT_EQ(pageCount, c.Count);
        ASSERT_EQ(int(rows.size()), c.RowCount);
        for (int i = 0; i < c.RowCount; ++i) {
            EXPECT_EQ(rows[i].MSGID, Id(c.FirstRow + i));
            EXPECT_EQ(rows[i].SENDTIME, Time(c.FirstRow + i));
        }
    }
}

// Messages within one second: pages read from either end still split the
// history in one order, without overlap or gap, whether a page starts inside
// a run of equal times or right after one.
TEST_F(USERDBTest, PagesOfEqualSendTimesNeitherOverlapNorSkip)
{
    constexpr int Rows = 10;
    for (int i = 0; i < Rows; ++i)
        ASSERT_TRUE(AddChat(i, 1, 2, Time(i < 5 ? 1 : 2)));
    QStringList expected;
    for (int i = 0; i < Rows; ++i)
        expected << Id(i);
    for (int size : {3, 5}) {
        int pageCount = 0;
        QStringList ids;
        for (int page = 1; page <= (Rows + size - 1) / size; ++page) {
            for (const auto &row : Page(size, page, pageCount))
                ids << row.MSGID;
        }
        EXPECT_EQ(ids.join(u' ').toStdString(), expected.join(u' ').toStdString())
            << "page size " << size;
    }
}

TEST_F(USERDBTest, CachedCountsFollowInsertsAndDeletes)
{
    int pageCount = 0;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(AddChat(i, 1, 2, Time(i)));
    EXPECT_EQ(Page(2, 0, pageCount).size(), 2u);
    EXPECT_EQ(pageCount, 2);

    ASSERT_TRUE(AddChat(4, 2, 1, Time(4))); // the other direction counts too
    ASSERT_TRUE(AddChat(4, 2, 1, Time(9))); // a duplicate does not (refused on the thread)
    auto rows = Page(2, 0, pageCount);
    EXPECT_EQ(pageCount, 3);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MSGID, Id(4));
    EXPECT_EQ(rows[0].SENDTIME, Time(4)); // the first row stayed

    ASSERT_TRUE(DB.ClearMessages(2, 1));
    EXPECT_TRUE(Page(2, 0, pageCount).empty());
    EXPECT_EQ(pageCount, 1);
    ASSERT_TRUE(AddChat(5, 1, 2, Time(5)));
    EXPECT_EQ(Page(2, 0, pageCount).size(), 1u);
}

TEST_F(USERDBTest, NonPositivePageSizeIsRefusedWithAReport)
{
    ASSERT_TRUE(AddChat(1, 1, 2, Time(1)));
    for (int size : {0, -80}) {
        DebugOutput::Capture capture;
        int pageCount = 7;
        EXPECT_TRUE(Page(size, 1, pageCount).empty());
        EXPECT_EQ(pageCount, 1);
        EXPECT_TRUE(capture.Contains("TUSERDBManager.GetMessages"));
    }
}

TEST_F(USERDBTest, RoundTripKeepsTextsAndEnciphersContent)
{
    const QString content =
        QStringLiteral("it's a 'quoted' text: with colons :name and ? marks; 中文");
    const QString longContent(2047, QChar(u'长')); // 4096 cipher bytes, the column's size
    TDB_Message first = MessageRow(1, 1, 2, Time(1, 59), content);
    first.MSGTYPE = 1;
    first.MSGLEVEL = 2;
    first.FONT = "\"Tahoma\", 9, []";
    first.SENDER_NICKNAME = "O'Brien";
    first.SENDER_ACTUALNAME = "名字";
    ASSERT_TRUE(DB.AddMessage(Live, first));
    ASSERT_TRUE(AddChat(2, 1, 2, Time(2), longContent));
    ASSERT_TRUE(AddChat(3, 1, 2, Time(3), longContent + u'x')); // one block more
    ASSERT_TRUE(AddChat(4, 1, 2, Time(4), QString()));

    int pageCount = 0;
    const auto rows = Page(10, 1, pageCount);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].CONTENT, content);
    EXPECT_EQ(rows[0].MSGTYPE, 1);
    EXPECT_EQ(rows[0].MSGLEVEL, 2);
    EXPECT_EQ(rows[0].FONT, "\"Tahoma\", 9, []");
    EXPECT_EQ(rows[0].SENDER_NICKNAME, "O'Brien");
    EXPECT_EQ(rows[0].SENDER_ACTUALNAME, "名字");
    EXPECT_EQ(rows[0].RECEIVER_USERID, 2);
    EXPECT_EQ(rows[0].SENDTIME, Time(1, 59));
    EXPECT_EQ(rows[1].CONTENT, longContent);
    EXPECT_EQ(rows[2].CONTENT, longContent + u'x');
    EXPECT_EQ(rows[3].CONTENT, QString());

    // Stored as the upper-case hexadecimal cipher text under the key text;
    // a content longer than the column keeps its head in the row (what a
    // build without the table of overflows shows) and the rest there.
    DB.CloseDatabase();
    const QString name = QStringLiteral("raw");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(File());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT CONTENT FROM MESSAGES WHERE MSGID = '") +
                               Id(1) + u'\''));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), EncryptString(content, "A71D5E08B4E6"));
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT CHAR_LENGTH(m.CONTENT), o.CONTENT FROM MESSAGES m "
                                      "JOIN HISTORYOVERFLOW o ON "
                                      "o.TABLEID = 0 AND o.MSGKEY = m.MSGID WHERE m.MSGID = '") +
                       Id(3) + u'\''));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 8192);
        EXPECT_EQ(query.value(1).toByteArray(), EncryptString("x", "A71D5E08B4E6").toLatin1());
        EXPECT_FALSE(query.next());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST_F(USERDBTest, SendTimesKeepWholeSeconds)
{
    const TDateTime withMs = Time(3, 7) + 0.4 / 86400.0;
    ASSERT_TRUE(DB.AddMessage(Backup, MessageRow(1, 1, 2, withMs)));
    EXPECT_EQ(DB.GetBackupMsgMaxSendTime(2, 1), Time(3, 7));
    const TDateTime early = DateTime::FromQDateTime(QDateTime(QDate(1890, 5, 6), QTime(7, 8, 9)));
    ASSERT_TRUE(DB.AddSMSMsg(Backup, SMSRow(2, 0, "1390000", early)));
    EXPECT_EQ(DB.GetBackupSMSMaxSendTime(0, "1390000"), early);
}

TEST_F(USERDBTest, LongLabelsAreCutToTheirColumns)
{
    const QString name25 = QString(25, QChar(u'名'));
    // An emoji straddling the cut is left out whole.
    const QString emojiName = QString(19, u'a') + QString::fromUtf8("😀") + u'b';
    const QString font60 = QString(60, u'f');
    TDB_Message message = MessageRow(1, 1, 2, Time(1));
    message.FONT = font60;
    message.SENDER_NICKNAME = message.RECEIVER_NICKNAME = name25;
    message.SENDER_ACTUALNAME = emojiName;
    message.RECEIVER_ACTUALNAME = QString(20, u'z');
    ASSERT_TRUE(DB.AddMessage(Live, message));
    TDB_ChatMessage chat = ChatRow(2, 5, Time(1));
    chat.FONT = font60;
    chat.SENDER_NICKNAME = chat.SENDER_ACTUALNAME = name25;
    ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Live, chat));
    TDB_SysMsg system = SysRow(1, 3, Time(1));
    system.CATEGORY = QString(51, u'c');
    system.TITLE = QString(70, u't');
    ASSERT_TRUE(DB.AddSysMsg(system));

    int pageCount = 0;
    const auto rows = Page(10, 1, pageCount);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].FONT, font60.left(50));
    EXPECT_EQ(rows[0].SENDER_NICKNAME, name25.left(20));
    EXPECT_EQ(rows[0].SENDER_ACTUALNAME, QString(19, u'a'));
    EXPECT_EQ(rows[0].RECEIVER_ACTUALNAME, QString(20, u'z'));
    std::vector<TDB_GroupMessage> group;
    DB.GetGroupMessages(5, 10, 1, group, pageCount);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].SENDER_ACTUALNAME, name25.left(20));
    std::vector<TDB_SysMsg> sys;
    EXPECT_EQ(DB.GetSysMsgs(3, 10, 1, sys, pageCount), 1);
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].CATEGORY, QString(50, u'c'));
    EXPECT_EQ(sys[0].TITLE, QString(50, u't'));

    // Keys and addresses are never cut: an over-long number is refused.
    EXPECT_FALSE(DB.AddSMSMsg(Live, SMSRow(3, 0, QString(21, u'1'), Time(1))));
}

TEST_F(USERDBTest, SMSSelections)
{
    TDB_SMSMsg first = SMSRow(1, 7, "13900000001", Time(1));
    first.FLAG = 1;
    first.CONTENT = "a";
    first.STATUS = 2;
    ASSERT_TRUE(DB.AddSMSMsg(Live, first));
    struct {
        int N;
        qint32 UserId;
        const char *Mobile;
    } const others[] = {{2, 0, "13900000002"},
                        {3, 0, " 13900000003 "},
                        {4, 0, "13900000003"},
                        {5, 7, "13900000002"}};
    for (const auto &o : others)
        ASSERT_TRUE(DB.AddSMSMsg(Live, SMSRow(o.N, o.UserId, o.Mobile, Time(o.N))));

    auto ids = [&](qint32 userId, const QString &mobile) {
        std::vector<TDB_SMSMsg> rows;
        int pageCount = 0;
        DB.GetSMSMsgs(userId, mobile, 10, 1, rows, pageCount);
        QStringList result;
        for (const auto &row : rows)
            result << row.MSGID.right(1);
        return result;
    };
    EXPECT_EQ(ids(7, "ignored"), QStringList({"1", "5"}));
    EXPECT_EQ(ids(0, "13900000002"), QStringList({"2"}));
    EXPECT_EQ(ids(0, ""), QStringList({"2", "3", "4"}));

    std::vector<TDB_SMSMsg> rows;
    int pageCount = 0;
    DB.GetSMSMsgs(7, "", 10, 1, rows, pageCount);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].FLAG, 1);
    EXPECT_EQ(rows[0].STATUS, 2);
    EXPECT_EQ(rows[0].MOBILE, "13900000001");
    EXPECT_EQ(rows[0].CONTENT, "a");

    // Clearing a bare number removes it stored trimmed and stored as given.
    ASSERT_TRUE(DB.ClearSMSMsgs(0, " 13900000003 "));
    EXPECT_EQ(ids(0, ""), QStringList({"2"}));
    ASSERT_TRUE(DB.ClearSMSMsgs(7, ""));
    EXPECT_TRUE(ids(7, "").isEmpty());

    EXPECT_EQ(DB.GetBackupSMSMaxSendTime(0, ""), 0);
    ASSERT_TRUE(DB.AddSMSMsg(Backup, SMSRow(6, 0, "139", Time(6))));
    ASSERT_TRUE(DB.AddSMSMsg(Backup, SMSRow(7, 0, "139", Time(8))));
    ASSERT_TRUE(DB.AddSMSMsg(Backup, SMSRow(8, 5, "139", Time(9))));
    EXPECT_EQ(DB.GetBackupSMSMaxSendTime(0, "139"), Time(8));
    EXPECT_EQ(DB.GetBackupSMSMaxSendTime(5, ""), Time(9));
    EXPECT_EQ(DB.GetBackupSMSMaxSendTime(0, "140"), 0);
}

TEST_F(USERDBTest, SystemMessagesByCategory)
{
    const qint64 bigSid = 0x123456789ALL;
    TDB_SysMsg big = SysRow(bigSid, 3, Time(2));
    big.MSGTYPE = 1;
    big.CONTENT = "body";
    big.LINK = "http://x/?a=1&b='2'";
    ASSERT_TRUE(DB.AddSysMsg(big));
    ASSERT_TRUE(DB.AddSysMsg(SysRow(2, 3, Time(1))));
    ASSERT_TRUE(DB.AddSysMsg(SysRow(3, 4, Time(3))));
    EXPECT_TRUE(DB.AddSysMsg(SysRow(3, 4, Time(3)))); // a duplicate, refused on the thread

    std::vector<TDB_SysMsg> rows;
    int pageCount = 0;
    EXPECT_EQ(DB.GetSysMsgs(-1, 10, 1, rows, pageCount), 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].SID, bigSid);
    EXPECT_EQ(rows[1].MSGTYPE, 1);
    EXPECT_EQ(rows[1].CATEGORYID, 3);
    EXPECT_EQ(rows[1].LINK, "http://x/?a=1&b='2'");
    EXPECT_EQ(rows[1].READED, 0);
    EXPECT_EQ(rows[1].SENDER, 9);

    rows.clear();
    EXPECT_EQ(DB.GetSysMsgs(3, 10, 1, rows, pageCount), 2);
    ASSERT_TRUE(DB.RemoveSysMsg(bigSid, 4)); // the sid wins over the category
    ASSERT_TRUE(DB.RemoveSysMsg(0, 4));      // sid 0: the whole category
    rows.clear();
    EXPECT_EQ(DB.GetSysMsgs(-1, 10, 1, rows, pageCount), 1);
    EXPECT_EQ(rows[0].SID, 2);
    ASSERT_TRUE(DB.ClearSysMsgs());
    rows.clear();
    EXPECT_EQ(DB.GetSysMsgs(-1, 10, 0, rows, pageCount), 0);
    EXPECT_EQ(pageCount, 1);
}

// The server sends a notice again at each login until it hears it arrived:
// the copy keeps the stored row, is no fault, and lets the steps after it
// (the acknowledgement) run.
TEST_F(USERDBTest, ANoticeSentAgainKeepsItsRowWithoutAReport)
{
    TDB_SysMsg first = SysRow(7, 0, Time(1));
    first.TITLE = "first";
    ASSERT_TRUE(DB.AddSysMsg(first));
    DB.CommitPending();
    DebugOutput::Capture capture;
    TDB_SysMsg again = first;
    again.TITLE = "again";
    EXPECT_TRUE(DB.AddSysMsg(again)); // in the same session
    DB.UpdateDataWhenLogout();
    Open(); // and at a later login
    EXPECT_TRUE(DB.AddSysMsg(again));
    bool stepRan = false;
    DB.AfterCommit([&stepRan] { stepRan = true; });
    DB.CommitPending();
    EXPECT_TRUE(TestWait::WaitUntil([&] { return stepRan; }));
    EXPECT_FALSE(capture.Contains("AddSysMsg")) << capture.Lines().join(u'\n').toStdString();
    EXPECT_FALSE(capture.Contains("PK_SYSMSGS"));

    std::vector<TDB_SysMsg> rows;
    int pageCount = 0;
    EXPECT_EQ(DB.GetSysMsgs(-1, 10, 1, rows, pageCount), 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].TITLE, "first");
}

TEST_F(USERDBTest, AFailedInsertIsReportedUnderItsTablesNameAndAnUnknownChatKindStoresNothing)
{
    const TDB_ChatMessage row = ChatRow(1, 5, Time(1));
    ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Backup, row));
    DebugOutput::Capture capture;
    // The key is taken: found by the insert itself, on the history's thread.
    EXPECT_TRUE(DB.AddGroupRoomMessage(Group, Backup, row));
    DB.CommitPending();
    EXPECT_TRUE(capture.Contains("TUSERDBManager.AddGroupBackupMessage"));
    EXPECT_TRUE(DB.AddGroupRoomMessage(Room, Backup, row)); // a table of its own
    EXPECT_FALSE(DB.AddGroupRoomMessage(0, Live, row));
    EXPECT_TRUE(capture.Contains("TUSERDBManager.AddGroupRoomMessage"));

    int pageCount = 0;
    std::vector<TDB_GroupMessage> group;
    DB.GetGroupMessages(5, 10, 0, group, pageCount);
    std::vector<TDB_RoomMessage> room;
    DB.GetRoomMessages(5, 10, 0, room, pageCount);
    EXPECT_TRUE(group.empty());
    EXPECT_TRUE(room.empty());
}

TEST_F(USERDBTest, GroupRoomAndBackupTablesKeepTheirOwnRows)
{
    TDB_ChatMessage group1 = ChatRow(1, 5, Time(1), "g");
    group1.MSGLEVEL = 1;
    ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Live, group1));
    ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Backup, ChatRow(1, 5, Time(2), "gb")));
    ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Backup, ChatRow(2, 6, Time(7), "gb")));
    ASSERT_TRUE(DB.AddGroupRoomMessage(Room, Live, ChatRow(1, 5, Time(3), "r")));
    ASSERT_TRUE(DB.AddGroupRoomMessage(Room, Backup, ChatRow(1, 5, Time(4), "rb")));

    int pageCount = 0;
    std::vector<TDB_GroupMessage> group;
    DB.GetGroupMessages(5, 10, 1, group, pageCount);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].CONTENT, "g");
    EXPECT_EQ(group[0].CHATID, 5);
    EXPECT_EQ(group[0].MSGLEVEL, 1);
    std::vector<TDB_GroupBackupMessage> groupBackup;
    DB.GetGroupBackupMessages(5, 10, 1, groupBackup, pageCount);
    ASSERT_EQ(groupBackup.size(), 1u);
    EXPECT_EQ(groupBackup[0].CONTENT, "gb");
    std::vector<TDB_RoomBackupMessage> roomBackup;
    DB.GetRoomBackupMessages(5, 10, 1, roomBackup, pageCount);
    ASSERT_EQ(roomBackup.size(), 1u);
    EXPECT_EQ(roomBackup[0].CHATID, 5);
    EXPECT_EQ(DB.GetGroupBackupMsgMaxSendTime(5), Time(2));
    EXPECT_EQ(DB.GetRoomBackupMsgMaxSendTime(5), Time(4));
    EXPECT_EQ(DB.GetRoomBackupMsgMaxSendTime(6), 0);

    ASSERT_TRUE(DB.ClearGroupMessages(5));
    ASSERT_TRUE(DB.ClearRoomMessages(5));
    group.clear();
    DB.GetGroupMessages(5, 10, 1, group, pageCount);
    EXPECT_TRUE(group.empty());
    std::vector<TDB_RoomMessage> room;
    DB.GetRoomMessages(5, 10, 1, room, pageCount);
    EXPECT_TRUE(room.empty());
    EXPECT_EQ(DB.GetGroupBackupMsgMaxSendTime(5), Time(2)); // backups have no clear

    // The one-to-one and SMS caches read back like their live twins.
    TDB_Message backupRow = MessageRow(3, 2, 1, Time(5), "b");
    backupRow.MSGTYPE = 4;
    backupRow.RECEIVER_ACTUALNAME = "ra";
    ASSERT_TRUE(DB.AddMessage(Backup, backupRow));
    TDB_SMSMsg smsRow = SMSRow(3, 0, "139", Time(6));
    smsRow.STATUS = 3;
    ASSERT_TRUE(DB.AddSMSMsg(Backup, smsRow));
    std::vector<TDB_BackupMessage> backup;
    DB.GetBackupMessages(1, 2, 10, 0, backup, pageCount);
    ASSERT_EQ(backup.size(), 1u);
    EXPECT_EQ(backup[0].MSGTYPE, 4);
    EXPECT_EQ(backup[0].CONTENT, "b");
    EXPECT_EQ(backup[0].RECEIVER_ACTUALNAME, "ra");
    std::vector<TDB_BackupSMSMsg> sms;
    DB.GetBackupSMSMsgs(0, "139", 10, 0, sms, pageCount);
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].STATUS, 3);
    EXPECT_EQ(sms[0].SENDTIME, Time(6));
}

} // namespace

// Commits are grouped: what is added is read at once on the manager's own
// connection, while other connections see it only once the group commits.
// The steps waiting for a commit run on the manager's thread once their rows
// are committed.
TEST_F(USERDBTest, GroupedWritesAreReadAtOnceAndCommitWithinTheirWindow)
{
    std::vector<int> committedAtStep;
    const auto step = [&] {
        DB.AfterCommit([&, path = File()] { committedAtStep.push_back(CommittedRows(path)); });
    };
    ASSERT_TRUE(AddChat(1, 1, 2, Time(1)));
    ASSERT_TRUE(AddChat(2, 2, 1, Time(2)));
    step();
    int pageCount = 0;
    EXPECT_EQ(Page(80, 0, pageCount).size(), 2u);
    // The history's thread commits them within the window, with no event
    // loop of the caller's.
    EXPECT_TRUE(TestWait::WaitUntil([&] { return CommittedRows(File()) == 2; }));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return committedAtStep.size() == 1; }));
    EXPECT_EQ(committedAtStep, std::vector<int>{2});

    // A full group commits as it fills, however long the window; the step
    // handed over after it waits for it.
    for (int i = 0; i < TUSERDBManager::CommitRows; ++i)
        ASSERT_TRUE(AddChat(100 + i, 1, 2, Time(3)));
    step();
    EXPECT_TRUE(TestWait::WaitUntil([&] { return committedAtStep.size() == 2; }));
    EXPECT_EQ(committedAtStep.back(), 2 + TUSERDBManager::CommitRows);
    // With nothing pending a step runs soon all the same.
    step();
    EXPECT_TRUE(TestWait::WaitUntil([&] { return committedAtStep.size() == 3; }));
}

// Reads keep one transaction from one to the next, ended only by a commit of
// writes: the engine writes the file's header, forced to disk, at each start
// of one, which a page turn would wait for. A read that fails while writes
// wait for their commit leaves them with it.
TEST_F(USERDBTest, ReadsShareATransactionThatAFailedReadLeavesToThePendingWrites)
{
    const auto header = [&] {
        QFile file(File());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.read(16384);
    };
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(AddChat(i, 1, 2, Time(i)));
    DB.CommitPending();
    int pageCount = 0;
    EXPECT_EQ(Page(10, 1, pageCount).size(), 10u);
    const QByteArray before = header();
    for (int index : {2, 3, 0}) {
        DB.CommitPending(); // nothing written: nothing to end
        EXPECT_EQ(Page(10, index, pageCount).size(), 10u);
    }
    EXPECT_EQ(DB.GetBackupMsgMaxSendTime(1, 2), 0);
    EXPECT_EQ(header(), before);

    ASSERT_TRUE(AddChat(100, 1, 2, Time(40)));
    {
        DebugOutput::Capture capture;
        EXPECT_TRUE(Page(0, 1, pageCount).empty());
        EXPECT_TRUE(capture.Contains("TUSERDBManager.GetMessages"));
    }
    EXPECT_EQ(Page(80, 0, pageCount).size(), 31u);
    DB.CommitPending();
    EXPECT_EQ(CommittedRows(File()), 31);
}

// Nothing pending is lost when the file is let go of in any of the ways a
// session ends.
TEST_F(USERDBTest, PendingWritesAreCommittedWhenTheFileIsLetGo)
{
    const std::function<void()> ends[] = {
        [&] { DB.UpdateDataWhenLogout(); },
        [&] { DB.CloseDatabase(); },
        // A user switch opens another user's file on the same manager.
        [&] { DB.InitWhenLoginSuccess(Root("1009")); },
    };
    int n = 0;
    for (const auto &end : ends) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(AddChat(n, 1, 2, Time(1)));
        ASSERT_TRUE(DB.AddSysMsg(SysRow(++n, 1, Time(1))));
        end();
        DB.CloseDatabase();
        EXPECT_EQ(CommittedRows(File()), n);
        EXPECT_EQ(CommittedRows(File(), "SYSMSGS"), n);
        Open();
    }
    {
        TUSERDBManager other;
        other.InitWhenLoginSuccess(Root("1010"));
        ASSERT_TRUE(other.AddMessage(Live, MessageRow(1, 1, 2, Time(1))));
    }
    EXPECT_EQ(CommittedRows(File("1010")), 1);
}

// A failing statement fails alone, in its own call: the rows around it in
// the same group are stored.
TEST_F(USERDBTest, AFailingInsertLeavesTheOthersOfItsGroup)
{
    ASSERT_TRUE(AddChat(1, 1, 2, Time(1)));
    DebugOutput::Capture capture;
    TDB_Message tooLong = MessageRow(2, 1, 2, Time(3));
    tooLong.MSGID = QString(51, u'x'); // longer than its column: in the call
    EXPECT_FALSE(DB.AddMessage(Live, tooLong));
    EXPECT_TRUE(capture.Contains("TUSERDBManager.AddMessage"));
    capture.Clear();
    EXPECT_TRUE(AddChat(1, 2, 1, Time(2))); // the key is taken: found on the thread
    ASSERT_TRUE(AddChat(3, 2, 1, Time(4)));
    // The row of that key is there: the steps after it run.
    bool stepRan = false;
    DB.AfterCommit([&stepRan] { stepRan = true; });
    DB.CommitPending();
    EXPECT_TRUE(capture.Contains("TUSERDBManager.AddMessage"));
    EXPECT_TRUE(TestWait::WaitUntil([&] { return stepRan; }));
    EXPECT_EQ(CommittedRows(File()), 2);
    int pageCount = 0;
    const auto rows = Page(80, 0, pageCount);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].MSGID, Id(1));
    EXPECT_EQ(rows[1].MSGID, Id(3));
}

// A content of any length is stored whole in every table with one, read
// back by the pages and gone with its row; a file made before the table of
// overflows gets it at its next open.
TEST_F(USERDBTest, ContentOfAnyLengthIsKeptWholeInEveryTable)
{
    DB.CloseDatabase();
    QStringList drops;
    for (const char *table :
         {"MESSAGES", "BACKUPMESSAGES", "GROUPMESSAGES", "GROUPBACKUPMESSAGES", "ROOMMESSAGES",
          "ROOMBACKUPMESSAGES", "SMSMSGS", "BACKUPSMSMSGS", "SYSMSGS"})
        drops << QStringLiteral("DROP TRIGGER TO_") + table;
    OnFile(File(), drops << QStringLiteral("DROP TABLE HISTORYOVERFLOW"));
    Open();

    QStringList contents;
    for (int size : {2046, 2047, 2048, 5000, 20000}) {
        QString text;
        for (int i = 0; i < size; ++i)
            text += QChar(char16_t(0x4E00 + (i * 31) % 5000));
        contents << text;
    }
    // An emoji across the column's end is not cut in two.
    contents << QString(2046, u'a') + QString::fromUtf8("😀") + u'b';
    int n = 0;
    for (const QString &content : contents) {
        const int id = n++;
        ASSERT_TRUE(DB.AddMessage(Live, MessageRow(id, 1, 2, Time(id), content)));
        ASSERT_TRUE(DB.AddMessage(Backup, MessageRow(id, 2, 1, Time(id), content)));
        for (quint8 kind : {Group, Room})
            for (THistoryCopy copy : {Live, Backup})
                ASSERT_TRUE(DB.AddGroupRoomMessage(kind, copy, ChatRow(id, 5, Time(id), content)));
        TDB_SMSMsg sms = SMSRow(id, 3, "139", Time(id));
        sms.CONTENT = content;
        ASSERT_TRUE(DB.AddSMSMsg(Live, sms));
        ASSERT_TRUE(DB.AddSMSMsg(Backup, sms));
        TDB_SysMsg sys = SysRow(-id, 4, Time(id)); // a sid of any sign
        sys.CONTENT = content;
        ASSERT_TRUE(DB.AddSysMsg(sys));
    }
    const auto texts = [](const auto &rows) {
        QStringList list;
        for (const auto &row : rows)
            list << row.CONTENT;
        return list;
    };
    int pageCount = 0;
    // Each table's page reads, by page size and index; the two kinds of page
    // read (by places, by time) also one row a page.
    const std::pair<bool, std::function<QStringList(int, int)>> reads[] = {
        {true, [&](int size, int page) { return texts(Page(size, page, pageCount)); }},
        {false,
         [&](int size, int page) {
             std::vector<TDB_BackupMessage> rows;
             DB.GetBackupMessages(1, 2, size, page, rows, pageCount);
             return texts(rows);
         }},
        {false,
         [&](int size, int page) {
             std::vector<TDB_GroupMessage> rows;
             DB.GetGroupMessages(5, size, page, rows, pageCount);
             return texts(rows);
         }},
        {false,
         [&](int size, int page) {
             std::vector<TDB_GroupBackupMessage> rows;
             DB.GetGroupBackupMessages(5, size, page, rows, pageCount);
             return texts(rows);
         }},
        {false,
         [&](int size, int page) {
             std::vector<TDB_RoomMessage> rows;
             DB.GetRoomMessages(5, size, page, rows, pageCount);
             return texts(rows);
         }},
        {false,
         [&](int size, int page) {
             std::vector<TDB_RoomBackupMessage> rows;
             DB.GetRoomBackupMessages(5, size, page, rows, pageCount);
             return texts(rows);
         }},
        {true,
         [&](int size, int page) {
             std::vector<TDB_SMSMsg> rows;
             DB.GetSMSMsgs(3, "", size, page, rows, pageCount);
             return texts(rows);
         }},
        {false,
         [&](int size, int page) {
             std::vector<TDB_BackupSMSMsg> rows;
             DB.GetBackupSMSMsgs(3, "", size, page, rows, pageCount);
             return texts(rows);
         }},
        {false,
         [&](int size, int page) {
             std::vector<TDB_SysMsg> rows;
             DB.GetSysMsgs(4, size, page, rows, pageCount);
             return texts(rows);
         }},
    };
    for (const auto &[byOne, read] : reads) {
        ASSERT_EQ(read(80, 1), contents);
        for (int page = 1; byOne && page <= n; ++page)
            ASSERT_EQ(read(1, page), QStringList{contents[page - 1]});
    }
    // The same message again is refused as before, its overflow unchanged.
    ASSERT_TRUE(AddChat(4, 1, 2, Time(4), QStringLiteral("again") + contents[4]));
    DB.CommitPending();
    const auto overflows = [&] {
        return SideQueryInt(File(), QStringLiteral("SELECT count(*) FROM HISTORYOVERFLOW"));
    };
    EXPECT_EQ(overflows(), 9 * (n - 2));
    EXPECT_EQ(Page(80, 0, pageCount).at(4).CONTENT, contents[4]);
    // Deleting rows deletes their overflow, and only theirs.
    ASSERT_TRUE(DB.ClearMessages(2, 1));
    ASSERT_TRUE(DB.ClearSMSMsgs(3, ""));
    ASSERT_TRUE(DB.RemoveSysMsg(0, 4));
    EXPECT_EQ(overflows(), 6 * (n - 2));
    std::vector<TDB_GroupMessage> group;
    DB.GetGroupMessages(5, 80, 0, group, pageCount);
    ASSERT_EQ(group.size(), size_t(n));
    EXPECT_EQ(group[4].CONTENT, contents[4]);
}

// On a disk that takes no more rows, rows are kept (none lost, no step
// vouching for them, one report for the whole run of failures) and stored,
// their steps run, once the disk takes them again. Rows still kept when the
// file is let go are lost, reported, their steps never run.
TEST_F(USERDBTest, RowsTheDiskCannotTakeAreKeptUntilItCanAndTheirStepsWait)
{
    DB.CloseDatabase();
    USERDBFullDisk::Install(File());
    Open();
    const auto failing = [&](const QString &what) { USERDBFullDisk::Failing(File(), what); };
    const auto reports = [](const DebugOutput::Capture &capture) {
        return capture.Lines().filter(QString::fromLatin1(USERDBFullDisk::ReportText)).size();
    };
    constexpr int Bursts = 3;
    constexpr int BurstRows = TUSERDBManager::CommitRows + 10;
    int n = 0;
    for (const QString &where : {QStringLiteral("insert"), QStringLiteral("commit")}) {
        SCOPED_TRACE(where.toStdString());
        const int stored = CommittedRows(File());
        failing(where);
        DebugOutput::Capture capture;
        int steps = 0;
        for (int burst = 0; burst < Bursts; ++burst) {
            for (int i = 0; i < BurstRows; ++i)
                ASSERT_TRUE(AddChat(n++, 1, 2, Time(1)));
            DB.AfterCommit([&steps] { ++steps; });
            DB.CommitPending();
        }
        // Whatever the history's thread has delivered runs now.
        ASSERT_TRUE(DB.Connected());
        QCoreApplication::processEvents();
        EXPECT_EQ(steps, 0);
        EXPECT_EQ(CommittedRows(File()), stored);
        EXPECT_EQ(reports(capture), 1);

        failing(QString());
        ASSERT_TRUE(TestWait::WaitUntil([&] { return steps == Bursts; }));
        EXPECT_EQ(CommittedRows(File()), stored + Bursts * BurstRows);
        EXPECT_EQ(reports(capture), 1);
    }
    // Read back as the counts of a rolled back group left them.
    int pageCount = 0;
    EXPECT_EQ(Page(80, 1, pageCount).size(), 80u);
    EXPECT_EQ(pageCount, (2 * Bursts * BurstRows + 79) / 80);

    failing(QStringLiteral("commit"));
    bool stepRan = false;
    ASSERT_TRUE(AddChat(n++, 1, 2, Time(2)));
    DB.AfterCommit([&stepRan] { stepRan = true; });
    DB.CommitPending();
    {
        DebugOutput::Capture capture;
        DB.CloseDatabase();
        EXPECT_TRUE(capture.Contains("could not store 1 of the messages handed over"));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(stepRan);
    failing(QString());
    Open();
    EXPECT_EQ(CommittedRows(File()), 2 * Bursts * BurstRows);
    ASSERT_TRUE(AddChat(n++, 1, 2, Time(3)));
    DB.AfterCommit([&stepRan] { stepRan = true; });
    EXPECT_TRUE(TestWait::WaitUntil([&] { return stepRan; }));
    EXPECT_EQ(CommittedRows(File()), 2 * Bursts * BurstRows + 1);
}

// A clear handed over keeps its place among the writes and reads: a page
// read right after it finds the conversation empty, a row stored after it
// stays (even an older one), and its end says so. A delete the engine
// refuses (a trigger of the file's own) ends false, reported, with the rows
// and the uncommitted writes before it kept.
TEST_F(USERDBTest, HandedOverClearsKeepTheirOrderAndSayHowTheyEnded)
{
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(AddChat(n, n % 2 ? 1 : 2, n % 2 ? 2 : 1, Time(n + 1)));
    ASSERT_TRUE(AddChat(10, 1, 3, Time(1)));
    std::vector<bool> ends;
    const auto end = [&](bool cleared) { ends.push_back(cleared); };
    DB.ClearMessages(1, 2, end);
    int pageCount = 0;
    EXPECT_TRUE(Page(80, 0, pageCount).empty());
    EXPECT_EQ(pageCount, 1);
    ASSERT_TRUE(AddChat(20, 2, 1, Time(0)));
    ASSERT_TRUE(AddChat(21, 1, 2, Time(9)));
    auto rows = Page(80, 0, pageCount);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].MSGID, Id(20));
    EXPECT_EQ(Page(1, 2, pageCount).at(0).MSGID, Id(21));
    EXPECT_EQ(Page(80, 0, pageCount, 1, 3).size(), 1u);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return ends.size() == 1; }));
    EXPECT_TRUE(ends[0]);
    DB.CommitPending();
    EXPECT_EQ(CommittedRows(File()), 3);

    DB.CloseDatabase();
    OnFile(File(), {"CREATE EXCEPTION E_KEPT 'kept'",
                    "CREATE TRIGGER T_KEEP FOR MESSAGES ACTIVE BEFORE DELETE AS BEGIN "
                    "EXCEPTION E_KEPT; END"});
    Open();
    DebugOutput::Capture capture;
    ASSERT_TRUE(AddChat(22, 2, 1, Time(10)));
    DB.ClearMessages(1, 2, end);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return ends.size() == 2; }));
    EXPECT_FALSE(ends[1]);
    EXPECT_TRUE(capture.Contains("TUSERDBManager.ClearMessages"));
    EXPECT_EQ(Page(80, 0, pageCount).size(), 3u);
    DB.CommitPending();
    EXPECT_EQ(CommittedRows(File()), 4);
}

// The ids of pages as the plain walk from the start reads them, on a
// connection of the test's own.
class TPlainPages
{
public:
    explicit TPlainPages(const QString &path)
        : FDb(QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), Name))
    {
        FDb.setDatabaseName(path);
        EXPECT_TRUE(FDb.open());
    }
    ~TPlainPages()
    {
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(Name);
    }
    TPlainPages(const TPlainPages &) = delete;
    TPlainPages &operator=(const TPlainPages &) = delete;

    QStringList Page(const QString &table, const QString &where, int size, int index)
    {
        QStringList ids;
        QSqlQuery query(FDb);
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT MSGID FROM %1 WHERE %2 ORDER BY SENDTIME "
                                              "ROWS %3 TO %4")
                                   .arg(table, where)
                                   .arg(size * (index - 1) + 1)
                                   .arg(size * index)));
        while (query.next())
            ids << query.value(0).toString();
        return ids;
    }

private:
    static inline const QString Name = QStringLiteral("plain");
    QSqlDatabase FDb;
};

QStringList PlainPage(const QString &path, const QString &table, const QString &where, int size,
                      int index)
{
    return TPlainPages(path).Page(table, where, size, index);
}

// Pages read in any order (back from the end, on from the start, jumps
// into the middle and to their neighbours, after rows arrive at the end and
// in the middle) hold exactly the rows of the plain walk from the start,
// runs of equal send times included.
TEST_F(USERDBTest, PagesInAnyOrderEqualThePlainWalk)
{
    // Both directions of a pair, times in runs of three, stored out of order,
    // beside another pair; a group beside another group.
    int n = 0;
    const auto fill = [&](int rows, int timeBase) {
        for (int i = 0; i < rows; ++i) {
            const int k = (i * 37) % rows;
            ASSERT_TRUE(AddChat(n++, k % 2 ? 1 : 2, k % 2 ? 2 : 1, Time(0, timeBase + k / 3)));
            ASSERT_TRUE(AddChat(n++, 1, 3, Time(0, timeBase + k / 3)));
            ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Live, ChatRow(n++, 5, Time(0, k / 3))));
            ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Live, ChatRow(n++, 6, Time(0, k / 3))));
        }
    };
    // One connection for the hundreds of plain pages: each statement is a
    // transaction of its own and sees every commit before it.
    TPlainPages plain(File());
    const auto pages = [&](auto read, const QString &table, const QString &where) {
        for (int size : {7, 50}) {
            int count = 0;
            read(size, 0, count);
            std::vector<int> order;
            for (int i = count; i >= 1; --i)
                order.push_back(i);
            for (int i = 1; i <= count; ++i)
                order.push_back(i);
            for (int i : {count / 2, count / 2 + 1, count / 2 - 1, 3, count - 2, count + 1})
                order.push_back(i);
            for (int index : order) {
                SCOPED_TRACE(testing::Message() << table.toStdString() << " size " << size
                                                << " page " << index << " of " << count);
                int pageCount = 0;
                EXPECT_EQ(read(size, index, pageCount).join(u' ').toStdString(),
                          plain.Page(table, where, size, index).join(u' ').toStdString());
                EXPECT_EQ(pageCount, count);
            }
        }
    };
    const auto pairPage = [&](int size, int index, int &pageCount) {
        QStringList ids;
        for (const auto &row : Page(size, index, pageCount, 2, 1))
            ids << row.MSGID;
        return ids;
    };
    const auto groupPage = [&](int size, int index, int &pageCount) {
        std::vector<TDB_GroupMessage> rows;
        DB.GetGroupMessages(5, size, index, rows, pageCount);
        QStringList ids;
        for (const auto &row : rows)
            ids << row.MSGID;
        return ids;
    };
    const QString pair = QStringLiteral("(SENDER_USERID = 1 AND RECEIVER_USERID = 2) OR "
                                        "(SENDER_USERID = 2 AND RECEIVER_USERID = 1)");
    fill(400, 0);
    DB.CommitPending();
    pages(pairPage, "MESSAGES", pair);
    pages(groupPage, "GROUPMESSAGES", "GROUPID = 5");
    // New rows at the end and older ones in the middle move what follows.
    fill(60, 100);
    DB.CommitPending();
    pages(pairPage, "MESSAGES", pair);
    pages(groupPage, "GROUPMESSAGES", "GROUPID = 5");
}

// SMS keep no places: their pages are read from the places their count
// noted (one every few hundred rows). Jumps to pages around those places,
// by a person's id and by a number, hold the rows of the plain walk, after
// the first count, after rows arrive at the end and in the middle, and
// after a new open.
TEST_F(USERDBTest, SMSPagesFromTheirCountsPlacesEqualThePlainWalk)
{
    int n = 0;
    const auto fill = [&](int rows, int timeBase) {
        for (int i = 0; i < rows; ++i) {
            const int k = (i * 37) % rows; // times in runs of three, out of order
            for (const auto &[user, mobile] : {std::pair{7, ""}, {0, "139"}, {8, ""}})
                ASSERT_TRUE(DB.AddSMSMsg(Live, SMSRow(n++, user, QString::fromLatin1(mobile),
                                                      Time(0, timeBase + k / 3))));
        }
    };
    TPlainPages plain(File());
    const auto check = [&](qint32 user, const QString &mobile, const QString &where) {
        constexpr int Size = 7;
        std::vector<TDB_SMSMsg> rows;
        int count = 0;
        DB.GetSMSMsgs(user, mobile, Size, 0, rows, count);
        for (const int index : {count / 2, count / 2 + 1, count / 2 - 1, 37, 38, 36, 73, 74, 75, 2,
                                1, count - 1, count}) {
            SCOPED_TRACE(testing::Message()
                         << where.toStdString() << " page " << index << " of " << count);
            rows.clear();
            int pageCount = 0;
            DB.GetSMSMsgs(user, mobile, Size, index, rows, pageCount);
            QStringList ids;
            for (const auto &row : rows)
                ids << row.MSGID;
            EXPECT_EQ(ids.join(u' ').toStdString(),
                      plain.Page("SMSMSGS", where, Size, index).join(u' ').toStdString());
            EXPECT_EQ(pageCount, count);
        }
    };
    const auto both = [&] {
        check(7, {}, QStringLiteral("USERID = 7"));
        check(0, QStringLiteral("139"), QStringLiteral("USERID = 0 AND MOBILE = '139'"));
    };
    fill(600, 0);
    DB.CommitPending();
    both();
    fill(60, 150);
    DB.CommitPending();
    both();
    DB.CloseDatabase();
    DB.OpenDatabase();
    both();
}

QString PairWhere(qint32 a, qint32 b)
{
    return QStringLiteral("(SENDER_USERID = %1 AND RECEIVER_USERID = %2) OR "
                          "(SENDER_USERID = %2 AND RECEIVER_USERID = %1)")
        .arg(a)
        .arg(b);
}

template <class Row> QStringList IdsOf(const std::vector<Row> &rows)
{
    QStringList ids;
    for (const Row &row : rows)
        ids << row.MSGID;
    return ids;
}

// A conversation as the manager pages it and as the plain walk selects it.
struct TConversation {
    const char *Name;
    QString Table;
    QString Where;
    std::function<QStringList(TUSERDBManager &, int size, int index, int &pageCount)> Read;
};

template <class Row, class Get>
TConversation Conversation(const char *name, const QString &table, const QString &where, Get get)
{
    return {name, table, where, [get](TUSERDBManager &db, int size, int index, int &pageCount) {
                std::vector<Row> rows;
                get(db, size, index, rows, pageCount);
                return IdsOf(rows);
            }};
}

// Pages deep inside conversations of each kind hold the rows of the plain
// walk from the start: read right after the writes (not yet committed), and
// read again from a new open that knows nothing of them. The writes: runs of
// equal send times stored out of order, rows older than the ones before
// them, and conversations cleared and filled anew.
TEST_F(USERDBTest, DeepPagesEqualThePlainWalkAfterEveryKindOfWrite)
{
    const TConversation conversations[] = {
        Conversation<TDB_Message>(
            "pair", "MESSAGES", PairWhere(1, 2),
            [](TUSERDBManager &db, int size, int index, auto &rows, int &count) {
                db.GetMessages(2, 1, size, index, rows, count);
            }),
        Conversation<TDB_Message>(
            "with oneself", "MESSAGES", PairWhere(4, 4),
            [](TUSERDBManager &db, int size, int index, auto &rows, int &count) {
                db.GetMessages(4, 4, size, index, rows, count);
            }),
        Conversation<TDB_BackupMessage>(
            "backup pair", "BACKUPMESSAGES", PairWhere(1, 2),
            [](TUSERDBManager &db, int size, int index, auto &rows, int &count) {
                db.GetBackupMessages(1, 2, size, index, rows, count);
            }),
        Conversation<TDB_GroupMessage>(
            "group", "GROUPMESSAGES", "GROUPID = 5",
            [](TUSERDBManager &db, int size, int index, auto &rows, int &count) {
                db.GetGroupMessages(5, size, index, rows, count);
            }),
        Conversation<TDB_RoomBackupMessage>(
            "backup room", "ROOMBACKUPMESSAGES", "ROOMID = 7",
            [](TUSERDBManager &db, int size, int index, auto &rows, int &count) {
                db.GetRoomBackupMessages(7, size, index, rows, count);
            }),
    };
    int n = 0;
    // rows rows, four to a second from second base on, stored out of order;
    // beside each, a row of a neighbouring conversation at the same time.
    const auto fill = [&](int rows, int base, bool pairs, bool chats) {
        for (int i = 0; i < rows; ++i) {
            const int k = (i * 37) % rows;
            const TDateTime when = Time(0, base + k / 4);
            if (pairs) {
                ASSERT_TRUE(AddChat(n++, k % 2 ? 1 : 2, k % 2 ? 2 : 1, when));
                ASSERT_TRUE(AddChat(n++, 1, 3, when));
                ASSERT_TRUE(
                    DB.AddMessage(Backup, MessageRow(n++, k % 3 ? 2 : 1, k % 3 ? 1 : 2, when)));
                if (k % 4 == 0) {
                    ASSERT_TRUE(AddChat(n++, 4, 4, when));
                }
            }
            if (chats) {
                ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Live, ChatRow(n++, 5, when)));
                ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Live, ChatRow(n++, 6, when)));
                ASSERT_TRUE(DB.AddGroupRoomMessage(Room, Backup, ChatRow(n++, 7, when)));
            }
        }
    };
    // Older than their neighbours: one before all, one among equal times.
    const auto older = [&] {
        for (const TDateTime when : {Time(0, -5), Time(0, 10)}) {
            ASSERT_TRUE(AddChat(n++, 1, 2, when));
            ASSERT_TRUE(AddChat(n++, 4, 4, when));
            ASSERT_TRUE(DB.AddMessage(Backup, MessageRow(n++, 2, 1, when)));
            ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Live, ChatRow(n++, 5, when)));
            ASSERT_TRUE(DB.AddGroupRoomMessage(Room, Backup, ChatRow(n++, 7, when)));
        }
    };
    const auto cleared = [&] {
        ASSERT_TRUE(DB.ClearMessages(2, 1));
        ASSERT_TRUE(DB.ClearGroupMessages(5));
        fill(90, 500, true, true);
    };
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"filled", [&] { fill(300, 0, true, true); }},
        {"older rows", older},
        {"cleared and filled anew", cleared},
    };
    DebugOutput::Capture capture;
    for (const auto &[what, step] : steps) {
        step();
        // Page numbers from the start and the end and deep inside.
        std::vector<std::tuple<const TConversation *, int, QStringList>> read;
        for (const TConversation &c : conversations) {
            int count = 0;
            c.Read(DB, 9, 0, count);
            for (int index : {1, 2, count / 3, count / 2, count - 1, count}) {
                int pageCount = 0;
                read.emplace_back(&c, index, c.Read(DB, 9, index, pageCount));
                EXPECT_EQ(pageCount, count);
            }
        }
        DB.CommitPending();
        for (bool reopened : {false, true}) {
            if (reopened) {
                DB.CloseDatabase();
                Open();
            }
            TPlainPages plain(File());
            for (const auto &[c, index, before] : read) {
                SCOPED_TRACE(testing::Message() << what << ": " << c->Name << " page " << index
                                                << (reopened ? " after a new open" : ""));
                int pageCount = 0;
                const QStringList plainPage = plain.Page(c->Table, c->Where, 9, index);
                EXPECT_FALSE(plainPage.isEmpty());
                EXPECT_EQ(before.join(u' ').toStdString(), plainPage.join(u' ').toStdString());
                EXPECT_EQ(c->Read(DB, 9, index, pageCount).join(u' ').toStdString(),
                          plainPage.join(u' ').toStdString());
            }
        }
    }
    EXPECT_TRUE(capture.Lines().isEmpty()) << capture.Lines().join(u'\n').toStdString();
}

// A file made before rows kept their places gets them at its next open, and
// its conversations are numbered when first read; rows an older build adds
// later (without a place, anywhere in time) are numbered in turn. The older
// build's own statements keep working on the file.
TEST_F(USERDBTest, AFileWithoutPlacesIsNumberedWhenReadAndStaysUsableByOlderBuilds)
{
    for (int i = 0; i < 60; ++i) {
        const int k = (i * 7) % 60;
        ASSERT_TRUE(AddChat(k, k % 2 ? 1 : 2, k % 2 ? 2 : 1, Time(0, k / 3)));
        ASSERT_TRUE(DB.AddGroupRoomMessage(Group, Live, ChatRow(100 + k, 5, Time(0, k / 3))));
    }
    DB.CloseDatabase();
    QStringList older;
    for (const char *table : {"MESSAGES", "BACKUPMESSAGES", "GROUPMESSAGES", "GROUPBACKUPMESSAGES",
                              "ROOMMESSAGES", "ROOMBACKUPMESSAGES"})
        older << QStringLiteral("DROP INDEX IX_%1_PLACE").arg(table)
              << QStringLiteral("ALTER TABLE %1 DROP PLACE").arg(table);
    // What an older build writes: every column but the place.
    const auto olderInsert = [](const QString &id, int second) {
        return QStringLiteral("INSERT INTO MESSAGES (MSGID, MSGTYPE, MSGLEVEL, CONTENT, FONT, "
                              "SENDER_USERID, SENDER_NICKNAME, SENDER_ACTUALNAME, "
                              "RECEIVER_USERID, RECEIVER_NICKNAME, RECEIVER_ACTUALNAME, SENDTIME) "
                              "VALUES ('%1', 0, 0, '', '', 2, '', '', 1, '', '', "
                              "DATEADD(%2 SECOND TO TIMESTAMP '2024-03-01 10:00:00'))")
            .arg(id)
            .arg(second);
    };
    const auto expectPlainPages = [&](int rows) {
        for (int index : {1, 3, 6, 0}) {
            SCOPED_TRACE(index);
            int pageCount = 0;
            const QStringList ids = IdsOf(Page(7, index, pageCount, 1, 2));
            EXPECT_EQ(pageCount, (rows + 6) / 7);
            EXPECT_EQ(ids.join(u' ').toStdString(),
                      PlainPage(File(), "MESSAGES", PairWhere(1, 2), 7, index ? index : pageCount)
                          .join(u' ')
                          .toStdString());
        }
        std::vector<TDB_GroupMessage> group;
        int pageCount = 0;
        DB.GetGroupMessages(5, 7, 4, group, pageCount);
        EXPECT_EQ(IdsOf(group), PlainPage(File(), "GROUPMESSAGES", "GROUPID = 5", 7, 4));
    };
    const struct {
        const char *What;
        QStringList Statements;
        int Rows;
    } cases[] = {
        {"made before places", older, 60},
        {"an older build adds rows",
         {olderInsert("x1", 4), olderInsert("x2", 4), olderInsert("x3", 100)},
         63},
        {"an older build's page read",
         {QStringLiteral("SELECT %1 FROM MESSAGES ORDER BY SENDTIME")
              .arg(USERDBSchema::SelectListSql(USERDBSchema::Table(USERDBSchema::tbMessages)))},
         63},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        OnFile(File(), c.Statements);
        Open();
        expectPlainPages(c.Rows);
        // Its own writes keep the places right.
        ASSERT_TRUE(AddChat(1000 + c.Rows, 1, 2, Time(0, 5)));
        DB.CommitPending();
        expectPlainPages(c.Rows + 1);
        DB.CloseDatabase();
        OnFile(File(), {"DELETE FROM MESSAGES WHERE MSGID = '" + Id(1000 + c.Rows) + "'"});
    }
}

// Files kept the counts of conversations from their first open on, whoever
// writes them; an older file, or one whose counting was cut short, is counted
// once at its open.
TEST_F(USERDBTest, StoredCountsAreMadeOnceAndFollowEveryWriter)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(AddChat(i, i % 2 ? 1 : 2, i % 2 ? 2 : 1, Time(i)));
    DB.CloseDatabase();
    const QString insert =
        QStringLiteral("INSERT INTO MESSAGES (MSGID, MSGTYPE, MSGLEVEL, CONTENT, FONT, "
                       "SENDER_USERID, SENDER_NICKNAME, SENDER_ACTUALNAME, RECEIVER_USERID, "
                       "RECEIVER_NICKNAME, RECEIVER_ACTUALNAME, SENDTIME) VALUES ('%1', 0, 0, "
                       "'', '', 2, '', '', 1, '', '', TIMESTAMP '2024-03-01 11:00:00')");
    struct Case {
        const char *What;
        QStringList Statements;
        int Rows;
    };
    const Case cases[] = {
        {"written by a build that knows nothing of counts", {insert.arg("x1")}, 6},
        {"an older file",
         {"DROP TRIGGER TC_MESSAGES", "DROP TRIGGER TC_BACKUPMESSAGES",
          "DROP TRIGGER TC_GROUPMESSAGES", "DROP TRIGGER TC_GROUPBACKUPMESSAGES",
          "DROP TRIGGER TC_ROOMMESSAGES", "DROP TRIGGER TC_ROOMBACKUPMESSAGES",
          "DROP TABLE HISTORYCOUNTS", insert.arg("x2")},
         7},
        {"counting cut short",
         {"DELETE FROM HISTORYCOUNTS WHERE TABLEID = -1", "UPDATE HISTORYCOUNTS SET ROWCOUNT = 99",
          insert.arg("x3")},
         8},
        {"a deleted row", {"DELETE FROM MESSAGES WHERE MSGID = 'x1'"}, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        OnFile(File(), c.Statements);
        Open();
        int pageCount = 0;
        EXPECT_EQ(Page(1, 1, pageCount).size(), 1u);
        EXPECT_EQ(pageCount, c.Rows);
        ASSERT_TRUE(AddChat(100, 1, 2, Time(50)));
        Page(1, 1, pageCount);
        EXPECT_EQ(pageCount, c.Rows + 1);
        ASSERT_TRUE(DB.ClearMessages(7, 8)); // forgets the cached counts
        Page(1, 1, pageCount);
        EXPECT_EQ(pageCount, c.Rows + 1);
        DB.CloseDatabase();
        OnFile(File(), {"DELETE FROM MESSAGES WHERE MSGID = '" + Id(100) + "'"});
    }
}
