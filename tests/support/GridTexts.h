#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTableView>

// The shown cells of a grid whose text its column cuts short, each as "caption: text" with the
// pixels it needs and has. What a
// cell needs is what the grid's own item delegate asks for it, margins included; the grid line
// takes a pixel of the column.
inline QStringList CutTexts(const QTableView* grid)
{
    const QAbstractItemModel* m = grid->model();
    QStyleOptionViewItem opt;
    opt.initFrom(grid->viewport());
    opt.font = grid->font();
    opt.fontMetrics = grid->fontMetrics();
    opt.widget = grid;
    QStringList cut;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const int room = grid->columnWidth(c) - (grid->showGrid() ? 1 : 0);
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex index = m->index(r, c);
            const int needs = grid->itemDelegateForIndex(index)->sizeHint(opt, index).width();
            if (needs > room)
                cut << QStringLiteral("%1: %2 (%3 of %4 pixels)")
                           .arg(m->headerData(c, Qt::Horizontal).toString(), m->data(index, Qt::DisplayRole).toString())
                           .arg(needs)
                           .arg(room);
        }
    }
    return cut;
}
