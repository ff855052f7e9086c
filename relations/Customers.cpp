/*
 * Reads and writes customer rows of tblCustomers for the customer list and card, and checks each
 * write against what the user saw. Every write runs in a TransGuard write transaction that first
 * checks the caller's right through require. Where a stale read matters, holdRow touches the row
 * and the stored value is then compared with the value that was read. WriteField, WriteTyped and
 * UndoField refuse or report fields that another desk changed in the meantime, and Delete and
 * Merge get the same check through RowMerge and AsShown. The other functions look up countries and
 * places, set up the chooser dialogs, and read and sum up a customer's reservation history.
 */
#include "relations/Customers.h"

#include "core/app/CUser.h"
#include "core/db/AsShown.h"

#include <QMap>
#include <QSet>

using namespace Qt::StringLiterals;

namespace Customers {
namespace {
// Touching the customer's row holds it against another desk's write until the transaction ends,
// so what a save compares stays what is stored (SQLite's write transaction holds the whole file
// already). The key is set to itself: no watched field changes. False: the row is gone.
bool holdRow(Database& db, qint64 id)
{
    // A count of 0 rows touched means no row has this ID.
    return db.Execute(u"UPDATE tblCustomers SET ID = ID WHERE ID = :pID"_s, {{u":pID"_s, id}}) > 0;
}

// The caller's right, asked inside its open write transaction.
void require(Database& db, const char* right)
{
    // A null right skips the check entirely, so a caller that passes none writes without any right
    // check.
    if (right)
        WriteRight::Require(db, {right});
}

// Tables and fields that refer to a customer; a merge moves them all to the customer that stays.
const QList<QPair<QString, QString>>& references()
{
    // Each pair is a table and its customer-key column. Merge moves every one of them, and CleanUp
    // spares customers that any of them still points to.
    static const QList<QPair<QString, QString>> refs{{u"tblReservations"_s, u"CustID"_s}, {u"tblAnimals"_s, u"OwnerID"_s}};
    return refs;
}

// Bound lists are cut in pieces no engine refuses.
constexpr size_t kChunk = 500;

QString inList(const std::vector<qint64>& ids, size_t from, size_t to, Params& params)
{
    QStringList names;
    for (size_t i = from; i < to; ++i) {
        // Parameter names start again at :id0 for each chunk, so every statement needs its own
        // Params. For example, ids at positions 500 to 999 become :id0 to :id499.
        const QString n = u":id%1"_s.arg(i - from);
        names << n;
        params.append({n, ids[i]});
    }
    return u"("_s + names.join(u", "_s) + u')';
}

std::optional<Country> country(Database& db, const QString& column, const QString& start, bool whole = false)
{
    // Matches the start of the column case-insensitively, unless whole is set, in which case the
    // whole text must match. The typed text goes through LikePattern before the "%" is added, and
    // the first match by name and then code is returned. An empty result gives nullopt.
    Recordset rs = db.Open(u"SELECT Code10, Name, Nat FROM tblCountries WHERE "_s + db.CiLike(column, u":p"_s) + u" ORDER BY Name, Code10"_s,
                           {{u":p"_s, LikePattern(start) + (whole ? QString() : u"%"_s)}});
    if (rs.IsEOF())
        return std::nullopt;
    return Country{rs.Text(u"Code10"_s), rs.Text(u"Name"_s), rs.Text(u"Nat"_s)};
}

const QStringList kCardOnly{u"PCard"_s};

// A date typed as on a Belgian workstation: day, month, year with "/", "-" or ".".
QDate typedDate(const QString& text)
{
    // The formats are tried in order with four-digit years first, so a full year is never cut to
    // two digits by a "yy" format.
    for (const QString& f : {u"d/M/yyyy"_s, u"d-M-yyyy"_s, u"d.M.yyyy"_s, u"d/M/yy"_s, u"d-M-yy"_s}) {
        QDate d = QDate::fromString(text, f);
        if (d.isValid()) {
            // A two-digit year read as below 1930 is moved on by a century: a year read as 1925
            // becomes 2025, while 1945 stays 1945.
            if (f.endsWith(u"yy"_s) && !f.endsWith(u"yyyy"_s) && d.year() < 1930)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}
}

QStringList ListFields()
{
    // ID comes first. WriteField refuses index 0 and CardFields drops it, so the key is listed but
    // never written.
    return {u"ID"_s, u"LastName"_s, u"FirstName"_s, u"Street"_s, u"Place"_s, u"AdresCode10"_s, u"AdresCountry"_s, u"PCardPlace"_s,
            u"Code10"_s, u"Country"_s, u"Nat"_s, u"BornPlace"_s, u"BornDate"_s, u"Lang"_s, u"EMail"_s, u"Telephone"_s,
            u"GSM"_s, u"NationalNumber"_s, u"Remarks"_s};
}

QList<QStringList> SearchColumns()
{
    // There are three search terms; the third one searches street and place together.
    return {{u"tblCustomers.LastName"_s}, {u"tblCustomers.FirstName"_s}, {u"tblCustomers.Street"_s, u"tblCustomers.Place"_s}};
}

std::unique_ptr<KeyedList> MakeList(Database& db)
{
    QList<KeyedList::Column> columns;
    for (const QString& f : ListFields())
        columns.append({f, u"tblCustomers."_s + f, {}});
    auto list = std::make_unique<KeyedList>(db, u"tblCustomers"_s, u"tblCustomers.ID"_s, columns);
    // A Null last name fails the comparison too, so such rows are not listed either.
    list->SetBaseCondition(u"tblCustomers.LastName <> :pPlaceholder"_s, {{u":pPlaceholder"_s, kPlaceholder}});
    return list;
}

QList<KeyedList::Term> SearchTerms(const QString& lastName, const QString& firstName, const QString& address)
{
    const QList<QStringList> cols = SearchColumns();
    // Pairs each typed term with its columns, in the order given by SearchColumns.
    return {{lastName, cols[0]}, {firstName, cols[1]}, {address, cols[2]}};
}

QString CleanTyped(const QString& field, const QString& text)
{
    const QString t = text.trimmed();
    // Every field except EMail is trimmed and uppercased, so " janssens " becomes "JANSSENS". An
    // e-mail address is only trimmed and keeps its case.
    return field.compare(u"EMail"_s, Qt::CaseInsensitive) == 0 ? t : t.toUpper();
}

QStringList CardFields()
{
    QStringList f = ListFields();
    // The card's fields are the list's fields without ID, plus PCard, which the list does not
    // read.
    f.removeFirst();
    return f + kCardOnly;
}

namespace {
// A customer as the messages name it: "de klant JANSSENS PIET" (its ID when the list read no name).
QString customerName(const QVariantMap& read, qint64 id)
{
    // With no name read, the message falls back to the ID, as in "de klant 42".
    const QString name = (RowMerge::ValueIn(read, u"LastName"_s).toString() + u' ' + RowMerge::ValueIn(read, u"FirstName"_s).toString()).trimmed();
    return name.isEmpty() ? u"de klant %1"_s.arg(id) : u"de klant "_s + name;
}
}

QString WriteField(Database& db, qint64 id, const QString& field, const QString& typed, const std::optional<QVariant>& read, QVariant* written,
                   const char* right)
{
    const QStringList fields = ListFields();
    // The lookup is case-sensitive. The ID column (index 0) and any unknown field (-1) are refused
    // with FieldNotFound.
    const qsizetype at = fields.indexOf(field, 0);
    if (at <= 0)
        throw DbError(DbErr::FieldNotFound, u"Het veld '%1' kan hier niet gewijzigd worden."_s.arg(field));
    const QString name = fields[at];
    // The value written is the cleaned text: trimmed, and uppercased unless the field is EMail.
    const QString text = CleanTyped(name, typed);
    QVariantMap values;
    if (name == u"BornDate"_s) {
        if (text.isEmpty()) {
            values.insert(name, QVariant());
        } else {
            const QDate d = typedDate(text);
            // An unreadable date is returned as a message for the user, and nothing is written.
            if (!d.isValid())
                return u"'%1' is geen geldige datum."_s.arg(text);
            values.insert(name, d);
        }
    } else {
        values.insert(name, text);
    }
    // Clearing a country also clears the fields that come with it: the address code, or the
    // nationality code and the nationality.
    if (text.isEmpty() && name == u"AdresCountry"_s)
        values.insert(u"AdresCode10"_s, QString());
    if (text.isEmpty() && name == u"Country"_s) {
        values.insert(u"Code10"_s, QString());
        values.insert(u"Nat"_s, QString());
    }
    TransGuard t(db, true);
    require(db, right);
    // read holds what the list showed. Without it, the write goes ahead with no comparison.
    if (read) {
        if (!holdRow(db, id))
            return u"Deze klant werd intussen op een andere werkpost gewist. Uw wijziging werd niet bewaard."_s;
        const QString stored = db.Scalar(u"SELECT "_s + db.QuoteIdentifier(name) + u" FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, id}}).toString();
        // The write is refused only when the stored value differs both from what was read and from
        // what is being written. With read "A", stored "B" and typed "B", the write goes on; with
        // stored "C", a message is returned without committing.
        if (stored != read->toString() && stored != text)
            return u"Op een andere werkpost werd deze klant intussen gewijzigd: %1 is daar nu \"%2\". Uw wijziging werd niet bewaard; "
                   "de lijst toont nu wat bewaard is."_s.arg(FieldLabel(name), stored);
    }
    // WriteFields is called without a right, so the right is checked only once, above.
    WriteFields(db, id, values);
    t.Commit();
    // written gets the value as stored: a QDate, a null QVariant for a cleared date, or the
    // cleaned text.
    if (written)
        *written = values.value(name);
    return {};
}

QString UndoField(Database& db, qint64 id, const QString& field, const QVariant& before, const QVariant& written, const char* right)
{
    // Any card field may be undone here, PCard included, unlike in WriteField.
    if (!CardFields().contains(field))
        throw DbError(DbErr::FieldNotFound, u"Het veld '%1' kan hier niet gewijzigd worden."_s.arg(field));
    TransGuard t(db, true);
    require(db, right);
    // before is the value to put back and written is the value this desk wrote; the gone and
    // conflicts parts of the outcome choose the message.
    const RowMerge::Outcome o = RowMerge::UpdateKeyed(db, u"tblCustomers"_s, u"ID"_s, id, {{field, before}}, {{field, written}});
    t.Commit();
    if (o.gone)
        return u"Deze klant werd intussen op een andere werkpost gewist; er werd niets ongedaan gemaakt."_s;
    if (!o.conflicts.isEmpty())
        return u"Op een andere werkpost werd intussen \"%1\" bewaard in het veld %2; uw wijziging werd daarom niet ongedaan gemaakt. De "
               "lijst toont nu wat bewaard is."_s.arg(RowMerge::ShowValue(o.conflicts.first().stored), FieldLabel(field));
    return {};
}

void WriteFields(Database& db, qint64 id, const QVariantMap& values, const char* right)
{
    const QStringList allowed = CardFields();
    Params params;
    // Every key is checked against the card fields before anything is written, so a single bad key
    // throws and nothing is written.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            throw DbError(DbErr::FieldNotFound, u"Het veld '%1' kan hier niet gewijzigd worden."_s.arg(it.key()));
        params.append({it.key(), it.value()});
    }
    // An empty map returns before any transaction is opened or any right is checked.
    if (params.isEmpty())
        return;
    TransGuard t(db, true);
    require(db, right);
    db.Update(u"tblCustomers"_s, u"ID"_s, id, params);
    t.Commit();
}

QVariantMap Read(Database& db, qint64 id)
{
    QVariantMap out;
    Recordset rs = db.Open(u"SELECT "_s + CardFields().join(u", "_s) + u" FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, id}});
    // An unknown ID gives an empty map.
    if (rs.IsEOF())
        return out;
    for (const QString& f : CardFields())
        out.insert(f, f == u"BornDate"_s ? QVariant(rs.Date(f).date()) : QVariant(rs.Text(f)));
    return out;
}

QString FieldLabel(const QString& field)
{
    static const QMap<QString, QString> labels{{u"LastName"_s, u"Naam"_s},
                                               {u"FirstName"_s, u"Voornamen"_s},
                                               {u"Street"_s, u"Straat"_s},
                                               {u"Place"_s, u"Plaats"_s},
                                               {u"AdresCode10"_s, u"Landcode adres"_s},
                                               {u"AdresCountry"_s, u"Land adres"_s},
                                               {u"Code10"_s, u"Landcode nationaliteit"_s},
                                               {u"Country"_s, u"Land nationaliteit"_s},
                                               {u"Nat"_s, u"Nationaliteit"_s},
                                               {u"PCard"_s, u"ID-kaart"_s},
                                               {u"PCardPlace"_s, u"Plaats uitgifte ID-kaart"_s},
                                               {u"BornPlace"_s, u"Geboorteplaats"_s},
                                               {u"BornDate"_s, u"Geboortedatum"_s},
                                               {u"NationalNumber"_s, u"Rijksregisternummer"_s},
                                               {u"Lang"_s, u"Taal"_s},
                                               {u"EMail"_s, u"E-mail"_s},
                                               {u"Telephone"_s, u"Telefoon"_s},
                                               {u"GSM"_s, u"GSM"_s},
                                               {u"Remarks"_s, u"Opmerkingen"_s}};
    // A field with no label is shown under its own name.
    return labels.value(field, field);
}

TypedFate FateOfTyped(const QString& typed, const QString& read, const QString& stored)
{
    // A stored value equal to the typed one wins first: if another desk stored the same text,
    // nothing is written and there is no conflict. Otherwise, a value unchanged since it was read
    // is written, and a changed one is a conflict. For example, read "A", typed "B" and stored "C"
    // gives Conflict.
    if (stored == typed)
        return TypedFate::AlreadyStored;
    return stored == read ? TypedFate::Write : TypedFate::Conflict;
}

TypedWrite WriteTyped(Database& db, qint64 id, const QVariantMap& typed, const QVariantMap& read, const char* right)
{
    TypedWrite out;
    TransGuard t(db, true);
    require(db, right);
    // When the row is gone, the function returns with gone set and nothing committed.
    if (!holdRow(db, id)) {
        out.gone = true;
        return out;
    }
    // The stored row is read again inside the held transaction, and each field is compared as
    // text.
    out.stored = Read(db, id);
    QVariantMap write;
    for (auto it = typed.constBegin(); it != typed.constEnd(); ++it) {
        const QString stored = out.stored.value(it.key()).toString();
        switch (FateOfTyped(it.value().toString(), read.value(it.key()).toString(), stored)) {
        case TypedFate::Write:
            write.insert(it.key(), it.value());
            break;
        case TypedFate::AlreadyStored:
            break;
        case TypedFate::Conflict:
            out.conflicts.append({it.key(), FieldLabel(it.key()), stored});
            break;
        }
    }
    // Fields in conflict are held back while the others are still written, and an empty map writes
    // nothing.
    WriteFields(db, id, write);
    t.Commit();
    // Afterwards out.stored is updated with the written values, so it shows the row as it stands
    // after the commit.
    for (auto it = write.constBegin(); it != write.constEnd(); ++it)
        out.stored.insert(it.key(), it.value());
    return out;
}

QString ConflictMessage(const QList<Conflict>& conflicts)
{
    QStringList lines;
    for (const Conflict& c : conflicts)
        lines << u"- %1: nu \"%2\""_s.arg(c.label, c.stored);
    return u"Op een andere werkpost werd deze klant intussen gewijzigd. Deze velden werden daar anders ingevuld en werden hier "
           "niet bewaard:\n"_s
           + lines.join(u'\n')
           + u"\n\nUw tekst staat nog op de fiche. Verlaat u de fiche opnieuw, dan wordt uw tekst toch bewaard; met \"Annuleren\" "
             "toont de fiche de bewaarde gegevens."_s;
}

QString GoneMessage()
{
    return u"Deze klant werd intussen op een andere werkpost gewist. Wat u op de fiche typte, werd niet bewaard."_s;
}

QString DifferencesQuestion(const QStringList& differences)
{
    return u"Gegevens verschillen:\n"_s + differences.join(u'\n') + u"\n\nDatabank aanpassen?"_s;
}

int ReservationCount(Database& db, qint64 id)
{
    // Reservations are counted whatever their state, so cancelled ones also block a delete.
    return db.Scalar(u"SELECT COUNT(tblReservations.ID) FROM tblReservations WHERE tblReservations.CustID = :pCustID"_s, {{u":pCustID"_s, id}}).toInt();
}

int AnimalCount(Database& db, qint64 id)
{
    return db.Scalar(u"SELECT COUNT(tblAnimals.AnimalID) FROM tblAnimals WHERE tblAnimals.OwnerID = :pOwnerID"_s, {{u":pOwnerID"_s, id}}).toInt();
}

qint64 AddEmpty(Database& db, const char* right)
{
    // The insert passes no values, so every column gets its table default; the new ID is returned
    // after the commit.
    TransGuard t(db, true);
    require(db, right);
    const qint64 id = db.Insert(u"tblCustomers"_s, {});
    t.Commit();
    return id;
}

RowMerge::Outcome Delete(Database& db, qint64 id, const QVariantMap& read, const char* right)
{
    TransGuard t(db, true);
    require(db, right);
    // Reservations and animals are counted inside the same write transaction as the delete, and
    // either one stops the delete with a DbError before RowMerge is called.
    if (ReservationCount(db, id) > 0)
        throw DbError(DbErr::Generic, u"Deze klant heeft reservaties en kan niet gewist worden."_s);
    if (AnimalCount(db, id) > 0)
        throw DbError(DbErr::Generic, u"Deze klant heeft dieren en kan niet gewist worden."_s);
    // read is what the list showed. DeleteKeyed is given it for comparison and reports the result
    // in its Outcome.
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(db, u"tblCustomers"_s, u"ID"_s, id, read);
    t.Commit();
    return o;
}

QString Merge(Database& db, qint64 keep, const std::vector<qint64>& ids, const QHash<qint64, QVariantMap>& read, const char* right)
{
    TransGuard t(db, true);
    require(db, right);
    // The card kept and the cards merged away stand as the list showed them, or nothing moves: a
    // kept card gone would leave every reservation and animal with no customer, and a card changed
    // meanwhile would lose that change with it.
    QList<AsShown::Row> rows{{u"tblCustomers"_s, keep, u"de klant om te behouden"_s}};
    // If keep is also in ids, it is skipped here, and the DELETE below leaves it alone through ID
    // <> :pKeep.
    for (const qint64 id : ids)
        if (id != keep)
            rows.append({u"tblCustomers"_s, id, customerName(read.value(id), id), {}, read.value(id), u"ID"_s,
                         [](const RowMerge::Conflict& c) { return u"%1: nu \"%2\""_s.arg(FieldLabel(c.field), RowMerge::ShowValue(c.stored)); }});
    if (const QString refused = AsShown::Check(db, rows, u"Er werd niets samengevoegd."_s); !refused.isEmpty())
        return refused;
    // Works in chunks of 500: 1200 ids run as 0 to 499, 500 to 999 and 1000 to 1199. Each chunk
    // moves every reference to keep and then deletes those cards.
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const size_t to = std::min(ids.size(), from + kChunk);
        for (const auto& [table, field] : references()) {
            // Each statement gets fresh Params, because inList appends its own parameters to them.
            Params p{{u":pKeep"_s, keep}};
            const QString list = inList(ids, from, to, p);
            db.Execute(u"UPDATE %1 SET %2 = :pKeep WHERE %2 IN %3"_s.arg(table, field, list), p);
        }
        Params p{{u":pKeep"_s, keep}};
        const QString list = inList(ids, from, to, p);
        db.Execute(u"DELETE FROM tblCustomers WHERE ID IN "_s + list + u" AND ID <> :pKeep"_s, p);
    }
    t.Commit();
    return {};
}

int CleanUp(Database& db, const char* right)
{
    TransGuard t(db, true);
    require(db, right);
    db.Execute(u"UPDATE tblCustomers SET LastName = '' WHERE LastName <> '' AND TRIM(LastName) = ''"_s);
    QString refs;
    for (const auto& [table, field] : references())
        refs += u" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %1.%2 = tblCustomers.ID)"_s.arg(table, field);
    // A row is deleted when first name, last name, street and place all trim to empty (nulls count
    // as empty), the four are not all null, and no reference table points to it. A row whose four
    // fields are all null stays. The count deleted is returned.
    const int n = db.Execute(u"DELETE FROM tblCustomers WHERE "
                             u"COALESCE(TRIM(FirstName), '') || COALESCE(TRIM(LastName), '') || COALESCE(TRIM(Street), '') || "
                             u"COALESCE(TRIM(Place), '') = '' "
                             u"AND NOT (FirstName IS NULL AND LastName IS NULL AND Street IS NULL AND Place IS NULL)"_s +
                             refs);
    t.Commit();
    return n;
}

std::optional<Country> CountryByCode(Database& db, const QString& start) { return country(db, u"Code10"_s, start); }

std::optional<Country> CountryByName(Database& db, const QString& start) { return country(db, u"Name"_s, start); }

std::optional<Country> CountryByNat(Database& db, const QString& start) { return country(db, u"Nat"_s, start); }

// A blank word gives nullopt without a query. Otherwise the nationality must match the whole word,
// case-insensitively.
std::optional<Country> CountryOfNationality(Database& db, const QString& word)
{
    if (word.trimmed().isEmpty())
        return std::nullopt;
    return country(db, u"Nat"_s, word.trimmed(), true);
}

std::optional<QString> PlaceByName(Database& db, const QString& start)
{
    const QVariant v = db.Scalar(u"SELECT Name FROM tblPlaces WHERE "_s + db.CiLike(u"Name"_s, u":p"_s) + u" ORDER BY Name"_s,
                                 {{u":p"_s, LikePattern(start) + u'%'}});
    // When no place starts with the text, Scalar's result is invalid and nullopt is returned.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString CountriesChooserSql()
{
    // Countries with the same code, name and nationality are shown once, under their lowest ID.
    return u"SELECT MIN(tblCountries.ID) AS ID, tblCountries.Code10, tblCountries.Name, tblCountries.Nat FROM tblCountries "
           u"GROUP BY tblCountries.Code10, tblCountries.Name, tblCountries.Nat ORDER BY tblCountries.Name"_s;
}

QString PlacesChooserSql(bool byPostcode)
{
    // The municipality is the name after its postcode. With postcode "9000" and name "9000 Gent"
    // it is " Gent", with the leading space kept.
    const QString municipality = u"SUBSTR(tblPlaces.Name, LENGTH(COALESCE(tblPlaces.Postcode, '')) + 1)"_s;
    return u"SELECT tblPlaces.Name, tblPlaces.Postcode, "_s + municipality + u" AS Gemeente FROM tblPlaces ORDER BY "_s +
           (byPostcode ? u"tblPlaces.Name"_s : municipality);
}

std::optional<BoxChooser> ChooserOfBox(int box, const QString& typed)
{
    const QString text = typed.trimmed();
    BoxChooser c;
    switch (box) {
    case 2:
    case 3:
    case 12:
    case 13:
        // Boxes 2 and 3 choose the nationality country, and boxes 12 and 13 the address country.
        // Boxes 2 and 12 search by code, and 3 and 13 by name.
        c.subject = box == 2 || box == 3 ? u"COUNTRY"_s : u"ADRESCOUNTRY"_s;
        c.sql = CountriesChooserSql();
        c.returned = u"Code10,Name,Nat"_s;
        c.shown = u"Code10,Name,"_s;
        if (!text.isEmpty()) {
            const bool byCode = box == 2 || box == 12;
            c.findField = byCode ? u"Code10"_s : u"Name"_s;
            // A code search uses only the first two typed characters; empty text gives the chooser
            // with no search field.
            c.findText = byCode ? text.left(2) : text;
        }
        return c;
    case 5: {
        // Text that starts with a nonzero number is searched in the full name, which begins with
        // the postcode. Other text is searched in the municipality, with a space in front so that
        // it matches the municipality's leading space.
        const bool byPostcode = StartsWithPostcode(text);
        c.subject = u"PLACE"_s;
        c.sql = PlacesChooserSql(byPostcode);
        c.returned = u"Name"_s;
        c.shown = u"Name,"_s;
        c.findField = byPostcode ? u"Name"_s : u"Gemeente"_s;
        c.findText = byPostcode ? text : u" "_s + text;
        return c;
    }
    default:
        // Any other box has no chooser.
        return std::nullopt;
    }
}

std::optional<QString> ChosenValue(const QVariantMap& values, const char* name)
{
    // Keys are matched case-insensitively and the first match in key order wins; its value is
    // returned in uppercase.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return it.value().toString().toUpper();
    return std::nullopt;
}

bool StartsWithPostcode(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit())
        ++n;
    // The leading digits must form a nonzero number: "9000 Gent" counts, while "0 x" and "Gent" do
    // not.
    return n > 0 && t.left(n).toLongLong() != 0;
}

Recordset History(Database& db, qint64 custId, Period period, const QDate& today)
{
    // For a value laid out as YYYY-MM-DD, this gives the lead followed by DD/MM/YY.
    auto dmy = [&db](const QString& e, const QString& lead) {
        return db.Concat({u"'"_s + lead + u"'"_s, u"SUBSTR(%1, 9, 2)"_s.arg(e), u"'/'"_s, u"SUBSTR(%1, 6, 2)"_s.arg(e), u"'/'"_s,
                          u"SUBSTR(%1, 3, 2)"_s.arg(e)});
    };
    // The cage text is the cage type, then the rent's from date, then " - " and its to date.
    const QString cage = db.Concat({u"COALESCE(tblCageTypes.Type, '')"_s, dmy(u"tblRents.DateFrom"_s, u"   "_s), dmy(u"tblRents.DateTo"_s, u" - "_s)});
    // One row for each rent of each of the customer's reservations.
    QString stays = u"SELECT tblReservations.ID, tblReservations.ResNum, tblReservations.DateFrom, tblReservations.DateTo, "_s + cage +
                    u" AS Expr1 FROM (tblReservations INNER JOIN (tblRents INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID) "
                    u"ON tblReservations.ID = tblRents.ResID) INNER JOIN tblCageTypes ON tblCages.CageTypeID = tblCageTypes.CageTypeID "
                    u"WHERE tblReservations.CustID = :pCust"_s;
    // A cancelled reservation adds one extra row, with "Canceled" as its cage text.
    QString cancelled = u"SELECT tblReservations.ID, tblReservations.ResNum, tblReservations.DateFrom, tblReservations.DateTo, "
                        u"'Canceled' AS Expr1 FROM tblReservations WHERE tblReservations.ResState = 'C' AND tblReservations.CustID = :pCust"_s;
    QString order;
    if (period == Period::Past) {
        // Past keeps reservations where both the reservation and the rent ended by today; Future
        // keeps those where both start after today; any other period applies no date filter.
        stays += u" AND tblReservations.DateTo <= :pToday AND tblRents.DateTo <= :pToday"_s;
        cancelled += u" AND tblReservations.DateTo <= :pToday"_s;
        order = u" ORDER BY T1.DateFrom DESC, T1.ResNum"_s;
    } else if (period == Period::Future) {
        stays += u" AND tblReservations.DateFrom > :pToday AND tblRents.DateFrom > :pToday"_s;
        cancelled += u" AND tblReservations.DateFrom > :pToday"_s;
        order = u" ORDER BY T1.DateFrom, T1.ResNum"_s;
    } else {
        // Without an order of its own the list would come in any order; by arrival it reads best.
        order = u" ORDER BY T1.DateFrom, T1.ResNum, T1.Expr1"_s;
    }
    // Grouping on all the row fields merges identical rows, and Aantal counts them. Two rents with
    // the same cage type and dates in one reservation give one row with Aantal 2.
    const QString sql = u"SELECT T1.ID, T1.ResNum, T1.DateFrom, T1.DateTo, COUNT(T1.ID) AS Aantal, T1.Expr1 AS Cage FROM ("_s + stays +
                        u" UNION ALL "_s + cancelled + u") T1 GROUP BY T1.ID, T1.ResNum, T1.DateFrom, T1.DateTo, T1.Expr1"_s + order;
    // Today is bound as midnight at the start of that day.
    return db.Open(sql, {{u":pCust"_s, custId}, {u":pToday"_s, QDateTime(today, QTime(0, 0))}});
}

int HistoryRowOfToday(Recordset& history, const QDate& today)
{
    for (int r = 0; r < history.RecordCount(); ++r) {
        history.Move(r);
        const QDate from = history.Date(u"DateFrom"_s).date(), to = history.Date(u"DateTo"_s).date();
        // The departure day itself does not count, so a stay whose DateTo is today is not today's
        // row. When no row matches, 0 is returned, which is also the index of the first row.
        if (from.isValid() && to.isValid() && from <= today && today <= to.addDays(-1))
            return r;
    }
    return 0;
}

QList<clsParam> HistoryLetterData(Recordset& history)
{
    // A cancelled reservation still shows the stays it kept beside its "Canceled" row; it gets no
    // letter line whichever of its rows comes first.
    QSet<qint64> cancelled;
    // The first pass collects the IDs of cancelled reservations. The second pass lists every other
    // reservation once, in the order of the history.
    for (history.MoveFirst(); !history.IsEOF(); history.MoveNext())
        if (history.Text(u"Cage"_s) == u"Canceled"_s)
            cancelled.insert(history.Long(u"ID"_s));
    QList<clsParam> out;
    QSet<qint64> listed;
    for (history.MoveFirst(); !history.IsEOF(); history.MoveNext()) {
        const qint64 id = history.Long(u"ID"_s);
        if (cancelled.contains(id) || listed.contains(id))
            continue;
        listed.insert(id);
        out.append({QString::number(id), history.Text(u"ResNum"_s)});
    }
    return out;
}
}
