/*
 * Builds the placeholder values of a letter. Values come from one reservation row, joined to its
 * customer and stays, or from a customer row alone. build computes each value in a callback; a
 * database error there is logged and leaves that placeholder empty, so every placeholder is still
 * present. The Lang entry comes first because it switches gDictionary's language, which later
 * entries such as the discount label and the long dates then use. Money figures come from
 * ReservationBalance and the payments table, and the bank account text depends on the customer's
 * country code.
 */
#include "documents/LetterData.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/settings/CDictionary.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "core/util/Vat.h"
#include "stays/ReservationBalance.h"

#include <QLocale>
#include <algorithm>

using namespace Qt::StringLiterals;

// Written by every build, so it holds the discount of the most recently loaded reservation, or 0.
double gDiscount = 0;

// Duplicates are not checked. Find and Value then answer the first entry with that placeholder.
void LetterData::Add(const QString& placeholder, const QString& value)
{
    CTable item;
    item.ID = placeholder;
    item.Name = value;
    m_items.append(item);
}

CTable* LetterData::Find(const QString& placeholder)
{
    for (CTable& t : m_items)
        if (t.ID == placeholder)
            return &t;
    return nullptr;
}

const CTable* LetterData::Find(const QString& placeholder) const
{
    for (const CTable& t : m_items)
        if (t.ID == placeholder)
            return &t;
    return nullptr;
}

QString LetterData::Value(const QString& placeholder) const
{
    const CTable* t = Find(placeholder);
    return t ? t->Name : QString();
}

void LetterData::Remove(const QString& placeholder)
{
    // Every entry with that placeholder is removed, not only the first.
    m_items.removeIf([&](const CTable& t) { return t.ID == placeholder; });
}

namespace modHotel {
namespace {
// A sum that may be Null, or a read that may fail: 0 then (the failure is logged).
double sumOf(const QString& sql, qint64 resId, const QString& procedure)
{
    try {
        return modMath::NzDouble(Database::Main().Scalar(sql, {{u":pResID"_s, resId}}));
    } catch (const DbError& e) {
        Global::LogDbError(e, procedure);
        return 0;
    }
}

QString dictionaryText(const QString& code, const QString& fallback)
{
    return gDictionary ? gDictionary->Text(code, fallback) : fallback;
}

// "hh:mm" of a time parameter ("14:30"); empty when it is not a time.
QString paramTime(const char* key)
{
    const QString v = MParams::GetParam(QString::fromLatin1(key)).trimmed();
    // Both "9:05" and "9:05:00" give "09:05".
    QTime t = QTime::fromString(v, u"H:mm"_s);
    if (!t.isValid())
        t = QTime::fromString(v, u"H:mm:ss"_s);
    return t.isValid() ? t.toString(u"hh:mm"_s) : QString();
}

// A time of exactly midnight counts as no time, so a date stored at 00:00 is treated as date only.
bool hasTime(const QDateTime& d) { return d.isValid() && d.time() != QTime(0, 0); }

// The values of one source row, by placeholder. `reservation` is false for a customer alone.
LetterData build(const Recordset& rs, bool reservation, qint64 resId, qint64 custId)
{
    LetterData data;
    QString prefix;
    MParams::GetParamInto(prefix, QString::fromLatin1(ParamKey::CONFIRM_NUMBER_PREFIX));
    // Each value is computed inside a try block. A database error is logged and the placeholder is
    // stored with an empty value. The status text names the key being loaded, but only for
    // reservations.
    const auto add = [&](const char* placeholder, const std::function<QString()>& value) {
        const QString key = QString::fromLatin1(placeholder);
        if (reservation)
            Global::SetStatusText(u"LoadLetterData"_s, key);
        QString v;
        try {
            v = value();
        } catch (const DbError& e) {
            Global::LogDbError(e, u"modHotel: LoadLetterData"_s);
        }
        data.Add(key, v);
    };
    const auto text = [&](const char* field) { return rs.Text(QString::fromLatin1(field)); };
    const auto date = [&](const char* field) { return rs.Date(QString::fromLatin1(field)); };

    // This entry must stay first: the language it sets in gDictionary is used by the dictionary
    // lookups of the entries after it. An empty language becomes "nl".
    add(LetterKeys::Lang, [&] {
        QString lang = text("Lang").trimmed();
        if (lang.isEmpty())
            lang = u"nl"_s;
        if (gDictionary)
            gDictionary->SetLanguageCode(lang.toUpper());
        return lang;
    });
    add("ReservationNumberParam", [&] { return text("ResNum"); });
    add("EMailOfParam", [] { return gCompanyEmail; });
    add("CustomerNameParam", [&] { return text("FirstName") + u' ' + text("LastName"); });
    add("CustFirstNameParam", [&] { return text("FirstName"); });
    add("CustLastNameParam", [&] { return text("LastName"); });
    add("DateFromParam", [&] { return rs.HasField(u"DateFrom"_s) ? LetterLongDate(date("DateFrom")) : QString(); });
    add("DateToParam", [&] { return rs.HasField(u"DateTo"_s) ? LetterLongDate(date("DateTo")) : QString(); });
    add("OptionDateParam", [&] {
        const QDateTime d = date("OptionDate");
        // An invalid date, or one on or before 30 December 1899, gives an empty value.
        return d.isValid() && d.date() > QDate(1899, 12, 30) ? modMath::FormatDateDMY(d) : QString();
    });
    add("RoomTypeParam", [&] { return text("RoomType"); });
    add("CancelNumberParam", [&] { return text("CancelNum"); });
    add("NumberOfNightsParam", [&] { return text("SumOfDaysCount"); });
    add("TimeFromParam", [&] {
        return paramTime(!reservation || hasTime(date("DateFrom")) ? ParamKey::CHECK_IN : ParamKey::CHECK_OUT);
    });
    add("TimeToParam", [&] {
        return paramTime(reservation && hasTime(date("DateTo")) ? ParamKey::CHECK_IN : ParamKey::CHECK_OUT);
    });
    add("PriceParam", [&] { return rs.IsNull(u"Price"_s) ? QString() : modMath::Format2Dec(rs.Value(u"Price"_s)); });
    add("NumberOfPersonsParam", [&] { return text("SumOfAnimalCount"); });
    add("CreditCardNumberParam", [&] { return text("CCName"); });
    add("BankAccountParam", [&] { return GetBankAccountText(resId, custId); });
    // Table placeholders are stored with empty values. The animal table is stored only for a
    // reservation.
    add(LetterKeys::RoomTable, [] { return QString(); });
    if (reservation)
        add(LetterKeys::AnimalTable, [] { return QString(); });
    add("DateNowParam", [] { return Clock::Today().toString(u"dd/MM/yyyy"_s); });
    add("CustomerStreetParam", [&] { return text("Street"); });
    add("CustomerCityParam", [&] { return text("Place"); });
    add("CustomerTelParam", [&] { return text("Telephone"); });
    add("CustomerCountryParam", [&] { return text("AdresCountry"); });
    // Besides its text, this sets gDiscount. A discount of 0 gives an empty value.
    add(LetterKeys::DiscountTotal, [&] {
        const double discount = rs.Dbl(u"Discount"_s);
        gDiscount = discount;
        if (discount == 0)
            return QString();
        return dictionaryText(u"DISCOUNT"_s, u"Korting"_s) + u" \\tab "_s + QLocale().toString(discount) + u" %"_s;
    });
    add("BoekingskostParam", [] { return QString(); });
    // The money entries are empty for a customer without a reservation.
    add(LetterKeys::TotalToPay, [&] {
        return reservation ? MParams::FormatCurrency(GetReservationTotal(resId, rs.Dbl(u"Discount"_s))) : QString();
    });
    add("BetaaldVoorschotParam", [&] { return reservation ? MParams::FormatCurrency(GetPaidBeforeArrival(resId)) : QString(); });
    add("VoorschotParam", [&] { return reservation ? MParams::FormatCurrency(GetAdvance(resId)) : QString(); });
    add("SpecialNumberParam", [&] {
        if (prefix.isEmpty())
            return QString();
        const QDateTime changed = date("StateChangeDate");
        // The prefix, the user code, the state-change date as yyMMdd, and the reservation number
        // without its first character, so "R123" contributes "123". An empty prefix gives an empty
        // value.
        return prefix + text("UserCode") + (changed.isValid() ? changed.toString(u"yyMMdd"_s) : QString()) + text("ResNum").mid(1);
    });
    add("CustomerEmailParam", [&] { return text("EMail"); });
    return data;
}

Recordset openRow(const QString& sql, const Params& params)
{
    try {
        Recordset rs = Database::Main().Open(sql, params);
        if (!rs.IsEOF())
            return rs;
    } catch (const DbError& e) {
        Global::LogDbError(e, u"modHotel: LoadLetterData"_s);
    }
    // Both no row and a failed read give an empty recordset. build still runs over it, so all
    // placeholders are added.
    return Recordset(QStringList{}, {});
}
}

LetterData LoadLetterData(qint64 resId, qint64 custId)
{
    // One row per price of the stays; the group of the first stay is read.
    const Recordset rs = openRow(
        u"SELECT R.ID, R.CustID, R.Discount, R.CCNum, R.CCName, R.CCDate, R.OptionDate, R.ResNum, R.CancelNum, "
        "R.RoomType, R.TimeFrom, R.TCompany, R.NoShow, R.ResState, R.Confirmed, R.StateChangeDate, R.UserCode, "
        "R.DateFrom, R.DateTo, SUM(S.TimeTotal) AS SumOfDaysCount, SUM(S.AnimalCount) AS SumOfAnimalCount, "
        "C.FirstName, C.LastName, C.Lang, C.EMail, C.Street, C.Place, C.Telephone, C.AdresCountry, S.Price "
        "FROM (tblReservations R LEFT JOIN tblCustomers C ON R.CustID = C.ID) LEFT JOIN tblRents S ON S.ResID = R.ID "
        "WHERE R.ID = :pResID "
        "GROUP BY R.ID, R.CustID, R.Discount, R.CCNum, R.CCName, R.CCDate, R.OptionDate, R.ResNum, R.CancelNum, "
        "R.RoomType, R.TimeFrom, R.TCompany, R.NoShow, R.ResState, R.Confirmed, R.StateChangeDate, R.UserCode, "
        "R.DateFrom, R.DateTo, C.FirstName, C.LastName, C.Lang, C.EMail, C.Street, C.Place, C.Telephone, "
        "C.AdresCountry, S.Price "
        "ORDER BY MIN(S.ID)"_s,
        {{u":pResID"_s, resId}});
    LetterData data = build(rs, true, resId, custId);
    // The status text set while loading is cleared.
    Global::SetStatusText(QString(), QString());
    return data;
}

LetterData LoadLetterDataShort(qint64 custId)
{
    const Recordset rs = openRow(u"SELECT * FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, custId}});
    // With reservation false, build adds no animal table, leaves the money entries empty and sets
    // no status text.
    return build(rs, false, 0, custId);
}

// Whether all extras count is read from the PARAM_ADD_EXTRA_COSTS_TO_DOC parameter.
double GetReservationTotal(qint64 resId, double discountPercent) { return GetReservationTotal(resId, discountPercent, AddExtraCostsToDoc()); }

double GetReservationTotal(qint64 resId, double discountPercent, bool otherExtras)
{
    // The stays and extras by the invoice's rule, so the letter asks what the editor's summary
    // and the invoice ask.
    try {
        const auto extras = otherExtras ? ReservationBalance::Extras::All : ReservationBalance::Extras::OfStays;
        // toPay is in cents: 12345 becomes 123.45. A database error gives 0.
        return double(ReservationBalance::Figures(Database::Main(), resId, discountPercent, 0, extras).toPay) / 100.0;
    } catch (const DbError& e) {
        Global::LogDbError(e, u"GetReservationTotal"_s);
        return 0;
    }
}

double GetAdvance(qint64 resId)
{
    // A share of what the reservation owes, with its discount; a share above 100 % asks the whole.
    const double percent = std::min(100.0, modMath::NzDouble(u"0"_s + MParams::GetParam(QString::fromLatin1(ParamKey::ADVANCE)).trimmed()));
    const double discount = sumOf(u"SELECT Discount FROM tblReservations WHERE ID = :pResID"_s, resId, u"GetAdvance"_s);
    return double(Vat::Cents(GetReservationTotal(resId, discount) * percent / 100.0)) / 100.0;
}

double GetPaidBeforeArrival(qint64 resId)
{
    // Only payments dated before the reservation's start date count. With none, the sum is 0.
    return sumOf(u"SELECT SUM(P.Total) FROM tblPayments P INNER JOIN tblReservations R ON P.ResID = R.ID "
                 "WHERE P.ResID = :pResID AND P.[Date] < R.DateFrom"_s,
                 resId, u"GetPaidBeforeArrival"_s);
}

void AddHotelLines(LetterData& data)
{
    // An empty value stays empty, without its label. Otherwise the value gets the dictionary text
    // of the code, falling back to the code itself, followed by ": ".
    const auto labelled = [](const QString& code, const QString& value) {
        return value.trimmed().isEmpty() ? QString() : dictionaryText(code, code) + u": "_s + value.trimmed();
    };
    const QList<QPair<QString, QString>> lines{
        {u"HotelNameParam"_s, gCompanyName},        {u"HotelAddress1Param"_s, gCompanyAddress1},
        {u"HotelAddress2Param"_s, gCompanyAddress2}, {u"HotelTelParam"_s, gCompanyTel},
        {u"HotelEmailParam"_s, gCompanyEmail},      {u"HotelVatParam"_s, labelled(u"BTW"_s, gCompanyNumber)},
        {u"HotelBankParam"_s, labelled(u"Bank"_s, gCompanyBankAccount)}};
    for (const auto& [placeholder, value] : lines)
        if (!data.Contains(placeholder))
            data.Add(placeholder, value.trimmed());
}

bool AddExtraCostsToDoc()
{
    const QString v = MParams::GetParam(QString::fromLatin1(LetterKeys::PARAM_ADD_EXTRA_COSTS_TO_DOC));
    // Only the exact values "ON" and "YES" switch it on.
    return v == u"ON" || v == u"YES";
}

QString GetBankAccountText(qint64, qint64 custId)
{
    const QString account = gCompanyBankAccount;
    const qsizetype iban = account.indexOf(u"IBAN"_s, 0, Qt::CaseInsensitive);
    QString country;
    bool found = false;
    try {
        const Recordset rs = Database::Main().Open(u"SELECT AdresCode10 FROM tblCustomers WHERE ID = :pID"_s, {{u":pID"_s, custId}});
        found = !rs.IsEOF();
        country = rs.Text(u"AdresCode10"_s).trimmed().toUpper();
    } catch (const DbError& e) {
        Global::LogDbError(e, u"GetBankAccountText"_s);
    }
    // Without "IBAN" in the account (in any case), the whole account text is used.
    if (iban < 0)
        return account.trimmed();
    // For a customer who is not found, has no country code or has BE, the text before "IBAN" is
    // used. Any other country gets the text from "IBAN" on.
    if (!found || country.isEmpty() || country == u"BE")
        return account.left(iban).trimmed();
    return account.mid(iban).trimmed();
}

QString LetterLongDate(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    // With NO_LONG_DATE_TEMPLATE set to YES, a numeric date is written, with the time only when it
    // is not midnight.
    if (MParams::GetParam(QString::fromLatin1(ParamKey::NO_LONG_DATE_TEMPLATE)) == u"YES")
        return value.toString(hasTime(value) ? u"dd/MM/yyyy HH:mm:ss"_s : u"dd/MM/yyyy"_s);
    // The Dutch (Belgium) weekday name is looked up in the dictionary with an empty fallback. A
    // missing entry leaves only a leading space before a date such as 5/3 written as d/M/yyyy.
    const QString weekday = QLocale(QLocale::Dutch, QLocale::Belgium).dayName(value.date().dayOfWeek());
    return dictionaryText(weekday, QString()) + u' ' + value.toString(u"d/M/yyyy"_s);
}
}
