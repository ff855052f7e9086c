/*
 * Adapts a CHFGrid to the ILineGrid interface used by the stays line operations. It holds only a
 * reference, so the grid must outlive this object.
 */
#pragma once
#include "stays/modCampLines.h"

class CHFGrid;

// The editor's grid component as the line operations of the stays folder see it.
class GridLines : public ILineGrid {
public:
    explicit GridLines(CHFGrid& grid) : m_grid(grid) {}
    int LastRow() const override;
    QString Cell(int row, const QString& column) const override;
    QString CellAt(int row, int col) const override;
    void SetCell(int row, const QString& column, const QString& text) override;
    bool Changed() const override;
    void SetChanged(bool changed) override;
    void RemoveRow(int row) override;
    QVariantMap ReadRow(int row) const override;
    void SetReadRow(int row, const QVariantMap& values) override;
    QString ShowText(const QString& column, const QVariant& value) const override;
    QStringList Columns() const override;
    // The new object refers to the same CHFGrid, so it lasts only as long as that grid does.
    std::unique_ptr<ILineGrid> Lasting() const override { return std::make_unique<GridLines>(m_grid); }

private:
    CHFGrid& m_grid;
};
