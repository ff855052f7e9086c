#include "stays/BookingWrite.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"

BookingWrite::BookingWrite(Database& db, bool asks) : TransGuard(db, true)
{
    if (asks)
        WriteRight::Require(db, {RightCode::RESERVATIONS});
}
