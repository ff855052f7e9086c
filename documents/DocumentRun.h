#pragma once
#include "core/settings/CDictionary.h"
#include "core/util/Vat.h"
#include "documents/DocumentLayout.h"
#include "stays/DocumentPrinting.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class CPrinter;
class Database;
class clsTotals;

// One print run of a reservation's or a bill's document (confirmation, invoice, credit note,
// bill, payment proof, payment slip) onto a printer object: the printer itself, a PDF file, the
// preview's pages or a test's recording all get the same pages from here. It owns the run state
// every section reads, the text primitives, the page flow and the VAT tables; the sections are
// spread over the files named for them (header, sections, totals, slip).
//
// Positions are twips from the top-left corner of the printable area. Amounts in the bag and in
// the grids include VAT.
class DocumentRun {
public:
    enum class Target {
        Printer,  // chooses the invoice or slip printer, its trays and duplex, and sends the pages
        Surface,  // draws on the printer object as it is set up (preview, tests)
    };

    DocumentRun(Database& db, CPrinter& printer, const clsTotals& bag, const DocumentPrinting::Job& job);

    // Before a run to the printer: the printer the run will choose made current and asked what the
    // document needs of the user (a PDF file). False when the user cancelled.
    bool Prepare();
    // The whole run; reports its own errors (message box titled "modPrint: PrintDocument at line"
    // and the step) and always sets gLeftMargin back from LEFT_MARGIN.
    void Run(Target target);

    // --- Text primitives, in the printer's current font.
    // Prints on the current line: "L" from x, "R" ending at x, "C" centred on x; another align
    // prints nothing and answers 0. Answers the x the text starts at, in whole twips.
    int PrintAligned(const QString& text, const QString& align, double x, bool endLine);
    // A line half a text height below the current y, from x to the amount column's right edge
    // plus "XX"; the position ends at its right end, half a text height lower.
    void PrintRule(double x);
    // Prints (or only measures) a text between left and right, wrapping at word ends and keeping
    // room for suffix and two blanks. Printing answers the wrapped lines and leaves the last line
    // open; measuring answers the lines the text takes less one.
    int PrintWrapped(const QString& text, double left, double right, bool doPrint, const QString& suffix);
    // Starts a new page, with its number at the foot of the old one and the continuation header,
    // when lines more text lines and extra twips do not fit above the bottom limit.
    void CheckPageBreak(double lines, double extra = 0);
    // Adds a VAT rate the tables lack, under the letter after the highest code; a known rate
    // changes nothing.
    void AddVatRate(double rate);
    // The room the VAT summary needs: (used rates + 6) text heights.
    int VatBlockHeight();

    // --- Sections (each leaves the position below what it printed).
    void PrintInvoiceAddress();
    void PrintProofTitle();
    void PrintCustomerAddress();
    void PrintLetterhead();
    void PrintHeader(bool continuation);
    void PrintStays();
    void PrintExtras();
    void PrintPayments();
    void PrintProofPayment();
    void PrintTotals();
    void PrintVatSummary();
    void PrintBankLine();
    void PrintSlip();

    // --- What a run worked out (tests read them).
    int Page() const { return m_Page; }
    double Right() const { return m_Right; }
    double DatesRight() const { return m_DatesRight; }
    double BodyTop() const { return m_BodyTop; }
    const DocumentLayout& Layout() const { return m_Layout; }
    // The VAT code of a rate ("" when the tables lack it) and the gross sum booked on a code.
    QString VatCode(double rate) const;
    double VatSum(const QString& code) const;
    QString VatLetters() const { return m_VatLetters; }
    // The rows of the VAT summary as printed: code, rate, base and VAT, rounded to the cent.
    struct VatRow {
        QString code;
        double rate = 0, base = 0, vat = 0;
    };
    QList<VatRow> VatRows() const;

    // Builds the VAT code tables from tblBTW (the run does it at its step 7).
    void BuildVatTables();
    // Sets the columns, the bank and name flags and the tab column of T4 from the layout read.
    void PrepareLayout();
    // Sets the run's flags from the arguments and the parameters (the run's first step).
    void ResetState();

private:
    // Step numbers shown in error messages.
    void report(int step, int number, const QString& description);
    void choosePrinter(bool slip);
    // The invoice printer's trays and duplex setting from this workstation's settings.
    void readTrays(bool canDuplex);
    // The text from left on a line of its own, wrapped under itself when it passes right.
    void printLineWrapped(const QString& text, double left, double right);
    void addressBlock(const QString& heading, const QStringList& lines);
    void printLogo();
    bool abandoned() const;
    // Section title: page-break check, rule, "-- word --".
    void sectionTitle(const QString& word, bool checkBreak);
    // Books a line's amount (a stay's before its discount) on its rate's VAT code.
    void bookVat(double rate, double amount, bool stay, bool print);
    void printRun(double x, const QString& text);  // left-aligned text, line left open
    double tabX(int column) const;
    double textHeight(const QString& sample = QStringLiteral("X")) const;
    double textWidth(const QString& text) const;
    QString word(const QString& code, const QString& defaultText = QString());
    QString bag(const char* key) const;
    double bagNumber(const char* key) const;
    double discountPercent() const;
    double bottomLimit();
    // The page the rows are laid on: the paper, the bottom limit and the font's line height.
    LayoutPage layoutPage();
    double staysTitle();  // the title; answers the width of the name column
    // Prints (or measures) the occupants of a stay at their column; answers as PrintWrapped.
    int printOccupant(const QString& occupant, double nameWidth, const QString& dates, bool doPrint);
    void printStaysGrid();
    void printStaysDayPrices();
    void printLine(const QString& dates, const QString& count, const QString& price, const QString& amount,
                   double vatRate, double stayAmount, bool hasRate);
    bool invoiceNumberShown() const;  // PARAM_INVOICENUMBER is 0 or empty

    Database& m_db;
    CPrinter& m_p;
    const clsTotals& m_bag;
    const DocumentPrinting::Job& m_job;
    CDictionary m_dict;

    DocumentLayout m_Layout = DocumentLayout::Defaults();
    bool m_IsInvoice = false, m_FromBill = false;
    qint64 m_DocResID = 0;
    bool m_ShowVat = false, m_ShowGuest = false, m_IsProof = false;
    double m_Discount = 0;
    int m_Page = 1;
    bool m_Duplex = false, m_SameBin = false;
    double m_Right = 0, m_DatesRight = 0, m_BodyTop = 0;
    double m_pageBodyTop = 0;  // where the rows of the current continuation page begin
    bool m_BankLine = false, m_NameLine = false;
    QMap<QString, QString> m_RateCodes;  // "21%" -> code
    QHash<QString, int> m_CodeIndex;     // code -> index
    QList<double> m_VatRates, m_VatSums;
    QString m_VatLetters;                // ",A,B"
    QList<Vat::Line> m_StayLines, m_ExtraLines;  // the lines booked, for the VAT summary
    int m_CageCount = 0;
    QString m_laterBin;  // the following pages' tray ("lade")
    QString m_firstBin;  // the first page's tray ("lade1", else "lade")
    int m_duplexSetting = 1;
    bool m_toPrinter = false;
};

namespace modPrint {
// From the 1-based position, the characters up to the next blank and every blank after them;
// the position moves past them. "" at the end of the text.
QString NextWord(const QString& text, int& position);
}
