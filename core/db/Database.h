#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/db/SqlDialect.h"

class QSqlQuery;

// The database layer. Every statement goes through here with bound values; the layer knows the
// two engines (SQLite for one workstation, PostgreSQL for several) and offers what differs.
//
// Conventions every caller relies on:
// - Values are always bound: Params{{":pRentID", 5}, {":pDate", someDateTime}}.
// - Identifiers that are reserved words are written in brackets ([Desc], [Date], [User]); the
//   layer quotes them for the engine. Unquoted names match without regard to case.
// - Date-times are stored as text "yyyy-MM-dd HH:mm:ss" on both engines; QDate and QDateTime
//   values are turned into that form when bound, and Recordset::Date() reads them back.
// - Yes/no values are stored as 0/1; a bound bool becomes 0/1.


// Error numbers the rest of the program acts on.
namespace DbErr {
constexpr int DuplicateKey = 3022;
constexpr int TableLockedExclusively = 3008;
constexpr int RecordLocked = 3260;       // record or page locked by another user
constexpr int CouldNotUpdate = 3186;     // could not save, locked by another user
constexpr int CouldNotLock = 3261;       // table in use, could not lock
constexpr int CouldNotLockTable = 3262;  // could not lock table, in use (deadlock)
constexpr int TableNotFound = 3078;
constexpr int FieldNotFound = 3061;
constexpr int CannotOpen = 3024;      // could not find or open the database file
constexpr int Generic = 3146;         // any other engine error
constexpr int NotDeclared = 3011;     // a table name the program never declared
constexpr int TooLong = 3163;         // a value too long for its (indexed) field
constexpr int InvalidText = 3421;     // text with a NUL character or half a UTF-16 pair
constexpr int ConnectionLost = 3151;  // the connection to the database server broke
constexpr int CommitUnknown = 3152;   // the connection broke on a COMMIT whose outcome could not be read
constexpr int ReadOutsideLock = 3153; // a read transaction that read went on to write: refused, nothing written
bool IsLockConflict(int number);
}

struct DbError : std::runtime_error {
    DbError(int number, const QString& description, const QString& sql = {});
    int number;
    QString description;
    QString sql;
};

// Where the PostgreSQL server is. The password never reaches a log or a message.
struct PgConfig {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString schema;  // optional: a schema to work in (tests use a fresh one per case)
};

// A read-only set of rows, read by field name without regard to case and moved through as the
// program's callers are used to (MoveFirst/MoveNext/IsEOF, FindFirst).
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList names, std::vector<QVariantList> rows);

    bool IsOpen() const { return m_open; }
    bool IsEOF() const { return !m_open || m_pos >= static_cast<int>(m_rows.size()); }
    bool IsBOF() const { return !m_open || m_pos < 0 || m_rows.empty(); }
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    int AbsolutePosition() const { return m_pos; }
    void MoveFirst() { m_pos = 0; }
    void MoveNext()
    {
        if (m_pos < RecordCount()) ++m_pos;
    }
    void MovePrevious()
    {
        if (m_pos >= 0) --m_pos;
    }
    void MoveLast() { m_pos = RecordCount() - 1; }
    void Move(int absolute) { m_pos = absolute; }

    int FieldCount() const { return m_names.size(); }
    QString FieldName(int i) const { return m_names.value(i); }
    int FieldIndex(const QString& name) const;  // -1 when absent
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

    // Raw value of the current row; an invalid QVariant when off the rows or the field is absent.
    QVariant Value(const QString& name) const;
    QVariant Value(int index) const;
    bool IsNull(const QString& name) const;
    // Typed reads that never fail: Null gives "", 0, 0.0, false or an invalid date-time.
    QString Text(const QString& name) const;
    qint64 Long(const QString& name) const;
    double Dbl(const QString& name) const;
    bool Bool(const QString& name) const;
    QDateTime Date(const QString& name) const;

    // Moves to the first row that satisfies the test; stays put and sets NoMatch() when none does.
    bool FindFirst(const std::function<bool(const Recordset&)>& test);
    bool FindFirst(const QString& field, const QVariant& value);
    bool NoMatch() const { return m_noMatch; }

    const QStringList& FieldNames() const { return m_names; }

private:
    QStringList m_names;
    std::vector<QVariantList> m_rows;
    int m_pos = 0;
    bool m_open = false;
    bool m_noMatch = false;
};

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (and creates when missing) a SQLite file; ":memory:" gives a private in-memory database.
    // Throws DbError with a Dutch description when it cannot.
    static std::unique_ptr<Database> OpenSqlite(const QString& path);
    // Opens an existing SQLite file for reading only: nothing is written to it or beside it (no
    // journal mode, no permissions), so a file not yet known to be a hotel stays as it is.
    static std::unique_ptr<Database> OpenSqliteToLook(const QString& path);
    static std::unique_ptr<Database> OpenPostgres(const PgConfig& config);
    // The program's main database (gDB); throws DbError (CannotOpen) when none is open.
    static Database& Main();

    // What this engine does differently.
    const SqlDialect& Dialect() const { return *m_dialect; }
    QSqlDatabase Handle() const;
    QString Path() const { return m_path; }          // the SQLite file, or a description of the server
    bool ReadOnly() const { return m_readOnly; }     // opened only to look at the file
    QString WorkSchema() const { return m_schema; }  // the server schema worked in; empty: the default
    void Close();
    bool IsOpen() const;

    // Runs one statement, failing on error (DbError). Lock conflicts are waited for and retried,
    // counted per statement. Returns the number of rows affected.
    int Execute(const QString& sql, const Params& params = {});
    // Opens a row set; throws DbError.
    Recordset Open(const QString& sql, const Params& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant Scalar(const QString& sql, const Params& params = {});
    // The ID the engine gave the row of the last insert on this connection.
    qint64 LastInsertId();
    // Inserts one row into a declared table and answers its new ID (0 for a table without one).
    qint64 Insert(const QString& table, const Params& values);
    // Updates the row(s) of a declared table where keyField = keyValue; answers the rows changed.
    int Update(const QString& table, const QString& keyField, const QVariant& keyValue, const Params& values);

    // Transactions. Level 1 is a real transaction; deeper levels are savepoints. A write
    // transaction takes the database's one write lock at once (SQLite BEGIN IMMEDIATE, on a server
    // the dialect's WriteLockSql), so that one workstation writes at a time and what it reads stays
    // true until it commits. A single insert, update or delete outside any transaction runs as a
    // write transaction of its own. A write level inside a read transaction takes the lock when it
    // begins, for the rest of the transaction. But what a read transaction read was read outside
    // the lock, and another workstation may have changed it since: once it ran a statement, a
    // write of shared rows, a write level or HoldWriteLock inside it is refused (ReadOutsideLock),
    // and nothing of it is written. A transaction that may write is opened as a write transaction.
    void BeginTrans(bool write = false);
    void CommitTrans();
    void Rollback();
    int TransLevel() const { return m_transLevel; }
    // Takes the write lock for the open transaction where it does not hold it yet; throws DbError
    // when another workstation holds it longer than the lock waits allow.
    void HoldWriteLock();
    bool HoldsWriteLock() const { return m_writeLockLevel > 0; }
    // What the open level did to a window, undone when the level is rolled back (a commit hands it
    // to the level around it; the outermost commit forgets it). A window thus never shows as
    // stored what a failed outer transaction took back. Outside a transaction it is not kept.
    void OnRollback(std::function<void()> undo);
    // What the connection made for itself alone (a temporary table), by a name of the caller's:
    // noted until the connection is made anew, the transaction that made it is rolled back, or
    // the caller forgets it. A broken connection is made again before the note is read, as the
    // next statement would.
    bool MadeOnConnection(const QString& name);
    void NoteMadeOnConnection(const QString& name);
    void ForgetMadeOnConnection(const QString& name) { m_madeOnConnection.remove(name); }

    // A COMMIT whose answer the server did not send (the connection broke) may have been stored:
    // the connection is made again and the server asked what became of the transaction. Stored,
    // the commit counts as done; not stored, it fails as ConnectionLost; when the server cannot
    // tell, as CommitUnknown. For tests only: the probe runs at each outermost COMMIT before it is
    // sent (durable false) and after the server took it (true); answering true there treats the
    // answer as lost.
    using CommitProbe = std::function<bool(Database&, bool durable)>;
    static void SetCommitProbe(CommitProbe probe);

    // How long one wait for another workstation's lock lasts before the statement is retried.
    static constexpr int kLockWaitMs = 200;
    // How often one statement waits for a lock before its error is reported.
    static constexpr int kMaxLockRetries = 50;
    // The status bar text while a statement waits for another workstation's lock.
    static constexpr const char* kWaitingForLock = "Wachten tot een andere werkpost klaar is met schrijven in de databank…";
    // What a statement that waited for another workstation's lock in vain reports, on either
    // engine; a window that failed to save adds whether its typing is still on the screen.
    static constexpr const char* kLockWaitOver =
        "Een andere werkpost is nog aan het schrijven en houdt de databank vast; er werd niets bewaard. Probeer het straks opnieuw.";
    // What a read transaction that read and then went on to write is refused with.
    static constexpr const char* kReadOutsideLock =
        "Deze bewerking las gegevens voor ze de databank voor schrijven vasthield, en wat ze las kan intussen op een andere werkpost "
        "gewijzigd zijn; ze werd geweigerd en er werd niets bewaard.";

    // Dialect helpers.
    QString PrepareSql(const QString& sql) const;  // [Name] quoting
    QString QuoteIdentifier(const QString& name) const;
    QString CiLike(const QString& expr, const QString& param) const;  // case-insensitive LIKE with ESCAPE
    QString CiEquals(const QString& expr, const QString& param) const;
    QString CiPrefixLike(const QString& expr, const QString& param) const;  // CiLike for a pattern with a literal start
    QString CiPrefixKey(const QString& expr) const;  // what an index keeps for CiPrefixLike; empty: no index needed
    QString CiSortKey(const QString& expr) const;  // a text column's ORDER BY key, without regard to case
    QString CiText(const QString& expr) const;     // a made text compared without regard to case (see SqlDialect)
    QString YearOf(const QString& dateExpr) const;
    QString MonthOf(const QString& dateExpr) const;
    QString DayOf(const QString& dateExpr) const;
    QString DateOnly(const QString& dateExpr) const;  // the day at 00:00:00
    QString AddDays(const QString& dateExpr, const QString& daysExpr) const;
    QString DaysBetween(const QString& fromExpr, const QString& toExpr) const;  // whole or half days as a number
    // The calendar day of a stored date-time as a whole number of days (Null for Null or a text that
    // is no date); differences of two are whole days. Unlike the others it may be indexed.
    QString DayNumber(const QString& dateExpr) const;
    QString WeekdayOf(const QString& dateExpr) const;  // 1 = Sunday .. 7 = Saturday
    QString Concat(const QStringList& parts) const;

    // Catalogue.
    bool TableExists(const QString& name);
    QStringList FieldNames(const QString& table);

    // Called for every lock conflict before a retry; the default waits through Global::HandleError.
    // Answer true to retry.
    using LockHandler = std::function<bool(const DbError&, int attempt)>;
    static void SetLockHandler(LockHandler handler);

    // Called once when the connection to a server breaks (lost) and once when it has been made
    // again; the default writes the error log and tells the user.
    using ConnectionHandler = std::function<void(bool lost, const QString& text)>;
    static void SetConnectionHandler(ConnectionHandler handler);

private:
    Database() = default;
    // A broken connection is made again before a statement outside a transaction; inside one, every
    // statement fails until the transaction's levels are rolled back. Throws DbError.
    void EnsureConnected(const QString& sql);
    // Throws ReadOutsideLock when the open transaction ran a statement before it held the lock.
    void RefuseAfterReading(const QString& sql) const;
    // Notes a broken connection and throws the error the caller sees.
    [[noreturn]] void ConnectionBroke(const QString& sql);
    void PrepareAndRun(class QSqlQuery& q, const QString& sql, const Params& params, bool forward);
    // Runs body again after each lock conflict, as the lock handler allows (counted per statement).
    template <class F> auto RetryOnLock(const QString& sql, F&& body) -> decltype(body());
    // One statement on a query of its own, under RetryOnLock and, inside a transaction where the
    // engine needs it, a savepoint.
    template <class F> auto WithRetry(const QString& sql, F&& body) -> decltype(body(std::declval<QSqlQuery&>()));
    // The outermost COMMIT went unanswered: returns when the server stored it, throws otherwise.
    void CommitAnswerLost(const QString& sql);
    // Runs (last first) and forgets the undos of the levels from level up.
    void UndoFrom(int level);

    QString m_connection;
    QString m_path;
    bool m_readOnly = false;
    const SqlDialect* m_dialect = &SqlDialect::Sqlite();
    int m_transLevel = 0;
    int m_writeLockLevel = 0;  // the level whose transaction or savepoint took the write lock; 0: none
    bool m_readWithoutLock = false;  // the open transaction ran a statement before it held the write lock
    QString m_schema;
    bool m_lost = false;  // the connection to the server broke and has not been made again
    qint64 m_txid = 0;    // the server's number of the open write transaction, where the dialect reads it
    std::vector<std::pair<int, std::function<void()>>> m_undo;  // level and undo, see OnRollback
    QSet<QString> m_madeOnConnection;
};

// Makes a database file and its journal files readable and writable by their owner only.
void ProtectDatabaseFiles(const QString& path);

// True when text holds a NUL character or half of a UTF-16 surrogate pair: such text is refused
// before it is bound, since the engines would store it differently or not at all.
bool IsInvalidText(const QString& text);

// Bound form of a date-time: "yyyy-MM-dd HH:mm:ss" (a QDate is taken at 00:00:00).
QString DbDateText(const QDateTime& dt);
QString DbDateText(const QDate& d);
// Reads that form (or an engine's native date-time) back; invalid on anything else.
QDateTime DbParseDate(const QVariant& v);

// Makes a user's search text a LIKE pattern: % and _ and the escape character are escaped, the
// old wildcards * and ? become % and _. Used with Database::CiLike.
QString LikePattern(const QString& userText, bool wildcards = true);

// Commits on Commit(); rolls back in its destructor otherwise, so every path keeps the level right.
class TransGuard {
public:
    explicit TransGuard(Database& db, bool write = false);
    ~TransGuard();
    void Commit();
    TransGuard(const TransGuard&) = delete;
    TransGuard& operator=(const TransGuard&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};
