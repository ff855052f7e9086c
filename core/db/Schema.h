#pragma once
#include "core/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// Tables declared as data. Each subsystem declares its own tables, fields, keys and first rows;
// opening a database creates what is missing and adds missing fields, and never drops anything.

enum class FieldType {
    AutoId,    // integer key given by the engine, never reused
    Long,      // whole number
    Double,    // double and currency
    Bool,      // yes/no as 0/1
    DateTime,  // "yyyy-MM-dd HH:mm:ss"
    Text,      // short text
    Memo,      // long text
    Binary,    // pictures and other bytes
};

struct SchemaField {
    QString name;
    FieldType type = FieldType::Text;
    QVariant defaultValue;  // invalid: no default
    bool notNull = false;
    bool caseInsensitive = false;  // compared without regard to case (NOCASE / citext)
};

struct SchemaIndex {
    QString name;
    QStringList fields;
    bool unique = false;
    // An index on a computed value instead of fields: the expression as the engine writes it.
    std::function<QString(const Database&)> expression;
};

// Rows of one table that belong to a row of another: deleting the parent row deletes them in the
// same statement (and so the same transaction). Nothing is checked on insert, since several link
// fields use 0 for "none".
struct SchemaRelation {
    QString field;      // in the child table
    QString parent;     // the table whose rows own them
    QString parentKey;  // the parent's key field
};

struct SchemaTable {
    QString name;
    QString owner;  // the subsystem folder that declares it
    std::vector<SchemaField> fields;
    QStringList primaryKey;  // empty with an AutoId field: that field is the key
    std::vector<SchemaIndex> indexes;
    // First rows; each is written when no row with the same values in matchFields exists yet.
    std::vector<Params> firstRows;
    QStringList matchFields;
    // The first rows are written only with the table itself: a catalogue the users keep (rows
    // they deleted or renamed) is theirs from then on.
    bool rowsWhenMadeOnly = false;
    // The first rows are written into an empty table only: the desk renames and deletes them in its
    // windows, and a start must neither write them again beside the desk's rows nor stop on them.
    bool rowsIntoEmptyOnly = false;
    bool temporary = false;                 // lives in the connection's own temporary schema, made anew each start
    // Each workstation writes only rows of its own here (its session's heartbeat), on which no
    // other workstation's write relies: such a write does not wait for the one write lock, so a
    // desk that waits behind another's long write still shows it is running.
    bool ownRows = false;
    std::vector<SchemaRelation> relations;  // parents whose deletion takes rows of this table along

    bool HasField(const QString& field) const;
    const SchemaField* Field(const QString& field) const;
    QString AutoKey() const;  // the AutoId field, or empty
};

struct SchemaView {
    QString name;
    QString owner;
    // SQL per engine; the SQLite text serves both when the PostgreSQL one is empty.
    QString sqlite;
    QString postgres;
};

// Fluent helper for declarations: Table("tblRents", "stays").Id("ID").Long("ResID").Dbl("Price")...
class TableBuilder {
public:
    TableBuilder(const QString& name, const QString& owner);
    TableBuilder& Id(const QString& name = QStringLiteral("ID"));
    TableBuilder& Long(const QString& name, QVariant def = {});
    TableBuilder& Dbl(const QString& name, QVariant def = {});
    TableBuilder& Bool(const QString& name, QVariant def = 0);
    TableBuilder& Date(const QString& name, QVariant def = {});
    TableBuilder& Text(const QString& name, QVariant def = {});
    TableBuilder& TextCi(const QString& name, QVariant def = {});  // compared without regard to case
    TableBuilder& Memo(const QString& name, QVariant def = {});
    TableBuilder& Binary(const QString& name);
    TableBuilder& NotNull();  // the last field added
    TableBuilder& Key(const QStringList& fields);
    TableBuilder& Index(const QStringList& fields, bool unique = false);
    TableBuilder& Unique(const QStringList& fields) { return Index(fields, true); }
    // An index on a value computed from the row (built with the dialect helpers that may be
    // indexed, such as Database::DayNumber), named name.
    TableBuilder& IndexOn(const QString& name, std::function<QString(const Database&)> expression);
    TableBuilder& Row(const Params& values);
    TableBuilder& MatchOn(const QStringList& fields);
    TableBuilder& RowsWhenMadeOnly();
    TableBuilder& RowsIntoEmptyTable();
    TableBuilder& Temporary();
    TableBuilder& OwnRows();  // see SchemaTable::ownRows
    // Rows whose field holds the key of a deleted parentTable row are deleted with it.
    TableBuilder& GoesWith(const QString& field, const QString& parentTable, const QString& parentKey = QStringLiteral("ID"));
    SchemaTable Build() const { return m_table; }
    operator SchemaTable() const { return m_table; }

private:
    TableBuilder& Add(const QString& name, FieldType type, QVariant def, bool ci = false);
    SchemaTable m_table;
};

namespace Schema {
// Declares (or replaces) a table or view; declarations are made once at start by each subsystem.
void Declare(const SchemaTable& table);
void DeclareView(const SchemaView& view);
// Drops every declaration (tests).
void Reset();

const SchemaTable* Find(const QString& table);
bool IsDeclared(const QString& table);
const std::vector<SchemaTable>& Tables();
const std::vector<SchemaView>& Views();

// The column type of a field on the engine.
QString ColumnType(const Database& db, const SchemaField& f);

// Creates every missing table, field, index, first row and view of the declarations on db.
// Each table is brought up to date in its own transaction. Throws DbError.
void Ensure(Database& db);
// The same for one table (used by upgrade steps that need a table before the rest).
void EnsureTable(Database& db, const SchemaTable& t);
// Creates the delete triggers that take a table's dependent rows along (both tables must exist).
void EnsureRelations(Database& db, const SchemaTable& t);
// The declared tables' fields with the kind of value each holds, as Ensure last found them on db's
// database in its one reading of the catalogue (with what it made); empty before any. A table
// that another program changed shows here at the next start.
QString CatalogueMark(const Database& db);
// Creates the temporary tables anew (they are private to the connection).
void EnsureTemporary(Database& db);
// Creates the declared temporary table when the connection lacks it; one there is left as it is.
void EnsureTemporaryTable(Database& db, const QString& name);
}
