#pragma once
#include "core/db/RowMerge.h"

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
// What a save did. Another desk may keep the same registration meanwhile: the person and each of
// its children are rows, written only where this desk changed them (see RowMerge).
struct Saved {
    bool stayGone = false;   // the stay is no longer stored: nothing was written
    RowMerge::Outcome person;  // gone: deleted meanwhile; conflicts: fields another desk changed (held back)
    QStringList heldChildren;  // the children as stored now, when this desk's change of them met another desk's
    bool Stored() const { return !stayGone && person.Clean() && heldChildren.isEmpty(); }
};
// Stores the person in one write transaction. The registration belongs to the reservation its
// stay belongs to as stored now (a stay split off into another reservation takes it along). A new
// person (policeId 0) is added with its children and the next register number. A stored one
// (read: the entry as Load gave it) gets only the fields typed over what was read while that is
// still stored; its children removed here go while still stored, those added here are added.
// Where this desk's change meets another desk's (a field both changed, a child this desk removed
// that another desk changed), that part is held back and named. Throws DbError.
Saved Save(Database& db, Entry& e, const Entry& read = {});
// Deletes the person with its children, in one write transaction, while the person is stored as
// read; a person another desk changed meanwhile stays (the conflicts name what changed), one gone
// already is reported gone. After a question about those, shown holds what it showed: the person
// goes only while stored so. Throws DbError.
RowMerge::Outcome Delete(Database& db, qint64 policeId, const Entry& read, const QList<RowMerge::Conflict>& shown = {});
// "de persoon JANSSENS ANNA": the person as the messages name it.
QString Named(const Entry& e);
// The caption of a person's field in messages.
QString Caption(const QString& field);
}
