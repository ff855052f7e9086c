#pragma once
#include "core/db/SqlDialect.h"


// PostgreSQL: a server shared by several workstations; row and advisory locks, a savepoint per
// statement inside a transaction, timestamps by casts and citext for case-insensitive text.
class PostgresDialect final : public SqlDialect {
public:
    // The extension the case-insensitive text columns are made of; it lives in the schema public,
    // whatever schema the hotel's tables are in.
    static constexpr const char* kTextExtension = "citext";
    // How long a session may sit inside an open transaction without sending a statement before
    // the server ends it and rolls its work back: a desk stopped inside its write would hold the
    // one write lock for every desk for as long as it stays stopped. A write that works never
    // pauses that long between two statements.
    static constexpr int kIdleInTransactionSeconds = 60;
    QString Name() const override;
    QString DriverName() const override;
    bool HasFile() const override { return false; }
    QString ConnectOptions() const override;
    void StartSession(Database& db) const override;
    int MapError(const QSqlError& e) const override;
    QString LockConflictText(const QSqlError& e) const override;
    QString FoldIdentifier(const QString& name) const override;
    QString ColumnType(const SchemaField& f) const override;
    qint64 InsertRow(Database& db, const QString& insertSql, const Params& bound, const SchemaTable& t, bool explicitKey) const override;
    QString LastInsertIdSql() const override;
    QString BeginSql(bool write) const override;
    QString WriteLockSql() const override;
    QString CommitOutcomeSql() const override;
    bool FailureSpoilsTransaction() const override { return true; }
    void HoldWriteLock(Database& db, const QString& name) const override;
    QString TempTable(const QString& table) const override;
    QString EmptyWorkTableSql(const QString& table) const override;
    QString AddDays(const QString& dateExpr, const QString& daysExpr) const override;
    QString AddMonths(const QString& dateExpr, int months) const override;
    QString DaysBetween(const QString& fromExpr, const QString& toExpr) const override;
    QString DayNumber(const QString& dateExpr) const override;
    QString WeekdayOf(const QString& dateExpr) const override;
    QString CiLike(const QString& expr, const QString& param) const override;
    QString CiPrefixLike(const QString& expr, const QString& param) const override;
    QString CiPrefixKey(const QString& expr) const override;
    QString CiSortKey(const QString& expr) const override;
    QString CiText(const QString& expr) const override;
    QString CiKey(const QString& expr) const override;
    bool TableExists(Database& db, const QString& name) const override;
    QStringList FieldNames(Database& db, const QString& table) const override;
    bool IndexExists(Database& db, const QString& table, const QString& indexName) const override;
    void EnsureDeleteTrigger(Database& db, const QString& name, const QString& parent, const QString& deleteSql) const override;
    void EnsureChangeTriggers(Database& db, const QString& name, const QString& family, const QString& table,
                              const QStringList& fields, const QString& keyField) const override;
    QString ChangeOrderField() const override;
    qint64 ChangeMark(Database& db) const override;
    void SetFieldDefault(Database& db, const QString& table, const QString& field, const QString& literal) const override;
    QString ViewSql(const SchemaView& view) const override;
    QString FileProblem(const QString& path) const override;
    QString QuickCheck(Database& db) const override;
    void LockSchema(Database& db, bool hold, int waitMs) const override;
    QString CatalogueSql() const override;
};
