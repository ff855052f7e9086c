#pragma once
#include "core/util/OfficePackage.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <stdexcept>

class XmlNode;
class XmlTree;

// A spreadsheet workbook (.xlsx, or a template .xltx) opened from its package to fill cells
// through the workbook's defined names and to save it as a new ordinary workbook. Only the parts
// it needs are read: the workbook (sheets, defined names), the sheets' cells and the shared
// strings; every other part (styles, drawings, macros) is carried over untouched and nothing of
// it is ever run.
class XlsxWorkbook {
public:
    // A failure with a Dutch text for the user.
    struct Error : std::runtime_error {
        explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text(text) {}
        QString text;
    };

    struct DefinedName {
        QString name;
        QString ref;          // as written: "Blad1!$B$3", "'Mijn blad'!$B$3:$C$4", "#REF!"
        int localSheet = -1;  // the sheet (index) a sheet-level name belongs to; -1 workbook-level
    };

    // Reads a workbook package. Throws Error when the file cannot be read or holds no workbook.
    static XlsxWorkbook Open(const QString& path);
    // Reads a workbook from a package already open. Throws Error.
    static XlsxWorkbook FromPackage(const OfficePackage& package);
    XlsxWorkbook(XlsxWorkbook&&) noexcept;
    XlsxWorkbook& operator=(XlsxWorkbook&&) noexcept;
    ~XlsxWorkbook();

    QStringList SheetNames() const;
    QList<DefinedName> DefinedNames() const;
    // Adds a workbook-level name.
    void AddDefinedName(const QString& name, const QString& ref);
    // Removes every name of that name; answers whether one went.
    bool RemoveDefinedName(const QString& name);

    // A reference's sheet and first cell ("'Mijn blad'!$B$3:$C$4" -> "Mijn blad", "B3"); false for a
    // broken reference (#REF!), one without a sheet or not a cell.
    static bool SplitRef(const QString& ref, QString& sheet, QString& cell);
    // A sheet-qualified absolute reference ("TavoData!$B$5"), the sheet quoted when it must be.
    static QString MakeRef(const QString& sheet, int column, int row);

    // Writes a value into a cell of a sheet: a text (inline, control characters removed), a whole
    // or decimal number, a yes/no, a date or date-time (as a date serial; the cell's own number
    // format shows it), or an invalid QVariant to empty the cell. A formula in the cell goes; its
    // style stays. Throws Error for an unknown sheet or cell.
    void SetCell(const QString& sheet, const QString& cell, const QVariant& value);
    // A cell's value as stored: text, double, bool, or an invalid QVariant when empty.
    QVariant Cell(const QString& sheet, const QString& cell) const;
    // The number of the last row of a column that holds a value; 0 when none.
    int LastRow(const QString& sheet, int column) const;

    // Whether the cell's style wraps its text (false for a cell without style or styles).
    bool CellWraps(const QString& sheet, const QString& cell) const;
    // A column's width in characters: its own, else the sheet's default, else 8.43.
    double ColumnWidth(const QString& sheet, int column) const;
    // A row's height in points (its own, else the sheet's default, else 15); at least `points`
    // after GrowRow, which sets it as the row's own height when it was lower.
    double RowHeight(const QString& sheet, int row) const;
    void GrowRow(const QString& sheet, int row, double points);
    // Prints the sheet on one page: fitted to one page wide and one page high. Throws Error.
    void FitToOnePage(const QString& sheet);

    // Saves as an ordinary workbook (a template becomes a workbook; the formula chain is dropped so
    // the application rebuilds it, and formulas are calculated on opening). Throws Error.
    void SaveAs(const QString& path) const;
    // The same as a new file in folder under name, or under name with the first free counter
    // (never over another file); answers the path. Throws Error.
    QString SaveNew(const QString& folder, const QString& name, FreeFile::Shape shape) const;
    // The package as it would be saved.
    OfficePackage Package() const;

    // The date serial of a day and time (1 = 1900-01-01 as spreadsheets count).
    static double DateSerial(const QDateTime& dt);
    // "B3" -> column 2, row 3; false when it is no cell.
    static bool ParseCell(const QString& cell, int& column, int& row);
    // A formula as it reads in a cell rows lower and columns further right: relative references
    // move, absolute parts ($) stay; a reference moved off the sheet becomes #REF!.
    static QString ShiftFormula(const QString& formula, int rows, int columns);
    static QString ColumnName(int column);

private:
    XlsxWorkbook();
    QString sheetPart(const QString& sheet) const;
    XmlTree& sheetTree(const QString& sheet) const;
    // The cells using shared formula si (first cell at column, row) each get it as their own.
    static void unshareFormula(XmlNode* sheetData, const QString& si, const QString& formula, int column, int row);

    OfficePackage m_package;
    std::unique_ptr<XmlTree> m_workbook;
    QString m_workbookPart;
    QStringList m_sheets;
    QMap<QString, QString> m_sheetParts;  // sheet name -> part name
    mutable std::map<QString, std::unique_ptr<XmlTree>> m_sheetTrees;  // read when first used
    QStringList m_shared;
    QString m_stylesPart;  // "" when the workbook has no styles
};
