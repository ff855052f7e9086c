/*
 * Forwards each ILineGrid operation to the wrapped CHFGrid. Column names become indexes through
 * ColIndex, and cells are read and written through the grid's model.
 */
#include "stays/ui/GridLines.h"

#include "core/ui/CHFGrid.h"

int GridLines::LastRow() const { return m_grid.Grid().Rows() - 1; }

QString GridLines::Cell(int row, const QString& column) const
{
    const int col = m_grid.ColIndex(column);
    // An unknown column name gives an index below zero, which reads as an empty string instead of
    // a cell.
    return col < 0 ? QString() : m_grid.Grid().TextMatrix(row, col);
}

QString GridLines::CellAt(int row, int col) const { return m_grid.Grid().TextMatrix(row, col); }

void GridLines::SetCell(int row, const QString& column, const QString& text)
{
    const int col = m_grid.ColIndex(column);
    // A write to an unknown column is dropped without notice.
    if (col >= 0)
        m_grid.Grid().SetTextMatrix(row, col, text);
}

// The changed flag is the grid's own DataChanged, so setting it here is seen by the grid too.
bool GridLines::Changed() const { return m_grid.DataChanged; }

void GridLines::SetChanged(bool changed) { m_grid.DataChanged = changed; }

void GridLines::RemoveRow(int row) { m_grid.RemoveLastRow(row); }

QVariantMap GridLines::ReadRow(int row) const { return m_grid.ReadValues(row); }

void GridLines::SetReadRow(int row, const QVariantMap& values) { m_grid.SetReadValues(row, values); }

QString GridLines::ShowText(const QString& column, const QVariant& value) const { return m_grid.FormatValue(column, value); }

QStringList GridLines::Columns() const { return m_grid.Fields(); }
