#pragma once
#include "core/db/Database.h"
#include "tests/support/TestDb.h"

// Makes every statement of a kind (event "INSERT", "UPDATE" or "DELETE") on a table fail, on
// either engine, so a test can break a write in the middle; Allow lifts it again.
namespace RefusingTable {
inline void Refuse(Database& db, const QString& table, const QString& event)
{
    if (TestDb::WantsPostgres()) {
        db.Execute(QStringLiteral("CREATE OR REPLACE FUNCTION tavo_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'geweigerd'; END $$ LANGUAGE plpgsql"));
        db.Execute(QStringLiteral("CREATE TRIGGER tavo_refuse BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION tavo_refuse()").arg(event, table));
    } else {
        db.Execute(QStringLiteral("CREATE TRIGGER tavo_refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'geweigerd'); END").arg(event, table));
    }
}
// As Refuse, for the one row of the table whose ID is id; the other rows are written as ever.
inline void RefuseRow(Database& db, const QString& table, const QString& event, qint64 id)
{
    if (TestDb::WantsPostgres()) {
        db.Execute(QStringLiteral("CREATE OR REPLACE FUNCTION tavo_refuse() RETURNS trigger AS $$ BEGIN IF OLD.ID = %1 THEN RAISE EXCEPTION "
                                  "'geweigerd'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(id));
        db.Execute(QStringLiteral("CREATE TRIGGER tavo_refuse BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION tavo_refuse()").arg(event, table));
    } else {
        db.Execute(QStringLiteral("CREATE TRIGGER tavo_refuse BEFORE %1 ON %2 WHEN OLD.ID = %3 BEGIN SELECT RAISE(ABORT, 'geweigerd'); END")
                       .arg(event, table)
                       .arg(id));
    }
}
inline void Allow(Database& db, const QString& table)
{
    db.Execute(TestDb::WantsPostgres() ? QStringLiteral("DROP TRIGGER tavo_refuse ON %1").arg(table) : QStringLiteral("DROP TRIGGER tavo_refuse"));
}
}
