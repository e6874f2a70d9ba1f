#pragma once
// The tables of the history database, described once: the description
// drives CREATE TABLE, the primary key, the extra indexes, INSERT and the
// column list that rows are read from.

#include <QString>
#include <span>

namespace USERDBSchema
{

enum class TColumnType {
    Ascii,     // VARCHAR(n) CHARACTER SET ASCII (message ids)
    Text,      // VARCHAR(n) in the database's character set, kept whole
    Label,     // VARCHAR(n), informational: cut to n before writing
    Cipher,    // VARCHAR(n) holding the enciphered content as hexadecimal
    SmallInt,  // SMALLINT
    Integer,   // INTEGER
    BigInt,    // BIGINT
    TimeStamp, // TIMESTAMP, whole seconds
};

struct TColumnDef {
    const char *Name;
    TColumnType Type;
    int Length = 0; // characters, text columns only
};

struct TIndexDef {
    const char *Suffix;  // the index is IX_<table>_<suffix>
    const char *Columns; // comma-separated
    bool Descending = false;
};

// Stored as the table's number in the table of counts: never renumber.
enum TTableId {
    tbMessages,
    tbBackupMessages,
    tbGroupMessages,
    tbGroupBackupMessages,
    tbRoomMessages,
    tbRoomBackupMessages,
    tbSMSMsgs,
    tbBackupSMSMsgs,
    tbSysMsgs,
};
inline constexpr int TableCount = 9;

struct TTableDef {
    TTableId Id;
    const char *Name;
    std::span<const TColumnDef> Columns;
    const char *KeyColumn;
    std::span<const TIndexDef> Indexes;
    // Conversation tables: the two expressions naming a row's conversation
    // in the table of counts, "%1" standing for the row ("NEW.", ...);
    // null: the table's counts are not stored.
    const char *CountKey1 = nullptr;
    const char *CountKey2 = nullptr;

    int ColumnIndex(const char *name) const; // -1 when absent
    // Conversation tables also keep each row's place in its conversation.
    bool Placed() const { return CountKey1 != nullptr; }
};

// In creation order (the order of TTableId).
const TTableDef &Table(TTableId id);
std::span<const TTableDef> Tables();

QString CreateTableSql(const TTableDef &table);
QString PrimaryKeySql(const TTableDef &table);
QString IndexName(const TTableDef &table, const TIndexDef &index);
QString CreateIndexSql(const TTableDef &table, const TIndexDef &index);
// Every column in order, one "?" each; withPlace: PlaceColumn last, and the
// statement returns the row's RecordNumberSql.
QString InsertSql(const TTableDef &table, bool withPlace = false);
// Every column in order, for "SELECT <list> FROM <table> ...". Time stamps
// come as MillisecondsSql, CONTENT as bytes (see InsertSql).
QString SelectListSql(const TTableDef &table);
// The number of rows of each conversation, kept by a trigger of each
// conversation table (so writes of any build count) and filled once from the
// rows when a file first gets it. A row with TABLEID CountsFilledMark says
// the fill is complete.
inline constexpr const char *CountTableName = "HISTORYCOUNTS";
inline constexpr int CountsFilledMark = -1;
QString CreateCountTableSql();
QString CountPrimaryKeySql();
QString CountTriggerName(const TTableDef &table);
QString CreateCountTriggerSql(const TTableDef &table);
// Adds the counts of every conversation of table.
QString FillCountsSql(const TTableDef &table);

// The part of a content that its row's enciphered column cannot hold: the
// row keeps the head (so files stay readable by builds without this table)
// and the rest, enciphered as the column is, goes here under the row's table
// and key (MSGID, or SID as decimal text). A trigger of each history table
// deletes it with its row, whatever build deletes the row.
inline constexpr const char *OverflowTableName = "HISTORYOVERFLOW";
QString CreateOverflowTableSql();
QString OverflowPrimaryKeySql();
QString OverflowTriggerName(const TTableDef &table);
QString CreateOverflowTriggerSql(const TTableDef &table);
QString InsertOverflowSql();
// Deletes the overflow of a table ("?") and key ("?").
QString DeleteOverflowSql();
// The overflows of count keys of a table ("?" for the table, then one for
// each key), each as its key, its length in hexadecimal digits, its first
// digits (whole cipher blocks: the start of the text), and, when it is
// longer, its last block (where the text ends): a long overflow is never
// read whole.
QString SelectOverflowsSql(int count, qsizetype digits);
// The most UTF-16 units of content a row's enciphered column holds.
qsizetype ContentHeadLength(const TTableDef &table);

// A row's 1-based place in its conversation in send-time order (equal times
// in the order an ascending walk of the time index gives them), so any page
// is one index range read. Added to the conversation tables, not created
// with them: files made before it stay as they are for older builds, which
// write rows without a place (null) that the manager numbers when it next
// reads that conversation.
inline constexpr const char *PlaceColumn = "PLACE";
QString AddPlaceColumnSql(const TTableDef &table);
// Numbers every row of one conversation of table from 1, in send-time order.
// where selects the conversation with "?" for integer parameters, bound in
// order.
QString NumberPlacesSql(const TTableDef &table, const QString &where);

// The record number of a row, from RDB$DB_KEY as the engine lays it out
// (relation, then the number, least significant byte first): rows of equal
// keys come from an index in this order.
QString RecordNumberSql();

// Milliseconds since 1899-12-30 of a TIMESTAMP expression (null stays null).
QString MillisecondsSql(const QString &expression);
// The TIMESTAMP of a bound BIGINT count of such milliseconds.
QString FromMillisecondsSql();

} // namespace USERDBSchema
