#include "VTCore_USERDB.h"

#include "AES.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_FirebirdEmbedded.h"
#include "VTCore_MessageBound.h"
#include "VTCore_USERDBFile.h"
#include "VTException.h"
#include "VTQueuedCall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using namespace USERDBSchema;

TUSERDBSettings USERDBSettings;

namespace
{

TErrorSite Site(const char *method, const char *position = "")
{
    return {CorePackage, VTCore_USERDBUnit, method, position};
}

[[noreturn]] void Fail(const QSqlError &error)
{
    throw Exception(error.text());
}

// A row not to be tried again (reported, but see ReportStoredKey): its key
// is stored already (the row is there), or this file cannot take it at all (a
// long content without the table of overflows).
struct TRowSettled : Exception {
    using Exception::Exception;
};
// Settled because the row's key is stored already.
struct TKeyStored : TRowSettled {
    using TRowSettled::TRowSettled;
};
// The engine's code of a unique or primary key violation.
const QString DuplicateKeyCode = QStringLiteral("-803");

// A key stored already is a fault worth a report, except where the same row
// comes again by design: the server sends a system message anew at each
// login until it hears the message arrived.
bool ReportStoredKey(TTableId id)
{
    return id != tbSysMsgs;
}

void Exec(QSqlQuery &query)
{
    if (!query.exec())
        Fail(query.lastError());
}

// Runs an insert; a key already stored raises TKeyStored.
void ExecInsert(QSqlQuery &query)
{
    if (query.exec())
        return;
    const QSqlError error = query.lastError();
    query.finish();
    if (error.nativeErrorCode() == DuplicateKeyCode)
        throw TKeyStored(error.text());
    Fail(error);
}

void Prepare(QSqlQuery &query, const QString &sql, const QVariantList &args = {})
{
    if (!query.prepare(sql))
        Fail(query.lastError());
    // Only a statement just prepared surely has no cursor open.
    FirebirdEmbedded::MarkCursorOpen(query);
    for (const QVariant &arg : args)
        query.addBindValue(arg);
}

// Cuts text to length UTF-16 units without splitting a surrogate pair: the
// engine, reached through UTF8, counts a character outside the BMP as two.
QString CutToLength(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    int cut = length;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

QDateTime WholeSecondsTime(TDateTime value)
{
    TTimeStamp stamp = DateTime::ToTimeStamp(value);
    stamp.Time -= stamp.Time % 1000;
    // UTC: a plain wall-clock value, never moved by a daylight-saving gap.
    return DateTime::TimeStampToQDateTime(stamp, Qt::UTC);
}

TDateTime FromMilliseconds(qint64 ms)
{
    qint64 days = ms / DateTime::MSecsPerDay;
    qint64 rest = ms % DateTime::MSecsPerDay;
    if (rest < 0) {
        --days;
        rest += DateTime::MSecsPerDay;
    }
    return DateTime::FromTimeStamp(
        {static_cast<qint32>(rest), static_cast<qint32>(days + DateTime::DateDelta)});
}

// A text the column cannot hold is refused here: the driver would cut a
// parameter to its described size without a word.
void CheckFits(const TColumnDef &column, qsizetype size)
{
    if (size > column.Length)
        throw Exception(QStringLiteral("%1 is longer than %2 characters")
                            .arg(QString::fromLatin1(column.Name))
                            .arg(column.Length));
}

QString Fitting(const TColumnDef &column, const QString &text)
{
    CheckFits(column, text.size());
    return text;
}

// The hexadecimal digits EncryptString makes of a text of size characters:
// its UTF-16 units and a NUL, zero-filled to whole 16-byte blocks.
qsizetype CipherDigits(qsizetype size)
{
    const qsizetype bytes = 2 * (size + 1);
    return 2 * ((bytes + 15) / 16 * 16);
}

// Cuts content to the head its row holds and returns the rest (empty when it
// fits), never between the two halves of a surrogate pair: a build without
// the table of overflows shows the head as it is.
QString SplitContent(const TTableDef &table, QString &content)
{
    qsizetype cut = ContentHeadLength(table);
    if (content.size() <= cut)
        return QString();
    if (cut > 0 && content.at(cut - 1).isHighSurrogate())
        --cut;
    QString rest = content.mid(cut);
    content.truncate(cut);
    return rest;
}

// A row's content completed from its overflow, read as SelectOverflowsSql
// gives it: the overflow's length in hexadecimal digits, its first digits
// and, when those are not all of it, its last block. A longer text than
// the bound keeps is cut as BoundMessage cuts it. Raises for an overflow
// that does not decipher.
QString CompletedContent(const QString &head, qint64 length, const QByteArray &first,
                         const QByteArray &last)
{
    const QString start = DecryptString(QString::fromLatin1(first), USERDBSettings.ContentKeyText);
    if (length <= first.size())
        return BoundMessage(head + start);
    // Whole blocks of 32 digits, the text's end (a NUL) in the last.
    if (length % 32 != 0 || first.size() % 32 != 0 || last.size() != 32)
        throw Exception(QStringLiteral("an overflow of %1 digits is not whole blocks").arg(length));
    const QString end = DecryptString(QString::fromLatin1(last), USERDBSettings.ContentKeyText);
    const qint64 units = (length / 32 - 1) * 8 + end.size();
    return CutMessage(head + start, head.size() + units);
}

// A row's values as written: the texts of enciphered columns enciphered,
// on the history's thread.
QVariantList Enciphered(const TTableDef &table, QVariantList values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        if (table.Columns[size_t(i)].Type == TColumnType::Cipher)
            values[i] = EncryptString(values[i].toString(), USERDBSettings.ContentKeyText);
    return values;
}

[[noreturn]] void WrongField(const TColumnDef &column)
{
    throw Exception(QStringLiteral("the row's field does not fit column %1")
                        .arg(QString::fromLatin1(column.Name)));
}

// The values a column is written with, one per kind of field.
QVariant ColumnValue(const TColumnDef &column, const QString &field)
{
    switch (column.Type) {
    case TColumnType::Ascii:
    case TColumnType::Text:
        return Fitting(column, field);
    case TColumnType::Label:
        return CutToLength(field, column.Length);
    case TColumnType::Cipher:
        // Enciphered when written (Enciphered); refused now all the same.
        CheckFits(column, CipherDigits(field.size()));
        return field;
    default:
        WrongField(column);
    }
}

QVariant ColumnValue(const TColumnDef &column, TDateTime field)
{
    if (column.Type != TColumnType::TimeStamp)
        WrongField(column);
    return WholeSecondsTime(field);
}

template <class T>
requires std::is_integral_v<T> QVariant ColumnValue(const TColumnDef &column, T field)
{
    switch (column.Type) {
    case TColumnType::SmallInt:
        return int(qint16(field));
    case TColumnType::Integer:
        return int(qint32(field));
    case TColumnType::BigInt:
        return qlonglong(field);
    default:
        WrongField(column);
    }
}

// The table's columns in order, matched to the row's fields in order.
template <class Row, class Visit>
void ForEachColumn(const TTableDef &table, Row &row, Visit &&visit)
{
    constexpr auto fields = std::remove_const_t<Row>::Columns();
    constexpr size_t count = std::tuple_size_v<decltype(fields)>;
    if (table.Columns.size() != count)
        throw Exception(QStringLiteral("row shape does not match table %1").arg(table.Name));
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (visit(row.*std::get<I>(fields), table.Columns[I], int(I)), ...);
    }
    (std::make_index_sequence<count>{});
}

template <class Row> QVariantList RowValues(const TTableDef &table, const Row &row)
{
    QVariantList values;
    values.reserve(qsizetype(table.Columns.size()));
    ForEachColumn(table, row, [&](const auto &field, const TColumnDef &column, int) {
        values << ColumnValue(column, field);
    });
    return values;
}

void AssignColumn(QString &field, const QVariant &value, const TColumnDef &column)
{
    field = value.toString();
    if (column.Type == TColumnType::Cipher && !field.isEmpty())
        field = DecryptString(field, USERDBSettings.ContentKeyText);
}

void AssignColumn(TDateTime &field, const QVariant &value, const TColumnDef &)
{
    field = FromMilliseconds(value.toLongLong());
}

template <class T>
requires std::is_integral_v<T>
void AssignColumn(T &field, const QVariant &value, const TColumnDef &)
{
    field = static_cast<T>(value.toLongLong());
}

template <class Row> Row ReadRow(const QSqlQuery &query, const TTableDef &table)
{
    Row row;
    ForEachColumn(table, row, [&](auto &field, const TColumnDef &column, int i) {
        AssignColumn(field, query.value(i), column);
    });
    return row;
}

// The name each table's insert is reported under, in the order of TTableId.
constexpr std::array<const char *, TableCount> InsertMethods = {
    "TUSERDBManager.AddMessage",      "TUSERDBManager.AddBackupMessage",
    "TUSERDBManager.AddGroupMessage", "TUSERDBManager.AddGroupBackupMessage",
    "TUSERDBManager.AddRoomMessage",  "TUSERDBManager.AddRoomBackupMessage",
    "TUSERDBManager.AddSMSMsg",       "TUSERDBManager.AddBackupSMSMsg",
    "TUSERDBManager.AddSysMsg",
};

TTableId Twin(THistoryCopy copy, TTableId live, TTableId backup)
{
    return copy == THistoryCopy::Backup ? backup : live;
}

QString CountKeyOf(const char *kind, qint64 id)
{
    return QString::fromLatin1(kind) + QString::number(id);
}

// The engine compares texts with trailing blanks ignored; so does the key.
QString MobileKey(const QString &mobile)
{
    qsizetype end = mobile.size();
    while (end > 0 && mobile.at(end - 1) == u' ')
        --end;
    return u'm' + mobile.left(end);
}

// " WHERE (selection) AND extra", either part optional.
QString WhereSql(const QString &selection, const QString &extra = QString())
{
    QStringList parts;
    if (!selection.isEmpty())
        parts << u'(' + selection + u')';
    if (!extra.isEmpty())
        parts << extra;
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Remembered places per selection, at most.
constexpr size_t MaxAnchors = 4096;

// A selection read by time, counted by a walk in page order that notes a
// known place every AnchorStep rows or so: counting visits every row anyway,
// and a page anywhere is then a short walk from a place known. Each noted
// place starts its time, more than 2 ms after the row before it (1 ms more
// than a page read asks of a place, for the rounding of the times here).
constexpr qint64 AnchorStep = 256;

struct TCountWalk {
    qint64 Rows = 0;
    std::vector<std::pair<qint64, qint64>> Anchors; // place -> send time (ms)
};

TCountWalk CountByWalk(QSqlDatabase &db, const TTableDef &table, const QString &where,
                       const QVariantList &args)
{
    // The walk runs in the engine: only the noted places and the count
    // come back. The selection's parameters become the block's.
    QStringList inputs;
    QString inner;
    qsizetype next = 0;
    for (const QChar c : where) {
        if (c != u'?') {
            inner += c;
            continue;
        }
        const QVariant &arg = args.value(next);
        const QString type =
            arg.typeId() == QMetaType::QString
                ? QStringLiteral("VARCHAR(%1)").arg(std::max<qsizetype>(1, arg.toString().size()))
                : QStringLiteral("BIGINT");
        inputs << QStringLiteral("P%1 %2 = ?").arg(next).arg(type);
        inner += QStringLiteral(":P%1").arg(next++);
    }
    const QString sql =
        QStringLiteral(
            "EXECUTE BLOCK %1RETURNS (PLACE BIGINT, MS BIGINT) AS "
            "DECLARE T TIMESTAMP; DECLARE PREV TIMESTAMP; DECLARE NEXTAT BIGINT = %2; "
            "BEGIN PLACE = 0; "
            "FOR SELECT SENDTIME FROM %3%4 ORDER BY SENDTIME ASC INTO :T DO BEGIN "
            "PLACE = PLACE + 1; "
            "IF (PLACE >= NEXTAT) THEN IF (PREV < DATEADD(-2 MILLISECOND TO T)) THEN BEGIN "
            "MS = %5; SUSPEND; NEXTAT = PLACE + %2; END "
            "PREV = T; END "
            "MS = NULL; SUSPEND; END")
            .arg(inputs.isEmpty() ? QString() : u'(' + inputs.join(u", ") + QStringLiteral(") "))
            .arg(AnchorStep)
            .arg(QString::fromLatin1(table.Name), WhereSql(inner),
                 MillisecondsSql(QStringLiteral("T")));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    Prepare(query, sql, args);
    Exec(query);
    TCountWalk walk;
    while (query.next()) {
        if (query.value(1).isNull())
            walk.Rows = query.value(0).toLongLong();
        else
            walk.Anchors.emplace_back(query.value(0).toLongLong(), query.value(1).toLongLong());
    }
    if (query.lastError().isValid())
        Fail(query.lastError());
    // A very long selection keeps every few of its places: a bounded number.
    if (const size_t most = MaxAnchors / 2; walk.Anchors.size() > most) {
        const size_t every = (walk.Anchors.size() + most - 1) / most;
        std::vector<std::pair<qint64, qint64>> kept;
        for (size_t i = 0; i < walk.Anchors.size(); i += every)
            kept.push_back(walk.Anchors[i]);
        walk.Anchors = std::move(kept);
    }
    return walk;
}

std::atomic<int> NextConnectionNumber{0};

QString NewConnectionName()
{
    return QStringLiteral("USERDB#%1").arg(NextConnectionNumber.fetch_add(1) + 1);
}

// A connection of its own to a file other than the manager's, opened at
// construction (raising Exception on failure) and removed with the object.
struct TScopedConnection {
    explicit TScopedConnection(const QString &path, const QString &options = QString())
        : Name(NewConnectionName()),
          Database(QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), Name))
    {
        Database.setDatabaseName(path);
        Database.setUserName(USERDBSettings.UserName);
        Database.setPassword(USERDBSettings.Password);
        Database.setConnectOptions(options);
        if (!Database.open())
            Fail(Database.lastError());
    }
    ~TScopedConnection()
    {
        Database.close();
        Database = QSqlDatabase();
        QSqlDatabase::removeDatabase(Name);
    }
    TScopedConnection(const TScopedConnection &) = delete;
    TScopedConnection &operator=(const TScopedConnection &) = delete;

    QString Name;
    QSqlDatabase Database;
};

QStringList UserTableNames(QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    Prepare(query, QStringLiteral("SELECT RDB$RELATION_NAME AS TABLE_NAME FROM RDB$RELATIONS "
                                  "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_SOURCE IS NULL"));
    Exec(query);
    while (query.next() && !query.value(0).isNull())
        names << query.value(0).toString().trimmed();
    return names;
}

// Whether any table of ours can be found in a file the normal open refused:
// read without a character set, which a half-made file may lack. Empty when
// the engine cannot open it either.
std::optional<bool> HoldsUserTable(const QString &path)
{
    try {
        TScopedConnection connection(path, QStringLiteral("ISC_DPB_LC_CTYPE=NONE"));
        return !UserTableNames(connection.Database).isEmpty();
    } catch (...) {
        return std::nullopt;
    }
}

void CreateTableOn(QSqlDatabase &db, const TTableDef &table)
{
    QSqlQuery query(db);
    Prepare(query, CreateTableSql(table));
    Exec(query);
    Prepare(query, PrimaryKeySql(table));
    Exec(query);
}

// Files made without the indexes stay valid: they get them at the next open.
// strict: a failure raises; otherwise each is reported and the others made.
void CreateMissingIndexesOn(QSqlDatabase &db, bool strict)
{
    QSet<QString> present;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        Prepare(query, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        Exec(query);
        while (query.next())
            present.insert(query.value(0).toString().trimmed().toUpper());
    }
    for (const TTableDef &table : Tables()) {
        for (const TIndexDef &index : table.Indexes) {
            if (present.contains(IndexName(table, index)))
                continue;
            const auto create = [&] {
                QSqlQuery query(db);
                Prepare(query, CreateIndexSql(table, index));
                Exec(query);
            };
            if (strict)
                create();
            else
                Guarded(Site("TUSERDBManager.OpenDatabase"), create);
        }
    }
}

bool Exists(QSqlDatabase &db, const QString &sql, const QVariantList &args = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    Prepare(query, sql, args);
    Exec(query);
    return query.next();
}

void Run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    Prepare(query, sql);
    Exec(query);
}

// The tables of the file that have the place column.
QSet<QString> PlacedTableNames(QSqlDatabase &db)
{
    QSet<QString> names;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    Prepare(query,
            QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATION_FIELDS WHERE "
                           "RDB$FIELD_NAME = ?"),
            {QString::fromLatin1(PlaceColumn)});
    Exec(query);
    while (query.next())
        names.insert(query.value(0).toString().trimmed());
    return names;
}

// Gives the conversation tables of the file their place column; before the
// indexes, which use it. strict: a failure raises; otherwise each is
// reported and the others made.
void AddPlaceColumnsOn(QSqlDatabase &db, bool strict)
{
    const QSet<QString> present = PlacedTableNames(db);
    const QStringList tables = UserTableNames(db);
    for (const TTableDef &table : Tables()) {
        const QString name = QString::fromLatin1(table.Name);
        if (!table.Placed() || present.contains(name) || !tables.contains(name))
            continue;
        const auto add = [&] { Run(db, AddPlaceColumnSql(table)); };
        if (strict)
            add();
        else
            Guarded(Site("TUSERDBManager.OpenDatabase", "places"), add);
    }
}

// Gives the file its table of counts and every conversation table its
// trigger, and fills the counts from the rows where they may be incomplete
// (new to the file, a trigger just made, or an earlier fill cut short).
void MakeCountsOn(QSqlDatabase &db)
{
    const QString counts = QString::fromLatin1(CountTableName);
    if (!Exists(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                {counts})) {
        Run(db, CreateCountTableSql());
        Run(db, CountPrimaryKeySql());
    }
    bool made = false;
    for (const TTableDef &table : Tables()) {
        if (!table.CountKey1 ||
            Exists(db, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"),
                   {CountTriggerName(table)}))
            continue;
        Run(db, CreateCountTriggerSql(table));
        made = true;
    }
    if (!made && Exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE TABLEID = %2")
                                .arg(counts)
                                .arg(CountsFilledMark)))
        return;
    if (!db.transaction())
        Fail(db.lastError());
    try {
        Run(db, QStringLiteral("DELETE FROM ") + counts);
        for (const TTableDef &table : Tables()) {
            if (table.CountKey1)
                Run(db, FillCountsSql(table));
        }
        Run(db,
            QStringLiteral("INSERT INTO %1 (TABLEID, KEY1, KEY2, ROWCOUNT) VALUES (%2, 0, 0, 0)")
                .arg(counts)
                .arg(CountsFilledMark));
        if (!db.commit())
            Fail(db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Gives the file its table of overflows and every history table it holds the
// trigger that deletes a row's overflow with it.
void MakeOverflowOn(QSqlDatabase &db)
{
    const QStringList tables = UserTableNames(db);
    if (!tables.contains(QString::fromLatin1(OverflowTableName))) {
        Run(db, CreateOverflowTableSql());
        Run(db, OverflowPrimaryKeySql());
    }
    for (const TTableDef &table : Tables()) {
        if (!tables.contains(QString::fromLatin1(table.Name)) ||
            Exists(db, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"),
                   {OverflowTriggerName(table)}))
            continue;
        Run(db, CreateOverflowTriggerSql(table));
    }
}

// Milliseconds since 1899-12-30 of a row's send time as written.
qint64 MillisecondsOf(TDateTime value)
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return zero.msecsTo(WholeSecondsTime(value));
}

// Names the schema a template file holds: a build that changes the schema
// makes a template of its own instead of copying an older one.
QString SchemaTag()
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const TTableDef &table : Tables()) {
        hash.addData(CreateTableSql(table).toUtf8());
        hash.addData(PrimaryKeySql(table).toUtf8());
        for (const TIndexDef &index : table.Indexes)
            hash.addData(CreateIndexSql(table, index).toUtf8());
        if (table.CountKey1)
            hash.addData(CreateCountTriggerSql(table).toUtf8());
        if (table.Placed())
            hash.addData(AddPlaceColumnSql(table).toUtf8());
        hash.addData(CreateOverflowTriggerSql(table).toUtf8());
    }
    hash.addData(CreateCountTableSql().toUtf8());
    hash.addData(CreateOverflowTableSql().toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(12));
}

} // namespace

namespace
{

int WaitLimitMsOfEnvironment()
{
    bool shortened = false;
    const int limit = qEnvironmentVariableIntValue(HistoryWaitVariable, &shortened);
    return shortened && limit > 0 ? limit : USERDBSettings.WaitLimitMs;
}

// Managers whose thread is held in the engine now.
std::atomic<int> StuckManagers{0};

// Managers let go with their thread held: kept for good, where a leak check
// still finds them.
std::vector<std::unique_ptr<TUSERDBManager>> &KeptManagers()
{
    static auto *kept = new std::vector<std::unique_ptr<TUSERDBManager>>;
    return *kept;
}
std::mutex KeptManagersLock;

} // namespace

TUSERDBManager::TUSERDBManager()
    : FWaitLimitMs(WaitLimitMsOfEnvironment()), FReceiver(std::make_unique<QObject>()),
      FWriter([this] { CommitPending(); }, std::chrono::milliseconds(CommitPatienceMs),
              std::chrono::milliseconds(FWaitLimitMs))
{
    // Writes wait for no caller: a write held in the engine (on a lock of
    // its shared memory that a stopped process holds) is found by this
    // watch. Dropped with the receiver.
    if (QThread::currentThread()->eventDispatcher()) {
        auto *watch = new QTimer(FReceiver.get());
        QObject::connect(watch, &QTimer::timeout, FReceiver.get(), [this] { WatchProgress(); });
        watch->start(WaitLimit());
    }
}

TUSERDBManager::~TUSERDBManager()
{
    CloseDatabase();
    // Nothing runs on the thread once it is joined; steps it left for the
    // receiver are dropped with it.
    FWriter.Stop();
}

void TUSERDBManager::Dispose(std::unique_ptr<TUSERDBManager> manager)
{
    if (!manager)
        return;
    // Whoever it would tell may be going too.
    manager->FOnUnavailable = nullptr;
    manager->FOnAvailable = nullptr;
    if (!manager->Stuck()) {
        manager->CloseDatabase();
        if (!manager->Stuck() && manager->FWriter.Stop(manager->WaitLimit())) {
            manager.reset();
            return;
        }
    } else {
        manager->CloseDatabase(); // handed over: runs if the thread comes back
    }
    manager->FWriter.Stop(std::chrono::milliseconds(0));
    std::lock_guard lock(KeptManagersLock);
    KeptManagers().push_back(std::move(manager));
}

std::chrono::milliseconds TUSERDBManager::WaitLimit() const
{
    return std::chrono::milliseconds(FWaitLimitMs);
}

void TUSERDBManager::SetOnUnavailable(std::function<void()> told)
{
    FOnUnavailable = std::move(told);
}

void TUSERDBManager::SetOnAvailable(std::function<void()> told)
{
    FOnAvailable = std::move(told);
}

void TUSERDBManager::Tell(bool available, quint64 session, bool again)
{
    PostQueuedCall(FReceiver.get(), [this, available, session, again] {
        if (session != FSession.load())
            return; // a logout or a new open came since
        if (session != FToldSession) {
            FToldSession = session;
            FToldUnavailable = false;
        }
        if (FToldUnavailable == !available && !again)
            return;
        FToldUnavailable = !available;
        if (const auto &told = available ? FOnAvailable : FOnUnavailable; told)
            told();
    });
}

void TUSERDBManager::WatchProgress()
{
    // An open has its own watch.
    if (FStuck.load() || FState.load() == TState::Opening || !FWriter.Busy()) {
        FWatchedProgress.reset();
        return;
    }
    const quint64 progress = FWriter.Progress();
    if (FWatchedProgress == progress)
        NoteStuck(false);
    FWatchedProgress = progress;
}

bool TUSERDBManager::Stuck() const
{
    return FStuck.load();
}

bool TUSERDBManager::EngineStuck()
{
    return StuckManagers.load() > 0;
}

bool TUSERDBManager::ShutdownEngine()
{
    return !EngineStuck() && FirebirdEmbedded::Shutdown(std::chrono::milliseconds(
                                 std::min(ShutdownLimitMs, WaitLimitMsOfEnvironment())));
}

bool TUSERDBManager::Settle(const TOpenClaim &claim, TOpenClaimState state)
{
    int running = OpenRunning;
    return claim && claim->compare_exchange_strong(running, state);
}

void TUSERDBManager::WatchOpen(const TOpenClaim &claim, quint64 progress)
{
    // Dropped with the manager.
    QTimer::singleShot(WaitLimit(), FReceiver.get(), [this, claim, progress] {
        if (claim->load() != OpenRunning)
            return;
        if (const quint64 now = FWriter.Progress(); now != progress)
            return WatchOpen(claim, now);
        GiveUpOpen(claim);
    });
}

void TUSERDBManager::NoteStuck(bool openLetGo)
{
    FState.store(TState::Failed);
    const bool news = !FStuck.exchange(true);
    if (news) {
        ++StuckManagers;
        TVTBugReport::ReportError(
            QStringLiteral("the history's thread has not come back from the database engine "
                           "within %1 ms: the history is unavailable until it does, and "
                           "messages are neither stored nor receipted")
                .arg(FWaitLimitMs),
            QString::fromLatin1(CorePackage), QString::fromLatin1(VTCore_USERDBUnit),
            QStringLiteral("TUSERDBManager.OpenDatabase"));
        // Runs once the thread is back, after what was handed over before:
        // an open that was not let go counts again.
        FWriter.Post([this] {
            std::lock_guard lock(FLock);
            NoteState();
            if (FStuck.exchange(false)) {
                --StuckManagers;
                if (FState.load() == TState::Open)
                    Tell(true, FSession.load());
            }
        });
    }
    if (news || openLetGo)
        Tell(false, FSession.load(), openLetGo);
}

TUSERDBManager::TOpenClaim TUSERDBManager::PostOpen(std::function<void()> tried)
{
    auto claim = std::make_shared<std::atomic<int>>(OpenRunning);
    const quint64 session = ++FSession;
    FState.store(TState::Opening);
    FWriter.Post([this, claim, session, tried = std::move(tried)] {
        FFileSession = session;
        OpenOnWriter(claim);
        NoteOpenOutcome();
        if (tried)
            tried();
    });
    if (FStuck.load())
        GiveUpOpen(claim);
    return claim;
}

void TUSERDBManager::GiveUpOpen(const TOpenClaim &claim)
{
    if (Settle(claim, OpenLetGo))
        NoteStuck(true);
}

void TUSERDBManager::InitWhenLoginSuccess(const QString &userRoot)
{
    Guarded(Site("TUSERDBManager.InitWhenLoginSuccess"), [&] {
        SetDBFileName(userRoot + QString::fromLatin1(DatabaseFileName));
        OpenDatabase();
    });
}

void TUSERDBManager::OpenWhenLoginSuccess(const QString &userRoot, std::function<void()> tried)
{
    Guarded(Site("TUSERDBManager.InitWhenLoginSuccess"), [&] {
        SetDBFileName(userRoot + QString::fromLatin1(DatabaseFileName));
        const quint64 progress = FWriter.Progress();
        WatchOpen(PostOpen(std::move(tried)), progress);
    });
}

void TUSERDBManager::UpdateDataWhenLogout()
{
    CloseDatabase();
}

void TUSERDBManager::SetDBFileName(const QString &path)
{
    std::lock_guard lock(FNameLock);
    FFileName = path;
}

QString TUSERDBManager::DBFileName() const
{
    std::lock_guard lock(FNameLock);
    return FFileName;
}

bool TUSERDBManager::Connected() const
{
    // An open handed to the history's thread is waited for, as reads are.
    if (FState.load() == TState::Opening && !FStuck.load()) {
        try {
            FWriter.Call([] {});
        } catch (const TUSERDBWriterBusy &) {
            return false; // the open's own limit tells
        }
    }
    return FState.load() == TState::Open;
}

QStringList TUSERDBManager::TableNames() const
{
    if (FStuck.load())
        return {};
    try {
        return FWriter.Call([this] {
            std::lock_guard lock(FLock);
            return FTableNames;
        });
    } catch (const TUSERDBWriterBusy &) {
        return {};
    }
}

void TUSERDBManager::NoteState()
{
    FState.store(FOpenFailed                                        ? TState::Failed
                 : !FConnectionName.isEmpty() && FDatabase.isOpen() ? TState::Open
                                                                    : TState::Closed);
}

void TUSERDBManager::OpenDatabase()
{
    if (FWriter.OnThread()) {
        OpenOnWriter();
        return;
    }
    const TOpenClaim claim = PostOpen({});
    if (!FWriter.PostAndWait([] {}, WaitLimit()))
        GiveUpOpen(claim);
}

void TUSERDBManager::NoteOpenOutcome()
{
    const TState state = FState.load();
    // Closed: no client library, as without a history; let go: told when
    // it was.
    if (FStuck.load() || (state != TState::Open && state != TState::Failed))
        return;
    const bool open = state == TState::Open;
    const quint64 session = FFileSession;
    Tell(open, session);
    if (!open)
        PostQueuedCall(FReceiver.get(), [this, session] {
            QTimer::singleShot(ReopenDelayMs, FReceiver.get(),
                               [this, session] { Reopen(session); });
        });
}

void TUSERDBManager::Reopen(quint64 session)
{
    const auto current = [this, session] {
        return session == FSession.load() && !FStuck.load() && FState.load() == TState::Failed;
    };
    if (!current())
        return;
    // The history stays unavailable while it is tried: nothing is taken
    // that the try could drop.
    FWriter.Post([this, current] {
        if (!current())
            return;
        OpenOnWriter({}, true);
        NoteOpenOutcome();
    });
}

void TUSERDBManager::OpenOnWriter(const TOpenClaim &claim, bool quiet)
{
    const auto open = [&] {
        std::lock_guard lock(FLock);
        // Whatever the outcome, the callers see it once the open is over;
        // an open let go meanwhile lets its file go.
        struct TNote {
            TUSERDBManager &Manager;
            const TOpenClaim &Claim;
            ~TNote()
            {
                if (Claim && !Settle(Claim, OpenOver)) {
                    Manager.DropConnection();
                    Manager.FOpenFailed = true;
                }
                Manager.NoteState();
            }
        } note{*this, claim};
        // An open connection is another session's file: drop it before
        // anything can fail, so no later write reaches it.
        DropConnection();
        // Until this open completes, a failure is the one report: the calls
        // that follow return their defaults quietly.
        FOpenFailed = true;
        FTableNames.clear();
        if (claim && claim->load() == OpenLetGo)
            return; // told already
        FDBFileName = DBFileName();
        if (FDBFileName.isEmpty())
            throw Exception(QStringLiteral("no database file name"));
        FirebirdEmbedded::PrepareEnvironment();
        const bool placed = !QFileInfo::exists(FDBFileName);
        if (placed) {
            if (!StageNewFile(true)) {
                FOpenFailed = false; // no client library: closed, as without a history
                return;
            }
            USERDBFile::Publish(USERDBFile::TemporaryName(FDBFileName), FDBFileName);
        }
        try {
            Connect();
            MakeSchema();
        } catch (const Exception &e) {
            DropConnection();
            // A file copied from the template just now points at the
            // template itself: its replacement is made directly.
            if (!ReplaceUnusable(e.Message(), !placed))
                throw;
            Connect();
            MakeSchema();
        }
        FOpenFailed = false;
    };
    if (!quiet) {
        Guarded(Site("TUSERDBManager.OpenDatabase"), open);
        return;
    }
    try {
        open();
    } catch (...) {
        // Reported by the open that failed first.
    }
}

void TUSERDBManager::CloseDatabase()
{
    ++FSession; // ends the telling, and any try of a failed open
    const auto close = [this] {
        Guarded(Site("TUSERDBManager.CloseDatabase"), [&] {
            std::lock_guard lock(FLock);
            FOpenFailed = false;
            DropConnection();
            NoteState();
        });
    };
    if (FWriter.OnThread()) {
        close();
        return;
    }
    // Reaches only the manager: left handed over when the thread is held.
    if (FStuck.load())
        FWriter.Post(close);
    else if (!FWriter.PostAndWait(close, WaitLimit()))
        NoteStuck(false);
}

void TUSERDBManager::CommitPending()
{
    Locked("TUSERDBManager.Commit", [this] {
        CommitWrites();
        return true;
    });
}

void TUSERDBManager::AfterCommit(std::function<void()> then)
{
    // Nothing handed over now will be stored: no step may vouch for it.
    if (FStuck.load() || FState.load() == TState::Failed)
        return;
    FWriter.Post([this, then = std::move(then)]() mutable {
        std::lock_guard lock(FLock);
        // A failed open dropped the rows handed over while it ran.
        if (FOpenFailed)
            return;
        FAfterCommit.push_back(std::move(then));
        if (!FWriting && FKept.empty())
            DeliverAfterCommit();
    });
}

void TUSERDBManager::DeliverAfterCommit()
{
    if (FAfterCommit.empty())
        return;
    PostQueuedCall(FReceiver.get(), [steps = std::exchange(FAfterCommit, {})] {
        for (const auto &step : steps)
            step();
    });
}

void TUSERDBManager::BeginRead()
{
    if (FInTransaction)
        return;
    if (!Database().transaction())
        Fail(FDatabase.lastError());
    FInTransaction = true;
}

void TUSERDBManager::EndRead() noexcept
{
    if (!FInTransaction || FWriting)
        return;
    FInTransaction = false;
    FDatabase.rollback(); // it wrote nothing
}

QSqlQuery TUSERDBManager::ReadQuery()
{
    BeginRead();
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    return query;
}

void TUSERDBManager::BeginWrite()
{
    if (FWriting)
        return;
    BeginRead();
    FWriting = true;
    FPendingRows = 0;
    FWriter.Arm(TUSERDBWriter::Clock::now() + std::chrono::milliseconds(CommitDelayMs));
    // Older than anything the group takes next (a clear must find them).
    if (RetryDue())
        RetryKept();
}

bool TUSERDBManager::RetryDue() const
{
    return !FKept.empty() && TUSERDBWriter::Clock::now() >= FRetryAt;
}

void TUSERDBManager::RetryKept()
{
    // On a disk still full the first row fails: the rest are not tried.
    for (int n = 0; n < RetryRows && !FKept.empty(); ++n) {
        if (!TryStore(FKept.front()))
            return;
        FKept.pop_front();
    }
}

void TUSERDBManager::WriteRow(TPendingRow row)
{
    // Behind kept rows a row waits for their retry.
    if (FKept.empty() || RetryDue()) {
        try {
            BeginWrite();
        } catch (const Exception &e) {
            WriteFailed(InsertMethods[row.Table], e.Message());
        }
    }
    if (!FWriting || !FKept.empty() || !TryStore(row))
        FKept.push_back(std::move(row));
}

bool TUSERDBManager::TryStore(TPendingRow &row)
{
    try {
        StoreRow(row);
        FGroupRows.push_back(std::move(row));
    } catch (const TKeyStored &) {
        if (ReportStoredKey(row.Table))
            TVTBugReport::ReportCurrentException(CorePackage, VTCore_USERDBUnit,
                                                 InsertMethods[row.Table]);
    } catch (const TRowSettled &) {
        TVTBugReport::ReportCurrentException(CorePackage, VTCore_USERDBUnit,
                                             InsertMethods[row.Table]);
    } catch (const Exception &e) {
        WriteFailed(InsertMethods[row.Table], e.Message());
        return false;
    }
    return true;
}

void TUSERDBManager::WriteFailed(const char *method, const QString &error)
{
    FRetryAt = TUSERDBWriter::Clock::now() + std::chrono::milliseconds(RetryDelayMs);
    FWriter.Arm(FRetryAt);
    if (std::exchange(FWriteFailing, true))
        return;
    Tell(false, FFileSession);
    TVTBugReport::ReportError(
        QStringLiteral("the history cannot store messages now (%1): they are kept and stored "
                       "once it can, and their receipts wait until then")
            .arg(error),
        QString::fromLatin1(CorePackage), QString::fromLatin1(VTCore_USERDBUnit),
        QString::fromLatin1(method));
}

bool TUSERDBManager::CommitWrites()
{
    if (!FWriting) {
        if (!RetryDue())
            return true;
        try {
            BeginWrite();
        } catch (const Exception &e) {
            WriteFailed("TUSERDBManager.Commit", e.Message());
            return false;
        }
    }
    FWriting = false;
    FPendingRows = 0;
    FWriter.Disarm();
    for (auto &inserts : FGroupInserts)
        inserts = {};
    // Rows kept still, or left for the next group: tried again when due.
    const auto armRetry = [this] {
        if (!FKept.empty())
            FWriter.Arm(std::max(FRetryAt, TUSERDBWriter::Clock::now()));
    };
    // The driver's own commit forgets a transaction whose commit failed,
    // which would keep its rows locked (and any writer of them waiting) for
    // the life of the process. Committed as a statement instead, a refused
    // commit leaves the transaction with the driver, to be rolled back.
    QSqlQuery commit(FDatabase);
    const bool prepared = commit.prepare(QStringLiteral("COMMIT"));
    if (prepared)
        FirebirdEmbedded::MarkCursorOpen(commit);
    FInTransaction = false;
    if (prepared && commit.exec()) {
        commit.finish();
        FDatabase.commit(); // lets the driver forget the ended transaction
        FGroupRows.clear();
        if (FKept.empty()) {
            if (std::exchange(FWriteFailing, false))
                Tell(true, FFileSession);
            DeliverAfterCommit();
        }
        armRetry();
        return true;
    }
    const QString error = commit.lastError().text();
    commit = QSqlQuery();
    FDatabase.rollback();
    for (auto &counts : FCounts)
        counts.clear();
    for (auto &anchors : FAnchors)
        anchors.clear();
    for (auto &numbered : FNumbered)
        numbered.clear();
    // Older than any row kept meanwhile.
    FKept.insert(FKept.begin(), std::make_move_iterator(FGroupRows.begin()),
                 std::make_move_iterator(FGroupRows.end()));
    FGroupRows.clear();
    WriteFailed("TUSERDBManager.Commit", QStringLiteral("commit failed: %1").arg(error));
    armRetry();
    return false;
}

void TUSERDBManager::StoreBeforeClose()
{
    // Each round stores a group's worth of kept rows; a round that stores
    // none of them is the last.
    for (std::size_t kept = SIZE_MAX; FWriting || (!FKept.empty() && FKept.size() < kept);) {
        kept = FKept.size();
        FRetryAt = {};
        if (!CommitWrites())
            break;
    }
    const std::size_t lost = FKept.size() + FGroupRows.size();
    FKept.clear();
    FGroupRows.clear();
    FWriteFailing = false;
    if (lost == 0)
        return;
    // Never receipted: their senders send them again.
    FAfterCommit.clear();
    throw Exception(
        QStringLiteral("could not store %1 of the messages handed over: they are lost").arg(lost));
}

void TUSERDBManager::DropConnection() noexcept
{
    Guarded(Site("TUSERDBManager.Commit"), [&] { StoreBeforeClose(); });
    EndRead();
    for (auto &counts : FCounts)
        counts.clear();
    for (auto &anchors : FAnchors)
        anchors.clear();
    for (auto &numbered : FNumbered)
        numbered.clear();
    FPlaced.fill(false);
    FCountsStored = false;
    FOverflowKept = false;
    if (FConnectionName.isEmpty())
        return;
    FDatabase.close();
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
    FConnectionName.clear();
}

QSqlDatabase &TUSERDBManager::Database()
{
    if (FConnectionName.isEmpty() || !FDatabase.isOpen())
        throw Exception(QStringLiteral("database not open"));
    return FDatabase;
}

void TUSERDBManager::Connect()
{
    FConnectionName = NewConnectionName();
    FDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FConnectionName);
    if (!FDatabase.isValid())
        throw Exception(QStringLiteral("the Firebird driver (QIBASE) is not available"));
    FDatabase.setDatabaseName(FDBFileName);
    FDatabase.setUserName(USERDBSettings.UserName);
    FDatabase.setPassword(USERDBSettings.Password);
    if (!FDatabase.open())
        Fail(FDatabase.lastError());
}

void TUSERDBManager::MakeSchema()
{
    FTableNames = UserTableNames(Database());
    // Not history tables.
    FTableNames.removeAll(QString::fromLatin1(CountTableName));
    FTableNames.removeAll(QString::fromLatin1(OverflowTableName));
    // A file without a single table of ours holds no history: it must take
    // the whole schema or count as unusable.
    const bool fresh = FTableNames.isEmpty();
    for (const TTableDef &table : Tables()) {
        if (FTableNames.contains(QString::fromLatin1(table.Name), Qt::CaseInsensitive))
            continue;
        if (fresh) {
            CreateTableOn(Database(), table);
            continue;
        }
        const QByteArray method =
            (QStringLiteral("TUSERDBManager.CreateTable_") + table.Name).toLatin1();
        Guarded(Site(method.constData()), [&] { CreateTableOn(Database(), table); });
    }
    AddPlaceColumnsOn(Database(), false);
    CreateMissingIndexesOn(Database(), false);
    const QSet<QString> placed = PlacedTableNames(Database());
    for (const TTableDef &table : Tables())
        FPlaced[table.Id] = table.Placed() && placed.contains(QString::fromLatin1(table.Name));
    // Without it, a content longer than its column is refused.
    FOverflowKept = Guarded(
        Site("TUSERDBManager.OpenDatabase", "overflow"),
        [&] {
            MakeOverflowOn(Database());
            return true;
        },
        false);
    // Without them, counts are made by counting rows.
    FCountsStored = Guarded(
        Site("TUSERDBManager.OpenDatabase", "counts"),
        [&] {
            MakeCountsOn(Database());
            return true;
        },
        false);
}

QString TUSERDBManager::TemplateFile()
{
    QString folder = USERDBSettings.TemplateFolder;
    if (folder.isEmpty())
        folder = GetAppRoot() + QStringLiteral("Temp/");
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("USERDB-") + SchemaTag() + QStringLiteral(".FDB");
}

bool TUSERDBManager::StageNewFile(bool fromTemplate)
{
    const QString staged = USERDBFile::TemporaryName(FDBFileName);
    USERDBFile::RemoveStaleTemporaries(FDBFileName);
    if (fromTemplate) {
        // Made once per installation; the copy is what every new user pays.
        const QString templateFile = TemplateFile();
        const bool copied = Guarded(
            Site("TUSERDBManager.OpenDatabase", "template"),
            [&] {
                if (MakeTemplate() == TTemplate::LibraryMissing)
                    return false;
                USERDBFile::Copy(templateFile, staged);
                return true;
            },
            false);
        if (copied)
            return true;
    }
    return MakeEmpty(staged);
}

TUSERDBManager::TTemplate TUSERDBManager::MakeTemplate()
{
    const QString templateFile = TemplateFile();
    if (QFileInfo(templateFile).isFile())
        return TTemplate::Present;
    USERDBFile::RemoveStaleTemporaries(templateFile);
    if (!QDir().mkpath(QFileInfo(templateFile).absolutePath()))
        throw Exception(QStringLiteral("cannot create the folder of %1").arg(templateFile));
    const QString temporary = USERDBFile::TemporaryName(templateFile);
    if (!MakeEmpty(temporary))
        return TTemplate::LibraryMissing;
    USERDBFile::Publish(temporary, templateFile);
    return TTemplate::Made;
}

void TUSERDBManager::PrepareEngine(std::function<void()> loaded)
{
    FWriter.Post([loaded = std::move(loaded)] {
        // Whatever fails here fails again in the open, which reports it.
        try {
            FirebirdEmbedded::PrepareEnvironment();
            const TTemplate made = MakeTemplate();
            if (made == TTemplate::LibraryMissing)
                return;
            if (made == TTemplate::Present) {
                const QString name = NewConnectionName();
                {
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
                    db.setDatabaseName(TemplateFile());
                    db.setUserName(USERDBSettings.UserName);
                    db.setPassword(USERDBSettings.Password);
                    db.open();
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            }
            if (loaded)
                loaded();
        } catch (...) {
        }
    });
}

bool TUSERDBManager::MakeEmpty(const QString &temporary)
{
    QFile::remove(temporary);
    if (FirebirdEmbedded::CreateDatabase(QString(), temporary, USERDBSettings.UserName,
                                         USERDBSettings.Password, QString(), QString()) ==
        FirebirdEmbedded::TCreateResult::LibraryMissing)
        return false;
    try {
        FirebirdEmbedded::SetPageBuffers(temporary, USERDBSettings.UserName,
                                         USERDBSettings.Password, USERDBSettings.PageBuffers);
        TScopedConnection connection(temporary);
        for (const TTableDef &table : Tables())
            CreateTableOn(connection.Database, table);
        AddPlaceColumnsOn(connection.Database, true);
        CreateMissingIndexesOn(connection.Database, true);
        MakeCountsOn(connection.Database);
        MakeOverflowOn(connection.Database);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    return true;
}

bool TUSERDBManager::ReplaceUnusable(const QString &error, bool fromTemplate)
{
    // A file with any table of ours may be a whole history: it stays where
    // it is.
    if (!FTableNames.isEmpty() || !QFileInfo(FDBFileName).isFile())
        return false;
    const std::optional<bool> holds = HoldsUserTable(FDBFileName);
    if (holds.value_or(false))
        return false;
    // A file the engine cannot open says nothing of what it holds unless
    // the system lets this process read and write it and no other engine
    // holds it: then what it holds is no database. Otherwise (its mode, a
    // read-only disk, an I/O error, another instance) it stays as well.
    if (!holds)
        if (const QString why = FirebirdEmbedded::WhyUnreachable(FDBFileName); !why.isEmpty())
            throw Exception(QStringLiteral("%1 (the file cannot be reached: %2)").arg(error, why));
    if (!StageNewFile(fromTemplate))
        return false;
    // The old file moves only once this engine has opened its replacement:
    // a fault of the engine or its environment must not look like a bad file.
    const QString staged = USERDBFile::TemporaryName(FDBFileName);
    if (!HoldsUserTable(staged).value_or(false)) {
        QFile::remove(staged);
        return false;
    }
    const QString aside = USERDBFile::SetAside(FDBFileName, QDateTime::currentDateTime());
    USERDBFile::Publish(staged, FDBFileName);
    TVTBugReport::ReportError(
        QStringLiteral("the history file could not be opened (%1) and holds no table: set aside "
                       "as %2, a new one is made")
            .arg(error, aside),
        QString::fromLatin1(CorePackage), QString::fromLatin1(VTCore_USERDBUnit),
        QStringLiteral("TUSERDBManager.OpenDatabase"));
    return true;
}

// ---- Selections ------------------------------------------------------------

TUSERDBManager::TSelection TUSERDBManager::PairSelection(qint32 userId, qint32 otherUserId)
{
    // A conversation's messages come one after another: the texts of its
    // selection are made once and shared by the copies.
    thread_local std::optional<std::pair<std::pair<qint32, qint32>, TSelection>> last;
    const std::pair ids{userId, otherUserId};
    if (last && last->first == ids)
        return last->second;
    const auto [low, high] = std::minmax(userId, otherUserId);
    const QString direction = QStringLiteral("SENDER_USERID = ? AND RECEIVER_USERID = ?");
    std::vector<TPlacePart> parts{{direction, {low, high}}};
    if (low != high) // a conversation with oneself has one direction
        parts.push_back({direction, {high, low}});
    last.emplace(ids, TSelection{u'(' + direction + QStringLiteral(") OR (") + direction + u')',
                                 {userId, otherUserId, otherUserId, userId},
                                 PairKeys(userId, otherUserId).constFirst(),
                                 true,
                                 low,
                                 high,
                                 std::move(parts)});
    return last->second;
}

QStringList TUSERDBManager::PairKeys(qint32 senderUserId, qint32 receiverUserId)
{
    const auto [low, high] = std::minmax(senderUserId, receiverUserId);
    return {QStringLiteral("p%1,%2").arg(low).arg(high)};
}

TUSERDBManager::TSelection TUSERDBManager::IdSelection(const char *column, qint32 id)
{
    const QString where = QString::fromLatin1(column) + QStringLiteral(" = ?");
    return {where, {id}, CountKeyOf("i", id), true, id, 0, {{where, {id}}}};
}

TUSERDBManager::TSelection TUSERDBManager::SMSSelection(qint32 userId, const QString &mobile)
{
    if (userId != 0)
        return {QStringLiteral("USERID = ?"), {userId}, CountKeyOf("u", userId)};
    if (!mobile.isEmpty())
        return {QStringLiteral("USERID = 0 AND MOBILE = ?"), {mobile}, MobileKey(mobile)};
    return {QStringLiteral("USERID = 0"), {}, QStringLiteral("z")};
}

QStringList TUSERDBManager::SMSKeys(qint32 userId, const QString &mobile)
{
    if (userId != 0)
        return {CountKeyOf("u", userId)};
    return {MobileKey(mobile), QStringLiteral("z")};
}

TUSERDBManager::TSelection TUSERDBManager::SysSelection(qint32 categoryId)
{
    if (categoryId >= 0)
        return {QStringLiteral("CATEGORYID = ?"), {categoryId}, CountKeyOf("c", categoryId)};
    return {QString(), {}, QStringLiteral("*")};
}

// ---- Statements ------------------------------------------------------------

QString TUSERDBManager::EachPart(const TSelection &selection, const QString &extra,
                                 const QVariantList &extraArgs, QVariantList &args)
{
    QStringList parts;
    for (const TPlacePart &part : selection.Parts) {
        parts << QStringLiteral("(%1 AND %2)").arg(part.Where, extra);
        args << part.Args << extraArgs;
    }
    return parts.join(QStringLiteral(" OR "));
}

template <class Row>
bool TUSERDBManager::InsertRow(TTableId id, const Row &row, const QStringList &countKeys,
                               std::optional<TSelection> conversation)
{
    return Guarded(
        Site(InsertMethods[id]),
        [&] {
            switch (FState.load()) {
            case TState::Failed:
                return false; // reported once, by the open
            case TState::Closed:
                throw Exception(QStringLiteral("database not open"));
            case TState::Opening:
            case TState::Open:
                break;
            }
            // Made here: a value the column refuses fails in this call. A
            // content longer than its column keeps its head in the row and
            // the rest in the table of overflows.
            Row head = row;
            head.CONTENT = BoundMessage(head.CONTENT);
            QString rest = SplitContent(Table(id), head.CONTENT);
            if (!rest.isEmpty() && FState.load() == TState::Open && !FOverflowKept.load())
                throw Exception(QStringLiteral("the content is longer than its column and the "
                                               "file has no table of overflows"));
            TPendingRow pending{id,        RowValues(Table(id), head), MillisecondsOf(row.SENDTIME),
                                countKeys, std::move(conversation),    std::move(rest)};
            FWriter.Post([this, pending = std::move(pending)]() mutable {
                // Handed over while the file was opening: a failed open has
                // made the one report. (Not the state the callers see: a
                // thread found held comes back to store what it was handed
                // before, which AfterCommit steps after it vouch for.)
                if (FOpenFailed)
                    return;
                Locked(InsertMethods[pending.Table], [&] {
                    WriteRow(std::move(pending));
                    return true;
                });
            });
            return true;
        },
        false);
}

bool TUSERDBManager::RowStored(TTableId id, const QVariant &key)
{
    const TTableDef &table = Table(id);
    return Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                      .arg(QString::fromLatin1(table.Name), QString::fromLatin1(table.KeyColumn)),
                  {key})
               .value_or(0) > 0;
}

void TUSERDBManager::DropStaleOverflow(TTableId id, const QVariant &key)
{
    QSqlQuery stale(Database());
    Prepare(stale, DeleteOverflowSql(), {int(id), key.toString()});
    Exec(stale);
}

void TUSERDBManager::StoreRow(const TPendingRow &pending)
{
    const TTableDef &table = Table(pending.Table);
    const QVariant key = pending.Values.at(table.ColumnIndex(table.KeyColumn));
    if (pending.Overflow.isEmpty()) {
        // A row whose content fills its column is completed from the
        // overflows when read: one left there without its row (a damaged
        // file) must not become this message's end.
        const int content = table.ColumnIndex("CONTENT");
        if (FOverflowKept && content >= 0 &&
            pending.Values.at(content).toString().size() >= ContentHeadLength(table) - 1 &&
            !RowStored(pending.Table, key)) {
            BeginWrite();
            DropStaleOverflow(pending.Table, key);
        }
        StorePlacedRow(pending);
        return;
    }
    BeginWrite();
    if (!FOverflowKept)
        throw TRowSettled(QStringLiteral("the content is longer than its column and the file "
                                         "has no table of overflows: not stored"));
    // The row and its overflow are stored together or not at all.
    Run(Database(), QStringLiteral("SAVEPOINT WHOLEROW"));
    try {
        QSqlQuery query(Database());
        Prepare(query, InsertOverflowSql(),
                {int(pending.Table), key.toString(),
                 EncryptString(pending.Overflow, USERDBSettings.ContentKeyText).toLatin1()});
        try {
            ExecInsert(query);
        } catch (const TRowSettled &) {
            // The key is taken by this very message, stored before, or by an
            // overflow whose row is gone (a damaged file): the new message
            // replaces that, else it would be receipted and lost.
            if (RowStored(pending.Table, key))
                throw;
            DropStaleOverflow(pending.Table, key);
            ExecInsert(query);
        }
        StorePlacedRow(pending);
    } catch (...) {
        Guarded(Site(InsertMethods[pending.Table], "overflow"),
                [&] { Run(Database(), QStringLiteral("ROLLBACK TO SAVEPOINT WHOLEROW")); });
        throw;
    }
    Run(Database(), QStringLiteral("RELEASE SAVEPOINT WHOLEROW ONLY"));
}

void TUSERDBManager::StorePlacedRow(const TPendingRow &pending)
{
    const TTableId id = pending.Table;
    const TTableDef &table = Table(id);
    const QVariantList values = Enciphered(table, pending.Values);
    const QStringList &countKeys = pending.CountKeys;
    const TSelection *conversation = pending.Conversation ? &*pending.Conversation : nullptr;
    BeginWrite();
    const qint64 timeMs = pending.TimeMs;
    const QVariant key = values.at(table.ColumnIndex(table.KeyColumn));
    // Inserts the row at place (none: without one); returns its record
    // number when placed.
    const auto insert = [&](std::optional<qint64> place) -> qint64 {
        QSqlQuery &query = GroupInsert(id, place.has_value());
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), values[i]);
        if (place)
            query.bindValue(int(values.size()), *place);
        FirebirdEmbedded::MarkCursorOpen(query);
        ExecInsert(query);
        const qint64 record = place && query.next() ? query.value(0).toLongLong() : 0;
        query.finish();
        return record;
    };
    if (!conversation || !FPlaced[id]) {
        insert(std::nullopt);
    } else if (const auto after = AfterLastRow(id, *conversation, timeMs)) {
        // Nearly every row comes after the last of its conversation: the
        // next place, at the cost of the insert alone.
        // Named apart: a lambda below may not capture structured bindings.
        const qint64 rows = after->first;
        const TLastRow &last = after->second;
        const qint64 record = insert(rows + 1);
        if (rows > 0 && timeMs == last.TimeMs && record < last.Record) {
            // Its record took a slot freed earlier: it goes before the
            // rows of its time with higher numbers. Should that fail, it
            // is left without a place, for the next read to number.
            if (!Guarded(
                    Site(InsertMethods[id], "place"),
                    [&] {
                        SettlePlace(id, *conversation, {rows + 1, rows, last.Record}, key, timeMs);
                        return true;
                    },
                    false)) {
                FNumbered[id].remove(conversation->CountKey);
                Guarded(Site(InsertMethods[id], "place"), [&] {
                    QSqlQuery unplace(Database());
                    Prepare(unplace,
                            QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = ?")
                                .arg(QString::fromLatin1(table.Name),
                                     QString::fromLatin1(PlaceColumn),
                                     QString::fromLatin1(table.KeyColumn)),
                            {key});
                    Exec(unplace);
                });
            }
        } else {
            FNumbered[id][conversation->CountKey] = TLastRow{timeMs, record};
        }
    } else {
        // A place that cannot be found leaves the row unnumbered, for the
        // next page read of its conversation to number: the row is stored
        // all the same.
        const std::optional<TNewPlace> place = Guarded(
            Site(InsertMethods[id], "place"), [&] { return NewPlace(id, *conversation, timeMs); },
            std::optional<TNewPlace>());
        if (!place) {
            FNumbered[id].remove(conversation->CountKey);
            insert(std::nullopt);
        } else if (place->Appended()) {
            insert(place->Place);
        } else {
            // A row among or before others moves the places after it; a
            // failing insert takes the move back with it.
            Run(Database(), QStringLiteral("SAVEPOINT NEWPLACE"));
            try {
                insert(place->Place);
                SettlePlace(id, *conversation, *place, key, timeMs);
            } catch (...) {
                Guarded(Site(InsertMethods[id], "place"),
                        [&] { Run(Database(), QStringLiteral("ROLLBACK TO SAVEPOINT NEWPLACE")); });
                throw;
            }
            Run(Database(), QStringLiteral("RELEASE SAVEPOINT NEWPLACE ONLY"));
            // The last row may be this one: read again when needed.
            if (auto known = FNumbered[id].find(conversation->CountKey);
                known != FNumbered[id].end())
                known->reset();
        }
    }
    QHash<QString, qint64> &counts = FCounts[id];
    for (const QString &key : countKeys) {
        if (auto it = counts.find(key); it != counts.end())
            ++*it;
    }
    ForgetAnchorsFrom(id, countKeys, timeMs);
    // A full group commits once the writes already queued have joined it.
    if (++FPendingRows >= CommitRows)
        FWriter.Arm(TUSERDBWriter::Clock::now());
}

QSqlQuery &TUSERDBManager::GroupInsert(TTableId id, bool withPlace)
{
    std::optional<QSqlQuery> &insert = FGroupInserts[id][withPlace ? 1 : 0];
    if (!insert) {
        QSqlQuery query(Database());
        Prepare(query, InsertSql(Table(id), withPlace));
        insert.emplace(std::move(query));
    }
    return *insert;
}

void TUSERDBManager::ForgetAnchorsFrom(TTableId id, const QStringList &countKeys, qint64 timeMs)
{
    for (const QString &key : countKeys) {
        if (auto it = FAnchors[id].find(key); it != FAnchors[id].end())
            std::erase_if(*it, [&](const auto &anchor) { return anchor.second >= timeMs - 1000; });
    }
}

bool TUSERDBManager::DeleteRows(TTableId id, const QString &where, const QVariantList &args,
                                const QStringList &emptyKeys, bool alone)
{
    // Whatever happens, the counts of the selections that lose rows are no
    // longer known, nor whether their places still run without a gap: the
    // whole table's, unless only the selections of emptyKeys lose rows.
    if (alone) {
        for (const QString &key : emptyKeys) {
            FCounts[id].remove(key);
            FAnchors[id].remove(key);
            FNumbered[id].remove(key);
        }
    } else {
        FCounts[id].clear();
        FAnchors[id].clear();
        FNumbered[id].clear();
    }
    // The rows handed over before it go first: while some cannot be stored,
    // the clear fails.
    if (!FKept.empty()) {
        CommitWrites();
        FRetryAt = {};
    }
    BeginWrite();
    if (!FKept.empty())
        throw Exception(QStringLiteral("messages handed over before it are not stored yet"));
    QSqlQuery query(Database());
    Prepare(query, QStringLiteral("DELETE FROM ") + Table(id).Name + WhereSql(where), args);
    Exec(query);
    // A clear is asked for by the user and rare: it is on disk at once.
    if (!CommitWrites())
        throw Exception(QStringLiteral("the clear could not be committed"));
    // Known empty now, their places trivially 1..0: neither the next page
    // read nor the next row's place walks the deleted rows, whose index
    // entries stay until the engine collects them.
    for (const QString &key : emptyKeys) {
        FCounts[id].insert(key, 0);
        if (FPlaced[id])
            FNumbered[id].insert(key, std::nullopt);
    }
    return true;
}

std::vector<std::optional<qint64>> TUSERDBManager::Column(const QString &sql,
                                                          const QVariantList &args)
{
    QSqlQuery query = ReadQuery();
    Prepare(query, sql, args);
    Exec(query);
    std::vector<std::optional<qint64>> values;
    while (query.next()) {
        const QVariant value = query.value(0);
        values.push_back(value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong()));
    }
    if (query.lastError().isValid())
        Fail(query.lastError());
    return values;
}

std::optional<qint64> TUSERDBManager::Scalar(const QString &sql, const QVariantList &args)
{
    const auto values = Column(sql, args);
    return values.empty() ? std::nullopt : values.front();
}

bool TUSERDBManager::Numbered(TTableId id, const TSelection &selection, qint64 rows, bool number)
{
    if (FNumbered[id].contains(selection.CountKey))
        return true;
    // Places are distinct, so none missing and none above the count means
    // 1..rows. A row without one was written by an older build; one above
    // the count is left by a delete the manager does not make.
    QVariantList args;
    const QString place = QString::fromLatin1(PlaceColumn);
    const QString unnumbered = EachPart(selection, place + QStringLiteral(" IS NULL"), {}, args) +
                               QStringLiteral(" OR ") +
                               EachPart(selection, place + QStringLiteral(" > ?"), {rows}, args);
    if (Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 ROWS 1")
                   .arg(QString::fromLatin1(Table(id).Name), unnumbered),
               args)) {
        if (!number)
            return false;
        NumberPlaces(id, selection);
    }
    FNumbered[id].insert(selection.CountKey, std::nullopt);
    return true;
}

void TUSERDBManager::NumberPlaces(TTableId id, const TSelection &selection)
{
    BeginWrite();
    QSqlQuery query(Database());
    Prepare(query, NumberPlacesSql(Table(id), selection.Where), selection.Args);
    Exec(query);
    // Done once for a conversation an older build wrote: on disk at once.
    if (!CommitWrites())
        throw Exception(QStringLiteral("the numbering could not be committed"));
    // The rows' former entries (no place) stay in the place index until the
    // engine collects them, which a reader does for the rows it walks: done
    // now, with the numbering, instead of by the next check of the
    // conversation.
    QVariantList args;
    Scalar(
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
            .arg(QString::fromLatin1(Table(id).Name),
                 EachPart(selection, QString::fromLatin1(PlaceColumn) + QStringLiteral(" IS NULL"),
                          {}, args)),
        args);
}

std::optional<std::pair<qint64, TUSERDBManager::TLastRow>>
TUSERDBManager::AfterLastRow(TTableId id, const TSelection &selection, qint64 timeMs)
{
    using TAfter = std::optional<std::pair<qint64, TLastRow>>;
    // Anything unknown or failing here leaves the row to the general way.
    return Guarded(
        Site(InsertMethods[id], "place"),
        [&]() -> TAfter {
            const auto known = FNumbered[id].find(selection.CountKey);
            if (known == FNumbered[id].end())
                return std::nullopt;
            const qint64 rows = CountRows(id, selection);
            if (rows == 0)
                return std::pair{rows, TLastRow{timeMs, 0}};
            if (!*known) {
                QVariantList args;
                const QString where =
                    EachPart(selection, QString::fromLatin1(PlaceColumn) + QStringLiteral(" = ?"),
                             {rows}, args);
                QSqlQuery query(Database());
                query.setForwardOnly(true);
                Prepare(query,
                        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                            .arg(MillisecondsSql(QStringLiteral("SENDTIME")), RecordNumberSql(),
                                 QString::fromLatin1(Table(id).Name), where),
                        args);
                Exec(query);
                if (!query.next())
                    return std::nullopt;
                *known = TLastRow{query.value(0).toLongLong(), query.value(1).toLongLong()};
            }
            if (timeMs < (*known)->TimeMs)
                return std::nullopt;
            return std::pair{rows, **known};
        },
        TAfter());
}

std::optional<TUSERDBManager::TNewPlace>
TUSERDBManager::NewPlace(TTableId id, const TSelection &selection, qint64 timeMs)
{
    // Numbering a long conversation is left to the page reads: a write
    // stays quick.
    TNewPlace place;
    place.Rows = CountRows(id, selection);
    if (!Numbered(id, selection, place.Rows, false))
        return std::nullopt;
    const QString name = QString::fromLatin1(Table(id).Name);
    const QString column = QString::fromLatin1(PlaceColumn);
    // Rows are nearly always added after the last: no row is later.
    QVariantList args;
    QString where =
        EachPart(selection, QStringLiteral("SENDTIME > ") + FromMillisecondsSql(), {timeMs}, args);
    place.Place =
        Scalar(QStringLiteral("SELECT min(%1) FROM %2 WHERE %3").arg(column, name, where), args)
            .value_or(place.Rows + 1);
    if (place.Place > 1) {
        args.clear();
        where =
            EachPart(selection,
                     QStringLiteral("%1 = ? AND SENDTIME = %2").arg(column, FromMillisecondsSql()),
                     {place.Place - 1, timeMs}, args);
        place.TieRecord = Scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(RecordNumberSql(), name, where), args);
    }
    return place;
}

void TUSERDBManager::SettlePlace(TTableId id, const TSelection &selection, const TNewPlace &place,
                                 const QVariant &key, qint64 timeMs)
{
    const TTableDef &table = Table(id);
    const QString name = QString::fromLatin1(table.Name);
    const QString column = QString::fromLatin1(PlaceColumn);
    const QString keyColumn = QString::fromLatin1(table.KeyColumn);
    qint64 target = place.Place;
    // Rows of one time come in the order of their record numbers: the new
    // row goes before those of its time with a higher number (its record
    // took a slot freed earlier).
    if (place.TieRecord) {
        const qint64 mine = Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(RecordNumberSql(), name, keyColumn),
                                   {key})
                                .value_or(0);
        if (mine < *place.TieRecord) {
            QVariantList args;
            const QString later = EachPart(selection,
                                           QStringLiteral("SENDTIME = %1 AND %2 > ?")
                                               .arg(FromMillisecondsSql(), RecordNumberSql()),
                                           {timeMs, mine}, args);
            target -=
                Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(name, later), args)
                    .value_or(0);
        }
    }
    if (target <= place.Rows) {
        QVariantList args;
        const QString after = EachPart(selection, column + QStringLiteral(" >= ?"), {target}, args);
        args << key;
        QSqlQuery shift(Database());
        Prepare(shift,
                QStringLiteral("UPDATE %1 SET %2 = %2 + 1 WHERE (%3) AND %4 <> ?")
                    .arg(name, column, after, keyColumn),
                args);
        Exec(shift);
    }
    if (target != place.Place) {
        QSqlQuery settle(Database());
        Prepare(settle,
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(name, column, keyColumn),
                {target, key});
        Exec(settle);
    }
}

qint64 TUSERDBManager::CountRows(TTableId id, const TSelection &selection)
{
    QHash<QString, qint64> &counts = FCounts[id];
    if (auto it = counts.constFind(selection.CountKey); it != counts.constEnd())
        return *it;
    const qint64 count =
        (FCountsStored && selection.Stored && Table(id).CountKey1
             ? Scalar(QStringLiteral("SELECT ROWCOUNT FROM %1 WHERE TABLEID = ? AND KEY1 = ? AND "
                                     "KEY2 = ?")
                          .arg(QString::fromLatin1(CountTableName)),
                      {int(id), selection.Key1, selection.Key2})
             : Scalar(QStringLiteral("SELECT count(*) FROM ") + Table(id).Name +
                          WhereSql(selection.Where),
                      selection.Args))
            .value_or(0);
    counts.insert(selection.CountKey, count);
    return count;
}

TDateTime TUSERDBManager::MaxSendTime(TTableId id, const TSelection &selection)
{
    const std::optional<qint64> ms =
        Scalar(QStringLiteral("SELECT ") + MillisecondsSql(QStringLiteral("max(SENDTIME)")) +
                   QStringLiteral(" FROM ") + Table(id).Name + WhereSql(selection.Where),
               selection.Args);
    return ms ? FromMilliseconds(*ms) : 0;
}

template <class Body, class R> R TUSERDBManager::Guard(const char *method, Body &&body, R fallback)
{
    return Guarded(
        Site(method),
        [&] {
            std::lock_guard lock(FLock);
            if (FOpenFailed)
                return fallback; // reported once, by the open
            return body();
        },
        fallback);
}

template <class Body, class R> R TUSERDBManager::Locked(const char *method, Body &&body, R fallback)
{
    if (FWriter.OnThread())
        return Guard(method, std::forward<Body>(body), fallback);
    if (FStuck.load())
        return fallback; // told once, when it was found held
    try {
        return FWriter.Call([&] { return Guard(method, std::forward<Body>(body), fallback); });
    } catch (const TUSERDBWriterBusy &) {
        NoteStuck(false);
        return fallback;
    }
}

template <class Body, class R> R TUSERDBManager::Read(const char *method, Body &&body, R fallback)
{
    return Locked(
        method,
        [&]() -> R {
            try {
                return body();
            } catch (...) {
                EndRead();
                throw;
            }
        },
        fallback);
}

template <class Row>
int TUSERDBManager::ReadPage(const char *method, TTableId id, const TSelection &selection,
                             int pageSize, int pageIndex, std::vector<Row> &collection,
                             int &pageCount)
{
    return Read(method, [&] {
        if (pageSize <= 0) {
            pageCount = 1;
            throw Exception(QStringLiteral("page size %1 is not positive").arg(pageSize));
        }
        BeginRead();
        const bool byPlaces = FPlaced[id] && !selection.Parts.empty();
        if (!byPlaces && !FCounts[id].contains(selection.CountKey)) {
            // A failure here is reported and the rows counted plainly.
            const std::optional<TCountWalk> walk = Guarded(
                Site(method, "count"),
                [&] {
                    return std::optional(
                        CountByWalk(Database(), Table(id), selection.Where, selection.Args));
                },
                std::optional<TCountWalk>());
            if (walk) {
                FCounts[id].insert(selection.CountKey, walk->Rows);
                FAnchors[id][selection.CountKey].insert(walk->Anchors.begin(), walk->Anchors.end());
            }
        }
        const qint64 rows = CountRows(id, selection);
        const qint64 pages = std::max<qint64>(1, (rows + pageSize - 1) / pageSize);
        pageCount = static_cast<int>(std::min<qint64>(pages, INT_MAX));
        if (pageIndex <= 0)
            pageIndex = pageCount;
        const qint64 first = qint64(pageSize) * (pageIndex - 1) + 1;
        const qint64 last = std::min(qint64(pageSize) * pageIndex, rows);
        if (first > last)
            return 0;
        // A conversation is read by the places of its rows; the other
        // selections (SMS, system messages), and a conversation whose places
        // cannot serve, by the walk in time below.
        if (byPlaces) {
            if (const std::optional<int> added =
                    ReadPlaces(method, id, selection, rows, first, last, collection))
                return *added;
        }

        // Equal send times come in storage order on an ascending walk, which
        // a descending walk does not reverse, so every page is read
        // ascending from a time bound. The walk starts at the known place
        // nearest the page: the history's ends, or a place remembered from
        // pages read before. From a place after the page, the page's first
        // time is found walking back (with how many rows come from that time
        // on): as cheap as a walk forward, with exactly the rows of the plain
        // walk from the start.
        const TTableDef &table = Table(id);
        const QString from = QStringLiteral("SENDTIME >= ") + FromMillisecondsSql();
        TAnchors &anchors = FAnchors[id][selection.CountKey];
        qint64 lowPlace = 1, highPlace = rows + 1;
        std::optional<qint64> lowTime, highTime;
        if (auto it = anchors.upper_bound(first); it != anchors.begin()) {
            --it;
            std::tie(lowPlace, lowTime) = *it;
        }
        // Any known place after the page's first row serves to walk back
        // from, one inside the page as well as one after it.
        if (auto it = anchors.upper_bound(first); it != anchors.end() && it->first <= rows)
            std::tie(highPlace, highTime) = *it;

        qint64 offset = lowPlace - 1; // rows before the walk's start
        // Times are compared 1 ms early: safe against rounding of
        // sub-millisecond times.
        std::optional<qint64> bound;
        if (lowTime)
            bound = *lowTime - 1;
        if (first - lowPlace > highPlace - first) {
            const qint64 back = highPlace - first; // the first row's place back from there
            QStringList before;
            QVariantList args = selection.Args;
            if (highTime) {
                before << QStringLiteral("SENDTIME < ") + FromMillisecondsSql();
                args << *highTime - 1;
            }
            const auto times =
                Column(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY SENDTIME DESC ROWS %4 TO %5")
                           .arg(MillisecondsSql(QStringLiteral("SENDTIME")), table.Name,
                                WhereSql(selection.Where, before.join(QStringLiteral(" AND "))))
                           .arg(back)
                           .arg(back + 1),
                       args);
            if (!times.empty() && times[0]) {
                bound = *times[0] - 1;
                // Only when the next older row is not older than the bound
                // (equal times) is the number of rows from it unknown.
                const bool exact = times.size() < 2 || (times[1] && *times[1] < *bound);
                qint64 fromBound = back;
                if (exact) {
                    anchors[first] = *times[0];
                } else {
                    before << from;
                    args << *bound;
                    fromBound =
                        Scalar(QStringLiteral("SELECT count(*) FROM ") + table.Name +
                                   WhereSql(selection.Where, before.join(QStringLiteral(" AND "))),
                               args)
                            .value_or(0);
                }
                offset = std::clamp<qint64>(highPlace - 1 - fromBound, 0, first - 1);
                // The rows from the bound on start just after offset: known
                // now, so the next read near here counts nothing again (rows
                // of equal times at every few page edges would otherwise be
                // counted from the history's end at each turn).
                if (!exact && offset == highPlace - 1 - fromBound)
                    anchors[offset + 1] = *times[0];
            } else {
                offset = 0;
                bound.reset();
            }
        }

        // One row before the page, when the walk has it, shows whether the
        // page's first row starts its time.
        const qint64 start = std::max(first - 1, offset + 1);
        QVariantList args = selection.Args;
        if (bound)
            args << *bound;
        QSqlQuery query = ReadQuery();
        Prepare(query,
                QStringLiteral("SELECT %1 FROM %2%3 ORDER BY SENDTIME ASC ROWS %4 TO %5")
                    .arg(SelectListSql(table), table.Name,
                         WhereSql(selection.Where, bound ? from : QString()))
                    .arg(start - offset)
                    .arg(last - offset),
                args);
        Exec(query);
        const int timeColumn = table.ColumnIndex("SENDTIME");
        std::vector<Row> page;
        page.reserve(size_t(last - first + 1));
        std::vector<std::pair<qint64, qint64>> starts; // places starting their time
        bool timed = false;                            // the row before had a time
        qint64 previous = 0;
        for (qint64 place = start; query.next(); ++place) {
            const QVariant time = query.value(timeColumn);
            const qint64 ms = time.toLongLong();
            if (timed && !time.isNull() && ms - previous > 1)
                starts.emplace_back(place, ms);
            timed = !time.isNull();
            previous = ms;
            if (place >= first)
                page.push_back(ReadRow<Row>(query, table));
        }
        if (query.lastError().isValid())
            Fail(query.lastError());
        // Two places a page are plenty to walk to its neighbours; a bounded
        // number of them keeps the memory small.
        if (anchors.size() > MaxAnchors)
            anchors.clear();
        if (!starts.empty()) {
            anchors.insert(starts.front());
            anchors.insert(starts.back());
        }
        ReadOverflows(method, id, page);
        collection.insert(collection.end(), std::make_move_iterator(page.begin()),
                          std::make_move_iterator(page.end()));
        return static_cast<int>(page.size());
    });
}

template <class Row>
void TUSERDBManager::ReadOverflows(const char *method, TTableId id, std::vector<Row> &rows)
{
    if (!FOverflowKept)
        return;
    // Only a row whose head fills its column can have more.
    const qsizetype head = ContentHeadLength(Table(id));
    QHash<QString, Row *> waiting;
    for (Row &row : rows) {
        if (row.CONTENT.size() < head - 1)
            continue;
        if constexpr (requires { row.SID; })
            waiting.insert(QString::number(row.SID), &row);
        else
            waiting.insert(row.MSGID, &row);
    }
    // Of a longer overflow only what the bound keeps is read (a cut
    // message's line too), and one block more, which shows that there is
    // more.
    const qsizetype restBytes = 2 * (std::max<qsizetype>(MaxKeptChars - head, 0) + 8);
    const qsizetype digits = 2 * ((restBytes + 15) / 16 * 16);
    // A few statements a page, however many of its rows are long.
    constexpr qsizetype Batch = 50;
    const QStringList keys = waiting.keys();
    for (qsizetype at = 0; at < keys.size(); at += Batch) {
        const QStringList batch = keys.mid(at, Batch);
        QVariantList args{int(id)};
        for (const QString &key : batch)
            args << key;
        QSqlQuery query = ReadQuery();
        Prepare(query, SelectOverflowsSql(int(batch.size()), digits), args);
        Exec(query);
        while (query.next()) {
            Row *row = waiting.value(query.value(0).toString());
            if (!row)
                continue;
            // An overflow that does not decipher (a damaged file) leaves its
            // row cut to its head, reported; the rest of the page stands.
            Guarded(Site(method, "overflow"), [&] {
                row->CONTENT =
                    CompletedContent(row->CONTENT, query.value(1).toLongLong(),
                                     query.value(2).toByteArray(), query.value(3).toByteArray());
            });
        }
        if (query.lastError().isValid())
            Fail(query.lastError());
    }
}

template <class Row>
std::optional<int>
TUSERDBManager::ReadPlaces(const char *method, TTableId id, const TSelection &selection,
                           qint64 rows, qint64 first, qint64 last, std::vector<Row> &collection)
{
    const TTableDef &table = Table(id);
    const QString place = QString::fromLatin1(PlaceColumn);
    const int placeColumn = int(table.Columns.size());
    // A failure here is reported and the page read by its time instead.
    return Guarded(
        Site(method, "places"),
        [&]() -> std::optional<int> {
            // Places that do not run as counted (a writer that kept none) are
            // numbered anew, once.
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (!Numbered(id, selection, rows, true))
                    return std::nullopt;
                QVariantList args;
                const QString where = EachPart(
                    selection, place + QStringLiteral(" BETWEEN ? AND ?"), {first, last}, args);
                // Sorted here: the engine would sort whole rows at their
                // columns' declared sizes, tens of kilobytes each.
                QSqlQuery query = ReadQuery();
                Prepare(
                    query,
                    QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                        .arg(SelectListSql(table), place, QString::fromLatin1(table.Name), where),
                    args);
                Exec(query);
                std::vector<std::pair<qint64, Row>> page;
                page.reserve(size_t(last - first + 1));
                while (query.next())
                    page.emplace_back(query.value(placeColumn).toLongLong(),
                                      ReadRow<Row>(query, table));
                if (query.lastError().isValid())
                    Fail(query.lastError());
                std::sort(page.begin(), page.end(),
                          [](const auto &a, const auto &b) { return a.first < b.first; });
                bool whole = qint64(page.size()) == last - first + 1;
                for (size_t i = 0; whole && i < page.size(); ++i)
                    whole = page[i].first == first + qint64(i);
                if (whole) {
                    // Completed before any of it joins the collection: a
                    // failure leaves the page to the time walk, read once.
                    std::vector<Row> rowsOnly;
                    rowsOnly.reserve(page.size());
                    for (auto &[at, row] : page)
                        rowsOnly.push_back(std::move(row));
                    ReadOverflows(method, id, rowsOnly);
                    collection.insert(collection.end(), std::make_move_iterator(rowsOnly.begin()),
                                      std::make_move_iterator(rowsOnly.end()));
                    return static_cast<int>(rowsOnly.size());
                }
                // Numbering again cannot help a second time.
                if (attempt > 0)
                    break;
                NumberPlaces(id, selection);
            }
            return std::nullopt;
        },
        std::optional<int>());
}

// ---- Writes ----------------------------------------------------------------

bool TUSERDBManager::AddMessage(THistoryCopy copy, const TDB_Message &row)
{
    TSelection pair = PairSelection(row.SENDER_USERID, row.RECEIVER_USERID);
    const QString key = pair.CountKey;
    return InsertRow(Twin(copy, tbMessages, tbBackupMessages), row, {key}, std::move(pair));
}

bool TUSERDBManager::AddGroupRoomMessage(quint8 kind, THistoryCopy copy, const TDB_ChatMessage &row)
{
    if (kind == 1) {
        TSelection group = IdSelection("GROUPID", row.CHATID);
        const QString key = group.CountKey;
        return InsertRow(Twin(copy, tbGroupMessages, tbGroupBackupMessages), row, {key},
                         std::move(group));
    }
    if (kind == 2) {
        TSelection room = IdSelection("ROOMID", row.CHATID);
        const QString key = room.CountKey;
        return InsertRow(Twin(copy, tbRoomMessages, tbRoomBackupMessages), row, {key},
                         std::move(room));
    }
    return Guarded(
        Site("TUSERDBManager.AddGroupRoomMessage"),
        [&]() -> bool { throw Exception(QStringLiteral("no chat kind %1").arg(kind)); }, false);
}

bool TUSERDBManager::AddSMSMsg(THistoryCopy copy, const TDB_SMSMsg &row)
{
    return InsertRow(Twin(copy, tbSMSMsgs, tbBackupSMSMsgs), row, SMSKeys(row.USERID, row.MOBILE));
}

bool TUSERDBManager::AddSysMsg(const TDB_SysMsg &row)
{
    TDB_SysMsg unread = row;
    unread.READED = 0;
    return InsertRow(tbSysMsgs, unread, {CountKeyOf("c", row.CATEGORYID), QStringLiteral("*")});
}

// ---- Pages -----------------------------------------------------------------

void TUSERDBManager::GetMessages(qint32 userId, qint32 otherUserId, int pageSize, int pageIndex,
                                 std::vector<TDB_Message> &collection, int &pageCount)
{
    ReadPage("TUSERDBManager.GetMessages", tbMessages, PairSelection(userId, otherUserId), pageSize,
             pageIndex, collection, pageCount);
}

void TUSERDBManager::GetBackupMessages(qint32 userId, qint32 otherUserId, int pageSize,
                                       int pageIndex, std::vector<TDB_BackupMessage> &collection,
                                       int &pageCount)
{
    ReadPage("TUSERDBManager.GetBackupMessages", tbBackupMessages,
             PairSelection(userId, otherUserId), pageSize, pageIndex, collection, pageCount);
}

void TUSERDBManager::GetGroupMessages(qint32 groupId, int pageSize, int pageIndex,
                                      std::vector<TDB_GroupMessage> &collection, int &pageCount)
{
    ReadPage("TUSERDBManager.GetGroupMessages", tbGroupMessages, IdSelection("GROUPID", groupId),
             pageSize, pageIndex, collection, pageCount);
}

void TUSERDBManager::GetGroupBackupMessages(qint32 groupId, int pageSize, int pageIndex,
                                            std::vector<TDB_GroupBackupMessage> &collection,
                                            int &pageCount)
{
    ReadPage("TUSERDBManager.GetGroupBackupMessages", tbGroupBackupMessages,
             IdSelection("GROUPID", groupId), pageSize, pageIndex, collection, pageCount);
}

void TUSERDBManager::GetRoomMessages(qint32 roomId, int pageSize, int pageIndex,
                                     std::vector<TDB_RoomMessage> &collection, int &pageCount)
{
    ReadPage("TUSERDBManager.GetRoomMessages", tbRoomMessages, IdSelection("ROOMID", roomId),
             pageSize, pageIndex, collection, pageCount);
}

void TUSERDBManager::GetRoomBackupMessages(qint32 roomId, int pageSize, int pageIndex,
                                           std::vector<TDB_RoomBackupMessage> &collection,
                                           int &pageCount)
{
    ReadPage("TUSERDBManager.GetRoomBackupMessages", tbRoomBackupMessages,
             IdSelection("ROOMID", roomId), pageSize, pageIndex, collection, pageCount);
}

void TUSERDBManager::GetSMSMsgs(qint32 userId, const QString &mobile, int pageSize, int pageIndex,
                                std::vector<TDB_SMSMsg> &collection, int &pageCount)
{
    ReadPage("TUSERDBManager.GetSMSMsgs", tbSMSMsgs, SMSSelection(userId, mobile), pageSize,
             pageIndex, collection, pageCount);
}

void TUSERDBManager::GetBackupSMSMsgs(qint32 userId, const QString &mobile, int pageSize,
                                      int pageIndex, std::vector<TDB_BackupSMSMsg> &collection,
                                      int &pageCount)
{
    ReadPage("TUSERDBManager.GetBackupSMSMsgs", tbBackupSMSMsgs, SMSSelection(userId, mobile),
             pageSize, pageIndex, collection, pageCount);
}

int TUSERDBManager::GetSysMsgs(qint32 categoryId, int pageSize, int pageIndex,
                               std::vector<TDB_SysMsg> &collection, int &pageCount)
{
    return ReadPage("TUSERDBManager.GetSysMsgs", tbSysMsgs, SysSelection(categoryId), pageSize,
                    pageIndex, collection, pageCount);
}

// ---- Latest send times -----------------------------------------------------

TDateTime TUSERDBManager::GetBackupMsgMaxSendTime(qint32 userId, qint32 otherUserId)
{
    return Read("TUSERDBManager.GetBackupMsgMaxSendTime",
                [&] { return MaxSendTime(tbBackupMessages, PairSelection(userId, otherUserId)); });
}

TDateTime TUSERDBManager::GetGroupBackupMsgMaxSendTime(qint32 groupId)
{
    return Read("TUSERDBManager.GetGroupBackupMsgMaxSendTime", [&] {
        return MaxSendTime(tbGroupBackupMessages, IdSelection("GROUPID", groupId));
    });
}

TDateTime TUSERDBManager::GetRoomBackupMsgMaxSendTime(qint32 roomId)
{
    return Read("TUSERDBManager.GetRoomBackupMsgMaxSendTime",
                [&] { return MaxSendTime(tbRoomBackupMessages, IdSelection("ROOMID", roomId)); });
}

TDateTime TUSERDBManager::GetBackupSMSMaxSendTime(qint32 userId, const QString &mobile)
{
    return Read("TUSERDBManager.GetBackupSMSMaxSendTime",
                [&] { return MaxSendTime(tbBackupSMSMsgs, SMSSelection(userId, mobile)); });
}

// ---- Deletes ---------------------------------------------------------------

TUSERDBManager::TClear TUSERDBManager::MessagesClear(qint32 userId, qint32 otherUserId)
{
    const TSelection selection = PairSelection(userId, otherUserId);
    const QStringList keys{selection.CountKey};
    return {
        "TUSERDBManager.ClearMessages", tbMessages, selection.Where, selection.Args, keys, true};
}

TUSERDBManager::TClear TUSERDBManager::GroupRoomClear(bool room, qint32 id)
{
    const TSelection selection = IdSelection(room ? "ROOMID" : "GROUPID", id);
    return {room ? "TUSERDBManager.ClearRoomMessages" : "TUSERDBManager.ClearGroupMessages",
            room ? tbRoomMessages : tbGroupMessages,
            selection.Where,
            selection.Args,
            {selection.CountKey},
            true};
}

// Rows are stored with the number as given, so a number with blanks around it
// is cleared too, not only its trimmed form.
TUSERDBManager::TClear TUSERDBManager::SMSClear(qint32 userId, const QString &mobile)
{
    if (userId != 0)
        return {"TUSERDBManager.ClearSMSMsgs",
                tbSMSMsgs,
                QStringLiteral("USERID = ?"),
                {userId},
                {SMSSelection(userId, QString()).CountKey},
                true};
    return {"TUSERDBManager.ClearSMSMsgs",
            tbSMSMsgs,
            QStringLiteral("MOBILE = ? OR MOBILE = ?"),
            {mobile.trimmed(), mobile},
            // A number's rows may belong to users' selections too.
            {MobileKey(mobile.trimmed()), MobileKey(mobile)},
            false};
}

bool TUSERDBManager::RunClear(const TClear &clear)
{
    return Locked(clear.Method, [&] {
        return DeleteRows(clear.Table, clear.Where, clear.Args, clear.EmptyKeys, clear.Alone);
    });
}

void TUSERDBManager::PostClear(TClear clear, TClearDone done)
{
    FWriter.Post([this, clear = std::move(clear), done = std::move(done)]() mutable {
        const bool cleared = Guard(clear.Method, [&] {
            return DeleteRows(clear.Table, clear.Where, clear.Args, clear.EmptyKeys, clear.Alone);
        });
        if (done)
            PostQueuedCall(FReceiver.get(), [done = std::move(done), cleared] { done(cleared); });
    });
}

bool TUSERDBManager::ClearMessages(qint32 userId, qint32 otherUserId)
{
    return RunClear(MessagesClear(userId, otherUserId));
}

bool TUSERDBManager::ClearGroupMessages(qint32 groupId)
{
    return RunClear(GroupRoomClear(false, groupId));
}

bool TUSERDBManager::ClearRoomMessages(qint32 roomId)
{
    return RunClear(GroupRoomClear(true, roomId));
}

bool TUSERDBManager::ClearSMSMsgs(qint32 userId, const QString &mobile)
{
    return RunClear(SMSClear(userId, mobile));
}

void TUSERDBManager::ClearMessages(qint32 userId, qint32 otherUserId, TClearDone done)
{
    PostClear(MessagesClear(userId, otherUserId), std::move(done));
}

void TUSERDBManager::ClearGroupMessages(qint32 groupId, TClearDone done)
{
    PostClear(GroupRoomClear(false, groupId), std::move(done));
}

void TUSERDBManager::ClearRoomMessages(qint32 roomId, TClearDone done)
{
    PostClear(GroupRoomClear(true, roomId), std::move(done));
}

void TUSERDBManager::ClearSMSMsgs(qint32 userId, const QString &mobile, TClearDone done)
{
    PostClear(SMSClear(userId, mobile), std::move(done));
}

bool TUSERDBManager::RemoveSysMsg(qint64 sid, qint32 categoryId)
{
    return Locked("TUSERDBManager.RemoveSysMsg", [&] {
        if (sid > 0)
            return DeleteRows(tbSysMsgs, QStringLiteral("SID = ?"), {sid});
        return DeleteRows(tbSysMsgs, QStringLiteral("CATEGORYID = ?"), {categoryId});
    });
}

bool TUSERDBManager::RemoveSysMsgRow(qint64 sid)
{
    return Locked("TUSERDBManager.RemoveSysMsgRow",
                  [&] { return DeleteRows(tbSysMsgs, QStringLiteral("SID = ?"), {sid}); });
}

bool TUSERDBManager::ClearSysMsgs()
{
    return Locked("TUSERDBManager.ClearSysMsgs",
                  [&] { return DeleteRows(tbSysMsgs, QString(), {}); });
}
