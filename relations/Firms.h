#pragma once
#include "core/db/Database.h"
#include "core/db/KeyedList.h"
#include "core/db/RowMerge.h"

#include <QString>
#include <functional>
#include <QStringList>
#include <QVariantMap>
#include <memory>

// The travel agencies (tblTCompanies) and the veterinarians (tblVeterinarian) without their
// windows: two small registers of firms kept the same way, a list with a name and an address to
// search, and a card of a few texts. Functions that write throw DbError.
namespace Firms {

struct Table {
    QString table;      // the table, from the program's own list
    QString key;        // its key field
    QString nameField;  // the firm's name
    QString activeField;  // yes/no field saying the firm can be chosen; empty: none
    QStringList fields;   // the card's fields, in card order (the key not among them)
    QList<KeyedList::Column> columns;  // the list's columns (the key first)
    QList<QStringList> search;         // the search boxes' expressions
    QString right;    // the right code adding, changing and deleting a firm need; empty: none
    QString refusal;  // what the user is told without that right
    // A firm that other rows refer to is set inactive instead of deleted (checked inside the
    // delete's write); inUseMessage tells the user so. Empty: any firm may go.
    std::function<bool(Database& db, qint64 id)> inUse;
    QString inUseMessage;
};

// tblTCompanies: ID, Name, Adres, City, Country, Telefoon, E-mail, Korting (discount in percent).
const Table& Agencies();
// tblVeterinarian: FirmaID, FirmaActive, FirmaNaam, FirmaAdres, FirmaCity, FirmaCountry, FirmaTel,
// FirmaEmail; the list shows "Ja" or "Neen" for the state and sorts that column by the flag.
const Table& Veterinarians();

std::unique_ptr<KeyedList> MakeList(Database& db, const Table& t);
// The card of one firm by field (empty when the row is gone).
QVariantMap Read(Database& db, const Table& t, qint64 id);
// Whether the user at the desk may add, change and delete the table's firms.
bool MayChange(const Table& t);
// Writes the card: the name without surrounding blanks, a blank discount as 0 and a discount
// typed with a comma as the number it is. id 0 adds a firm; answers its key. A stored firm gets,
// in one write transaction, only the fields typed over the card as read (read, as Read gave it)
// while what was read is still stored (see RowMerge); outcome, when given, says what became of
// the row (a field another desk changed meanwhile, or the firm deleted meanwhile: nothing
// written). A field that is not on the card is refused, and so is a user without the table's right.
qint64 Write(Database& db, const Table& t, qint64 id, const QVariantMap& values, const QVariantMap& read = {},
             RowMerge::Outcome* outcome = nullptr);
// What deleting a firm did.
struct Deleted {
    RowMerge::Outcome outcome;  // gone: deleted meanwhile; conflicts: changed meanwhile, kept
    bool deactivated = false;   // a veterinarian that reservations refer to: set inactive instead
};
// Deletes a firm in one write transaction while it is stored as read (the card as Read gave it);
// a veterinarian that a reservation refers to is set inactive instead. Refused to a user without
// the table's right.
Deleted Delete(Database& db, const Table& t, qint64 id, const QVariantMap& read);
// "het agentschap BERGREIZEN", "de dierenarts DR. VOS": the firm as the messages name it.
QString Named(const Table& t, const QString& name);
// The caption of a card field in messages.
QString Caption(const QString& field);
// The first firm (in name order) whose name begins with the text; 0 when none.
qint64 FindByName(Database& db, const Table& t, const QString& start);

// A veterinarian that a reservation refers to.
bool VeterinarianInUse(Database& db, qint64 id);
// Removes every veterinarian without a name that no reservation refers to; answers how many.
int RemoveNamelessVeterinarians(Database& db);
}
