#pragma once
#include "core/db/RowMerge.h"
#include "stays/clsDayPrice.h"
#include "stays/modCampReservations.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

class Database;

// The rules of the board in the main window, kept apart from the window so tests drive them
// without a screen: the view options, the date range of each move, the refresh countdown, the
// cage cleaning marks, and the road from a free cell to a priced reservation.
namespace MainBoard {

inline constexpr char kParamRefreshInterval[] = "REFRESH_INTERVAL";
inline constexpr char kParamStardekkInterval[] = "STARDEKK_INTERVAL";
inline constexpr int kMaxRefreshMinutes = 1440;
inline constexpr int kRefreshTickMs = 60000;
inline constexpr int kBlinkMs = 1000;
inline constexpr int kAlertMs = 1500;

// Texts of the road.
inline const QString kClosedDayMessage = QStringLiteral("Sluitingsdag");
inline const QString kRefusalSuffix = QStringLiteral(", datums of kooi aanpassen!!!");
inline const QString kNoActiveReservation = QStringLiteral("Geen reservatie actief!");

// --- View options, per user in the settings group "params" ("True"/"False", default "False").
inline constexpr char kOptShowNames[] = "ShowNames";
inline constexpr char kOptGridNames[] = "GridNames";
inline constexpr char kOptCheckPay[] = "CheckPay";
inline constexpr char kOptCheckPayInvoice[] = "CheckPayInvoice";
struct ViewOptions {
    bool showNames = false;  // week layout
    bool gridNames = false;  // customer names in the cells
    bool checkPay = false;
    bool checkPayInvoice = false;
};
// The four options as stored; a missing or unreadable key is "False".
ViewOptions LoadViewOptions();
void SaveViewOption(const char* key, bool value);

// --- Date ranges.
struct Range {
    QDate from;
    QDate to;
};
// The range the board opens with: from yesterday for two weeks (week layout), or from a week
// ago for two months (month layout).
Range DefaultRange(bool weekLayout, const QDate& today);
// The range after a layout switch: from the picked day less a day (week) or a week (month).
Range LayoutRange(bool weekLayout, const QDate& picked);
// The range a move word gives: "LEFT"/"RIGHT" a week (week layout) or a month earlier/later;
// "CUSTOM" around customDate (the default range when it is today); any other word ("REFRESH",
// "CURRENT") the current range unchanged.
Range MoveRange(const QString& moveWord, bool weekLayout, const Range& current, const QDate& customDate, const QDate& today);
// Whether a move keeps the grid's top row ("LEFT", "RIGHT", "CUSTOM", "REFRESH").
bool MoveKeepsTopRow(const QString& moveWord);

// --- Refresh timer.
// Minutes between two refreshes from REFRESH_INTERVAL: at most 1440; 0 (empty, not a number,
// zero or negative) switches the refresh off.
int RefreshInterval(const QString& paramValue);
// The minute countdown of the refresh timer.
class RefreshCountdown {
public:
    // Restarts from the interval; false when the refresh is off.
    bool Start(int interval);
    // One minute passed: true when the board is to be refreshed now (the countdown starts again).
    bool Tick();
    int Interval() const { return m_interval; }
    int Left() const { return m_left; }

private:
    int m_interval = 0;
    int m_left = 0;
};

// --- Cleaning marks (parameter ROOM_CLEANING "YES").
// The cage codes left out: "[G" + NO_LAUNDRY without commas + "]*", upper-cased.
QString CleaningExcludePattern(const QString& noLaundry);
// Brings tblRoomsCleaned up to date (last use of every cage, never later than today; rows of
// cages that are gone or left out removed) and answers, per cage with a row, whether it is to be
// cleaned. Throws DbError.
QHash<qint64, bool> UpdateCleaningMarks(Database& db, const QString& noLaundry, const QDate& today);
// Marks a cage cleaned now. Throws DbError.
void MarkCleaned(Database& db, qint64 cageId, const QDateTime& now);

// --- Files and folders the menus open with the desktop's program.
// Readies a path under the base folder before it is opened: a missing folder is made. Answers
// the message to show instead when there is nothing to open (an empty text when all is well).
QString PrepareShellTarget(const QString& path, bool folder);
// The message when the desktop has no program to open the path.
QString CannotOpenText(const QString& path);

// Removes a stay with the rows that belong to it (day prices, animal links, messages) in one
// transaction: the board's double-click on a stay without reservation. With read (the stay's
// fields as the board read them) it goes only while every one is still stored so: a stay another
// desk changed meanwhile stays and the conflicts name the fields (the caller asks, then deletes
// without read); one gone already is reported gone. A stay that another desk gave a reservation
// meanwhile is never deleted here (DbError kStayOwnedRefusal). Throws DbError.
RowMerge::Outcome DeleteStay(Database& db, qint64 rentId, const QVariantMap& read = {});
inline const QString kStayOwnedRefusal =
    QStringLiteral("Deze kooi hoort intussen bij een reservatie; ze werd niet gewist. Open de reservatie om de kooi te wissen.");
// The fields of a stay the board shows, as DeleteStay compares them: its cage and dates.
QVariantMap StayRead(qint64 itemId, const QDateTime& dateFrom, const QDateTime& dateTo);
// The question before deleting a stay another desk changed meanwhile (conflicts from DeleteStay),
// its cage by name. Throws DbError.
QString StayDeleteQuestion(Database& db, QList<RowMerge::Conflict> conflicts);

// --- The road of a new reservation.
// What the new-reservation dialog handed back.
struct StayRequest {
    qint64 itemId = 0;
    qint64 connectId = 0;
    QDateTime dateFrom, dateTo;
    int animals = 1;
    qint64 animalTypeId = 0;
    qint64 rateTypeId = 0;
    int days = 1;
};
// Whether a double-click on a half day may start a reservation: today's morning or later.
bool IsBookableDay(const QDateTime& halfDay, const QDateTime& now);
// The VAT rate of the cage's VAT code (0 when it has none). Throws DbError.
double CageVatRate(Database& db, qint64 cageId);
// The stay a request gives for reservation resId, priced on db with modCamp::GetFullPrice (its
// cage's VAT rate, the closing-day check on); nothing is written. Throws DbError.
modCamp::NewStay PricedStay(Database& db, qint64 resId, const StayRequest& stay);
// The stay of the board's road for reservation resId: priced with modCamp::GetFullPrice,
// checked and written with its day prices and channel-sync marks in one write transaction.
// Answers the new stay's ID, or 0 with reason set when the check refuses it. Throws DbError.
qint64 ReserveRoom(Database& db, qint64 resId, const StayRequest& stay, QString* reason);

struct NewReservation {
    qint64 resId = 0;
    qint64 custId = 0;
    qint64 rentId = 0;
    QString refusal;  // the check's reason when refused (nothing was written)
};
// The reservation (placeholder customer, state "X", next number) and its first stay in one
// write transaction: a refused or failed stay leaves no empty reservation behind. Throws DbError.
NewReservation MakeReservation(Database& db, const StayRequest& stay);
}
