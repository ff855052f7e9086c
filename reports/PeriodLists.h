#pragma once
#include "core/db/Database.h"
#include "reports/DayReports.h"

#include <QDate>
#include <functional>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// The management lists of the period window "Lijsten": the period and its steps, the twelve list
// buttons, and each list computed into a table with an explicit column schema (name, type,
// caption, width, format), so both engines show the same columns whatever they call an
// expression. Nothing here needs a window.

// The list numbers of the window's buttons.
namespace PeriodList {
inline constexpr int Invoices = 0;        // "Facturen"
inline constexpr int Bills = 1;           // "Rekeningen"
inline constexpr int ResByBooking = 2;    // "Verhuring volgens boekingsdatum"
inline constexpr int ResByArrival = 3;    // "Verhuring volgens aankomstdatum"
inline constexpr int Payments = 4;        // "Betalingen per soort (via)"
inline constexpr int Articles = 5;        // "Verkopen per artikel"
inline constexpr int NotCheckedOut = 6;   // "Niet uitgecheckte reservaties"
inline constexpr int Customers = 7;       // "Klanten"
inline constexpr int VatListing = 8;      // "BTW Listing"
inline constexpr int RoomsNotPaid = 9;    // "Openstaande Rekeningen: Reservaties"
inline constexpr int BillsNotPaid = 10;   // "Openstaande Rekeningen: Nota's"
inline constexpr int Occupation = 11;     // "Bezetting"
inline constexpr int Count = 12;
inline constexpr int ExtraList = 100;     // an extra list of the choice box is on show
}

// One column of a list.
struct ListColumn {
    enum class Type { Text, Long, Double, Date, Bool };
    QString name;
    Type type = Type::Text;
    QString caption;
    double width = 1544;  // twips; 0 hides the column
    QString measure;      // when set, the width is this text's width in the grid's font plus extra
    double measureExtra = 0;
    QString format;       // a number mask ("0.00") or a date format (modCamp's names, kFormatDateTime)
    DayReports::Align align = DayReports::Align::General;
};

// A computed list: its columns and its rows (field i of the rows is column i).
struct ListTable {
    QList<ListColumn> columns;
    Recordset rows;
    // The names of the columns in order.
    QStringList Names() const;
    int ColumnIndex(const QString& name) const;  // -1 when absent, without regard to case
};


// The display format of a date with its time ("dd/mm/yyyy hh:mm").
inline const QString kFormatDateTime = QStringLiteral("dd/mm/yyyy Hh:Nn");

namespace PeriodLists {

// The caption of button index (12..15 have none).
QString ButtonCaption(int list);
// The list's title text, without the period ("Verhuring volgens boekingsdatum").
QString TitleText(int list);
// The procedure that computes the list, as error titles name it ("ShowInvoices").
QString ProcedureName(int list);

// The period: a start date and an optional end date (none: the start date alone).
struct Period {
    QDate from;
    std::optional<QDate> to;
    QDate ToDate() const { return to.value_or(from); }
};
// The period a new window proposes: the whole previous month on the first day of a month, else
// the current month up to today.
Period DefaultPeriod(const QDate& today);
// "Vorige" and "Volgende": one day without an end date; otherwise a whole calendar month (the
// month of the start date, or the month before or after it when the start date is a first).
Period Step(const Period& p, bool forward);
// " van dd/MM/yyyy" and, with an end date, " tot dd/MM/yyyy".
QString PeriodText(const Period& p);
// The title of a list on show: its title text and the period text.
QString ListTitle(int list, const Period& p);

// Computes list 0..11 for the period; today decides which departures count as gone (list 9).
// Throws DbError; an unknown number gives an empty table.
ListTable Build(Database& db, int list, const Period& p, const QDate& today);

// The rows sorted on one column (stable; numbers, dates and texts each as such, texts without
// regard to case, empty values first), ascending or descending.
Recordset SortedRows(const ListTable& table, int column, bool ascending);

// What a double-click on a row of a list opens: the field with the reservation's ID (empty:
// nothing) and the editor page to show.
DayReports::OpenTarget DblClickTarget(int list, int extraCode);

// --- Building blocks shared by the lists ------------------------------------------------------

// A recordset over the columns' names holding the rows.
Recordset MakeRows(const QList<ListColumn>& columns, std::vector<QVariantList> rows);
// The amount to the cent, a half cent away from zero, as modMath::Round2 takes it (the value's
// decimal writing decides), without its text round trip: the lists round every line.
double Round2(double amount);
// The amount without VAT of an amount with VAT at a rate in percent, to the cent.
double NetOf(double amount, double rate);
// A rate as a column name: "6", "21", "5.5".
QString RateName(double rate);

// A column of the lists, as the grid shows it.
ListColumn Column(const QString& name, ListColumn::Type type, const QString& caption, double width, const QString& format = QString(),
                  DayReports::Align align = DayReports::Align::General);
// The same, sized by the width of a sample text in the grid's font plus extra twips.
ListColumn MeasuredColumn(const QString& name, ListColumn::Type type, const QString& caption, const QString& sample, double extra,
                          const QString& format = QString(), DayReports::Align align = DayReports::Align::General);
// The hidden ID column of a list.
ListColumn IdColumn(const QString& name = QStringLiteral("ID"));
// The columns several lists share: the reservation number, its state, and a half-day date.
ListColumn ResNumColumn();
ListColumn StateColumn();
ListColumn HalfDayColumn(const QString& name, const QString& caption);

// The period as the lists bind it: ":pFrom" its first day at 00:00 and ":pNext" the day after
// its last, so every time of the last day counts.
Params PeriodParams(const Period& p);
// "LastName FirstName" of tblCustomers, as the lists show a customer's name (a blank without one).
extern const QString kCustomerNameSql;

// One line of a cross-tab by VAT rate: the values that group it, its amount with VAT and its rate.
struct VatLine {
    QVariantList key;
    double amount = 0;
    double rate = 0;
    std::optional<double> net;  // the amount without VAT when the caller worked it out
};
// Lines grouped on their key (in the order the groups first occur, then sorted with before):
// the key columns, "Totaal" (the amounts), "BTW" (the total less the amounts without VAT) and one
// column per rate in use, named by the rate and ascending, with the amounts without VAT at that
// rate (empty where a group has none). A line's amount without VAT is its net when given, else
// its amount's net taken to the cent.
ListTable VatCrossTab(const QList<ListColumn>& keyColumns, const std::vector<VatLine>& lines,
                      const std::function<bool(const QVariantList&, const QVariantList&)>& before);
// Reads VatLines from rows whose first keyCount fields are the key, then the amount, then the rate;
// with VatSkip::WhenSet, a row whose field after the rate is not 0 is left out.
enum class VatSkip { None, WhenSet };
std::vector<VatLine> ReadVatLines(Recordset& rows, int keyCount, std::vector<VatLine> into = {}, VatSkip skip = VatSkip::None);
}
