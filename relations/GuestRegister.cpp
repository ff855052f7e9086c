#include "relations/GuestRegister.h"

#include "core/db/Database.h"
#include "core/db/TextCheck.h"
#include "core/util/modMath.h"

using namespace Qt::StringLiterals;

namespace GuestRegister {

QList<Person> Persons(Database& db, qint64 resId)
{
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
    Recordset kids = db.Open(u"SELECT Name, GivenNames FROM tblPoliceChildern WHERE PoliceID = :pID ORDER BY Name, GivenNames"_s,
                             {{u":pID"_s, policeId}});
    for (; !kids.IsEOF(); kids.MoveNext())
        e.children.append({kids.Text(u"Name"_s), kids.Text(u"GivenNames"_s)});
    return e;
}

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

qint64 Save(Database& db, Entry& e)
{
    TransGuard guard(db, true);
    qint64 number = e.sequenceNumber;
    if (number == 0) {
        // Drawn under the register pool's lock, as every number pool is drawn: a second desk
        // waits until this entry is stored and then reads it.
        db.Dialect().HoldWriteLock(db, u"tavo.pool.pfnumer"_s);
        number = db.Scalar(u"SELECT COALESCE(MAX(SequenceNumber), 0) + 1 FROM tblPolice"_s).toLongLong();
    }
    const Params values{{u"ResID"_s, e.resId},
                        {u"ForRentID"_s, e.rentId},
                        {u"SequenceNumber"_s, number},
                        {u"Name"_s, StripInvalidText(e.name.trimmed())},
                        {u"GivenNames"_s, StripInvalidText(e.givenNames.trimmed())},
                        {u"DateOfBirth"_s, e.dateOfBirth.isValid() ? QVariant(e.dateOfBirth) : QVariant(QMetaType(QMetaType::QString))},
                        {u"PlaceOfBirth"_s, StripInvalidText(e.placeOfBirth.trimmed())},
                        {u"Nationality"_s, StripInvalidText(e.nationality.trimmed())},
                        {u"CardNumber"_s, StripInvalidText(e.cardNumber.trimmed())},
                        {u"NationalNumber"_s, StripInvalidText(e.nationalNumber.trimmed())},
                        {u"CompanyNumber"_s, StripInvalidText(e.companyNumber.trimmed())}};
    qint64 id = e.policeId;
    if (id == 0 || db.Update(u"tblPolice"_s, u"PoliceID"_s, id, values) == 0)
        id = db.Insert(u"tblPolice"_s, values);
    db.Execute(u"DELETE FROM tblPoliceChildern WHERE PoliceID = :pID"_s, {{u":pID"_s, id}});
    for (const Child& c : e.children)
        db.Insert(u"tblPoliceChildern"_s, {{u"PoliceID"_s, id},
                                           {u"ForRentID"_s, e.rentId},
                                           {u"Name"_s, StripInvalidText(c.name.trimmed())},
                                           {u"GivenNames"_s, StripInvalidText(c.givenNames.trimmed())}});
    guard.Commit();
    e.policeId = id;
    e.sequenceNumber = number;
    return id;
}

void Delete(Database& db, qint64 policeId)
{
    TransGuard guard(db, true);
    db.Execute(u"DELETE FROM tblPoliceChildern WHERE PoliceID = :pID"_s, {{u":pID"_s, policeId}});
    db.Execute(u"DELETE FROM tblPolice WHERE PoliceID = :pID"_s, {{u":pID"_s, policeId}});
    guard.Commit();
}
}
