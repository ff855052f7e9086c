#pragma once
#include "core/ui/DBGridView.h"

#include <QList>
#include <QString>

class QComboBox;
class QPushButton;
class QTableView;

// What the report window and the list window do alike with their list grid.
namespace ListGrid {
// A list grid bound to its data control: whole rows, one at a time, read-only, no row header.
void SetUp(QTableView* grid, CDataControl* data);
// The chosen list's button in bold (the choice box when index is below 0), the others normal.
void MarkActive(const QList<QPushButton*>& buttons, QComboBox* extras, int index);
// The width in pixels a column of the grid needs to show the text on one line, uncut: the cell
// the grid's style makes for it in the grid's font, and the grid line.
int TextWidth(const QTableView* grid, const QString& text);
// The grid's current row, -1 when none; selecting a row makes its first shown cell current.
int CurrentRow(const QTableView* grid);
void SelectRow(QTableView* grid, int row);
// Copies the shown columns of at most 50000 rows to the clipboard and says so.
void Copy(QTableView* grid, const Recordset& rows);
// Prints the rows as a table under the title on the report printer; an empty list prints
// nothing and says so. Throws DbError.
void Print(QTableView* grid, const Recordset& rows, const QString& title, bool gridLines);
}
