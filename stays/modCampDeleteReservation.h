#pragma once
#include <QString>
#include <functional>

class Database;

namespace modCamp {
// Deletes reservation resId with everything that hangs on it, in one transaction: its stays (with
// their day prices, animal links and messages, their days marked for the channel sync), extras,
// payments, guest registrations (with their children), channel files and messages; its link group is dissolved when one partner would be
// left. After the commit the number resNum goes back to the pool "rnumber" when no other
// reservation carries it, and the reservation's documents folder is removed when resNum has the
// form "R" + six digits. Answers true when done. A reservation whose invoice went to the
// accounting package is refused (RefuseAccountingExported). On a failure nothing is deleted: the
// error is logged ("modCamp: DeleteReservation") and thrown on.
// With stillAsRead (asked inside the transaction, after the export check: false when what the
// deleting window read no longer holds) nothing is deleted and the answer is false when it says
// so.
bool DeleteReservation(Database& db, qint64 resId, const QString& resNum, const std::function<bool(Database&)>& stillAsRead = {});
bool DeleteReservation(qint64 resId, const QString& resNum);

// The refusal of a change to a reservation whose invoice went to the accounting package.
inline constexpr const char* kAccountingExportedRefusal =
    "Deze reservatie werd naar de boekhouding gezonden: ze kan niet meer gewist worden en haar status ligt vast. Er werd niets gewijzigd.";
// True when the invoice of resId went to the accounting package (its AccountTimeStamp is set).
// Throws DbError.
bool IsAccountingExported(Database& db, qint64 resId);
// Inside a write transaction: waits for an accounting export that another workstation is
// running, then throws DbError (kAccountingExportedRefusal) when resId was exported. An export
// cannot take the reservation until the caller's transaction ends.
void RefuseAccountingExported(Database& db, qint64 resId);
// The refusal of a change to the stays, extras or discount of a reservation whose invoice went to
// the accounting package.
inline constexpr const char* kAccountingExportedLinesRefusal =
    "Deze reservatie werd naar de boekhouding gezonden: haar kooien, extra's en korting liggen vast. Er werd niets gewijzigd.";
// Inside a write transaction, before the stays, extras or discount of resId change: when the
// reservation carries an invoice number, waits for an accounting export that another workstation
// is running and throws DbError (kAccountingExportedLinesRefusal) when the invoice was exported,
// so an export never takes amounts that change before its stamp. A reservation without invoice
// number is never taken by an export and takes no lock.
void RefuseInvoiceLinesExported(Database& db, qint64 resId);

// The documents folder of a reservation number: <base>/Documents/<resNum> when resNum is "R"
// followed by six digits; "" otherwise.
QString ReservationDocumentsFolder(const QString& resNum);
// Moves every document of reservation number fromNum into the documents folder of toNum (made
// when missing), each under a name no document there has yet ("attest (2).pdf"), then removes
// fromNum's folder. Answers true when fromNum has no documents folder left; false when a document
// could not be moved (it stays where it was, and so does the folder).
bool MoveReservationDocuments(const QString& fromNum, const QString& toNum);
}
