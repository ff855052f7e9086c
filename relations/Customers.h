#pragma once
#include "core/db/Database.h"
#include "core/db/KeyedList.h"
#include "core/db/RowMerge.h"
#include "core/settings/clsParam.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

// The customer register without its window: the list and its filter, edits of one field, new,
// delete, merge, the clean-up when the register closes, the card's look-ups and the history of
// reservations. Functions that write throw DbError and write all or nothing. Each takes the right
// its caller's window writes under (null: none), asked inside the write: a right withdrawn at
// another workstation, or the user deleted there, refuses the write (DbError), nothing written.
namespace Customers {

// The last name of the placeholder customer a new reservation gets until one is chosen.
inline const QString kPlaceholder = QStringLiteral("nieuw gast");

// The list's fields, in grid order (the ID first).
QStringList ListFields();
// The list of customers: every customer but placeholders and rows without a last name, with
// search boxes on the last name, the first name, and street or place.
std::unique_ptr<KeyedList> MakeList(Database& db);
QList<KeyedList::Term> SearchTerms(const QString& lastName, const QString& firstName, const QString& address);
// The SQL expressions each search box begins (last name, first name, address).
QList<QStringList> SearchColumns();

// A value typed for a field: trimmed, in capitals unless it is the e-mail address.
QString CleanTyped(const QString& field, const QString& text);
// Writes one field of a customer as typed in the list (cleaned first). Emptying the address
// country empties its code, emptying the country of nationality empties its code and the
// nationality. Answers "" or the reason the value was refused (a date that is none). With read
// (the value the list showed) the write is refused when another desk stored something else in
// that field meanwhile, or deleted the customer: compared inside the write's transaction, with
// the row held. written (when given) receives the value stored. Throws DbError; a field that is
// not one of the list's is refused.
QString WriteField(Database& db, qint64 id, const QString& field, const QString& typed, const std::optional<QVariant>& read = std::nullopt,
                   QVariant* written = nullptr, const char* right = nullptr);
// Undoes one cell's write: puts before back into field while the value that write stored
// (written) is still stored. Answers "" or why nothing was written (another desk stored another
// value meanwhile, or deleted the customer). Throws DbError.
QString UndoField(Database& db, qint64 id, const QString& field, const QVariant& before, const QVariant& written,
                  const char* right = nullptr);
// Writes several fields of one customer at once (the card); values as they stand. Throws DbError.
void WriteFields(Database& db, qint64 id, const QVariantMap& values, const char* right = nullptr);
// Every card field of one customer (empty when the row is gone).
QVariantMap Read(Database& db, qint64 id);
// The fields the card shows and writes.
QStringList CardFields();
// The Dutch name of a card field, as the messages name it.
QString FieldLabel(const QString& field);
// The question when a customer on file holds other values than the ones at hand: "Gegevens
// verschillen:", the lines given, "Databank aanpassen?".
QString DifferencesQuestion(const QStringList& differences);

// What becomes of a value typed over one that was read, now that another value may be stored:
// written (the stored value is still the one read), left (it is already stored) or held back
// (another desk stored something else meanwhile).
enum class TypedFate { Write,
                       AlreadyStored,
                       Conflict };
TypedFate FateOfTyped(const QString& typed, const QString& read, const QString& stored);
// A typed field another desk changed meanwhile to another value: not written, the stored value stands.
struct Conflict {
    QString field;
    QString label;   // its Dutch name
    QString stored;  // what the other desk stored
};
struct TypedWrite {
    bool gone = false;          // the customer was deleted meanwhile: nothing was written
    QList<Conflict> conflicts;  // typed fields held back
    QVariantMap stored;         // every card field as it stands after the write
};
// Writes the fields the card's user typed (field -> value) into customer id in one write
// transaction that holds the row while it compares: each typed value meets the value the card
// read (read) and the one stored now as FateOfTyped says. Throws DbError.
TypedWrite WriteTyped(Database& db, qint64 id, const QVariantMap& typed, const QVariantMap& read, const char* right = nullptr);
// The Dutch message for typed fields held back: each field with what is stored there, and that
// the typed text is still on the card.
QString ConflictMessage(const QList<Conflict>& conflicts);
// The Dutch message for a card whose customer was deleted at another desk.
QString GoneMessage();

// How many reservations and animals refer to a customer.
int ReservationCount(Database& db, qint64 id);
int AnimalCount(Database& db, qint64 id);

// Adds an empty customer (the caller fills it in) and answers its ID.
qint64 AddEmpty(Database& db, const char* right = nullptr);
// Deletes a customer without reservations and animals; one that has (or got meanwhile) either is
// refused (DbError with a Dutch text). The customer goes only while it is stored as read (the
// card's fields as the window read them; none: as stored); otherwise it stays and the answer
// names what another desk changed meanwhile, or that it is gone.
RowMerge::Outcome Delete(Database& db, qint64 id, const QVariantMap& read = {}, const char* right = nullptr);
// Moves every reservation and animal of the customers in ids to keep and deletes those
// customers, in one transaction. keep itself stays whether ids lists it or not. Inside the write
// keep must still be stored and each customer merged away stored as read (its fields as the list
// read them, by ID; one without read only still stored): otherwise nothing is written and the
// answer says what another desk changed ("" when merged). Throws DbError.
QString Merge(Database& db, qint64 keep, const std::vector<qint64>& ids, const QHash<qint64, QVariantMap>& read = {},
              const char* right = nullptr);
// The clean-up as the register closes: a last name of blanks alone becomes empty, then every
// customer whose first name, last name, street and place are all empty or blank (not all four
// Null) and to whom no reservation or animal refers is deleted. One transaction.
int CleanUp(Database& db, const char* right = nullptr);

// A country found by the start of its code or name ("*" and "?" are wildcards).
struct Country {
    QString code10;
    QString name;
    QString nat;
};
std::optional<Country> CountryByCode(Database& db, const QString& start);
std::optional<Country> CountryByName(Database& db, const QString& start);
std::optional<Country> CountryByNat(Database& db, const QString& start);
// The country whose nationality word is word as a whole, letter case aside ("Nederlander").
std::optional<Country> CountryOfNationality(Database& db, const QString& word);
// A place ("8000 BRUGGE") found by the start of its name.
std::optional<QString> PlaceByName(Database& db, const QString& start);
// The look-up list of the countries for the chooser, one row per code, name and nationality.
QString CountriesChooserSql();
// The look-up list of the places: in name order when a postcode was typed, else in order of the
// municipality (the column "Gemeente", which begins with a blank).
QString PlacesChooserSql(bool byPostcode);
// The pick-a-row list a customer box opens (F4 or its picture): the countries for the
// nationality code and country (2, 3: subject "COUNTRY") and the address country code and
// country (12, 13: "ADRESCOUNTRY"), the places for the place box (5: "PLACE"), each starting on
// the row that begins with what was typed. nullopt for a box without a list.
struct BoxChooser {
    QString subject, sql, returned, shown, findField, findText;
};
std::optional<BoxChooser> ChooserOfBox(int box, const QString& typed);
// A field the pick-a-row list handed back (its name in any case), in capitals; nullopt when absent.
std::optional<QString> ChosenValue(const QVariantMap& values, const char* name);
// True when the text starts with a number other than 0 (a postcode was typed).
bool StartsWithPostcode(const QString& text);

// The history of a customer: the reservations with their cages ("Canceled" for a cancelled
// reservation), one row per reservation, cage type and dates, with how many stays share them.
enum class Period { All = 0,
                    Past = 1,
                    Future = 2 };
// Columns ID, ResNum, DateFrom, DateTo, Aantal, Cage. Throws DbError.
Recordset History(Database& db, qint64 custId, Period period, const QDate& today);
// The row of the reservation that runs today, or the first row (0 for an empty history).
int HistoryRowOfToday(Recordset& history, const QDate& today);
// The reservations of a future history for the history letter: key the reservation ID, value
// its number; each reservation once, cancelled ones left out.
QList<clsParam> HistoryLetterData(Recordset& history);
}
