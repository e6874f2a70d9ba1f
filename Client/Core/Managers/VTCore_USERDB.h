#pragma once
// Unit VTCore_USERDB: each user's message history in a Firebird file of its
// own, "USERDB.FDB" in the user's root folder, opened in-process by the
// embedded engine after login and closed at logout. It holds what this
// client wrote (one-to-one, group, room and SMS messages), a cache of the
// same kinds fetched from the server's history (the backup tables) and the
// system messages.
//
// Every statement runs on the history's own thread (TUSERDBWriter), which
// makes and owns the connection. A write hands its row over and returns at
// once: its values are made and checked by the caller (a value the column
// refuses, or a closed database, fails in the call), the insert and its
// commit run on the thread, where a refused insert (a duplicate key) is
// reported. Reads, deletes, opening and closing wait for their turn, so a
// page read sees every row handed over before it. Any thread may call.
//
// The manager is the file's only writer while it holds it open (the engine
// opens a file for one process at a time), which lets it keep the row count
// of each selection it has counted.
//
// Writes are committed in groups: only the commit waits, for at most
// CommitDelayMs after the first uncommitted write or CommitRows rows. A
// commit that comes due while writes wait in the queue takes them into its
// group first (for at most CommitPatienceMs more), so a group grows with the
// rate and a slow disk costs one commit per burst, not one per few rows.
// Reads run in the transaction the writes use: the open group's, so they see
// its rows, or else one kept open from read to read, ended by the next
// commit. Each transaction the engine starts costs a forced write of the
// file's header, which a page read would otherwise wait for. Its snapshot
// misses nothing, and it holds back none of the engine's garbage collection:
// the manager is the file's only writer, and its writes join it.
// AfterCommit runs a step (a receipt to the server) once the rows handed
// over before it are on disk. Close, a new open (logout, a user switch) and
// destruction commit at once, so a clean exit loses nothing; an abnormal exit
// can lose the writes of that last window, none that AfterCommit vouched for.
//
// A row the engine cannot store now (a full disk: its insert or its group's
// commit fails) is kept, in order, and tried again RetryDelayMs later, a
// group's worth at a time; rows handed over meanwhile queue behind it, and
// the steps wait until every row before them is stored. The first failure of
// such a run is reported, the rest are not. Rows still kept when the file is
// let go are lost (reported) and their steps never run.
//
// The engine can hang for good (a lock of its shared memory left taken by a
// process that died while another still uses the lock folder). No caller
// waits for it once its thread has made no progress for WaitLimitMs
// (TUSERDBWriter): an open is let go then, and so is the thread when a wait
// for its turn, a close or the manager's end gives up. The history then counts as unavailable
// (OnUnavailable tells the user): writes are refused, AfterCommit steps dropped (a message not
// stored gets no receipt, and its sender sends it again), reads give their defaults, until the
// thread comes back and a new open succeeds.

#include "DateTime.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_USERDBRows.h"
#include "VTCore_USERDBSchema.h"

#include "VTCore_USERDBWriter.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

class QObject;

inline constexpr const char *VTCore_USERDBUnit = "VTCore_USERDB";

// Start-up settings of the history database. The embedded engine checks no
// password; user and password only complete the statements. Stored contents
// are enciphered under ContentKeyText, so existing files rely on its default:
// it hides the text from a casual look at the file, it does not protect it.
struct TUSERDBSettings {
    QString UserName = QStringLiteral("SYSDBA");
    QString Password = QStringLiteral("pinecrest");
    QString ContentKeyText = QStringLiteral("A71D5E08B4E6");
    // Where the empty database that new users' files are copied from is kept;
    // empty: the installation root's "Temp/".
    QString TemplateFolder;
    // Pages the engine caches for a new file (8 MiB at 16 KiB a page): the
    // history is read a page of a conversation at a time and the system's
    // file cache holds the rest; the engine's default would keep 32 MiB.
    quint32 PageBuffers = 512;
    // How long an open, or any wait on the history's thread, may take before
    // the history counts as unavailable; the environment variable
    // HistoryWaitVariable shortens it (tests).
    int WaitLimitMs = 3000;
};
inline constexpr const char *HistoryWaitVariable = "VT_HISTORY_WAIT_MS";
extern TUSERDBSettings USERDBSettings;

class TUSERDBManager final : public IChatHistory
{
public:
    static constexpr const char *DatabaseFileName = "USERDB.FDB";
    static constexpr int CommitDelayMs = 10;
    static constexpr int CommitRows = 50;
    static constexpr int CommitPatienceMs = 200;
    static constexpr int RetryDelayMs = 1000;
    static constexpr int RetryRows = 500;

    TUSERDBManager();
    // Closes the database and stops the history's thread, waiting for it
    // without a limit: a manager whose thread may be held in the engine goes
    // through Dispose.
    ~TUSERDBManager() override;
    TUSERDBManager(const TUSERDBManager &) = delete;
    TUSERDBManager &operator=(const TUSERDBManager &) = delete;

    // ---- Session hooks of the login road.
    // Opens (creating when missing) the file of the user who has logged in:
    // userRoot (ending with '/') followed by "USERDB.FDB".
    void InitWhenLoginSuccess(const QString &userRoot);
    // The same without waiting for it: the open goes to the history's thread
    // and whatever follows queues behind it. Rows handed over meanwhile are
    // stored once the file is open (dropped with the open's one report when
    // it fails); reads wait for the open. tried runs on the history's thread
    // once the open is over, whatever its outcome.
    void OpenWhenLoginSuccess(const QString &userRoot, std::function<void()> tried = {});
    // Closes the database.
    void UpdateDataWhenLogout();

    // ---- A history that cannot be used now.
    // told runs on the thread that made the manager once when the history
    // cannot keep messages now: an open fails (the file cannot be reached
    // or made) or is let go (again each time), the engine cannot store the
    // rows handed over (kept and tried again), or the history's thread has
    // made no progress for the limit, in a wait or with work in hand (a
    // write held on the engine's locks). Nothing handed over that is not
    // stored is vouched for meanwhile (AfterCommit).
    void SetOnUnavailable(std::function<void()> told);
    // told runs there once the history keeps messages again after that: a
    // later open succeeds (a failed one is tried again every
    // ReopenDelayMs, quietly, until logout), the kept rows are stored, or
    // the thread comes back to an open file. A logout ends the telling.
    void SetOnAvailable(std::function<void()> told);
    static constexpr int ReopenDelayMs = 5000;
    // The history's thread is held (a wait gave up on it) and has not come
    // back since.
    bool Stuck() const;
    // Some manager of the process is held so: the engine must not be shut
    // down then (its shutdown would wait for that thread).
    static bool EngineStuck();
    // Stops the database engine for the process's exit, after every
    // history has closed; false when it cannot be stopped now: a manager is
    // held (above), or the engine's shutdown has not come back within
    // ShutdownLimitMs (held by a lock another process left taken). The
    // process must then end at once (std::_Exit): the engine library's own
    // teardown would wait for good. What was stored stays stored: the files
    // are closed, only the engine's threads are left.
    static bool ShutdownEngine();
    static constexpr int ShutdownLimitMs = 2000;
    // Destroys manager, or, when its thread is held, closes what it can
    // within the limit, lets the thread go and keeps the manager for good:
    // the thread may come back to it any time.
    static void Dispose(std::unique_ptr<TUSERDBManager> manager);

    // ---- The file.
    void SetDBFileName(const QString &path);
    QString DBFileName() const;
    // Creates the file when missing, connects (dropping any open connection
    // first) and creates the missing tables and indexes. A new file is a copy
    // of the installation's template (made once, see TemplateFile), placed
    // under a temporary name and renamed into place complete, so a kill never
    // leaves a half-made file. A file that fails to open and holds no table
    // of ours is set aside under a dated name (reported) and made anew. A
    // history that cannot be opened is reported once: the calls that follow
    // return their defaults without a report until the next open or close.
    // A missing client library leaves the database closed without a report.
    void OpenDatabase();
    // Commits what is pending, kept rows too, then disconnects; rows that
    // still cannot be stored are lost (reported), other errors are ignored.
    // Gives up as waits do (above): a close not over then stays handed over
    // (it runs when the thread comes back).
    void CloseDatabase();
    // Commits the writes not yet committed at once, with the kept rows whose
    // retry has come. A failed commit keeps its rows to try again; the first
    // failure of a run is reported under "TUSERDBManager.Commit".
    void CommitPending();
    // Runs then on the thread that made the manager once every row handed
    // over before it is stored (a row the engine refused as a duplicate is
    // already there); soon when nothing is pending. Never run for rows lost
    // when the file is let go or dropped by a failed open, nor when the
    // manager goes first.
    void AfterCommit(std::function<void()> then) override;
    // Whether the file is open; an open in flight is waited for first.
    bool Connected() const;
    // The user tables found at the last open, before missing ones were made.
    QStringList TableNames() const;
    // The empty database new files are copied from (its name carries a tag
    // of the schema).
    static QString TemplateFile();
    // Readies the database engine on the history's thread ahead of the first
    // open, which waits for it: makes the template when missing, else opens
    // it once. The engine's first attachment in a process loads its Unicode
    // library, a search through many library versions that takes about a
    // second; started with the program, it is over before a login needs
    // the file. loaded runs on that thread once the engine is loaded.
    // Failures are left to the open, which reports them.
    void PrepareEngine(std::function<void()> loaded = {});

    // ---- Writes, one per table kind (IChatHistory: copy picks the live
    // table or its backup twin). True when the row was handed over to be
    // stored (false, reported, for a value the column refuses or a closed
    // database); a failure, then or of the insert itself (a duplicate key;
    // any other keeps the row to try again, reported once per run), is
    // reported under the name of the table's own insert
    // ("TUSERDBManager.AddGroupBackupMessage", ...). Informational
    // texts (names, font, category, title) are cut to their columns; CONTENT
    // is stored enciphered and kept whole up to MaxMessageChars (a longer
    // one as BoundMessage cuts it): what its column cannot hold goes to the
    // table of overflows with the row, and the page reads put it back;
    // times keep whole seconds; a SMALLINT column takes the low 16 bits of
    // its field.
    bool AddMessage(THistoryCopy copy, const TDB_Message &row) override;
    // kind 1 group, 2 room (any other is reported); row.CHATID is the group
    // or room id.
    bool AddGroupRoomMessage(quint8 kind, THistoryCopy copy, const TDB_ChatMessage &row) override;
    bool AddSMSMsg(THistoryCopy copy, const TDB_SMSMsg &row) override;
    // READED is written as 0. A SID stored already keeps its row, and is
    // no fault: the server sends a notice again until it hears it arrived.
    bool AddSysMsg(const TDB_SysMsg &row);

    // ---- Pages, in ascending send time. pageCount = max(1, ceil(rows /
    // pageSize)); a pageIndex of 0 or below reads the last (newest) page, one
    // above pageCount reads nothing. Rows are appended to collection. A
    // pageSize of 0 or below gives pageCount 1, no rows and a report.
    void GetMessages(qint32 userId, qint32 otherUserId, int pageSize, int pageIndex,
                     std::vector<TDB_Message> &collection, int &pageCount);
    void GetBackupMessages(qint32 userId, qint32 otherUserId, int pageSize, int pageIndex,
                           std::vector<TDB_BackupMessage> &collection, int &pageCount);
    void GetGroupMessages(qint32 groupId, int pageSize, int pageIndex,
                          std::vector<TDB_GroupMessage> &collection, int &pageCount);
    void GetGroupBackupMessages(qint32 groupId, int pageSize, int pageIndex,
                                std::vector<TDB_GroupBackupMessage> &collection, int &pageCount);
    void GetRoomMessages(qint32 roomId, int pageSize, int pageIndex,
                         std::vector<TDB_RoomMessage> &collection, int &pageCount);
    void GetRoomBackupMessages(qint32 roomId, int pageSize, int pageIndex,
                               std::vector<TDB_RoomBackupMessage> &collection, int &pageCount);
    // userId not 0: that user's numbers; else mobile not empty: that bare
    // number; else every bare number.
    void GetSMSMsgs(qint32 userId, const QString &mobile, int pageSize, int pageIndex,
                    std::vector<TDB_SMSMsg> &collection, int &pageCount);
    void GetBackupSMSMsgs(qint32 userId, const QString &mobile, int pageSize, int pageIndex,
                          std::vector<TDB_BackupSMSMsg> &collection, int &pageCount);
    // categoryId below 0: every category. Returns the number of rows added.
    int GetSysMsgs(qint32 categoryId, int pageSize, int pageIndex,
                   std::vector<TDB_SysMsg> &collection, int &pageCount);

    // ---- Latest send time of the backup tables' selections; 0 when none.
    TDateTime GetBackupMsgMaxSendTime(qint32 userId, qint32 otherUserId);
    TDateTime GetGroupBackupMsgMaxSendTime(qint32 groupId);
    TDateTime GetRoomBackupMsgMaxSendTime(qint32 roomId);
    TDateTime GetBackupSMSMaxSendTime(qint32 userId, const QString &mobile);

    // ---- Deletes, committed at once. True when the statement ran.
    // Both directions of the conversation.
    bool ClearMessages(qint32 userId, qint32 otherUserId);
    bool ClearGroupMessages(qint32 groupId);
    bool ClearRoomMessages(qint32 roomId);
    // userId not 0: that user's rows; else the rows of the number, stored
    // trimmed or exactly as given.
    bool ClearSMSMsgs(qint32 userId, const QString &mobile);
    // The same clears handed over like the writes: the caller goes on at
    // once, and whatever is handed over after one (a page read, a new row)
    // sees it done, so a row stored after it stays. done runs on the thread
    // that made the manager with whether the rows are deleted and committed
    // (a failure is reported); dropped when the manager goes first.
    using TClearDone = std::function<void(bool cleared)>;
    void ClearMessages(qint32 userId, qint32 otherUserId, TClearDone done);
    void ClearGroupMessages(qint32 groupId, TClearDone done);
    void ClearRoomMessages(qint32 roomId, TClearDone done);
    void ClearSMSMsgs(qint32 userId, const QString &mobile, TClearDone done);
    // sid above 0: that message; else every message of the category.
    bool RemoveSysMsg(qint64 sid, qint32 categoryId);
    // The one message of that sid, whatever its sign: a pushed sid keeps
    // its low 32 bits, so a stored one may be 0 or negative.
    bool RemoveSysMsgRow(qint64 sid);
    bool ClearSysMsgs();

private:
    using TTableId = USERDBSchema::TTableId;
    // One equality prefix of a table's place index: a conversation is one
    // (a group) or two (the directions of a pair).
    struct TPlacePart {
        QString Where;
        QVariantList Args;
    };
    struct TSelection {
        QString Where; // empty: every row
        QVariantList Args;
        QString CountKey;
        // A conversation: its key in the table of stored counts.
        bool Stored = false;
        qint32 Key1 = 0;
        qint32 Key2 = 0;
        // A conversation: the parts its rows' places are read by.
        std::vector<TPlacePart> Parts{};
    };
    // Where a new row goes: after every row up to its time, unless the
    // engine orders it before some of the rows of its very time.
    struct TNewPlace {
        qint64 Place = 0;
        qint64 Rows = 0; // the conversation's rows before it
        // The record number of the last row of its time, when there is one.
        std::optional<qint64> TieRecord;
        bool Appended() const { return Place > Rows && !TieRecord; }
    };
    // The last row of a conversation in page order: a row added after it
    // (or at its time, with a higher record number) takes the next place.
    struct TLastRow {
        qint64 TimeMs = 0;
        qint64 Record = 0;
    };
    // Places of a selection known from pages read: position -> send time
    // (ms), each the first row of its time, more than 1 ms after the row
    // before it. So rows from the position on are exactly those from the
    // time on.
    using TAnchors = std::map<qint64, qint64>;

    static TSelection PairSelection(qint32 userId, qint32 otherUserId);
    static TSelection IdSelection(const char *column, qint32 id);
    static TSelection SMSSelection(qint32 userId, const QString &mobile);
    static TSelection SysSelection(qint32 categoryId);
    // "(part AND extra) OR ..." over the parts of selection; appends to args
    // each part's arguments followed by extraArgs.
    static QString EachPart(const TSelection &selection, const QString &extra,
                            const QVariantList &extraArgs, QVariantList &args);
    // The selections an inserted row joins, by their count keys.
    static QStringList PairKeys(qint32 senderUserId, qint32 receiverUserId);
    static QStringList SMSKeys(qint32 userId, const QString &mobile);

    // A row handed over to the history's thread, its values made.
    struct TPendingRow {
        TTableId Table{};
        QVariantList Values;
        qint64 TimeMs = 0;
        QStringList CountKeys;
        std::optional<TSelection> Conversation;
        // The content its enciphered column cannot hold, stored in the table
        // of overflows with the row.
        QString Overflow;
    };
    // Where the manager stands, as the callers see it.
    enum class TState { Closed, Failed, Opening, Open };

    // One open's outcome, shared by its task and whoever waits for it: the
    // first to settle it wins, so an open let go never counts as open.
    enum TOpenClaimState { OpenRunning, OpenOver, OpenLetGo };
    using TOpenClaim = std::shared_ptr<std::atomic<int>>;
    static bool Settle(const TOpenClaim &claim, TOpenClaimState state);
    // OpenDatabase's work, on the history's thread; an open its claim has
    // let go ends failed, its file let go. quiet: a failure is not
    // reported (an open tried again).
    void OpenOnWriter(const TOpenClaim &claim = {}, bool quiet = false);
    // On the history's thread after an open: the user hears the outcome
    // (Tell), and a failed open is tried again later.
    void NoteOpenOutcome();
    // Tries the failed open of session again, unless a logout or a new
    // open came since.
    void Reopen(quint64 session);
    // Tells the user, on the thread that made the manager, that the
    // history can keep messages or not, when that is news (again: even
    // when not) and the session is still the one it is about.
    void Tell(bool available, quint64 session, bool again = false);
    // The thread has work in hand and has made no progress since the last
    // look (every limit): the history is unavailable (NoteStuck).
    void WatchProgress();
    // Hands the open over; tried runs on the thread after it. Returns its
    // claim, let go at once when the thread is held.
    TOpenClaim PostOpen(std::function<void()> tried);
    // The open is let go unless it is over: the history is unavailable.
    void GiveUpOpen(const TOpenClaim &claim);
    // Lets the open go once the thread has made no progress for the limit
    // (TUSERDBWriter); progress: the thread's when the watch was set.
    void WatchOpen(const TOpenClaim &claim, quint64 progress);
    // A wait gave up on the thread (or an open was let go): the history is
    // unavailable until the thread comes back; the user is told when it is
    // news, or when an open was let go.
    void NoteStuck(bool openLetGo);
    std::chrono::milliseconds WaitLimit() const;
    // Call with FLock held.
    QSqlDatabase &Database();
    // Stores what it can (StoreBeforeClose), ends a read's transaction, then
    // disconnects.
    void DropConnection() noexcept;
    // Joins the open transaction, or starts one that stays open, with no
    // commit armed, until writes join it.
    void BeginRead();
    // After a failed read: ends the open transaction unless it holds writes,
    // so the next read starts afresh.
    void EndRead() noexcept;
    // A read's statement, in the open transaction.
    QSqlQuery ReadQuery();
    // Makes the open transaction (or a new one) a group of writes and arms
    // its commit; a new group takes the kept rows first when their retry
    // has come.
    void BeginWrite();
    // Commits the open write transaction, first starting one for the kept
    // rows when their retry has come. A failed commit keeps its rows and
    // gives false (reported once per run of failures).
    bool CommitWrites();
    // A row handed over: stored in the open group, or kept behind the rows
    // already kept.
    void WriteRow(TPendingRow row);
    // Inserts row into the open group (moved there); false when the engine
    // failed it, left for the caller to keep.
    bool TryStore(TPendingRow &row);
    // Tries the oldest kept rows, up to RetryRows, stopping at a failure.
    void RetryKept();
    bool RetryDue() const;
    // A write failed: the kept rows wait RetryDelayMs; reported when it is
    // the first failure since everything was stored.
    void WriteFailed(const char *method, const QString &error);
    // Before the file is let go: a last try of the kept rows; those that
    // still fail are lost (reported) with the steps waiting for them.
    void StoreBeforeClose();
    // Connects to FDBFileName; raises on failure.
    void Connect();
    // Creates the missing tables and indexes of the connected file.
    void MakeSchema();
    // Makes a complete new file at the temporary name of FDBFileName, a copy
    // of the template or made directly; false when the client library is
    // missing.
    bool StageNewFile(bool fromTemplate);
    // Makes a complete empty database at temporary (removed on failure);
    // false when the client library is missing.
    static bool MakeEmpty(const QString &temporary);
    enum class TTemplate { Present, Made, LibraryMissing };
    // Makes TemplateFile when missing (placed complete, as a user's file).
    static TTemplate MakeTemplate();
    // A file that failed to open with error and holds nothing of ours is set
    // aside under a dated name and replaced by a new one (reported); false
    // when it stays as it is.
    // A file the engine cannot reach (WhyUnreachable) stays too: the
    // failure is raised with the reason.
    bool ReplaceUnusable(const QString &error, bool fromTemplate);
    // Hands row over to be inserted into table under the table's insert
    // name; the row joins the selections of countKeys and, when given, gets
    // its place in the conversation.
    template <class Row>
    bool InsertRow(TTableId table, const Row &row, const QStringList &countKeys,
                   std::optional<TSelection> conversation = std::nullopt);
    // On the history's thread, with FLock held: the insert itself, with the
    // row's overflow when it has one.
    void StoreRow(const TPendingRow &row);
    // Whether table holds a row of key, in the open transaction.
    bool RowStored(TTableId table, const QVariant &key);
    // Deletes the overflow of key in table, left there without its row.
    void DropStaleOverflow(TTableId table, const QVariant &key);
    void StorePlacedRow(const TPendingRow &row);
    // The table's insert, prepared once per group.
    QSqlQuery &GroupInsert(TTableId table, bool withPlace);
    // Hands the steps waiting for the commit just made (or failed) to the
    // manager's thread.
    void DeliverAfterCommit();
    // The state the callers see, after an open or a close.
    void NoteState();
    // Whether the places of the conversation's rows are 1..rows, checked once
    // per open; when not and number is set, numbers them (else false).
    bool Numbered(TTableId table, const TSelection &selection, qint64 rows, bool number);
    void NumberPlaces(TTableId table, const TSelection &selection);
    // The place of a row at timeMs about to join the conversation; empty
    // when its places are not kept or not yet numbered.
    std::optional<TNewPlace> NewPlace(TTableId table, const TSelection &selection, qint64 timeMs);
    // Gives the row of key, just inserted at place.Place, its final place
    // and moves the rows after it on.
    void SettlePlace(TTableId table, const TSelection &selection, const TNewPlace &place,
                     const QVariant &key, qint64 timeMs);
    // For a row at timeMs that goes after every row of a numbered
    // conversation: the conversation's rows and its last row (read once).
    std::optional<std::pair<qint64, TLastRow>>
    AfterLastRow(TTableId table, const TSelection &selection, qint64 timeMs);
    // Reads places first..last of the conversation; empty when its places
    // cannot serve (the time walk reads the page then).
    template <class Row>
    std::optional<int> ReadPlaces(const char *method, TTableId table, const TSelection &selection,
                                  qint64 rows, qint64 first, qint64 last,
                                  std::vector<Row> &collection);
    // An inserted row at timeMs moves the places after it.
    void ForgetAnchorsFrom(TTableId table, const QStringList &countKeys, qint64 timeMs);
    // Deletes and commits; the selections of emptyKeys are known empty after.
    // alone: no other selection of the table loses a row.
    bool DeleteRows(TTableId table, const QString &where, const QVariantList &args,
                    const QStringList &emptyKeys = {}, bool alone = false);
    // A clear of a conversation's rows: its statement and the selections it
    // leaves empty.
    struct TClear {
        const char *Method;
        TTableId Table;
        QString Where;
        QVariantList Args;
        QStringList EmptyKeys;
        bool Alone; // only the selections of EmptyKeys lose rows
    };
    static TClear MessagesClear(qint32 userId, qint32 otherUserId);
    static TClear GroupRoomClear(bool room, qint32 id);
    static TClear SMSClear(qint32 userId, const QString &mobile);
    bool RunClear(const TClear &clear);
    void PostClear(TClear clear, TClearDone done);
    // The first column of every row (null as empty).
    std::vector<std::optional<qint64>> Column(const QString &sql, const QVariantList &args);
    // The first column of the first row; empty for no row or null.
    std::optional<qint64> Scalar(const QString &sql, const QVariantList &args);
    qint64 CountRows(TTableId table, const TSelection &selection);
    TDateTime MaxSendTime(TTableId table, const TSelection &selection);
    // Runs body under the lock, guarded: a failure is reported under method
    // and gives fallback. Guard on the history's thread; Locked from any
    // thread, waiting for its turn there.
    template <class Body, class R = std::invoke_result_t<Body>>
    R Guard(const char *method, Body &&body, R fallback = R{});
    template <class Body, class R = std::invoke_result_t<Body>>
    R Locked(const char *method, Body &&body, R fallback = R{});
    // Locked, for a read: a failure ends the transaction the read began.
    template <class Body, class R = std::invoke_result_t<Body>>
    R Read(const char *method, Body &&body, R fallback = R{});
    // Reads one page from its nearer end and appends it in ascending send
    // time; returns the number of rows added.
    template <class Row>
    int ReadPage(const char *method, TTableId table, const TSelection &selection, int pageSize,
                 int pageIndex, std::vector<Row> &collection, int &pageCount);
    // Completes the contents of rows with their overflows, within the bound
    // a message keeps (MaxMessageChars); a row whose overflow does not
    // decipher stays cut to its head (reported under method).
    template <class Row>
    void ReadOverflows(const char *method, TTableId table, std::vector<Row> &rows);

    QString FDBFileName; // the history's thread's copy of FFileName
    // Set by any thread, under its own lock: FLock may be held by a thread
    // the engine keeps.
    mutable std::mutex FNameLock;
    QString FFileName;
    std::function<void()> FOnUnavailable;
    std::function<void()> FOnAvailable;
    // On the thread that made the manager: the user was told the history
    // cannot keep messages, and not told since that it can.
    bool FToldUnavailable = false;
    // Grows with every open and close a caller asks for: a tell or a
    // retry of an earlier session is dropped.
    std::atomic<quint64> FSession{0};
    // The session the last tell was about (the thread that made the
    // manager's), and the one of the file open now (the history's thread's).
    quint64 FToldSession = 0;
    quint64 FFileSession = 0;
    // The watch's last look at the thread's progress, while it had work.
    std::optional<quint64> FWatchedProgress;
    std::atomic<bool> FStuck{false};
    const int FWaitLimitMs;
    QString FConnectionName; // empty while no connection exists
    QSqlDatabase FDatabase;
    mutable std::recursive_mutex FLock;
    QStringList FTableNames;
    bool FOpenFailed = false;    // the last open failed and was reported
    bool FInTransaction = false; // the connection's transaction is open
    bool FWriting = false;       // it holds a group of writes
    int FPendingRows = 0;        // rows added since it began
    // Per table, without and with a place: its insert prepared in the open
    // write transaction. Dropped before it ends: the driver keeps a
    // prepared statement on the transaction it was prepared in.
    std::array<std::array<std::optional<QSqlQuery>, 2>, USERDBSchema::TableCount> FGroupInserts;
    // Steps waiting for the open write transaction's commit (and for the
    // kept rows).
    std::vector<std::function<void()>> FAfterCommit;
    // The rows of the open write transaction, kept should its commit fail.
    std::vector<TPendingRow> FGroupRows;
    // Rows not stored yet, oldest first, and when to try them again.
    std::deque<TPendingRow> FKept;
    TUSERDBWriter::Clock::time_point FRetryAt{};
    bool FWriteFailing = false; // reported; not everything stored since
    // Lives on the thread that made the manager: the steps run there.
    std::unique_ptr<QObject> FReceiver;
    std::atomic<TState> FState{TState::Closed};
    // Per table: selection count key -> rows, valid while the file is open.
    std::array<QHash<QString, qint64>, USERDBSchema::TableCount> FCounts;
    std::array<QHash<QString, TAnchors>, USERDBSchema::TableCount> FAnchors;
    bool FCountsStored = false; // the file keeps the counts of conversations
    // The file has the table of overflows; read by writers on any thread.
    std::atomic<bool> FOverflowKept{false};
    // Per table: the file has the place column (conversation tables).
    std::array<bool, USERDBSchema::TableCount> FPlaced{};
    // Per table: count keys of conversations whose places are 1..rows, with
    // their last row once known; valid while the file is open.
    std::array<QHash<QString, std::optional<TLastRow>>, USERDBSchema::TableCount> FNumbered;
    // Last: its thread reaches every member above; stopped by the destructor.
    mutable TUSERDBWriter FWriter;
};
