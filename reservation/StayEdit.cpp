#include "reservation/StayEdit.h"

#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "masterdata/modHotelChangedDays.h"
#include "reservation/ItemsInReservation.h"
#include "reservation/ResLineQueries.h"
#include "stays/BookingWrite.h"
#include "stays/DialogResult.h"
#include "stays/ReservationCodes.h"
#include "stays/clsRoomTypes.h"
#include "stays/modCampLines.h"
#include "stays/modCampReservations.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace StayEdit {
namespace {
const QStringList kDialogColumns{u"name"_s, u"datefrom"_s, u"dateto"_s, u"animalcount"_s, u"timetotal"_s, u"price"_s, u"subtotal"_s};

// Adds the day's row at price when the stay has none for it; answers whether it added one.
bool addDayIfMissing(Database& db, qint64 rentId, const QDate& day, double price)
{
    const Params key{{u":pRentID"_s, rentId}, {u":pDay"_s, day}};
    if (db.Scalar(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :pRentID AND [Day] = :pDay"_s, key).toLongLong() > 0)
        return false;
    db.Insert(u"tblDayPrice"_s, {{u"RentID"_s, rentId}, {u"Day"_s, QDateTime(day, QTime(0, 0))}, {u"Price"_s, price}});
    return true;
}

void setDayPrice(Database& db, qint64 rentId, const clsDayPrice& p)
{
    db.Execute(u"UPDATE tblDayPrice SET Price = :pPrice WHERE RentID = :pRentID AND [Day] = :pDatum"_s,
               {{u":pPrice"_s, clsDayPrice::Currency(p.Price)}, {u":pRentID"_s, rentId}, {u":pDatum"_s, p.Datum.date()}});
}

int days(const QDate& a, const QDate& b) { return int(a.daysTo(b)); }

qint64 cents(const QVariant& v) { return std::llround(modMath::NzDouble(v) * 100.0); }

bool sameDays(const QMap<QDate, double>& a, const QMap<QDate, double>& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
        if (cents(it.value()) != cents(b.value(it.key())))
            return false;
    return true;
}

bool sameRowPrice(const StayPrice& a, const StayPrice& b) { return cents(a.price) == cents(b.price) && cents(a.subTotal) == cents(b.subTotal); }

bool samePrice(const StayPrice& a, const StayPrice& b) { return sameRowPrice(a, b) && sameDays(a.days, b.days); }

QMap<QDate, double> dayMap(const clsDayPrices& prices)
{
    QMap<QDate, double> out;
    for (const clsDayPrice& p : prices)
        out.insert(p.Datum.date(), p.Price);
    return out;
}

QMap<QDate, double> storedDays(Database& db, qint64 rentId)
{
    QMap<QDate, double> out;
    Recordset rs = db.Open(u"SELECT [Day], Price FROM tblDayPrice WHERE RentID = :pRentID"_s, {{u":pRentID"_s, rentId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        out.insert(rs.Date(u"Day"_s).date(), rs.Dbl(u"Price"_s));
    return out;
}

StayPrice storedPrice(Database& db, qint64 rentId)
{
    StayPrice p;
    Recordset rs = db.Open(u"SELECT Price, SubTotal FROM tblRents WHERE ID = :pID"_s, {{u":pID"_s, rentId}});
    if (!rs.IsEOF()) {
        p.price = rs.Value(u"Price"_s);
        p.subTotal = rs.Value(u"SubTotal"_s);
    }
    p.days = storedDays(db, rentId);
    return p;
}

// The value read for a field of the line, the cell's text when the grid kept none.
QVariant readValue(const QVariantMap& read, const ILineGrid& grid, int row, const QString& field)
{
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    return grid.Cell(row, field);
}

// The Dutch lines naming the stay's money as another desk stored it meanwhile.
QStringList priceConflictLines(const QString& stay, const StayPrice& stored)
{
    double sum = 0;
    for (const double d : stored.days)
        sum += d;
    return {stay + u", Prijs: nu \"%1\""_s.arg(modMath::Format2Dec(stored.price)),
            stay + u", SubTotaal: nu \"%1\""_s.arg(modMath::Format2Dec(stored.subTotal)),
            stay + u", Dagprijzen: nu %1 dagen, samen \"%2\""_s.arg(stored.days.size()).arg(modMath::Format2Dec(sum))};
}

void mark(Database& db, qint64 cage, const QDate& first, int n)
{
    int count = n;
    modHotel::MarkWebCheckDates(db, cage, QDateTime(first, QTime(0, 0)), count, false);
}

QString cageType(Database& db, qint64 cage)
{
    if (gRoomTypes) {
        gRoomTypes->Refresh();
        return gRoomTypes->RoomType(cage);
    }
    clsRoomTypes types(&db);
    types.Refresh();
    return types.RoomType(cage);
}

// The meal-plan letter the line shows right after an edit: the stay's own plan when bit 0 of its
// Props says it has one, else the reservation's.
void setPensionLetter(ILineGrid& grid, int row, qint64 props, qint64 resPension)
{
    const qint64 code = (props & 1) != 0 ? (props & 6) : resPension;
    if (code == 0)
        grid.SetCell(row, u"Pension"_s, u"-"_s);
    else if (code == 2)
        grid.SetCell(row, u"Pension"_s, u"H"_s);
    else if (code == 6)
        grid.SetCell(row, u"Pension"_s, u"F"_s);
}

void fillLine(ILineGrid& grid, int row, const DialogResult& r, qint64 resPension)
{
    grid.SetCell(row, u"ItemID"_s, QString::number(r.Long(DialogKey::ItemID)));
    grid.SetCell(row, u"Name"_s, r.Text(DialogKey::Item));
    grid.SetCell(row, u"AnimalCount"_s, QString::number(r.Long(DialogKey::AnimalCount)));
    grid.SetCell(row, u"TimeFrom"_s, modMath::FormatTime(r.Value(DialogKey::TimeFrom)));
    grid.SetCell(row, u"TimeTo"_s, modMath::FormatTime(r.Value(DialogKey::TimeTo)));
    const QDateTime from = r.Date(DialogKey::DateFrom), to = r.Date(DialogKey::DateTo);
    grid.SetCell(row, u"DagFrom"_s, from.isValid() ? BeLocale::GeneralDate(from) : QString());
    grid.SetCell(row, u"DagTo"_s, to.isValid() ? BeLocale::GeneralDate(to) : QString());
    grid.SetCell(row, u"DateFrom"_s, ResLineQueries::HalfDayText(from));
    grid.SetCell(row, u"DateTo"_s, ResLineQueries::HalfDayText(to));
    grid.SetCell(row, u"Price"_s, modMath::Format2Dec(r.Dbl(DialogKey::Price)));
    grid.SetCell(row, u"SubTotal"_s, modMath::Format2Dec(r.Dbl(DialogKey::SubTotal)));
    grid.SetCell(row, u"TimeTotal"_s, QString::number(qRound64(r.Dbl(DialogKey::TimeTotal))));
    grid.SetCell(row, u"NameOccupant"_s, r.Text(DialogKey::NameOccupant));
    grid.SetCell(row, u"Desc"_s, r.Text(DialogKey::Desc));
    grid.SetCell(row, u"AnimalTypeID"_s, QString::number(r.Long(DialogKey::AnimalTypeID)));
    grid.SetCell(row, u"BTW"_s, modMath::Format2Dec(r.Dbl(DialogKey::BTW)));
    grid.SetCell(row, u"LinkItemID"_s, QString::number(r.Long(DialogKey::CommunicatingItemID)));
    const qint64 props = r.Long(DialogKey::Props);
    grid.SetCell(row, u"Props"_s, QString::number(props));
    setPensionLetter(grid, row, props, resPension);
}
}

bool OpensDialog(const QString& field) { return kDialogColumns.contains(field.toLower()); }

QString NotStoredMessage(const DbError& e, bool typingKept)
{
    const QString head = typingKept ? u"De kooi werd niet bewaard; uw wijzigingen staan nog op het scherm en worden bij het volgende bewaren bewaard."_s
                         : e.number == DbErr::CommitUnknown ? u"De kooi werd mogelijk niet bewaard; het rooster toont wat bewaard is."_s
                                                            : u"Fout bij het bewaren van de kooi; deze stap werd niet bewaard."_s;
    return head + u"\n%1: %2"_s.arg(e.number).arg(e.description);
}

void EnsureDayPrices(Database& db, qint64 rentId, qint64 cageId, qint64 animals, const QDateTime& from, const QDateTime& to,
                     double subTotal, qint64 rateTypeId)
{
    if (rentId <= 0 || !from.isValid() || !to.isValid())
        return;
    clsDayPrices calc;
    qint64 rate = rateTypeId;
    const double listPrice = clsDayPrice::Currency(modCamp::GetFullPrice(from, to, cageId, animals, rate, &calc));
    const QDate first = from.date(), last = to.date();
    // Every calendar day of the stay gets its row, the first and the last included.
    const bool atListPrice = clsDayPrice::Currency(subTotal) == listPrice;
    const int n = days(first, last) + 1;
    // Equal parts in whole cents, the last day taking what the rounding left, so they add up to
    // the SubTotal.
    const double perDay = n > 0 ? std::round(subTotal / n * 100.0) / 100.0 : listPrice;
    const double lastDay = n > 0 ? clsDayPrice::Currency(subTotal - perDay * (n - 1)) : listPrice;
    int added = 0;
    for (QDate d = first; d <= last; d = d.addDays(1))
        added += addDayIfMissing(db, rentId, d, atListPrice ? 0 : d == last ? lastDay : perDay) ? 1 : 0;
    if (atListPrice && added > 0)
        for (const clsDayPrice& p : calc)
            setDayPrice(db, rentId, p);
}

void StoreDayPrices(Database& db, qint64 rentId, const std::optional<clsDayPrices>& prices, const QDate& from, const QDate& to)
{
    const Params rent{{u":pRentID"_s, rentId}};
    if (!prices) {
        db.Execute(u"DELETE FROM tblDayPrice WHERE RentID = :pRentID"_s, rent);
        return;
    }
    db.Execute(u"DELETE FROM tblDayPrice WHERE RentID = :pRentID AND ([Day] < :pDateFrom OR [Day] > :pDateTo)"_s,
               {{u":pRentID"_s, rentId}, {u":pDateFrom"_s, from}, {u":pDateTo"_s, to}});
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1))
        addDayIfMissing(db, rentId, d, 0);
    for (const clsDayPrice& p : *prices)
        setDayPrice(db, rentId, p);
}

bool MarkAndFollow(Database& db, qint64 resId, const Change& c)
{
    const QDate& ns = c.newFrom;
    const QDate& ne = c.newTo;
    // A day's count changes with every stay that lies over part of it: a span is marked from its
    // arrival day through its departure day. A linked cage changes with its stay.
    const auto markSpan = [&db](qint64 cage, const QDate& first, const QDate& last) {
        if (cage != 0 && first.isValid() && last.isValid())
            mark(db, cage, first, days(first, last) + 1);
    };
    const qint64 linked =
        c.rentId != 0 ? db.Scalar(u"SELECT LinkItemID FROM tblRents WHERE ID = :pID"_s, {{u":pID"_s, c.rentId}}).toLongLong() : 0;
    if (c.oldCage == 0) {
        markSpan(c.newCage, ns, ne);
        markSpan(linked, ns, ne);
        return false;
    }
    if (c.newCage == 0)
        return false;
    // An afternoon start or end of the old period counts as a change even on the same day.
    const QDateTime newFromAt = c.newFromAt.isValid() ? c.newFromAt : QDateTime(ns, QTime(0, 0));
    const QDateTime newToAt = c.newToAt.isValid() ? c.newToAt : QDateTime(ne, QTime(0, 0));
    const bool datesChanged = newFromAt != c.oldFrom || newToAt != c.oldTo;
    if (c.oldCage == c.newCage && !datesChanged)
        return false;
    const QDate os = c.oldFrom.date(), oe = c.oldTo.date();
    const QString oldType = cageType(db, c.oldCage), newType = cageType(db, c.newCage);
    const bool sameType = !oldType.isEmpty() && oldType == newType;
    if (sameType && !datesChanged) {
        // Only the cage changed: the type has as much free as before, except on the nights a
        // partner holds either cage.
        if (MParams::GetParam(u"WEB_PARTNERDAYS"_s) == u"YES"_s) {
            const QDate pTo = ne.addDays(-1);
            Recordset rs = db.Open(u"SELECT ItemID, [From], [To] FROM tblDates WHERE (ItemID = :pItemID1 OR ItemID = :pItemID2) "
                                   "AND [From] <= :pTo AND [To] >= :pFrom"_s,
                                   {{u":pItemID1"_s, c.newCage}, {u":pItemID2"_s, c.oldCage}, {u":pTo"_s, pTo}, {u":pFrom"_s, ns}});
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const QDate first = std::max(ns, rs.Date(u"From"_s).date());
                const QDate last = std::min(pTo, rs.Date(u"To"_s).date());
                mark(db, c.newCage, first, days(first, last) + 1);
            }
        }
    } else {
        // The old and the new span, each on the old and the new cage's type.
        for (const qint64 cage : {c.newCage, sameType ? qint64(0) : c.oldCage, linked}) {
            markSpan(cage, ns, ne);
            markSpan(cage, os, oe);
        }
    }
    if (!datesChanged)
        return false;
    // The stay's own daily extras that began on its first day begin on its new first day, one
    // per day.
    const int moved = modCamp::FollowDailyExtras(db, resId, c.rentId, os, ns, ne);
    return moved > 0;
}

namespace {
// An edit's change of the stay's money met another desk's change of it: nothing of the edit is
// stored; now is the money as stored, which the edit counts as read from then on.
struct PriceChanged : modCamp::StaleLinesError {
    PriceChanged(const QString& message, StayPrice stored) : StaleLinesError(message), now(std::move(stored)) {}
    StayPrice now;
};

// Writes what goes with an edit once its line is written, inside the caller's transaction: the
// price, the total and the day prices as one value (never over another desk's change of it), the
// channel marks and the daily extras following. Answers whether extras followed.
bool writeEdit(Database& db, const ILineGrid& grid, Pending edit)
{
    const qint64 rentId = modMath::NzLong(grid.Cell(edit.row, u"ID"_s));
    edit.change.rentId = rentId;
    StayPrice typed;
    typed.price = grid.Cell(edit.row, u"Price"_s);
    typed.subTotal = grid.Cell(edit.row, u"SubTotal"_s);
    if (edit.prices)
        typed.days = dayMap(*edit.prices);
    const bool mine = rentId != edit.rentBefore || !samePrice(typed, edit.read);
    if (mine && rentId == edit.rentBefore) {
        // The grid's save held the stay's row: what is stored now stays so until the commit.
        const StayPrice now = storedPrice(db, rentId);
        if ((!sameRowPrice(now, edit.read) && !sameRowPrice(now, typed)) || (!sameDays(now.days, edit.read.days) && !sameDays(now.days, typed.days))) {
            modCamp::HeldBack held;
            held.fields = priceConflictLines(grid.Cell(edit.row, u"Name"_s), now);
            throw PriceChanged(held.Message(true), now);
        }
    }
    if (mine)
        StoreDayPrices(db, rentId, edit.prices, edit.change.newFrom, edit.change.newTo);
    return MarkAndFollow(db, edit.resId, edit.change);
}

// The row an edit's line has after a save took the rows of gone off the grid; 0 when its own
// line was one of them.
int rowAfter(int row, const QList<int>& gone)
{
    if (gone.contains(row))
        return 0;
    return row - int(std::count_if(gone.begin(), gone.end(), [row](int g) { return g < row; }));
}
}

bool Kept::Write(Database& db, const ILineGrid& grid, const modCamp::HeldBack& held)
{
    if (m_list.empty())
        return false;
    const std::vector<Pending> list = std::exchange(m_list, {});
    // What a rollback brings back: the edits of the lines still in the grid, at their rows now.
    auto back = std::make_shared<std::vector<Pending>>();
    for (Pending p : list)
        if ((p.row = rowAfter(p.row, held.goneRows)) > 0)
            back->push_back(p);
    db.OnRollback([this, back] { m_list = *back; });
    bool followed = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int row = rowAfter(list[i].row, held.goneRows);
        if (row == 0)
            continue;  // the stay is gone: nothing follows it
        Pending p = list[i];
        p.row = row;
        if (held.heldRows.contains(list[i].row)) {
            m_list.push_back(p);  // its line was not stored: the edit waits with it
            continue;
        }
        try {
            followed = writeEdit(db, grid, p) || followed;
        } catch (const PriceChanged& e) {
            for (Pending& b : *back)
                if (b.row == row)
                    b.read = e.now;
            throw;
        }
    }
    return followed;
}

namespace {
// A line without cage and stay is no stay yet: the blank line "new" added.
bool blankLine(const ILineGrid& grid, int row)
{
    return !modMath::IsNumeric(grid.Cell(row, u"ID"_s)) && modMath::NzLong(grid.Cell(row, u"ItemID"_s)) == 0;
}

// Whether a stored stay lacks the price of one of its days from..to. Throws DbError.
bool daysMissing(Database& db, qint64 rentId, const QDateTime& from, const QDateTime& to)
{
    if (rentId <= 0 || !from.isValid() || !to.isValid())
        return false;
    const qint64 have = db.Scalar(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :pRentID AND [Day] >= :pFirst AND [Day] < :pAfter"_s,
                                  {{u":pRentID"_s, rentId},
                                   {u":pFirst"_s, QDateTime(from.date(), QTime(0, 0))},
                                   {u":pAfter"_s, QDateTime(to.date().addDays(1), QTime(0, 0))}})
                            .toLongLong();
    return have < from.date().daysTo(to.date()) + 1;
}
}

bool BeforeCellEdit(Database& db, ILineGrid& grid, int row, const QString& field, const Context& c, const Hooks& h)
{
    if (!OpensDialog(field))
        return false;
    // Typing not saved yet (a remark in a line) is stored before the dialog, which would
    // otherwise leave it unmarked or refill the grid over it.
    if (grid.Changed() && h.saveGrid) {
        modCamp::HeldBack held;
        // The dialog waits until the typing is stored: a blank line added for it goes again.
        auto notOpened = [&] {
            if (blankLine(grid, row)) {
                grid.RemoveRow(row);
                grid.SetChanged(true);
            }
        };
        try {
            BookingWrite guard(db);
            held = h.saveGrid();
            guard.Commit();
        } catch (const DbError& e) {
            // The typing stays, marked.
            grid.SetChanged(true);
            notOpened();
            if (h.notOpened)
                h.notOpened(e);
            else if (h.report)
                h.report(e, true);
            return true;
        }
        if (!held.IsEmpty()) {
            // Typing another desk's change held back stays, marked, for the next save.
            notOpened();
            if (h.report)
                h.report(modCamp::StaleLinesError(held.Message(true)), true);
            return true;
        }
    }
    auto cell = [&](const QString& name) { return grid.Cell(row, name); };
    const bool hasCage = !cell(u"ItemID"_s).isEmpty();
    const bool stored = hasCage && !cell(u"ID"_s).isEmpty();
    const bool existing = hasCage && c.onRentGrid;

    DialogResult in = DialogResult::Input();
    if (existing) {
        in.Set(DialogKey::Item, cell(u"Name"_s));
        in.Set(DialogKey::ItemID, cell(u"ItemID"_s));
        in.Set(DialogKey::AnimalCount, cell(u"AnimalCount"_s));
        in.Set(DialogKey::TimeFrom, cell(u"TimeFrom"_s));
        in.Set(DialogKey::TimeTo, cell(u"TimeTo"_s));
        in.Set(DialogKey::DateFrom, cell(u"DagFrom"_s));
        in.Set(DialogKey::DateTo, cell(u"DagTo"_s));
        for (const QLatin1String key : {DialogKey::Price, DialogKey::TimeTotal, DialogKey::SubTotal, DialogKey::NameOccupant, DialogKey::Desc,
                                        DialogKey::AnimalTypeID, DialogKey::BTW, DialogKey::Props})
            in.Set(key, cell(QString(key)));
        in.Set(DialogKey::CommunicatingItemID, cell(u"LinkItemID"_s));
        in.Set(DialogKey::MinPersons, ItemsInReservation::MinPersons(c.items, modMath::NzLong(cell(u"ID"_s))));
    } else {
        in.Set(DialogKey::ItemID, 0);
        in.Set(DialogKey::DateFrom, c.headerFrom);
        in.Set(DialogKey::DateTo, c.headerTo);
        in.Set(DialogKey::TimeFrom, c.headerTime);
        in.Set(DialogKey::TimeTo, QString());
        in.Set(DialogKey::AnimalCount, u"1"_s);
        in.Set(u"BabyBed"_s, u"0"_s);
        in.Set(DialogKey::Price, QString());
        in.Set(DialogKey::SubTotal, QString());
        in.Set(DialogKey::Props, 0);
        in.Set(DialogKey::CommunicatingItemID, 0);
    }
    in.Set(DialogKey::ReservationMethod, c.reservationMethod);
    in.Set(DialogKey::Pension, c.pension);
    gDialogResult = in;

    const qint64 oldCage = stored ? modMath::NzLong(cell(u"ItemID"_s)) : 0;
    const QDateTime oldFrom = stored ? modMath::NzDate(cell(u"DagFrom"_s)) : c.headerFrom;
    const QDateTime oldTo = stored ? modMath::NzDate(cell(u"DagTo"_s)) : c.headerTo;
    const qint64 rentBefore = modMath::NzLong(cell(u"ID"_s));

    // The stay's money as this desk holds it when the dialog opens: the line's price and total as
    // read, and the day prices the dialog starts from.
    StayPrice read;
    {
        const QVariantMap readRow = grid.ReadRow(row);
        read.price = readValue(readRow, grid, row, u"Price"_s);
        read.subTotal = readValue(readRow, grid, row, u"SubTotal"_s);
    }
    if (rentBefore > 0) {
        try {
            // Day prices missing are added as this desk finds them missing; a stay with all its
            // day prices writes nothing and waits for no other desk.
            if (existing && daysMissing(db, rentBefore, oldFrom, oldTo)) {
                TransGuard guard(db, true);
                EnsureDayPrices(db, rentBefore, oldCage, modMath::NzLong(cell(u"AnimalCount"_s)), oldFrom, oldTo,
                                modMath::NzDouble(cell(u"SubTotal"_s)), c.rateTypeId);
                read.days = storedDays(db, rentBefore);
                guard.Commit();
            } else {
                read.days = storedDays(db, rentBefore);
            }
        } catch (const DbError& e) {
            // The dialog still opens: it shows the day prices that exist, and what this desk then
            // changes is compared with them.
            if (h.report)
                h.report(e, false);
            try {
                read.days = storedDays(db, rentBefore);
            } catch (const DbError&) {
                // Not read either: the store after the dialog compares with none.
            }
        }
    }

    if (h.runDialog)
        h.runDialog(c.resId, stored ? oldCage : 0, stored ? rentBefore : 0);
    grid.SetChanged(false);

    const DialogResult out = gDialogResult;
    gDialogResult.Clear();
    bool refresh = false;
    qint64 newCage = 0;
    QDate newFrom, newTo;
    QDateTime newFromAt, newToAt;
    if (!out.IsEmpty()) {
        if (out.Is(DialogState::AddAll) || out.State().isEmpty()) {
            refresh = true;
        } else if (out.Is(DialogState::New)) {
            refresh = true;
            fillLine(grid, row, out, c.pension);
            grid.SetChanged(true);
            newCage = out.Long(DialogKey::ItemID);
            newFromAt = out.Date(DialogKey::DateFrom);
            newToAt = out.Date(DialogKey::DateTo);
            newFrom = newFromAt.date();
            newTo = newToAt.date();
        }
    }

    std::optional<clsDayPrices> prices = h.takeDayPrices ? h.takeDayPrices() : std::nullopt;
    // The day prices add up to the stay's total whatever the dialog chose: a kept price brings
    // the days the dialog shows to it.
    if (prices && newFrom.isValid() && newTo.isValid()) {
        // One price for every day of the stay as stored: a day the dialog did not price counts 0.
        clsDayPrices over;
        for (QDate d = newFrom; d <= newTo; d = d.addDays(1)) {
            const int i = FindDayPrice(*prices, d);
            over.append({QDateTime(d, QTime(0, 0)), i >= 0 ? prices->at(i).Price : 0.0, false});
        }
        prices = DayPricesAddingUpTo(over, modMath::NzDouble(cell(u"SubTotal"_s)), modMath::NzDouble(cell(u"Price"_s)));
    }
    bool extrasFollowed = false;
    bool partly = false;  // lines were stored while others were held back
    if (grid.Changed()) {
        Pending edit{row, c.resId, rentBefore, read, prices, {0, oldCage, newCage, oldFrom, oldTo, newFrom, newTo, newFromAt, newToAt}};
        modCamp::HeldBack held;
        bool waits = false;  // the line was held back: the edit waits for it
        try {
            BookingWrite guard(db);
            if (h.saveGrid)
                held = h.saveGrid();
            const int rowNow = rowAfter(edit.row, held.goneRows);
            if (held.heldRows.contains(edit.row)) {
                // Nothing of the line was written (another desk changed the same fields, or booked
                // the cage): the edit waits with it, counting the stay's money as stored now.
                edit.row = rowNow;
                if (rentBefore > 0)
                    edit.read = storedPrice(db, rentBefore);
                waits = true;
            } else if (rowNow > 0) {
                edit.row = rowNow;
                extrasFollowed = writeEdit(db, grid, edit);
            }
            guard.Commit();
        } catch (const DbError& e) {
            // Nothing of the edit was stored (the grid's save undone with it). The line stays as
            // typed, marked, and the next save of the grid writes it with what goes with it; one
            // whose money another desk changed meanwhile counts that as read from then on. A save
            // whose outcome is unknown shows what is stored instead.
            if (const auto* price = dynamic_cast<const PriceChanged*>(&e))
                edit.read = price->now;
            edit.row = rowAfter(edit.row, held.goneRows);
            const bool keep = h.kept && edit.row > 0 && e.number != DbErr::CommitUnknown;
            if (keep) {
                h.kept->Add(edit);
                grid.SetChanged(true);
            }
            if (h.report)
                h.report(e, keep);
            refresh = !keep;
            extrasFollowed = false;
            held = {};
        }
        if (waits && h.kept) {
            h.kept->Add(edit);
            grid.SetChanged(true);
        }
        // What the grid's save held back is told by name; the typing left stays, marked, and the
        // grid is not refilled over it.
        if (!held.IsEmpty()) {
            const bool kept = !waits || h.kept;
            if (held.TypingLeft())
                refresh = !kept;
            partly = true;
            if (h.report)
                h.report(modCamp::StaleLinesError(held.Message(kept)), kept);
        }
    }

    if (refresh && h.showRent)
        h.showRent();
    if (extrasFollowed && h.showHire)
        h.showHire();
    if ((refresh || partly) && h.redrawBoard)
        h.redrawBoard();
    if (c.resId != 0 && h.setBold)
        h.setBold();
    return true;
}
}
