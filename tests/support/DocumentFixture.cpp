/*
 * Builds one sample reservation document for the printing tests: the rent, hire and payment grids
 * are made from the field lists below, and the print field bag is filled from kBag. The list keys
 * follows the bag's order of insertion, so Set can rebuild the whole bag with one value swapped.
 * Publish copies the finished bag into gTotals, where the printer reads it.
 */
#include "tests/support/DocumentFixture.h"

using namespace Qt::StringLiterals;

namespace {
// The bag's values, in the order they are added. The totals agree with the grids: rent 60,00 +
// 24,00 = 84,00, hire 12,50 + 10,00 = 22,50, to pay 106,50, and 106,50 − 50,00 paid = 56,50 saldo.
const QList<QPair<QString, QString>> kBag = {
    {u"Language"_s, u"NL"_s},        {u"Discount"_s, u"0 %"_s},          {u"Betalingsbewijs"_s, u"0"_s},
    {u"RentTotal"_s, u"84,00"_s},    {u"HireTotal"_s, u"22,50"_s},       {u"Total"_s, u"84,00"_s},
    {u"ToPay"_s, u"106,50"_s},       {u"Paid"_s, u"50,00"_s},            {u"Saldo"_s, u"56,50"_s},
    {u"CustName"_s, u"Jan Janssens"_s}, {u"CustAdres"_s, u"Kerkstraat 1"_s}, {u"CustPlace"_s, u"9000 Gent"_s},
    {u"CustCountry"_s, u"België"_s}, {u"CustCountryCode"_s, u"BE"_s},     {u"ReservationNumber"_s, u"R000123"_s},
    {u"ReservationMethod"_s, u"Telefoon"_s}, {u"Name"_s, u"Jan Janssens"_s}, {u"DateFrom"_s, u"14/12/2026"_s},
    {u"DateTo"_s, u"17/12/2026"_s},  {u"Fact_Naam"_s, u"Janssens BV"_s}, {u"Fact_Contact"_s, u"t.a.v. Jan"_s},
    {u"Fact_Adres"_s, u"Industrieweg 5"_s}, {u"Fact_Place"_s, u"9000 Gent"_s}, {u"Fact_Land"_s, u"België"_s},
    {u"Fact_BTW"_s, u"BE0123456789"_s}, {u"Fact_Nr"_s, u"40000"_s},     {u"Fact_Date"_s, u"17/12/2026"_s},
};
}

QStringList DocumentFixture::RentFields()
{
    // The unnamed first field is the grid's row-number column; AddExtras fills it with a number
    // rather than reading it by name.
    return {u""_s, u"Name"_s, u"itemid"_s, u"NameOccupant"_s, u"DagFrom"_s, u"DagTo"_s, u"TimeTotal"_s, u"Price"_s, u"SubTotal"_s, u"BTW"_s};
}
QStringList DocumentFixture::HireFields()
{
    return {u""_s, u"Art"_s, u"Desc"_s, u"HireType"_s, u"Date_From"_s, u"Date"_s, u"Aantal"_s, u"Price"_s, u"SubTotal"_s, u"BTW"_s,
            u"Props"_s, u"tblCages_1.Name"_s};
}
QStringList DocumentFixture::PayFields()
{
    return {u""_s, u"Name"_s, u"Type"_s, u"Desc"_s, u"Date"_s, u"Total"_s, u"Payment"_s};
}

DocumentFixture DocumentFixture::Reservation(qint64 resId)
{
    DocumentFixture f;
    f.job.resId = resId;
    f.job.rent = GridText(RentFields(), {
        {u"1"_s, u"Hondenkooi"_s, u"11"_s, u"Max"_s, u"14/12/2026 PM"_s, u"17/12/2026 PM"_s, u"3"_s, u"20,00"_s, u"60,00"_s, u"21"_s},
        {u"2"_s, u"Garage"_s, u"17"_s, u""_s, u"14/12/2026 PM"_s, u"17/12/2026 PM"_s, u"3"_s, u"8,00"_s, u"24,00"_s, u"6"_s},
    });
    f.job.hire = GridText(HireFields(), {
        {u"1"_s, u"Borstelen"_s, u""_s, u"H"_s, u"15/12/2026"_s, u"15/12/2026"_s, u"1"_s, u"12,50"_s, u"12,50"_s, u"21"_s, u"0"_s, u""_s},
        {u"2"_s, u"Medicatie"_s, u"ontwormen"_s, u"H"_s, u"16/12/2026"_s, u"16/12/2026"_s, u"2"_s, u"5,00"_s, u"10,00"_s, u"6"_s, u"0"_s, u""_s},
    });
    f.job.pay = GridText(PayFields(), {
        {u"1"_s, u" -"_s, u"CONTANT"_s, u"voorschot"_s, u"12/12/2026"_s, u"50,00"_s, u"50,00"_s},
    });
    f.bag = std::make_unique<clsTotals>();
    for (const auto& [key, value] : kBag) {
        // Add takes the value first and the key second; keys records each key so Set can later
        // replay them in the same order.
        f.bag->Add(value, key);
        f.keys << key;
    }
    return f;
}

void DocumentFixture::AddExtras(int count)
{
    QList<QStringList> rows;
    // Copies the rows already there, from the first non-fixed row on, and renumbers each with its
    // grid row index r.
    for (int r = job.hire.FixedRows(); r < job.hire.Rows(); ++r) {
        QStringList cells;
        for (const QString& field : HireFields())
            cells << (field.isEmpty() ? QString::number(r) : job.hire.Text(r, field));
        rows << cells;
    }
    // With the fixture's two extras, count 3 appends rows numbered 3, 4 and 5, since rows.size()
    // is read before each append.
    for (int i = 0; i < count; ++i)
        rows << QStringList{QString::number(rows.size() + 1), u"Extra "_s + QString::number(i + 1), u""_s, u"H"_s,
                            u"16/12/2026"_s, u"16/12/2026"_s, u"1"_s, u"1,00"_s, u"1,00"_s, u"21"_s, u"0"_s, u""_s};
    job.hire = GridText(HireFields(), rows);
}

void DocumentFixture::SetDiscount(double percent)
{
    job.discount = percent;
    // QString::number writes 12.5 as "12.5", which becomes "12,5 %"; 0 gives "0 %", matching the
    // bag's starting value.
    Set(u"Discount"_s, QString::number(percent).replace(u'.', u',') + u" %"_s);
}

void DocumentFixture::Set(const QString& key, const QString& value)
{
    auto fresh = std::make_unique<clsTotals>();
    // A key the bag did not have yet is appended at the end of the order.
    if (!keys.contains(key))
        keys << key;
    for (const QString& k : std::as_const(keys))
        fresh->Add(k == key ? value : bag->Value(k), k);
    bag = std::move(fresh);
}

// Copy-constructs the bag, so a later Set does not reach the published copy; publish again after
// it.
void DocumentFixture::Publish() { gTotals = std::make_unique<clsTotals>(*bag); }
