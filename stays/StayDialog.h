#pragma once
#include "stays/clsDayPrice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

class Database;
class clsCollection;

// What the stay dialog reads of the tables, and its rules, apart from its widgets.
namespace StayDialog {
inline const QString kCaption = QStringLiteral("Kooien");
inline const QString kLinkText = QString::fromUtf8("Voor het toevoegen van \u00e9\u00e9n of meerdere kooien, klik hier");
inline const QString kDefaultPriceLabel = QStringLiteral("Berekende dagprijs: ");
inline const QString kNamesTip = QStringLiteral("Meerdere namen kunnen ingegeven worden gescheiden door ;");
inline const QString kDepartureBeforeArrival = QStringLiteral("Vertrekdatum moet groter zijn dan de aankomstdatum !");
inline const QString kRefusalSuffix = QStringLiteral(" Datums of kooien aanpassen!!!");
inline const QString kClosedDays = QStringLiteral("Sluitingsdagen!!!");
inline const QString kCheckInClosed = QStringLiteral("Check-in op sluitingsdag");
inline const QString kCheckOutClosed = QStringLiteral("Check-out op sluitingsdag");
inline const QString kNoSubTotal = QStringLiteral("Geen geldig subtotaal !");
inline const QString kBelowRegistered = QStringLiteral("Aantal Dieren kan niet kleiner zijn dan aantal geregistreerde dieren (#1)!");
inline const QString kNotCorrect = QStringLiteral("Bepaalde informatie is niet correct.");
inline const QString kCountAboveZero = QStringLiteral("Aantal personen moet groter zijn dan 0");
inline const QString kCountMaximum = QStringLiteral("Aantal personen is maximaal ");
inline const QString kCountMaximumSuffix = QStringLiteral(" incl. baby's");
inline const QString kCountLowered = QStringLiteral("Aantal dieren verlaagd naar ");
inline const QString kNoPrice = QStringLiteral("Prijs invullen !!");
inline const QString kNotAllBooked = QStringLiteral("niet alle kooien zijn gereserveerd omwille van dubbele reservaties");
inline constexpr int kRemarkLength = 255;
inline constexpr int kDefaultCapacity = 10;

struct Choice {
    qint64 id = 0;
    QString name;
};
// The first letters of the codes of the active cages, sorted. Throws DbError.
QStringList CodeLetters(Database& db);
// The cage types that have an active cage (ActiveID 1), by name. Throws DbError.
QList<Choice> CageTypes(Database& db);
// The active animal types by name. Throws DbError.
QList<Choice> AnimalTypes(Database& db);

// The filters and the period of the free-cage list.
struct CageQuery {
    QDateTime from, to;           // arrival and departure (half days)
    qint64 currentRentId = 0;     // the edited stay, which does not make its own cage taken
    bool closedIncluded = false;  // a closing period touching the period takes every cage
    QString code;                 // first letters of the code; "" for any
    qint64 cageTypeId = 0;        // 0 for any
    qint64 animalTypeId = 0;      // 0 for any
};
struct FreeCage {
    qint64 id = 0;
    QString name, code, type;
    int persons = 0, maxPersons = 0;
};
// The active cages with a place on the board that are free over the period and pass the
// filters, in board order. Throws DbError.
QList<FreeCage> FreeCages(Database& db, const CageQuery& query);
// A line of the several-cages list: "K1: Kooi 1 (1-2)", or "(2)" when Persons equals MaxPersons.
QString CageLine(const FreeCage& cage);
// The cages linked to cageId with a place on the board that a stay from..to may take as its
// linked cage by the rule of a free cage (active, held by no other stay than currentRentId, not
// out of order). In board order. Throws DbError.
QList<Choice> FreeLinkedCages(Database& db, qint64 cageId, const QDateTime& from, const QDateTime& to, qint64 currentRentId);
// MaxPersons of the cage and its linked cage (0: none) together. Throws DbError.
int Capacity(Database& db, qint64 cageId, qint64 linkedCageId);
// The VAT rate of the cage's VAT code; 0 when it has none. Throws DbError.
double CageVatRate(Database& db, qint64 cageId);

// The animals' names tidied: trimmed, blanks around ";" gone, one leading and one trailing ";"
// dropped, doubled ";" made single (in that order).
QString CleanNames(const QString& names);

// Why a changed stay may not lie where it lies with respect to the closing days, or "" when it
// may. Only a changed arrival or departure date is looked at. With allowClosed "NO" no day of the
// stay may be closed; otherwise the changed arrival or departure day may not. Throws DbError.
QString ClosedDayRefusal(Database& db, const QDateTime& arrival, const QDateTime& departure, const QDate& openedFrom,
                         const QDate& openedTo, const QString& allowClosed);

// A check-in or check-out time picker: a time, empty (no time), or blank (empty and disabled);
// allowEmpty false takes its empty choice away.
struct TimePick {
    QTime time;
    bool empty = false;
    bool enabled = true;
    bool allowEmpty = true;
};
struct TimesIn {
    QString state;  // the reservation's state letter
    QDate arrival, departure, today;
    QTime now;
    bool newStay = false;        // no cage received
    QDateTime timeFrom, timeTo;  // the times received; invalid when none
    int stayRows = 0;            // rows of the editor's stays grid, header included
    QTime editorArrival;         // the editor's arrival time; null when empty
    QTime checkIn, checkOut;     // the parameters CHECK_IN and CHECK_OUT
};
// The check-in and check-out pickers as the reservation's state has them.
void Times(const TimesIn& in, TimePick& checkIn, TimePick& checkOut);

// Adds the cage's stay to reservation resId with its active day prices, checked and written in
// one transaction that holds the bookings, its days marked for the channel sync. Answers the new
// stay's ID, or 0 when the cage was taken or the reservation deleted or cancelled meanwhile
// (nothing written; reason says why). The reservation's period then covers its stays. Throws
// DbError when the write fails (nothing written then either).
qint64 AddStay(Database& db, qint64 resId, const clsCollection& room, QString* reason = nullptr);
}
