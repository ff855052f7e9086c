#include "stays/ui/GridTextOf.h"

#include "core/ui/CHFGrid.h"

#include <stdexcept>

GridText GridTextOf(const CHFGrid& grid)
{
    const CHFGridModel& m = grid.Grid();
    QStringList fields{QString()};  // column 0 holds the row names
    for (int c = 1; c < m.Cols(); ++c) {
        try {
            fields << grid.Field(c);
        } catch (const std::out_of_range&) {
            // Columns past the last fill carry no field: they are not part of the document.
            break;
        }
    }
    QList<QStringList> rows;
    for (int r = m.FixedRows(); r < m.Rows(); ++r) {
        QStringList cells;
        bool empty = true;
        for (int c = 0; c < fields.size(); ++c) {
            cells << m.TextMatrix(r, c);
            if (c > 0 && !cells.last().isEmpty())
                empty = false;
        }
        if (!empty)
            rows << cells;
    }
    return GridText(fields, rows);
}
