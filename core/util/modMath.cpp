/*
 * Converts loosely typed QVariant values into numbers, booleans, dates and texts, giving a default
 * when a value is null or cannot be read, and formats amounts and dates in the Belgian locale. The
 * anonymous helpers do the reading: toNumber and parseDateText back the Nz functions,
 * fixedHalfAway does the rounding for the two-decimal and mask formats, and compareVariants backs
 * the QVariant MaxOf and MinOf. The rest checks texts (whole numbers, e-mail form, card numbers)
 * and keeps the numbers table tblGetallen filled up to a count through gDB.
 */
#include "core/util/modMath.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/app/Globals.h"
#include "core/util/Locale.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Bool counts as a number; toNumber turns it into 1 or 0 before the general conversion.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDateType(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// Byte arrays and single characters count as text, so they are parsed as number or date text, and
// two of them compare as strings.
bool isTextType(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::QChar;
}

// Reads a number text. A comma makes it a Belgian number (point as thousands sign); without a
// comma the point is the decimal sign, as amounts are typed.
std::optional<double> parseNumberText(const QString& raw)
{
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = 0.0;
    // "1.234,5" holds a comma and goes to the Belgian locale; "12.5" has none and is read as 12.5
    // by the C locale.
    if (s.contains(QLatin1Char(','))) {
        d = BeLocale::Locale().toDouble(s, &ok);
    } else {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        d = c.toDouble(s, &ok);
    }
    // QLocale accepts "inf" and "nan"; they are refused here so no caller receives them.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<double> toNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (isNumberType(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    }
    // A date or any other type gives no number, so NzDouble turns it into 0.
    if (isTextType(v))
        return parseNumberText(v.toString());
    return std::nullopt;
}

const QDate& zeroDate()
{
    // Values with only a time are placed on this day, and NzString prints a date-time on this day
    // as the time alone.
    static const QDate d(1899, 12, 30);
    return d;
}

QDateTime at(const QDate& d, const QTime& t) { return QDateTime(d, t); }

// Two-digit years follow the usual window: 00-29 is 2000-2029, 30-99 is 1930-1999.
int fullYear(int y) { return y < 30 ? 2000 + y : (y < 100 ? 1900 + y : y); }

QDateTime parseDateText(const QString& raw)
{
    // simplified collapses inner blanks, so "12/3/24   9:05" matches the single \s+ of the
    // pattern.
    const QString s = raw.trimmed().simplified();
    if (s.isEmpty())
        return {};
    // The database form first ("yyyy-MM-dd HH:mm:ss" and the engines' own forms).
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-')) {
        const QDateTime db = DbParseDate(QVariant(s));
        if (db.isValid())
            return db;
    }
    static const QRegularExpression dateRe(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression timeRe(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    if (const auto m = dateRe.match(s); m.hasMatch()) {
        // Day first: "12/3/24" gives day 12 of month 3 in 2024. An impossible day such as 31/2
        // gives an invalid QDate and an empty result.
        const QDate d(fullYear(m.captured(3).toInt()), m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid())
            return {};
        QTime t(0, 0);
        if (!m.captured(4).isEmpty()) {
            // A bad time such as 25:00 rejects the whole text instead of falling back to midnight.
            t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
            if (!t.isValid())
                return {};
        }
        return at(d, t);
    }
    if (const auto m = timeRe.match(s); m.hasMatch()) {
        const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
        return t.isValid() ? at(zeroDate(), t) : QDateTime();
    }
    return {};
}

// The value rounded to the given decimals, a half away from zero, as digits with a point. The
// rounding works on the value's 15-digit decimal form, so 2.675 (stored as 2.67499999...) gives
// 2.68, as the workstation's own number formatting does.
QString fixedHalfAway(double d, int decimals)
{
    const double a = std::fabs(d);
    // Below 1e13 with at most four decimals the scaled integer has at most 17 digits and fits
    // qint64; larger values, NaN and infinities fall back to QString::number.
    if (!(a < 1e13) || decimals > 4)
        return QString::number(d, 'f', decimals);
    qint64 pow10 = 1;
    for (int i = 0; i < decimals; ++i)
        pow10 *= 10;
    // 2.675 gives "2.67500000000000e+00", digits "267500000000000", exponent 0, keep 0+1+2 = 3;
    // scaled is 267, the next digit 5 raises it to 268, giving "2" and "68".
    const QString e = QString::number(a, 'e', 14);  // "d.dddddddddddddde+XX"
    const int ePos = int(e.indexOf(QLatin1Char('e')));
    const QString digits = e.left(ePos).remove(QLatin1Char('.'));
    const int keep = e.mid(ePos + 1).toInt() + 1 + decimals;  // leading digits left of the cut
    qint64 scaled = 0;
    // Fewer than keep significant digits are written, so zeros fill up to the cut.
    if (keep >= digits.size()) {
        scaled = (digits + QString(keep - digits.size(), QLatin1Char('0'))).toLongLong();
    } else if (keep >= 0) {
        scaled = keep == 0 ? 0 : digits.left(keep).toLongLong();
        if (digits.at(keep).digitValue() >= 5)
            ++scaled;
    }
    QString out = QString::number(scaled / pow10);
    if (decimals > 0)
        out += QLatin1Char('.') + QStringLiteral("%1").arg(scaled % pow10, decimals, 10, QLatin1Char('0'));
    // The sign is added only for a non-zero result, so -0.001 gives "0.00", never "-0.00".
    if (scaled != 0 && d < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

// Inserts thousands signs into a run of integer digits.
QString grouped(const QString& digits, QChar sep)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A sign before each position whose distance from the end is a multiple of three:
        // "1234567" with '.' gives "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits.at(i);
    }
    return out;
}

std::optional<int> compareVariants(const QVariant& a, const QVariant& b)
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Texts compare case-sensitively, so "a" sorts after "B".
    if (isTextType(a) && isTextType(b))
        return sign(QString::compare(a.toString(), b.toString(), Qt::CaseSensitive), 0);
    // With a date on either side, the other side must be a date or a text that reads as one; a
    // date against a number gives no order.
    if (isDateType(a) || isDateType(b)) {
        const QDateTime da = modMath::NzDate(a), db = modMath::NzDate(b);
        if ((!isDateType(a) && !isTextType(a)) || (!isDateType(b) && !isTextType(b)) || !da.isValid() || !db.isValid())
            return std::nullopt;
        return sign(da, db);
    }
    // Numbers and number texts compare by value: 5 against "10" gives -1.
    const auto na = toNumber(a), nb = toNumber(b);
    if (!na || !nb)
        return std::nullopt;
    return sign(*na, *nb);
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

namespace modMath {

std::optional<qint64> TypedWhole(const QString& text, qint64 min, qint64 max)
{
    const QString t = text.trimmed();
    // One optional sign; a sign alone leaves nothing after start and is refused.
    const qsizetype start = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    if (t.size() == start)
        return std::nullopt;
    // Only ASCII digits may follow, so "1.0", "1e3" and "12a" are refused while blanks at the ends
    // are trimmed first.
    for (qsizetype i = start; i < t.size(); ++i)
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);  // false when it does not fit
    if (!ok || n < min || n > max)
        return std::nullopt;
    return n;
}

// Halves round to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. A value outside the qint32 range
// gives 0, the same as null or text that is no number.
qint32 NzLong(const QVariant& value)
{
    const auto n = toNumber(value);
    if (!n)
        return 0;
    const double fl = std::floor(*n);
    const double diff = *n - fl;
    double r = fl;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(fl, 2.0) != 0.0))
        r = fl + 1.0;
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(r);
}

double NzDouble(const QVariant& value) { return toNumber(value).value_or(0.0); }

bool IsNumeric(const QVariant& value) { return toNumber(value).has_value(); }

// A double is written with 15 significant digits in the Belgian locale without thousands signs; a
// bool as the English words; other types not listed use QVariant::toString.
QString NzString(const QVariant& value)
{
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale loc = BeLocale::Locale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(value.toDouble(), 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return {};
        if (dt.date() == zeroDate())
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        // A date-time at midnight prints as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

// The English and Dutch words are tried first; any other text goes through toNumber, so "0" is
// false, "2,5" true and "abc" false.
bool NzBool(const QVariant& value)
{
    if (isNull(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isTextType(value)) {
        const QString s = value.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("waar"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("onwaar"))
            return false;
    }
    const auto n = toNumber(value);
    return n && *n != 0.0;
}

// Always a QDateTime: a date gets midnight, a time gets the zero day, and a number never converts.
QDateTime NzDate(const QVariant& value)
{
    if (isNull(value))
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? value.toDateTime() : QDateTime();
    case QMetaType::QDate:
        return value.toDate().isValid() ? at(value.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QTime:
        return value.toTime().isValid() ? at(zeroDate(), value.toTime()) : QDateTime();
    default:
        break;
    }
    if (isTextType(value))
        return parseDateText(value.toString());
    return {};
}

// The same as NzDate, so a date without time reads as midnight and FormatTime shows "00:00".
QDateTime NzTime(const QVariant& value) { return NzDate(value); }

// No thousands sign: 1234.5 gives "1234.50" and then the locale's decimal sign.
QString Format2Dec(const QVariant& value)
{
    const auto n = toNumber(value);
    if (!n)
        return {};
    // The program's own locale, never the computer's: "21,50".
    return fixedHalfAway(*n, 2).replace(QLatin1Char('.'), BeLocale::Locale().decimalPoint());
}

double Round2(const QVariant& value)
{
    const auto n = toNumber(value);
    if (!n)
        return 0.0;
    return fixedHalfAway(*n, 2).toDouble();
}

QString FormatDateDMY(const QVariant& value)
{
    const QDateTime d = NzDate(value);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString FormatDateUS(const QVariant& value)
{
    const QDateTime d = NzDate(value);
    return d.isValid() ? d.toString(QStringLiteral("M/d/yyyy")) : QString();
}

QString FormatDayMonth(const QVariant& value)
{
    const QDateTime d = NzDate(value);
    // Anything that is no date is shown through NzString instead of being emptied.
    return d.isValid() ? d.toString(QStringLiteral("d/M")) : NzString(value);
}

QString FormatTime(const QVariant& value)
{
    const QDateTime d = NzTime(value);
    return d.isValid() ? d.toString(QStringLiteral("HH:mm")) : QString();
}

// The pattern "#,##0.0#" with 1234.5 gives maxDec 2, minDec 1 and grouping: "1234.50" loses one
// trailing zero to "1234.5", and the integer part is grouped with the locale's signs.
QString FormatAmount(const QVariant& value, const QString& pattern)
{
    const auto n = toNumber(value);
    if (!n)
        return {};
    // The mask is the first run starting with 0 or #; what stands before it is the prefix, what
    // follows is the suffix, and a pattern without one is formatted as Format2Dec does.
    static const QRegularExpression maskRe(QStringLiteral("[0#][0#,.]*"));
    const auto m = maskRe.match(pattern);
    if (!m.hasMatch())
        return Format2Dec(value);
    const QString mask = m.captured(0);
    const QString prefix = pattern.left(m.capturedStart(0));
    const QString suffix = pattern.mid(m.capturedEnd(0));
    const int dot = mask.indexOf(QLatin1Char('.'));
    const QString intMask = dot < 0 ? mask : mask.left(dot);
    const QString decMask = dot < 0 ? QString() : mask.mid(dot + 1).remove(QLatin1Char(','));
    const int maxDec = int(decMask.size());
    const int minDec = int(decMask.count(QLatin1Char('0')));
    const bool group = intMask.contains(QLatin1Char(','));

    QString text = fixedHalfAway(*n, maxDec);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const int p = text.indexOf(QLatin1Char('.'));
    QString intPart = p < 0 ? text : text.left(p);
    QString decPart = p < 0 ? QString() : text.mid(p + 1);
    while (decPart.size() > minDec && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // A mask with only # before the point drops a lone zero, so 0.5 under "#.##" shows the decimal
    // sign and 5.
    if (intPart == QLatin1String("0") && !intMask.contains(QLatin1Char('0')))
        intPart.clear();
    const QLocale& loc = BeLocale::Locale();
    if (group)
        intPart = grouped(intPart, loc.groupSeparator().at(0));
    QString number = intPart;
    if (!decPart.isEmpty())
        number += loc.decimalPoint() + decPart;
    // The minus sign goes before the prefix.
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

// When either side is null, b is returned, whatever a holds. Values that cannot be compared give
// an invalid QVariant, and on a tie b is returned.
QVariant MaxOf(const QVariant& a, const QVariant& b)
{
    if (isNull(a) || isNull(b))
        return b;
    const auto c = compareVariants(a, b);
    if (!c)
        return {};
    return *c > 0 ? a : b;
}

QVariant MinOf(const QVariant& a, const QVariant& b)
{
    if (isNull(a) || isNull(b))
        return b;
    const auto c = compareVariants(a, b);
    if (!c)
        return {};
    return *c < 0 ? a : b;
}

// Any comparison with NaN is false, so these return b then.
double MaxOf(double a, double b) { return a > b ? a : b; }
double MinOf(double a, double b) { return a < b ? a : b; }
QDate MaxOf(const QDate& a, const QDate& b) { return a > b ? a : b; }
QDate MinOf(const QDate& a, const QDate& b) { return a < b ? a : b; }
QDateTime MaxOf(const QDateTime& a, const QDateTime& b) { return a > b ? a : b; }
QDateTime MinOf(const QDateTime& a, const QDateTime& b) { return a < b ? a : b; }

bool IsEmailAddress(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^.+@.+\\..+$"), QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

// Doubles every single quote ("it's" becomes "it''s"); the surrounding quotes are still the
// caller's to add.
QString SqlQuote(const QString& text)
{
    QString s = text;
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QDate EndOfMonth(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), 1).addMonths(1).addDays(-1);
}

int QuarterOf(const QVariant& value)
{
    const QDateTime d = NzDate(value);
    return d.isValid() ? (d.date().month() - 1) / 3 + 1 : 0;
}

// Keeps only the characters found in allowed, ignoring case, so allowed "abc" also keeps "A".
QString RemoveChars(const QString& text, const QString& allowed)
{
    QString out;
    for (const QChar ch : text) {
        if (allowed.contains(ch, Qt::CaseInsensitive))
            out += ch;
    }
    return out;
}

bool IsValidCardNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    const int len = int(text.size());
    auto starts = [&](const char* p) { return text.startsWith(QLatin1String(p)); };
    // The leading digits as numbers, for the prefix ranges below.
    const int two = text.left(2).toInt();
    const int three = text.left(3).toInt();
    bool lengthOk = false;
    // The prefix decides the required length. Order matters: the 300-305, 36 and 38 group and the
    // 34 and 37 group are tested before the catch-all "3", which then asks for 16 digits; an
    // unknown prefix is refused.
    if (starts("2131") || starts("1800"))
        lengthOk = len == 15;
    else if (starts("2149") || starts("2014"))
        return len == 15;  // these kinds carry no check digit
    else if (starts("6011"))
        lengthOk = len == 16;
    else if ((len >= 3 && three >= 300 && three <= 305) || starts("36") || starts("38"))
        lengthOk = len == 14;
    else if (starts("34") || starts("37"))
        lengthOk = len == 15;
    else if (len >= 2 && two >= 51 && two <= 55)
        lengthOk = len == 16;
    else if (starts("4"))
        lengthOk = len == 13 || len == 16;
    else if (starts("3"))
        lengthOk = len == 16;
    else
        return false;
    if (!lengthOk)
        return false;

    // From the right, every second digit is doubled and reduced by 9 above 9. For
    // "4111111111111111" eight 1s give 8, seven doubled 1s give 14, the doubled 4 gives 8; 30 ends
    // in 0 and passes.
    int sum = 0;
    for (int i = 0; i < len; ++i) {
        int digit = text.at(len - 1 - i).digitValue();
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum % 10 == 0;
}

// Fills tblGetallen so it holds every number from 0 up to at least count; without a database
// nothing happens.
void EnsureNumbers(qint32 count)
{
    if (!gDB)
        return;
    auto currentMax = [] {
        try {
            const QVariant v = gDB->Scalar(QStringLiteral("SELECT MAX(nummer) AS MaxVannummer FROM tblGetallen"));
            // An empty table gives -1, as does a failed read.
            return isNull(v) ? qint64(-1) : v.toLongLong();
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("modMath: EnsureNumbers"));
            return qint64(-1);
        }
    };
    try {
        // The doubling needs 0 and 1 to start from; a table without them would never grow.
        const qint64 first = currentMax();
        // -1 (empty) inserts 0 and 1; 0 inserts only 1.
        if (first < count && first < 1) {
            for (qint64 n = first + 1; n <= 1; ++n)
                gDB->Execute(QStringLiteral("INSERT INTO tblGetallen (nummer) VALUES (:pNummer)"), {{QStringLiteral(":pNummer"), n}});
        }
        for (;;) {
            const qint64 max = currentMax();
            // A failed read gives -1 and ends the loop rather than inserting from a wrong start.
            if (max >= count || max < 0)
                return;
            // Each round copies 1..count-max shifted up by max. For count 10: max 1 adds 2, max 2
            // adds 3-4, max 4 adds 5-8, max 8 adds 9-10, and max 10 ends the loop.
            const int added = gDB->Execute(QStringLiteral("INSERT INTO tblGetallen (nummer) SELECT nummer + :pOffset FROM tblGetallen "
                                                          "WHERE nummer > 0 AND nummer <= :pAantal"),
                                           {{QStringLiteral(":pOffset"), max}, {QStringLiteral(":pAantal"), qint64(count) - max}});
            // A round that adds no row ends the loop, so it cannot run on forever.
            if (added <= 0)
                return;
        }
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("modMath: EnsureNumbers"));
        // Another workstation may be filling the table at the same moment; what is there serves.
    }
}
}
