#pragma once
#include <QDate>
#include <QList>
#include <QString>

class Database;

// One stay of the reservation that an extra can belong to, as the extra dialog offers it.
class clsForHire {
public:
    QString Key;        // "_" and its place in the list (1, 2, ...)
    qint64 RentID = 0;  // tblRents.ID
    qint64 ItemID = 0;  // the cage
    QString Name;       // the cage's name
    QDate DateFrom, DateTo;
    int CboListIndex = -1;
    bool CageTwice = false;  // the same cage is booked more than once in the reservation

    // The cage's name; when the cage is booked more than once, its name with the stay's dates
    // ("Kooi 1 14/12-17/12").
    QString ToString() const;
    // The days a daily extra of the stay counts (HireProps::DailyDays).
    int Dagen() const;

    // The stays of reservation resId on cages with a place on the board, in board order and then
    // by arrival. Throws DbError.
    static QList<clsForHire> ForReservation(Database& db, qint64 resId);
};
