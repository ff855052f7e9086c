#pragma once
#include <QList>
#include <QString>

class Database;

// One thing a payment can be for, as the payment dialog offers it: the reservation as a whole
// (RentID 0) or one of its stays, with its open balance.
class clsForPay {
public:
    QString Key;  // "_" and its place among the kept entries (0, 1, ...)
    qint64 ResID = 0;
    qint64 RentID = 0;  // 0: the reservation as a whole
    qint64 ItemID = 0;  // the stay's cage
    qint64 PayID = 0;   // the payment being edited, 0 for a new one
    QString Name;       // the cage's code; "" for the reservation
    QString FullName;   // the code, a blank and the stay's dates "14/12-17/12"; "" for the reservation
    int CboListIndex = -1;
    double Saldo = 0;        // the open balance, to the cent
    bool CageTwice = false;  // the same cage occurs in more than one kept entry

    // Sets the members and computes Saldo. Throws DbError.
    void Nieuw(Database& db, qint64 resId, qint64 rentId, qint64 itemId, qint64 payId);
    // The entry's text: the code (FullName when the cage occurs twice) with " € " and the balance;
    // "" for the reservation.
    QString CboString() const;

    // The open balance of the reservation (rentId 0) or one stay; an edited payment (payId) is
    // left out of a stay's balance, and the reservation's balance of an edited payment counts only
    // the extras and payments of the reservation as a whole and is never below 0. The stays'
    // balances add up to what the invoice asks (ReservationBalance::StayBalances). Throws DbError.
    static double Balance(Database& db, qint64 resId, qint64 rentId, qint64 payId);
    // The entries worth offering: the reservation first, then its stays by code and dates, each
    // with a balance other than 0. Throws DbError.
    static QList<clsForPay> ForReservation(Database& db, qint64 resId, qint64 payId);
};
