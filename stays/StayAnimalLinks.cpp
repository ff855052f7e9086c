/*
 * Keeps a stay's animal links within its booking. Add holds the stay's row, then refuses a
 * repeated animal or a full stay and inserts the link before committing. Each refusal is a Refused
 * carrying a Dutch message built from the cage, the dates and the animal's name. Registered counts
 * the links, and CountRefusal checks a new animal count against that number.
 */
#include "stays/StayAnimalLinks.h"

#include "core/util/modMath.h"
#include "stays/StayDialog.h"

using namespace Qt::StringLiterals;

namespace StayAnimalLinks {
namespace {
// "het verblijf in Kooi 1 van 14/12/2026 tot 17/12/2026", for the messages.
QString stayText(Database& db, qint64 rentId)
{
    Recordset rs = db.Open(u"SELECT tblCages.Name, tblRents.DateFrom, tblRents.DateTo FROM tblRents LEFT JOIN tblCages ON tblCages.ID = tblRents.ItemID "
                           "WHERE tblRents.ID = :pRentID"_s,
                           {{u":pRentID"_s, rentId}});
    // A stay that is gone gives an empty text, which Add's capitalising step leaves alone.
    if (rs.IsEOF())
        return QString();
    return u"het verblijf in %1 van %2 tot %3"_s.arg(rs.Text(u"Name"_s), modMath::FormatDateDMY(rs.Value(u"DateFrom"_s)),
                                                     modMath::FormatDateDMY(rs.Value(u"DateTo"_s)));
}

QString animalName(Database& db, qint64 animalId)
{
    const QString name = db.Scalar(u"SELECT AnimalName FROM tblAnimals WHERE AnimalID = :pAnimalID"_s, {{u":pAnimalID"_s, animalId}})
                             .toString()
                             .trimmed();
    return name.isEmpty() ? u"???"_s : name;
}
}

qint64 Registered(Database& db, qint64 rentId)
{
    return db.Scalar(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :pRentID"_s, {{u":pRentID"_s, rentId}}).toLongLong();
}

QList<qint64> AnimalsIn(Database& db, qint64 rentId)
{
    QList<qint64> out;
    Recordset rs = db.Open(u"SELECT AnimalID FROM tblRentAnimalLink WHERE RentID = :pRentID ORDER BY AnimalID"_s, {{u":pRentID"_s, rentId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Long(u"AnimalID"_s);
    return out;
}

void Add(Database& db, qint64 rentId, qint64 animalId, bool ownFood)
{
    TransGuard guard(db, true);
    const Params stay{{u":pRentID"_s, rentId}};
    // Writing the stay's row to itself holds it until the transaction ends: a second desk
    // registering into this stay, or lowering its number of animals, waits for this one.
    if (db.Execute(u"UPDATE tblRents SET ID = ID WHERE ID = :pRentID"_s, stay) == 0)
        throw Refused(u"Het verblijf van dit dier werd intussen op een andere werkpost gewist; %1 werd niet ingeschreven."_s.arg(
            animalName(db, animalId)));
    // Read only after the row is held, so a second desk adding the same animal finds this desk's
    // link once it may go on.
    const qint64 already = db.Scalar(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :pRentID AND AnimalID = :pAnimalID"_s,
                                     {{u":pRentID"_s, rentId}, {u":pAnimalID"_s, animalId}})
                               .toLongLong();
    if (already > 0)
        throw Refused(u"%1 is al ingeschreven in %2; het dier wordt er geen tweede keer in ingeschreven."_s.arg(
            animalName(db, animalId), stayText(db, rentId)));
    const qint64 booked = db.Scalar(u"SELECT AnimalCount FROM tblRents WHERE ID = :pRentID"_s, stay).toLongLong();
    const qint64 registered = Registered(db, rentId);
    // Example: booked for 2 with 2 links already refuses a third, and a booked count of 0 refuses
    // every animal.
    if (registered >= booked) {
        QString where = stayText(db, rentId);
        if (!where.isEmpty())
            where[0] = where[0].toUpper();
        throw Refused(u"%1 is geboekt voor %2 dier(en) en die zijn er al ingeschreven; %3 werd niet ingeschreven."_s.arg(
            where, QString::number(booked), animalName(db, animalId)));
    }
    db.Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, rentId}, {u"AnimalID"_s, animalId}, {u"OwnFood"_s, ownFood}});
    guard.Commit();
}

QString CountRefusal(Database& db, qint64 rentId, qint64 count)
{
    // Rent ID 0 is never looked up, so any count passes.
    if (rentId == 0)
        return QString();
    const qint64 registered = Registered(db, rentId);
    // Example: with 3 registered, a count of 2 gives the refusal ending "(3)!", while counts of 3
    // or more pass.
    if (count >= registered)
        return QString();
    return QString(StayDialog::kBelowRegistered).replace(QLatin1String("#1"), QString::number(registered));
}
}
