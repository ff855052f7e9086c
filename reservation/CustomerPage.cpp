/*
 * Reads and writes the customer linked to a reservation, field by field through the Boxes table,
 * which gives each page box its column and length. CheckLink first verifies that the reservation
 * still points at the customer the page showed. Save then merges the page's edits against the row
 * as it was loaded and as it is stored now, so another desk's changes survive and clashes come
 * back as conflicts. The After* functions fill related country, nationality and place boxes from a
 * lookup after one box is typed. The card functions find the holder of a read eID card and let
 * Decide choose how to apply it, while ChooseCustomer and ReplaceByHolder relink the reservation
 * and drop a customer left without reservations or animals, all inside one booking write.
 */
#include "reservation/CustomerPage.h"

#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/db/TextCheck.h"
#include "relations/Customers.h"
#include "relations/Pickers.h"
#include "relations/EIdCard.h"
#include "relations/clsSoundex.h"
#include "reservation/ReservationHeader.h"
#include "stays/BookingWrite.h"
#include "stays/ReservationCodes.h"

using namespace Qt::StringLiterals;

namespace CustomerPage {

const QList<Box>& Boxes()
{
    // Each entry holds the page's box index, the column and that column's length cap. Save cuts
    // values to the cap, and the list order is also the order in which fields are saved, listed
    // and compared. kLang is not in the table and is handled after it everywhere.
    static const QList<Box> boxes{{1, u"FirstName"_s, 20}, {0, u"LastName"_s, 30}, {7, u"Street"_s, 120}, {4, u"Nat"_s, 15},
                                  {5, u"Place"_s, 255}, {3, u"Country"_s, 80}, {9, u"EMail"_s, 120}, {2, u"Code10"_s, 10},
                                  {10, u"Telephone"_s, 60}, {19, u"GSM"_s, 25}, {12, u"AdresCode10"_s, 10},
                                  {13, u"AdresCountry"_s, 80}, {18, u"NationalNumber"_s, 20}, {20, u"Remarks"_s, 255}};
    return boxes;
}

// Linear search; an index with no entry, such as 6, gives nullopt.
std::optional<Box> BoxOf(int index)
{
    for (const Box& b : Boxes())
        if (b.index == index)
            return b;
    return std::nullopt;
}

std::optional<Fields> Load(Database& db, qint64 custId)
{
    Recordset rs = db.Open(u"SELECT * FROM tblCustomers WHERE ID = :pCustID"_s, {{u":pCustID"_s, custId}});
    // A customer ID with no row gives nullopt, which Save treats as having no stored customer.
    if (rs.IsEOF())
        return std::nullopt;
    Fields f;
    for (const Box& b : Boxes())
        f[b.column] = rs.Text(b.column);
    f[kLang] = rs.Text(kLang);
    return f;
}

QString LanguageToSave(const QString& lastName, const QString& comboText, const QString& defaultLanguage)
{
    // Placeholder and nameless customers get no language. Otherwise an empty combo falls back to
    // the default, so a filled last name with an empty combo gives defaultLanguage.
    if (lastName == kPlaceholderCustomer || lastName.isEmpty())
        return QString();
    return comboText.isEmpty() ? defaultLanguage : comboText;
}


LinkCheck CheckLink(Database& db, qint64 resId, qint64 linkedAsRead, qint64 rowRead)
{
    LinkCheck c;
    // A reservation that is not yet saved has nothing to compare against, so the link as read is
    // returned unchanged.
    if (resId == 0) {
        c.linked = linkedAsRead;
        return c;
    }
    // HoldRow fails when the reservation no longer exists, and that case is thrown rather than
    // reported.
    if (!ResHeaderDb::HoldRow(db, resId))
        throw ResHeaderDb::DeletedElsewhere();
    c.linked = db.Scalar(u"SELECT COALESCE(CustID, 0) FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, resId}}).toLongLong();
    c.changed = c.linked != linkedAsRead;
    // When the link is the same, the customer row itself may still have vanished, deleted or
    // merged elsewhere. A rowRead of 0 skips this check.
    if (!c.changed && rowRead != 0
        && !db.Scalar(u"SELECT ID FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, rowRead}}).isValid()) {
        c.changed = true;
        c.rowGone = true;
    }
    return c;
}

QList<QPair<QString, QString>> Typed(const Fields& page, const Fields* loaded)
{
    QList<QPair<QString, QString>> out;
    auto add = [&](const QString& column) {
        const QString value = page.value(column);
        // Against a loaded record only differing values count. Without one, any non-blank value
        // counts, so all of a new customer's typed fields are listed.
        if (loaded ? value != loaded->value(column) : !value.trimmed().isEmpty())
            out.append({Customers::FieldLabel(column), value});
    };
    for (const Box& b : Boxes())
        add(b.column);
    add(kLang);
    return out;
}

QString LinkedElsewhereMessage(const LinkCheck& check, const QString& linkedName, const QList<QPair<QString, QString>>& typed)
{
    QString text = check.rowGone ? u"De klant van deze reservatie werd intussen op een andere werkpost verwijderd of samengevoegd."_s
                                 : u"Op een andere werkpost werd intussen een andere klant aan deze reservatie gekoppeld: %1."_s.arg(
                                       linkedName.trimmed().isEmpty() ? u"(zonder naam)"_s : linkedName.trimmed());
    // The unsaved values are listed so the user can retype them into the customer now shown.
    if (!typed.isEmpty()) {
        text += u"\nWat u hier wijzigde werd niet bewaard; u vindt het hieronder om over te nemen:\n"_s;
        for (const auto& [label, value] : typed)
            text += u"\n- %1: %2"_s.arg(label, value);
        text += u"\n"_s;
    }
    return text + (check.rowGone ? u"\nHet scherm toont nu wat bewaard is."_s : u"\nHet scherm toont nu die klant."_s);
}

qint64 Save(Database& db, qint64 custId, qint64 resId, const Fields& fields, const QString& defaultLanguage, const Fields* loaded,
            QList<ResHeaderDb::Conflict>* conflicts)
{
    QList<QPair<QString, QString>> mine;
    // A NUL character (pasted, or brought along by a card) would make the whole save fail: it goes.
    for (const Box& b : Boxes())
        mine.append({b.column, StripInvalidText(fields.value(b.column)).left(b.maxLength)});
    // The language goes last and is emptied for a placeholder customer by LanguageToSave.
    mine.append({kLang, LanguageToSave(fields.value(u"LastName"_s), fields.value(kLang), defaultLanguage)});
    TransGuard guard(db, true);
    // Read inside the transaction, so the comparison uses the row as it stands at the moment of
    // the write.
    const std::optional<Fields> stored = custId != 0 ? Load(db, custId) : std::nullopt;
    Params values;
    for (const auto& [column, value] : mine) {
        if (stored && loaded) {
            // Only what this page changed since it was loaded; a field another desk changed to
            // something else meanwhile keeps its stored value.
            const QString base = loaded->value(column);
            const QString theirs = stored->value(column);
            // Each field gets a three-way comparison. With loaded Gent, stored Brugge and page
            // Antwerpen, the field is a conflict and keeps Brugge. A page value of Gent is skipped
            // as unchanged. Stored Gent with page Antwerpen is written.
            if (value == base || value == theirs)
                continue;
            if (theirs != base) {
                if (conflicts)
                    conflicts->append({column, Customers::FieldLabel(column), theirs});
                continue;
            }
        }
        values.append({column, value});
    }
    // Without a stored row (custId 0, or its row gone), every value is inserted and the new ID is
    // returned. An update with no changed field writes nothing.
    if (stored) {
        if (!values.isEmpty())
            db.Update(u"tblCustomers"_s, u"ID"_s, custId, values);
    } else {
        custId = db.Insert(u"tblCustomers"_s, values);
    }
    // The reservation is touched only when it points elsewhere, with NULL counting as 0; a resId
    // of 0 links nothing.
    if (resId != 0)
        db.Execute(u"UPDATE tblReservations SET CustID = :pCustID WHERE ID = :pResID AND COALESCE(CustID, 0) <> :pCustID2"_s,
                   {{u":pCustID"_s, custId}, {u":pResID"_s, resId}, {u":pCustID2"_s, custId}});
    guard.Commit();
    return custId;
}

namespace {
void fillNationality(Fields& f, const Customers::Country& c)
{
    f[u"Code10"_s] = c.code10;
    f[u"Country"_s] = c.name;
    // A country without a nationality word gets its name in the Nat box.
    f[u"Nat"_s] = c.nat.isEmpty() ? c.name : c.nat;
}
void fillAddressCountry(Fields& f, const Customers::Country& c)
{
    f[u"AdresCode10"_s] = c.code10;
    f[u"AdresCountry"_s] = c.name;
}
}

// Returns whether the fields changed. A known code fills code, country and nationality. An unknown
// code only clears a leftover nationality, and only when the country box is empty.
bool AfterNationalityCode(Database& db, Fields& f)
{
    const QString code = f.value(u"Code10"_s).trimmed();
    if (code.isEmpty())
        return false;
    if (const auto c = Customers::CountryByCode(db, code)) {
        fillNationality(f, *c);
        return true;
    }
    if (f.value(u"Country"_s).trimmed().isEmpty() && !f.value(u"Nat"_s).isEmpty()) {
        f[u"Nat"_s].clear();
        return true;
    }
    return false;
}

bool AfterNationalityCountry(Database& db, Fields& f)
{
    const QString name = f.value(u"Country"_s).trimmed();
    if (name.isEmpty()) {
        if (f.value(u"Code10"_s).trimmed().isEmpty() && !f.value(u"Nat"_s).isEmpty()) {
            f[u"Nat"_s].clear();
            return true;
        }
        return false;
    }
    // A known country fills all three boxes, and an unknown name is copied into Nat, so a
    // non-empty name always counts as a change.
    if (const auto c = Customers::CountryByName(db, name))
        fillNationality(f, *c);
    else
        f[u"Nat"_s] = name;
    return true;
}

bool AfterNationality(Database& db, Fields& f)
{
    const QString nat = f.value(u"Nat"_s).trimmed();
    if (nat.isEmpty())
        return false;
    // An unknown nationality word leaves the boxes as typed.
    const auto c = Customers::CountryByNat(db, nat);
    if (!c)
        return false;
    f[u"Code10"_s] = c->code10;
    f[u"Country"_s] = c->name;
    f[u"Nat"_s] = c->nat;
    return true;
}

bool AfterPlace(Database& db, Fields& f)
{
    const QString place = f.value(u"Place"_s).trimmed();
    if (place.isEmpty())
        return false;
    const auto found = Customers::PlaceByName(db, place);
    if (!found)
        return false;
    // The typed place is replaced by the spelling the lookup returns.
    f[u"Place"_s] = *found;
    return true;
}

bool AfterAddressCode(Database& db, Fields& f)
{
    const QString code = f.value(u"AdresCode10"_s).trimmed();
    if (code.isEmpty())
        return false;
    const auto c = Customers::CountryByCode(db, code);
    // Only a known code fills the address boxes, and the result reports whether it did.
    if (c)
        fillAddressCountry(f, *c);
    return c.has_value();
}

bool AfterAddressCountry(Database& db, Fields& f)
{
    const QString name = f.value(u"AdresCountry"_s).trimmed();
    if (name.isEmpty())
        return false;
    const auto c = Customers::CountryByName(db, name);
    // Only a known country name fills the address boxes, and the result reports whether it did.
    if (c)
        fillAddressCountry(f, *c);
    return c.has_value();
}

namespace {
// Deletes a customer that no reservation and no animal refers to any more.
void deleteWhenUnused(Database& db, qint64 custId)
{
    // Called after the relinking, so the reservation just moved away no longer counts.
    if (custId != 0 && Customers::ReservationCount(db, custId) == 0 && Customers::AnimalCount(db, custId) == 0)
        db.Execute(u"DELETE FROM tblCustomers WHERE ID = :pCustID"_s, {{u":pCustID"_s, custId}});
}
void link(Database& db, qint64 resId, qint64 custId)
{
    db.Execute(u"UPDATE tblReservations SET CustID = :pCustID WHERE ID = :pResID"_s, {{u":pCustID"_s, custId}, {u":pResID"_s, resId}});
}
}

LinkCheck ChooseCustomer(Database& db, qint64 resId, qint64 oldCustId, bool oldIsPlaceholder, qint64 chosen)
{
    // All writes below commit together; an early return leaves nothing written.
    BookingWrite guard(db);
    // A rowRead of 0 means only the link itself is compared, not whether the old customer's row
    // still exists.
    LinkCheck check = CheckLink(db, resId, oldCustId, 0);
    if (check.changed)
        return check;
    // The pick is not linked, and the page goes on showing the customer linked before.
    if (const QStringList gone = Pickers::CustomerChanges(db, chosen); !gone.isEmpty()) {
        check.refused = AsShown::Refusal(gone, u"Er werd niets gekoppeld."_s, u"De reservatie blijft gekoppeld aan de klant die het venster toont."_s);
        return check;
    }
    link(db, resId, chosen);
    // The old customer counts as the placeholder when the caller says so or when its stored last
    // name matches kPlaceholderCustomer, ignoring case and surrounding spaces.
    const bool placeholder = oldIsPlaceholder
                             || db.Scalar(u"SELECT LastName FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, oldCustId}})
                                        .toString()
                                        .trimmed()
                                        .compare(kPlaceholderCustomer, Qt::CaseInsensitive)
                                    == 0;
    // Only a different, non-zero old customer loses its animals and is dropped; picking the same
    // customer keeps it.
    const bool dropPlaceholder = placeholder && oldCustId != 0 && oldCustId != chosen;
    // The animals typed in for the placeholder belong to the chosen customer now, so the
    // placeholder is left without any and goes.
    if (dropPlaceholder)
        db.Execute(u"UPDATE tblAnimals SET OwnerID = :pOwnerID WHERE OwnerID = :pOldID"_s, {{u":pOwnerID"_s, chosen}, {u":pOldID"_s, oldCustId}});
    // The animals booked on this reservation's stays go to the chosen customer whether or not the
    // old customer was a placeholder.
    db.Execute(u"UPDATE tblAnimals SET OwnerID = :pOwnerID WHERE AnimalID IN (SELECT tblRentAnimalLink.AnimalID FROM tblRentAnimalLink "
               "INNER JOIN tblRents ON tblRents.ID = tblRentAnimalLink.RentID WHERE tblRents.ResID = :pResID)"_s,
               {{u":pOwnerID"_s, chosen}, {u":pResID"_s, resId}});
    // Runs after the animals have moved, so the placeholder's animal count is zero when it is
    // checked.
    if (dropPlaceholder)
        deleteWhenUnused(db, oldCustId);
    guard.Commit();
    return check;
}

QString CardSummary(const clsEIdCard& c)
{
    const QList<QPair<QString, QString>> lines{{u"Naam: "_s, c.sCustName},
                                               {u"Vooraam: "_s, c.sCustFirstName},
                                               {u"Straat: "_s, c.sCustStreet},
                                               {u"Postcode: "_s, c.sCustPostCode},
                                               {u"Land: "_s, c.sCustCountry},
                                               {u"Geboren te : "_s, c.sCustPlaceBirth},
                                               {u"Geboren op : "_s, c.sCustDateBirth},
                                               {u"Nationaliteit: "_s, c.sCustNat},
                                               {u"Kaart-nr : "_s, c.sCardNumber},
                                               {u"Rijksregister : "_s, c.sCustIDCard},
                                               {u"Plaats uitgifte : "_s, c.sCustPlaceCardIssue}};
    QStringList text;
    for (const auto& [caption, value] : lines)
        text << caption + value;
    // The closing blank line separates the summary from the question line that CardQuestion
    // appends.
    return text.join(u'\n') + u"\n\n"_s;
}

namespace {
// The nationality's boxes as a card fills them: the country whose nationality word the card
// names, else the word in capitals as the code box takes it, looked up as a typed code would be.
void takeNationality(Database& db, const QString& word, Fields& f)
{
    if (word.trimmed().isEmpty())
        return;
    if (const auto c = Customers::CountryOfNationality(db, word)) {
        fillNationality(f, *c);
        return;
    }
    // An unmatched word is tried as a code; AfterNationalityCode may then fill the country from it
    // or clear Nat.
    f[u"Code10"_s] = word.trimmed().toUpper();
    AfterNationalityCode(db, f);
}

int codeLength()
{
    for (const Box& b : Boxes())
        if (b.column == u"Code10"_s)
            return b.maxLength;
    // Falls back to 10 when the table has no Code10 box.
    return 10;
}
}

QStringList CardNationalityCodes(Database& db, const clsEIdCard& card)
{
    Fields f;
    takeNationality(db, card.sCustNat, f);
    QStringList codes;
    // What this read stores, and what a read before the country was known stored: the word in
    // capitals cut to the code's column.
    for (const QString& c : {f.value(u"Code10"_s), card.sCustNat.trimmed().toUpper()}) {
        // Both candidates are normalised the same way and each is kept once. A word that is
        // already an unknown code gives one entry, while a word found as a country gives that
        // country's code plus the capitalised word.
        const QString stored = c.trimmed().toUpper().left(codeLength());
        if (!codes.contains(stored))
            codes.append(stored);
    }
    return codes;
}

qint64 CardHolder(Database& db, const clsEIdCard& card)
{
    // Without a card number there is nothing to match.
    if (card.sCardNumber.isEmpty())
        return 0;
    const QStringList codes = CardNationalityCodes(db, card);
    // With a single code both parameters get it, so the IN list always has two values.
    Params p{{u":pNat0"_s, codes.value(0)}, {u":pNat1"_s, codes.value(codes.size() - 1)}};
    QString sql = u"SELECT ID FROM tblCustomers WHERE UPPER(COALESCE(Code10, '')) IN (:pNat0, :pNat1) AND "_s;
    // A card with a national number is matched on that number, otherwise on the card number. The
    // lowest matching ID wins, and 0 means none.
    if (card.sCustIDCard.isEmpty()) {
        sql += u"PCard = :pCard"_s;
        p.append({u":pCard"_s, card.sCardNumber});
    } else {
        sql += u"NationalNumber = :pNumber"_s;
        p.append({u":pNumber"_s, card.sCustIDCard});
    }
    Recordset rs = db.Open(sql + u" ORDER BY ID"_s, p);
    return rs.IsEOF() ? 0 : rs.Long(u"ID"_s);
}

CardFacts Facts(const QString& pageLast, const QString& pageFirst, const clsEIdCard& card, bool onFile, qint64 reservations)
{
    CardFacts f;
    f.onFile = onFile;
    f.n = reservations;
    const QString both = pageLast + pageFirst;
    // otherName means the page holds a real name that differs from the card's, ignoring case; an
    // empty or placeholder name never counts.
    const bool sameAsCard = pageLast.compare(card.sCustName, Qt::CaseInsensitive) == 0 && pageFirst.compare(card.sCustFirstName, Qt::CaseInsensitive) == 0;
    f.otherName = !both.isEmpty() && both.compare(kPlaceholderCustomer, Qt::CaseInsensitive) != 0 && !sameAsCard;
    const clsSoundex s;
    // alike means the last names sound the same and the first words of the first names do too.
    f.alike = s.Soundex(pageLast) == s.Soundex(card.sCustName) && s.SoundexFirstWord(pageFirst) == s.SoundexFirstWord(card.sCustFirstName);
    return f;
}

CardAction Decide(const CardFacts& f)
{
    // A holder on file with another name, one reservation and alike names gives UseHolder; if the
    // names are not alike it gives AskAdjust. Off file with the same name gives TakeOver.
    if (f.onFile) {
        if (!f.otherName)
            return CardAction::ReplaceByHolder;
        if (f.n <= 1)
            return f.alike ? CardAction::UseHolder : CardAction::AskAdjust;
        return f.alike ? CardAction::AskAdjust : CardAction::AskOverwrite;
    }
    // Off file, a sound-alike name on exactly one reservation is also taken over without asking.
    if (!f.otherName || (f.alike && f.n == 1))
        return CardAction::TakeOver;
    return f.alike ? CardAction::AskAdjust : CardAction::AskOverwrite;
}

QString CardQuestion(const QString& summary, CardAction ask, qint64 n)
{
    // Only AskOverwrite gets the overwrite wording; any other action gets the adjust wording.
    const QString line = ask == CardAction::AskOverwrite ? u"Klantgegevens OVERSCHRIJVEN (JA)"_s : u"Klantgegevens aanpassen (JA)"_s;
    return summary + line + u"\n       "_s + QString::number(n) + u" Reservaties\nof NIEUWE klant (NEEN)?"_s;
}

HolderTakeOver CompareWithHolder(Database& db, qint64 holder, const Fields& page)
{
    HolderTakeOver t;
    // A holder with no row is compared against empty fields.
    t.holderRead = Load(db, holder).value_or(Fields());
    t.result = t.holderRead;
    QStringList columns{kLang};
    // Each box column is inserted before kLang, so the Boxes order is kept and kLang stays last.
    for (const Box& b : Boxes())
        columns.insert(columns.size() - 1, b.column);
    for (const QString& column : columns) {
        const QString mine = page.value(column).trimmed();
        const QString stored = t.holderRead.value(column).trimmed();
        // Empty page values, the placeholder and values equal to the holder's (ignoring case and
        // spaces) are skipped. An empty holder field takes the page value at once, while a filled
        // one becomes a difference to ask about.
        if (mine.isEmpty() || mine.compare(kPlaceholderCustomer, Qt::CaseInsensitive) == 0 || mine.compare(stored, Qt::CaseInsensitive) == 0)
            continue;
        if (stored.isEmpty())
            t.result[column] = page.value(column);
        else
            t.differences.append({column, page.value(column)});
    }
    return t;
}

QString HolderQuestion(const HolderTakeOver& t)
{
    QStringList lines;
    // Each line shows the holder's value first and the page's value after "hier".
    for (const auto& [column, mine] : t.differences)
        lines << u"%1: %2 (hier: %3)"_s.arg(Customers::FieldLabel(column), t.holderRead.value(column), mine);
    return Customers::DifferencesQuestion(lines);
}

void TakePageValues(HolderTakeOver& t)
{
    // Every listed difference takes the page's value over the holder's.
    for (const auto& [column, mine] : t.differences)
        t.result[column] = mine;
}

LinkCheck ReplaceByHolder(Database& db, qint64 resId, qint64 oldCustId, qint64 holder, const HolderTakeOver& t,
                          QList<ResHeaderDb::Conflict>* conflicts)
{
    BookingWrite guard(db);
    // Refuses before any write if another desk relinked the reservation.
    const LinkCheck check = CheckLink(db, resId, oldCustId, 0);
    if (check.changed)
        return check;
    // What the page's customer holds goes to the holder's record before that customer goes.
    if (t.result != t.holderRead && db.Scalar(u"SELECT ID FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, holder}}).isValid())
        Save(db, holder, 0, t.result, QString(), &t.holderRead, conflicts);
    link(db, resId, holder);
    // The old customer is dropped only when it is a different one and nothing else refers to it.
    if (oldCustId != holder)
        deleteWhenUnused(db, oldCustId);
    guard.Commit();
    return check;
}

void TakeOverCard(Database& db, const clsEIdCard& card, bool capitals, Fields& f)
{
    // Capitals apply only to the names, street and place; the address country code is capitalised
    // regardless, and the national number is taken as read.
    auto cap = [capitals](const QString& s) { return capitals ? s.toUpper() : s; };
    // Empty card values leave the page's fields as they are.
    if (!card.sCustName.isEmpty())
        f[u"LastName"_s] = cap(card.sCustName);
    if (!card.sCustFirstName.isEmpty())
        f[u"FirstName"_s] = cap(card.sCustFirstName);
    // Without a nationality on the card, the code already on the page is looked up again.
    if (!card.sCustNat.trimmed().isEmpty())
        takeNationality(db, card.sCustNat, f);
    else
        AfterNationalityCode(db, f);
    if (!card.sCustStreet.isEmpty())
        f[u"Street"_s] = cap(card.sCustStreet);
    // Postcode and municipality are joined by a space and trimmed, so a card with only 9000 gives
    // 9000.
    if (!card.sCustPostCode.isEmpty() || !card.sCustGemente.isEmpty())
        f[u"Place"_s] = cap((card.sCustPostCode + u' ' + card.sCustGemente).trimmed());
    if (!card.sCustCountry.isEmpty())
        f[u"AdresCode10"_s] = card.sCustCountry.toUpper();
    // Runs even when the card had no country, refreshing the address country from the code on the
    // page.
    AfterAddressCode(db, f);
    if (!card.sCustIDCard.isEmpty())
        f[u"NationalNumber"_s] = card.sCustIDCard;
}
}
