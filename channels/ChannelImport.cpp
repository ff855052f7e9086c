#include "channels/ChannelImport.h"

#include "channels/XmlFiles.h"
#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "core/util/modMathCrypto.h"
#include "masterdata/modHotelChangedDays.h"
#include "relations/Customers.h"
#include "relations/Pickers.h"
#include "core/db/AsShown.h"
#include "stays/CageFree.h"
#include "stays/ReservationCodes.h"
#include "stays/StayServices.h"
#include "stays/WriteLock.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampReservations.h"
#include "stays/modHotel.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

namespace ChannelImport {

void RequireRight(Database& db) { WriteRight::Require(db, {RightCode::RESERVATIONS, RightCode::WEBRESERVATIONS}); }

namespace {
QString s(const char* text) { return QString::fromLatin1(text); }

bool isProvider(const QString& hotelId, const char* name) { return hotelId == QLatin1String(name); }

// The first row whose column starts with text (without regard to case); none when text is empty.
Recordset prefixMatch(Database& db, const QString& table, const QString& column, const QString& text)
{
    return db.Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + db.CiLike(column, QStringLiteral(":pText")) +
                       QStringLiteral(" ORDER BY ") + column,
                   {{QStringLiteral(":pText"), LikePattern(text, false) + QLatin1Char('%')}});
}

// Inside the caller's write transaction: a channel's change (what: "Wijziging", "Annulatie") of a
// reservation whose invoice went to the accounting package leaves its stays and extras as they
// are. The refusal (DbError) is logged and thrown on, so that nothing is written.
void refuseExported(Database& db, qint64 resId, const QString& fileName, const char* what)
{
    try {
        modCamp::RefuseAccountingExported(db, resId);
    } catch (const DbError& e) {
        Global::LogStartupError(s(what) + QStringLiteral(" via WEB niet uitgevoerd\t") + fileName + QStringLiteral(": ") + e.description);
        throw;
    }
}

// The stays a condition on tblRents picks (its parameters in params) go with their day prices
// and animal links; their days are marked for the sync first, so the channel sells them again.
void removeStaysWhere(Database& db, const QString& condition, const Params& params)
{
    modHotel::MarkStaysWebCheckDates(db, condition, params);
    const QString stays = QStringLiteral("SELECT ID FROM tblRents WHERE ") + condition;
    db.Execute(QStringLiteral("DELETE FROM tblDayPrice WHERE RentID IN (%1)").arg(stays), params);
    db.Execute(QStringLiteral("DELETE FROM tblRentAnimalLink WHERE RentID IN (%1)").arg(stays), params);
    db.Execute(QStringLiteral("DELETE FROM tblRents WHERE ") + condition, params);
}

// Every stay of a reservation goes (see removeStaysWhere).
void removeStays(Database& db, qint64 resId)
{
    removeStaysWhere(db, QStringLiteral("ResID = :pResID"), {{QStringLiteral(":pResID"), resId}});
}

// A stay as the user is told of it: the cage and the stay's dates.
QString stayLine(Recordset& rs)
{
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm");
    return QStringLiteral("%1: %2 - %3").arg(rs.Text(QStringLiteral("Name")), QLocale::c().toString(rs.Date(QStringLiteral("DateFrom")), format),
                                             QLocale::c().toString(rs.Date(QStringLiteral("DateTo")), format));
}

// The stays of a reservation that a channel's modification of the booking of link keeps, one
// line each: the desk's own (with desk true: no channel link) or those of other bookings merged
// into it.
QStringList keptStays(Database& db, qint64 resId, const QString& link, bool desk)
{
    Recordset rs = db.Open(QStringLiteral("SELECT C.Name AS Name, R.DateFrom AS DateFrom, R.DateTo AS DateTo FROM tblRents R LEFT JOIN tblCages C ON C.ID = R.ItemID "
                                          "WHERE R.ResID = :pResID AND COALESCE(R.BookingID, '') <> :pLink AND (COALESCE(R.BookingID, '') = '') = (:pDesk = 1) "
                                          "ORDER BY R.DateFrom, R.ID"),
                           {{QStringLiteral(":pResID"), resId}, {QStringLiteral(":pLink"), link}, {QStringLiteral(":pDesk"), desk ? 1 : 0}});
    QStringList lines;
    for (; !rs.IsEOF(); rs.MoveNext())
        lines << stayLine(rs);
    return lines;
}

// A stay of a booking: one that carries its link, in whichever reservation it is now.
struct BookingStay {
    qint64 rentId = 0, resId = 0, cage = 0;
    QString resNum, resState, line;
};
QList<BookingStay> bookingStays(Database& db, const QString& link)
{
    QList<BookingStay> stays;
    if (link.isEmpty())
        return stays;
    Recordset rs = db.Open(QStringLiteral("SELECT R.ID AS ID, R.ResID AS ResID, R.ItemID AS ItemID, Res.ResNum AS ResNum, Res.ResState AS ResState, C.Name AS Name, "
                                          "R.DateFrom AS DateFrom, R.DateTo AS DateTo FROM tblRents R INNER JOIN tblReservations Res ON Res.ID = R.ResID "
                                          "LEFT JOIN tblCages C ON C.ID = R.ItemID WHERE R.BookingID = :pLink ORDER BY Res.ResNum, R.DateFrom, R.ID"),
                           {{QStringLiteral(":pLink"), link}});
    for (; !rs.IsEOF(); rs.MoveNext())
        stays << BookingStay{rs.Long(QStringLiteral("ID")), rs.Long(QStringLiteral("ResID")), rs.Long(QStringLiteral("ItemID")), rs.Text(QStringLiteral("ResNum")),
                             rs.Text(QStringLiteral("ResState")), stayLine(rs)};
    return stays;
}

// The link of the booking a stored file holds ("WEB " + channel + " " + number); "" for none.
QString linkOfFile(const QString& fileName)
{
    const QString provider = ProviderOf(fileName), id = XmlFiles::IdOf(fileName);
    return provider.isEmpty() || id.isEmpty() ? QString() : QStringLiteral("WEB ") + provider + QLatin1Char(' ') + id;
}

// The reservations, in number order, that hold the stays.
QList<qint64> holdersOf(const QList<BookingStay>& stays)
{
    QList<qint64> holders;
    for (const BookingStay& st : stays)
        if (!holders.contains(st.resId))
            holders << st.resId;
    return holders;
}

QString typeColumn(const QString& hotelId)
{
    if (isProvider(hotelId, kBooking))
        return QStringLiteral("T.Booking");
    if (isProvider(hotelId, kHotelsNl))
        return QStringLiteral("T.Hotels_nl");
    return QStringLiteral("C.[Desc]");
}

QDateTime cardDate(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("MM/yyyy"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// The commission as the form shows it (written with a decimal comma).
double amountOf(const QString& text) { return ChannelText::Amount(text, nullptr, QLatin1Char(',')); }
}  // namespace

const QList<GuestField>& GuestFields()
{
    static const QList<GuestField> fields{
        {0, "LastName", 30}, {1, "FirstName", 20}, {7, "Street", 120},      {5, "Place", 255},  {12, "AdresCode10", 10},
        {13, "AdresCountry", 80}, {9, "EMail", 120}, {10, "Telephone", 60}, {19, "Fax", 25},    {8, "Lang", 2},
        {2, "Code10", 10},   {3, "Country", 80},   {4, "Nat", 15}};
    return fields;
}

QString ChannelLink(const clsReservation& booking) { return QStringLiteral("WEB ") + booking.HotelID + QLatin1Char(' ') + booking.BookingNumber; }

QString ProviderOf(const QString& fileName)
{
    const QString prefix = fileName.section(QLatin1Char('_'), 0, 0).toUpper();
    if (prefix == QLatin1String("SD"))
        return s(kStardekk);
    if (prefix == QLatin1String("HNL"))
        return s(kHotelsNl);
    if (prefix == QLatin1String("BOOKING"))
        return s(kBooking);
    return {};
}

Form FormOf(Database& db, const clsReservation& b)
{
    Form f;
    f.ccNum = b.CCNumber();
    f.ccName = b.CCowner;
    f.ccCvc = b.CCCode();
    f.ccDate = b.CCExpireDate.isValid() ? b.CCExpireDate.toString(QStringLiteral("MM/yyyy")) : QString();
    f.ccType = b.CCType;
    QStringList remarks;
    const QTime arrival = b.Arrivaltime();
    if (arrival.isValid() && arrival != QTime(0, 0))
        remarks << QStringLiteral("Arrival Time ") + arrival.toString(QStringLiteral("HH:mm"));
    if (!b.Remarks.isEmpty())
        remarks << b.Remarks;
    f.custRemark = remarks.join(QLatin1Char('\n')).left(255);
    f.guest[0] = b.Name;
    f.guest[1] = b.FirstName;
    f.guest[7] = b.Address;
    f.guest[5] = (b.Zipcode + QLatin1Char(' ') + b.City).trimmed();
    f.guest[13] = b.Country;
    f.guest[9] = b.Email;
    f.guest[19] = b.Fax;
    f.guest[10] = b.Phone;
    for (const GuestField& g : GuestFields())
        f.guest[g.index] = f.guest.value(g.index).left(g.maxLength);
    f.from = b.Arrivaldate;
    f.to = b.Departuredate;
    CompleteCustomerField(db, f.guest, 13);
    f.guest[3] = f.guest.value(13);
    CompleteCustomerField(db, f.guest, 3);
    f.guest[8] = b.Lang.left(2);
    f.commission = BeLocale::Locale().toString(b.Commission, 'f', 2);
    QStringList extras;
    for (const clsReservationExtras& x : b.Extras())
        extras << x.Name + QStringLiteral(" : ") + x.Price;
    f.extrasRemark = extras.join(QLatin1Char('\n'));
    return f;
}

void CompleteCustomerField(Database& db, Guest& g, int index)
{
    const QString text = g.value(index).trimmed();
    g[index] = text;
    if (text.isEmpty()) {
        if (index == 3 && g.value(2).isEmpty())
            g[4].clear();
        return;
    }
    const auto country = [&](const char* column, bool nat) {
        Recordset rs = prefixMatch(db, QStringLiteral("tblCountries"), s(column), text);
        if (rs.IsEOF())
            return false;
        g[2] = rs.Text(QStringLiteral("Code10"));
        g[3] = rs.Text(QStringLiteral("Name"));
        const QString n = rs.Text(QStringLiteral("Nat"));
        g[4] = nat || !n.isEmpty() ? n : rs.Text(QStringLiteral("Name"));
        return true;
    };
    switch (index) {
    case 2:
        if (!country("Code10", false) && g.value(3).isEmpty())
            g[4].clear();
        break;
    case 3:
        if (!country("Name", false))
            g[4] = g.value(3);
        break;
    case 4:
        country("Nat", true);
        break;
    case 5: {
        Recordset rs = prefixMatch(db, QStringLiteral("tblPlaces"), QStringLiteral("Name"), text);
        if (!rs.IsEOF())
            g[5] = rs.Text(QStringLiteral("Name"));
        break;
    }
    case 8: {
        Recordset rs = prefixMatch(db, QStringLiteral("tblLanguage"), QStringLiteral("Code"), text);
        if (!rs.IsEOF())
            g[8] = rs.Text(QStringLiteral("Code"));
        break;
    }
    case 12:
    case 13: {
        Recordset rs = prefixMatch(db, QStringLiteral("tblCountries"), index == 12 ? QStringLiteral("Code10") : QStringLiteral("Name"), text);
        if (!rs.IsEOF()) {
            g[12] = rs.Text(QStringLiteral("Code10"));
            g[13] = rs.Text(QStringLiteral("Name"));
        }
        break;
    }
    default:
        break;
    }
}

QList<Cage> FreeCages(Database& db, const clsReservation& b, const QString& type, bool allTypes, qint64 ownCage, qint64 updateResId,
                      bool excludePartner)
{
    // The cages the take-over accepts for the booking's dates; the stays a modification replaces
    // (those that carry the booking's link, in whichever reservation) are no hindrance. A stay
    // without a link (the desk's own) is one: the comparison must not be unknown for it, or the
    // rule would leave it aside.
    const QString from = QStringLiteral("P.DagVan"), to = QStringLiteral("P.DagTot");
    QString sql = QStringLiteral(
                      "WITH P AS (SELECT CAST(:DagVan AS TEXT) AS DagVan, CAST(:DagTot AS TEXT) AS DagTot, CAST(:pResID AS INTEGER) AS ResID, "
                      "CAST(:pLink AS TEXT) AS Link) "
                      "SELECT C.ID, C.Code, C.Name, C.[Desc], T.CageTypeID FROM P CROSS JOIN (tblCages C INNER JOIN tblCageTypes T ON T.Type = C.[Desc]) "
                      "INNER JOIN tblCagesSequence S ON S.ItemsID = C.ID "
                      "WHERE UPPER(SUBSTR(C.Code, 1, 1)) BETWEEN 'A' AND 'Z' AND UPPER(SUBSTR(C.Code, 1, 1)) <> 'G' AND %1 ")
                      .arg(CageFree::Free(db, QStringLiteral("C"), from, to, QStringLiteral("P.ResID <> 0 AND COALESCE(R.BookingID, '') = P.Link")));
    if (excludePartner && isProvider(b.HotelID, kStardekk))
        sql += QStringLiteral("AND NOT EXISTS (SELECT 1 FROM tblDates PT WHERE PT.ItemID = C.ID AND PT.[From] <= P.DagTot AND %1 >= P.DagVan) ")
                   .arg(db.AddDays(QStringLiteral("PT.[To]"), QStringLiteral("1")));
    sql += QStringLiteral("AND (:pAll = 1 OR LOWER(%1) = LOWER(:RoomType)) ORDER BY S.Sequence, C.ID").arg(typeColumn(b.HotelID));
    Recordset rs = db.Open(sql, {{QStringLiteral(":DagVan"), b.Arrivaldate},
                                 {QStringLiteral(":DagTot"), b.Departuredate},
                                 {QStringLiteral(":pResID"), updateResId},
                                 {QStringLiteral(":pLink"), ChannelLink(b)},
                                 {QStringLiteral(":pAll"), allTypes ? 1 : 0},
                                 {QStringLiteral(":RoomType"), type}});
    QSet<qint64> taken;
    for (const auto& [key, room] : b.Rooms())
        if (room->RoomID != 0 && room->RoomID != ownCage)
            taken.insert(room->RoomID);
    QList<Cage> cages;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const qint64 id = rs.Long(QStringLiteral("ID"));
        if (!taken.contains(id))
            cages << Cage{id, rs.Text(QStringLiteral("Code")), rs.Text(QStringLiteral("Name")), rs.Text(QStringLiteral("Desc"))};
    }
    return cages;
}

QMap<qint64, QString> CageTypes(Database& db, const clsReservation& b, qint64 updateResId, bool excludePartner)
{
    QMap<qint64, QString> types;
    for (const Cage& c : FreeCages(db, b, QString(), true, 0, updateResId, excludePartner))
        types.insert(c.id, c.type);
    return types;
}

namespace {
// The customer's fields the question's "Yes" overwrites.
QStringList overwritten()
{
    return {QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("Street"), QStringLiteral("Place"), QStringLiteral("EMail"),
            QStringLiteral("Telephone"), QStringLiteral("Fax"), QStringLiteral("AdresCode10"), QStringLiteral("AdresCountry")};
}
}

Reconciled ReconcileCustomer(Database& db, qint64 custId, Guest& g)
{
    Reconciled out;
    // The customer is compared and completed as stored: no other desk changes it in between.
    TransGuard trans(db, true);
    RequireRight(db);
    if (out.refused = Pickers::CheckCustomer(db, custId); !out.refused.isEmpty())
        return out;
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM tblCustomers WHERE ID = :pID"), {{QStringLiteral(":pID"), custId}});
    if (rs.IsEOF())
        return out;
    const auto field = [](int index) {
        for (const GuestField& f : GuestFields())
            if (f.index == index)
                return s(f.field);
        return QString();
    };
    Params values;
    if (rs.Text(QStringLiteral("FirstName")).isEmpty()) {
        for (int index : {1, 0, 7, 4, 5, 3, 8, 9, 2, 10, 19, 12, 13})
            values.append({field(index), g.value(index)});
        db.Update(QStringLiteral("tblCustomers"), QStringLiteral("ID"), custId, values);
        trans.Commit();
        out.created = true;
        return out;
    }
    struct Compared {
        int index;
        const char* label;
        const char* shown;  // the stored field the question shows
    };
    static const Compared compared[] = {{0, "Naam: ", "LastName"},
                                        {1, "Vooraam: ", "FirstName"},
                                        {7, "Adres: ", "Street"},
                                        {5, "Plaats: ", "Place"},
                                        {12, "Land: ", "AdresCountry"}};
    for (const Compared& c : compared)
        if (rs.Text(field(c.index)).compare(g.value(c.index), Qt::CaseInsensitive) != 0)
            out.differences << s(c.label) + rs.Text(s(c.shown));
    if (!out.differences.isEmpty())
        out.read = RowMerge::ReadOf(rs, overwritten());
    for (int index : {9, 10, 19}) {
        if (g.value(index).isEmpty())
            g[index] = rs.Text(field(index));
        else if (out.differences.isEmpty())
            values.append({field(index), g.value(index)});
    }
    if (!values.isEmpty())
        db.Update(QStringLiteral("tblCustomers"), QStringLiteral("ID"), custId, values);
    trans.Commit();
    return out;
}

QString OverwriteCustomer(Database& db, qint64 custId, const Guest& g, const QVariantMap& read)
{
    const QStringList fields = overwritten();
    const QList<int> from{1, 0, 7, 5, 9, 10, 19, 12, 13};
    Params values;
    for (int i = 0; i < fields.size(); ++i)
        values.append({fields[i], g.value(from[i])});
    TransGuard trans(db, true);
    RequireRight(db);
    if (!read.isEmpty())
        if (const QString refused = AsShown::Check(db, {{QStringLiteral("tblCustomers"), custId, QStringLiteral("de gekozen klant"), {}, read}},
                                                   QStringLiteral("De klant werd niet aangepast."));
            !refused.isEmpty())
            return refused;
    db.Update(QStringLiteral("tblCustomers"), QStringLiteral("ID"), custId, values);
    trans.Commit();
    return {};
}

QString DifferencesQuestion(const QStringList& differences)
{
    return Customers::DifferencesQuestion(differences);
}

QByteArray FileSum(const QString& fileName)
{
    const QString path = XmlFiles::PathOf(fileName);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) ? hash.result() : QByteArray();
}

void RemoveFileAsShown(const QString& fileName, const Shown& shown)
{
    if (FileSum(fileName) == shown.fileSum)
        XmlFiles::RemoveFile(fileName);
}

QString LeaveAtDesk(Database& db, const QString& fileName, const Shown& shown)
{
    TransGuard trans(db, true);
    RequireRight(db);
    if (shown.hasRow) {
        // A change or cancellation still waits to be read; a cancellation the desk does not carry
        // out here counts as carried out.
        const int handled = shown.state == XmlFiles::kCancelledAtChannel ? XmlFiles::kCancelled : XmlFiles::kReserved;
        if (db.Execute(QStringLiteral("UPDATE tblXmlFiles SET [Timestamp] = :pNow, PrevState = State, State = :pHandled "
                                      "WHERE FileName = :pFile AND State = :pShown"),
                       {{QStringLiteral(":pNow"), Clock::Now()},
                        {QStringLiteral(":pHandled"), handled},
                        {QStringLiteral(":pFile"), fileName},
                        {QStringLiteral(":pShown"), shown.state}})
            == 0)
            return s(XmlFiles::Find(db, fileName) ? kChangedMeanwhile : kGoneMeanwhile);
    }
    if (const QByteArray sum = FileSum(fileName); !sum.isEmpty() && sum != shown.fileSum)
        return s(kChangedMeanwhile);
    trans.Commit();
    return {};
}

namespace {
// The card number and code as the reservation stores them. An update writes the card only when
// the booking carries a number. Throws modMath::CryptError.
struct SealedCard {
    bool written = false;
    QString number, code;
};
SealedCard sealCard(const Form& form, qint64 updateResId)
{
    SealedCard card;
    card.written = updateResId == 0 || !form.ccNum.trimmed().isEmpty();
    if (card.written) {
        card.number = modMath::EncryptText(form.ccNum);
        card.code = modMath::EncryptText(form.ccCvc);
    }
    return card;
}
}  // namespace

QString CardRefusal(const Form& form, qint64 updateResId)
{
    try {
        sealCard(form, updateResId);
    } catch (const modMath::CryptError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

namespace {
// The channel's cancellation of a whole reservation: a new cancellation number, its stays and
// extras gone (payments kept), state "C" with a dated remark, and, with markRows, its own file
// rows (not those of bookings merged into it) marked carried out. Answers the cancellation number.
QString cancelWhole(Database& db, qint64 resId, const QString& resNum, bool markRows = true)
{
    const QString cancelNum = modHotel::GetNextNumberText(db, QStringLiteral("C"), 6);
    const Params res{{QStringLiteral(":pResID"), resId}};
    removeStays(db, resId);
    db.Execute(QStringLiteral("DELETE FROM tblHires WHERE ResID = :pResID"), res);
    const QString old = db.Scalar(QStringLiteral("SELECT ResRemark FROM tblReservations WHERE ID = :pResID"), res).toString();
    const QString line = QStringLiteral("WEB Annulatie: ") + QLocale::c().toString(Clock::Today(), QStringLiteral("dd/MM/yy"));
    const QString remark = (old.isEmpty() ? line : old + QStringLiteral("\r\n") + line).right(255);
    db.Execute(QStringLiteral("UPDATE tblReservations SET CancelNum = :pCancelNum, ResState = :pState, ResRemark = :pRemark, StateChangeDate = :pNow "
                              "WHERE ID = :pResID"),
               {{QStringLiteral(":pCancelNum"), cancelNum},
                {QStringLiteral(":pState"), QString(ResState::Cancelled)},
                {QStringLiteral(":pRemark"), remark},
                {QStringLiteral(":pNow"), Clock::Now()},
                {QStringLiteral(":pResID"), resId}});
    if (markRows)
        db.Execute(QStringLiteral("UPDATE tblXmlFiles SET [Timestamp] = :pNow, PrevState = State, State = :pDone "
                                  "WHERE ResID = :pResID AND State <> :pDone AND COALESCE(MergedFrom, '') = ''"),
                   {{QStringLiteral(":pNow"), Clock::Now()}, {QStringLiteral(":pDone"), XmlFiles::kCancelled}, {QStringLiteral(":pResID"), resId}});
    Global::AppLog(QStringLiteral("Annulatie: via WEB %1\t%2\t%3\t%4").arg(StayServices::CurrentUser().name, cancelNum, resNum).arg(resId));
    return cancelNum;
}

// A reservation a channel's change left without stays is cancelled as the channel's cancellation
// does (its file rows stay: the booking lives on elsewhere); answers what the desk is told, with
// what was paid on it.
QString cancelEmptied(Database& db, qint64 resId)
{
    const Params res{{QStringLiteral(":pResID"), resId}};
    const QString resNum = db.Scalar(QStringLiteral("SELECT ResNum FROM tblReservations WHERE ID = :pResID"), res).toString();
    const QString cancelNum = cancelWhole(db, resId, resNum, false);
    const QVariant paid = db.Scalar(QStringLiteral("SELECT SUM(Total) FROM tblPayments WHERE ResID = :pResID"), res);
    return QStringLiteral("Reservatie %1 heeft geen verblijven van de boeking meer en werd geannuleerd (%2). Betaald op deze reservatie: %3.")
        .arg(resNum, cancelNum, modMath::Format2Dec(paid.isNull() ? QVariant(0.0) : paid));
}

// The stays of the booking of link, in whichever reservation they are now, give way to the ones a
// channel's change or a take-over as new writes (their extras and payments belong to their
// reservation as a whole from then on); answers them as they were. A reservation whose invoice
// went to the accounting package refuses it (DbError), also the one updated (updateResId).
QList<BookingStay> replaceBookingStays(Database& db, const QString& link, const QString& fileName, qint64 updateResId)
{
    const QList<BookingStay> old = bookingStays(db, link);
    for (const qint64 holder : holdersOf(old))
        if (holder != updateResId)
            refuseExported(db, holder, fileName, "Wijziging");
    if (old.isEmpty())
        return old;
    const Params linked{{QStringLiteral(":pLink"), link}};
    const QString replaced = QStringLiteral("ForRentID IN (SELECT ID FROM tblRents WHERE BookingID = :pLink)");
    db.Execute(QStringLiteral("UPDATE tblHires SET ForRentID = 0 WHERE ") + replaced, linked);
    db.Execute(QStringLiteral("UPDATE tblPayments SET ForRentID = 0 WHERE ") + replaced, linked);
    removeStaysWhere(db, QStringLiteral("BookingID = :pLink"), linked);
    return old;
}
}  // namespace

Attempt MakeReservations(Database& db, const clsReservation& b, const Form& form, qint64 custId, qint64 updateResId, const QString& fileName,
                         const Shown& shown)
{
    Attempt a;
    if (!XmlFiles::IsValidId(b.BookingNumber)) {
        a.refusal = QStringLiteral("Ongeldig boekingsnummer.");
        return a;
    }
    if (const QString unread = UnreadAmountsRefusal(b); !unread.isEmpty()) {
        a.refusal = unread;
        return a;
    }
    // Sealed before the transaction: a workstation that cannot seal the card writes nothing.
    SealedCard card;
    try {
        card = sealCard(form, updateResId);
    } catch (const modMath::CryptError& e) {
        a.refusal = QString::fromUtf8(e.what());
        return a;
    }
    const QString link = ChannelLink(b);
    const StayServices::User user = StayServices::CurrentUser();
    TransGuard trans(db, true);
    RequireRight(db);
    // A change of a reservation is refused below when it was exported (the reservation updated, or
    // one whose stays of the booking are replaced): the export's lock comes before the booking's
    // row, as on every path that takes both.
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));

    // The booking's row first, in the state it was shown in: a second workstation that took the
    // same booking over meanwhile finds it made, and a booking the channel cancelled meanwhile
    // has lost its row or changed its state; nothing is written then. The row stays held until
    // the commit, so a fetch waits with its changes to it.
    const auto changed = [&a](bool gone) {
        a.changed = true;
        a.refusal = s(gone ? kGoneMeanwhile : kChangedMeanwhile);
        return a;
    };
    if (shown.hasRow) {
        if (db.Execute(QStringLiteral("UPDATE tblXmlFiles SET [Timestamp] = :pNow, PrevState = State, State = :pMade "
                                      "WHERE FileName = :pFile AND State = :pShown AND State IN (:pNew, :pModified)"),
                       {{QStringLiteral(":pNow"), Clock::Now()},
                        {QStringLiteral(":pMade"), XmlFiles::kReserved},
                        {QStringLiteral(":pFile"), fileName},
                        {QStringLiteral(":pShown"), shown.state},
                        {QStringLiteral(":pNew"), XmlFiles::kNew},
                        {QStringLiteral(":pModified"), XmlFiles::kModified}})
            == 0) {
            const std::optional<XmlFiles::Row> now = XmlFiles::Find(db, fileName);
            if (now && now->state == XmlFiles::kReserved) {
                a.refusal = s(kTakenElsewhere);
                return a;
            }
            return changed(!now);
        }
    } else if (XmlFiles::Find(db, fileName)) {
        return changed(false);
    }
    // A modification the channel sent meanwhile is a new file: the reservation is never made
    // from the copy shown then.
    const QByteArray sum = FileSum(fileName);
    if (sum != shown.fileSum)
        return changed(sum.isEmpty());

    QList<BookingStay> oldStays;
    if (updateResId == 0) {
        a.resId = modCamp::InsertReservation(db, custId, form.from, form.to, nullptr, &a.resNum);
        Params values{{QStringLiteral("CCNum"), card.number},
                      {QStringLiteral("CCName"), form.ccName},
                      {QStringLiteral("CCCvc"), card.code},
                      {QStringLiteral("CCType"), form.ccType},
                      {QStringLiteral("ResRemark"), form.custRemark},
                      {QStringLiteral("HireRemark"), form.extrasRemark},
                      {QStringLiteral("RegistrationType"), link},
                      {QStringLiteral("Commision"), amountOf(form.commission)}};
        const QDateTime expiry = cardDate(form.ccDate);
        if (expiry.isValid())
            values.append({QStringLiteral("CCDate"), expiry});
        db.Update(QStringLiteral("tblReservations"), QStringLiteral("ID"), a.resId, values);
        Global::AppLog(QStringLiteral("New Web Reservation: %1\t%2\t%3").arg(user.name, a.resNum).arg(a.resId));
        // Taken over as new: the stays the booking still holds in any reservation (split off from
        // one the desk cancelled, or linked by hand) give way to the new reservation's.
        oldStays = replaceBookingStays(db, link, fileName, 0);
        if (!oldStays.isEmpty()) {
            QStringList lines;
            for (const BookingStay& old : oldStays)
                lines << old.resNum + QStringLiteral(" ") + old.line;
            a.kept = QString::fromLatin1(kReplacedStays) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
        }
    } else {
        a.resId = updateResId;
        a.resNum = db.Scalar(QStringLiteral("SELECT ResNum FROM tblReservations WHERE ID = :pID"), {{QStringLiteral(":pID"), updateResId}}).toString();
        if (!db.Scalar(QStringLiteral("SELECT ID FROM tblReservations WHERE ID = :pID"), {{QStringLiteral(":pID"), updateResId}}).isValid()) {
            a.refusal = QStringLiteral("De reservatie van deze boeking bestaat niet meer.");
            return a;
        }
        if (const QString merged = MergedRefusal(db, fileName); !merged.isEmpty()) {
            a.refusal = merged;
            return a;
        }
        refuseExported(db, updateResId, fileName, "Wijziging");
        // Nothing of the channel's message goes into a reservation the desk cancelled: the
        // booking waits in the import window for the desk to decide.
        if (const QString deskCancelled = DeskCancelledRefusal(db, updateResId); !deskCancelled.isEmpty()) {
            a.refusal = deskCancelled;
            return a;
        }
        // The booking's stays, in every reservation that holds one now (split off, or kept
        // under a corrected number), are replaced; those reservations' exports are checked too.
        oldStays = replaceBookingStays(db, link, fileName, updateResId);
        QStringList told;
        if (const QStringList kept = keptStays(db, updateResId, link, true); !kept.isEmpty())
            told << QString::fromLatin1(kKeptStays) + QLatin1Char('\n') + kept.join(QLatin1Char('\n'));
        if (const QStringList others = keptStays(db, updateResId, link, false); !others.isEmpty())
            told << QString::fromLatin1(kOtherBookingsStays) + QLatin1Char('\n') + others.join(QLatin1Char('\n'));
        a.kept = told.join(QStringLiteral("\n\n"));
        Params values{{QStringLiteral("CustID"), custId},
                      {QStringLiteral("ResRemark"), form.custRemark},
                      {QStringLiteral("HireRemark"), form.extrasRemark},
                      {QStringLiteral("RegistrationType"), link},
                      {QStringLiteral("DateFrom"), form.from},
                      {QStringLiteral("DateTo"), form.to}};
        if (card.written) {
            values.append({QStringLiteral("CCNum"), card.number});
            values.append({QStringLiteral("CCName"), form.ccName});
            const QDateTime expiry = cardDate(form.ccDate);
            values.append({QStringLiteral("CCDate"), expiry.isValid() ? QVariant(expiry) : QVariant()});
            values.append({QStringLiteral("CCCvc"), card.code});
            values.append({QStringLiteral("CCType"), form.ccType});
        }
        db.Update(QStringLiteral("tblReservations"), QStringLiteral("ID"), updateResId, values);
        Global::AppLog(QStringLiteral("Update Web Reservation: %1\t%2: %3\t%4").arg(user.name, a.resNum, fileName).arg(updateResId));
    }

    QStringList refused;
    for (const auto& [key, room] : b.Rooms()) {
        const QDateTime from = room->Arrivaldate.isValid() ? room->Arrivaldate : form.from;
        const QDateTime to = room->Departuredate.isValid() ? room->Departuredate : form.to;
        QString name, reason;
        if (!modCamp::NoDoubleRent(db, 0, room->RoomID, 0, name, 0, 0, from, to, &reason, true)) {
            refused << reason + QStringLiteral(": ") + name;
            continue;
        }
        const qint64 nights = from.date().daysTo(to.date());
        if (nights <= 0) {
            refused << QStringLiteral("Boeking zonder overnachting: ") + QLocale::c().toString(from.date(), QStringLiteral("dd/MM/yyyy"));
            continue;
        }
        const double btw = db.Scalar(QStringLiteral("SELECT tblBTW.BTWTarief FROM tblCages INNER JOIN tblBTW ON tblCages.BTWCode = tblBTW.BTWCode "
                                                    "WHERE tblCages.ID = :pCage"),
                                     {{QStringLiteral(":pCage"), room->RoomID}})
                               .toDouble();
        QString typeMessage;
        const bool stardekk = isProvider(b.HotelID, kStardekk);
        const bool otherChannel = !stardekk && !isProvider(b.HotelID, kBooking) && !isProvider(b.HotelID, kHotelsNl);
        if ((stardekk && room->RoomType != room->GivenType) ||
            (otherChannel && room->RoomType.compare(room->GivenType, Qt::CaseInsensitive) != 0))
            typeMessage = QStringLiteral("Kooitype: '#1' ipv '#2'!").replace(QStringLiteral("#1"), room->GivenType).replace(QStringLiteral("#2"), room->RoomType);
        QStringList desc;
        if (!room->Remarks.isEmpty())
            desc << room->Remarks;
        if (!typeMessage.isEmpty())
            desc << typeMessage;
        // A room on the cage a stay of the booking held in another reservation (split off there)
        // goes back into that reservation.
        qint64 target = a.resId;
        for (const BookingStay& old : oldStays)
            if (updateResId != 0 && old.cage == room->RoomID && old.resId != a.resId && old.resState != QLatin1String(ResState::Cancelled)) {
                target = old.resId;
                break;
            }
        const qint64 rentId = db.Insert(QStringLiteral("tblRents"), {{QStringLiteral("ResID"), target},
                                                                    {QStringLiteral("ItemID"), room->RoomID},
                                                                    {QStringLiteral("DateFrom"), from},
                                                                    {QStringLiteral("DateTo"), to},
                                                                    {QStringLiteral("AnimalCount"), room->Adults + room->Children},
                                                                    {QStringLiteral("ChildBed"), room->Babies},
                                                                    {QStringLiteral("TimeFrom"), QString()},
                                                                    {QStringLiteral("TimeTo"), QString()},
                                                                    {QStringLiteral("TimeTotal"), nights},
                                                                    {QStringLiteral("Price"), clsDayPrice::Currency(room->TotalPrice / nights)},
                                                                    {QStringLiteral("BTW"), btw},
                                                                    {QStringLiteral("SubTotal"), room->TotalPrice},
                                                                    {QStringLiteral("NameOccupant"), room->Guest},
                                                                    {QStringLiteral("BookingID"), link},
                                                                    {QStringLiteral("Desc"), desc.join(QLatin1Char('\n'))}});
        // The channel must never go on selling what this stay took: its cage's days always, and
        // every channel type's when the cage is of another type than booked.
        modHotel::MarkStayWebCheckDates(db, room->RoomID, from, to);
        if (stardekk && !typeMessage.isEmpty()) {
            int days = static_cast<int>(nights);
            modHotel::MarkWebCheckDates(db, 0, from, days, true);
        }
        for (const clsDayPrice& d : room->DayPrices) {
            const Params p{{QStringLiteral(":pPrice"), d.Price},
                           {QStringLiteral(":pRentID"), rentId},
                           {QStringLiteral(":pDay"), QDateTime(d.Datum.date(), QTime(0, 0))}};
            if (db.Execute(QStringLiteral("UPDATE tblDayPrice SET Price = :pPrice, Web = 1 WHERE RentID = :pRentID AND Day = :pDay"), p) == 0)
                db.Execute(QStringLiteral("INSERT INTO tblDayPrice (RentID, Day, Price, Web) VALUES (:pRentID, :pDay, :pPrice, 1)"), p);
        }
    }
    if (!refused.isEmpty()) {
        a.refusal = refused.join(QLatin1Char('\n'));
        return a;
    }
    // Every reservation the change reached keeps its dates over all its stays (the desk's own and
    // other bookings' too), as every save does; one left without stays is cancelled as the
    // channel's cancellation does, and the desk is told with what was paid on it.
    QStringList emptied;
    QList<qint64> reached{a.resId}, live;
    for (const qint64 holder : holdersOf(oldStays))
        if (!reached.contains(holder))
            reached << holder;
    for (const qint64 res : reached) {
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRents WHERE ResID = :pResID"), {{QStringLiteral(":pResID"), res}}).toLongLong() > 0) {
            modHotel::SyncReservationDateTo(db, res);
            modHotel::SyncReservationDateFrom(db, res);
            live << res;
        } else {
            emptied << cancelEmptied(db, res);
        }
    }
    // The booking's file row names a reservation that holds its stays.
    if (!live.isEmpty() && !live.contains(a.resId)) {
        a.resId = live.first();
        a.resNum = db.Scalar(QStringLiteral("SELECT ResNum FROM tblReservations WHERE ID = :pID"), {{QStringLiteral(":pID"), a.resId}}).toString();
    }
    if (updateResId != 0 && reached.size() > 1) {
        // The user is told which reservations the change reached.
        QStringList numbers{a.resNum};
        for (const BookingStay& old : oldStays)
            if (!numbers.contains(old.resNum))
                numbers << old.resNum;
        const QString line = QString::fromLatin1(kChangedReservations) + numbers.join(QStringLiteral(", "));
        a.kept = a.kept.isEmpty() ? line : line + QStringLiteral("\n\n") + a.kept;
    }
    if (!emptied.isEmpty())
        a.kept = (a.kept.isEmpty() ? QString() : a.kept + QStringLiteral("\n\n")) + emptied.join(QStringLiteral("\n"));
    if (isProvider(b.HotelID, kStardekk))
        db.Execute(QStringLiteral("UPDATE tblXmlFiles SET ResID = :pResID WHERE FileName = :pFile"),
                   {{QStringLiteral(":pResID"), a.resId}, {QStringLiteral(":pFile"), fileName}});
    trans.Commit();
    a.ok = true;
    return a;
}

namespace {
// What a channel's cancellation of the booking of fileName does, reservation by reservation: the
// reservations that hold the booking's stays (or, when no stay carries its link, the reservation
// tied to the file, resId), each going wholly or losing only the booking's stays.
struct CancelStep {
    qint64 resId = 0;
    QString resNum;
    bool whole = false;
    QStringList gone, kept;  // stay lines
};
QList<CancelStep> cancelSteps(Database& db, const QString& fileName, qint64 resId)
{
    QList<CancelStep> steps;
    const QString link = linkOfFile(fileName);
    const QList<BookingStay> stays = bookingStays(db, link);
    if (stays.isEmpty()) {
        // A reservation tied to the booking whose stays carry no link: they are all the booking's.
        Recordset rs = db.Open(QStringLiteral("SELECT ResNum, ResState FROM tblReservations WHERE ID = :pID"), {{QStringLiteral(":pID"), resId}});
        if (!rs.IsEOF() && rs.Text(QStringLiteral("ResState")) != QLatin1String(ResState::Cancelled))
            steps << CancelStep{resId, rs.Text(QStringLiteral("ResNum")), true, {}, {}};
        return steps;
    }
    for (const qint64 holder : holdersOf(stays)) {
        CancelStep step;
        step.resId = holder;
        for (const BookingStay& st : stays)
            if (st.resId == holder) {
                step.resNum = st.resNum;
                step.gone << st.line;
            }
        step.kept = keptStays(db, holder, link, true) + keptStays(db, holder, link, false);
        step.whole = step.kept.isEmpty();
        steps << step;
    }
    return steps;
}
}  // namespace

QString CancellationQuestion(Database& db, const QString& fileName, qint64 resId, const QString& resNum, const QString& period)
{
    const QList<CancelStep> steps = cancelSteps(db, fileName, resId);
    const auto whole = [](const QString& number, const QString& dates) { return QStringLiteral("Reservatie '") + number + QStringLiteral("' : ") + dates + QStringLiteral(" wordt geannuleerd !!"); };
    if (steps.isEmpty() || (steps.size() == 1 && steps.first().resId == resId && steps.first().whole))
        return whole(resNum, period);
    QStringList parts;
    for (const CancelStep& st : steps) {
        if (st.whole) {
            parts << QStringLiteral("Reservatie '") + st.resNum + QStringLiteral("' wordt geannuleerd !!\nDeze verblijven gaan weg:\n") +
                         st.gone.join(QLatin1Char('\n'));
        } else {
            parts << QStringLiteral("Reservatie '") + st.resNum + QStringLiteral("' : deze verblijven van de boeking gaan weg:\n") + st.gone.join(QLatin1Char('\n')) +
                         QStringLiteral("\nDe reservatie blijft en behoudt:\n") + st.kept.join(QLatin1Char('\n'));
        }
    }
    return parts.join(QStringLiteral("\n\n"));
}

bool CancelReservation(Database& db, qint64 resId, const QString& resNum, const QString& fileName)
{
    TransGuard trans(db, true);
    RequireRight(db);
    // The export's lock (for the refusal below) before the booking's row, as on every path.
    WriteLock::Hold(db, QString::fromLatin1(WriteLock::kAccounting));
    if (XmlFiles::Find(db, fileName) &&
        db.Execute(QStringLiteral("UPDATE tblXmlFiles SET [Timestamp] = :pNow, PrevState = State, State = :pDone, ResID = :pResID "
                                  "WHERE FileName = :pFile AND State = :pCancelled"),
                   {{QStringLiteral(":pNow"), Clock::Now()},
                    {QStringLiteral(":pDone"), XmlFiles::kCancelled},
                    {QStringLiteral(":pResID"), resId},
                    {QStringLiteral(":pFile"), fileName},
                    {QStringLiteral(":pCancelled"), XmlFiles::kCancelledAtChannel}})
            == 0)
        return false;  // carried out on another workstation meanwhile
    if (const QString merged = MergedRefusal(db, fileName); !merged.isEmpty())
        throw DbError(DbErr::Generic, merged);
    const QList<CancelStep> steps = cancelSteps(db, fileName, resId);
    for (const CancelStep& st : steps)
        refuseExported(db, st.resId, fileName, "Annulatie");
    const QString link = linkOfFile(fileName);
    for (const CancelStep& st : steps) {
        if (st.whole) {
            cancelWhole(db, st.resId, st.resNum.isEmpty() ? resNum : st.resNum);
            continue;
        }
        // Only the booking's stays go, with the extras of those stays; the reservation keeps
        // the rest and notes the cancellation.
        const Params p{{QStringLiteral(":pResID"), st.resId}, {QStringLiteral(":pLink"), link}};
        const QString staysOfBooking = QStringLiteral("SELECT ID FROM tblRents WHERE ResID = :pResID AND BookingID = :pLink");
        db.Execute(QStringLiteral("DELETE FROM tblHires WHERE ForRentID IN (%1)").arg(staysOfBooking), p);
        db.Execute(QStringLiteral("UPDATE tblPayments SET ForRentID = 0 WHERE ForRentID IN (%1)").arg(staysOfBooking), p);
        removeStaysWhere(db, QStringLiteral("ResID = :pResID AND BookingID = :pLink"), p);
        const Params res{{QStringLiteral(":pResID"), st.resId}};
        const QString old = db.Scalar(QStringLiteral("SELECT ResRemark FROM tblReservations WHERE ID = :pResID"), res).toString();
        const QString line = QStringLiteral("WEB Annulatie ") + link.mid(4) + QStringLiteral(": ") + QLocale::c().toString(Clock::Today(), QStringLiteral("dd/MM/yy"));
        db.Execute(QStringLiteral("UPDATE tblReservations SET ResRemark = :pRemark WHERE ID = :pResID"),
                   {{QStringLiteral(":pRemark"), (old.isEmpty() ? line : old + QStringLiteral("\r\n") + line).right(255)}, {QStringLiteral(":pResID"), st.resId}});
        modHotel::SyncReservationDateTo(db, st.resId);
        modHotel::SyncReservationDateFrom(db, st.resId);
        Global::AppLog(QStringLiteral("Annulatie: via WEB %1\t%2\t%3\t%4").arg(StayServices::CurrentUser().name, link, st.resNum).arg(st.resId));
    }
    trans.Commit();
    return true;
}

QList<qint64> ReservationsOfBooking(Database& db, const QString& fileName, qint64 resId)
{
    QList<qint64> reached;
    if (resId != 0)
        reached << resId;
    for (const qint64 holder : holdersOf(bookingStays(db, linkOfFile(fileName))))
        if (!reached.contains(holder))
            reached << holder;
    return reached;
}

QString DeskCancelledRefusal(Database& db, qint64 resId)
{
    Recordset rs = db.Open(QStringLiteral("SELECT ResNum, ResState FROM tblReservations WHERE ID = :pID"), {{QStringLiteral(":pID"), resId}});
    if (rs.IsEOF() || rs.Text(QStringLiteral("ResState")) != QLatin1String(ResState::Cancelled))
        return {};
    return QStringLiteral("Reservatie %1 van deze boeking werd door de balie geannuleerd: de wijziging van het kanaal werd er niet in geschreven.\n"
                          "De boeking blijft wachten: neem ze over als nieuwe reservatie (\"Reserveren\") of neem ze niet over (\"Reservatie niet overnemen\").")
        .arg(rs.Text(QStringLiteral("ResNum")));
}

QString UnreadAmountsRefusal(const clsReservation& booking)
{
    if (booking.UnreadAmounts().isEmpty())
        return {};
    return QStringLiteral("Deze bedragen van de boeking konden niet gelezen worden: %1.\n"
                          "De boeking werd niet overgenomen en blijft wachten: maak de reservatie zelf en neem de boeking niet over (\"Reservatie niet overnemen\").")
        .arg(booking.UnreadAmounts().join(QStringLiteral(", ")));
}

QString MergedRefusal(Database& db, const QString& fileName)
{
    Recordset rs = db.Open(QStringLiteral("SELECT tblXmlFiles.MergedFrom, tblReservations.ResNum, tblReservations.ResState FROM tblXmlFiles "
                                          "LEFT JOIN tblReservations ON tblReservations.ID = tblXmlFiles.ResID WHERE tblXmlFiles.FileName = :pFile"),
                           {{QStringLiteral(":pFile"), fileName}});
    if (rs.IsEOF() || rs.Text(QStringLiteral("MergedFrom")).isEmpty())
        return {};
    // The reservations that hold the booking's stays now (a split moves them on); without such
    // a stay, the reservation it was merged into while the desk did not cancel it. The number the
    // booking's own reservation had before the merge is not named: it went back to the pool.
    QStringList holders;
    for (const BookingStay& st : bookingStays(db, linkOfFile(fileName)))
        if (!holders.contains(st.resNum))
            holders << st.resNum;
    if (holders.isEmpty() && !rs.Text(QStringLiteral("ResNum")).isEmpty() && rs.Text(QStringLiteral("ResState")) != QLatin1String(ResState::Cancelled))
        holders << rs.Text(QStringLiteral("ResNum"));
    // Gone or cancelled by the desk: nothing holds the booking, which the desk may take over as new.
    if (holders.isEmpty())
        return {};
    const QString names = holders.join(QStringLiteral(", "));
    if (holders.size() > 1)
        return QStringLiteral("Deze boeking werd samengevoegd met een andere reservatie: de reservaties %1 bevatten de boeking nu.\n"
                              "Pas ze zelf aan volgens het kanaal: er werd niets gewijzigd.")
            .arg(names);
    return QStringLiteral("Deze boeking werd samengevoegd met een andere reservatie: reservatie %1 bevat de boeking nu.\n"
                          "Pas reservatie %1 zelf aan volgens het kanaal: er werd niets gewijzigd.")
        .arg(names);
}

QStringList WaitingFiles(Database& db)
{
    Recordset rs = db.Open(QStringLiteral("SELECT FileName FROM tblXmlFiles WHERE State IN (:pNew, :pModified, :pCancelled) ORDER BY FileName"),
                           {{QStringLiteral(":pNew"), XmlFiles::kNew},
                            {QStringLiteral(":pModified"), XmlFiles::kModified},
                            {QStringLiteral(":pCancelled"), XmlFiles::kCancelledAtChannel}});
    QStringList files;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = rs.Text(QStringLiteral("FileName"));
        const QString path = XmlFiles::PathOf(name);
        if (!path.isEmpty() && QFile::exists(path))
            files << name;
    }
    return files;
}

Loaded LoadBooking(Database& db, const QString& fileName, const QString& provider)
{
    Loaded out;
    const QString path = XmlFiles::PathOf(fileName);
    if (path.isEmpty()) {
        out.error = QStringLiteral("Ongeldige bestandsnaam.");
        return out;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("-2146697211: Bestand #1 niet gevonden!").replace(QStringLiteral("#1"), path);
        return out;
    }
    const QByteArray bytes = file.readAll();
    if (const std::optional<XmlFiles::Row> row = XmlFiles::Find(db, fileName)) {
        out.shown.hasRow = true;
        out.shown.state = row->state;
    }
    out.shown.fileSum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    ChannelXmlDoc doc;
    if (!doc.Parse(bytes)) {
        out.error = QString::number(doc.ErrorCode()) + QStringLiteral(": ") + doc.ErrorReason() + QStringLiteral("\nHet bestand wordt gewist!'");
        out.removeFile = true;
        Global::LogStartupError(QStringLiteral("frmWebReservations:ProcessXML:%1\t%2 / %3").arg(path).arg(doc.ErrorCode()).arg(doc.ErrorReason()));
        return out;
    }
    auto booking = std::make_unique<clsReservation>(db);
    XmlNodePtr node = nullptr;
    if (provider == QLatin1String(kHotelsNl)) {
        booking->HotelID = s(kHotelsNl);
        XmlNodePtr list = ChannelXml::First(doc.Root(), QStringLiteral("BookingsList"));
        node = list ? ChannelXml::First(list, QStringLiteral("Booking")) : nullptr;
    } else {
        booking->HotelID = provider;
        if (provider == QLatin1String(kStardekk))
            booking->BookingNumber = XmlFiles::IdOf(fileName);
        node = ChannelXml::First(doc.Root(), QStringLiteral("reservation"));
    }
    if (node)
        booking->Load(node);
    if (booking->BookingNumber.isEmpty())
        booking->BookingNumber = XmlFiles::IdOf(fileName);
    out.ok = true;
    out.booking = std::move(booking);
    return out;
}
}  // namespace ChannelImport
