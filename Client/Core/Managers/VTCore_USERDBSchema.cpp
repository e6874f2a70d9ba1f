#include "VTCore_USERDBSchema.h"

#include <QStringList>
#include <array>
#include <cstring>

namespace USERDBSchema
{
namespace
{

using enum TColumnType;

constexpr TColumnDef MessageColumns[] = {
    {"MSGID", Ascii, 50},
    {"MSGTYPE", SmallInt},
    {"MSGLEVEL", SmallInt},
    {"CONTENT", Cipher, 8192},
    {"FONT", Label, 50},
    {"SENDER_USERID", Integer},
    {"SENDER_NICKNAME", Label, 20},
    {"SENDER_ACTUALNAME", Label, 20},
    {"RECEIVER_USERID", Integer},
    {"RECEIVER_NICKNAME", Label, 20},
    {"RECEIVER_ACTUALNAME", Label, 20},
    {"SENDTIME", TimeStamp},
};

// A group or a room message: the two differ only in the column naming the chat.
constexpr std::array<TColumnDef, 9> ChatColumns(const char *chatIdColumn)
{
    return {{
        {"MSGID", Ascii, 50},
        {chatIdColumn, Integer},
        {"MSGLEVEL", SmallInt},
        {"CONTENT", Cipher, 8192},
        {"FONT", Label, 50},
        {"SENDER_USERID", Integer},
        {"SENDER_NICKNAME", Label, 20},
        {"SENDER_ACTUALNAME", Label, 20},
        {"SENDTIME", TimeStamp},
    }};
}
constexpr auto GroupColumns = ChatColumns("GROUPID");
constexpr auto RoomColumns = ChatColumns("ROOMID");

// MOBILE is a key of the selections: kept whole, so an over-long number is
// refused rather than stored as another number.
constexpr TColumnDef SMSColumns[] = {
    {"MSGID", Ascii, 50},      {"FLAG", SmallInt},   {"USERID", Integer},     {"MOBILE", Text, 20},
    {"CONTENT", Cipher, 8192}, {"STATUS", SmallInt}, {"SENDTIME", TimeStamp},
};

constexpr TColumnDef SysColumns[] = {
    {"SID", BigInt},         {"MSGTYPE", SmallInt}, {"CATEGORYID", Integer},
    {"CATEGORY", Label, 50}, {"TITLE", Label, 50},  {"CONTENT", Cipher, 8192},
    {"LINK", Text, 2048},    {"READED", SmallInt},  {"SENDER", Integer},
    {"SENDTIME", TimeStamp},
};

// Every page is read in SENDTIME order from its nearer end, so each selection
// has an index to walk in both directions; without them the engine sorts the
// whole selection for every page. A conversation's pages are ranges of its
// places (PLACE indexes), one range per direction of a pair.
constexpr TIndexDef MessageIndexes[] = {
    {"PAIR", "SENDER_USERID, RECEIVER_USERID, SENDTIME"},
    {"TIME", "SENDTIME"},
    {"TIMED", "SENDTIME", true},
    {"PLACE", "SENDER_USERID, RECEIVER_USERID, PLACE"},
};
constexpr TIndexDef GroupIndexes[] = {
    {"SEL", "GROUPID, SENDTIME"},
    {"SELD", "GROUPID, SENDTIME", true},
    {"PLACE", "GROUPID, PLACE"},
};
constexpr TIndexDef RoomIndexes[] = {
    {"SEL", "ROOMID, SENDTIME"},
    {"SELD", "ROOMID, SENDTIME", true},
    {"PLACE", "ROOMID, PLACE"},
};
constexpr TIndexDef SMSIndexes[] = {
    {"USER", "USERID, SENDTIME"},
    {"USERD", "USERID, SENDTIME", true},
    {"MOBILE", "USERID, MOBILE, SENDTIME"},
    {"MOBILED", "USERID, MOBILE, SENDTIME", true},
};
constexpr TIndexDef SysIndexes[] = {
    {"CAT", "CATEGORYID, SENDTIME"},
    {"CATD", "CATEGORYID, SENDTIME", true},
    {"TIME", "SENDTIME"},
    {"TIMED", "SENDTIME", true},
};

// A one-to-one conversation is its pair of users, in either direction.
constexpr const char *PairLow = "MINVALUE(%1SENDER_USERID, %1RECEIVER_USERID)";
constexpr const char *PairHigh = "MAXVALUE(%1SENDER_USERID, %1RECEIVER_USERID)";

const std::array<TTableDef, TableCount> TableDefs = {{
    {tbMessages, "MESSAGES", MessageColumns, "MSGID", MessageIndexes, PairLow, PairHigh},
    {tbBackupMessages, "BACKUPMESSAGES", MessageColumns, "MSGID", MessageIndexes, PairLow,
     PairHigh},
    {tbGroupMessages, "GROUPMESSAGES", GroupColumns, "MSGID", GroupIndexes, "%1GROUPID", "0"},
    {tbGroupBackupMessages, "GROUPBACKUPMESSAGES", GroupColumns, "MSGID", GroupIndexes, "%1GROUPID",
     "0"},
    {tbRoomMessages, "ROOMMESSAGES", RoomColumns, "MSGID", RoomIndexes, "%1ROOMID", "0"},
    {tbRoomBackupMessages, "ROOMBACKUPMESSAGES", RoomColumns, "MSGID", RoomIndexes, "%1ROOMID",
     "0"},
    {tbSMSMsgs, "SMSMSGS", SMSColumns, "MSGID", SMSIndexes},
    {tbBackupSMSMsgs, "BACKUPSMSMSGS", SMSColumns, "MSGID", SMSIndexes},
    {tbSysMsgs, "SYSMSGS", SysColumns, "SID", SysIndexes},
}};

QString ColumnTypeSql(const TColumnDef &column)
{
    switch (column.Type) {
    case Ascii:
        return QStringLiteral("VARCHAR(%1) CHARACTER SET ASCII").arg(column.Length);
    case Text:
    case Label:
    case Cipher:
        return QStringLiteral("VARCHAR(%1)").arg(column.Length);
    case SmallInt:
        return QStringLiteral("SMALLINT");
    case Integer:
        return QStringLiteral("INTEGER");
    case BigInt:
        return QStringLiteral("BIGINT");
    case TimeStamp:
        return QStringLiteral("TIMESTAMP");
    }
    return QString();
}

QString Name(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

int TTableDef::ColumnIndex(const char *name) const
{
    for (size_t i = 0; i < Columns.size(); ++i) {
        if (std::strcmp(Columns[i].Name, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const TTableDef &Table(TTableId id)
{
    return TableDefs[id];
}

std::span<const TTableDef> Tables()
{
    return TableDefs;
}

QString CreateTableSql(const TTableDef &table)
{
    QStringList columns;
    for (const TColumnDef &column : table.Columns)
        columns << Name(column.Name) + u' ' + ColumnTypeSql(column) + QStringLiteral(" NOT NULL");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Name(table.Name), columns.join(u", "));
}

QString PrimaryKeySql(const TTableDef &table)
{
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT PK_%1 PRIMARY KEY (%2)")
        .arg(Name(table.Name), Name(table.KeyColumn));
}

QString IndexName(const TTableDef &table, const TIndexDef &index)
{
    return QStringLiteral("IX_%1_%2").arg(Name(table.Name), Name(index.Suffix));
}

QString CreateIndexSql(const TTableDef &table, const TIndexDef &index)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.Descending ? QStringLiteral("DESCENDING ") : QString(), IndexName(table, index),
             Name(table.Name), Name(index.Columns));
}

// Qt's Firebird driver attaches in UTF8, which describes a VARCHAR(8192) of
// this database's character set as 8191 characters (4 bytes each, within the
// 32765-byte limit). The hexadecimal content therefore travels as bytes of
// character set NONE, checked against the column's own size.
QString InsertSql(const TTableDef &table, bool withPlace)
{
    QStringList names;
    QStringList values;
    for (const TColumnDef &column : table.Columns) {
        names << Name(column.Name);
        values
            << (column.Type == Cipher
                    ? QStringLiteral("CAST(? AS VARCHAR(%1) CHARACTER SET NONE)").arg(column.Length)
                    : QStringLiteral("?"));
    }
    if (withPlace) {
        names << Name(PlaceColumn);
        values << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
        .arg(Name(table.Name), names.join(u", "), values.join(u", "),
             withPlace ? QStringLiteral(" RETURNING ") + RecordNumberSql() : QString());
}

QString SelectListSql(const TTableDef &table)
{
    QStringList names;
    for (const TColumnDef &column : table.Columns) {
        if (column.Type == Cipher)
            names << QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET NONE) AS %1")
                         .arg(Name(column.Name))
                         .arg(column.Length * 3); // the column's bytes
        else if (column.Type == TimeStamp)
            names << MillisecondsSql(Name(column.Name)) +
                         QStringLiteral(" AS %1_MS").arg(Name(column.Name));
        else
            names << Name(column.Name);
    }
    return names.join(u", ");
}

QString CreateCountTableSql()
{
    return QStringLiteral("CREATE TABLE %1 (TABLEID SMALLINT NOT NULL, KEY1 INTEGER NOT NULL, "
                          "KEY2 INTEGER NOT NULL, ROWCOUNT BIGINT NOT NULL)")
        .arg(Name(CountTableName));
}

QString CountPrimaryKeySql()
{
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT PK_%1 PRIMARY KEY (TABLEID, KEY1, KEY2)")
        .arg(Name(CountTableName));
}

QString CountTriggerName(const TTableDef &table)
{
    return QStringLiteral("TC_") + Name(table.Name);
}

namespace
{

// A count key expression of the row named by prefix ("NEW.", "" ...).
QString KeyOf(const char *expression, const char *prefix)
{
    return Name(expression).replace(QStringLiteral("%1"), Name(prefix));
}

// "TABLEID = n AND KEY1 = ... AND KEY2 = ..." of the row named by prefix.
QString CountMatch(const TTableDef &table, const char *prefix)
{
    return QStringLiteral("TABLEID = %1 AND KEY1 = %2 AND KEY2 = %3")
        .arg(QString::number(int(table.Id)), KeyOf(table.CountKey1, prefix),
             KeyOf(table.CountKey2, prefix));
}

} // namespace

QString CreateCountTriggerSql(const TTableDef &table)
{
    const QString counts = Name(CountTableName);
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE "
                          "POSITION 0 AS BEGIN "
                          "IF (NOT INSERTING) THEN "
                          "UPDATE %3 SET ROWCOUNT = ROWCOUNT - 1 WHERE %4; "
                          "IF (NOT DELETING) THEN BEGIN "
                          "UPDATE %3 SET ROWCOUNT = ROWCOUNT + 1 WHERE %5; "
                          "IF (ROW_COUNT = 0) THEN "
                          "INSERT INTO %3 (TABLEID, KEY1, KEY2, ROWCOUNT) VALUES (%6, %7, %8, 1); "
                          "END END")
        .arg(CountTriggerName(table), Name(table.Name), counts, CountMatch(table, "OLD."),
             CountMatch(table, "NEW."), QString::number(int(table.Id)),
             KeyOf(table.CountKey1, "NEW."), KeyOf(table.CountKey2, "NEW."));
}

QString FillCountsSql(const TTableDef &table)
{
    const QString key1 = KeyOf(table.CountKey1, "");
    const QString key2 = KeyOf(table.CountKey2, "");
    // Named in a derived table: a constant key would read as a column place.
    return QStringLiteral("INSERT INTO %1 (TABLEID, KEY1, KEY2, ROWCOUNT) "
                          "SELECT %2, K1, K2, count(*) FROM "
                          "(SELECT %3 AS K1, %4 AS K2 FROM %5) GROUP BY K1, K2")
        .arg(Name(CountTableName), QString::number(int(table.Id)), key1, key2, Name(table.Name));
}

QString CreateOverflowTableSql()
{
    return QStringLiteral("CREATE TABLE %1 (TABLEID SMALLINT NOT NULL, "
                          "MSGKEY VARCHAR(50) CHARACTER SET ASCII NOT NULL, "
                          "CONTENT BLOB SUB_TYPE BINARY NOT NULL)")
        .arg(Name(OverflowTableName));
}

QString OverflowPrimaryKeySql()
{
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT PK_%1 PRIMARY KEY (TABLEID, MSGKEY)")
        .arg(Name(OverflowTableName));
}

QString OverflowTriggerName(const TTableDef &table)
{
    return QStringLiteral("TO_") + Name(table.Name);
}

QString CreateOverflowTriggerSql(const TTableDef &table)
{
    const TColumnDef &key = table.Columns[size_t(table.ColumnIndex(table.KeyColumn))];
    const QString old = QStringLiteral("OLD.") + Name(key.Name);
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE AFTER DELETE POSITION 1 AS BEGIN "
                          "DELETE FROM %3 WHERE TABLEID = %4 AND MSGKEY = %5; END")
        .arg(OverflowTriggerName(table), Name(table.Name), Name(OverflowTableName),
             QString::number(int(table.Id)),
             key.Type == BigInt ? QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(old) : old);
}

QString InsertOverflowSql()
{
    return QStringLiteral("INSERT INTO %1 (TABLEID, MSGKEY, CONTENT) VALUES (?, ?, ?)")
        .arg(Name(OverflowTableName));
}

QString DeleteOverflowSql()
{
    return QStringLiteral("DELETE FROM %1 WHERE TABLEID = ? AND MSGKEY = ?")
        .arg(Name(OverflowTableName));
}

QString SelectOverflowsSql(int count, qsizetype digits)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral("?");
    return QStringLiteral("SELECT MSGKEY, OCTET_LENGTH(CONTENT), SUBSTRING(CONTENT FROM 1 FOR %2), "
                          "CASE WHEN OCTET_LENGTH(CONTENT) > %2 THEN SUBSTRING(CONTENT FROM "
                          "OCTET_LENGTH(CONTENT) - 31 FOR 32) END "
                          "FROM %1 WHERE TABLEID = ? AND MSGKEY IN (%3)")
        .arg(Name(OverflowTableName))
        .arg(digits)
        .arg(keys.join(QStringLiteral(", ")));
}

qsizetype ContentHeadLength(const TTableDef &table)
{
    const int column = table.ColumnIndex("CONTENT");
    if (column < 0)
        return 0;
    // The cipher holds the text's UTF-16 units and a NUL in whole 16-byte
    // blocks, written as two hexadecimal digits a byte.
    const qsizetype bytes = table.Columns[size_t(column)].Length / 2 / 16 * 16;
    return bytes / 2 - 1;
}

QString AddPlaceColumnSql(const TTableDef &table)
{
    return QStringLiteral("ALTER TABLE %1 ADD %2 BIGINT").arg(Name(table.Name), Name(PlaceColumn));
}

QString NumberPlacesSql(const TTableDef &table, const QString &where)
{
    QStringList parameters;
    QString body;
    for (const QChar c : where) {
        if (c != u'?') {
            body += c;
            continue;
        }
        const QString name = QStringLiteral("P%1").arg(parameters.size() + 1);
        parameters << name + QStringLiteral(" INTEGER = ?");
        body += u':' + name;
    }
    // The rows are walked as a page read walks them, so equal times keep the
    // order pages have always shown.
    return QStringLiteral("EXECUTE BLOCK %1AS DECLARE N BIGINT = 0; "
                          "DECLARE K CHAR(8) CHARACTER SET OCTETS; BEGIN "
                          "FOR SELECT RDB$DB_KEY FROM %2 WHERE %3 ORDER BY SENDTIME INTO :K DO "
                          "BEGIN N = N + 1; UPDATE %2 SET %4 = :N WHERE RDB$DB_KEY = :K; END END")
        .arg(parameters.isEmpty() ? QString()
                                  : u'(' + parameters.join(u", ") + QStringLiteral(") "),
             Name(table.Name), body, Name(PlaceColumn));
}

QString RecordNumberSql()
{
    QStringList bytes;
    for (int i = 0; i < 4; ++i)
        bytes << QStringLiteral("%1 * ASCII_VAL(SUBSTRING(RDB$DB_KEY FROM %2 FOR 1))")
                     .arg(qint64(1) << (8 * i))
                     .arg(5 + i);
    return QStringLiteral("CAST(%1 AS BIGINT)").arg(bytes.join(QStringLiteral(" + ")));
}

// Milliseconds since 1899-12-30 (TDateTime zero) as BIGINT, null for null:
// the time comes back as stored, without the driver's local-time handling.
QString MillisecondsSql(const QString &expression)
{
    return QStringLiteral("DATEDIFF(MILLISECOND FROM TIMESTAMP '1899-12-30 00:00:00' TO %1)")
        .arg(expression);
}

QString FromMillisecondsSql()
{
    return QStringLiteral(
        "DATEADD(MILLISECOND, CAST(? AS BIGINT), TIMESTAMP '1899-12-30 00:00:00')");
}

} // namespace USERDBSchema
