#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Conversions that never fail, the few formats the program shows and writes, and small text and
// date routines. Values arrive from recordsets and window controls as variants: null, empty
// text, text that may or may not be a number or a date. Nothing here throws.
//
// Number texts are read as a Belgian workstation types them ("12,5", "1.234,50"); a text with a
// point and no comma is read with the point as decimal sign ("12.5"), as typed amounts are.
namespace modMath {

// --- Safe conversions ---

// Whole number, a half going to the even neighbour; 0 when the value is not numeric or out of range.
qint32 NzLong(const QVariant& value);
// The value as a double; 0 when it is not numeric (or not finite).
double NzDouble(const QVariant& value);
// The value as text (numbers with a decimal comma, dates dd/mm/yyyy [hh:mm:ss]); null gives "".
QString NzString(const QVariant& value);
// The value as yes/no: numbers are yes when not 0, texts "true"/"false"/"waar"/"onwaar" or a
// number; false for anything else.
bool NzBool(const QVariant& value);
// The value as a date-time; an invalid QDateTime (null) when it is null, empty or not a date.
// Texts are read as dd/mm/yyyy [hh:mm[:ss]], the database form yyyy-mm-dd [hh:mm:ss], or a
// bare time hh:mm[:ss] (on 30/12/1899, the day before the first).
QDateTime NzDate(const QVariant& value);
// The same as NzDate, for time-of-day values.
QDateTime NzTime(const QVariant& value);
// True when NzDouble would read a number from the value (null and empty are not numeric).
bool IsNumeric(const QVariant& value);
// A whole number as typed: digits with an optional leading "-" or "+", blanks around allowed,
// read whole (never cut to what fits); nullopt when the text is no whole number or the number
// lies outside min..max.
std::optional<qint64> TypedWhole(const QString& text, qint64 min, qint64 max);

// --- Formats ---

// "0.00" with a decimal comma, a half away from zero; "" when the value is not numeric.
QString Format2Dec(const QVariant& value);
// The value brought to two decimals as Format2Dec writes it; 0 when it is not numeric.
double Round2(const QVariant& value);
// "dd/mm/yyyy"; "" when the value is not a date.
QString FormatDateDMY(const QVariant& value);
// "m/d/yyyy" (the old SQL date literal form, for logs and exports); "" when not a date.
QString FormatDateUS(const QVariant& value);
// "d/m"; a value that is not a date comes back as text (NzString).
QString FormatDayMonth(const QVariant& value);
// "hh:mm" of NzTime(value); "" when it is null.
QString FormatTime(const QVariant& value);
// An amount written by a display pattern of a literal prefix or suffix around a number mask
// ("€\u00A00.00", "0.00", "#,##0.00"): decimals as the mask has them, a half away from zero,
// the sign in front of the whole. "" when the value is not numeric.
QString FormatAmount(const QVariant& value, const QString& pattern);

// --- Other routines ---

// a when a > b, otherwise b (so b on a tie); compares numbers, dates or texts. Invalid when the
// two cannot be compared.
QVariant MaxOf(const QVariant& a, const QVariant& b);
// a when a < b, otherwise b; invalid when the two cannot be compared.
QVariant MinOf(const QVariant& a, const QVariant& b);
double MaxOf(double a, double b);
double MinOf(double a, double b);
QDate MaxOf(const QDate& a, const QDate& b);
QDate MinOf(const QDate& a, const QDate& b);
QDateTime MaxOf(const QDateTime& a, const QDateTime& b);
QDateTime MinOf(const QDateTime& a, const QDateTime& b);
// True when the text has at least one character, "@", at least one character, ".", and at least
// one character.
bool IsEmailAddress(const QString& text);
// The text with every single quote doubled.
QString SqlQuote(const QString& text);
// The last day of the date's month; invalid for an invalid date.
QDate EndOfMonth(const QDate& date);
// 1 to 4 for a date, 0 when the value is not a date.
int QuarterOf(const QVariant& value);
// The text without the characters that do not occur in allowed (compared without regard to case).
QString RemoveChars(const QString& text, const QString& allowed);
// True when the text is a card number of a known kind with the right length that passes the
// Luhn check (two kinds are checked on length alone).
bool IsValidCardNumber(const QString& text);
// Makes tblGetallen hold every number from 0 up to at least count, doubling it per pass.
// Failures are passed over (the table may then stay shorter).
void EnsureNumbers(qint32 count);
}
