#include "relations/GuestRegister.h"

#include "core/db/Database.h"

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
}
