/*
 * Shows query results in table views and keeps their columns' look. RecordsetModel reads a
 * recordset's values once and formats them per column. CDataControl reopens its RecordSource and
 * hands the rows to that model. DBGridView reads a view's columns into a CDBGrid companion,
 * applies its captions and visibility, and restores or saves widths per view Tag in QSettings.
 * Global re-sorts a control by rewriting its source and sizes a grid to fit its container.
 */
#include "core/ui/DBGridView.h"

#include "core/app/Globals.h"
#include "core/ui/CHFGrid.h"
#include "core/app/MessageService.h"
#include "core/db/modTempDB.h"
#include "core/util/modMath.h"

#include <QApplication>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>

// One direction shared by every SortGrid call: each call sorts by it and then stores the next
// direction in its place.
QString gSortDirection;

namespace {
// Widths are kept in twips and views use pixels: 1500 twips is 100 px.
constexpr int kTwipsPerPixel = 15;
}

// ----- RecordsetModel -------------------------------------------------------------------------

void RecordsetModel::SetRecordset(const Recordset& rows)
{
    beginResetModel();
    // Compared before m_rows is replaced, so a refill with the same field names, such as a
    // re-sort, keeps the captions set through setHeaderData and the column formats.
    const bool sameFields = rows.FieldNames() == m_rows.FieldNames();
    m_rows = rows;
    m_values.clear();
    m_values.reserve(size_t(rows.RecordCount()));
    // Values are read into m_values once so that data() never moves the recordset's cursor; the
    // cursor goes back to the first record afterwards.
    for (m_rows.MoveFirst(); !m_rows.IsEOF(); m_rows.MoveNext()) {
        QVariantList row;
        row.reserve(m_rows.FieldCount());
        for (int c = 0; c < m_rows.FieldCount(); ++c)
            row << m_rows.Value(c);
        m_values.push_back(std::move(row));
    }
    m_rows.MoveFirst();
    if (!sameFields) {
        m_captions = m_rows.FieldNames();
        m_formats.clear();
        m_alignments.clear();
    }
    endResetModel();
}

void RecordsetModel::SetColumnLook(int column, Qt::Alignment alignment, const QString& format)
{
    // A column the recordset lacks is ignored; the lists grow on demand, and any columns skipped
    // over get no format and left alignment.
    if (column < 0 || column >= m_rows.FieldCount())
        return;
    while (m_formats.size() <= column) {
        m_formats.append(QString());
        m_alignments.append(Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_formats[column] = format;
    m_alignments[column] = alignment;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

// With no format the value's text is shown. Under "0.00" the value 3.5 goes through FormatAmount,
// while a text value keeps its text; other formats such as "Short Date" go to
// CHFGrid::FormatVariant.
QString RecordsetModel::DisplayText(int row, int column) const
{
    const QVariant v = Value(row, column);
    const QString format = m_formats.value(column);
    if (format.isEmpty())
        return modMath::NzString(v);
    // A number mask writes numbers only; every other value keeps its text.
    if (format.startsWith(QLatin1Char('0')) || format.startsWith(QLatin1Char('#')))
        return modMath::IsNumeric(v) ? modMath::FormatAmount(v, format) : modMath::NzString(v);
    return CHFGrid::FormatVariant(v, format);
}

QVariant RecordsetModel::Value(int row, int column) const
{
    // A row out of range gives an invalid value, as does a column past the row's end.
    if (row < 0 || row >= int(m_values.size()))
        return {};
    return m_values[size_t(row)].value(column);
}

int RecordsetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.RecordCount(); }

int RecordsetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.FieldCount(); }

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(ColumnAlignment(index.column()));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return DisplayText(index.row(), index.column());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_captions.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecordsetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Only existing horizontal captions can be renamed, and only in the display or edit role.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_captions[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

// ----- CDataControl ---------------------------------------------------------------------------

CDataControl::CDataControl(Database* db, QObject* parent) : QObject(parent), m_db(db), m_model(new RecordsetModel(this)) {}

void CDataControl::Refresh()
{
    // A list of a work table this connection has not made yet shows it empty.
    modTempDB::EnsureWorkTablesOf(*m_db, RecordSource);
    Recordset rows = m_db->Open(RecordSource, Parameters);
    // Field names are replaced only when FieldNames has as many entries as the result and they
    // differ; the values are re-read into a new recordset under those names. With any other count
    // the query's own names stay. SortGrid catches a DbError raised here.
    if (!FieldNames.isEmpty() && FieldNames.size() == rows.FieldCount() && FieldNames != rows.FieldNames()) {
        std::vector<QVariantList> values;
        values.reserve(size_t(rows.RecordCount()));
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
            QVariantList row;
            row.reserve(rows.FieldCount());
            for (int c = 0; c < rows.FieldCount(); ++c)
                row << rows.Value(c);
            values.push_back(std::move(row));
        }
        rows = Recordset(FieldNames, std::move(values));
    }
    m_model->SetRecordset(rows);
}

// ----- DBGridView -----------------------------------------------------------------------------

namespace DBGridView {

QList<CDBGrid::Column> ColumnsOf(const QTableView* view)
{
    QList<CDBGrid::Column> out;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return out;
    const auto* rs = qobject_cast<const RecordsetModel*>(model);
    for (int c = 0; c < model->columnCount(); ++c) {
        CDBGrid::Column col;
        col.caption = model->headerData(c, Qt::Horizontal).toString();
        col.dataField = rs ? rs->FieldName(c) : col.caption;
        col.width = view->columnWidth(c) * kTwipsPerPixel;
        col.visible = !view->isColumnHidden(c);
        col.kind = CDBGrid::Column::Text;
        // The kind comes from the first non-null value in the column: for example an Int makes it
        // Number. A column holding only nulls, or a view without a RecordsetModel, stays Text.
        if (rs)
            for (int r = 0; r < rs->rowCount(); ++r) {
                const QVariant v = rs->Value(r, c);
                if (v.isNull() || !v.isValid())
                    continue;
                switch (v.typeId()) {
                case QMetaType::Bool: col.kind = CDBGrid::Column::Bool; break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Double: col.kind = CDBGrid::Column::Number; break;
                case QMetaType::QDate:
                case QMetaType::QDateTime: col.kind = CDBGrid::Column::Date; break;
                default: break;
                }
                // The search stops at the first non-null value, whatever its type.
                break;
            }
        out << col;
    }
    return out;
}

void Grid(CDBGrid& companion, QTableView* view)
{
    // The steps run in order: read the view's columns, let the companion reformat them, push
    // captions and visibility back, then let stored widths override. A stored 1507 twips becomes
    // (1507 + 7) / 15 = 100 px.
    companion.Columns = ColumnsOf(view);
    companion.ReFormatGrid(true, true, true);
    if (view->font().pointSizeF() > 0)
        companion.FontSize = view->font().pointSizeF();
    const QString tag = view->property("Tag").toString();
    QSettings settings;
    for (int c = 0; c < companion.Columns.size(); ++c) {
        const CDBGrid::Column& col = companion.Columns[c];
        if (view->model())
            view->model()->setHeaderData(c, Qt::Horizontal, col.caption);
        view->setColumnHidden(c, !col.visible);
        if (!tag.isEmpty()) {
            const int stored = settings.value(tag + QLatin1Char('/') + col.dataField, 0).toInt();
            if (stored > 0) {
                view->setColumnWidth(c, (stored + kTwipsPerPixel / 2) / kTwipsPerPixel);
                companion.Columns[c].width = stored;
            }
        }
    }
    // The property makes sure each view is connected only once. The handler reads the Tag and
    // model anew on every resize and stores the new width in twips under Tag/field.
    if (!view->property("tavoKeepsWidths").toBool()) {
        view->setProperty("tavoKeepsWidths", true);
        QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, view, [view](int section, int, int newSize) {
            const QString t = view->property("Tag").toString();
            const auto* rs = qobject_cast<const RecordsetModel*>(view->model());
            if (t.isEmpty() || !rs)
                return;
            QSettings().setValue(t + QLatin1Char('/') + rs->FieldName(section), newSize * kTwipsPerPixel);
        });
    }
}
}

// ----- Global ---------------------------------------------------------------------------------

namespace Global {

void SortGrid(QTableView* grid, CDataControl& data, int colIndex, const QString& sortExpression)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the query runs.
    QCoreApplication::processEvents();
    const QString orderBy = CDBGrid::OrderByText(colIndex, sortExpression, gSortDirection);
    // The direction advances before the refresh, so a sort that fails still flips it.
    gSortDirection = CDBGrid::NextSortDirection(gSortDirection);
    const QString kept = data.RecordSource;
    data.RecordSource = CDBGrid::SortedSource(kept, orderBy);
    try {
        data.Refresh();
    } catch (const DbError& e) {
        // On failure the unsorted source is restored and reopened; a missing field is not
        // reported, while other errors and a failed second refresh are.
        data.RecordSource = kept;
        if (e.number != DbErr::FieldNotFound)
            Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("Global: SortGrid"));
        try {
            data.Refresh();
        } catch (const DbError& again) {
            Msg::Box(QStringLiteral("%1: %2").arg(again.number).arg(again.description), QStringLiteral("Global: SortGrid"));
        }
    }
    if (grid)
        grid->clearSelection();
    QApplication::restoreOverrideCursor();
}

void SizeGrid(QWidget* container, QWidget* grid, const QVariant& top, const QVariant& left, const QVariant& width, const QVariant& height)
{
    if (!container || !grid)
        return;
    // Only the text "AUTO" changes a side; other values leave the grid's current geometry.
    const auto isAuto = [](const QVariant& v) { return v.toString() == QLatin1String("AUTO"); };
    // A margin of 120 twips is 8 px.
    const int margin = 120 / kTwipsPerPixel;
    QRect g = grid->geometry();
    if (isAuto(top))
        g.moveTop(margin);
    if (isAuto(left))
        g.moveLeft(margin);
    // Width and height are worked out after left and top have moved: with a container 800 px wide
    // and left and width both AUTO, the width is 800 - 8 - 8 = 784; a negative result becomes 0.
    if (isAuto(width))
        g.setWidth(qMax(0, container->width() - g.left() - margin));
    if (isAuto(height))
        g.setHeight(qMax(0, container->height() - g.top() - margin));
    grid->setGeometry(g);
}
}
