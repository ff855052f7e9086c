/*
 * Decides which pop-up commands each line grid offers and deletes call charges. Popup answers only
 * flags; an unknown grid name leaves all of them false. DeleteCallCharge refuses an exported
 * reservation, compares the stored extra with what the grid read, then marks the call deleted and
 * removes the extra row under one BookingWrite before committing.
 */
#include "reservation/LineCommands.h"

#include "core/db/Database.h"
#include "stays/BookingWrite.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampLines.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace LineCommands {

PopupItems Popup(const PopupState& s)
{
    PopupItems p;
    if (s.grid == kRentGrid) {
        p.newItem = !s.exported;
        p.deleteItem = s.onLine && !s.exported && s.stayDeletable;
        // Moving rooms needs a selection or at least two stays.
        p.moveRooms = (s.severalSelected || s.dataLines >= 2) && !s.exported;
    } else if (s.grid == kHireGrid) {
        p.newItem = !s.exported;
        p.deleteItem = s.onLine && !s.exported;
        p.moveExtras = (s.onLine || s.severalSelected) && !s.exported;
    } else if (s.grid == kPayGrid) {
        // Below the 0.0001 tolerance the balance counts as settled and no new payment is offered.
        p.newItem = std::abs(s.openBalance) > 0.0001;
        p.deleteItem = s.onLine;
        p.printItem = s.onLine;
    }
    p.newIsDefault = p.newItem;
    return p;
}

QString CallChargeQuestion(const QString& art, const QString& day, const QString& time, const QString& subTotal)
{
    return u"Weet u zeker dat dit mag gewist worden ?\n"_s + art + u"\n"_s + day + u" "_s + time + u"\n€ "_s + subTotal;
}

bool DeleteCallCharge(Database& db, qint64 hireId, qint64 itemId, const QVariantMap& read, QStringList* elsewhere, const QStringList& shown)
{
    BookingWrite guard(db);
    if (hireId > 0)
        modCamp::RefuseInvoiceLinesExported(db, db.Scalar(u"SELECT ResID FROM tblHires WHERE ID = :pID"_s, {{u":pID"_s, hireId}}).toLongLong());
    if (hireId > 0 && !read.isEmpty()) {
        // Only the extra as the grid shows it goes.
        const QStringList changes = modCamp::LineChangedSince(db, hireId, modCamp::LineTable::Hires, read);
        // Equal lists mean the user was already shown exactly these changes and confirmed, so the
        // delete goes ahead.
        if (!changes.isEmpty() && changes != shown) {
            if (elsewhere)
                *elsewhere = changes;
            return false;
        }
    }
    int changed = 0;
    if (itemId != 0)
        changed += db.Execute(u"UPDATE tblCall SET Deleted = 1 WHERE CallID = :pCallID AND COALESCE(Deleted, 0) = 0"_s, {{u":pCallID"_s, itemId}});
    if (hireId > 0)
        changed += db.Execute(u"DELETE FROM tblHires WHERE ID = :pID"_s, {{u":pID"_s, hireId}});
    guard.Commit();
    return changed > 0;
}
}
