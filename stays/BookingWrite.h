#pragma once
#include "core/db/Database.h"

// A write transaction on a reservation's own data (its stays, extras, payments, animals, links,
// state and invoice data), as the reservation editor's commands write it. Once open it asks the
// database whether whoever is at the desk still holds the right to book: withdrawn at another
// workstation, or the user deleted there, it throws DbError with the refusal and nothing is
// written. asks false: a transaction that writes nothing new asks nothing. Commit as a TransGuard.
class BookingWrite : public TransGuard {
public:
    explicit BookingWrite(Database& db, bool asks = true);
    // Asks the right inside an open write transaction, for a write that finds only once open
    // whether it has something to write.
    static void Ask(Database& db);
};
