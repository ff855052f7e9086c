#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class CPrinter;

// A grid laid out like the planning board, as the grid print reads it: fixed rows on top, the
// last fixed column holding the row names, sizes in twips.
class PrintableGrid {
public:
    struct Look {
        QColor back = Qt::white;
        QColor fore = Qt::black;
        QImage picture;  // drawn at 15 twips a pixel, then fitted to the row's height
    };
    virtual ~PrintableGrid() = default;
    virtual int Rows() const = 0;
    virtual int FixedRows() const = 0;
    virtual int FixedCols() const = 0;
    virtual int ColWidth(int col) const = 0;
    virtual int RowHeight(int row) const = 0;
    virtual QString Text(int row, int col) const = 0;
    // The column's horizontal alignment in the cell's row (Qt::AlignLeft, AlignHCenter, AlignRight).
    virtual Qt::Alignment Alignment(int row, int col) const = 0;
    // The width of the grid's lines, in twips.
    virtual int GridLineWidth() const { return 15; }
    // The colours and picture of a body cell (asked only below the fixed rows, right of the names).
    virtual Look CellLook(int row, int col) const = 0;
};

// Prints the rows of such a grid as a table on the printer object: the name column, then the
// grid columns StartCol to EndCol that are wider than 100 twips, scaled down in width to fit the
// page; each cell with its text (wrapped in the column) and, when COLOR_SCHEMA is "YES", its
// colours; pictures always. One object per printout.
class CFGrid {
public:
    int StartCol = 0;
    int EndCol = 0;
    double MAX_GRID_PRINT_Y = 0;  // the printer y beyond which a page is full

    explicit CFGrid(CPrinter& printer);

    // Prints rows startRow to endRow from the current position while each ends above
    // MAX_GRID_PRINT_Y (the first row always); answers in lastPrintedRow the last row handled
    // (endRow when nothing could be printed, so a page loop always ends).
    void PrintFlexGrid(const PrintableGrid& grid, int startRow, int endRow, int& lastPrintedRow);

    // The printed texts of a row (trimmed; a last line that is a number dropped).
    QStringList GetPrintText(const PrintableGrid& grid, int row) const;
    // The lines a row of these printed texts takes (the most any of its cells wraps to).
    int RowLines(const QStringList& texts) const;
    // Cuts the next line that fits the width off the front of text; the rest stays in text.
    QString CalcText(QString& text, double width) const;
    // The printed columns (grid column numbers) and their left edges, one edge more than columns.
    const QList<int>& Columns() const { return m_cols; }
    const QList<double>& Edges() const { return m_edges; }

private:
    void InitPrintSpace(const PrintableGrid& grid);
    void GetPrintColor(const PrintableGrid& grid, int row);
    bool PrintRowText(const PrintableGrid& grid, int row, bool firstLine);
    void PrintRowLine(bool reset);

    CPrinter& m_printer;
    QList<int> m_cols;
    QList<double> m_edges;
    bool m_colors = false;
    double m_lastLineY = 0;
    bool m_hasLastLine = false;
    QStringList m_texts;
    QList<PrintableGrid::Look> m_looks;
};
