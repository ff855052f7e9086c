/*
 * Shared helpers for a read-only list grid. SetUp binds a QTableView to a data control's model and
 * sets its selection and look. TextWidth measures a column through the grid's own style.
 * MarkActive and the row helpers track the chosen list and the current row. Copy and Print give
 * the grid's shown columns and a recordset to a CDBGrid, which does the clipboard copy or the
 * printing. The helpers keep no state of their own; each works only on the widgets and rows it is
 * given.
 */
#include "reports/ui/ListGrid.h"
#include "reports/ui/WaitPointer.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/print/CDBGrid.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/modPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace ListGrid {

void SetUp(QTableView* grid, CDataControl* data)
{
    grid->setModel(data->Model());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    // Row height follows the grid's font: the text height plus 6 pixels, so a 16-pixel font gives
    // 22-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(false);
}

int TextWidth(const QTableView* grid, const QString& text)
{
    // The cell as the grid's style sizes it, with its text margins and rounding, as it is painted.
    QStyleOptionViewItem opt;
    opt.initFrom(grid->viewport());
    opt.font = grid->font();
    opt.fontMetrics = grid->fontMetrics();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = text;
    opt.widget = grid;
    // The extra pixel is the grid line drawn beside the cell, and it is counted only when the grid
    // shows its lines.
    return grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), grid).width() + (grid->showGrid() ? 1 : 0);
}

void MarkActive(const QList<QPushButton*>& buttons, QComboBox* extras, int index)
{
    for (QPushButton* b : buttons) {
        QFont f = b->font();
        f.setBold(false);
        b->setFont(f);
    }
    QFont f = extras->font();
    // The choice box is bold only for a negative index, so picking a button makes it normal again.
    f.setBold(index < 0);
    extras->setFont(f);
    // An index past the last button leaves every button and the choice box normal.
    if (index >= 0 && index < buttons.size()) {
        QFont bold = buttons[index]->font();
        bold.setBold(true);
        buttons[index]->setFont(bold);
    }
}

int CurrentRow(const QTableView* grid)
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void SelectRow(QTableView* grid, int row)
{
    const QAbstractItemModel* model = grid->model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    int col = 0;
    // Hidden leading columns are skipped so the current cell is one the user sees; the loop stops
    // at the last column even when every column is hidden, so the index stays inside the model.
    while (col < model->columnCount() - 1 && grid->isColumnHidden(col))
        ++col;
    grid->setCurrentIndex(model->index(row, col));
    grid->selectRow(row);
}

void Copy(QTableView* grid, const Recordset& rows)
{
    {
        // The inner block ends the wait pointer before the message box opens, so the box is not
        // shown under the hourglass.
        WaitPointer wait;
        CDBGrid companion;
        companion.Columns = DBGridView::ColumnsOf(grid);
        companion.grs = rows;
        companion.CopyToClipboard(true, 50000);
    }
    Msg::Box(u"Data is in Clipboard !"_s, u"Copy"_s, Msg::Ok, Msg::Information);
}

void Print(QTableView* grid, const Recordset& rows, const QString& title, bool gridLines)
{
    if (rows.RecordCount() == 0) {
        Msg::Box(u"Geen gegevens om af te drukken!"_s, u"Druk"_s, Msg::Ok, Msg::Information);
        return;
    }
    WaitPointer wait;
    modPrint::SelectSectionPrinter(QString::fromLatin1(modPrint::kReports));
    CDBGrid companion;
    companion.Columns = DBGridView::ColumnsOf(grid);
    companion.grs = rows;
    // A font sized in pixels reports a point size of -1; the print then falls back to 8.25 points.
    companion.FontSize = grid->font().pointSizeF() > 0 ? grid->font().pointSizeF() : 8.25;
    companion.SetTitle(title);
    CPrinter& printer = Printer();
    // The orientation is worked out against the printer before the page is set up with it two
    // steps later.
    companion.CalcOrientation(printer);
    companion.Grdlines = gridLines;
    Global::InitPrinterPage(companion.Orientation());
    companion.PrintGrid(printer, 1);
    printer.EndDoc();
}
}  // namespace ListGrid
