#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/util/Vat.h"

// The cells of a line grid as the document printer reads them: the grid's field names and its
// rows as text, the caption row counted as row 0 as in the grid itself. Windows take it from their
// grids just before printing; tests and the demo build it from rows of their own.
class GridText {
public:
    GridText() = default;
    // fields: one name per column; rows: the data rows, each with a text per field (missing cells
    // read as "").
    GridText(QStringList fields, QList<QStringList> rows);

    int FixedRows() const { return 1; }
    // The caption row and the data rows.
    int Rows() const { return FixedRows() + int(m_rows.size()); }
    int DataRows() const { return int(m_rows.size()); }
    // The column of a field, without regard to case; -1 when the grid has none.
    int ColIndex(const QString& field) const;
    bool HasColumn(const QString& field) const { return ColIndex(field) >= 0; }
    // The text of a cell by grid row (data from FixedRows()) and field; "" outside the grid.
    QString Text(int row, const QString& field) const;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;  // lower-case field -> column
    QList<QStringList> m_rows;
};

// How the editor reaches the document printer and its preview, which live in a higher folder:
// the documents folder plugs them in at start-up. The bag is gTotals (clsTotals.h).
namespace DocumentPrinting {
struct Job {
    qint64 resId = 0;  // 0 for a separate bill
    GridText pay, rent, hire;
    bool isInvoice = false;
    bool fromBill = false;
    // The reservation's discount on its stays in percent, the number it stores (the bag's
    // "Discount" is only the text printed beside "Korting").
    double discount = 0;
    // A bill's lines as stored (rate and amount): when given, the VAT summary is made of them, so
    // it holds what the bill window and the journal hold, never what a grid's text rounds to.
    std::optional<QList<Vat::Line>> billLines;
};
using PrintFn = std::function<void(const Job&)>;
// caption: the preview window's caption (the reservation number); one window per caption.
using PreviewFn = std::function<void(const Job&, const QString& caption)>;

// Settles where the job's document will go before anything is stored for it: the printer it
// goes to chosen, the file of a PDF printout asked for. False when the user cancelled.
using PrepareFn = std::function<bool(const Job&)>;

// Drops what the preparer asked when the print it was asked for stopped before its document.
using ForgetFn = std::function<void()>;

void SetPrinter(PrintFn print);
void SetPreview(PreviewFn preview);
void SetPreparer(PrepareFn prepare, ForgetFn forget = {});
// One print that asks first and prints later. It asks now what the job's printout needs of the
// user (an invoice draws its number only once the user has chosen where it goes); the next Print
// takes the answer. However the print ends, also when it stops before its document (the user
// cancels later, the invoice number cannot be drawn), the answer is forgotten when this goes, so
// the next document (a payment slip, a letter) never goes into the file chosen for this one
// without asking.
class PreparedPrint {
public:
    explicit PreparedPrint(const Job& job);
    ~PreparedPrint();
    PreparedPrint(const PreparedPrint&) = delete;
    PreparedPrint& operator=(const PreparedPrint&) = delete;
    // False when the user cancelled; true when no preparer was plugged in.
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};
// Prints the document; false when no printer was plugged in (nothing happens then).
bool Print(const Job& job);
// Shows the document in a preview window; false when no preview was plugged in.
bool Preview(const Job& job, const QString& caption);
}
