#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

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

// One registered person as the entry shows and writes it: every stored column of tblPolice, and
// the children registered with the person (tblPoliceChildern).
struct Child {
    QString name, givenNames;
};
struct Entry {
    qint64 policeId = 0;  // 0: not stored yet
    qint64 resId = 0;
    qint64 rentId = 0;
    qint64 sequenceNumber = 0;  // 0: the next number is drawn when stored
    QString name, givenNames;
    QDate dateOfBirth;
    QString placeOfBirth, nationality, cardNumber, nationalNumber, companyNumber;
    QList<Child> children;
};
// A stay of the reservation a person can be registered for: its tblRents.ID and its text.
struct Stay {
    qint64 rentId = 0;
    QString text;
};
// The reservation's stays, in cage order. Throws DbError.
QList<Stay> Stays(Database& db, qint64 resId);
// The stored person with its children; nullopt when it is gone. Throws DbError.
std::optional<Entry> Load(Database& db, qint64 policeId);
// What keeps an entry from being stored, in Dutch ("" when nothing): a stay and a name are needed.
QString Check(const Entry& e);
// Stores the person and replaces its children, in one write transaction; a new person gets the
// next register number. Answers the PoliceID. Throws DbError.
qint64 Save(Database& db, Entry& e);
// Deletes the person with its children, in one transaction. Throws DbError.
void Delete(Database& db, qint64 policeId);
}
