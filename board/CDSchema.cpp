/*
 * Keeps the planning board as a flat grid of Paint records: a text index into m_texts, colours,
 * flags and a picture. A view reads them through Text, Align, Picture and the twip sizes.
 * CreateSchema lays out the rows and, per day, a morning and an afternoon column. ClearSchema
 * repaints the body with seasons, blocked, out-of-order and closed days, and empties the stays.
 * ShowReservations reads the range's stays and paints each through showStay. Reservations,
 * customers and payment figures are kept between builds, and only the changes the change log
 * reports are re-read. Each cell holds a chain of slots, so overlapping stays can be listed,
 * bolded and blinked.
 */
#include "board/CDSchema.h"
#include "stays/StayRange.h"

#include "core/util/Clock.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "core/settings/ParamCatalog.h"
#include "masterdata/modHouse.h"
#include "stays/ReservationBalance.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampPalette.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStringBuilder>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr QRgb kEmpty = 0xFFE0E0E0;     // &HE0E0E0
constexpr QRgb kEmptyPm = 0xFFD0D0D0;   // &HD0D0D0
constexpr QRgb kFixed = 0xFFF0F0F0;     // the grid's fixed-cell colour
constexpr QRgb kNameBack = 0xFFBBBBBB;  // RGB(187,187,187)
constexpr quint32 kHigh = 0x9DE1B9;     // Windows colour values
constexpr quint32 kLow = 0xE5CCE5;
constexpr quint32 kBlocked = 0x808080;
constexpr quint32 kClosed = 0x606060;
constexpr quint32 kWeekend = 0x008080;
constexpr quint32 kTodayPm = 0xEFEFFE;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Turns a Windows colour value into QRgb through WinColor.
QRgb win(quint32 bgr) { return WinColor(bgr).rgb(); }

// Cycled by the order in which room types first appear: the thirteenth distinct type takes the
// first colour again.
const quint32 kTypeColors[12] = {0xCCCC99, 0x99CC99, 0x99FFFF, 0x99FF99, 0xFFFF99, 0xFF99FF,
                                 0x99FFCC, 0xCCFF99, 0x9999CC, 0x99CCCC, 0x9999FF, 0xFF9999};

const char* const kMonths[12] = {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"};
const char* const kDays[7] = {"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"};

QString dMmm(const QDate& d) { return QString::number(d.day()) + QLatin1Char(' ') + QLatin1String(kMonths[d.month() - 1]); }

// Weeks counted from Monday, the first week holding 1 January.
int weekOfYear(const QDate& d)
{
    const QDate jan1(d.year(), 1, 1);
    // Example: 4 Jan 2027. 1 Jan is a Friday (dayOfWeek 5), so (3 + 4) / 7 + 1 = week 2. 1 Jan
    // itself gives (0 + 4) / 7 + 1 = 1.
    return int((jan1.daysTo(d) + jan1.dayOfWeek() - 1) / 7 + 1);
}

// Money read back from sums of doubles: a balance counts as open only from one cent on, so a
// rounding residue never marks a paid reservation as unpaid.
bool owes(double balance) { return std::round(balance * 100.0) > 0; }

// The hidden key row: "dd-mmm-yyyy", with " 12:00" on the afternoon column.
QString columnKey(const QDate& d, bool afternoon)
{
    // Example: 4 January 2027 afternoon gives "04-jan-2027 12:00".
    const QString key = QStringLiteral("%1-%2-%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(QLatin1String(kMonths[d.month() - 1])).arg(d.year());
    return afternoon ? key + QStringLiteral(" 12:00") : key;
}

QDateTime dayStart(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// Painting compares many date-times; local QDateTime values consult the time zone at every
// comparison, so the painter counts plain seconds from Julian day 0 (the board has no zones).
constexpr qint64 kDay = 86400;
// kNoMoment lies below every real moment, so a missing date compares as earliest.
constexpr qint64 kNoMoment = LLONG_MIN;
// Julian day times 86400 plus seconds. Example: midnight of Julian day 2461410 gives
// 2461410*86400.
qint64 moment(const QDate& d, int secs = 0) { return d.isValid() ? d.toJulianDay() * kDay + secs : kNoMoment; }
// Milliseconds are dropped, so moments compare to the second.
qint64 moment(const QDateTime& dt) { return dt.isValid() ? moment(dt.date(), dt.time().msecsSinceStartOfDay() / 1000) : kNoMoment; }
QDateTime dateTimeOf(qint64 m)
{
    if (m == kNoMoment) return QDateTime();
    // The inverse of moment: the whole days give the date, the rest gives the time.
    return QDateTime(QDate::fromJulianDay(m / kDay), QTime::fromMSecsSinceStartOfDay(int(m % kDay) * 1000));
}
// A stored date-time ("yyyy-MM-dd HH:mm:ss") read by hand: a format parser costs more than the
// rest of a repaint. Anything else goes through the database layer's reader.
qint64 storedMoment(const QVariant& v)
{
    // Example: "2027-01-04 12:00:00" gives that day's moment plus 43200. "2027-01-04" alone gives
    // midnight. Any other length, a non-digit or an impossible date falls through to DbParseDate.
    if (v.isNull()) return kNoMoment;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        const int n = int(t.size());
        // A non-digit clears ok but the digits are still summed; the result is then ignored
        // through ok.
        auto num = [&t](int from, int len, bool& ok) {
            int r = 0;
            for (int i = from; i < from + len; ++i) {
                const char16_t c = t.at(i).unicode();
                if (c < u'0' || c > u'9') ok = false;
                r = r * 10 + (c - u'0');
            }
            return r;
        };
        if (n >= 10 && t.at(4) == u'-' && t.at(7) == u'-') {
            bool ok = true;
            const QDate d(num(0, 4, ok), num(5, 2, ok), num(8, 2, ok));
            int secs = 0;
            if (n >= 19 && (t.at(10) == u' ' || t.at(10) == u'T') && t.at(13) == u':' && t.at(16) == u':')
                secs = num(11, 2, ok) * 3600 + num(14, 2, ok) * 60 + num(17, 2, ok);
            else if (n != 10)
                ok = false;
            if (ok && d.isValid()) return moment(d, secs);
        }
    }
    return moment(DbParseDate(v));
}
// A key column's value: the engines hand integers over in one of three types, and the general
// conversion costs more than the rest of reading a stay.
qint64 idOf(const QVariant& v)
{
    // Reads the three integer types straight from the variant's storage; any other type goes
    // through toLongLong.
    switch (v.typeId()) {
    case QMetaType::LongLong: return *static_cast<const qlonglong*>(v.constData());
    case QMetaType::ULongLong: return qint64(*static_cast<const qulonglong*>(v.constData()));
    case QMetaType::Int: return *static_cast<const int*>(v.constData());
    default: return v.toLongLong();
    }
}
}  // namespace

CDSchema::CDSchema(Database* db, QObject* parent) : QObject(parent), m_db(db) { modCamp::BuildColorPalette(); }

CDSchema::~CDSchema() = default;

// Falls back to the global gDB when no database was given.
Database* CDSchema::db() const { return m_db ? m_db : gDB; }

// month is written back normalised into 1..12. Example: 13 gives index 1 and month 1; 12 and 0
// give index 0 and month 12. table[0] is therefore December's colour and table[1] January's.
QColor CDSchema::MonthColor(int& month)
{
    static const QRgb table[12] = {qRgb(204, 204, 153), qRgb(0, 204, 255), qRgb(255, 102, 153), qRgb(102, 204, 102),
                                   qRgb(255, 255, 0), qRgb(102, 153, 153), qRgb(153, 51, 255), qRgb(204, 255, 102),
                                   qRgb(204, 153, 204), qRgb(255, 204, 51), qRgb(204, 102, 51), qRgb(51, 255, 102)};
    const int index = ((month % 12) + 12) % 12;
    month = index == 0 ? 12 : index;
    return QColor(table[index]);
}

QString CDSchema::DayName2(const QDate& d) { return QLatin1String(kDays[d.dayOfWeek() - 1]); }

// Positions off the grid answer with one shared default Paint, so callers need no bounds checks.
const CDSchema::Paint& CDSchema::cell(int row, int col) const
{
    static const Paint none;
    if (row < 0 || col < 0 || row >= Rows() || col >= m_cols) return none;
    return m_paint[size_t(row) * size_t(m_cols) + size_t(col)];
}

// Appends without looking for an equal text. The table grows with each paint until ClearSchema
// cuts it back to m_layoutTexts.
int CDSchema::addText(const QString& t)
{
    m_texts.append(t);
    return int(m_texts.size()) - 1;
}

// Clamps the columns to the grid and ignores a row off it. c1 > c2 paints nothing.
void CDSchema::paintRange(int row, int c1, int c2, std::function<void(Paint&)> f)
{
    if (row < 0 || row >= Rows()) return;
    c1 = std::max(c1, 0);
    c2 = std::min(c2, m_cols - 1);
    for (int c = c1; c <= c2; ++c) f(at(row, c));
}

void CDSchema::repaint()
{
    if (m_view) m_view->BoardChanged();
}

// ----- layout -------------------------------------------------------------------------------

void CDSchema::CreateSchema(const QDate& dateFrom, const QDate& dateTo, const QList<modHouse::BoardRow>& rows)
{
    // Parameters are read on each call. Any DbError is reported with mode 2 and leaves the layout
    // as far as it got; repaint still runs.
    try {
        const bool typeColor = MParams::ParamIsYes(QString::fromLatin1(ParamKey::ROOMTYPE_COLOR));
        m_mergeCells = MParams::ParamIsYes(QString::fromLatin1(ParamKey::MERGE_CELLS));
        m_dateFrom = dateFrom;
        // The week layout ignores dateTo and shows 15 days. Example: from 4 Jan the board runs to
        // 18 Jan, days is 15 and m_cols is FixedCols + 30.
        SetDateTo(m_weekLayout ? dateFrom.addDays(14) : dateTo);
        // A start after the end gives zero days, not a negative column count.
        const int days = std::max<qint64>(0, dateFrom.daysTo(m_dateTo.date()) + 1);
        m_cols = FixedCols + 2 * days;

        // Rows: separators collapse into one; the walk keeps the board order.
        m_rows.assign(FixedRows, RowRec{});
        m_rowOfCage.clear();
        bool prevSeparator = false;
        QHash<QString, int> typeOrdinal;
        m_rows.reserve(size_t(FixedRows + rows.size()));
        for (const modHouse::BoardRow& cage : rows) {
            RowRec r;
            if (cage.cageId == 0) {
                // A run of separator entries in the cage list becomes one separator row.
                if (prevSeparator) continue;
                prevSeparator = true;
                r.separator = true;
                m_rows.push_back(r);
                continue;
            }
            prevSeparator = false;
            r.cageId = cage.cageId;
            r.name = cage.name;
            r.type = cage.cageType;
            r.prefAnimal = cage.preferredAnimalTypeId;
            r.merge = m_mergeCells;
            r.nameBack = kNameBack;
            if (typeColor && !r.type.isEmpty()) {
                auto it = typeOrdinal.find(r.type);
                // A type's ordinal is fixed at its first appearance, so all cages of one type
                // share a name colour.
                if (it == typeOrdinal.end()) it = typeOrdinal.insert(r.type, int(typeOrdinal.size()));
                r.nameBack = win(kTypeColors[it.value() % 12]);
            }
            // QHash::insert replaces, so a cage listed twice maps to its later row.
            m_rowOfCage.insert(r.cageId, int(m_rows.size()));
            m_rows.push_back(r);
        }

        m_texts.clear();
        // Every cell is reset. The fixed rows and the first FixedCols columns take the fixed
        // colour.
        m_paint.assign(size_t(Rows()) * size_t(m_cols), Paint{});
        for (int r = 0; r < Rows(); ++r)
            for (int c = 0; c < m_cols; ++c)
                if (r < FixedRows || c < FixedCols) at(r, c).back = kFixed;
        // The period heading in the name column, e.g. " 4 JAN - 18 JAN". BoardGrid blanks it for
        // the print.
        if (m_cols > 2 && Rows() > 2)
            at(2, 2).text = addText(QLatin1Char(' ') + dMmm(dateFrom).toUpper() + QStringLiteral(" - ") + dMmm(m_dateTo.date()).toUpper());
        for (int r = FixedRows; r < Rows(); ++r) {
            if (m_cols <= 2) break;
            Paint& p = at(r, 2);
            if (m_rows[size_t(r)].separator) continue;
            p.back = m_rows[size_t(r)].nameBack;
            p.text = addText(m_rows[size_t(r)].name);
        }

        readPeriods();
        // Columns outside every season keep " - " and white.
        m_periodName.assign(size_t(m_cols), QStringLiteral(" - "));
        m_periodColor.assign(size_t(m_cols), kWhite);
        for (const auto& p : m_periods) {
            // Each season's days are clipped to the board, and both half-day columns of each day
            // take its name and colour.
            for (QDate d = std::max(p.from, m_dateFrom); d <= p.to && d <= m_dateTo.date(); d = d.addDays(1)) {
                const int c = FixedCols + 2 * int(m_dateFrom.daysTo(d));
                for (int k = c; k <= c + 1 && k < m_cols; ++k) {
                    m_periodName[size_t(k)] = QLatin1Char(' ') + p.name.toUpper() + QLatin1Char(' ');
                    m_periodColor[size_t(k)] = win(p.highSeason ? kHigh : kLow);
                }
            }
        }

        // 0 stands for "today not on the board"; paintToday then does nothing.
        m_todayCol = 0;
        const QDate today = Clock::Today();
        for (int i = 0; i < days; ++i) {
            const QDate d = m_dateFrom.addDays(i);
            const int c = FixedCols + 2 * i;
            if (d == today) m_todayCol = c;
            // The week layout's top row reads e.g. "Week 2 - Dag 1"; the month layout shows the
            // two-letter day name.
            const QString top = m_weekLayout ? QStringLiteral("Week %1 - Dag %2").arg(weekOfYear(d)).arg(d.dayOfWeek()) : DayName2(d);
            const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            const QString second = m_weekLayout ? DayName2(d) + QStringLiteral("  ") + dd : dd;
            const int t0 = addText(top), t2 = addText(second);
            // Row 1 is the hidden key row (RowHeightTwips gives it no height). Each column gets
            // its own columnKey text, while rows 0 and 2 share one text per day.
            for (int k = c; k <= c + 1; ++k) {
                at(0, k).text = t0;
                at(1, k).text = addText(columnKey(d, k > c));
                at(2, k).text = t2;
            }
            int month = d.month();
            // Only the morning column of row 0 takes the month colour.
            at(0, c).back = MonthColor(month).rgb();
            at(0, c).fore = kBlack;
            if (d.dayOfWeek() >= 6) at(2, c).back = win(kWeekend);
        }

        m_stays.clear();
        m_slots.clear();
        m_slotHead.assign(m_paint.size(), -1);
        m_aCells.clear();
        m_imageCells.clear();
        m_boldCells.clear();
        m_boldStays.clear();
        // Texts up to here belong to the layout; ClearSchema drops everything added after.
        m_layoutTexts = int(m_texts.size());
        paintToday();
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, QStringLiteral("CDSchema"), QStringLiteral("CDSchema: CreateSchema"), QString(), 2);
    }
    repaint();
}

void CDSchema::readPeriods()
{
    m_periods.clear();
    m_periodsFresh = false;
    // Without a database or a start date, the list stays empty and is not marked fresh, so the
    // next ClearSchema reads again.
    if (!db() || !m_dateFrom.isValid()) return;
    m_periods = Seasons::Overlapping(*db(), dayStart(m_dateFrom), m_dateTo);
    m_periodsFresh = true;
}

void CDSchema::paintToday()
{
    // Today's morning column turns white and its afternoon column takes its own shade, over every
    // row including the fixed ones.
    if (m_todayCol <= 0) return;
    for (int r = 0; r < Rows(); ++r) {
        at(r, m_todayCol).back = kWhite;
        if (m_todayCol + 1 < m_cols) at(r, m_todayCol + 1).back = win(kTodayPm);
    }
}

// Example: columns 3 to 23 visible, half span 10, day in column 40 gives left column 30. The day's
// column is then selected from the last fixed row to the bottom.
void CDSchema::CenterDate(const QDate& day)
{
    const int col = ColIndex(dayStart(day));
    if (col < 0 || !m_view) return;
    const int left = m_view->LeftCol();
    const int lastVisible = m_view->LastVisibleCol();
    int newLeft = col - int(std::lround((lastVisible - left) / 2.0));
    // The max keeps the upper bound at least FixedCols when the board has no day columns.
    newLeft = std::clamp(newLeft, FixedCols, std::max(FixedCols, m_cols - 1));
    m_view->SetLeftCol(newLeft);
    m_view->SelectRange(FixedRows - 1, col, Rows() - 1);
}

bool CDSchema::DateInSchema(const QDateTime& d) const
{
    return m_dateFrom.isValid() && d >= dayStart(m_dateFrom) && d <= m_dateTo;
}

// Off the board, or when the afternoon column would be missing, the answer is -1. Example: board
// from 4 Jan, 5 Jan 14:00 gives FixedCols + 2 + 1.
int CDSchema::ColIndex(const QDateTime& d) const
{
    if (!d.isValid() || !m_dateFrom.isValid()) return -1;
    const qint64 day = m_dateFrom.daysTo(d.date());
    if (day < 0 || FixedCols + 2 * day + 1 >= m_cols) return -1;
    return FixedCols + 2 * int(day) + (d.time().hour() >= 12 ? 1 : 0);
}

int CDSchema::colOf(qint64 m) const
{
    if (m == kNoMoment || !m_dateFrom.isValid()) return -1;
    const qint64 day = m / kDay - m_dateFrom.toJulianDay();
    if (day < 0 || FixedCols + 2 * day + 1 >= m_cols) return -1;
    // The half day a moment falls in: a moment stored off 00:00 and 12:00 (an hour off on a
    // day the clocks changed) shows in the half it lies in.
    return FixedCols + 2 * int(day) + (m % kDay >= kDay / 2 ? 1 : 0);
}

int CDSchema::RowIndex(qint64 cageId) const { return m_rowOfCage.value(cageId, -1); }

QString CDSchema::Period(int col) const
{
    return col >= 0 && col < int(m_periodName.size()) ? m_periodName[size_t(col)] : QString();
}

QColor CDSchema::PeriodColor(int col) const
{
    return col >= 0 && col < int(m_periodColor.size()) ? QColor(m_periodColor[size_t(col)]) : QColor(Qt::white);
}

// Columns 0 and 1 have no width and are not shown.
int CDSchema::ColWidthTwips(int col) const
{
    if (col < 2) return 0;
    if (col == 2) return NameColTwips;
    return m_weekLayout ? WeekColTwips : MonthColTwips;
}

int CDSchema::RowHeightTwips(int row) const
{
    // Row 1, the key row, has no height; separators are half height.
    if (row == 1) return 0;
    if (IsSeparator(row)) return m_rowTwips / 2;
    return m_rowTwips;
}

bool CDSchema::IsSeparator(int row) const { return row >= FixedRows && row < Rows() && m_rows[size_t(row)].separator; }

bool CDSchema::MergeRow(int row) const
{
    // Rows 0 and 2 always merge equal texts; the key row never does.
    if (row == 0 || row == 2) return true;
    return row >= FixedRows && row < Rows() && m_rows[size_t(row)].merge;
}

QString CDSchema::Text(int row, int col) const
{
    const int t = cell(row, col).text;
    return t >= 0 ? m_texts[t] : QString();
}

Qt::Alignment CDSchema::Align(int row, int col) const
{
    if (col == 2) return Qt::AlignLeft | Qt::AlignVCenter;
    if (row < FixedRows) return Qt::AlignCenter;
    if (m_weekLayout || m_withNames) return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::AlignCenter;
}

BoardPicture CDSchema::Picture(int row, int col) const
{
    const quint8 p = cell(row, col).pic;
    // The upper four bits are the picture list and the lower four the index. Example: 0x33 gives
    // list 3, index 3. 0 means no picture.
    return p ? BoardPicture{p >> 4, p & 15} : BoardPicture{};
}

void CDSchema::SetNamePicture(int row, bool toClean)
{
    if (row < FixedRows || row >= Rows() || m_cols < 3) return;
    // Sets list 2, index 5 on the cage's name cell, or clears it.
    at(row, 2).pic = toClean ? quint8(2 << 4 | 5) : 0;
}

// ----- painting -----------------------------------------------------------------------------

void CDSchema::ClearSchema()
{
    // Resets the body in layers, each over the one before: empty greys, seasons, blocked days
    // (tblDates), out-of-order stretches, closed days, red separators, and today. It then empties
    // the stays, slots and bold lists that showStay and SetBold fill. A rebuild must run this
    // before ShowReservations, which only appends.
    const int rows = Rows();
    // The body's texts go with its cells; keeping them would let every repaint grow the table.
    if (m_layoutTexts >= 0 && m_layoutTexts < m_texts.size()) m_texts.resize(m_layoutTexts);
    for (int r = FixedRows; r < rows; ++r)
        for (int c = FixedCols; c < m_cols; ++c) {
            Paint& p = at(r, c);
            p = Paint{};
            // Odd offsets from FixedCols are afternoon columns and take the darker grey.
            p.back = ((c - FixedCols) % 2) ? kEmptyPm : kEmpty;
        }
    m_aCells.clear();
    m_imageCells.clear();
    const QDate first = m_dateFrom, last = m_dateTo.date();
    // The range of a whole-day period clipped to the board: morning of its first day to the
    // afternoon of its last.
    auto clip = [&](const QDateTime& from, const QDateTime& to, int& c1, int& c2) {
        // Example: board 4 to 18 Jan, period 1 to 6 Jan gives c1 = FixedCols and c2 = FixedCols +
        // 2*2 + 1, the afternoon of 6 Jan.
        if (!from.isValid() || !to.isValid() || from.date() > last || to.date() < first) return false;
        c1 = FixedCols + 2 * int(first.daysTo(std::max(from.date(), first)));
        c2 = FixedCols + 2 * int(first.daysTo(std::min(to.date(), last))) + 1;
        return c1 <= c2;
    };
    try {
        // The read made by CreateSchema is used once. Every later ClearSchema reads the seasons
        // again.
        if (!m_periodsFresh) readPeriods();
        m_periodsFresh = false;
        for (const auto& p : m_periods) {
            int c1 = 0, c2 = 0;
            if (!clip(dayStart(p.from), dayStart(p.to), c1, c2)) continue;
            const quint32 base = p.highSeason ? kHigh : kLow;
            // The afternoon shade lowers each of the three bytes of the colour value by 16.
            const QRgb am = win(base), pm = win(base - 0x101010);
            for (int r = FixedRows; r < rows; ++r)
                for (int c = c1; c <= c2; ++c) at(r, c).back = ((c - FixedCols) % 2) ? pm : am;
        }
        const Params range{{QStringLiteral(":pTo"), m_dateTo}, {QStringLiteral(":pFrom"), dayStart(first)}};
        // One shared "L" text for all blocked cells, added only if there is one.
        int blockedText = -1;
        for (const char* table : {"tblDates", "tblOutOfOrder"}) {
            const bool outOfOrder = QLatin1String(table) == QLatin1String("tblOutOfOrder");
            Recordset rs = db()->Open(QStringLiteral("SELECT ItemID, [From], [To] FROM %1 WHERE [From] <= :pTo AND [To] >= :pFrom ORDER BY ID")
                                          .arg(QLatin1String(table)),
                                      range);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const int row = RowIndex(rs.Long(QStringLiteral("ItemID")));
                int c1 = 0, c2 = 0;
                // Rows whose ItemID is not a cage on the board are skipped.
                if (row < FixedRows || !clip(rs.Date(QStringLiteral("From")), rs.Date(QStringLiteral("To")), c1, c2)) continue;
                if (!outOfOrder) {
                    if (blockedText < 0) blockedText = addText(QStringLiteral("L"));
                    paintRange(row, c1, c2, [&](Paint& p) { p.text = blockedText; p.back = win(kBlocked); });
                } else {
                    // Out-of-order cells show list 2, index 1. m_aCells records state 1 at the
                    // stretch's first column, which GetRefRC reports, and m_imageCells lists every
                    // column for the print.
                    paintRange(row, c1, c2, [](Paint& p) { p.pic = quint8(2 << 4 | 1); });
                    m_aCells.append({QStringLiteral("%1_%2").arg(row).arg(c1), row, c1, 1});
                    for (int c = c1; c <= c2; ++c) m_imageCells.append({QStringLiteral("%1_%2").arg(row).arg(c), 1});
                }
            }
        }
        Recordset closed = db()->Open(QStringLiteral("SELECT [From], [To] FROM tblClosedDates WHERE [From] <= :pTo AND [To] >= :pFrom ORDER BY ID"), range);
        for (; !closed.IsEOF(); closed.MoveNext()) {
            int c1 = 0, c2 = 0;
            if (!clip(closed.Date(QStringLiteral("From")), closed.Date(QStringLiteral("To")), c1, c2)) continue;
            // Closed days cover every body row and remove any text.
            for (int r = FixedRows; r < rows; ++r)
                paintRange(r, c1, c2, [](Paint& p) { p.text = -1; p.back = win(kClosed); });
        }
    } catch (const DbError& e) {
        // A failure stops the remaining reads of this block. What was painted stays, and the steps
        // below still run.
        Global::LogDbError(e, QStringLiteral("CDSchema: ClearSchema"));
        // A failed read leaves that kind of day unpainted; the stays still show.
    }
    // Painted after all the days, so no season or closed day covers a separator.
    for (int r = FixedRows; r < rows; ++r)
        if (m_rows[size_t(r)].separator)
            for (int c = 2; c < m_cols; ++c) at(r, c).back = kRed;
    paintToday();
    m_stays.clear();
    m_slots.clear();
    // Kept at its size: the slot heads map one to one to m_paint, which ClearSchema does not
    // resize.
    std::fill(m_slotHead.begin(), m_slotHead.end(), -1);
    m_boldCells.clear();
    m_boldStays.clear();
    // Forces the next unpaid check to ask again.
    m_lastNotPaidRes = -1;
    repaint();
}

QString CDSchema::occupantLines(const QString& occupant, const QString& lead) const
{
    // Example: "A;B" with lead " " gives "\n A\n B". An empty occupant gives nothing.
    if (occupant.isEmpty()) return QString();
    return QLatin1Char('\n') + lead + QString(occupant).replace(QLatin1Char(';'), QLatin1Char('\n') + lead);
}

QString CDSchema::animalLines(qint64 rentId) const
{
    // During a build the lines come from what ShowReservations read; outside it, from the
    // database.
    if (m_batch) return m_animals.value(rentId);
    QString lines;
    try {
        Recordset rs = db()->Open(QStringLiteral("SELECT tblAnimals.AnimalName, tblAnimalTypes.AnimalType "
                                                 "FROM (tblRentAnimalLink INNER JOIN tblAnimals ON tblAnimals.AnimalID = tblRentAnimalLink.AnimalID) "
                                                 "LEFT JOIN tblAnimalTypes ON tblAnimalTypes.AnimalTypeID = tblAnimals.AnimalTypeID "
                                                 "WHERE tblRentAnimalLink.RentID = :pRentID ORDER BY tblAnimals.AnimalID"),
                                  {{QStringLiteral(":pRentID"), rentId}});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString type = rs.Text(QStringLiteral("AnimalType"));
            lines += QStringLiteral("\n\u00AE ") + rs.Text(QStringLiteral("AnimalName")) + QLatin1Char(' ') + (type.isEmpty() ? QString() : QStringLiteral(" (") + type + QLatin1Char(')'));
        }
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("CDSchema: animalLines"));
    }
    return lines;
}

// A message not meant for checkout counts once it is created by moment at. A checkout message
// counts when the stay's end equals today's midnight moment. A message without a readable Created
// never counts by date.
bool CDSchema::pendingMessages(qint64 rentId, qint64 at, qint64 dateTo, qint64 today) const
{
    std::vector<std::pair<qint64, bool>> list;
    if (m_batch) {
        const auto it = m_messages.constFind(rentId);
        if (it == m_messages.constEnd()) return false;
        list = it.value();
    } else {
        try {
            Recordset rs = db()->Open(QStringLiteral("SELECT Created, AtCheckout FROM tblMessages WHERE RentID = :pRentID AND Delivered IS NULL"),
                                      {{QStringLiteral(":pRentID"), rentId}});
            for (; !rs.IsEOF(); rs.MoveNext()) list.push_back({storedMoment(rs.Value(QStringLiteral("Created"))), rs.Bool(QStringLiteral("AtCheckout"))});
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("CDSchema: pendingMessages"));
        }
    }
    for (const auto& [created, atCheckout] : list) {
        if (!atCheckout && created != kNoMoment && created <= at) return true;
        if (atCheckout && dateTo == today) return true;
    }
    return false;
}

// The entry point for one stay outside a build. A stay missing either date is ignored.
void CDSchema::ShowRes(qint64 itemId, qint64 detailRefId, qint64 refId, qint64 custId, const QString& custName,
                       const QString& occupantName, const QDateTime& dateFrom, const QDateTime& dateTo, const QString& resState,
                       const QColor& resColor, const QString& textExtraCode, const QColor& foreColor, const QDateTime& timeTo,
                       std::optional<QString> registeredNames)
{
    if (!dateFrom.isValid() || !dateTo.isValid()) return;
    const qint64 today = moment(Clock::Today());
    showStay(itemId, detailRefId, refId, custId, custName, occupantName, moment(dateFrom), moment(dateTo), resState, resColor.rgb(),
             textExtraCode, foreColor.rgb(), moment(timeTo), today, registeredNames);
}

// Paints one stay into its row and records it as a Stay with its slots. ShowReservations calls it
// once for the cage and once more for a linked cage.
void CDSchema::showStay(qint64 itemId, qint64 detailRefId, qint64 refId, qint64 custId, const QString& custName,
                        const QString& occupantName, qint64 dateFrom, qint64 dateTo, const QString& resState, QRgb resColor,
                        const QString& textExtraCode, QRgb foreColor, qint64 timeTo, qint64 today,
                        const std::optional<QString>& registeredNames)
{
    if (dateFrom == kNoMoment || dateTo == kNoMoment || dateFrom > dateTo || !m_dateFrom.isValid()) return;

    const qint64 boardFirst = moment(m_dateFrom), boardLast = moment(m_dateTo);
    // The stay holds the half days from the one its start falls in to the one its last moment
    // before its end falls in.
    qint64 start = dateFrom, end = dateTo - 1;
    bool startsOn = true;
    // Three cases are painted. A stay wholly on the board. A stay starting before it, clipped to
    // the board's start; startsOn is false, so there is no start picture and no leading space. A
    // stay starting on it and running past its end, clipped there. Anything else is not on the
    // board.
    if (!(start >= boardFirst && end <= boardLast)) {
        if (start <= boardFirst && end >= boardFirst) {
            start = boardFirst;
            end = std::min(end, boardLast);
            startsOn = false;
        } else if (end > boardLast && start >= boardFirst && start <= boardLast) {
            end = boardLast;
        } else {
            return;
        }
    }
    const int row = RowIndex(itemId);
    const int c1 = colOf(start), c2 = colOf(end);
    // A stay that occupies no half day (it ends where it begins) has nothing to paint.
    if (row < FixedRows || c1 < 0 || c2 < c1) return;
    // In a build the optional is always set from m_animals, so animalLines is reached only for
    // single stays.
    QString names = registeredNames ? *registeredNames : animalLines(detailRefId);
    if (names.isEmpty()) names = occupantLines(occupantName, QStringLiteral(" "));

    bool notPaid = false;
    // Only state "U" is checked for an unpaid balance. The answer is cached for the last
    // reservation asked, so consecutive stays of one reservation reuse it.
    if (resState == QLatin1String("U")) {
        if (refId != m_lastNotPaidRes) {
            m_lastNotPaid = CheckoutNotPaid(refId);
            m_lastNotPaidRes = refId;
        }
        notPaid = m_lastNotPaid;
    }
    // Example: today 5 Jan and a stay starting 7 Jan 10:00 give 7 Jan 23:59:59. A stay started 2
    // Jan gives 5 Jan 23:59:59.
    const qint64 msgAt = std::max(today, dateFrom - dateFrom % kDay) + kDay - 1;  // 23:59:59 of the later day
    // A stay that ended before today shows no messages.
    const bool pending = today <= dateTo && pendingMessages(detailRefId, msgAt, dateTo, today);
    bool messagesShown = false;
    // The first cell gets list 3, index 3 when messages wait and the stay has not started yet;
    // otherwise list 3, index 1.
    if (startsOn) {
        if (pending && today <= dateFrom) {
            at(row, c1).pic = quint8(3 << 4 | 3);
            messagesShown = true;
        } else {
            at(row, c1).pic = quint8(3 << 4 | 1);
        }
    }

    const QString id = QString::number(detailRefId);
    // Week or names layout: optional leading space, state, extra code, two spaces, customer name,
    // a line break and the stay's key. Otherwise: state, extra code, a line break and the key.
    const int t = m_weekLayout || m_withNames
                      ? addText((startsOn ? QLatin1String(" ") : QLatin1String()) % resState % textExtraCode % QLatin1String("  ") % custName % QLatin1Char('\n') % id)
                      : addText(resState % textExtraCode % QLatin1Char('\n') % id);
    // Italic when the reservation is checked in ("I") but this stay has a TimeTo, and it ends
    // after yesterday's midnight.
    const bool italic = resState == QLatin1String("I") && timeTo != kNoMoment && dateTo > today - kDay;
    const QRgb back = resColor, fore = notPaid ? kRed : foreColor;
    const quint8 flags = quint8((notPaid ? FBold : 0) | (italic ? FItalic : 0));
    for (int c = c1; c <= c2; ++c) {
        Paint& p = at(row, c);
        p.text = t;
        p.back = back;
        p.fore = fore;
        p.flags = flags;
    }

    Stay s;
    CCell& cc = s.c;
    cc.Row = row;
    cc.Col1 = c1;
    cc.Col2 = c2;
    cc.RefID = refId;
    cc.DetailRefID = detailRefId;
    cc.ItemID = itemId;
    cc.CustID = custId;
    cc.CustName = custName;
    cc.RegisteredNames = names;
    s.from = dateFrom;
    s.to = dateTo;
    s.timeTo = timeTo;
    cc.ResState = resState;
    cc.ResColor = QColor(resColor);
    cc.TextExtraCode = textExtraCode;

    // With the payment check on, paymentBase adds 0, 4 or 8 to the picture index. Merged rows mark
    // the first cell: base+3 with waiting messages, else base+1 when base > 0. Example: base 4
    // with messages gives index 7.
    if (m_checkPay && m_todayCol > 0) {
        const int base = paymentBase(refId, detailRefId, dateTo, today);
        const bool pendingLeft = pending && !messagesShown;
        if (m_mergeCells) {
            if (pendingLeft) at(row, c1).pic = quint8(3 << 4 | (base + 3));
            else if (base > 0) at(row, c1).pic = quint8(3 << 4 | (base + 1));
        } else if (pendingLeft) {
            // Without merging, the messages mark goes on today's column, or on c2 when today's
            // column is the one right after the stay. It takes base+3 on the stay's first cell and
            // base+2 elsewhere.
            const int col = m_todayCol == c2 + 1 ? c2 : m_todayCol;
            at(row, col).pic = quint8(3 << 4 | (base + (col == c1 ? 3 : 2)));
        } else if (base > 0) {
            // Without messages, the payment mark goes on the last cell, one higher when the stay
            // has a single cell.
            at(row, c2).pic = quint8(3 << 4 | (base + (c1 == c2 ? 1 : 0)));
        }
    } else if (m_todayCol > 0 && pending && !messagesShown) {
        // Without the payment check the messages still show, with payment base 0.
        if (m_mergeCells) {
            at(row, c1).pic = quint8(3 << 4 | 3);
        } else {
            const int col = m_todayCol == c2 + 1 ? c2 : m_todayCol;
            at(row, col).pic = quint8(3 << 4 | (col == c1 ? 3 : 2));
        }
    }
    m_stays.push_back(std::move(s));
    setCells(int(m_stays.size()) - 1);
}

// Returns 0 (no mark), 4 or 8. A stay is due when it ends at today's midnight, or when its
// reservation's latest departure is today or later. Several ordinary cages give 4 when this stay's
// own balance is open and 8 when it is not. The reservation as a whole must owe in both cases.
int CDSchema::paymentBase(qint64 refId, qint64 rentId, qint64 dateTo, qint64 today)
{
    // A stay that leaves after today is not due, whatever its reservation.
    if (dateTo > today) return 0;
    try {
        const PayKept& p = payOf(refId);
        const bool due = dateTo == today || p.lastTo >= today;
        // Only a reservation checked in or out and not invoiced has a balance due.
        if (!due || !p.found || p.cages + p.garages == 0 || p.billed) return 0;
        if (p.state != ResState::CheckedIn && p.state != ResState::CheckedOut) return 0;
        if (!p.owes) return 0;
        // Only garages also count as one cage.
        const bool oneCage = p.cages == 1 || (p.garages > 0 && p.cages == 0);
        if (oneCage) return 4;
        // Open means at least one cent after rounding (owes). Example: 0.004 rounds to 0 and is
        // paid, 0.005 to 1 and owes. A negative balance never owes.
        return owes(ReservationBalance::BalanceOf(p.book, p.discount, rentId)) ? 4 : 8;
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("CDSchema: paymentBase"));
        return 0;
    }
}

// True only with the payment check on, for a checked-out reservation that owes. Invoiced
// reservations count only when m_inclInvoice is set. A database error is shown in a message box
// and answers false.
bool CDSchema::CheckoutNotPaid(qint64 refId)
{
    if (!m_checkPay) return false;
    try {
        // Only a checked-out reservation counts; without the invoiced ones, only one not invoiced yet.
        const PayKept& p = payOf(refId);
        return p.found && p.state == ResState::CheckedOut && (m_inclInvoice || !p.invoiced) && p.owes;
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("CDSchema: CheckoutNotPaid"));
        return false;
    }
}

// In a build the answer comes from m_payKept, or an empty record. Outside a build it is read
// afresh into m_payFresh, which the next call overwrites, so the returned reference is good only
// until then.
const CDSchema::PayKept& CDSchema::payOf(qint64 refId)
{
    if (m_batch) {
        static const PayKept none;  // not checked in or out when the build read it
        const auto it = m_payKept.constFind(refId);
        return it == m_payKept.constEnd() ? none : *it;
    }
    QHash<qint64, PayKept> read;
    readPayments(*db(), QStringLiteral("= :pResID"), {{QStringLiteral(":pResID"), refId}}, read);
    m_payFresh = read.value(refId);
    return m_payFresh;
}

// One row per stay of each reservation matched by `which`. The first row sets the reservation's
// state, discount and invoice fields. Every row raises lastTo and counts a garage or cage. A
// reservation without stays yields one row that counts nothing. The books are then read with the
// same filter.
void CDSchema::readPayments(Database& d, const QString& which, const Params& params, QHash<qint64, PayKept>& into) const
{
    // The reservations with their stays' departures and cages (a stay without a cage row counts
    // as neither), then their books.
    Recordset rs = d.Open(QStringLiteral("SELECT tblReservations.ID, tblReservations.ResState, tblReservations.Discount, tblReservations.FactID, "
                                         "tblReservations.FactDate, tblRents.DateTo, tblCages.ID, tblCages.Code "
                                         "FROM (tblReservations LEFT JOIN tblRents ON tblRents.ResID = tblReservations.ID) "
                                         "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblReservations.ID ") + which,
                          params);
    QSet<qint64> read;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const qint64 id = idOf(rs.Value(0));
        PayKept& p = into[id];
        if (!read.contains(id)) {
            read.insert(id);
            p = PayKept{};
            p.found = true;
            p.state = rs.Value(1).toString();
            p.discount = modMath::NzDouble(rs.Value(2));
            p.invoiced = !rs.Value(3).isNull();
            p.billed = !rs.Value(4).isNull();
        }
        const qint64 to = storedMoment(rs.Value(5));
        if (to != kNoMoment) p.lastTo = std::max(p.lastTo, to);
        // Column 6 is tblCages.ID; it is empty when the stay has no cage row.
        if (!rs.Value(6).isNull()) ++(modHouse::IsGarage(rs.Value(7).toString()) ? p.garages : p.cages);
    }
    if (read.isEmpty()) return;
    const QHash<qint64, ReservationBalance::Book> books = ReservationBalance::Books(d, which, params);
    for (qint64 id : read) {
        PayKept& p = into[id];
        p.book = books.value(id);
        // The whole reservation's balance. paymentBase asks BalanceOf again with a stay's key for
        // that stay's part.
        p.owes = owes(ReservationBalance::BalanceOf(p.book, p.discount));
    }
}

// Adds one slot per column at the tail of that cell's chain, so a chain lists stays in painting
// order and its head is the first stay painted there. If the stay belongs to the reservation being
// shown bold, its cells join the bold lists.
void CDSchema::setCells(int stay)
{
    const CCell& c = m_stays[size_t(stay)].c;
    for (int col = c.Col1; col <= c.Col2; ++col) {
        const int slot = int(m_slots.size());
        m_slots.push_back({stay, col, -1});
        int& head = m_slotHead[size_t(c.Row) * size_t(m_cols) + size_t(col)];
        if (head < 0) {
            head = slot;
        } else {
            int s = head;
            while (m_slots[size_t(s)].next >= 0) s = m_slots[size_t(s)].next;
            m_slots[size_t(s)].next = slot;
        }
    }
    if (c.RefID != 0 && c.RefID == m_boldResId) {
        m_boldStays.push_back(stay);
        for (int col = c.Col1; col <= c.Col2; ++col) m_boldCells.append({c.Row, col, c.Col1, c.Col2});
    }
}

int CDSchema::slotAt(int row, int col) const
{
    if (row < 0 || col < 0 || row >= Rows() || col >= m_cols || m_slotHead.empty()) return -1;
    return m_slotHead[size_t(row) * size_t(m_cols) + size_t(col)];
}

CCell CDSchema::cellOf(int slot, int ordinal) const
{
    const Slot& s = m_slots[size_t(slot)];
    const Stay& stay = m_stays[size_t(s.stay)];
    CCell c = stay.c;
    c.DateFrom = dateTimeOf(stay.from);
    c.DateTo = dateTimeOf(stay.to);
    c.TimeTo = dateTimeOf(stay.timeTo);
    c.Col = s.col;
    c.Key = QStringLiteral("%1_%2").arg(c.Row).arg(s.col);
    // Example: the first stay in a cell gives key "3_10", the second "3_10a", the third "3_10b".
    if (ordinal > 0) c.Key += QChar(QLatin1Char('a').unicode() + ordinal - 1);
    return c;
}

std::optional<CCell> CDSchema::StayAsRead(qint64 rentId) const
{
    // A stay is painted in its own cage's row first, then in its linked cage's.
    for (const Stay& stay : m_stays)
        if (stay.c.DetailRefID == rentId) {
            CCell c = stay.c;
            c.DateFrom = dateTimeOf(stay.from);
            c.DateTo = dateTimeOf(stay.to);
            c.TimeTo = dateTimeOf(stay.timeTo);
            return c;
        }
    return std::nullopt;
}

// Row by row and column by column, with each cell's stays in chain order; a stay appears once per
// column it covers.
QList<CCell> CDSchema::Cells() const
{
    QList<CCell> out;
    out.reserve(qsizetype(m_slots.size()));
    for (int r = FixedRows; r < Rows(); ++r)
        for (int c = FixedCols; c < m_cols; ++c) {
            int ordinal = 0;
            for (int s = slotAt(r, c); s >= 0; s = m_slots[size_t(s)].next) out.append(cellOf(s, ordinal++));
        }
    return out;
}

namespace {
// A stay whose customer row is missing shows as an outer join would show it.
const QString kNoCustomer = QStringLiteral(" ");
// More kept reservations than this (years scrolled through) are dropped at the next build.
constexpr qsizetype kMostKept = 100000;
// More missing reservations than this are read in one statement over the board's range.
constexpr int kManyMissing = 300;
// Keys per statement when a few are read: one statement text, so the engine prepares it once.
constexpr int kKeysPerRead = 100;
// The customer's name as a stay shows it (" " when the customer row is missing).
const QString kCustName = QStringLiteral("COALESCE(tblCustomers.LastName, '') || ' ' || COALESCE(tblCustomers.FirstName, '')");
// What the board shows of a stay's reservation and customer, read along with stays (keepRow).
const QString kResFields = QStringLiteral("tblReservations.ID AS KnownRes, tblReservations.ResState, tblReservations.CustID, "
                                          "tblReservations.RegistrationType, ") + kCustName + QStringLiteral(" AS CustName");
const QString kResJoin = QStringLiteral("(tblRents LEFT JOIN tblReservations ON tblRents.ResID = tblReservations.ID) "
                                        "LEFT JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID");
}  // namespace

// Hands the keys on kKeysPerRead at a time, as "IN (:k0, ...)" with its parameters (the last list
// filled up with its first key).
template <typename Read>
static void forKeys(const std::vector<qint64>& keys, Read read)
{
    // Example: 250 keys give three statements. The third binds keys 200 to 249, and its other 50
    // marks repeat key 200. Each statement has the same text.
    QStringList marks;
    for (int i = 0; i < kKeysPerRead; ++i)
        marks << QStringLiteral(":k%1").arg(i);
    const QString in = QStringLiteral("IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (size_t at = 0; at < keys.size(); at += kKeysPerRead) {
        Params p;
        for (int i = 0; i < kKeysPerRead; ++i)
            p.append({marks[i], at + size_t(i) < keys.size() ? keys[at + size_t(i)] : keys[at]});
        read(in, p);
    }
}

// Reads fields of rows by key, kKeysPerRead at a time.
template <typename Each>
static void readByKeys(Database& d, const QString& select, const std::vector<qint64>& keys, Each each)
{
    forKeys(keys, [&](const QString& in, const Params& p) {
        for (Recordset rs = d.Open(select + QLatin1Char(' ') + in, p); !rs.IsEOF(); rs.MoveNext())
            each(rs);
    });
}

// A stay of reservation 0 keeps nothing. An empty KnownRes (no reservation row) is kept as an
// empty ResKept, so it is not read again until the log notes it.
void CDSchema::keepRow(const Recordset& rs, int resField, int first)
{
    // The fields of kResFields from `first` on: the reservation's key (Null: none), its state,
    // customer and registration, and the customer's name (" " when the customer row is missing).
    const qint64 resId = idOf(rs.Value(resField));
    if (resId == 0)
        return;
    if (rs.Value(first).isNull()) {
        m_resKept.insert(resId, ResKept{});
        return;
    }
    const qint64 custId = idOf(rs.Value(first + 2));
    m_resKept.insert(resId, {rs.Value(first + 1).toString(), rs.Value(first + 3).toString(), custId});
    if (custId != 0)
        m_custKept.insert(custId, rs.Value(first + 4).toString());
}

// The keys (not 0) that `kept` does not hold, each once, in their order.
template <typename Kept>
static std::vector<qint64> notKept(const std::vector<qint64>& keys, const Kept& kept)
{
    // Example: keys 5, 0, 7, 5 with 7 already held give {5}.
    std::vector<qint64> missing;
    QSet<qint64> asked;
    for (qint64 id : keys)
        if (id != 0 && !kept.contains(id) && !asked.contains(id)) {
            asked.insert(id);
            missing.push_back(id);
        }
    return missing;
}

// More than kManyMissing missing reservations are read in one statement over the range; fewer are
// read by key. The customers of all given reservations are then filled in the same way by key.
void CDSchema::keepReservations(Database& d, const std::vector<qint64>& resIds, const QString& inRange, const Params& range)
{
    const std::vector<qint64> missing = notKept(resIds, m_resKept);
    if (int(missing.size()) > kManyMissing) {
        // A move to other weeks: the reservations and customers of the range's stays at once.
        Recordset rs = d.Open(QStringLiteral("SELECT tblRents.ResID, ") + kResFields + QStringLiteral(" FROM ") + kResJoin +
                                  QStringLiteral(" WHERE ") + inRange,
                              range);
        for (; !rs.IsEOF(); rs.MoveNext())
            keepRow(rs, 0, 1);
    } else if (!missing.empty()) {
        readByKeys(d, QStringLiteral("SELECT ID, ResState, CustID, RegistrationType FROM tblReservations WHERE ID"), missing,
                   [&](const Recordset& rs) { m_resKept.insert(idOf(rs.Value(0)), {rs.Value(1).toString(), rs.Value(3).toString(), idOf(rs.Value(2))}); });
    }
    // A key without a row (or a stay of none) is kept as missing: a row written later is noted.
    for (qint64 id : missing)
        if (!m_resKept.contains(id))
            m_resKept.insert(id, ResKept{});

    // The customers not kept: of reservations just read, or changed since the last build.
    std::vector<qint64> custIds;
    custIds.reserve(resIds.size());
    for (qint64 id : resIds) {
        const auto it = m_resKept.constFind(id);
        // A reservation still not held gives customer 0, which notKept skips.
        custIds.push_back(it == m_resKept.constEnd() ? 0 : it->custId);
    }
    const std::vector<qint64> customers = notKept(custIds, m_custKept);
    if (!customers.empty())
        readByKeys(d, QStringLiteral("SELECT ID, ") + kCustName + QStringLiteral(" FROM tblCustomers WHERE ID"), customers,
                   [&](const Recordset& rs) { m_custKept.insert(idOf(rs.Value(0)), rs.Value(1).toString()); });
    // A customer without a row is kept as " ".
    for (qint64 c : customers)
        if (!m_custKept.contains(c))
            m_custKept.insert(c, kNoCustomer);
}

// The range read only returns checked-in or checked-out reservations. Any asked key left out, for
// instance one whose state changed, is then kept as an empty record.
void CDSchema::keepPayments(Database& d, const std::vector<qint64>& resIds, const QString& inRange, const Params& range)
{
    const std::vector<qint64> missing = notKept(resIds, m_payKept);
    if (int(missing.size()) > kManyMissing) {
        // The first build, or a move to other weeks: those of the range's stays at once.
        Params p = range;
        p.append({QStringLiteral(":pIn"), QString(ResState::CheckedIn)});
        p.append({QStringLiteral(":pOut"), QString(ResState::CheckedOut)});
        readPayments(d, QStringLiteral("IN (SELECT tblRents.ResID FROM tblRents INNER JOIN tblReservations ON tblReservations.ID = tblRents.ResID WHERE ") + inRange +
                            QStringLiteral(" AND tblReservations.ResState IN (:pIn, :pOut))"),
                     p, m_payKept);
    } else {
        forKeys(missing, [&](const QString& in, const Params& p) { readPayments(d, in, p, m_payKept); });
    }
    // A reservation no longer there is kept as marking nothing: a row written later is noted.
    for (qint64 id : missing)
        if (!m_payKept.contains(id))
            m_payKept.insert(id, PayKept{});
}

// A build, in order. It reads the range's animals and open messages into maps. It drops kept data
// the change log reports. It reads the stays and fills in reservations and customers. It reads
// payment figures when the check is on. Then it paints the stays sorted, with m_batch set so the
// painters use the maps.
void CDSchema::ShowReservations()
{
    Database* d = db();
    if (!d || !m_dateFrom.isValid()) return;
    // The last day's afternoon column starts at 12:00, so the bound is the board's DateTo itself.
    // The earliest start a stay on the board can have keeps the engine's scan to the range, not
    // to the years of history before it.
    const QDateTime first = dayStart(m_dateFrom);
    // pEarliest is the earliest start a stay reaching the board can have, so older history is not
    // scanned.
    const Params range{{QStringLiteral(":pLast"), m_dateTo}, {QStringLiteral(":pFirst"), first}, {QStringLiteral(":pEarliest"), StayRange::EarliestStart(*d, first)}};
    const QString inRange = QStringLiteral("tblRents.DateFrom <= :pLast AND tblRents.DateFrom >= :pEarliest AND tblRents.DateTo >= :pFirst");

    m_animals.clear();
    m_messages.clear();
    Recordset animals = d->Open(QStringLiteral("SELECT tblRentAnimalLink.RentID, tblAnimals.AnimalName, tblAnimalTypes.AnimalType "
                                               "FROM ((tblRentAnimalLink INNER JOIN tblRents ON tblRents.ID = tblRentAnimalLink.RentID) "
                                               "INNER JOIN tblAnimals ON tblAnimals.AnimalID = tblRentAnimalLink.AnimalID) "
                                               "LEFT JOIN tblAnimalTypes ON tblAnimalTypes.AnimalTypeID = tblAnimals.AnimalTypeID "
                                               "WHERE ")
                                    + inRange + QStringLiteral(" ORDER BY tblRentAnimalLink.RentID, tblAnimals.AnimalID"),
                                range);
    const int aRent = animals.FieldIndex(QStringLiteral("RentID")), aName = animals.FieldIndex(QStringLiteral("AnimalName")),
              aType = animals.FieldIndex(QStringLiteral("AnimalType"));
    for (; !animals.IsEOF(); animals.MoveNext()) {
        const QString type = animals.Value(aType).toString();
        // Lines are appended per stay in the query's order of stay and animal key.
        m_animals[animals.Value(aRent).toLongLong()] += QStringLiteral("\n\u00AE ") + animals.Value(aName).toString() + QLatin1Char(' ') + (type.isEmpty() ? QString() : QStringLiteral(" (") + type + QLatin1Char(')'));
    }
    Recordset messages = d->Open(QStringLiteral("SELECT tblMessages.RentID, tblMessages.Created, tblMessages.AtCheckout "
                                                "FROM tblMessages INNER JOIN tblRents ON tblRents.ID = tblMessages.RentID "
                                                "WHERE tblMessages.Delivered IS NULL AND ")
                                     + inRange,
                                 range);
    for (; !messages.IsEOF(); messages.MoveNext())
        m_messages[messages.Long(QStringLiteral("RentID"))].push_back(
            {storedMoment(messages.Value(QStringLiteral("Created"))), messages.Bool(QStringLiteral("AtCheckout"))});

    // What changed since the last build is read again; the rest is kept.
    const ChangeLog::Reader::Changes changed = m_changes.Read(*d);
    // Over kMostKept reservations, or a log that asks to forget everything, clears reservations
    // and customers; otherwise only the noted keys go. The log's table names come lowercase.
    if (changed.forgetAll || m_resKept.size() > kMostKept) {
        m_resKept.clear();
        m_custKept.clear();
    } else {
        for (qint64 id : changed.keys.value(QStringLiteral("tblreservations")))
            m_resKept.remove(id);
        for (qint64 id : changed.keys.value(QStringLiteral("tblcustomers")))
            m_custKept.remove(id);
    }
    // The payment figures go with the reservation and its stays, extras and payments (noted under
    // the reservation's key); a cage that became a garage or stopped being one changes any of them.
    if (changed.forgetAll || m_payKept.size() > kMostKept || !changed.keys.value(QStringLiteral("tblcages")).isEmpty()) {
        // Any change to a cage drops every payment figure, since it can turn a cage into a garage
        // or back.
        m_payKept.clear();
    } else {
        for (const char* table : {"tblreservations", "tblrents", "tblhires", "tblpayments"})
            for (qint64 id : changed.keys.value(QLatin1String(table)))
                m_payKept.remove(id);
    }

    // Unsorted: the engine would sort every row with all its columns (on text dates); the board
    // sorts the few numbers it paints by below. A board that kept nothing (the first build) reads
    // reservations and customers along with the stays.
    const bool keptNone = m_resKept.isEmpty();
    const QString stays = QStringLiteral("SELECT tblRents.ID, tblRents.ResID, tblRents.ItemID, tblRents.LinkItemID, tblRents.DateFrom, "
                                         "tblRents.DateTo, tblRents.TimeTo, tblRents.NameOccupant");
    // The inner join on active cages (ActiveID > 0) leaves out stays in other cages. Without kept
    // data, the reservation fields come along in the same read.
    Recordset rs = d->Open((keptNone ? stays + QStringLiteral(", ") + kResFields + QStringLiteral(" FROM ") + kResJoin : stays + QStringLiteral(" FROM tblRents")) +
                               QStringLiteral(" INNER JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE ") + inRange +
                               QStringLiteral(" AND tblCages.ActiveID > 0"),
                           range);
    const int fId = rs.FieldIndex(QStringLiteral("ID")), fRes = rs.FieldIndex(QStringLiteral("ResID")),
              fItem = rs.FieldIndex(QStringLiteral("ItemID")), fLink = rs.FieldIndex(QStringLiteral("LinkItemID")),
              fFrom = rs.FieldIndex(QStringLiteral("DateFrom")), fTo = rs.FieldIndex(QStringLiteral("DateTo")),
              fTimeTo = rs.FieldIndex(QStringLiteral("TimeTo")), fOcc = rs.FieldIndex(QStringLiteral("NameOccupant"));
    if (keptNone) {
        m_resKept.reserve(rs.RecordCount());
        m_custKept.reserve(rs.RecordCount());
        const int fKnown = rs.FieldIndex(QStringLiteral("KnownRes"));
        for (; !rs.IsEOF(); rs.MoveNext())
            keepRow(rs, fRes, fKnown);
    } else {
        std::vector<qint64> resIds;
        resIds.reserve(size_t(rs.RecordCount()));
        for (; !rs.IsEOF(); rs.MoveNext())
            resIds.push_back(idOf(rs.Value(fRes)));
        keepReservations(*d, resIds, inRange, range);
    }
    // A second pass over the same row set; the first only collected keys.
    rs.MoveFirst();
    // One pass over the rows in the order read, into plain values: the painting order below then
    // jumps between compact records instead of between the row set's variants.
    struct Read {
        qint64 from, to, timeTo, resId, id, item, link, custId;
        QString state, cust, occupant;
    };
    std::vector<Read> reads;
    reads.reserve(size_t(rs.RecordCount()));
    const QString states[] = {ResState::Confirmed, ResState::Option, ResState::CheckedIn, ResState::CheckedOut, ResState::New, QStringLiteral("W")};
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // A start that is no date paints nothing and is left out.
        const qint64 from = storedMoment(rs.Value(fFrom));
        if (from == kNoMoment) continue;
        const qint64 resId = idOf(rs.Value(fRes));
        static const ResKept none;  // a stay of no reservation
        const auto kept = m_resKept.constFind(resId);
        const ResKept& res = kept == m_resKept.constEnd() ? none : *kept;
        Read r{from, storedMoment(rs.Value(fTo)), storedMoment(rs.Value(fTimeTo)), resId, idOf(rs.Value(fId)),
               idOf(rs.Value(fItem)), idOf(rs.Value(fLink)), res.custId, res.state,
               m_custKept.value(res.custId, kNoCustomer), rs.Value(fOcc).toString()};
        // A reservation in state "X" whose registration starts with "WEB " followed by S, H or B
        // is shown as "W".
        if (r.state == QLatin1String("X")) {
            const QString reg = res.registration.toUpper();
            if (reg.size() >= 5 && reg.startsWith(QLatin1String("WEB ")) && QStringLiteral("SHB").contains(reg.at(4))) r.state = QStringLiteral("W");
        }
        // The few state letters share one text each, so painting compares them where they lie.
        for (const QString& known : states)
            if (r.state == known) {
                // Takes the shared instance, so later comparisons meet an equal string already in
                // place.
                r.state = known;
                break;
            }
        reads.push_back(std::move(r));
    }
    // The payment marks count only reservations checked in or out.
    if (m_checkPay) {
        std::vector<qint64> counted;
        for (const Read& r : reads)
            if (r.state == ResState::CheckedIn || r.state == ResState::CheckedOut)
                counted.push_back(r.resId);
        keepPayments(*d, counted, inRange, range);
    }
    // The stays in painting order: by start, reservation and stay (a later one paints over an
    // earlier one in a shared cell).
    // The keys sorted apart from the records, so the sort moves a few numbers, not the texts.
    struct Key {
        qint64 from, resId, id;
        int index;
    };
    std::vector<Key> order(reads.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = {reads[i].from, reads[i].resId, reads[i].id, int(i)};
    std::sort(order.begin(), order.end(), [](const Key& a, const Key& b) {
        if (a.from != b.from) return a.from < b.from;
        if (a.resId != b.resId) return a.resId < b.resId;
        return a.id < b.id;
    });
    m_stays.reserve(order.size());
    // From here animalLines, pendingMessages and payOf use the maps; m_batch goes back to false
    // right after.
    m_batch = true;
    qint64 prevRes = -1;
    QRgb back = 0, fore = 0;
    const qint64 today = moment(Clock::Today());
    for (const Key& k : order) {
        const Read& r = reads[size_t(k.index)];
        // The colours are worked out again whenever the next stay in the sorted order belongs to
        // another reservation.
        if (r.resId != prevRes) {
            back = modCamp::GetPaletteColor(r.resId).rgb();
            fore = modCamp::GetContrastColor(r.resId).rgb();
            prevRes = r.resId;
        }
        const std::optional<QString> names = m_animals.value(r.id);
        showStay(r.item, r.id, r.resId, r.custId, r.cust, r.occupant, r.from, r.to, r.state, back, QString(), fore, r.timeTo, today, names);
        // A linked cage shows the same stay with the same text and colours.
        if (r.link != 0)
            showStay(r.link, r.id, r.resId, r.custId, r.cust, r.occupant, r.from, r.to, r.state, back, QString(), fore, r.timeTo, today, names);
    }
    m_batch = false;
    m_animals.clear();
    m_messages.clear();
    // Read inside a transaction, the rows may still be rolled back, and their notes with them.
    if (d->TransLevel() > 0)
        ForgetKept();
    repaint();
}

// ----- selection ----------------------------------------------------------------------------

void CDSchema::CollectResIDCells(qint64 resId)
{
    // Gives the old bold cells their normal look back but keeps the list, which SetBold rebuilds.
    ClearBold(false);
    m_boldStays.clear();
    m_boldResId = resId;
    if (resId != 0) {
        for (size_t i = 0; i < m_stays.size(); ++i)
            if (m_stays[i].c.RefID == resId) m_boldStays.push_back(int(i));
    }
    // The view starts the blink timer only when a reservation is chosen.
    emit BlinkTimerWanted(resId != 0);
    SetBold();
}

void CDSchema::SetBold()
{
    m_boldCells.clear();
    for (int s : m_boldStays) {
        const CCell& c = m_stays[size_t(s)].c;
        for (int col = c.Col1; col <= c.Col2; ++col) {
            paintRange(c.Row, col, c.Col2, [](Paint& p) { p.flags |= FBold; });
            m_blinkColor = at(c.Row, col).fore;
            m_boldCells.append({c.Row, col, c.Col1, c.Col2});
        }
    }
    repaint();
    // Lets the view draw the bold cells before the caller goes on.
    QCoreApplication::processEvents();
}

void CDSchema::PaintBold()
{
    for (const BCell& b : m_boldCells) {
        paintRange(b.Row, b.Col, b.Col2, [](Paint& p) { p.flags |= FBold; });
        m_blinkColor = at(b.Row, b.Col).fore;
    }
    repaint();
}

void CDSchema::BlinkBold()
{
    if (m_boldCells.isEmpty()) return;
    // Toggles the text colour between black and white. Only rows in view are repainted, so cells
    // scrolled out keep the colour they last had.
    m_blinkColor = m_blinkColor == kBlack ? kWhite : kBlack;
    const int top = m_view ? m_view->TopRow() : FixedRows;
    const int bottom = m_view ? m_view->BottomVisibleRow() : Rows() - 1;
    for (const BCell& b : m_boldCells)
        if (b.Row >= top && b.Row <= bottom) paintRange(b.Row, b.Col, b.Col2, [&](Paint& p) { p.fore = m_blinkColor; });
    repaint();
}

void CDSchema::ClearBold(bool clearBoldCellsCollection)
{
    if (!m_boldCells.isEmpty()) {
        const BCell& first = m_boldCells.first();
        // The first bold cell's head stay decides for all. If it is in state "U" and still unpaid,
        // the cells stay bold in red; otherwise they lose bold and take the reservation's contrast
        // colour.
        const int s = slotAt(first.Row, first.Col);
        // The editor may just have taken a payment: outside a build the answer is read afresh.
        const bool notPaid = s >= 0 && m_stays[size_t(m_slots[size_t(s)].stay)].c.ResState == QLatin1String("U") && CheckoutNotPaid(m_boldResId);
        const QRgb fore = notPaid ? kRed : modCamp::GetContrastColor(m_boldResId).rgb();
        for (const BCell& b : m_boldCells)
            paintRange(b.Row, b.Col, b.Col2, [&](Paint& p) {
                // Only the bold flag is changed; italic stays as it was.
                p.flags = quint8(notPaid ? (p.flags | FBold) : (p.flags & ~FBold));
                p.fore = fore;
            });
    }
    m_boldResId = 0;
    if (clearBoldCellsCollection) m_boldCells.clear();
    repaint();
}

void CDSchema::CellsSetResState(const QString& state)
{
    QHash<int, int> replaced;
    for (int s : m_boldStays) {
        CCell& c = m_stays[size_t(s)].c;
        c.ResState = state;
        for (int col = c.Col1; col <= c.Col2; ++col) {
            Paint& p = at(c.Row, col);
            // A cell without text gets the state alone.
            if (p.text < 0 && Text(c.Row, col).isEmpty()) {
                p.text = addText(state);
                continue;
            }
            auto it = replaced.constFind(p.text);
            if (it != replaced.constEnd()) {
                p.text = it.value();
                continue;
            }
            // Each shared text is rewritten once; other cells with it reuse the new index through
            // `replaced`.
            const QString old = m_texts[p.text];
            QString now;
            // The first letter is swapped for the state, keeping a leading space. Example: " I
            // name\n12" with "U" gives " U  name\n12".
            if (old.size() < 2) now = state;
            else if (old.startsWith(QLatin1Char(' '))) now = QLatin1Char(' ') + state + old.mid(2);
            else now = state + old.mid(1);
            const int t = addText(now);
            replaced.insert(p.text, t);
            p.text = t;
        }
    }
    repaint();
}

// Changes only the stays' recorded state; no text or colour is repainted.
void CDSchema::SetCellsResState(qint64 refId, const QString& state)
{
    for (Stay& s : m_stays)
        if (s.c.RefID == refId) s.c.ResState = state;
}

// Only stays matching reservation, stay and start moment change; a stay painted in a linked cage
// changes too.
void CDSchema::SetStayItalic(qint64 refId, qint64 rentId, const QDateTime& dateFrom, bool italic)
{
    const qint64 from = moment(dateFrom);
    for (Stay& s : m_stays) {
        if (s.c.RefID != refId || s.c.DetailRefID != rentId || s.from != from)
            continue;
        for (int col = s.c.Col1; col <= s.c.Col2; ++col) {
            Paint& p = at(s.c.Row, col);
            p.flags = quint8(italic ? (p.flags | FItalic) : (p.flags & ~FItalic));
        }
    }
    repaint();
}

// Rebuilds each bold cell's text from stateLabel and name without the extra code, keeping a
// leading space, and marks it bold.
void CDSchema::CellsSetCustomerName(const QString& name, const QString& stateLabel)
{
    for (int s : m_boldStays) {
        CCell& c = m_stays[size_t(s)].c;
        c.CustName = name;
        for (int col = c.Col1; col <= c.Col2; ++col) {
            Paint& p = at(c.Row, col);
            const bool lead = Text(c.Row, col).startsWith(QLatin1Char(' '));
            QString t = (lead ? QStringLiteral(" ") : QString()) + stateLabel;
            if (m_weekLayout || m_withNames) t += QStringLiteral("  ") + name;
            t += QLatin1Char('\n') + QString::number(c.DetailRefID);
            p.text = addText(t);
            p.flags |= FBold;
        }
    }
    repaint();
}

// Outside a build animalLines reads the database. With no animals, the occupant of the stay of
// that reservation and cage is used, indented by two spaces.
void CDSchema::UpdatePoliceNames()
{
    for (int s : m_boldStays) {
        CCell& c = m_stays[size_t(s)].c;
        QString names = animalLines(c.DetailRefID);
        if (names.isEmpty()) {
            try {
                const QString occupant = db()->Scalar(QStringLiteral("SELECT NameOccupant FROM tblRents WHERE ResID = :r AND ItemID = :k"),
                                                      {{QStringLiteral(":r"), c.RefID}, {QStringLiteral(":k"), c.ItemID}})
                                             .toString();
                names = occupantLines(occupant, QStringLiteral("  "));
            } catch (const DbError& e) {
                Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description));
            }
        }
        c.RegisteredNames = names;
    }
}

void CDSchema::MakeResIDVisible()
{
    if (!m_view || m_boldStays.empty()) return;
    int minRow = INT_MAX, maxRow = -1, col = 0;
    for (int s : m_boldStays) {
        const CCell& c = m_stays[size_t(s)].c;
        minRow = std::min(minRow, c.Row);
        maxRow = std::max(maxRow, c.Row);
        col = c.Col2;
    }
    // Scrolls down one row at a time while the top row is above the first bold row and the bottom
    // row above the last. It stops when the view no longer moves.
    while (m_view->TopRow() < minRow && m_view->BottomVisibleRow() < maxRow) {
        const int before = m_view->TopRow();
        m_view->SetTopRow(before + 1);
        if (m_view->TopRow() == before) break;
    }
    // col is the last cell of the last bold stay listed.
    if (col < m_view->LeftCol()) {
        m_view->SetLeftCol(std::max(col - 1, FixedCols));
        return;
    }
    while (col > m_view->LastVisibleCol()) {
        const int before = m_view->LeftCol();
        m_view->SetLeftCol(before + 1);
        if (m_view->LeftCol() == before) break;
    }
}

// ----- what lies under a cell -----------------------------------------------------------------

QDateTime CDSchema::DateRC(int /*row*/, int col) const
{
    // Example: column FixedCols + 3 gives the second day at 12:00.
    if (col < FixedCols || col >= m_cols) return QDateTime();
    const int i = col - FixedCols;
    return QDateTime(m_dateFrom.addDays(i / 2), QTime(i % 2 ? 12 : 0, 0));
}

qint64 CDSchema::ItemRC(int row, int) const { return row >= FixedRows && row < Rows() ? m_rows[size_t(row)].cageId : 0; }

QString CDSchema::ItemNameRC(int row, int) const { return row >= FixedRows && row < Rows() ? m_rows[size_t(row)].name : QString(); }

QString CDSchema::ItemTypeRC(int row, int) const { return row >= FixedRows && row < Rows() ? m_rows[size_t(row)].type : QString(); }

qint64 CDSchema::PreferedAnimalTypeRC(int row, int) const
{
    return row >= FixedRows && row < Rows() ? m_rows[size_t(row)].prefAnimal : 0;
}

// Fills the keys of the first stay in the cell and returns the out-of-order state of the stretch
// starting there, or 0. With two or more stays in the cell, it emits the list for a submenu and
// returns -1.
int CDSchema::GetRefRC(int row, int col, qint64& resId, qint64& rentId)
{
    resId = 0;
    rentId = 0;
    const int head = slotAt(row, col);
    if (head >= 0) {
        const CCell& c = m_stays[size_t(m_slots[size_t(head)].stay)].c;
        rentId = c.DetailRefID;
        resId = c.RefID;
    }
    int result = 0;
    for (const ACell& a : m_aCells)
        if (a.Row == row && a.Col == col) {
            result = a.State;
            break;
        }
    QList<CPItem> list;
    if (head >= 0 && resId != 0)
        for (int s = head; s >= 0; s = m_slots[size_t(s)].next) {
            const CCell& c = m_stays[size_t(m_slots[size_t(s)].stay)].c;
            list.append({c.DetailRefID, double(c.RefID), 0, c.CustName});
        }
    if (list.size() >= 2) {
        emit ShowClientsSubmenu(list);
        return -1;
    }
    return result;
}

QString CDSchema::memoOf(const QDate& d) const
{
    if (!db() || !d.isValid()) return QString();
    try {
        return db()->Scalar(QStringLiteral("SELECT Memo FROM tblDateMemo WHERE Datum = :pDatum"), {{QStringLiteral(":pDatum"), d}}).toString();
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("CDSchema: memoOf"));
        return QString();
    }
}

CDSchema::ToolTip CDSchema::DateString(int row, int col) const
{
    ToolTip tip;
    if (row >= FixedRows && col == 2) {
        tip.text = ItemTypeRC(row, col);
        if (tip.text.isEmpty()) tip.text = Text(2, col);
        return tip;
    }
    QString text;
    const int head = slotAt(row, col);
    if (head >= 0) {
        const CCell& c = m_stays[size_t(m_slots[size_t(head)].stay)].c;
        text = c.RegisteredNames;
        // Without names in the cells the customer's name always leads the tip; with them, only
        // when the name plus "XXX" is wider than the stay's visible columns.
        bool prefix = !m_withNames;
        if (!prefix) {
            const QFont font = m_view ? m_view->BoardFont() : QFont();
            const int firstVisible = m_view ? m_view->LeftCol() : FixedCols;
            const int visibleCols = c.Col2 - std::max(firstVisible, c.Col1) + 1;
            const int room = visibleCols * ColWidthTwips(col) / 15;
            prefix = QFontMetrics(font).horizontalAdvance(c.CustName + QStringLiteral("XXX")) > room;
        }
        if (prefix) text = QLatin1Char('\n') + c.CustName + text;
        // Without names in the cells, the tip also lists every further stay in the cell.
        if (!m_withNames)
            for (int s = m_slots[size_t(head)].next; s >= 0; s = m_slots[size_t(s)].next) {
                const CCell& o = m_stays[size_t(m_slots[size_t(s)].stay)].c;
                text += QStringLiteral("\n\n") + o.CustName + o.RegisteredNames;
            }
    } else {
        const QDateTime day = DateRC(row, col);
        const QString memo = day.isValid() ? memoOf(day.date()) : QString();
        if (!memo.isEmpty()) {
            text = QStringLiteral("\n!!! ") + memo;
            // A day with a memo shows it first, with the tip's colours swapped.
            std::swap(tip.back, tip.fore);
        }
        text += QLatin1Char('\n') + ItemNameRC(row, col);
        const QString type = ItemTypeRC(row, col);
        if (!type.isEmpty()) text += QLatin1Char('\n') + type;
        while (text.contains(QStringLiteral("\n\n"))) text.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    }
    const QDateTime day = DateRC(row, col);
    // Starts with the full date of the cell's day; a column off the days uses the heading text
    // instead.
    tip.text = day.isValid() ? BeLocale::Locale().toString(day.date(), QStringLiteral("dddd d MMMM yyyy")) + text : Text(2, col) + text;
    if (tip.text.isEmpty()) tip.text = Text(2, col);
    return tip;
}

// The month layout puts the week number before the day, e.g. "2 ma 04/01/27"; a memo follows on
// its own line.
CDSchema::ToolTip CDSchema::HeaderTip(int col) const
{
    ToolTip tip;
    const QDateTime day = DateRC(1, col);
    if (!day.isValid()) return tip;
    const QDate d = day.date();
    const QString dayText = BeLocale::Locale().toString(d, QStringLiteral("ddd dd/MM/yy"));
    tip.text = m_weekLayout ? dayText : QString::number(weekOfYear(d)) + QLatin1Char(' ') + dayText;
    const QString memo = memoOf(d);
    if (!memo.isEmpty()) tip.text += QStringLiteral("\n!!! ") + memo;
    return tip;
}
