#pragma once
#include <QString>
#include <array>

class Database;

// The page a document's rows are laid on, in twips: the paper's height, the lowest y a page's
// rows and its number may reach without a bank line, and the height of a line of the documents'
// font.
struct LayoutPage {
    double paperHeight = 0;
    double bottom = 0;
    double lineHeight = 0;
    // A4 on a printer that keeps 4.2 mm free at its edges, in Arial 9 points: what the layout
    // window checks the distances against.
    static LayoutPage A4();
};

// The document layout in force: the newest row of tblInvoiceLayout (highest LayoutID), or the
// defaults when the table has none. Distances are kept in centimetres as stored.
struct DocumentLayout {
    static constexpr int kDistances = 11;        // T0 to T10
    static constexpr int kDefaultMask = 511;     // every company line and the bank line
    static constexpr double kTwipsPerCm = 567;

    std::array<double, kDistances> cm{};
    QString freeText;
    qint64 mask = kDefaultMask;

    // T0..T10 in twips.
    double Twips(int i) const { return cm[size_t(i)] * kTwipsPerCm; }

    // Room for a row below the body's top: the line of a following page's header, the empty
    // line under its rule, and the row. A body top that leaves less is beyond the paper.
    static constexpr double kRowLines = 3;
    // What a page needs below its top to begin a section: a section's title (two lines) and its
    // first row.
    static constexpr double kSectionLines = 3;
    // The most lines a page's header takes: six on the first page (an invoice), three on the
    // following ones.
    static constexpr double kFirstHeaderLines = 6;
    static constexpr double kNextHeaderLines = 3;

    // The lowest y a page's rows may reach on the page: above the page number, and above the bank
    // line when it is printed.
    double RowsBottom(const LayoutPage& page) const;
    // The largest value of distance i, in centimetres to one decimal, that leaves room for the
    // body's rows on the page with the other distances as they are: the body's top (T5), the
    // letterhead's top (T0), the bank line from the bottom (T8, when printed) and the tops of the
    // address (t2) and the free text (T10); a distance from the left answers the paper's height.
    double Largest(int i, const LayoutPage& page) const;
    // This layout with every distance cut back to its largest (and none below 0).
    DocumentLayout WithinPage(const LayoutPage& page) const;
    // Where a page's body begins: at top, or higher where a header of the lines, a section's
    // title and its first row would not end above the rows' bottom.
    double BodyTopWithin(double top, double headerLines, const LayoutPage& page) const;

    // The layout of a database without rows.
    static DocumentLayout Defaults();
    // The newest row; a distance that is no number counts 0, a Null free text is "". Throws DbError.
    static DocumentLayout Newest(Database& db);
};

// The field names of the distances, in table order: "T0", "t1", "t2", "t3", "T4" .. "T10".
const std::array<const char*, DocumentLayout::kDistances>& LayoutFieldNames();
