#pragma once
#include "core/db/CTable.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The placeholders of a letter and their values: items in the order they are filled in, each
// with the placeholder text in ID and its value in Name, found by the placeholder text.
class LetterData {
public:
    void Add(const QString& placeholder, const QString& value);
    // The item of that placeholder (exact text), or null.
    CTable* Find(const QString& placeholder);
    const CTable* Find(const QString& placeholder) const;
    QString Value(const QString& placeholder) const;
    void Remove(const QString& placeholder);
    bool Contains(const QString& placeholder) const { return Find(placeholder) != nullptr; }
    const QList<CTable>& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }

private:
    QList<CTable> m_items;
};

// Parameter keys and placeholders only the letters read.
namespace LetterKeys {
inline constexpr char DOC_LAYOUT[] = "DOC_LAYOUT";
inline constexpr char PARAM_ADD_EXTRA_COSTS_TO_DOC[] = "PARAM_ADD_EXTRA_COSTS_TO_DOC";
inline constexpr char RoomTable[] = "RoomDetailsTableParam";
inline constexpr char AnimalTable[] = "AnimalDetailsTableParam";
inline constexpr char TotalToPay[] = "TotalToPayParam";
inline constexpr char DiscountTotal[] = "DiscountTotalParam";
inline constexpr char GiftName[] = "CBNameParam";
inline constexpr char Lang[] = "Lang";
}

// The discount percent of the letter being made (0: none), set with "DiscountTotalParam" and
// read by the room tables.
extern double gDiscount;

// The letter data of a reservation or of a customer alone, and the amounts a letter shows.
namespace modHotel {
// Every placeholder of a reservation letter with its value (32 items); switches the dictionary
// to the customer's language. Never fails: a value that cannot be worked out stays empty.
LetterData LoadLetterData(qint64 resId, qint64 custId);
// The same for a customer alone (31 items, no animal table).
LetterData LoadLetterDataShort(qint64 custId);
// The total to pay: the stays less the discount, the extras of the stays, and the other extras
// when AddExtraCostsToDoc; to the cent as the editor's summary and the invoice count it. 0 for
// what cannot be read.
double GetReservationTotal(qint64 resId, double discountPercent);
// The same with the other extras counted or left out, as the letter's own switch asks.
double GetReservationTotal(qint64 resId, double discountPercent, bool otherExtras);
// ADVANCE percent of the total to pay (with the reservation's discount), to the cent; never more
// than that total.
double GetAdvance(qint64 resId);
// The payments dated before the arrival.
double GetPaidBeforeArrival(qint64 resId);
// The hotel's letterhead from the company settings, added to a letter's data where the data
// lacks them: "HotelNameParam", "HotelAddress1Param", "HotelAddress2Param", "HotelTelParam",
// "HotelEmailParam", "HotelVatParam" (the dictionary's "BTW" and the number) and
// "HotelBankParam" (the dictionary's "Bank" and the account); empty where the setting is.
void AddHotelLines(LetterData& data);
// Whether PARAM_ADD_EXTRA_COSTS_TO_DOC is exactly "ON" or "YES".
bool AddExtraCostsToDoc();
// The company's bank account as this customer reads it: the national part for a Belgian
// customer (or one without country code), the part from "IBAN" on for a foreign one.
QString GetBankAccountText(qint64 resId, qint64 custId);
// The long date of a letter: the weekday in the letter's language and "d/m/yyyy"; the stored
// value as text when NO_LONG_DATE_TEMPLATE is "YES".
QString LetterLongDate(const QDateTime& value);
}
