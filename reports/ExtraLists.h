#pragma once
#include "core/db/Database.h"
#include "reports/DayReports.h"

#include <QDate>
#include <QList>
#include <QString>

// The further lists of the choice box "Extra Lijsten" of the report window and of the list
// window: customers, payments of a day, expired options, reservations by booking date, travel
// agencies, veterinarians, cages, the extras of a day, the bookings per booking method by month
// and, in the report window, the reservations of one booking method. Nothing here needs a window.
namespace ExtraLists {

// The codes (item data) of the entries.
inline constexpr int Customers = 0;        // customers with a coming arrival ("Alle Klanten" in the list window)
inline constexpr int Agencies = 1;         // "Alle Agentschappen"
inline constexpr int AgencyBookings = 2;   // "Boekingen per Reisbureau"
inline constexpr int Partner = 3;          // "Reservaties Partner": no list
inline constexpr int Cages = 4;            // "Alle Kooien"
inline constexpr int PaymentsOfDay = 5;    // "Betalingen op dag"
inline constexpr int CustomersOfDay = 7;   // "Alle Klanten op dag"
inline constexpr int Veterinarians = 8;    // "Alle Dierenartsen" / "Alle Firma's"
inline constexpr int VetBookings = 9;      // "Boekingen per Firma"
inline constexpr int ExpiredOptions = 10;  // "Verlopen Opties"
inline constexpr int Nis = 11;             // "NIS Statistiek"
inline constexpr int BookedFrom = 14;      // "Res. vlgs. Boekingsdatum"
inline constexpr int ExtrasOfDay = 15;     // "Extras op dag"
inline constexpr int MethodCrossTab = 16;  // "Boekingen per Reservatiemethode"
inline constexpr int FirstMethod = 100;    // the first booking method's list

struct Entry {
    QString text;
    int code = 0;
};

// True for a channel booking text: "WEB ", anything, and a digit at the end.
bool IsChannelBooking(const QString& method);
// The booking methods the reservations use, channel bookings and empty ones left out, in the
// order of their text (without regard to case), each once. Throws DbError.
QStringList BookingMethods(Database& db);
// The entries of the report window: the ten fixed lists, then one per booking method
// (codes 100, 101, ...).
QList<Entry> ReportsCatalogue(const QStringList& methods);
// The entries of the list window.
QList<Entry> ListsCatalogue();

// The list of an entry of the report window for the day (today: for the expired options);
// method: the text of a method entry. Empty SQL for the codes without a list of their own
// (3, 15, 16, meal summaries).
ReportQuery ReportsQuery(int code, const QDate& day, const QDate& today, const QString& method);
// The list of an entry of the list window for the start date. Empty SQL for 3, 11 and unknown.
ReportQuery ListsQuery(int code, const QDate& start, const QDate& today);

// The bookings per booking method and month of booking (code 16), built from plain rows: the
// column "Maand" (the first of the month, newest first), then one column per method in the
// order of their text, a channel method cut after its second word, an empty one as "-".
// Throws DbError.
Recordset MethodsPerMonth(Database& db);

// The extras of the day (code 15) into the work table tblExtras, emptied first: the single
// extras marked for the daily list dated on the day, and the daily extras of a stay on each of
// their days with quantity 1. Throws DbError.
void FillExtrasOfDay(Database& db, const QDate& day);
// The rows of tblExtras as the report window shows them.
ReportQuery ExtrasOfDayQuery();
}
