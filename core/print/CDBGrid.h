#pragma once
#include "core/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

class CPrinter;

// The companion of a list grid for one action: copy its rows to the clipboard, or print them as
// a paged list with the company block, a title, column captions, rules and page numbers. The
// window describes the grid's columns (in field order of the rows) and hands the rows over;
// core/ui's DBGridView reads both from a QTableView.
class CDBGrid {
public:
    struct Column {
        QString caption;
        QString dataField;
        int width = 1500;  // twips
        bool visible = true;
        enum Kind { Text,
                    Memo,
                    Bool,
                    Number,
                    Date } kind = Text;
        QString format;  // a number format for FormatAmount ("0.00"); "" writes the value as text
    };

    QList<Column> Columns;
    Recordset grs;           // the rows to copy or print; grid column i is field i
    double FontSize = 8.25;  // the grid's font size, points
    bool Grdlines = true;    // a rule after every five rows

    QString Title() const { return m_title; }
    void SetTitle(const QString& titel) { m_title = titel; }
    int Orientation() const { return m_orientation; }  // 1 portrait, 2 landscape; 0 before CalcOrientation

    // The text after the first underscore, further underscores as blanks, first letter upper
    // case and the rest lower case ("tbl_first_name" gives "First name").
    static QString GetAutoCaption(const QString& caption);
    // Captions made readable and columns whose caption ends in "id" hidden, as asked.
    void ReFormatGrid(bool formatCaptions, bool formatWidth, bool formatVisible);

    // The clipboard text: a caption line and one line per row (at most maxRows rows), values as
    // plain text, tab between fields, CR LF after each line. "" when there are no rows.
    QString CopyText(bool onlyVisibleCols, int maxRows) const;
    // Puts CopyText on the clipboard (nothing happens without rows).
    void CopyToClipboard(bool onlyVisibleCols, int maxRows) const;

    // Lays the visible columns out in the list font and chooses the orientation that fits.
    void CalcOrientation(CPrinter& printer);
    // Prints the rows on the printer set up by the caller (Global::InitPrinterPage with
    // Orientation()); the caller ends the document.
    void PrintGrid(CPrinter& printer, int iStartPageCount);
    void PrintVertLines(CPrinter& printer, double xPosition, int maxIndex, double yMin, double yMax) const;

    // The list's SQL with its ORDER BY replaced: a final ";" dropped, an ORDER BY after the last
    // " AS " (or in the whole text without one) removed, then orderBy appended.
    static QString SortedSource(const QString& recordSource, const QString& orderBy);
    // " ORDER BY <expression> <direction>"; without an expression the list's own column at that
    // index (from 0) of its select list, by its place there: the same on both engines, whatever
    // the column is called and however many joined tables have a field of that name.
    static QString OrderByText(int column, const QString& expression, const QString& direction);
    // The direction after a sort: "ASC" becomes "DESC", anything else "ASC".
    static QString NextSortDirection(const QString& direction);

    // The text wrapped into the width as printed: lines joined with CR LF; lineCount their number.
    static QString WrapText(CPrinter& printer, const QString& text, double width, int& lineCount);
    // The left edge of column i (and at index Columns.size() the total width), after CalcOrientation.
    double LeftEdge(int i) const { return m_left.value(i); }
    double TotalWidth() const { return m_total; }

private:
    QString cellText(int col) const;
    double rightEdge(int col) const;
    void printHeader(CPrinter& printer);
    void lineAcross(CPrinter& printer) const;
    void rule(CPrinter& printer) const;
    void pageNumber(CPrinter& printer, int page);

    QString m_title;
    int m_orientation = 0;
    QString m_printerFont;
    double m_printerFontSize = 0;
    QString m_listFont = QStringLiteral("Arial Narrrow");
    double m_listFontSize = 0;
    double m_gap = 0;
    QList<double> m_left;
    int m_lastVisible = -1;
    double m_total = 0;
    double m_top = 0, m_bottom = 0;
    double m_listTop = 0;
    double m_step = 0;
};
