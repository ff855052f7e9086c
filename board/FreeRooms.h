#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// The free-cage search: which cages are free over a range of days, summed per cage type, and one
// new reservation made at once for the cages the reception picks from them.
namespace FreeRooms {

inline const QString kCaption = QStringLiteral("Vrije Kamers");
inline const QString kAllAnimalTypes = QStringLiteral("Alle types");
inline const QString kNoRooms = QStringLiteral("Geen kamers beschikbaar");
inline const QString kFreeCagesSuffix = QStringLiteral(" Vrije Kooien");
inline const QString kOtherTypes = QStringLiteral("andere");
inline const QString kShowAllTip = QStringLiteral("Klik hierop om weer alle vrije kamers te zien!");
inline const QString kPastQuestion = QStringLiteral("Aankomst ligt in het verleden\nToch doorgaan");
inline const QString kPastTitle = QStringLiteral("Vrije kamers");
inline const QString kRefusedTitle = QStringLiteral("Vrije Kames");
// The longest range the month view selects.
inline constexpr int kMaxDays = 31;
// Delays between a change of the choices and the search they ask for.
inline constexpr int kRangeDelayMs = 200;
inline constexpr int kChoiceDelayMs = 100;

// The searched range: from the first selected day's morning to the last one's; one day alone is
// searched from its morning to its noon.
struct Range {
    QDateTime from;
    QDateTime to;
};
Range SearchRange(QDate first, QDate last);
// The end of the stays booked from a range: the range's end, or its afternoon when it lies on a
// morning (the last selected day is the departure day, leaving in the afternoon).
QDateTime StayEnd(const QDateTime& to);
// "1 dag", "5 dagen".
QString DaysText(int days);
// The window's caption for the range: "Vrije Kooien op <day>" or "Vrije Kooien van <day> tot <day>".
QString Caption(const Range& range);

// A free cage as the search finds it.
struct Cage {
    qint64 id = 0;
    QString name;
    QString type;  // the cage type's name
    qint64 cageTypeId = 0;
    QString code;
    int persons = 0;  // the cage's standard number of animals
    int sequence = 0;
    qint64 preferredAnimalTypeId = 0;
};

// What the search is asked.
struct Query {
    Range range;
    bool partnerDatesFree = false;  // the partner's blocked dates do not make a cage used
    qint64 animalTypeId = 0;        // 0: every animal type
    bool allowClosed = false;       // ALLOWCLOSED "YES": a stay may run over closing days
};
// The active cages on the board with a cage type that are free over the range: no stay of theirs
// (or taking them as linked cage) overlaps by its half days, no out-of-order period and, unless
// partner dates are free, no partner date touches its days; with closing days not allowed, no
// closing period may touch the range; with them allowed, the range may not begin or end on one.
// Garages are included; in board order. Throws DbError.
QList<Cage> Search(Database& db, const Query& query);
// The statement Search runs (after its closing-day check) and its bound values.
QString SearchSql(const Database& db);
QList<QPair<QString, QVariant>> SearchValues(const Query& query);

// The free cages listed for choosing: the search's cages without the garages.
QList<Cage> Listed(const QList<Cage>& found);
// The summary lines per cage type of the listed cages: "3 : HONDENKOOI", types upper-cased and
// sorted; a last line "n : andere" for cages whose type has no name.
QStringList Summary(const QList<Cage>& listed);
// The cage type a summary line names ("" for none).
QString SummaryType(const QString& line);
// The cages of the search that a chosen summary type lists again (every one for ""): those whose
// code's first letter matches the cage-code pattern (a character class such as "[A-FH-Z]").
QList<Cage> FilterByType(const QList<Cage>& found, const QString& chosenType, const QString& codePattern);

// The choices of the window: rate types in stored order, and animal types with the number of
// cages meant for them, most first. Throw DbError.
QList<QPair<qint64, QString>> RateTypes(Database& db);
QList<QPair<qint64, QString>> AnimalTypes(Database& db);
// The closing days among first .. last, for the month view. Throws DbError.
QSet<QDate> ClosedDays(Database& db, const QDate& first, const QDate& last);

// One cage to book: the stay gets the cage's standard number of animals and its animal type.
struct Booking {
    qint64 cageId = 0;
    QString name;
    int persons = 0;
    qint64 animalTypeId = 0;
};
struct Made {
    qint64 resId = 0;  // 0: nothing was written
    QString refusal;   // one line per refused cage: the reason, ": " and the cage's name
};
// One new reservation for a placeholder customer with a stay per cage over the range (its end by
// StayEnd), each priced with its day prices and marked for the channel sync, all in one write
// transaction that holds the bookings while it checks them: when any cage is refused nothing at
// all is written. Throws DbError (nothing written then either).
Made MakeReservation(Database& db, const QList<Booking>& cages, const Range& range, qint64 rateTypeId);
}
