#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class Database;

// The overview of the stay messages of every cage or one cage over a day or a range of days:
// which messages to list, and handing them over, taking a hand-over back and deleting them.
// A listed message stands for itself by its stay and the minute it was written, as shown.
namespace MessageOverview {

inline const QString kCaption = QStringLiteral("Boodschappen overzicht");
inline const QString kAllCages = QStringLiteral("Alle");
inline const QString kTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");
inline const QString kDeleteQuestion = QStringLiteral("Wissen van boodschap!\n\nBen je zeker?");
inline const QString kSeveralRefused =
    QStringLiteral("Er zouden meerdere bookschappen worden gewist,\nGelieve de boodschap cia het Reservatieschema te wissen");

enum class Filter { Pending = 1, Delivered = 2, Both = 3 };

struct Row {
    qint64 resId = 0;
    qint64 rentId = 0;
    QDateTime created;  // to the minute, as listed
    QString cage;
    QString persons;
    QString message;
    QDateTime delivered;  // invalid while pending
    qint64 itemId = 0;
};

// The active cages in board order, for the cage choice (after "Alle", which is 0). Throws DbError.
QList<QPair<qint64, QString>> Cages(Database& db);

// The messages of the stays present on day (from its morning: a stay arriving at noon that day
// is not, one leaving that day is), or, with a valid dayTo, of the stays touching day .. dayTo;
// of the cage cageId or, with 0, of every cage on the board; in board order. Throws DbError.
QList<Row> List(Database& db, const QDate& day, const QDate& dayTo, qint64 cageId, Filter filter);

// Hands the rows' messages over (now, by user), last to first; answers the messages changed.
// Every message of a row's stay written within its minute goes with it. Throws DbError.
int Deliver(Database& db, const QList<Row>& rows, const QString& user, const QDateTime& now);
// Takes the hand-over of the row's messages back. Answers the messages changed. Throws DbError.
int Revoke(Database& db, const Row& row);
// Deletes the row's message in one transaction, and only when it is one message: when the
// minute holds several, nothing is deleted. Answers how many the minute held. Throws DbError.
int Delete(Database& db, const Row& row);
}
