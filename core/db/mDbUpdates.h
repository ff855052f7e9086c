#pragma once
#include "core/db/Database.h"

#include <QString>
#include <QVariant>

// The schema updates that bring a database of an older shape up to this version, and the small
// table-definition functions they use. Each update is idempotent and runs in one transaction:
// it either does all its work or leaves the database as it was. Fields that later windows still
// read are kept where an old update would have dropped them.
namespace mDbUpdate {

// --- Table-definition functions (failures are thrown as DbError unless said otherwise) --------
// True when the table has a field of that name (case ignored).
bool FieldExists(Database& db, const QString& table, const QString& field);
// Adds a text field with a default value (and an index named after it); false when it existed.
bool AddTextField(Database& db, const QString& table, const QString& field, const QVariant& defaultValue, bool indexed);
// Adds a date field; false when it existed.
bool AddDateField(Database& db, const QString& table, const QString& field, bool indexed);
// Adds a one-field index when no index of that name exists.
void AddIndex(Database& db, const QString& table, const QString& indexName, const QString& field, bool unique);
// True when an index of that name exists on the table.
bool IndexExists(Database& db, const QString& table, const QString& indexName);
// Deletes an index when it exists; failures are dropped.
void DropIndex(Database& db, const QString& table, const QString& indexName);
// Gives a field another name; nothing when the old name is missing or the new one exists.
bool RenameField(Database& db, const QString& table, const QString& oldName, const QString& newName);
// Sets a field's default value (an invalid value removes the default). Throws DbError.
void SetFieldDefault(Database& db, const QString& table, const QString& field, const QVariant& defaultValue);

// --- The updates, in the runner's order; each answers true when done, false after its message --
bool Update02(Database& db);   // "200805.A" free-cage queries (texts live in the program)
bool Update03(Database& db);   // "200806.A" final text of qryCagesUsed (in the program)
bool Update04(Database& db);   // "200806.B" third vaccination of animals; qryLaundry
bool Update05(Database& db);   // "200807.A" new animals are castrated by default
bool Update06(Database& db);   // "200808.A" three vaccinations per animal type
bool Update07(Database& db);   // "200808.B" kind of extra (RH -> HireType), empty kinds become "H"
bool Update08a(Database& db);  // "200811.AA" GSM from Fax, holiday phone from the customer's card field
bool Update08b(Database& db);  // "200811.AB" identity-card index removed (the field stays)
bool Update09(Database& db);   // "200907.A" qryReservationsNotPaid (in the program)

// Plugs the updates above into the start-up's schema runner, with the other start-up work of this
// module family: the temporary tables and their queries, the statistics queries, the country
// rebuild from the delivered CSV list, and the compaction at shutdown and by the switch "/C".
// Call once before the start-up runs; calling again is harmless.
void RegisterStartHooks();

// --- Saved queries of the main database, as SQL text with named parameters ----------------------
// qryCagesUsed: the cages in use over a period, as a subquery giving ItemID. Parameters
// :pDateFrom, :pDateTo, :pCurrentRentID, :pNoLifeTime, :pClosedIncluded (each used once).
QString CagesUsedSql(const Database& db);
// qryLaundry: the stays of a day (:Dag) outside garages and the letters of :List, in board order.
QString LaundrySql(const Database& db);
// qryReservationsNotPaid: reservations left between :pDateVan and :pDateTot, not after :pToday,
// that are not fully paid.
QString ReservationsNotPaidSql(const Database& db);
}
