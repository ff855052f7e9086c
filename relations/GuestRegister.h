#pragma once
#include <QDate>
#include <QList>
#include <QString>

class Database;

// The guest register: the persons registered for the stays of a reservation (tblPolice) and the
// children registered with them (tblPoliceChildern).
namespace GuestRegister {
struct Person {
    qint64 policeId = 0;
    qint64 rentId = 0;
    QString cage;  // the stay's cage name
    qint64 sequenceNumber = 0;
    QString name, givenNames;
    QDate dateOfBirth;
    QString nationality;
    int children = 0;
};
// The persons registered for the stays of reservation resId, by cage name, register number and
// name, each with the number of its children. Throws DbError.
QList<Person> Persons(Database& db, qint64 resId);
}
