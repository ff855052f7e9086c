/*
 * Reads and writes a reservation's guest register: persons in tblPolice and their children in
 * tblPoliceChildern. Persons and Stays feed the reservation's lists, Load fills an Entry for
 * editing, and Check validates it before saving. Save and Delete run in one write transaction
 * after checking the reservations right. Save merges the typed Entry against the Entry as it was
 * loaded: the person's fields go through RowMerge::Update and the children through a count-based
 * merge. It commits only when both merges are free of conflicts and otherwise returns without
 * committing, so the caller must keep the Entry as read to pass back.
 */
#include "relations/GuestRegister.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/db/TextCheck.h"
#include "core/util/modMath.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace GuestRegister {

QList<Person> Persons(Database& db, qint64 resId)
{
    // Left joins keep a person whose stay or cage is missing, with an empty cage. The subquery
    // counts only children whose Name is not NULL.
    Recordset rs = db.Open(
        u"SELECT tblPolice.PoliceID, tblPolice.ForRentID, tblCages.Name AS Cage, tblPolice.SequenceNumber, tblPolice.Name, "
        "tblPolice.GivenNames, tblPolice.DateOfBirth, tblPolice.Nationality, "
        "(SELECT COUNT(tblPoliceChildern.Name) FROM tblPoliceChildern WHERE tblPoliceChildern.PoliceID = tblPolice.PoliceID) AS Children "
        "FROM (tblPolice LEFT JOIN tblRents ON tblPolice.ForRentID = tblRents.ID) LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID "
        "WHERE tblPolice.ResID = :pResID "
        "ORDER BY tblCages.Name, tblPolice.SequenceNumber, tblPolice.Name, tblPolice.PoliceID"_s,
        {{u":pResID"_s, resId}});
    QList<Person> out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Person p;
        p.policeId = rs.Long(u"PoliceID"_s);
        p.rentId = rs.Long(u"ForRentID"_s);
        p.cage = rs.Text(u"Cage"_s);
        p.sequenceNumber = rs.Long(u"SequenceNumber"_s);
        p.name = rs.Text(u"Name"_s);
        p.givenNames = rs.Text(u"GivenNames"_s);
        p.dateOfBirth = rs.Date(u"DateOfBirth"_s).date();
        p.nationality = rs.Text(u"Nationality"_s);
        p.children = int(rs.Long(u"Children"_s));
        out.append(p);
    }
    return out;
}

QList<Stay> Stays(Database& db, qint64 resId)
{
    // Each stay becomes its key plus a label made of the cage name, two spaces and the from and to
    // dates.
    Recordset rs = db.Open(u"SELECT tblRents.ID, tblCages.Name, tblRents.DateFrom, tblRents.DateTo FROM tblRents "
                           "LEFT JOIN tblCages ON tblRents.ItemID = tblCages.ID WHERE tblRents.ResID = :pResID "
                           "ORDER BY tblCages.Name, tblRents.DateFrom, tblRents.ID"_s,
                           {{u":pResID"_s, resId}});
    QList<Stay> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(u"ID"_s), u"%1  %2 - %3"_s.arg(rs.Text(u"Name"_s), modMath::FormatDateDMY(rs.Value(u"DateFrom"_s)),
                                                             modMath::FormatDateDMY(rs.Value(u"DateTo"_s)))});
    return out;
}

std::optional<Entry> Load(Database& db, qint64 policeId)
{
    // Returns nullopt when the person was deleted.
    Recordset rs = db.Open(u"SELECT * FROM tblPolice WHERE PoliceID = :pID"_s, {{u":pID"_s, policeId}});
    if (rs.IsEOF())
        return std::nullopt;
    Entry e;
    e.policeId = policeId;
    e.resId = rs.Long(u"ResID"_s);
    e.rentId = rs.Long(u"ForRentID"_s);
    e.sequenceNumber = rs.Long(u"SequenceNumber"_s);
    e.name = rs.Text(u"Name"_s);
    e.givenNames = rs.Text(u"GivenNames"_s);
    e.dateOfBirth = rs.Date(u"DateOfBirth"_s).date();
    e.placeOfBirth = rs.Text(u"PlaceOfBirth"_s);
    e.nationality = rs.Text(u"Nationality"_s);
    e.cardNumber = rs.Text(u"CardNumber"_s);
    e.nationalNumber = rs.Text(u"NationalNumber"_s);
    e.companyNumber = rs.Text(u"CompanyNumber"_s);
    // Children are read in the same order mergeChildren reads them.
    Recordset kids = db.Open(u"SELECT Name, GivenNames FROM tblPoliceChildern WHERE PoliceID = :pID ORDER BY Name, GivenNames"_s,
                             {{u":pID"_s, policeId}});
    for (; !kids.IsEOF(); kids.MoveNext())
        e.children.append({kids.Text(u"Name"_s), kids.Text(u"GivenNames"_s)});
    return e;
}

// Returns an empty text when the entry may be saved, else one line per problem. Many nameless
// children still yield a single line, because of the break.
QString Check(const Entry& e)
{
    QStringList problems;
    if (e.rentId == 0)
        problems << u"Kies de kooi (het verblijf) van de persoon."_s;
    if (e.name.trimmed().isEmpty())
        problems << u"Geef de naam van de persoon in."_s;
    for (const Child& c : e.children)
        if (c.name.trimmed().isEmpty() && c.givenNames.trimmed().isEmpty()) {
            problems << u"Een kind heeft geen naam."_s;
            break;
        }
    return problems.join(u'\n');
}

namespace {
// Typed and read values pass through the same trimming and stripping, so a difference in blanks
// alone is never seen as a change.
QString clean(const QString& text) { return StripInvalidText(text.trimmed()); }

// The person's own fields as a save writes them (ResID and the register number apart).
Params personFields(const Entry& e)
{
    // An invalid date is stored as a null QString variant, making the column NULL.
    return {{u"ForRentID"_s, e.rentId},
            {u"Name"_s, clean(e.name)},
            {u"GivenNames"_s, clean(e.givenNames)},
            {u"DateOfBirth"_s, e.dateOfBirth.isValid() ? QVariant(e.dateOfBirth) : QVariant(QMetaType(QMetaType::QString))},
            {u"PlaceOfBirth"_s, clean(e.placeOfBirth)},
            {u"Nationality"_s, clean(e.nationality)},
            {u"CardNumber"_s, clean(e.cardNumber)},
            {u"NationalNumber"_s, clean(e.nationalNumber)},
            {u"CompanyNumber"_s, clean(e.companyNumber)}};
}

// Turns Params into the map RowMerge expects as the read values; a repeated field keeps its last
// value.
QVariantMap toMap(const Params& values)
{
    QVariantMap m;
    for (const auto& [field, value] : values)
        m.insert(field, value);
    return m;
}

// A child as the register keeps it, to compare by.
QString childKey(const Child& c) { return clean(c.name) + u'\t' + clean(c.givenNames); }

// Counts children by cleaned name and given names, so two identical children give a count of 2
// under one key.
QMap<QString, int> countOf(const QList<Child>& children)
{
    QMap<QString, int> n;
    for (const Child& c : children)
        ++n[childKey(c)];
    return n;
}

// The key is split at its first tab: the part before it is the name, the rest the given names.
void insertChild(Database& db, qint64 policeId, qint64 rentId, const QString& key)
{
    db.Insert(u"tblPoliceChildern"_s, {{u"PoliceID"_s, policeId},
                                       {u"ForRentID"_s, rentId},
                                       {u"Name"_s, key.section(u'\t', 0, 0)},
                                       {u"GivenNames"_s, key.section(u'\t', 1)}});
}

// The children of a stored person by what was read and typed: each child this desk removed goes
// while it is still stored, each it added is added unless another desk added it meanwhile. A
// removed child no longer stored while another desk's children stand there is a change both desks
// made: nothing of the children is written, and the answer names the children as stored.
QStringList mergeChildren(Database& db, qint64 policeId, qint64 rentId, const QList<Child>& typed, const QList<Child>& read)
{
    const Params key{{u":pID"_s, policeId}};
    // A write that changes nothing, made to this person's children before they are read, so the
    // read below follows this transaction's own write on those rows.
    db.Execute(u"UPDATE tblPoliceChildern SET PoliceID = PoliceID WHERE PoliceID = :pID"_s, key);
    QList<Child> storedList;
    Recordset rs = db.Open(u"SELECT Name, GivenNames FROM tblPoliceChildern WHERE PoliceID = :pID ORDER BY Name, GivenNames"_s, key);
    for (; !rs.IsEOF(); rs.MoveNext())
        storedList.append({rs.Text(u"Name"_s), rs.Text(u"GivenNames"_s)});
    // was is what this desk loaded, now what it typed, and stored what is in the table at this
    // moment.
    const QMap<QString, int> was = countOf(read), now = countOf(typed), stored = countOf(storedList);
    bool removedElsewhere = false, addedElsewhere = false;
    // For example, with read {A}, typed {} and stored {B}, removing A finds stored 0 < was 1 and B
    // finds stored 1 > was 0, so the function reports a conflict and answers B.
    for (auto it = was.constBegin(); it != was.constEnd(); ++it)
        if (now.value(it.key()) < it.value() && stored.value(it.key()) < it.value())
            removedElsewhere = true;
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        if (it.value() > was.value(it.key()))
            addedElsewhere = true;
    if (removedElsewhere && addedElsewhere) {
        QStringList names;
        for (const Child& c : storedList)
            names << (clean(c.name) + u' ' + clean(c.givenNames)).trimmed();
        // The answer is never empty on a conflict, because Save treats an empty list as success;
        // with no stored children it returns RowMerge's text for an empty value.
        return names.isEmpty() ? QStringList{RowMerge::ShowValue(QVariant())} : names;
    }
    QSet<QString> keys;
    for (const QMap<QString, int>* m : {&was, &now, &stored})
        for (auto it = m->constBegin(); it != m->constEnd(); ++it)
            keys.insert(it.key());
    for (const QString& k : keys) {
        const int wanted = now.value(k) - was.value(k);  // what this desk changed
        const int have = stored.value(k);
        // Removed here: as many go as are still stored; added here: only those not added meanwhile.
        const int target = wanted < 0 ? std::max(0, have + wanted) : std::max(have, was.value(k) + wanted);
        if (target == have)
            continue;
        // Every row with this key is replaced by target fresh rows carrying the current stay.
        db.Execute(u"DELETE FROM tblPoliceChildern WHERE PoliceID = :pID AND Name = :pName AND GivenNames = :pGiven"_s,
                   {{u":pID"_s, policeId}, {u":pName"_s, k.section(u'\t', 0, 0)}, {u":pGiven"_s, k.section(u'\t', 1)}});
        for (int i = 0; i < target; ++i)
            insertChild(db, policeId, rentId, k);
    }
    return {};
}
}

// Precondition: read is the Entry as Load returned it (empty for a new person).
Saved Save(Database& db, Entry& e, const Entry& read)
{
    Saved s;
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::RESERVATIONS});
    // The stay, held while the person is written: the registration goes with its reservation now.
    RowMerge::Stored stay(db, u"tblRents"_s, u"ID = :pRentID"_s, {{u":pRentID"_s, e.rentId}});
    // With the stay deleted meanwhile, the function returns before any write and without
    // committing.
    if (!stay.Find(e.rentId)) {
        s.stayGone = true;
        return s;
    }
    // The person takes the reservation of its stay, so choosing a stay in another reservation
    // moves the registration with it.
    const qint64 resId = stay.Row().Long(u"ResID"_s);
    const Params fields = personFields(e);
    qint64 id = e.policeId;
    qint64 number = e.sequenceNumber;
    if (id == 0) {
        // A number typed by the user is kept; only 0 draws a new one.
        if (number == 0) {
            // Drawn under the register pool's lock, as every number pool is drawn: a second desk
            // waits until this entry is stored and then reads it.
            db.Dialect().HoldWriteLock(db, u"tavo.pool.pfnumer"_s);
            // One above the highest number in the whole register, for example 41 gives 42, and an
            // empty table gives 1.
            number = db.Scalar(u"SELECT COALESCE(MAX(SequenceNumber), 0) + 1 FROM tblPolice"_s).toLongLong();
        }
        Params values = fields;
        values.prepend({u"SequenceNumber"_s, number});
        values.prepend({u"ResID"_s, resId});
        id = db.Insert(u"tblPolice"_s, values);
        // A new person's children are inserted as typed, without any merge.
        for (const Child& c : e.children)
            insertChild(db, id, e.rentId, childKey(c));
    } else {
        RowMerge::Stored person(db, u"tblPolice"_s, u"PoliceID = :pID"_s, {{u":pID"_s, id}}, u"PoliceID"_s);
        // The read side is cleaned exactly as the typed side.
        s.person = RowMerge::Update(db, person, id, fields, toMap(personFields(read)));
        // A conflict or a deleted row ends the save without a commit.
        if (!s.person.Clean())
            return s;
        // The stored ResID is corrected separately, because the person's fields never include it.
        if (person.Find(id) && person.Row().Long(u"ResID"_s) != resId)
            db.Update(u"tblPolice"_s, u"PoliceID"_s, id, {{u"ResID"_s, resId}});
        s.heldChildren = mergeChildren(db, id, e.rentId, e.children, read.children);
        if (!s.heldChildren.isEmpty()) {
            // The person's row and its children are stored together or not at all.
            return s;
        }
        // Moves every child of the person to the chosen stay, including the children the merge
        // left alone.
        db.Execute(u"UPDATE tblPoliceChildern SET ForRentID = :pRentID WHERE PoliceID = :pID AND ForRentID <> :pRentID"_s,
                   {{u":pRentID"_s, e.rentId}, {u":pID"_s, id}});
    }
    guard.Commit();
    // The Entry learns its key, number and reservation only after a successful commit.
    e.policeId = id;
    e.sequenceNumber = number;
    e.resId = resId;
    return s;
}

RowMerge::Outcome Delete(Database& db, qint64 policeId, const Entry& read, const QList<RowMerge::Conflict>& shown)
{
    TransGuard guard(db, true);
    WriteRight::Require(db, {RightCode::RESERVATIONS});
    RowMerge::Stored person(db, u"tblPolice"_s, u"PoliceID = :pID"_s, {{u":pID"_s, policeId}}, u"PoliceID"_s);
    // The read values are combined with the conflicts already shown to the user before the delete
    // compares them with the stored row.
    const RowMerge::Outcome o = RowMerge::Delete(db, person, policeId, RowMerge::ReadAsShown(toMap(personFields(read)), shown));
    // Children are removed only when the person's delete met no conflict.
    if (o.conflicts.isEmpty())
        db.Execute(u"DELETE FROM tblPoliceChildern WHERE PoliceID = :pID"_s, {{u":pID"_s, policeId}});
    guard.Commit();
    return o;
}

// Trimmed, so a person without given names leaves no trailing blank.
QString Named(const Entry& e) { return (u"de persoon "_s + clean(e.name) + u' ' + clean(e.givenNames)).trimmed(); }

QString Caption(const QString& field)
{
    static const QHash<QString, QString> captions{{u"ForRentID"_s, u"Kooi"_s},           {u"Name"_s, u"Naam"_s},
                                                  {u"GivenNames"_s, u"Voornamen"_s},     {u"DateOfBirth"_s, u"Geboortedatum"_s},
                                                  {u"PlaceOfBirth"_s, u"Geboorteplaats"_s}, {u"Nationality"_s, u"Nationaliteit"_s},
                                                  {u"CardNumber"_s, u"Kaartnummer"_s},   {u"NationalNumber"_s, u"Rijksregisternummer"_s},
                                                  {u"CompanyNumber"_s, u"Ondernemingsnummer"_s}};
    // A field without a caption is shown under its own name.
    return captions.value(field, field);
}
}
