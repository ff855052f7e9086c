#include "stays/StaysSchema.h"

#include "core/db/Schema.h"
#include "stays/StayRange.h"

namespace stays {

namespace {
const QString kOwner = QStringLiteral("stays");

QString s(const char* text) { return QString::fromUtf8(text); }

void declareReservations()
{
    // FactNo stays empty (Null) until the reservation is invoiced.
    Schema::Declare(TableBuilder(s("tblReservations"), kOwner)
                        .Id(s("ID"))
                        .Long(s("CustID"))
                        .Text(s("ResNum"))
                        .Text(s("ResState"))
                        .Date(s("ResDate"))
                        .Text(s("ResPerson"))
                        .Text(s("UserCode"))
                        .Date(s("OptionDate"))
                        .Date(s("StateChangeDate"))
                        .Long(s("StayAim"))
                        .Date(s("DateFrom"))
                        .Date(s("DateTo"))
                        .Date(s("TimeFrom"))
                        .Long(s("RateID"))
                        .Bool(s("ExtraDetail"))
                        .Long(s("Props"), 0)
                        .Dbl(s("Discount"))
                        .Long(s("ConnectID"), 0)
                        .Text(s("CancelNum"))
                        .Long(s("FactNo"))
                        .Date(s("FactDate"))
                        .Long(s("FactID"))
                        .Date(s("AccountTimeStamp"))
                        .Text(s("PaymentProofNumber"))
                        .Text(s("RegistrationType"))
                        .Text(s("RoomType"))
                        .Text(s("TCompany"))
                        .Long(s("FirmaID"))
                        .Memo(s("ResRemark"))
                        .Memo(s("RentRemark"))
                        .Memo(s("HireRemark"))
                        .Memo(s("PayRemark"))
                        .Memo(s("SumRemark"))
                        .Text(s("TelVakantie"))
                        .Text(s("NmPlate"))
                        .Text(s("CCType"))
                        .Text(s("CCNum"))
                        .Text(s("CCName"))
                        .Text(s("CCDate"))
                        .Text(s("CCCvc"))
                        .Text(s("RCRES"))
                        .Bool(s("Confirmed"))
                        .Bool(s("NoShow"))
                        .Text(s("Commision"))
                        .Index({s("CustID")})
                        .Index({s("ResNum")})
                        .Index({s("ConnectID")})
                        .Index({s("FactNo")})
                        // The period lists read the invoices of a period by their date.
                        .Index({s("FactDate")})
                        // The accounting export asks for the last export inside its write, and its
                        // undo finds that export's invoices, by their stamp.
                        .Index({s("AccountTimeStamp")})
                        // The reports window lists the booking methods in use at its start.
                        .Index({s("RegistrationType")})
                        .Index({s("DateFrom"), s("DateTo")}));

    Schema::Declare(TableBuilder(s("tblConnectIDs"), kOwner)
                        .Id(s("ConnectID"))
                        .Long(s("Dummy"), 0));
}

void declareStays()
{
    // ChildBed and Props must never be Null: statistics add ChildBed to the animal count, and
    // the board's insert leaves both out.
    Schema::Declare(TableBuilder(s("tblRents"), kOwner)
                        .Id(s("ID"))
                        .Long(s("ResID"))
                        .Long(s("ItemID"))
                        .Long(s("LinkItemID"), 0)
                        .Long(s("AnimalTypeID"))
                        .Long(s("AnimalCount"))
                        .Date(s("DateFrom"))
                        .Date(s("DateTo"))
                        .Date(s("TimeFrom"))
                        .Date(s("TimeTo"))
                        .Dbl(s("TimeTotal"))
                        .Dbl(s("Price"))
                        .Dbl(s("SubTotal"))
                        .Dbl(s("BTW"))
                        .Text(s("Desc"))
                        .Text(s("NameOccupant"))
                        .Long(s("Props"), 0)
                        .Long(s("ChildBed"), 0)
                        .Text(s("BookingID"))
                        .Text(s("RH"))
                        .Index({s("ResID")})
                        .Index({s("ItemID"), s("DateFrom"), s("DateTo")})
                        .Index({s("DateFrom"), s("DateTo")})
                        // The stays that reach a range of days from its first day on: those that
                        // end after it (the availability sent to the channels).
                        .Index({s("DateTo"), s("DateFrom")})
                        // Whether a cage, as the stay's cage or its linked cage, is held on some
                        // days: the stays of the cage that leave after the first.
                        .Index({s("ItemID"), s("DateTo")})
                        .Index({s("LinkItemID"), s("DateTo")})
                        // The stays of a channel's booking, wherever they are (its change or
                        // cancellation, a corrected channel number).
                        .Index({s("BookingID")})
                        // The longest stay bounds every read of a range of days (StayRange).
                        .IndexOn(s("ix_tblrents_length"), StayRange::LengthSql));

    // One price per stay and day: the editor's inserts rely on the key to skip days that have one.
    Schema::Declare(TableBuilder(s("tblDayPrice"), kOwner)
                        .Long(s("RentID"))
                        .NotNull()
                        .Date(s("Day"))
                        .NotNull()
                        .Dbl(s("Price"))
                        .Bool(s("Web"), 0)
                        .Unique({s("RentID"), s("Day")})
                        .GoesWith(s("RentID"), s("tblRents"), s("ID")));

    // The animals of a stay (the link of a stay with an animal of the relations). Writers add
    // links without looking for an existing one, so a pair is not a key. The links of a stay go
    // with the stay, and those of an animal with the animal: a link left behind would still count
    // as an animal registered in the stay.
    Schema::Declare(TableBuilder(s("tblRentAnimalLink"), kOwner)
                        .Long(s("RentID"))
                        .Long(s("AnimalID"))
                        .Bool(s("OwnFood"))
                        .Index({s("RentID")})
                        .Index({s("AnimalID")})
                        .GoesWith(s("RentID"), s("tblRents"))
                        .GoesWith(s("AnimalID"), s("tblAnimals"), s("AnimalID")));

    // ForRentID 0: the extra belongs to the whole reservation.
    Schema::Declare(TableBuilder(s("tblHires"), kOwner)
                        .Id(s("ID"))
                        .Long(s("ResID"))
                        .Long(s("ItemID"))
                        .Long(s("ForRentID"), 0)
                        .Text(s("HireType"), s("H"))
                        .Text(s("Name1"))
                        .Date(s("DateFrom"))
                        .Date(s("TimeFrom"))
                        .Dbl(s("TimeTotal"))
                        .Dbl(s("Price"))
                        .Dbl(s("SubTotal"))
                        .Dbl(s("BTW"))
                        .Text(s("Desc"))
                        .Long(s("Props"), 0)
                        .Text(s("NameOccupant"))
                        .Index({s("ResID")})
                        .Index({s("ForRentID")})
                        .Index({s("DateFrom")}));

    // The editor shows every column in this order.
    Schema::Declare(TableBuilder(s("tblPayments"), kOwner)
                        .Id(s("ID"))
                        .Long(s("ResID"))
                        .Long(s("ForRentID"), 0)
                        .Text(s("Type"))
                        .Date(s("Date"))
                        .Dbl(s("Total"))
                        .Text(s("Desc"))
                        .Long(s("BonID"), 0)
                        .Index({s("ResID")})
                        .Index({s("BonID")}));
}

void declarePools()
{
    // A number is in a pool at most once, so it can never be handed out twice.
    for (const char* pool : {"rnumber", "cnumber", "tblFactNumber", "INumber", "cbnumber", "pfnumer"})
        Schema::Declare(TableBuilder(s(pool), kOwner).Long(s("Number")).NotNull().Unique({s("Number")}));
}
}  // namespace

void DeclareSchema()
{
    declareReservations();
    declareStays();
    declarePools();
}

}  // namespace stays
