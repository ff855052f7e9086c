#pragma once
#include "core/util/modCampFormats.h"

#include <QString>
#include <array>

class QFont;
class QWidget;
class CHFGrid;

// The core's part of modCamp: the grid column catalogue and the small services the shared grid
// and the invoice layout need. The stays folder reopens the namespace for the reservation work.
namespace modCamp {

// The caption shown above a column for a field name, with its width in twips (0 hidden, -1 the
// grid's default) and its display format. Widths that depend on text are measured with frm's
// font; without a window they stay as they came in. An unknown field shows "no Namemapping for
// : <name>" and answers the name, width -1 and no format. The last argument is left untouched.
QString GetColumnCaption(const QWidget* frm, const QString& fieldName, double& width, QString& format, int& unused);
// The same without the untouched argument.
QString GetColumnCaption(const QWidget* frm, const QString& fieldName, double& width, QString& format);

// Screen twips per pixel across for a window (15 at 96 dpi); 15 without a window or screen.
double TwipsPerPixel(const QWidget* w = nullptr);

// The pixels a grid cell needs to show a text whole, on one line, in a font: the text, the
// margins on both sides and the grid line.
int CellWidth(const QFont& font, const QString& text);

// Appends one row to a stays grid, named by the number of keyed rows plus 1. Never fails.
void AddRentRow(CHFGrid& grid);

// Fills gInvoiceLayoutDefaults with the eleven default measures of the invoice layout.
void SetInvoiceLayoutDefaults();
}

// The eleven default measures of the invoice layout, in index order; filled at start-up.
extern std::array<double, 11> gInvoiceLayoutDefaults;
