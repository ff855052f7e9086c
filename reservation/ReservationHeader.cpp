/*
 * Reads and writes the header row of a reservation in tblReservations, and keeps the header's
 * field rules that need no database. Load fills a ResHeader from the row. A static table of Column
 * entries, one per written column, gives each column's value to write, its text for the user and a
 * member copier. Save, Merge, SameColumns and ChangedColumns all walk that table. Save locks the
 * row through HoldRow inside a write transaction, rereads it, writes only what the editor changed
 * since loading, and returns columns another desk changed as Conflict entries for Merge. A smaller
 * state table serves SaveStateAndNumber and StateChangedMessage, which check the stored state
 * under the same row lock before writing.
 */
#include "reservation/ReservationHeader.h"

#include "core/db/Database.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "core/util/modMathCrypto.h"
#include "core/db/AsShown.h"
#include "stays/BookingWrite.h"
#include "stays/WriteLock.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampLines.h"
#include "relations/Pickers.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace ResHeaderDb {
namespace {
// A date or a stored NULL.
QVariant dateOrNull(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QString)); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QString)); }
// Drops the time part; an invalid date time gives a null QDate, which the header's date fields
// read as no date.
QDate dayOf(const QDateTime& d) { return d.isValid() ? d.date() : QDate(); }
}

const QList<QPair<QString, int>>& PensionItems()
{
    // Item values are the meal plan codes kept in the low three bits of Props (Load reads Props %
    // 8, Save replaces Props & -8); list order is the order the pension list shows.
    static const QList<QPair<QString, int>> items{{u"-"_s, 0}, {u"Half Pension"_s, 2}, {u"Vol Pension!"_s, 6}};
    return items;
}

const QList<QString>& StayAimItems()
{
    // The stored StayAim is the position here plus one; Load and the StayAim column treat any
    // value outside 1..size as none chosen.
    static const QList<QString> items{u"Vakantie"_s, u"Verbouwing "_s, u"Andere"_s};
    return items;
}

int PensionIndexOfProps(qint64 props)
{
    // Example: Props 14 gives plan 6, found at index 2; Props 11 gives 3, which no item carries,
    // so the result is -1.
    const int plan = int(props % 8);
    const auto& items = PensionItems();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].second == plan)
            return i;
    return -1;
}

std::optional<ResHeader> Load(Database& db, qint64 resId)
{
    // The EXISTS subquery yields HasStays 1 when any tblRents row points at the reservation,
    // without a join that would repeat the header row; the LEFT JOIN keeps reservations without a
    // veterinarian, whose FirmaNaam is then NULL.
    Recordset rs = db.Open(
        u"SELECT tblReservations.*, tblVeterinarian.FirmaNaam, "
        "CASE WHEN EXISTS (SELECT 1 FROM tblRents WHERE tblRents.ResID = tblReservations.ID) THEN 1 ELSE 0 END AS HasStays "
        "FROM tblReservations LEFT JOIN tblVeterinarian ON tblReservations.FirmaID = tblVeterinarian.FirmaID "
        "WHERE tblReservations.ID = :pID"_s,
        {{u":pID"_s, resId}});
    if (rs.IsEOF())
        return std::nullopt;
    ResHeader h;
    h.id = rs.Long(u"ID"_s);
    h.custId = rs.Long(u"CustID"_s);
    h.noStays = rs.Long(u"HasStays"_s) == 0;
    // Counts as exported when AccountTimeStamp reads as a valid date or, failing that, holds any
    // non-blank text.
    h.accountingExported = rs.Date(u"AccountTimeStamp"_s).isValid() || !rs.Text(u"AccountTimeStamp"_s).trimmed().isEmpty();
    const double discount = rs.Dbl(u"Discount"_s);
    // The discount is kept twice: as the editable box text and, below, as the two-decimal form
    // taken at load.
    h.discount = modMath::NzString(discount);
    h.discountTag = modMath::Format2Dec(discount);
    h.resNum = rs.Text(u"ResNum"_s);
    h.cancelNum = rs.Text(u"CancelNum"_s);
    h.ccNum = modMath::GetCardNumber(rs.Value(u"CCNum"_s));
    h.ccCvc = modMath::DecryptText(rs.Value(u"CCCvc"_s));
    h.ccUnreadable = modMath::IsUnreadable(rs.Value(u"CCNum"_s)) || modMath::IsUnreadable(rs.Value(u"CCCvc"_s));
    h.ccName = rs.Text(u"CCName"_s);
    h.ccType = rs.Text(u"CCType"_s);
    h.ccDate = dayOf(rs.Date(u"CCDate"_s));
    h.optionDate = dayOf(rs.Date(u"OptionDate"_s));
    h.resState = rs.Text(u"ResState"_s);
    h.roomType = rs.Text(u"RoomType"_s);
    h.tCompany = rs.Text(u"TCompany"_s);
    h.tCompanyTag = h.tCompany.trimmed();
    h.extraDetail = rs.Long(u"ExtraDetail"_s) != 0;
    h.timeFrom = rs.Date(u"TimeFrom"_s);
    h.resDate = dayOf(rs.Date(u"ResDate"_s));
    h.resPerson = rs.Text(u"ResPerson"_s);
    h.userCode = rs.Text(u"UserCode"_s);
    const QDateTime changed = rs.Date(u"StateChangeDate"_s);
    // Kept as text: a valid stored date is turned into text, anything else is taken as stored, so
    // a non-date value comes back unchanged.
    h.stateChangeDate = changed.isValid() ? modMath::NzString(changed) : rs.Text(u"StateChangeDate"_s);
    h.dateFrom = rs.Date(u"DateFrom"_s);
    h.dateTo = rs.Date(u"DateTo"_s);
    h.firmaName = rs.Text(u"FirmaNaam"_s);
    h.firmaId = rs.Long(u"FirmaID"_s);
    h.connectId = rs.Long(u"ConnectID"_s);
    const qint64 aim = rs.Long(u"StayAim"_s);
    // An out-of-range StayAim such as 0 or 4 loads as 0, which the StayAim column does not write,
    // so the stored value stays.
    h.stayAim = aim >= 1 && aim <= StayAimItems().size() ? int(aim) : 0;
    h.telVakantie = rs.Text(u"TelVakantie"_s);
    h.registrationType = rs.Text(u"RegistrationType"_s);
    h.resRemark = rs.Text(u"ResRemark"_s);
    h.rentRemark = rs.Text(u"RentRemark"_s);
    h.hireRemark = rs.Text(u"HireRemark"_s);
    h.payRemark = rs.Text(u"PayRemark"_s);
    h.sumRemark = rs.Text(u"SumRemark"_s);
    h.paymentProofNumber = rs.Text(u"PaymentProofNumber"_s);
    h.props = rs.Long(u"Props"_s);
    const int pension = PensionIndexOfProps(h.props);
    // pension holds the item value, not the list index: Props 10 gives plan 2, index 1, pension 2;
    // an unknown plan gives -1, and Save then leaves Props alone.
    h.pension = pension < 0 ? -1 : PensionItems()[pension].second;
    h.rateId = rs.Long(u"RateID"_s);
    // A stored FactNo of 1234 becomes "00001234"; NULL becomes an empty string.
    h.factNo = rs.IsNull(u"FactNo"_s) ? QString() : QStringLiteral("%1").arg(rs.Long(u"FactNo"_s), 8, 10, QLatin1Char('0'));
    return h;
}

namespace {
// One column of the header as the editor writes it: its Dutch name for the user, the value to
// write (an invalid QVariant: the editor holds nothing to write, the column stays as stored),
// how the user sees a stored value, and how it is taken from another header.
struct Column {
    // The column name in tblReservations; Conflict.column carries it, and Merge matches conflicts
    // on it.
    QString name;
    QString label;
    // An invalid result means nothing to write: Save skips the column, and same() treats two
    // invalid results as equal.
    std::function<QVariant(const ResHeader&)> value;
    std::function<QString(const ResHeader&)> shown;
    // Copies the whole member the column was built on, used by Merge to take a written change back
    // into the shown header.
    std::function<void(ResHeader& to, const ResHeader& from)> copy;
};

template <class T>
Column column(const char* name, const char* label, T ResHeader::*member, std::function<QVariant(const ResHeader&)> value = {},
              std::function<QString(const ResHeader&)> shown = {})
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.label = QString::fromUtf8(label);
    // By default the member is written as it is, wrapped in a QVariant.
    c.value = value ? std::move(value) : [member](const ResHeader& h) { return QVariant::fromValue(h.*member); };
    c.shown = shown ? std::move(shown) : [member](const ResHeader& h) {
        // The default display depends on the member type: dates as day/month/year, date times
        // through NzString, anything else through QVariant's toString (a bool shows as "true" or
        // "false").
        if constexpr (std::is_same_v<T, QDate>)
            return modMath::FormatDateDMY(QVariant(h.*member));
        else if constexpr (std::is_same_v<T, QDateTime>)
            return modMath::NzString(QVariant(h.*member));
        else
            return QVariant::fromValue(h.*member).toString();
    };
    // Always the member passed in, even where value reads it differently: the Props column copies
    // pension, not props.
    c.copy = [member](ResHeader& to, const ResHeader& from) { to.*member = from.*member; };
    return c;
}

// An invalid date gives an invalid QVariant, so Save leaves DateFrom or DateTo as stored rather
// than clearing it.
QVariant validDate(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }
// The card columns show this fixed text in conflict and change lines, so the clear number and code
// never appear in a message.
QString hidden(const ResHeader&) { return u"(verborgen)"_s; }

const QList<Column>& columns()
{
    // List order is the order Save writes columns and the order conflict and change lines appear.
    // RateID writes 1 for a rate of 0 or less. A Discount text that is not numeric writes nothing.
    // Props is written from pension as a qint64, so same() compares it as a number.
    static const QList<Column> list{
        column("ResNum", "Reservatienummer", &ResHeader::resNum),
        column("CancelNum", "Annulatienummer", &ResHeader::cancelNum),
        column("CCNum", "Kaartnummer", &ResHeader::ccNum, {}, hidden),
        column("CCCvc", "Kaartcode", &ResHeader::ccCvc, {}, hidden),
        column("CCName", "Kaarthouder", &ResHeader::ccName),
        column("CCDate", "Vervaldatum kaart", &ResHeader::ccDate),
        column("CCType", "Kaarttype", &ResHeader::ccType),
        column("OptionDate", "Optiedatum", &ResHeader::optionDate),
        column("ResState", "Status", &ResHeader::resState),
        column("RoomType", "Kamer soort", &ResHeader::roomType),
        column("TCompany", "Reisagentschap", &ResHeader::tCompany),
        column("TimeFrom", "Aankomstuur", &ResHeader::timeFrom, {},
               [](const ResHeader& h) { return h.timeFrom.isValid() ? h.timeFrom.time().toString(u"HH:mm"_s) : QString(); }),
        column("ResDate", "Reservatiedatum", &ResHeader::resDate),
        column("ResPerson", "Genomen door", &ResHeader::resPerson),
        column("FirmaID", "Dierenarts", &ResHeader::firmaId, {}, [](const ResHeader& h) { return h.firmaName; }),
        column("ConnectID", "Koppeling", &ResHeader::connectId),
        column("TelVakantie", "Telefoon vakantie", &ResHeader::telVakantie),
        column("RegistrationType", "Reservatiemethode", &ResHeader::registrationType),
        column("ResRemark", "Opmerking verblijf", &ResHeader::resRemark),
        column("RentRemark", "Opmerking kooien", &ResHeader::rentRemark),
        column("HireRemark", "Opmerking andere rekeningen", &ResHeader::hireRemark),
        column("PayRemark", "Opmerking betaling", &ResHeader::payRemark),
        column("SumRemark", "Opmerking samenvatting", &ResHeader::sumRemark),
        column("PaymentProofNumber", "Betalingsbewijs", &ResHeader::paymentProofNumber),
        column("RateID", "Tarief", &ResHeader::rateId, [](const ResHeader& h) { return QVariant(h.rateId > 0 ? h.rateId : 1); }),
        column("ExtraDetail", "Detail extra's", &ResHeader::extraDetail),
        column("Discount", "Korting", &ResHeader::discount,
               [](const ResHeader& h) { return modMath::IsNumeric(h.discount) ? QVariant(modMath::NzDouble(h.discount)) : QVariant(); }),
        column("DateFrom", "Aankomst", &ResHeader::dateFrom, [](const ResHeader& h) { return validDate(h.dateFrom); },
               [](const ResHeader& h) { return DayText(h.dateFrom); }),
        column("DateTo", "Vertrek", &ResHeader::dateTo, [](const ResHeader& h) { return validDate(h.dateTo); },
               [](const ResHeader& h) { return DayText(h.dateTo); }),
        column("StayAim", "Doel verblijf", &ResHeader::stayAim,
               [](const ResHeader& h) { return h.stayAim >= 1 && h.stayAim <= StayAimItems().size() ? QVariant(h.stayAim) : QVariant(); },
               [](const ResHeader& h) { return h.stayAim >= 1 && h.stayAim <= StayAimItems().size() ? StayAimItems()[h.stayAim - 1] : QString(); }),
        column("Props", "Pension", &ResHeader::pension,
               [](const ResHeader& h) { return h.pension >= 0 ? QVariant(qint64(h.pension)) : QVariant(); },
               [](const ResHeader& h) {
                   // The item text whose value equals pension; an empty string when none does, as
                   // for -1.
                   for (const auto& [text, value] : PensionItems())
                       if (value == h.pension)
                           return text;
                   return QString();
               }),
    };
    return list;
}

// Two values of one column are the same as stored: texts as texts, numbers as numbers.
bool same(const QVariant& a, const QVariant& b)
{
    // Two invalid values are equal, and an invalid value never equals a valid one.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // Dates and date times are compared through toDateTime, so a QDate and a QDateTime can match.
    if (a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate)
        return a.toDateTime() == b.toDateTime();
    // If either side is text, both compare as text: a discount "0" against 0 compares "0" with
    // "0".
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    // Everything else compares as a number with a small tolerance, so true equals 1 and 5 equals
    // 5.0.
    return qAbs(a.toDouble() - b.toDouble()) < 1e-9;
}

QVariant written(const QString& name, const QVariant& v)
{
    // The card number and code are sealed only here, on the way to the row; every comparison uses
    // the clear values.
    if (name == u"CCNum"_s || name == u"CCCvc"_s)
        return modMath::EncryptText(v.toString());
    // Typed dates pass through dateOrNull, so an invalid one is written as a typed NULL.
    if (v.typeId() == QMetaType::QDate)
        return dateOrNull(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return dateOrNull(v.toDateTime());
    return v;
}
}

QList<Conflict> Save(Database& db, const ResHeader& h, const ResHeader* loaded)
{
    QList<Conflict> conflicts;
    // A reservation without an ID has no row: nothing is written and no conflicts are returned.
    if (h.id == 0)
        return conflicts;
    TransGuard guard(db, true);
    // The row lock comes first, so the reread below sees exactly what this transaction will
    // overwrite.
    if (!HoldRow(db, h.id))
        throw DeletedElsewhere();
    const std::optional<ResHeader> stored = Load(db, h.id);
    if (!stored)
        throw DeletedElsewhere();
    Params v;
    std::optional<qint64> plan;
    bool discount = false;
    // Three-way test per column. Example: loaded ResRemark "a" and the editor's "b". Stored "a"
    // writes "b"; stored "b" skips; stored "c" is a conflict and "c" stays.
    for (const Column& c : columns()) {
        const QVariant mine = c.value(h);
        if (!mine.isValid())
            continue;
        // A row without a rate (a new reservation) takes the one its box shows, which the
        // change test below would take for "not changed" since no rate reads as rate 1.
        const bool rateless = c.name == u"RateID"_s && stored->rateId <= 0;
        if (loaded && !rateless) {
            const QVariant base = c.value(*loaded);
            if (same(mine, base))
                continue;  // not changed in this editor: whatever is stored stays
            const QVariant theirs = c.value(*stored);
            if (same(theirs, mine))
                continue;
            if (!same(theirs, base)) {
                // Changed here and at another desk since it was loaded: the stored value stands.
                conflicts.append({c.name, c.label, c.shown(*stored)});
                continue;
            }
        }
        // A veterinarian picked from the register and deleted there since is not linked.
        if (c.name == u"FirmaID"_s && mine.toLongLong() != 0 && !same(c.value(*stored), mine))
            if (QStringList gone = Pickers::VeterinarianChanges(db, mine.toLongLong()); !gone.isEmpty())
                throw PickedGone(std::move(gone));
        // Props is not written whole; the plan goes into its low three bits by a separate
        // statement below, which keeps the other bits.
        if (c.name == u"Props"_s)
            plan = mine.toLongLong();
        else
            v.append({c.name, written(c.name, mine)});
        // The export check applies only when the discount really differs from what is stored, not
        // merely from what was loaded.
        if (c.name == u"Discount"_s && !same(c.value(*stored), mine))
            discount = true;
    }
    // The discount is part of the invoice's amounts: not once exported, nor while an export runs.
    if (discount)
        modCamp::RefuseInvoiceLinesExported(db, h.id);
    if (!v.isEmpty())
        db.Update(u"tblReservations"_s, u"ID"_s, h.id, v);
    // Example: Props 13 (8 + 5) with plan 2 becomes (13 & -8) | 2 = 10; COALESCE treats a NULL
    // Props as 0.
    if (plan)
        db.Execute(u"UPDATE tblReservations SET Props = (COALESCE(Props, 0) & -8) | :pPlan WHERE ID = :pID"_s,
                   {{u":pPlan"_s, *plan}, {u":pID"_s, h.id}});
    // Reached only when nothing above threw, so the conflicts are returned only for a committed
    // save.
    guard.Commit();
    return conflicts;
}

// The description is built by AsShown::Refusal from the change lines and the sentence that nothing
// was saved.
PickedGone::PickedGone(QStringList changes_)
    : StaleLinesError(AsShown::Refusal(changes_, u"Er werd niets bewaard."_s, QString())), changes(std::move(changes_))
{
}

DeletedElsewhere::DeletedElsewhere()
    : DbError(0, u"Deze reservatie werd intussen op een andere werkpost verwijderd. Wat u hier wijzigde, kon niet bewaard worden."_s)
{
}

bool HoldRow(Database& db, qint64 resId)
{
    // Writing the row (a column to the value it holds, one the board does not watch) keeps another
    // desk from deleting it or changing its customer until this transaction ends; no row, nothing
    // held.
    if (resId == 0)
        return false;
    const Params id{{u":pID"_s, resId}};
    // A reservation without invoice number is no export's: its row alone. Once held, no other desk
    // gives it a number before this transaction ends.
    if (db.Execute(u"UPDATE tblReservations SET ResNum = ResNum WHERE ID = :pID AND COALESCE(FactNo, 0) = 0"_s, id) > 0)
        return true;
    // An invoiced one may be stamped by an export, which holds the export's lock while it writes
    // the row: that lock first, so that a save refusing exported lines later never waits for it
    // while holding the row the export waits for.
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    // Affects no row when the reservation is gone, which the caller turns into DeletedElsewhere.
    return db.Execute(u"UPDATE tblReservations SET ResNum = ResNum WHERE ID = :pID"_s, id) > 0;
}

void Merge(ResHeader& shown, const ResHeader& loaded, const ResHeader& stored, const QList<Conflict>& conflicts)
{
    // Starts from the stored row; each column the editor changed from loaded and that is not in
    // conflicts is copied back from shown.
    ResHeader out = stored;
    for (const Column& c : columns()) {
        const bool lost = std::any_of(conflicts.begin(), conflicts.end(), [&](const Conflict& x) { return x.column == c.name; });
        if (!lost && !same(c.value(shown), c.value(loaded)))
            c.copy(out, shown);
    }
    // shown is replaced whole, so fields outside the column table, such as noStays, factNo and
    // accountingExported, now come from the stored row.
    shown = out;
}

bool SameColumns(const ResHeader& a, const ResHeader& b)
{
    // Compares only what each column would write: two discount texts that are both not numeric
    // count as the same.
    return std::all_of(columns().begin(), columns().end(), [&](const Column& c) { return same(c.value(a), c.value(b)); });
}

QStringList ChangedColumns(const ResHeader& loaded, const ResHeader& stored)
{
    QStringList out;
    for (const Column& c : columns())
        if (!same(c.value(loaded), c.value(stored)))
            out << u"%1: nu \"%2\""_s.arg(c.label, c.shown(stored));
    return out;
}

QString ConflictMessage(const QList<Conflict>& conflicts)
{
    QStringList lines;
    for (const Conflict& c : conflicts)
        lines << u"- %1: nu \"%2\""_s.arg(c.label, c.stored);
    return u"Op een andere werkpost werd deze reservatie intussen gewijzigd. Deze velden werden daar anders ingevuld en werden "
           "hier niet overschreven:\n"_s
           + lines.join(u'\n') + u"\n\nHet scherm toont nu de bewaarde waarden."_s;
}

namespace {
// The state and numbers a state change writes at once, as the editor holds them, with their
// Dutch names.
struct StateColumn {
    QString name;
    QString label;
    // A plain function pointer: the captureless lambdas in the table below convert to it.
    QVariant (*value)(const ResHeader&);
};

const QList<StateColumn>& stateColumns()
{
    static const QList<StateColumn> list{
        {u"ResState"_s, u"Status"_s, [](const ResHeader& h) { return QVariant(h.resState); }},
        {u"ResNum"_s, u"Reservatienummer"_s, [](const ResHeader& h) { return QVariant(h.resNum); }},
        {u"CancelNum"_s, u"Annulatienummer"_s, [](const ResHeader& h) { return QVariant(h.cancelNum); }},
        {u"StateChangeDate"_s, u"Datum status"_s,
         [](const ResHeader& h) {
             // The state date text is parsed back into a date; text that does not parse gives an
             // invalid value, which SaveStateAndNumber writes as NULL.
             const QDateTime changed = modMath::NzDate(h.stateChangeDate);
             return changed.isValid() ? QVariant(changed) : QVariant();
         }},
        {u"UserCode"_s, u"Gebruiker"_s, [](const ResHeader& h) { return QVariant(h.userCode); }},
        {u"ResPerson"_s, u"Genomen door"_s, [](const ResHeader& h) { return QVariant(h.resPerson); }},
        {u"ExtraDetail"_s, u"Detail extra's"_s, [](const ResHeader& h) { return QVariant(h.extraDetail); }},
    };
    return list;
}
}

bool StateAsRead(Database& db, const ResHeader& loaded)
{
    // The state the editor read must still be stored: a change made on it (a letter, a check-out,
    // an invoice) would otherwise undo or contradict what another desk did meanwhile (a
    // confirmation of a cancelled reservation).
    if (!HoldRow(db, loaded.id))
        throw DeletedElsewhere();
    // Read after HoldRow, so the state cannot change between this check and the caller's write.
    const QString now = db.Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, loaded.id}}).toString();
    return now == loaded.resState;
}

bool SaveStateAndNumber(Database& db, const ResHeader& h, const ResHeader* loaded)
{
    // A reservation without an ID has no row: nothing to write, and it counts as done.
    if (h.id == 0)
        return true;
    Params v;
    for (const StateColumn& c : stateColumns()) {
        const QVariant mine = c.value(h);
        // Not changed in this editor: whatever another desk stored there stays.
        if (loaded && same(mine, c.value(*loaded)))
            continue;
        // An invalid value is written as a typed NULL rather than skipped, so a cleared state date
        // clears the column.
        v.append({c.name, mine.isValid() ? mine : QVariant(QMetaType(QMetaType::QString))});
    }
    // The guard is opened before StateAsRead, so the state check and the write share one
    // transaction.
    BookingWrite guard(db, !v.isEmpty());
    // Returns before Commit when the state moved; without loaded, no check is made and every state
    // column is written.
    if (loaded && !StateAsRead(db, *loaded))
        return false;
    if (!v.isEmpty())
        db.Update(u"tblReservations"_s, u"ID"_s, h.id, v);
    guard.Commit();
    return true;
}

QString StateChangedMessage(const ResHeader& loaded, const ResHeader& stored, const QString& notDone)
{
    QStringList lines;
    for (const StateColumn& c : stateColumns())
        if (!same(c.value(loaded), c.value(stored)))
            lines << u"- %1: nu \"%2\""_s.arg(c.label, c.name == u"StateChangeDate"_s ? stored.stateChangeDate
                                                       : c.name == u"ExtraDetail"_s   ? (stored.extraDetail ? u"ja"_s : u"nee"_s)
                                                                                      : c.value(stored).toString());
    return u"Op een andere werkpost werd de status van deze reservatie intussen gewijzigd:\n"_s + lines.join(u'\n') + u"\n\n"_s
           + notDone + u" Het scherm toont nu de bewaarde status."_s;
}

void SaveResKorting(Database& db, qint64 resId, double korting)
{
    BookingWrite guard(db);
    // The export refusal runs before the write, inside the same guard.
    modCamp::RefuseInvoiceLinesExported(db, resId);
    db.Update(u"tblReservations"_s, u"ID"_s, resId, {{u"Discount"_s, korting}});
    guard.Commit();
}

void SaveTelVakantie(Database& db, qint64 resId, const QString& phone)
{
    // A phone never written before (NULL) differs from every typed one too.
    db.Execute(u"UPDATE tblReservations SET TelVakantie = :pTel WHERE ID = :pID AND COALESCE(TelVakantie, '') <> COALESCE(:pTel2, '')"_s,
               {{u":pTel"_s, phone}, {u":pID"_s, resId}, {u":pTel2"_s, phone}});
}

std::optional<ResHeader> LastCard(Database& db, qint64 custId)
{
    Recordset rs = db.Open(
        u"SELECT DateFrom, CustID, CCNum, CCName, CCDate, CCCvc, CCType FROM tblReservations "
        "WHERE CustID = :pCustID AND COALESCE(CCNum, '') <> '' ORDER BY DateFrom DESC, ID DESC LIMIT 1"_s,
        {{u":pCustID"_s, custId}});
    if (rs.IsEOF())
        return std::nullopt;
    ResHeader h;
    h.ccNum = modMath::GetCardNumber(rs.Value(u"CCNum"_s));
    h.ccCvc = modMath::DecryptText(rs.Value(u"CCCvc"_s));
    h.ccUnreadable = modMath::IsUnreadable(rs.Value(u"CCNum"_s)) || modMath::IsUnreadable(rs.Value(u"CCCvc"_s));
    h.ccName = rs.Text(u"CCName"_s);
    h.ccDate = dayOf(rs.Date(u"CCDate"_s));
    h.ccType = rs.Text(u"CCType"_s);
    return h;
}

bool IsRNumberUnique(Database& db, qint64 number, qint64 resId)
{
    if (resId == 0)
        return true;
    // Example: number 42 is looked up as "R000042".
    const QString text = u"R%1"_s.arg(number, 6, 10, QLatin1Char('0'));
    return db.Scalar(u"SELECT COUNT(CustID) FROM tblReservations WHERE ID <> :pID AND ResNum = :pNum"_s,
                     {{u":pID"_s, resId}, {u":pNum"_s, text}})
               .toLongLong()
           == 0;
}

QList<QPair<qint64, QString>> VeterinariansLike(Database& db, const QString& text)
{
    Recordset rs = db.Open(u"SELECT FirmaID, FirmaNaam FROM tblVeterinarian WHERE "_s + db.CiLike(u"FirmaNaam"_s, u":pName"_s)
                               + u" ORDER BY FirmaNaam, FirmaID"_s,
                           {{u":pName"_s, LikePattern(text) + u"%"_s}});
    QList<QPair<qint64, QString>> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(u"FirmaID"_s), rs.Text(u"FirmaNaam"_s)});
    return out;
}

QList<QPair<qint64, QString>> RateTypes(Database& db)
{
    Recordset rs = db.Open(u"SELECT RateTypeID, RateType FROM tblRatesTypes ORDER BY RateTypeID"_s);
    QList<QPair<qint64, QString>> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(u"RateTypeID"_s), rs.Text(u"RateType"_s)});
    return out;
}

const QList<QString>& ChannelPrefixes()
{
    static const QList<QString> prefixes{u"WEB Stardekk "_s, u"WEB Hotels.nl "_s, u"WEB Booking "_s};
    return prefixes;
}

bool IsChannelBooking(const QString& method)
{
    // Needs "WEB ", then a letter, and a last character that is a digit; DotMatchesEverything lets
    // a line break in between still match.
    static const QRegularExpression re(u"^WEB [A-Za-z].*[0-9]$"_s, QRegularExpression::DotMatchesEverythingOption);
    return re.match(method).hasMatch();
}

QString ChannelNumber(const QString& method)
{
    // The first prefix that matches wins, compared without regard to case. A prefix includes its
    // trailing blank, so a method that is the prefix without that blank matches none and gives an
    // empty string.
    for (const QString& p : ChannelPrefixes())
        if (method.startsWith(p, Qt::CaseInsensitive))
            return method.mid(p.size()).trimmed();
    return QString();
}

CardCheck CheckCard(const QString& text)
{
    const QString digits = modMath::RemoveChars(text, u"0123456789"_s);
    // No digits at all is Empty before any number check runs, so an empty box never shows as
    // Invalid.
    if (digits.isEmpty())
        return CardCheck::Empty;
    return modMath::IsValidCardNumber(digits) ? CardCheck::Valid : CardCheck::Invalid;
}

QString CaptionName(const QString& lastName)
{
    return lastName.trimmed().compare(u"nieuw gast"_s, Qt::CaseInsensitive) == 0 ? u"???"_s : lastName;
}

QString DayText(const QDateTime& d)
{
    // Uses BeLocale's locale for the day name; an invalid date gives an empty string.
    return d.isValid() ? BeLocale::Locale().toString(d.date(), u"ddd dd/MM/yyyy"_s) : QString();
}

QString Caption(const QString& namePart, const QDateTime& from, const QDateTime& to)
{
    // With neither date set, the result is the name part, three blanks and " - ".
    return namePart + u"   "_s + DayText(from) + u" - "_s + DayText(to);
}

void AfterLeavingDateFrom(QDateTime& from, QDateTime& to)
{
    // Example: from the 10th and to the 8th moves to to the 11th, keeping to's time; equal days
    // also move.
    if (from.isValid() && to.isValid() && from.date() >= to.date())
        to = QDateTime(from.date().addDays(1), to.time());
}

void AfterLeavingDateTo(QDateTime& from, QDateTime& to)
{
    // The mirror rule: from moves to one day before to, keeping from's time.
    if (from.isValid() && to.isValid() && from.date() >= to.date())
        from = QDateTime(to.date().addDays(-1), from.time());
}

// Digits plus the characters + ( ) / . - and the blank.
bool IsPhoneChar(QChar c) { return c.isDigit() || u"+()/.- "_s.contains(c); }
}
