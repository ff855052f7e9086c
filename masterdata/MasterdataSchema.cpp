#include "masterdata/MasterdataSchema.h"

#include "core/db/Schema.h"

namespace masterdata {
namespace {
const QString kOwner = QStringLiteral("masterdata");

// The six price-cell columns that identify one cell of a price list.
const QStringList kPriceCell = {QStringLiteral("ID"), QStringLiteral("RateTypeID"), QStringLiteral("CageTypeID"),
                                QStringLiteral("SeasonLevel"), QStringLiteral("WeekDayOrWeekend"), QStringLiteral("Persons")};

void declareHouse()
{
    // Cage names are compared and grouped without regard to case (double names are reported
    // after a save, so they are not a key); Desc is joined with tblCageTypes.Type by name.
    Schema::Declare(TableBuilder(QStringLiteral("tblCages"), kOwner)
                        .Id(QStringLiteral("ID"))
                        .TextCi(QStringLiteral("Name"))
                        .TextCi(QStringLiteral("Code"))
                        .TextCi(QStringLiteral("Desc"))
                        .Long(QStringLiteral("ActiveID"), 1)
                        .Long(QStringLiteral("CageTypeID"))
                        .Long(QStringLiteral("Persons"), 1)
                        .Long(QStringLiteral("MaxPersons"), 1)
                        .Text(QStringLiteral("BTWCode"))
                        .Long(QStringLiteral("ChambermaidID"))
                        .Bool(QStringLiteral("SingleReservation"), 1)
                        .Long(QStringLiteral("PreferedAnamalTypeID"))
                        .Index({QStringLiteral("Name")}));

    // The board order: 0 in ItemsID is a separator line, 999 in Sequence means "no place".
    Schema::Declare(TableBuilder(QStringLiteral("tblCagesSequence"), kOwner)
                        .Long(QStringLiteral("ItemsID"))
                        .Long(QStringLiteral("Sequence"))
                        .Index({QStringLiteral("ItemsID")}));

    // Type names are joined with tblCages.Desc by name. They are not a unique key: the
    // cage-type grid saves row by row, and a refused row there would be lost without a word.
    Schema::Declare(TableBuilder(QStringLiteral("tblCageTypes"), kOwner)
                        .Id(QStringLiteral("CageTypeID"))
                        .TextCi(QStringLiteral("Type"))
                        .Long(QStringLiteral("Reserve"), 0)
                        .Long(QStringLiteral("MaxToWeb"))
                        .Text(QStringLiteral("Stardekk"))
                        .Text(QStringLiteral("Booking"))
                        .Text(QStringLiteral("Hotels_nl"))
                        .Index({QStringLiteral("Type")}));

    // Rate type 1 is the default rate: prices and reservations fall back on it and it can never
    // be deleted. It is written into an empty table only, since the user may rename it.
    Schema::Declare(TableBuilder(QStringLiteral("tblRatesTypes"), kOwner)
                        .Id(QStringLiteral("RateTypeID"))
                        .TextCi(QStringLiteral("RateType"))
                        .Text(QStringLiteral("Stardekk"))
                        .Row({{QStringLiteral("RateType"), QStringLiteral("STANDAARD")}})
                        .MatchOn({QStringLiteral("RateTypeID")}));

    // A kennel and cattery starts with dogs and cats; like the rate type, only into an empty table.
    Schema::Declare(TableBuilder(QStringLiteral("tblAnimalTypes"), kOwner)
                        .Id(QStringLiteral("AnimalTypeID"))
                        .TextCi(QStringLiteral("AnimalType"))
                        .Bool(QStringLiteral("AnimalTypeActive"), 1)
                        .Text(QStringLiteral("Vacc1"), QStringLiteral(""))
                        .Text(QStringLiteral("Vacc2"), QStringLiteral(""))
                        .Text(QStringLiteral("Vacc3"), QStringLiteral(""))
                        .Row({{QStringLiteral("AnimalType"), QStringLiteral("Hond")}, {QStringLiteral("AnimalTypeActive"), 1}})
                        .Row({{QStringLiteral("AnimalType"), QStringLiteral("Kat")}, {QStringLiteral("AnimalTypeActive"), 1}})
                        .MatchOn({QStringLiteral("AnimalTypeID")}));

    Schema::Declare(TableBuilder(QStringLiteral("tblAnimalRace"), kOwner)
                        .Id(QStringLiteral("AnimalRaceID"))
                        .Long(QStringLiteral("AnimalTypeID"))
                        .TextCi(QStringLiteral("AnimalRaceName"))
                        .Text(QStringLiteral("AnimalRaceRemarks"))
                        .Bool(QStringLiteral("AnimalRaceActive"), 1)
                        .Index({QStringLiteral("AnimalTypeID")}));

    // Linked cages, stored in both directions, gone with either cage. Linking an already linked pair inserts it again,
    // and readers answer the same either way, so the pair is not a key.
    Schema::Declare(TableBuilder(QStringLiteral("tblCageLink"), kOwner)
                        .Long(QStringLiteral("CageIDA"))
                        .Long(QStringLiteral("CageIDB"))
                        .Index({QStringLiteral("CageIDA")})
                        .GoesWith(QStringLiteral("CageIDA"), QStringLiteral("tblCages"))
                        .GoesWith(QStringLiteral("CageIDB"), QStringLiteral("tblCages")));

    Schema::Declare(TableBuilder(QStringLiteral("tblLinkCageAnimalType"), kOwner)
                        .Long(QStringLiteral("CageID"))
                        .Long(QStringLiteral("AnimalTypeID"))
                        .Long(QStringLiteral("MaxAnimals"))
                        .Unique({QStringLiteral("CageID"), QStringLiteral("AnimalTypeID")})
                        .GoesWith(QStringLiteral("CageID"), QStringLiteral("tblCages")));
}

void declarePeriods()
{
    // Whole days, the last one included. The row key is never shown; the windows need it to
    // change or delete one period.
    Schema::Declare(TableBuilder(QStringLiteral("tblClosedDates"), kOwner)
                        .Id(QStringLiteral("ID"))
                        .Date(QStringLiteral("From"))
                        .Date(QStringLiteral("To")));
    // Out-of-order and partner periods of one cage.
    for (const QString& table : {QStringLiteral("tblOutOfOrder"), QStringLiteral("tblDates")}) {
        Schema::Declare(TableBuilder(table, kOwner)
                            .Id(QStringLiteral("ID"))
                            .Long(QStringLiteral("ItemID"))
                            .Date(QStringLiteral("From"))
                            .Date(QStringLiteral("To"))
                            .Index({QStringLiteral("ItemID")}));
    }

    Schema::Declare(TableBuilder(QStringLiteral("tblPeriods"), kOwner)
                        .Id(QStringLiteral("PeriodID"))
                        .TextCi(QStringLiteral("Name"))
                        .Date(QStringLiteral("DateFrom"))
                        .Date(QStringLiteral("DateTo"))
                        .Bool(QStringLiteral("HighSeason"))
                        .Index({QStringLiteral("DateFrom")}));

    // Days whose availability changed, per cage type, for the channel sync: the periods above
    // and the stays mark them. At most one mark per day and cage type.
    Schema::Declare(TableBuilder(QStringLiteral("tblWebCheckDates"), kOwner)
                        .Date(QStringLiteral("CheckDate"))
                        .NotNull()
                        .Long(QStringLiteral("TypeID"))
                        .NotNull()
                        .Date(QStringLiteral("Timestamp"))
                        .Text(QStringLiteral("Type"))
                        .Unique({QStringLiteral("CheckDate"), QStringLiteral("TypeID")})
                        .Index({QStringLiteral("Timestamp")}));
}

void declarePrices()
{
    // A price list is known by its first day, so two lists never start on one day. A new list
    // prices every weekday at the week price and gives no discount, as a day without any list.
    Schema::Declare(TableBuilder(QStringLiteral("tblRoomWeekDays"), kOwner)
                        .Id(QStringLiteral("ID"))
                        .Date(QStringLiteral("DateFrom"))
                        .Dbl(QStringLiteral("DayPrice"), 0)
                        .Long(QStringLiteral("Days"), 127)
                        .Long(QStringLiteral("Nights"), 0)
                        .Dbl(QStringLiteral("Discount"), 0)
                        .Bool(QStringLiteral("FirstDayDiscount"), 0)
                        .Unique({QStringLiteral("DateFrom")}));

    // One row per price cell; garages keep theirs under cage type 0 and one animal. Cells go
    // with their list.
    for (const QString& table : {QStringLiteral("tblTypePrice"), QStringLiteral("tblGaragePrice")}) {
        Schema::Declare(TableBuilder(table, kOwner)
                            .Long(QStringLiteral("ID"))
                            .Long(QStringLiteral("RateTypeID"))
                            .Long(QStringLiteral("CageTypeID"))
                            .Long(QStringLiteral("SeasonLevel"))
                            .Bool(QStringLiteral("WeekDayOrWeekend"))
                            .Long(QStringLiteral("Persons"))
                            .Dbl(QStringLiteral("Price"))
                            .Unique(kPriceCell)
                            .GoesWith(QStringLiteral("ID"), QStringLiteral("tblRoomWeekDays")));
    }

    // Prices of an older model; only a season's deletion still touches it.
    Schema::Declare(TableBuilder(QStringLiteral("tblPricePeriod"), kOwner)
                        .Long(QStringLiteral("ItemID"))
                        .Long(QStringLiteral("PeriodID"))
                        .Long(QStringLiteral("Persons"))
                        .Dbl(QStringLiteral("Price")));

    // Extras kept here have kind "H"; other kinds (booking costs) belong elsewhere. The extras
    // window finds its unnamed "new item" rows without regard to case.
    Schema::Declare(TableBuilder(QStringLiteral("tblExtraItems"), kOwner)
                        .Id(QStringLiteral("ID"))
                        .TextCi(QStringLiteral("Name"))
                        .TextCi(QStringLiteral("Code"))
                        .Text(QStringLiteral("Desc"))
                        .Text(QStringLiteral("BTWCode"), QStringLiteral("A"))
                        .Long(QStringLiteral("ActiveID"), 1)
                        .Text(QStringLiteral("HireType"), QStringLiteral("H"))
                        .Index({QStringLiteral("HireType")}));

    // Def is "S" for the standard price and '' otherwise: readers sort it descending to put the
    // standard price first, and an empty value (unlike NULL) sorts last on both engines.
    Schema::Declare(TableBuilder(QStringLiteral("tblPrice"), kOwner)
                        .Id(QStringLiteral("ID"))
                        .Long(QStringLiteral("ItemID"))
                        .Text(QStringLiteral("PriceBase"), QStringLiteral("D"))
                        .Dbl(QStringLiteral("Price"), 0)
                        .Text(QStringLiteral("Def"), QStringLiteral(""))
                        .Index({QStringLiteral("ItemID")})
                        .GoesWith(QStringLiteral("ItemID"), QStringLiteral("tblExtraItems")));
}
}  // namespace

void DeclareSchema()
{
    declareHouse();
    declarePeriods();
    declarePrices();
}
}
