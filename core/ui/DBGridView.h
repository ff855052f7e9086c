#pragma once
#include "core/db/Database.h"
#include "core/print/CDBGrid.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QVariant>
#include <vector>

class QTableView;
class QWidget;

// The rows of a Recordset shown in a list grid: one column per field, captions editable.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRecordset(const Recordset& rows);
    const Recordset& Rows() const { return m_rows; }
    QString FieldName(int column) const { return m_rows.FieldName(column); }
    QVariant Value(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    // How a column shows its values: the alignment, and a display format ("0.00" for numbers, a
    // date format such as "Short Date" for stored dates); values the format does not fit show as
    // they are. Kept until the fields of the rows change.
    void SetColumnLook(int column, Qt::Alignment alignment, const QString& format);
    QString ColumnFormat(int column) const { return m_formats.value(column); }
    Qt::Alignment ColumnAlignment(int column) const { return m_alignments.value(column, Qt::AlignLeft | Qt::AlignVCenter); }
    // The value of a cell as the column shows it.
    QString DisplayText(int row, int column) const;

private:
    Recordset m_rows;
    std::vector<QVariantList> m_values;  // the rows by position, for the view's many reads
    QStringList m_captions;
    QList<QString> m_formats;
    QList<Qt::Alignment> m_alignments;
};

// The data control of a list: its SQL (values bound) read into its model on Refresh.
class CDataControl : public QObject {
    Q_OBJECT
public:
    explicit CDataControl(Database* db, QObject* parent = nullptr);
    QString RecordSource;
    Params Parameters;
    // The names the fields take, in select order, whatever the engine calls them (an engine may
    // fold or lose the case of a name); empty: the engine's names.
    QStringList FieldNames;
    // Reads the rows again; throws DbError (the model keeps its former rows then).
    void Refresh();
    RecordsetModel* Model() const { return m_model; }
    // A copy of the rows read (the original's recordset clone).
    Recordset Rows() const { return m_model->Rows(); }

private:
    Database* m_db;
    RecordsetModel* m_model;
};

namespace DBGridView {
// The view's columns as the companion reads them, in field order.
QList<CDBGrid::Column> ColumnsOf(const QTableView* view);
// CDBGrid.Grid: the companion takes the view's columns, captions made readable and ID columns
// hidden on the view too; widths kept under the view's "Tag" property (settings section) are put
// back, and every column the user resizes is kept there by its field name (twips).
void Grid(CDBGrid& companion, QTableView* view);
}

namespace Global {
// Sorts the list by the column (or by the expression): the data control's SQL gets that ORDER
// BY and is read again. An unknown column puts the former SQL back; other errors are shown,
// titled "Global: SortGrid".
void SortGrid(QTableView* grid, CDataControl& data, int colIndex, const QString& sortExpression = QString());
// Sizes a grid inside its container: each side given as the text "AUTO" gets 120 twips of room
// (top, left) or fills the container less 120 twips (width, height); other values leave it.
void SizeGrid(QWidget* container, QWidget* grid, const QVariant& top, const QVariant& left, const QVariant& width,
              const QVariant& height);
}
