#include "stays/modCampLines.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/StayServices.h"
#include "stays/VoucherSpending.h"
#include "stays/modCampReservations.h"
#include "stays/modHotel.h"

#include <QCoreApplication>
#include <QHash>
#include <utility>

using namespace Qt::StringLiterals;

namespace modCamp {
namespace {

RemoveExtraChooser& chooser()
{
    static RemoveExtraChooser c;
    return c;
}

const QString kQuestion = u"Weet u zeker dat dit mag gewist worden ?"_s;
const QString kPersonsRegistered = u"kooi kan niet worden gewist omdat er personen geregistreerd zijn!"_s;

// Cell conversions: identifiers and counts 0 when not numeric, amounts 0, dates null.
qint64 idOf(const QString& text) { return modMath::IsNumeric(text) ? modMath::NzLong(text) : 0; }
double amountOf(const QString& text) { return modMath::NzDouble(text); }
QVariant dateOf(const QString& text)
{
    const QDateTime d = modMath::NzDate(text);
    return d.isValid() ? QVariant(d) : QVariant();
}
// A check-in or check-out time as the grid shows it (hours and minutes): the stored moment
// keeps its day and seconds while the grid shows the same time; a changed time keeps the
// stored day.
QVariant timeOf(const QString& text, const QDateTime& stored)
{
    const QDateTime typed = modMath::NzDate(text);
    if (!typed.isValid())
        return QVariant();
    if (!stored.isValid())
        return typed;
    if (stored.time().hour() == typed.time().hour() && stored.time().minute() == typed.time().minute())
        return stored;
    return QDateTime(stored.date(), QTime(typed.time().hour(), typed.time().minute()));
}
QString cut(const QString& text, int length) { return text.left(length).trimmed(); }

// The stored lines of one reservation, read once at the start of a grid save: a line whose
// values are all as stored is not written again, so saving a long grid after one change costs
// one statement, not one per line.
class StoredLines {
public:
    StoredLines(Database& db, const QString& table, qint64 resId)
        : m_rows(db.Open(u"SELECT * FROM "_s + table + u" WHERE ResID = :pResID"_s, {{u":pResID"_s, resId}}))
    {
        for (int r = 0; r < m_rows.RecordCount(); ++r) {
            m_rows.Move(r);
            m_index.insert(m_rows.Long(u"ID"_s), r);
        }
    }

    // Moves to the stored line; false when this reservation has none with that ID.
    bool Find(qint64 id)
    {
        const auto it = m_index.constFind(id);
        if (it == m_index.constEnd())
            return false;
        m_rows.Move(*it);
        return true;
    }
    const Recordset& Row() const { return m_rows; }

    // True when the stored line holds every value as it would be written.
    bool Same(qint64 id, const Params& values)
    {
        if (!Find(id))
            return false;
        for (const auto& [field, value] : values)
            if (!sameValue(field, value))
                return false;
        return true;
    }

private:
    bool sameValue(const QString& field, const QVariant& value) const
    {
        if (!m_rows.HasField(field))
            return false;
        const bool storedNull = m_rows.IsNull(field);
        // A null text is bound as Null, as is a value without any.
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
            return storedNull;
        if (storedNull)
            return false;
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            return m_rows.Date(field) == value.toDateTime();
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int: {
            bool ok = false;
            const double stored = m_rows.Value(field).toDouble(&ok);
            return ok && qAbs(stored - value.toDouble()) < 1e-9;
        }
        case QMetaType::QString:
            return m_rows.Value(field).toString() == value.toString();
        default:
            return false;
        }
    }

    Recordset m_rows;
    QHash<qint64, int> m_index;
};

// Writes one row by ID: the stored row is changed, or a new one added when there is none. A
// line stored with these very values is left alone. Answers the row's ID.
qint64 writeRow(Database& db, const QString& table, qint64 id, const Params& values, StoredLines& stored)
{
    if (id > 0 && stored.Same(id, values))
        return id;
    if (id > 0 && db.Update(table, u"ID"_s, id, values) > 0)
        return id;
    return db.Insert(table, values);
}

// Runs a grid save in a write transaction of its own level; the IDs reach the grid only when
// everything was stored. A failure is logged and thrown on.
template <class Body>
void saveGrid(Database& db, ILineGrid& grid, const QString& procedure, Body body)
{
    QList<std::pair<int, qint64>> ids;
    try {
        TransGuard guard(db, true);
        body(ids);
        guard.Commit();
    } catch (const DbError& e) {
        Global::LogDbError(e, procedure);
        throw;
    }
    for (const auto& [row, id] : ids)
        grid.SetCell(row, u"ID"_s, QString::number(id));
}

void deleteStayRows(Database& db, const QString& where, const Params& params)
{
    // Day prices and animal links go with their stay; the messages are deleted here.
    db.Execute(u"DELETE FROM tblMessages WHERE RentID IN (SELECT ID FROM tblRents WHERE "_s + where + u")"_s, params);
    db.Execute(u"DELETE FROM tblRents WHERE "_s + where, params);
}

QString cageName(Database& db, qint64 itemId)
{
    return db.Scalar(u"SELECT Name FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, itemId}}).toString();
}

void showError(const DbError& e, const QString& title)
{
    Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), title);
}

QString userName() { return StayServices::CurrentUser().name; }

QString hireListText(const Recordset& rs)
{
    const QString date = modMath::FormatDateDMY(rs.Value(u"DateFrom"_s));
    if (rs.Text(u"HireType"_s) == u"T"_s)
        return rs.Text(u"Name1"_s) + u" "_s + date + u" "_s + modMath::FormatTime(rs.Value(u"TimeFrom"_s)) + u"  € "_s
               + modMath::Format2Dec(rs.Value(u"SubTotal"_s));
    return rs.Text(u"Name1"_s) + u" "_s + date + u"  "_s + modMath::NzString(rs.Value(u"TimeTotal"_s)) + u" à "_s
           + modMath::Format2Dec(rs.Value(u"Price"_s)) + u" = € "_s + modMath::Format2Dec(rs.Value(u"SubTotal"_s));
}

QString idList(const QList<qint64>& ids, Params& params, const QString& prefix)
{
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = u":%1%2"_s.arg(prefix).arg(i);
        names << name;
        params.append({name, ids[i]});
    }
    return names.join(u", "_s);
}
}

void SetRemoveExtraChooser(RemoveExtraChooser c) { chooser() = std::move(c); }

QList<StayExtra> StayExtras(Database& db, qint64 rentId)
{
    QList<StayExtra> out;
    Recordset rs = db.Open(u"SELECT ID, HireType, Name1, DateFrom, TimeFrom, TimeTotal, Price, SubTotal, Props FROM tblHires "
                           "WHERE ForRentID = :pRentID ORDER BY DateFrom, TimeFrom, ID"_s,
                           {{u":pRentID"_s, rentId}});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        StayExtra x;
        x.id = rs.Long(u"ID"_s);
        x.text = hireListText(rs);
        x.daily = rs.Text(u"HireType"_s) != u"T"_s && HireProps::Has(rs.Long(u"Props"_s), HireProps::Daily);
        x.ticked = x.daily;
        out.append(x);
    }
    return out;
}

void ApplyStayExtrasChoice(Database& db, const StayExtrasChoice& choice)
{
    if (!choice.remove.isEmpty()) {
        Params p;
        const QString in = idList(choice.remove, p, u"pR"_s);
        db.Execute(u"DELETE FROM tblHires WHERE ID IN ("_s + in + u")"_s, p);
    }
    if (!choice.keepOrdinary.isEmpty()) {
        Params p;
        const QString in = idList(choice.keepOrdinary, p, u"pK"_s);
        db.Execute(u"UPDATE tblHires SET ForRentID = 0 WHERE ID IN ("_s + in + u")"_s, p);
    }
    for (const qint64 id : choice.keepDaily) {
        const qint64 props = db.Scalar(u"SELECT Props FROM tblHires WHERE ID = :pID"_s, {{u":pID"_s, id}}).toLongLong();
        db.Execute(u"UPDATE tblHires SET ForRentID = 0, Props = :pProps WHERE ID = :pID"_s,
                   {{u":pProps"_s, HireProps::With(props, HireProps::Daily, false)}, {u":pID"_s, id}});
    }
}

bool SaveRents(Database& db, qint64 resId, ILineGrid& grid)
{
    if (!grid.Changed())
        return false;
    saveGrid(db, grid, u"modCamp: SaveRents"_s, [&](QList<std::pair<int, qint64>>& ids) {
        RefuseInvoiceLinesExported(db, resId);
        StoredLines stored(db, u"tblRents"_s, resId);
        for (int row = 1; row <= grid.LastRow(); ++row) {
            auto cell = [&](const char* name) { return grid.Cell(row, QString::fromLatin1(name)); };
            const qint64 id = idOf(cell("ID"));
            const qint64 itemId = idOf(cell("ItemID"));
            // A new line without a cage would be deleted again below: it is not written at all.
            if (id == 0 && itemId == 0)
                continue;
            const qint64 animalType = idOf(cell("AnimalTypeID"));
            QDateTime storedIn, storedOut;
            bool booking = id == 0;  // a new stay, or one that moves to other half days or cages
            if (id > 0 && stored.Find(id)) {
                const Recordset& r = stored.Row();
                storedIn = r.Date(u"TimeFrom"_s);
                storedOut = r.Date(u"TimeTo"_s);
                booking = r.Long(u"ItemID"_s) != itemId || r.Long(u"LinkItemID"_s) != idOf(cell("LinkItemID"))
                          || r.Date(u"DateFrom"_s) != dateOf(cell("DagFrom")).toDateTime()
                          || r.Date(u"DateTo"_s) != dateOf(cell("DagTo")).toDateTime();
            } else if (id > 0) {
                // The line was deleted (or moved to another reservation) at another desk since
                // the grid was filled: writing it would bring the stay back.
                throw StaleLinesError(u"De kooi %1 van deze reservatie werd intussen op een andere werkpost gewist of verplaatst; "
                                      "ze wordt niet opnieuw aangemaakt. De kooien worden opnieuw ingelezen."_s
                                          .arg(cageName(db, itemId)));
            }
            if (booking && itemId != 0) {
                const QDateTime from = dateOf(cell("DagFrom")).toDateTime();
                const QDateTime to = dateOf(cell("DagTo")).toDateTime();
                QString name, why;
                if (from.isValid() && to.isValid()
                    && !NoDoubleRent(db, id, itemId, idOf(cell("LinkItemID")), name, animalType, idOf(cell("AnimalCount")), from, to, &why,
                                     false))
                    throw StaleLinesError(u"Kooi %1 is van %2 tot %3 niet vrij (%4): ze werd intussen op een andere werkpost geboekt. "
                                          "De kooien werden niet bewaard en worden opnieuw ingelezen."_s
                                              .arg(name.isEmpty() ? cageName(db, itemId) : name, modMath::FormatDateDMY(from),
                                                   modMath::FormatDateDMY(to), why));
            }
            const Params values{
                {u"ResID"_s, resId},
                {u"ItemID"_s, itemId},
                {u"AnimalCount"_s, idOf(cell("AnimalCount"))},
                {u"DateFrom"_s, dateOf(cell("DagFrom"))},
                {u"DateTo"_s, dateOf(cell("DagTo"))},
                {u"TimeTotal"_s, amountOf(cell("TimeTotal"))},
                {u"TimeFrom"_s, timeOf(cell("TimeFrom"), storedIn)},
                {u"TimeTo"_s, timeOf(cell("TimeTo"), storedOut)},
                {u"Price"_s, amountOf(cell("Price"))},
                {u"SubTotal"_s, amountOf(cell("SubTotal"))},
                {u"Desc"_s, cut(cell("Desc"), 255)},
                {u"NameOccupant"_s, cut(cell("NameOccupant"), 255)},
                {u"AnimalTypeID"_s, animalType == 0 ? QVariant() : QVariant(animalType)},
                {u"BTW"_s, amountOf(cell("BTW"))},
                {u"Props"_s, idOf(cell("Props"))},
                {u"LinkItemID"_s, idOf(cell("LinkItemID"))},
            };
            ids.append({row, writeRow(db, u"tblRents"_s, id, values, stored)});
        }
        const Params res{{u":pResID"_s, resId}};
        deleteStayRows(db, u"ResID = :pResID AND DateFrom IS NULL AND DateTo IS NULL"_s, res);
        deleteStayRows(db, u"ResID = :pResID AND (ItemID = 0 OR ItemID IS NULL)"_s, res);
        if (db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :pResID"_s, res).toLongLong() > 0) {
            modHotel::SyncReservationDateTo(db, resId);
            modHotel::SyncReservationDateFrom(db, resId);
        }
    });
    grid.SetChanged(false);
    return true;
}

bool SaveHire(Database& db, qint64 resId, ILineGrid& grid)
{
    if (!grid.Changed())
        return false;
    saveGrid(db, grid, u"modCamp: SaveHire"_s, [&](QList<std::pair<int, qint64>>& ids) {
        RefuseInvoiceLinesExported(db, resId);
        StoredLines stored(db, u"tblHires"_s, resId);
        for (int row = 1; row <= grid.LastRow(); ++row) {
            auto cell = [&](const char* name) { return grid.Cell(row, QString::fromLatin1(name)); };
            const double subTotal = amountOf(cell("SubTotal"));
            const qint64 props = idOf(cell("Props"));
            if (subTotal == 0 && !HireProps::Has(props, HireProps::Free))
                continue;
            const QString type = cell("HireType").trimmed();
            const Params values{
                {u"ResID"_s, resId},
                {u"HireType"_s, type.isEmpty() ? QString(kHireTypeExtra) : type},
                {u"ItemID"_s, idOf(cell("ItemID"))},
                {u"ForRentID"_s, idOf(cell("ForRentID"))},
                {u"Name1"_s, cell("Art")},
                {u"DateFrom"_s, dateOf(cell("Date_From"))},
                {u"Price"_s, amountOf(cell("Price"))},
                {u"BTW"_s, amountOf(cell("BTW"))},
                {u"TimeTotal"_s, amountOf(cell("Aantal"))},
                {u"SubTotal"_s, subTotal},
                {u"Desc"_s, cut(cell("Desc"), 240)},
                {u"Props"_s, props},
            };
            ids.append({row, writeRow(db, u"tblHires"_s, idOf(cell("ID")), values, stored)});
        }
    });
    grid.SetChanged(false);
    return true;
}

bool SavePayments(Database& db, qint64 resId, ILineGrid& grid)
{
    if (!grid.Changed())
        return false;
    QList<int> emptied;
    saveGrid(db, grid, u"modCamp: SavePayments"_s, [&](QList<std::pair<int, qint64>>& ids) {
        StoredLines stored(db, u"tblPayments"_s, resId);
        for (int row = 1; row <= grid.LastRow(); ++row) {
            auto cell = [&](const char* name) { return grid.Cell(row, QString::fromLatin1(name)); };
            const qint64 id = idOf(cell("ID"));
            const double total = amountOf(cell("Total"));
            // The voucher the stored payment records: given back when the payment goes or leaves it.
            const qint64 storedBon = id > 0 && stored.Find(id) ? stored.Row().Long(u"BonID"_s) : 0;
            if (total == 0) {
                if (id > 0) {
                    db.Execute(u"DELETE FROM tblPayments WHERE ID = :pID"_s, {{u":pID"_s, id}});
                    if (storedBon != 0)
                        VoucherSpending::GiveBack(db, storedBon);
                    emptied.append(row);
                }
                continue;
            }
            const qint64 bonId = idOf(cell("BonID"));
            const QVariant paidOn = dateOf(cell("Date"));
            const Params values{
                {u"ResID"_s, resId},
                {u"ForRentID"_s, idOf(cell("ForRentID"))},
                {u"Type"_s, cell("Type")},
                {u"Date"_s, paidOn},
                {u"Total"_s, total},
                {u"Desc"_s, cell("Desc")},
                {u"BonID"_s, bonId},
            };
            // A voucher used elsewhere is refused before anything of the payments is written; the
            // one a payment already records follows its date.
            if (bonId != 0 && (bonId != storedBon || !stored.Same(id, values))) {
                const QDate day = paidOn.toDate();
                VoucherSpending::Spend(db, bonId, day.isValid() ? day : Clock::Today(), bonId != storedBon);
            }
            ids.append({row, writeRow(db, u"tblPayments"_s, id, values, stored)});
            if (storedBon != 0 && storedBon != bonId)
                VoucherSpending::GiveBack(db, storedBon);
        }
    });
    // A deleted payment's line no longer points at a stored row.
    for (const int row : emptied)
        grid.SetCell(row, u"ID"_s, QString());
    return true;
}

bool DelRent(Database& db, int row, ILineGrid& grid)
{
    qint64 resId = idOf(grid.Cell(row, u"ResID"_s));
    const qint64 rentId = idOf(grid.Cell(row, u"ID"_s));
    qint64 itemId = idOf(grid.Cell(row, u"ItemID"_s));
    if (itemId == 0) {
        grid.RemoveRow(row);
        return false;
    }
    const QString cageName = grid.Cell(row, u"Name"_s);
    QDateTime from = modMath::NzDate(grid.Cell(row, u"DagFrom"_s));
    QDateTime to = modMath::NzDate(grid.Cell(row, u"DagTo"_s));
    bool deleted = false;
    try {
        std::optional<StayExtrasChoice> choice;
        bool go = true;
        if (rentId > 0) {
            // What is stored decides: the stay's own cage and dates, its registered persons and extras.
            Recordset stored = db.Open(u"SELECT ResID, ItemID, DateFrom, DateTo FROM tblRents WHERE ID = :pID"_s, {{u":pID"_s, rentId}});
            if (!stored.IsEOF()) {
                resId = stored.Long(u"ResID"_s);
                itemId = stored.Long(u"ItemID"_s);
                from = stored.Date(u"DateFrom"_s);
                to = stored.Date(u"DateTo"_s);
            }
            const Params rent{{u":pRentID"_s, rentId}};
            const qint64 persons = db.Scalar(u"SELECT COUNT(*) FROM tblPolice WHERE ForRentID = :pRentID"_s, rent).toLongLong()
                                   + db.Scalar(u"SELECT COUNT(*) FROM tblPoliceChildern WHERE ForRentID = :pRentID"_s, rent).toLongLong();
            if (persons > 0) {
                Msg::Box(kPersonsRegistered, QCoreApplication::applicationName(), Msg::Ok, Msg::Critical);
                go = false;
            } else if (db.Scalar(u"SELECT COUNT(*) FROM tblHires WHERE ForRentID = :pRentID"_s, rent).toLongLong() > 0) {
                if (chooser())
                    choice = chooser()(StayToDelete{rentId, resId, itemId, from, cageName});
                go = choice.has_value();
            }
        }
        if (go && !choice
            && Msg::Box(kQuestion, u"Wissen: "_s + cageName, Msg::Yes | Msg::No, Msg::Warning, Msg::Yes)
                   != Msg::Yes)
            go = false;
        if (go) {
            {
                TransGuard guard(db, true);
                RefuseInvoiceLinesExported(db, resId);
                if (choice)
                    ApplyStayExtrasChoice(db, *choice);
                if (rentId > 0) {
                    // No extra keeps pointing at a stay that is gone.
                    db.Execute(u"UPDATE tblHires SET ForRentID = 0 WHERE ForRentID = :pID"_s, {{u":pID"_s, rentId}});
                    modHotel::MarkStayWebCheckDates(db, itemId, from, to);
                    deleteStayRows(db, u"ID = :pID"_s, {{u":pID"_s, rentId}});
                }
                guard.Commit();
            }
            grid.RemoveRow(row);
            Global::AppLog(u"DelRent: %1\t%2\t%3\t%4"_s.arg(userName()).arg(row).arg(resId).arg(itemId));
            Global::SetStatusText(u"OK"_s, u"Wissen"_s);
            deleted = rentId > 0;
        }
    } catch (const DbError& e) {
        showError(e, u"modCamp: DelRent"_s);
    }
    grid.SetChanged(false);
    return deleted;
}

bool DelHire(Database& db, int row, ILineGrid& grid)
{
    const qint64 id = idOf(grid.Cell(row, u"ID"_s));
    const qint64 itemId = idOf(grid.Cell(row, u"ItemID"_s));
    const qint64 forRentId = idOf(grid.Cell(row, u"ForRentID"_s));
    const QString art = grid.Cell(row, u"Art"_s);
    // A line without article, stay and text goes without a question.
    const bool blank = itemId + forRentId + art.trimmed().size() == 0;
    try {
        if (!blank) {
            QString stayCage = grid.Cell(row, u"tblCages_1.Name"_s);
            if (stayCage.isEmpty())
                stayCage = grid.Cell(row, u"tblCages.Name"_s);
            QString text = kQuestion + u"\n"_s + art + u"\n"_s;
            if (forRentId != 0)
                text += stayCage + u"\n"_s;
            text += grid.Cell(row, u"Aantal"_s) + u"*"_s + grid.Cell(row, u"Price"_s) + u" = "_s + grid.Cell(row, u"SubTotal"_s);
            if (Msg::Box(text, u"Wissen: "_s + grid.CellAt(row, 1), Msg::Yes | Msg::No, Msg::Warning,
                         Msg::Yes)
                != Msg::Yes)
                return false;
        }
        if (id > 0) {
            TransGuard guard(db, true);
            const Params hire{{u":pID"_s, id}};
            RefuseInvoiceLinesExported(db, db.Scalar(u"SELECT ResID FROM tblHires WHERE ID = :pID"_s, hire).toLongLong());
            db.Execute(u"DELETE FROM tblHires WHERE ID = :pID"_s, hire);
            guard.Commit();
        }
        if (!blank) {
            Global::AppLog(u"DelHire: %1\t%2\t%3\t%4"_s.arg(userName()).arg(row).arg(grid.Cell(row, u"ResID"_s)).arg(itemId));
            Global::SetStatusText(u"OK"_s, u"Wissen"_s);
        }
        grid.RemoveRow(row);
        return true;
    } catch (const DbError& e) {
        showError(e, u"modCamp: DelHire"_s);
        return false;
    }
}

bool DelPay(Database& db, int row, ILineGrid& grid)
{
    const qint64 id = idOf(grid.Cell(row, u"ID"_s));
    const QString totalText = grid.Cell(row, u"Total"_s);
    const double total = amountOf(totalText);
    try {
        if (total != 0) {
            if (Msg::Box(kQuestion, u"Wissen: "_s + grid.CellAt(row, 1) + u" / "_s + grid.CellAt(row, 7),
                         Msg::Yes | Msg::No, Msg::Warning, Msg::Yes)
                != Msg::Yes)
                return false;
        }
        if (id > 0) {
            TransGuard guard(db, true);
            // Only the voucher the stored payment records goes back, and only when no other
            // payment records it: the line may be older than what another desk did since.
            const Params key{{u":pID"_s, id}};
            const qint64 bonId = db.Scalar(u"SELECT BonID FROM tblPayments WHERE ID = :pID"_s, key).toLongLong();
            if (db.Execute(u"DELETE FROM tblPayments WHERE ID = :pID"_s, key) > 0 && bonId != 0)
                VoucherSpending::GiveBack(db, bonId);
            guard.Commit();
        }
        if (total != 0) {
            QString forItem = grid.Cell(row, u"ForItem"_s);
            if (forItem.isEmpty())
                forItem = grid.Cell(row, u"Name"_s);
            Global::AppLog(u"DelPay: %1\t%2\t%3\t%4\t%5\t%6"_s.arg(userName())
                               .arg(row)
                               .arg(grid.Cell(row, u"ResID"_s), forItem, grid.Cell(row, u"Date"_s), totalText));
            Global::SetStatusText(u"OK"_s, u"Wissen"_s);
        }
        grid.RemoveRow(row);
        return true;
    } catch (const DbError& e) {
        showError(e, u"modCamp: DelPay"_s);
        return false;
    }
}

}
