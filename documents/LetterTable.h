#pragma once
#include <QList>
#include <QString>

// A table of a letter as the table routines build it and the letter writers draw it: a heading
// row and data rows of cells, column widths in points, how it is fitted.
struct LetterCell {
    enum Align { Default, Left, Centre, Right };
    QString text;  // a manual line break is character 11 (or CR-LF)
    Align align = Default;
    int span = 1;         // cells merged to the right
    bool middle = false;  // centred vertically (the heading row)
};

struct LetterTable {
    enum Fit { FitNone, FitContent, FitWindow };
    QString caption;              // a paragraph typed before the table (the history tables)
    QList<int> widths;            // points per column; 0: the column keeps its width
    QList<QList<LetterCell>> rows;  // rows[0] is the heading row
    Fit fit = FitNone;
    bool centred = false;  // the table centred on the page

    int Columns() const { return int(widths.size()); }
    // The cells of one row, for tests and plain-text letters.
    QStringList RowTexts(int row) const
    {
        QStringList t;
        for (const LetterCell& c : rows.value(row))
            t << c.text;
        return t;
    }
};
