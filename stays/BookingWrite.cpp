/*
 * Opens a write transaction and, when asks is true, checks the booking right inside it.
 */
#include "stays/BookingWrite.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"

BookingWrite::BookingWrite(Database& db, bool asks) : TransGuard(db, true)
{
    if (asks)
        Ask(db);
}

void BookingWrite::Ask(Database& db) { WriteRight::Require(db, {RightCode::RESERVATIONS}); }
