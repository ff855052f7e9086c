#include "board/BoardSchema.h"

#include "core/db/ChangeLog.h"
#include "core/db/Schema.h"

namespace board {

namespace {
const QString kOwner = QStringLiteral("board");

QString s(const char* text) { return QString::fromUtf8(text); }
}  // namespace

void DeclareSchema()
{
    // One memo per date; a memo without text is not stored.
    Schema::Declare(TableBuilder(s("tblDateMemo"), kOwner)
                        .Date(s("Datum"))
                        .NotNull()
                        .Text(s("Memo"))
                        .NotNull()
                        .Unique({s("Datum")}));

    // The message window reads Created by position: ResID, RentID and Created come first. Each
    // message has a key of its own: several desks change messages at once, and a change moves
    // the moment it was written.
    Schema::Declare(TableBuilder(s("tblMessages"), kOwner)
                        .Long(s("ResID"))
                        .Long(s("RentID"))
                        .Date(s("Created"))
                        .Text(s("CreatedBy"))
                        .Memo(s("Message"))
                        .Date(s("Delivered"))
                        .Text(s("DeliveredBy"))
                        .Bool(s("AtCheckout"))
                        .Id(s("ID"))
                        .Index({s("RentID"), s("Created")})
                        .Index({s("ResID")}));

    // One row per cage.
    Schema::Declare(TableBuilder(s("tblRoomsCleaned"), kOwner)
                        .Long(s("RoomID"))
                        .NotNull()
                        .Date(s("LastUsed"))
                        .Date(s("Cleaned"))
                        .Unique({s("RoomID")}));

    Schema::Declare(TableBuilder(s("tblShortMessages"), kOwner)
                        .Id(s("ID"))
                        .Text(s("Message")));

    // The board keeps what it shows of reservations and customers between builds and reads again
    // what the log notes as changed. Its payment marks count a reservation's discount, invoice,
    // stays, extras and payments: those of a reservation are noted under the reservation's key,
    // and a cage's code (a garage or not) under the cage's.
    ChangeLog::Watch(s("tblReservations"), {s("ResState"), s("CustID"), s("RegistrationType"), s("Discount"), s("FactID"), s("FactDate")});
    ChangeLog::Watch(s("tblCustomers"), {s("LastName"), s("FirstName")});
    ChangeLog::Watch(s("tblRents"), {s("ItemID"), s("DateTo"), s("SubTotal"), s("BTW")}, s("ResID"));
    ChangeLog::Watch(s("tblHires"), {s("ForRentID"), s("SubTotal"), s("BTW")}, s("ResID"));
    ChangeLog::Watch(s("tblPayments"), {s("ForRentID"), s("Total")}, s("ResID"));
    ChangeLog::Watch(s("tblCages"), {s("Code")});
}

QStringList ChangeLogTables()
{
    return {s("tblReservations"), s("tblCustomers"), s("tblRents"), s("tblHires"), s("tblPayments"), s("tblCages")};
}

}  // namespace board
