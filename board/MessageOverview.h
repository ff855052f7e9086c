#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;

// The overview of the stay messages of every cage or one cage over a day or a range of days:
// which messages to list, and handing them over, taking a hand-over back and deleting them.
// A listed message stands for itself by its own key, whatever another desk does to its moment;
// each change compares with the message as listed and leaves what another desk changed.
namespace MessageOverview {

inline const QString kCaption = QStringLiteral("Boodschappen overzicht");
inline const QString kAllCages = QStringLiteral("Alle");
inline const QString kTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");
inline const QString kDeleteQuestion = QStringLiteral("Wissen van boodschap!\n\nBen je zeker?");

enum class Filter { Pending = 1, Delivered = 2, Both = 3 };

struct Row {
    qint64 id = 0;
    qint64 resId = 0;
    qint64 rentId = 0;
    QDateTime created;  // to the minute, as listed
    QString cage;
    QString persons;
    QString message;
    QDateTime delivered;  // invalid while pending
    qint64 itemId = 0;
    QVariantMap read;  // the fields a change compares with, as listed
};

// The active cages in board order, for the cage choice (after "Alle", which is 0). Throws DbError.
QList<QPair<qint64, QString>> Cages(Database& db);

// The messages of the stays present on day (from its morning: a stay arriving at noon that day
// is not, one leaving that day is), or, with a valid dayTo, of the stays touching day .. dayTo;
// of the cage cageId or, with 0, of every cage on the board; in board order. Throws DbError.
QList<Row> List(Database& db, const QDate& day, const QDate& dayTo, qint64 cageId, Filter filter);

// What a change of listed messages did: how many messages are now as asked, and what the user
// is to be told of those another desk changed (left as that desk has them) or deleted meanwhile.
struct Changed {
    int done = 0;
    QStringList told;
};
// Hands the rows' messages over (now, by user), last to first, in one transaction. A message
// handed over or deleted at another desk meanwhile is left as it is and named. Throws DbError.
Changed Deliver(Database& db, const QList<Row>& rows, const QString& user, const QDateTime& now);
// Takes the hand-over of the row's message back. Throws DbError.
Changed Revoke(Database& db, const Row& row);
// Deletes the row's message, unless another desk changed it meanwhile. Throws DbError.
Changed Delete(Database& db, const Row& row);
}
