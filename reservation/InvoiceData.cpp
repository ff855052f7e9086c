/*
 * Reads and writes the invoice side of a reservation in tblReservations and its linked
 * tblFacturatie row. Read joins the two to fill the page, and PrintButtons decides which print
 * buttons the page offers. Address writes go through setAddress, which can compare the link the
 * page read with the stored one inside the UPDATE itself. The clearing and numbering calls each
 * run in a BookingWrite transaction and commit only after every check passes. The address copy
 * buffer gFacturatieData and the static address chooser are the module's only shared state.
 */
#include "reservation/InvoiceData.h"

#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/util/modMath.h"
#include "relations/Customers.h"
#include "relations/Pickers.h"
#include "stays/BookingWrite.h"
#include "stays/WriteLock.h"
#include "stays/modDataPools.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace InvoiceData {

QString gFacturatieData;

namespace {
const QString kBufferTag = u"FacturatieData"_s;
// The separator the header describes; a field that itself contains it yields more than nine parts,
// so PasteText refuses that buffer.
const QChar kSeparator = QChar(0x00BF);
AddressChooser& chooser()
{
    // A function-local static built on first use; it stays empty until SetAddressChooser fills it.
    static AddressChooser c;
    return c;
}
}

Page Read(Database& db, qint64 resId)
{
    Page p;
    Recordset rs = db.Open(u"SELECT tblFacturatie.*, tblReservations.FactNo, tblReservations.FactDate "
                           "FROM tblReservations LEFT JOIN tblFacturatie ON tblReservations.FactID = tblFacturatie.FactID "
                           "WHERE tblReservations.ID = :pID"_s,
                           {{u":pID"_s, resId}});
    // With no reservation row, found stays false and every text stays empty.
    if (rs.IsEOF())
        return p;
    p.found = true;
    p.factId = rs.IsNull(u"FactID"_s) ? 0 : rs.Long(u"FactID"_s);
    // The order must match the header's Fields order, because PrintButtons and the copy buffer
    // index by position.
    const QStringList names{u"Naam"_s, u"Contact"_s, u"Adres"_s, u"PostCode"_s, u"Stad"_s, u"Land"_s, u"Email"_s, u"BTW"_s};
    for (int i = 0; i < 8; ++i)
        p.address[size_t(i)] = rs.Text(names[i]);
    p.code10 = rs.Text(u"Code10"_s);
    if (!rs.IsNull(u"FactNo"_s))
        p.factNo = u"%1"_s.arg(rs.Long(u"FactNo"_s), 8, 10, QLatin1Char('0'));
    p.factDate = modMath::FormatDateDMY(rs.Value(u"FactDate"_s));
    return p;
}

Buttons PrintButtons(const Fields& a, const QString& state, bool checkState, bool slipPrinter, bool hasNumber)
{
    Buttons b;
    const bool named = !a[0].isEmpty();
    const QString st = state.trimmed().toUpper();
    const bool nameTest = checkState ? named && (st == u"I"_s || st == u"U"_s) : named;
    // Postcode or city (index 3 or 4) is enough to count as placed.
    const bool placed = !(a[3] + a[4]).isEmpty();
    // A slip printer always allows the invoice; otherwise it needs the name test, the street
    // (index 2) and a place.
    b.invoice = slipPrinter || (!a[2].isEmpty() && placed && nameTest);
    b.vatVisible = slipPrinter;
    b.vatEnabled = slipPrinter && b.invoice && hasNumber;
    b.hintsVisible = slipPrinter;
    return b;
}

namespace {
// Sets the reservation's address (0: none) while the one linked is read or already the new one;
// false when another desk linked another one meanwhile.
bool setAddress(Database& db, qint64 resId, qint64 factId, const QString& alsoSet, std::optional<qint64> read)
{
    // For factId 0, a typed null LongLong is bound so FactID becomes NULL.
    const QVariant value = factId != 0 ? QVariant(factId) : QVariant(QMetaType(QMetaType::LongLong));
    // Without read, the write is unconditional and answers true even when no row matched.
    if (!read) {
        db.Execute(u"UPDATE tblReservations SET FactID = :pFactID"_s + alsoSet + u" WHERE ID = :pID"_s, {{u":pFactID"_s, value}, {u":pID"_s, resId}});
        return true;
    }
    // One statement: what it finds linked is what it compares with.
    const int changed = db.Execute(u"UPDATE tblReservations SET FactID = :pFactID"_s + alsoSet
                                       + u" WHERE ID = :pID AND COALESCE(FactID, 0) IN (:pRead, :pNew)"_s,
                                   {{u":pFactID"_s, value}, {u":pID"_s, resId}, {u":pRead"_s, *read}, {u":pNew"_s, factId}});
    // Zero rows changed means either the reservation is gone (answered true) or another address is
    // linked now.
    if (changed > 0)
        return true;
    // A reservation that is gone has no other address either.
    return db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, resId}}).toLongLong() == 0;
}
}

QString LinkChosen(Database& db, qint64 resId, qint64 factId, qint64 shownLinked)
{
    BookingWrite trans(db);
    // The address picked from the book is still in it.
    if (const QString refused = Pickers::CheckAddress(db, factId); !refused.isEmpty())
        return refused;
    // shownLinked is always passed as read, so only the guarded path runs; a factId of 0 writes
    // nothing and still commits.
    if (!Link(db, resId, factId, shownLinked))
        return kAddressChangedElsewhere;
    trans.Commit();
    return {};
}

bool Link(Database& db, qint64 resId, qint64 factId, std::optional<qint64> read)
{
    // factId 0 answers true without touching the row, whatever read holds.
    if (factId == 0)
        return true;
    return setAddress(db, resId, factId, {}, read);
}

QString CopyText(const Fields& fields)
{
    // E.g. Naam "Jan" and seven blanks give the tag followed by eight separators, nine parts in
    // all; only all-blank fields answer "".
    QString out = kBufferTag;
    bool any = false;
    for (const QString& f : fields) {
        const QString t = f.trimmed();
        any = any || !t.isEmpty();
        out += kSeparator + t;
    }
    return any ? out : QString();
}

// This tests containment, not a prefix, so the tag anywhere in the buffer is enough.
bool CanPaste(const QString& buffer) { return buffer.contains(kBufferTag); }

std::optional<Fields> PasteText(const QString& buffer)
{
    if (!CanPaste(buffer))
        return std::nullopt;
    const QStringList parts = buffer.split(kSeparator);
    // Nine parts means the tag plus the eight fields; parts[0] is skipped below.
    if (parts.size() != 9)
        return std::nullopt;
    Fields f;
    for (int i = 0; i < 8; ++i)
        f[size_t(i)] = parts[i + 1];
    return f;
}

std::optional<std::pair<QString, QString>> SplitPlace(const QString& place)
{
    // Only a single space splits, so "8000  Brugge" gives three words and needs the user. When
    // both words are numeric, the first is taken as the postcode.
    const QStringList words = place.split(u' ');
    if (words.size() != 2 || words[0].isEmpty() || words[1].isEmpty())
        return std::nullopt;
    if (modMath::IsNumeric(words[0]))
        return std::make_pair(words[0], words[1]);
    if (modMath::IsNumeric(words[1]))
        return std::make_pair(words[1], words[0]);
    return std::nullopt;
}

FromCustomer CheckCustomer(const Customer& c)
{
    const QString last = c.lastName.trimmed();
    // The placeholder customer counts as no customer, whatever its letter case.
    if (last.isEmpty() || last.compare(Customers::kPlaceholder, Qt::CaseInsensitive) == 0)
        return FromCustomer::NoCustomer;
    if (c.place.trimmed().isEmpty())
        return FromCustomer::NoPlace;
    return FromCustomer::Ready;
}

QString AddressName(const Customer& c) { return c.lastName + u' ' + c.firstName; }

qint64 FindAddress(Database& db, const QString& name)
{
    // Names are matched without regard to case, and the ordering lets the lowest FactID win among
    // duplicates.
    const QVariant id = db.Scalar(u"SELECT FactID FROM tblFacturatie WHERE UPPER(Naam) = UPPER(:pNaam) ORDER BY FactID"_s, {{u":pNaam"_s, name}});
    return id.isValid() && !id.isNull() ? id.toLongLong() : 0;
}

qint64 InsertAddress(Database& db, const Customer& c, const QString& postCode, const QString& city, bool capitals)
{
    // capitals touches only the name, street and city; postcode, country and code are always
    // upper-cased and email is kept. Each value is cut to 255 characters after capitalising.
    auto caps = [capitals](const QString& t) { return capitals ? t.toUpper() : t; };
    auto cut = [](const QString& t) { return t.left(255); };
    return db.Insert(u"tblFacturatie"_s, {{u"Naam"_s, cut(caps(AddressName(c)))},
                                          {u"Adres"_s, cut(caps(c.street))},
                                          {u"PostCode"_s, cut(postCode.trimmed().toUpper())},
                                          {u"Stad"_s, cut(caps(city.trimmed()))},
                                          {u"Land"_s, cut(c.addressCountry.toUpper())},
                                          {u"Code10"_s, cut(c.addressCode10.toUpper())},
                                          {u"Email"_s, cut(c.email)}});
}

Stored ReadStored(Database& db, qint64 resId)
{
    Stored s;
    Recordset rs = db.Open(u"SELECT FactNo, AccountTimeStamp FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, resId}});
    if (rs.IsEOF())
        return s;
    s.factNo = rs.IsNull(u"FactNo"_s) ? 0 : rs.Long(u"FactNo"_s);
    // Any AccountTimeStamp, whatever its value, marks the reservation as exported.
    s.exported = !rs.IsNull(u"AccountTimeStamp"_s);
    return s;
}

bool Unlink(Database& db, qint64 resId, std::optional<qint64> read) { return setAddress(db, resId, 0, {}, read); }

namespace {
// The reservation still carries the invoice number the page showed ("" none).
AsShown::Row numberShown(qint64 resId, const QString& shownNumber)
{
    // The expected FactNo is null when shownNumber is blank, otherwise its trimmed text.
    return {u"tblReservations"_s, resId, u"de reservatie"_s,
            {{u"FactNo"_s, shownNumber.trimmed().isEmpty() ? QVariant() : QVariant(shownNumber.trimmed()),
              u"heeft intussen factuurnummer %1"_s}}};
}
const QString kNothingCleared = u"Er werd niets gewist."_s;
}

bool UnlinkAndForgetDate(Database& db, qint64 resId, std::optional<qint64> read)
{
    return setAddress(db, resId, 0, u", FactDate = NULL"_s, read);
}

QString UnlinkAndForgetDateShown(Database& db, qint64 resId, qint64 shownAddress)
{
    BookingWrite trans(db);
    // The date goes only while no number was given meanwhile (an invoice printed at another desk).
    if (const QString refused = AsShown::Check(db, {numberShown(resId, QString())}, kNothingCleared); !refused.isEmpty())
        return refused;
    if (!UnlinkAndForgetDate(db, resId, shownAddress))
        return kAddressChangedElsewhere;
    trans.Commit();
    return {};
}

QString ClearNumber(Database& db, qint64 resId, const QString& shownNumber, qint64 shownAddress)
{
    BookingWrite trans(db);
    // The lock is taken before the check, so the check and the clear both see the state a running
    // export left.
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    if (const QString refused = AsShown::Check(db, {numberShown(resId, shownNumber)}, kNothingCleared); !refused.isEmpty())
        return refused;
    // A missing row gives an invalid QVariant, which converts to 0, so it matches shownAddress 0.
    const qint64 linked = db.Scalar(u"SELECT COALESCE(FactID, 0) FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, resId}}).toLongLong();
    if (linked != shownAddress)
        return kAddressChangedElsewhere;
    if (!ClearNumber(db, resId))
        return kClearExported;
    trans.Commit();
    return {};
}

bool ClearNumber(Database& db, qint64 resId)
{
    BookingWrite trans(db);
    // An export running on another desk finishes first, so the stamp read is the stamp it left.
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    const Stored s = ReadStored(db, resId);
    if (s.exported)
        return false;
    db.Execute(u"UPDATE tblReservations SET FactID = NULL, FactNo = NULL, FactDate = NULL WHERE ID = :pID"_s, {{u":pID"_s, resId}});
    // The number is given back only after the row no longer carries it; the commit follows only if
    // this does not throw.
    modData::GiveBackInvoiceNumber(db, s.factNo, resId, 0);
    trans.Commit();
    return true;
}

qint64 EnsureInvoiceNumber(Database& db, qint64 resId, const QDate& today)
{
    // A number another desk gave meanwhile is only shown: that asks no right.
    BookingWrite trans(db, false);
    const Stored s = ReadStored(db, resId);
    if (s.factNo > 0)
        return s.factNo;
    // The right is asked only here, when a new number is about to be drawn.
    BookingWrite::Ask(db);
    const qint64 n = modData::GetNextNumber(db, QString::fromLatin1(modData::kPoolInvoice));
    const int changed = db.Execute(u"UPDATE tblReservations SET FactNo = :pFactNo, FactDate = :pDate WHERE ID = :pID"_s,
                                   {{u":pFactNo"_s, n}, {u":pDate"_s, QDateTime(today, QTime(0, 0))}, {u":pID"_s, resId}});
    // Zero rows changed throws before Commit, so the draw is not committed.
    if (changed != 1)
        throw DbError(DbErr::Generic, u"De reservatie bestaat niet meer; er werd geen factuurnummer gegeven."_s);
    trans.Commit();
    return n;
}

void EnsureInvoiceDate(Database& db, qint64 resId, const QDate& today)
{
    BookingWrite trans(db);
    // The IS NULL test keeps any date already stored, including one set at another desk.
    db.Execute(u"UPDATE tblReservations SET FactDate = :pDate WHERE ID = :pID AND FactDate IS NULL"_s,
               {{u":pDate"_s, QDateTime(today, QTime(0, 0))}, {u":pID"_s, resId}});
    trans.Commit();
}

void SetAddressChooser(AddressChooser c) { chooser() = std::move(c); }

std::optional<qint64> ChooseAddress(qint64 factId)
{
    // An empty chooser answers nothing, the same as a cancel by the user.
    if (!chooser())
        return std::nullopt;
    return chooser()(factId);
}
}
