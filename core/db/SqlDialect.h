#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class QSqlError;
struct SchemaField;
struct SchemaTable;
struct SchemaView;

// Named, bound values of one statement.
using Params = QList<QPair<QString, QVariant>>;

// What the two engines do differently, in one place: the rest of the program writes its SQL once
// and asks the dialect for the few pieces that differ. One subclass per engine.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // The engine's name for messages ("SQLite", "PostgreSQL").
    virtual QString Name() const = 0;
    // The Qt driver that talks to the engine.
    virtual QString DriverName() const = 0;
    // True when the database is one file that the program places, copies and compacts itself;
    // false for a server, whose database the program never sees as a file.
    virtual bool HasFile() const = 0;

    // The driver's options for opening a connection.
    virtual QString ConnectOptions() const = 0;
    // Settings of a fresh connection (journal, lock wait, schema to work in). Statements that fail
    // here are not fatal: the connection works without them.
    virtual void StartSession(Database& db) const = 0;
    // The program's error number (DbErr) for an engine error.
    virtual int MapError(const QSqlError& e) const = 0;
    // What the user reads of an engine error that the work of several desks brings (a lock held
    // too long, two desks waiting for each other), in Dutch; "" where the engine's own text is told.
    virtual QString LockConflictText(const QSqlError&) const { return {}; }

    // A name as the engine stores it, for a quoted identifier that must match an unquoted one.
    virtual QString FoldIdentifier(const QString& name) const { return name; }
    // The column type of a declared field.
    virtual QString ColumnType(const SchemaField& f) const = 0;

    // Inserts one row with the prepared INSERT text and answers the key the engine gave it (0 for a
    // table without one). explicitKey: the caller wrote the key itself.
    virtual qint64 InsertRow(Database& db, const QString& insertSql, const Params& bound, const SchemaTable& t, bool explicitKey) const = 0;
    // The statement that reads the ID of the last insert on this connection.
    virtual QString LastInsertIdSql() const = 0;

    // The statement that opens a transaction; a write transaction takes the write lock at once
    // where the engine has one lock for the whole database.
    virtual QString BeginSql(bool write) const = 0;
    // Where BEGIN takes no lock of the whole database: the statement that takes the database's one
    // write lock for the rest of the open transaction, so that one workstation writes at a time and
    // what a write transaction checked holds until it commits. Empty where BeginSql already does.
    virtual QString WriteLockSql() const { return {}; }
    // Where a COMMIT's answer can be lost with the connection: WriteLockSql's second column is the
    // transaction's number, and this statement (:pTxid) reads what became of it later ("committed",
    // "aborted", "in progress"). Empty where a COMMIT is never left unanswered.
    virtual QString CommitOutcomeSql() const { return {}; }
    // True when a failed statement spoils the open transaction, so that every statement inside one
    // runs under a savepoint of its own.
    virtual bool FailureSpoilsTransaction() const = 0;
    // Serialises a read-then-write between workstations inside a transaction: takes the one write
    // lock (Database::HoldWriteLock) where the transaction does not hold it yet. The name says what
    // the caller relies on the lock for.
    virtual void HoldWriteLock(Database& db, const QString& name) const = 0;

    // A temporary table's name qualified with the connection's own temporary schema.
    virtual QString TempTable(const QString& table) const = 0;
    // Empties a temporary work table that is filled anew at each use.
    virtual QString EmptyWorkTableSql(const QString& table) const = 0;

    // Date arithmetic on the stored text form "yyyy-MM-dd HH:mm:ss"; the answers keep that form.
    virtual QString AddDays(const QString& dateExpr, const QString& daysExpr) const = 0;
    virtual QString AddMonths(const QString& dateExpr, int months) const = 0;
    virtual QString DaysBetween(const QString& fromExpr, const QString& toExpr) const = 0;  // whole or half days
    // The date's day as a whole number (days since a fixed day), usable in an index.
    virtual QString DayNumber(const QString& dateExpr) const = 0;
    virtual QString WeekdayOf(const QString& dateExpr) const = 0;                           // 1 = Sunday .. 7 = Saturday

    // Case-insensitive LIKE with '\' as escape character (see LikePattern).
    virtual QString CiLike(const QString& expr, const QString& param) const = 0;
    // A text made in a statement (codes joined with ||) as a value compared without regard to case,
    // the way a case-insensitive column compares: with such a column on the other side of = or IN
    // the comparison ignores case and still uses the column's index.
    virtual QString CiText(const QString& expr) const = 0;
    // The text folded to lower case by the same Unicode rule on both engines (accented letters
    // too): two texts are the same code or name when their keys are equal. An index on the key
    // serves that comparison.
    virtual QString CiKey(const QString& expr) const = 0;
    // What an ORDER BY on a text column sorts by: without regard to case, and cheap to compare.
    virtual QString CiSortKey(const QString& expr) const = 0;

    // Catalogue.
    virtual bool TableExists(Database& db, const QString& name) const = 0;
    virtual QStringList FieldNames(Database& db, const QString& table) const = 0;
    virtual bool IndexExists(Database& db, const QString& table, const QString& indexName) const = 0;
    // The one statement that lists the tables and views with their fields in their order, the
    // indexes and the program's triggers: columns k (kind: 'r'/'v' a table or view, 'i' an index,
    // 'g' a trigger), t (the name in lower case; a trigger's table), f (a field, or a trigger's name),
    // y (a field's type as the engine names it).
    virtual QString CatalogueSql() const = 0;
    // Makes the AFTER DELETE trigger `name` on parent that runs deleteSql (one statement ending in
    // ';', reading the deleted row as OLD); an existing trigger of that name is kept.
    virtual void EnsureDeleteTrigger(Database& db, const QString& name, const QString& parent, const QString& deleteSql) const = 0;
    // Makes, when missing, the triggers named after `name` that write the keyField of a row of
    // `table` to tblChangeLog (TableName, RowID, TxID, Moment) when the row is written, deleted, or
    // one of `fields` is changed; a change of keyField itself notes the old key too. Making them,
    // it drops the table's other triggers whose names begin with `family` (those of an earlier
    // declaration, which noted other fields).
    virtual void EnsureChangeTriggers(Database& db, const QString& name, const QString& family, const QString& table,
                                      const QStringList& fields, const QString& keyField) const = 0;
    // The field of tblChangeLog that orders its notes, and the mark a reader takes before it reads
    // them: every note it has not seen yet, nor will see in that read, has the field at or above
    // the mark.
    virtual QString ChangeOrderField() const = 0;
    virtual qint64 ChangeMark(Database& db) const = 0;
    // Sets or (empty literal) drops the default of an existing field; throws DbError.
    virtual void SetFieldDefault(Database& db, const QString& table, const QString& field, const QString& literal) const = 0;
    // The SELECT text of a declared view for this engine.
    virtual QString ViewSql(const SchemaView& view) const = 0;

    // Why an existing database file cannot be the hotel's database (empty, not a database of this
    // engine), or empty when it can; a server has no file and answers empty.
    virtual QString FileProblem(const QString& path) const = 0;
    // A quick check of the open database's pages: empty when sound, else what is damaged.
    virtual QString QuickCheck(Database& db) const = 0;
    // Holds (or frees) the lock under which one workstation at a time creates or upgrades the
    // tables; others wait for it, up to waitMs. Throws DbError when the wait runs out.
    virtual void LockSchema(Database& db, bool hold, int waitMs) const = 0;

    // Case-insensitive LIKE (see CiLike) for a pattern that starts with the text sought, as a
    // filter box makes it: where the engine keeps an index on CiPrefixKey(expr), the rows are
    // found through that index.
    virtual QString CiPrefixLike(const QString& expr, const QString& param) const { return CiLike(expr, param); }
    // What an index keeps so that CiPrefixLike finds rows by the start of a text; empty where the
    // engine's CiLike needs no index of its own.
    virtual QString CiPrefixKey(const QString& expr) const
    {
        Q_UNUSED(expr);
        return {};
    }

    // The one dialect of each engine.
    static const SqlDialect& Sqlite();
    static const SqlDialect& Postgres();
};
