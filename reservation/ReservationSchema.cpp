#include "reservation/ReservationSchema.h"

#include "core/db/Schema.h"

namespace reservation {
void DeclareSchema()
{
    // Call records that an extra can stand for; deleting such an extra marks its record deleted.
    // The table lives in the main database, which the connection's temporary schema reaches too.
    Schema::Declare(TableBuilder(QStringLiteral("tblCall"), QStringLiteral("reservation"))
                        .Long(QStringLiteral("CallID"))
                        .Bool(QStringLiteral("Deleted"))
                        .Key({QStringLiteral("CallID")}));
}
}
