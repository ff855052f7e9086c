/*
 * A spreadsheet-style grid for a QTableView. CHFGridModel keeps cells row by row, with row 0 and
 * column 0 as fixed cells that the view shows as its headers. CHFGrid fills the model from a
 * Recordset, turns each value into locale text, keeps maps from a row's key text to its row and to
 * its record position, and edits one cell at a time through a line edit laid over that cell. A
 * fill runs between BeginFill and EndFill. These calls nest, and only the outermost pair resets
 * the view, so the single-cell signals stay quiet during a fill. The model's current cell and the
 * view's current index follow each other, and m_syncing stops each side from echoing the other.
 */
#include "core/ui/CHFGrid.h"

#include "core/app/Global.h"
#include "core/util/Locale.h"
#include "core/app/MessageService.h"
#include "core/ui/modCampColumns.h"
#include "core/db/RowMerge.h"
#include "core/db/modDataOpen.h"
#include "core/util/modMath.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {
// Grid names, compared with m_name, that turn on the special widths and captions, the pension
// letter column and the stay-extra row colour.
const QString kGridRent = QStringLiteral("HFGridRent");
const QString kGridHire = QStringLiteral("HFGridHire");
const QString kGridPay = QStringLiteral("HFGridPay");
constexpr qint64 kPropsStayExtra = 16;  // an extra that belongs to a stay

// A field of the current row read as Recordset::Text reads it by name.
QString fieldText(const Recordset& rs, int field)
{
    const QVariant v = rs.Value(field);
    return v.isNull() ? QString() : v.toString();
}

// The line's properties: a whole number as stored, read by its place (by name it is looked for on every row).
qint64 props(const Recordset& rs, int field)
{
    const QVariant v = rs.Value(field);
    // Only a value already held as a whole number is taken as it is. Any other value is left to
    // Recordset::Long, which finds the field by name.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    return rs.Long(rs.FieldName(field));
}

// Windows key codes the editing steps speak.
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

// Checks only the shape of the text, so an out-of-range month or hour still passes here.
// FormatVariant checks the ranges afterwards.
bool isDbDateText(const QString& s)
{
    // "yyyy-MM-dd HH:mm:ss", checked by hand: this runs for every text cell of a fill.
    if (s.size() != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        const QChar c = s.at(i);
        switch (i) {
        case 4:
        case 7:
            if (c != QLatin1Char('-')) return false;
            break;
        case 10:
            if (c != QLatin1Char(' ')) return false;
            break;
        case 13:
        case 16:
            if (c != QLatin1Char(':')) return false;
            break;
        default:
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        }
    }
    return true;
}

// Writes v with prec decimals (prec < 0: the shortest text that reads back as v) and a decimal
// comma, exactly as the locale below writes it; false for values left to the locale. A fill
// formats thousands of numbers, and the locale's general path costs most of the fill.
bool fastNumber(double v, int prec, QString& out)
{
    // Non-finite values and magnitudes of 1e12 and above go to the locale. The bound also keeps
    // the rounded unit count well inside qint64.
    if (!std::isfinite(v) || std::fabs(v) >= 1e12)
        return false;
    // -0.0 compares equal to 0, so this assignment drops the sign bit.
    if (v == 0)
        v = 0;  // the locale writes no "-0"
    char buf[64];
    std::to_chars_result r;
    if (prec < 0) {
        // The shortest fixed text that reads back as the value, for example 0.1 gives "0.1" and
        // then "0,1".
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    } else {
        // Rounded as the bills count a stored amount: to six decimals of the last digit first, then
        // a half away from zero, so 1,005 (stored as 1.00499...) shows 1,01 as its total counts it,
        // where to_chars would write the binary value's 1,00.
        qint64 pow = 1;  // 10^prec
        for (int i = 0; i < prec; ++i)
            pow *= 10;
        // Worked example with v = 1.005 and prec 2. v*100 is 100.49999999999999, and times 1e6
        // that rounds to 100500000. Divided by 1e6 this is 100.5, and llround takes it away from
        // zero to 101. So v becomes 1.01 and the text is "1,01".
        const qint64 units = std::llround(std::round(v * double(pow) * 1e6) / 1e6);
        // A result that rounds to no units becomes +0, so -0.004 shows "0,00" and not "-0,00".
        v = units == 0 ? 0.0 : double(units) / double(pow);
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, prec);
    }
    if (r.ec != std::errc())
        return false;
    out = QString::fromLatin1(buf, int(r.ptr - buf));
    // No group separators are ever written here, which matches the locale below with
    // OmitGroupSeparator set.
    out.replace(QLatin1Char('.'), QLatin1Char(','));
    return true;
}

QString formatNumber(double v, const QString& format)
{
    // Built once on first use. Group separators are turned off so the locale's output has the same
    // form as the fast path's.
    static const QLocale loc = [] {
        QLocale l = BeLocale::Locale();
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    // Amount format gives two decimals, one-decimal format gives one, and any other format gives
    // the shortest text.
    const int prec = format == modCamp::kFormatAmount ? 2 : (format == modCamp::kFormatOneDecimal ? 1 : -1);
    if (QString fast; fastNumber(v, prec, fast))
        return fast;
    // Reached only when fastNumber declines, such as for non-finite or very large values.
    return loc.toString(v, 'f', prec < 0 ? QLocale::FloatingPointShortest : prec);
}

// "dd/MM/yyyy" (BeLocale::ShortDate), "HH:mm" and "HH:mm:ss" of plain numbers, as QDate and QTime write them.
void twoDigits(QChar*& p, int v)
{
    *p++ = QLatin1Char(char('0' + v / 10));
    *p++ = QLatin1Char(char('0' + v % 10));
}

QString dateText(int y, int m, int d) { return BeLocale::ShortDate(QDate(y, m, d)); }

QString timeText(int h, int m, int sec, bool seconds)
{
    // The string is sized exactly (5 or 8 characters) and written through a pointer. For example,
    // 9, 5 and 0 give "09:05", or "09:05:00" with seconds.
    QString out(seconds ? 8 : 5, Qt::Uninitialized);
    QChar* p = out.data();
    twoDigits(p, h);
    *p++ = QLatin1Char(':');
    twoDigits(p, m);
    if (seconds) {
        *p++ = QLatin1Char(':');
        twoDigits(p, sec);
    }
    return out;
}

// The date formats below for a date and time given as numbers (both valid).
QString formatDateParts(int y, int mo, int d, int h, int mi, int sec, int ms, const QString& format)
{
    // An explicit date, time or date-with-time format wins. Otherwise a value at exact midnight
    // shows only its date, and any other time adds HH:mm:ss.
    if (format == modCamp::kFormatShortDate)
        return dateText(y, mo, d);
    if (format == modCamp::kFormatShortTime)
        return timeText(h, mi, sec, false);
    if (format == QLatin1String("dd/mm/yyyy Hh:Nn"))
        return dateText(y, mo, d) + QLatin1Char(' ') + timeText(h, mi, sec, false);
    if (h == 0 && mi == 0 && sec == 0 && ms == 0)
        return dateText(y, mo, d);
    return dateText(y, mo, d) + QLatin1Char(' ') + timeText(h, mi, sec, true);
}

QString formatDate(const QDateTime& dt, const QString& format)
{
    // An invalid date-time shows as an empty cell.
    if (!dt.isValid())
        return QString();
    // "Short Date", "Short Time", "dd/mm/yyyy Hh:Nn" (a date with its time), else the general
    // date: the time only when there is one.
    const QDate d = dt.date();
    const QTime t = dt.time();
    return formatDateParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), format);
}

// The text last written in a column during a fill and the value it was written from.
class LastCell {
public:
    // Returns the text for v, reusing the previous text when v equals the previous value of the
    // same type.
    QString Text(const QVariant& v, const QString& format);

private:
    // False until the first text is made, so the first value is always formatted.
    bool m_valid = false;
    // Type id of the last value, -1 for null. Only Int, LongLong, Double and QString values are
    // compared.
    int m_type = 0;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    QString m_text;
};

QString LastCell::Text(const QVariant& v, const QString& format)
{
    // Columns repeat their values (a price, a VAT rate, a day): a value equal to the one above
    // shares that cell's text instead of being written anew. Plain texts are shared as read.
    const int type = v.isNull() ? -1 : v.typeId();
    // The types must match as well, so an Int and a LongLong of equal value do not share text. The
    // format is not compared: each LastCell serves one column whose format stays fixed for the
    // fill.
    bool same = m_valid && type == m_type;
    if (same) {
        switch (type) {
        // A null after a null reuses the text, which is empty or a zero amount.
        case -1:
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            same = v.toLongLong() == m_int;
            break;
        case QMetaType::Double:
            same = v.toDouble() == m_double;
            break;
        case QMetaType::QString:
            same = v.toString() == m_string;
            break;
        // Values of any other type are formatted anew every time.
        default:
            same = false;
        }
    }
    if (same)
        return m_text;
    m_text = CHFGrid::FormatVariant(v, format);
    m_valid = true;
    m_type = type;
    // The new value is kept for the next comparison. For other types m_valid is set, but the
    // default branch never matches them.
    if (type == QMetaType::Int || type == QMetaType::LongLong)
        m_int = v.toLongLong();
    else if (type == QMetaType::Double)
        m_double = v.toDouble();
    else if (type == QMetaType::QString)
        m_string = v.toString();
    return m_text;
}

QString rowNumberText(int row)
{
    // Row numbers are the same texts fill after fill.
    thread_local std::vector<QString> texts;
    // Rows outside 0..100000 are formatted each time and not kept in the per-thread cache.
    if (row < 0 || row > 100000)
        return QString::number(row);
    // Grows the cache up to row. For example, row 5 on an empty cache adds "0" through "5".
    while (int(texts.size()) <= row)
        texts.push_back(QString::number(int(texts.size())));
    return texts[size_t(row)];
}
}

// ---------------------------------------------------------------------------------------------
// CHFGridModel

CHFGridModel::CHFGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Four cells and two column settings, the smallest grid of two rows by two columns. A width of
    // -1 means the view's default width.
    m_cells.resize(4);
    m_styles.resize(4);
    m_widths.assign(2, -1);
    m_align.assign(2, Qt::AlignLeft);
}

void CHFGridModel::BeginFill()
{
    // A depth count, so nested fills open a single model reset.
    if (m_fillDepth++ == 0)
        beginResetModel();
}

void CHFGridModel::EndFill()
{
    // An EndFill with no fill open is ignored. Only the outermost one clamps the current cell,
    // ends the reset and asks the view to redo its layout and current index.
    if (m_fillDepth == 0 || --m_fillDepth > 0)
        return;
    clampCurrent();
    endResetModel();
    emit LayoutChanged();
    emit CurrentCellChanged(m_row, m_col);
}

void CHFGridModel::SetRows(int rows)
{
    // At least the fixed row plus one data row. Grid row r is view row r-1, so growing from 2 to 5
    // rows announces view rows 1 to 3.
    rows = std::max(rows, 2);
    const int old = Rows();
    if (rows == old)
        return;
    // Inside a fill the model reset covers every change, so no row signals are sent.
    const bool signal = m_fillDepth == 0;
    if (signal) {
        if (rows > old)
            beginInsertRows(QModelIndex(), old - 1, rows - 2);
        else
            beginRemoveRows(QModelIndex(), rows - 1, old - 2);
    }
    // Shrinking keeps the capacity: the next fill writes into it without allocating rows.
    m_cells.resize(size_t(rows) * size_t(m_cols));
    m_styles.resize(size_t(rows) * size_t(m_cols));
    m_rows = rows;
    if (signal) {
        if (rows > old)
            endInsertRows();
        else
            endRemoveRows();
    }
    clampCurrent();
}

void CHFGridModel::SetCols(int cols)
{
    cols = std::max(cols, 2);
    if (cols == m_cols)
        return;
    const bool signal = m_fillDepth == 0;
    const int old = m_cols;
    if (signal) {
        if (cols > old)
            beginInsertColumns(QModelIndex(), old - 1, cols - 2);
        else
            beginRemoveColumns(QModelIndex(), cols - 1, old - 2);
    }
    // The rows are laid out again in place: cells kept move to their new places, new ones are empty.
    const size_t keep = size_t(std::min(cols, old)), nc = size_t(cols), oc = size_t(old), rows = size_t(m_rows);
    // When shrinking, each kept cell moves to a lower or equal index, so a forward pass never
    // overwrites a cell it still has to read. Row 0 is already in place.
    if (cols < old) {
        for (size_t r = 1; r < rows; ++r)
            for (size_t c = 0; c < keep; ++c) {
                m_cells[r * nc + c] = std::move(m_cells[r * oc + c]);
                m_styles[r * nc + c] = m_styles[r * oc + c];
            }
        m_cells.resize(rows * nc);
        m_styles.resize(rows * nc);
    } else {
        m_cells.resize(rows * nc);
        m_styles.resize(rows * nc);
        // When growing, cells move to higher indices, so the pass runs backward from the last row.
        // Example: 3 rows growing from 2 to 3 columns moves row 2's cells 4 and 5 to 6 and 7. The
        // new cells 2, 5 and 8 are then emptied.
        for (size_t r = rows; r-- > 0;) {
            for (size_t c = keep; r > 0 && c-- > 0;) {
                m_cells[r * nc + c] = std::move(m_cells[r * oc + c]);
                m_styles[r * nc + c] = m_styles[r * oc + c];
            }
            for (size_t c = keep; c < nc; ++c) {
                m_cells[r * nc + c] = QString();
                m_styles[r * nc + c] = Style();
            }
        }
    }
    // New columns start at default width with left alignment.
    m_widths.resize(cols, -1);
    m_align.resize(cols, Qt::AlignLeft);
    m_cols = cols;
    if (signal) {
        if (cols > old)
            endInsertColumns();
        else
            endRemoveColumns();
        // Inside a fill, EndFill sends this signal instead.
        emit LayoutChanged();
    }
    clampCurrent();
}

QString CHFGridModel::TextMatrix(int row, int col) const
{
    // Cells outside the grid read as empty text.
    return inside(row, col) ? m_cells[at(row, col)] : QString();
}

void CHFGridModel::SetTextMatrix(int row, int col, const QString& text)
{
    // Writes outside the grid are ignored.
    if (!inside(row, col))
        return;
    m_cells[at(row, col)] = text;
    if (m_fillDepth > 0)
        return;
    // Row 0 feeds the horizontal header and column 0 the vertical one, each shifted by one
    // section.
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    else if (col == 0)
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    else
        emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1));
}

void CHFGridModel::AddItem(int row)
{
    // Any row outside the data rows, including the default, appends at the end. The current row is
    // not moved.
    if (row < 1 || row >= Rows())
        row = Rows();
    const bool signal = m_fillDepth == 0;
    if (signal)
        beginInsertRows(QModelIndex(), row - 1, row - 1);
    // A new row is m_cols empty cells inserted where that row begins.
    m_cells.insert(m_cells.begin() + std::ptrdiff_t(at(row, 0)), size_t(m_cols), QString());
    m_styles.insert(m_styles.begin() + std::ptrdiff_t(at(row, 0)), size_t(m_cols), Style());
    ++m_rows;
    if (signal)
        endInsertRows();
}

void CHFGridModel::RemoveItem(int row)
{
    // Neither the fixed row nor the last data row is ever removed, so the grid keeps at least two
    // rows.
    if (row < 1 || row >= Rows() || Rows() <= 2)
        return;
    const bool signal = m_fillDepth == 0;
    if (signal)
        beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_cells.erase(m_cells.begin() + std::ptrdiff_t(at(row, 0)), m_cells.begin() + std::ptrdiff_t(at(row + 1, 0)));
    m_styles.erase(m_styles.begin() + std::ptrdiff_t(at(row, 0)), m_styles.begin() + std::ptrdiff_t(at(row + 1, 0)));
    --m_rows;
    if (signal)
        endRemoveRows();
    clampCurrent();
}

void CHFGridModel::Clear()
{
    if (m_fillDepth == 0)
        beginResetModel();
    // Sizes stay as they are. Every text and style is emptied, the fixed captions and row numbers
    // included.
    std::fill(m_cells.begin(), m_cells.end(), QString());
    std::fill(m_styles.begin(), m_styles.end(), Style());
    if (m_fillDepth == 0)
        endResetModel();
}

double CHFGridModel::ColWidth(int col) const
{
    // -1 for a column outside the grid. A width of 0 hides the column in applyLayout.
    return col >= 0 && col < m_cols ? m_widths[col] : -1;
}

void CHFGridModel::SetColWidth(int col, double twips)
{
    // Setting an unchanged width sends no layout signal.
    if (col < 0 || col >= m_cols || m_widths[col] == twips)
        return;
    m_widths[col] = twips;
    if (m_fillDepth == 0)
        emit LayoutChanged();
}

Qt::Alignment CHFGridModel::ColAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_align[col] : Qt::AlignLeft;
}

void CHFGridModel::SetColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= m_cols)
        return;
    m_align[col] = a;
    // Only the data cells of this column are announced. The header picks up alignment through the
    // cell of row 0.
    if (m_fillDepth == 0 && col > 0 && Rows() > 1)
        emit dataChanged(index(0, col - 1), index(Rows() - 2, col - 1), {Qt::TextAlignmentRole});
}

Qt::Alignment CHFGridModel::CellAlignment(int row, int col) const
{
    // A cell alignment of none falls back to its column's alignment.
    if (inside(row, col))
        if (const Qt::Alignment a = m_styles[at(row, col)].align)
            return a;
    return ColAlignment(col);
}

void CHFGridModel::SetCellAlignment(int row, int col, Qt::Alignment a)
{
    if (!inside(row, col))
        return;
    m_styles[at(row, col)].align = a;
    if (m_fillDepth == 0 && row > 0 && col > 0)
        emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1), {Qt::TextAlignmentRole});
}

QColor CHFGridModel::CellBackColor(int row, int col) const
{
    return inside(row, col) ? m_styles[at(row, col)].back : QColor();
}

void CHFGridModel::SetCellBackColor(int row1, int col1, int row2, int col2, const QColor& color)
{
    // The range is clamped to the grid, and the signal covers every column of the rows touched.
    for (int r = std::max(0, row1); r <= std::min(row2, Rows() - 1); ++r)
        for (int c = std::max(0, col1); c <= std::min(col2, m_cols - 1); ++c)
            m_styles[at(r, c)].back = color;
    if (m_fillDepth == 0 && Rows() > 1)
        emit dataChanged(index(std::max(0, row1 - 1), 0), index(std::min(row2, Rows() - 1) - 1, m_cols - 2),
                         {Qt::BackgroundRole});
}

void CHFGridModel::SetRow(int row)
{
    // The fixed row, rows outside the grid and the row already current are ignored. Only a real
    // change emits CurrentCellChanged.
    if (row < 1 || row >= Rows() || row == m_row)
        return;
    m_row = row;
    emit CurrentCellChanged(m_row, m_col);
}

void CHFGridModel::SetCol(int col)
{
    if (col < 1 || col >= m_cols || col == m_col)
        return;
    m_col = col;
    emit CurrentCellChanged(m_row, m_col);
}

void CHFGridModel::clampCurrent()
{
    // Keeps the current cell on a data cell after the grid shrinks. With at least two rows and
    // columns the bounds are always valid.
    m_row = std::clamp(m_row, 1, Rows() - 1);
    m_col = std::clamp(m_col, 1, m_cols - 1);
}

// The view sees only the data cells. The fixed row and column reach it through headerData.
int CHFGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows() - 1; }

int CHFGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols - 1; }

QVariant CHFGridModel::data(const QModelIndex& index, int role) const
{
    // The view's indices are shifted by one past the fixed row and column.
    const int r = index.row() + 1, c = index.column() + 1;
    if (!index.isValid() || !inside(r, c))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_cells[at(r, c)];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(CellAlignment(r, c) | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QColor back = CellBackColor(r, c);
        // A cell without a colour returns no background, so the view draws its own.
        return back.isValid() ? QVariant(back) : QVariant();
    }
    default:
        return {};
    }
}

QVariant CHFGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal section s is cell (0, s+1) and vertical section s is cell (s+1, 0).
    const int r = orientation == Qt::Horizontal ? 0 : section + 1;
    const int c = orientation == Qt::Horizontal ? section + 1 : 0;
    if (!inside(r, c))
        return {};
    if (role == Qt::DisplayRole)
        return m_cells[at(r, c)];
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return QVariant::fromValue(CellAlignment(r, c) | Qt::AlignVCenter);
    return {};
}

// ---------------------------------------------------------------------------------------------
// CHFGrid

CHFGrid::CHFGrid(QObject* parent) : QObject(parent)
{
    // Width changes go to the view's columns, and current-cell changes go to its current index.
    connect(&m_model, &CHFGridModel::LayoutChanged, this, &CHFGrid::applyLayout);
    connect(&m_model, &CHFGridModel::CurrentCellChanged, this, &CHFGrid::syncViewCurrent);
}

CHFGrid::~CHFGrid()
{
    // The view must not keep the member model that dies with this object.
    if (m_view)
        m_view->setModel(nullptr);
    // A text box created without a parent is owned here. Otherwise its parent widget deletes it.
    if (m_textBox && !m_textBox->parent())
        delete m_textBox;
}

void CHFGrid::Init(QTableView* grid, QLineEdit* textBox, QLabel* label, QComboBox* comboBox)
{
    Q_UNUSED(comboBox);
    m_view = grid;
    if (grid) {
        // Unless a name was already set, the grid is known by its view's object name, which
        // selects the special layouts.
        if (m_name.isEmpty())
            m_name = grid->objectName();
        grid->setModel(&m_model);
        // The view's own editors are off. Every edit goes through the text box in DoEdit.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->installEventFilter(this);
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { m_Grid_DblClick(); });
        // A user moving the current cell first writes any pending edit and then moves the model.
        // m_syncing keeps syncViewCurrent from setting the view back.
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& cur) {
                    if (m_syncing || !cur.isValid())
                        return;
                    FinishEdit();  // leaving the cell writes a pending edit into it
                    m_syncing = true;
                    m_model.SetRow(cur.row() + 1);
                    m_model.SetCol(cur.column() + 1);
                    m_syncing = false;
                });
        // The form is the context for GetColumnCaption's captions, widths and formats.
        m_form = grid->window();
    }
    // The text box lives on the viewport, so the geometry from visualRect places it over the cell.
    if (!textBox)
        textBox = new QLineEdit(grid ? grid->viewport() : nullptr);
    else if (grid)
        textBox->setParent(grid->viewport());
    m_textBox = textBox;
    m_textBox->hide();
    m_textBox->setText(QString());
    m_textBox->installEventFilter(this);
    if (grid) {
        QFont f = m_textBox->font();
        f.setFamily(grid->font().family());
        m_textBox->setFont(f);
    }
    if (label && grid) {
        QFont f = label->font();
        f.setFamily(grid->font().family());
        label->setFont(f);
    }
    applyLayout();
}

QString CHFGrid::Field(int index) const
{
    // Throws std::out_of_range for a column without a field name.
    const auto it = m_fieldMap.constFind(index);
    if (it == m_fieldMap.constEnd())
        throw std::out_of_range("CHFGrid: no column " + std::to_string(index));
    return *it;
}

QStringList CHFGrid::Fields() const
{
    QStringList out;
    // Columns without a field, such as column 0, give empty names.
    for (int c = 0; c < m_model.Cols(); ++c)
        out << m_fieldMap.value(c);
    return out;
}

void CHFGrid::ShowDataRS(Recordset& rs, const QString& visibleColumns)
{
    // A pending edit is dropped without being written, because the cells are about to be replaced.
    if (m_editPending) {
        m_editPending = false;
        if (m_textBox)
            m_textBox->hide();
    }
    m_model.BeginFill();
    m_model.SetRows(2);  // the rows first: the columns are then cut from two rows only
    m_model.SetCols(2);
    // Column 1 gets its default width back. A closed recordset then hides it.
    m_model.SetColWidth(1, -1);
    m_model.Clear();
    m_rowKeys.clear();
    m_readAt.clear();
    m_readStored.clear();
    if (!rs.IsOpen()) {
        m_model.SetColWidth(1, 0);
    } else {
        showRSDataCaptions(rs, visibleColumns);
        // ShowRSDataRows opens its own nested fill, so the whole refill is still one model reset.
        ShowRSDataRows(rs, QStringLiteral("ID"), true);
    }
    m_model.EndFill();
}

void CHFGrid::ShowData(const QString& sql, const QString& visibleColumns, const Params& params)
{
    Recordset rs;
    std::optional<DbError> failure;
    try {
        // A failed open leaves rs closed, so the grid is emptied. The error is reported only after
        // the fill has finished.
        rs = modData::OpenDAOSnapShot(sql, params);
    } catch (const DbError& e) {
        failure = e;
    }
    ShowDataRS(rs, visibleColumns);
    if (failure)
        Global::HandleError(failure->number, failure->description, QStringLiteral("CHFGrid"),
                            QStringLiteral("CHFGrid: ShowData"), sql, Global::ModeDialogAndLog);
}

void CHFGrid::showRSDataCaptions(Recordset& rs, const QString& visibleColumns)
{
    const int n = rs.FieldCount();
    // A refill with the fields of the last fill keeps their maps: the names and formats are the same.
    bool sameFields = m_fieldMap.size() == n;
    for (int i = 1; sameFields && i <= n; ++i)
        sameFields = m_fieldMap.value(i) == rs.FieldName(i - 1);
    if (!sameFields) {
        m_colMap.clear();
        m_fieldMap.clear();
        m_formats.clear();
        m_colMap.reserve(n);
        m_fieldMap.reserve(n);
        m_formats.reserve(n);
    }
    m_model.SetCols(n + 1);

    // A column is text when its first value is text that is no stored date; a column without
    // any value goes by its display format.
    std::vector<int> kind(n, -1);  // -1 unknown, 0 text, 1 other
    // Scans from the current record until every column has a typed value or the records run out,
    // then returns to where it started. A column that is null in the first record is decided by a
    // later one.
    const int pos = rs.AbsolutePosition();
    int unknown = n;
    for (int r = pos; r < rs.RecordCount() && unknown > 0; ++r) {
        rs.Move(r);
        for (int i = 0; i < n; ++i) {
            if (kind[i] >= 0)
                continue;
            const QVariant v = rs.Value(i);
            if (v.isNull())
                continue;
            // Text holding a stored date counts as non-text and is right-aligned.
            kind[i] = (v.typeId() == QMetaType::QString && !isDbDateText(v.toString())) ? 0 : 1;
            --unknown;
        }
    }
    rs.Move(pos);

    for (int i = 1; i <= n; ++i) {
        const QString name = rs.FieldName(i - 1);
        double width = -1;
        QString format;
        QString caption = modCamp::GetColumnCaption(m_form, name, width, format);
        if (!sameFields) {
            const QString key = name.toLower();
            m_formats.insert(key, format);
            // When two fields share a name, the first one keeps the column index.
            if (!m_colMap.contains(key))
                m_colMap.insert(key, i);
            m_fieldMap.insert(i, name);
        }
        const bool text = kind[i - 1] == 0 || (kind[i - 1] < 0 && format.isEmpty());
        const Qt::Alignment align = text ? Qt::AlignLeft : Qt::AlignRight;
        m_model.SetCellAlignment(0, i, align);
        m_model.SetColAlignment(i, align);

        // Field names arrive in the engine's case (PostgreSQL folds them), so these rules match
        // without regard to case.
        auto is = [&name](const QString& n) { return name.compare(n, Qt::CaseInsensitive) == 0; };
        double w = 0;
        // A column shows only when its name followed by a comma appears in the list, case ignored.
        // Every other column gets width 0 and is hidden.
        if (visibleColumns.contains(name + QLatin1Char(','), Qt::CaseInsensitive)) {
            // The caption's width in twips is rounded. A negative width stays -1, the default.
            w = width < 0 ? -1 : double(qRound(width));
            if (is(QStringLiteral("Naam")) || is(QStringLiteral("KOOI")) || is(QStringLiteral("Artikel"))
                || is(QStringLiteral("Name"))) {
                w = m_name == kGridRent ? 2000 : 1500;
                if (m_name == kGridPay)
                    caption = QStringLiteral("Voor Kooi");
            } else if (is(QStringLiteral("Rekening"))) {
                w = 2000;
            } else if (is(QStringLiteral("Soort"))) {
                w = 2200;
            } else if (is(QStringLiteral("NameOccupant"))) {
                w = 0;
            } else if (is(QStringLiteral("Pension")) && m_name == kGridRent) {
                caption = QStringLiteral("Pen");
                w = 400;
                m_model.SetColAlignment(i, Qt::AlignHCenter);
            }
        }
        m_model.SetTextMatrix(0, i, caption);
        m_model.SetColWidth(i, w);
    }
}

void CHFGrid::ShowRSDataRows(Recordset& rs, const QString& idFieldName, bool showRowNumber)
{
    // Its own fill, so a call on its own is also a single reset.
    m_model.BeginFill();
    m_rowKeys.clear();
    if (rs.IsOpen())
        m_rowKeys.reserve(rs.RecordCount());
    const int n = rs.FieldCount();
    // The pension and props columns are looked for only on their own grids. Elsewhere they are -1
    // and never match.
    const int pensionField = m_name == kGridRent ? rs.FieldIndex(QStringLiteral("Pension")) : -1;
    const int propsField = m_name == kGridHire ? rs.FieldIndex(QStringLiteral("Props")) : -1;
    const int idField = rs.FieldIndex(idFieldName);
    const QString title = QStringLiteral("ShowRSDataRows");
    // The recordset is kept so that ReadValues can move back to a record's position later.
    m_read = rs;
    m_readAt.clear();
    m_readStored.clear();
    // Grid columns are field indices plus one. Without an ID field there is no key column.
    m_readKeyCol = idField < 0 ? -1 : idField + 1;
    std::vector<QString> formats(n);
    for (int i = 0; i < n; ++i)
        formats[i] = fieldFormat(rs.FieldName(i));
    // One LastCell per field, paired with that field's fixed format.
    std::vector<LastCell> last(size_t(std::max(n, 0)));
    int row = 1;
    // The rows are made at once for every record left; what a handler skips is cut at the end.
    const int before = m_model.Rows();
    // Example: 10 records with the position at 3 gives 1+10-3 = 8 rows, the header plus the 7
    // records left.
    if (rs.IsOpen() && !rs.IsEOF() && 1 + rs.RecordCount() - rs.AbsolutePosition() > before)
        m_model.SetRows(1 + rs.RecordCount() - rs.AbsolutePosition());
    while (rs.IsOpen() && !rs.IsEOF()) {
        bool cancel = false;
        // A handler can cancel a record. The record is then skipped and row does not advance.
        emit BeforeInsertData(rs, cancel);
        if (!cancel) {
            if (row + 1 > m_model.Rows())
                m_model.SetRows(row + 1);
            if (showRowNumber)
                m_model.SetTextMatrix(row, 0, rowNumberText(row));
            for (int i = 0; i < n; ++i) {
                const QVariant v = rs.Value(i);
                if (i == pensionField)
                    m_model.SetTextMatrix(row, i + 1, PensionLetter(v.toLongLong()));
                else
                    m_model.SetTextMatrix(row, i + 1, last[size_t(i)].Text(v, formats[size_t(i)]));
            }
            // When the stay-extra bit of Props is set, the whole row is coloured.
            if (propsField >= 0 && (props(rs, propsField) & kPropsStayExtra) == kPropsStayExtra)
                m_model.SetCellBackColor(row, 0, row, m_model.Cols() - 1, StayExtraColor());
            if (idField < 0) {
                // Without an ID field this message appears once for every record written.
                Msg::Box(QStringLiteral("3265: Item niet gevonden in deze verzameling."), title);
            } else {
                // A whole-number key is the text its cell shows already.
                const QVariant id = rs.Value(idField);
                const bool whole = !id.isNull() && (id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int);
                // A whole-number key uses its cell text, which QString::number wrote. Any other
                // key is the lower-case field text. On a duplicate key, the first row keeps it.
                const QString key = whole ? m_model.TextMatrix(row, idField + 1) : fieldText(rs, idField).toLower();
                if (m_rowKeys.contains(key))
                    Msg::Box(QStringLiteral("457: Deze sleutel is al gekoppeld aan een element van deze verzameling."), title);
                else
                    m_rowKeys.insert(key, row);
                // Keyed by the key column's text as shown. A later record with the same text
                // replaces the stored position.
                m_readAt.insert(m_model.TextMatrix(row, m_readKeyCol), rs.AbsolutePosition());
            }
            ++row;
        }
        rs.MoveNext();
    }
    // As many rows as were written (the rows there before when none was).
    m_model.SetRows(row > 1 ? row : before);
    m_model.EndFill();
}

double CHFGrid::CellNumber(const QString& text) { return modMath::NzDouble(text); }

double CHFGrid::SumColumn(int col) const
{
    if (col < 0 || col >= m_model.Cols()) {
        Global::HandleError(381, QStringLiteral("Ongeldige kolomindex"), QStringLiteral("CHFGrid"),
                            QStringLiteral("CHFGrid: SumColumn"), QString::number(col), Global::ModeDialogAndLog);
        return 0;
    }
    double sum = 0;
    // Adds up every data row, using the NzDouble reading of each cell's text.
    for (int r = 1; r < m_model.Rows(); ++r)
        sum += CellNumber(m_model.TextMatrix(r, col));
    return sum;
}

void CHFGrid::addKey(const QString& key, int row)
{
    const QString k = key.toLower();
    if (!m_rowKeys.contains(k))  // a key in use already: the row stays, the count does not grow
        m_rowKeys.insert(k, row);
}

void CHFGrid::AddRow(const QString& rowName)
{
    DataChanged = true;
    const int idCol = ColIndex(QStringLiteral("ID"));
    if (idCol < 0) {
        Global::HandleError(381, QStringLiteral("Het raster heeft geen kolom ID"), QStringLiteral("CHFGrid"),
                            QStringLiteral("CHFGrid: AddRow"), rowName, Global::ModeDialogAndLog);
        return;
    }
    // The last row is reused when its ID cell is empty. Otherwise a row is appended.
    int target = m_model.Rows() - 1;
    if (!m_model.TextMatrix(target, idCol).isEmpty()) {
        m_model.AddItem();
        target = m_model.Rows() - 1;
    }
    // Example: row name "X" gives ID "X_X", which addKey stores as "x_x".
    const QString id = rowName + QLatin1Char('_') + rowName;
    m_model.SetTextMatrix(target, 0, rowName);
    m_model.SetTextMatrix(target, idCol, id);
    addKey(id, target);
}

void CHFGrid::RemoveLastRow(int row)
{
    DataChanged = true;
    // A negative row means the last row. The fixed row and rows outside the grid are ignored.
    const int target = row >= 0 ? row : m_model.Rows() - 1;
    if (target < m_model.FixedRows() || target >= m_model.Rows())
        return;
    if (m_editPending && m_editRow == target) {
        m_editPending = false;
        if (m_textBox)
            m_textBox->hide();
    }
    const int idCol = ColIndex(QStringLiteral("ID"));
    const QString id = m_model.TextMatrix(target, idCol).toLower();
    // Removes the key as the ID text, or else in the doubled name_name form.
    if (!m_rowKeys.remove(id))
        m_rowKeys.remove(id + QLatin1Char('_') + id);
    // With only one data row left, the model cannot remove it, so its cells and colour are emptied
    // instead.
    if (m_model.Rows() - m_model.FixedRows() < 2) {
        for (int c = m_model.FixedCols(); c < m_model.Cols(); ++c)
            m_model.SetTextMatrix(target, c, QString());
        m_model.SetCellBackColor(target, 0, target, m_model.Cols() - 1, QColor());
        return;
    }
    m_model.RemoveItem(target);
    // Rows below the removed one move up by one in the key map.
    for (auto it = m_rowKeys.begin(); it != m_rowKeys.end(); ++it)
        if (*it > target)
            --*it;
    if (m_editPending && m_editRow > target)
        --m_editRow;
}

// -1 for a name that no fill has mapped, case ignored.
int CHFGrid::ColIndex(const QString& columnName) const { return m_colMap.value(columnName.toLower(), -1); }

QVariantMap CHFGrid::ReadValues(int row) const
{
    if (m_readKeyCol < 0 || row < m_model.FixedRows() || row >= m_model.Rows())
        return {};
    const QString key = m_model.TextMatrix(row, m_readKeyCol);
    if (key.isEmpty())
        return {};
    // Values stored by SetReadValues come first. Otherwise the record is read again at the
    // position the fill noted.
    if (const auto it = m_readStored.constFind(key); it != m_readStored.constEnd())
        return *it;
    const auto at = m_readAt.constFind(key);
    if (at == m_readAt.constEnd())
        return {};
    m_read.Move(*at);
    return RowMerge::ReadOf(m_read);
}

void CHFGrid::SetReadValues(int row, const QVariantMap& values)
{
    // When no fill set a key column, the ID column serves.
    if (m_readKeyCol < 0)
        m_readKeyCol = ColIndex(QStringLiteral("ID"));
    if (m_readKeyCol < 0 || row < m_model.FixedRows() || row >= m_model.Rows())
        return;
    const QString key = m_model.TextMatrix(row, m_readKeyCol);
    if (!key.isEmpty())
        m_readStored.insert(key, values);
}

QString CHFGrid::fieldFormat(const QString& fieldName) const
{
    const QString key = fieldName.toLower();
    auto it = m_formats.constFind(key);
    if (it == m_formats.constEnd()) {
        // Asked once per field: an unknown field must not raise its message for every value.
        double width = -1;
        QString format;
        modCamp::GetColumnCaption(m_form, fieldName, width, format);
        // Unknown fields are cached too, with an empty format.
        it = m_formats.insert(key, format);
    }
    return *it;
}

QString CHFGrid::FormatValue(const Recordset& rs, int fieldIndex) const
{
    return FormatVariant(rs.Value(fieldIndex), fieldFormat(rs.FieldName(fieldIndex)));
}

QString CHFGrid::FormatValue(const QString& fieldName, const QVariant& value) const
{
    return FormatVariant(value, fieldFormat(fieldName));
}

QString CHFGrid::FormatVariant(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull()) {
        // A null amount shows as zero in its format, for example "0,00". Any other null shows
        // empty.
        if (format == modCamp::kFormatAmount || format == modCamp::kFormatOneDecimal)
            return formatNumber(0, format);
        return QString();
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Waar") : QStringLiteral("Onwaar");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Whole numbers are written plainly, without the locale.
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), format);
    case QMetaType::QDate:
        // A date alone is a date at midnight, so the general format shows only the date.
        return formatDate(QDateTime(value.toDate(), QTime(0, 0)), format);
    case QMetaType::QDateTime:
        return formatDate(value.toDateTime(), format);
    default:
        break;
    }
    const QString text = value.toString();
    if (isDbDateText(text)) {
        // Read by hand: parsing with a format string costs more than the rest of a fill.
        auto num = [&text](int from, int len) {
            int v = 0;
            for (int i = from; i < from + len; ++i)
                v = v * 10 + (text.at(i).unicode() - '0');
            return v;
        };
        const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), sec = num(17, 2);
        // A stored date text is read digit by digit. When any part is out of range it goes through
        // QDateTime instead, and an invalid date then gives an empty text.
        if (QDate::isValid(y, mo, d) && QTime::isValid(h, mi, sec))
            return formatDateParts(y, mo, d, h, mi, sec, 0, format);
        return formatDate(QDateTime(QDate(y, mo, d), QTime(h, mi, sec)), format);
    }
    return text;
}

QString CHFGrid::PensionLetter(qint64 code)
{
    static const char* letters[] = {"-", "-", "H", "H", "-", "-", "V", "V"};
    // Example: 3 gives "H", 6 gives "V", and 8 or a negative code gives an empty text.
    return code >= 0 && code <= 7 ? QString::fromLatin1(letters[code]) : QString();
}

void CHFGrid::DoEdit(int keyAscii)
{
    FinishEdit();
    // An edit begun is no typing yet, nor is a blank line added for it: an edit through a dialog
    // finds the grid marked only for what was typed before.
    const bool typed = DataChanged;
    // On the rent grid, when OnGrid is false, a rent row is added and made current before the
    // edit.
    if (m_name == kGridRent && !OnGrid) {
        modCamp::AddRentRow(*this);
        m_model.SetRow(m_model.Rows() - 1);
    }
    DataChanged = typed;
    const int row = m_model.Row(), col = m_model.Col();
    bool cancel = false;
    // A handler can refuse the edit, and the text box then stays hidden.
    emit BeforeCellEdit(row, col, cancel);
    if (cancel)
        return;
    DataChanged = true;
    if (!m_textBox)
        Init(m_view, nullptr);
    // Control keys and space open the box with the cell's text. Any other character replaces the
    // text, so typing "a" starts with "a".
    if (keyAscii >= 0 && keyAscii <= 32) {
        m_textBox->setText(m_model.TextMatrix(row, col));
        m_textBox->setCursorPosition(m_textBox->text().size());
    } else {
        const char32_t ch = char32_t(keyAscii);
        m_textBox->setText(QString::fromUcs4(&ch, 1));
        m_textBox->setCursorPosition(m_textBox->text().size());
    }
    if (m_view) {
        const QModelIndex idx = m_model.index(row - 1, col - 1);
        m_view->scrollTo(idx);
        // The rectangle is in viewport coordinates, matching the text box's parent.
        m_textBox->setGeometry(m_view->visualRect(idx));
    }
    m_editRow = row;
    m_editCol = col;
    m_editPending = true;
    m_textBox->show();
    m_textBox->raise();
    m_textBox->setFocus();
}

void CHFGrid::FinishEdit()
{
    if (!m_editPending)
        return;
    m_editPending = false;  // before anything that moves the focus, which would finish again
    const QString text = m_textBox ? m_textBox->text() : QString();
    if (m_textBox)
        m_textBox->hide();
    // The text is written even when unchanged, and AfterCellEdit follows every finished edit.
    m_model.SetTextMatrix(m_editRow, m_editCol, text);
    emit AfterCellEdit(m_editRow, m_editCol);
}

void CHFGrid::EditKeyCode(int keyCode, int shift)
{
    Q_UNUSED(shift);
    switch (keyCode) {
    case kKeyEnter:
        FinishEdit();
        if (m_view)
            m_view->setFocus();
        break;
    case kKeyEscape:
        // Escape drops the edit without writing it and without AfterCellEdit.
        m_editPending = false;
        if (m_textBox)
            m_textBox->hide();
        if (m_view)
            m_view->setFocus();
        break;
    case kKeyLeft:
    case kKeyRight: {
        FinishEdit();
        if (m_view)
            m_view->setFocus();
        // Hidden columns (width 0) are stepped over: the user cannot see a cell in them.
        const int step = keyCode == kKeyLeft ? -1 : 1;
        // The search stops at the fixed column and at the last column. When no visible column is
        // found, the current cell stays.
        for (int c = m_model.Col() + step; c >= m_model.FixedCols() && c < m_model.Cols(); c += step) {
            if (m_model.ColWidth(c) != 0) {
                m_model.SetCol(c);
                break;
            }
        }
        break;
    }
    case kKeyUp:
    case kKeyDown: {
        FinishEdit();
        if (m_view)
            m_view->setFocus();
        const int r = m_model.Row() + (keyCode == kKeyUp ? -1 : 1);
        // Moves only within the data rows.
        if (r >= m_model.FixedRows() && r < m_model.Rows())
            m_model.SetRow(r);
        break;
    }
    default:
        break;
    }
}

void CHFGrid::DeleteCell()
{
    const int row = m_model.Row(), col = m_model.Col();
    // Clears the current cell and reports it like a finished edit. DataChanged is not set.
    m_model.SetTextMatrix(row, col, QString());
    emit AfterCellEdit(row, col);
}

bool CHFGrid::IsDataRowAt(const QPoint& viewportPos) const
{
    return m_view && m_view->indexAt(viewportPos).isValid();
}

bool CHFGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textBox && m_textBox) {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            switch (ke->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: EditKeyCode(kKeyEnter); return true;
            case Qt::Key_Escape: EditKeyCode(kKeyEscape); return true;
            case Qt::Key_Left: EditKeyCode(kKeyLeft); return true;
            case Qt::Key_Up: EditKeyCode(kKeyUp); return true;
            case Qt::Key_Right: EditKeyCode(kKeyRight); return true;
            case Qt::Key_Down: EditKeyCode(kKeyDown); return true;
            default: break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus moving to a popup, such as a context menu, leaves the edit open.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                FinishEdit();
        }
    } else if (watched == m_view && m_view) {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Delete) {
                DeleteCell();
                return true;
            }
            const QString text = ke->text();
            // Keys without text, Ctrl or Alt combinations, Escape and Tab stay with the view, so
            // its own navigation keeps working.
            if (ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab
                || text.isEmpty() || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            // The first code point of the typed text begins the edit.
            DoEdit(int(text.toUcs4().value(0)));
            return true;
        }
        // The view getting focus back writes any edit still pending.
        if (event->type() == QEvent::FocusIn)
            FinishEdit();
    }
    return QObject::eventFilter(watched, event);
}

void CHFGrid::applyLayout()
{
    // Skipped while the model's Redraw is off.
    if (!m_view || !m_model.Redraw())
        return;
    const double tpp = modCamp::TwipsPerPixel(m_view);
    const int def = m_view->horizontalHeader()->defaultSectionSize();
    for (int c = 1; c < m_model.Cols(); ++c) {
        const double w = m_model.ColWidth(c);
        if (w == 0) {
            m_view->setColumnHidden(c - 1, true);
        } else {
            m_view->setColumnHidden(c - 1, false);
            // Widths in twips become pixels, so 1500 twips at 15 twips per pixel is 100 pixels. A
            // width of -1 takes the header's default size.
            m_view->setColumnWidth(c - 1, w < 0 ? def : qRound(w / tpp));
        }
    }
}

void CHFGrid::syncViewCurrent()
{
    if (!m_view || m_syncing || !m_model.Redraw())
        return;
    // Guarded so the view's currentChanged handler does not finish an edit or move the model back.
    m_syncing = true;
    m_view->setCurrentIndex(m_model.index(m_model.Row() - 1, m_model.Col() - 1));
    m_syncing = false;
}
