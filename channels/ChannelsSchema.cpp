#include "channels/ChannelsSchema.h"

#include "core/db/Schema.h"

namespace channels {
namespace {
const QString kOwner = QStringLiteral("channels");

void declareTables()
{
    // One row per stored booking file; every writer finds its row by file name. A new row waits
    // in state 0. The card fields hold encrypted text. MergedFrom holds the number of the
    // booking's reservation when that was merged into the reservation ResID names now.
    Schema::Declare(TableBuilder("tblXmlFiles", kOwner)
                        .Text("FileName")
                        .Long("State", 0)
                        .Long("PrevState")
                        .Date("Timestamp")
                        .Long("ResID")
                        .Text("CC")
                        .Text("CVC")
                        .Text("CCType")
                        .Date("CCDate")
                        .Text("CCName")
                        .Text("MergedFrom")
                        .Unique({"FileName"})
                        .Index({"State"})
                        .Index({"ResID"}));

    // Channel rooms, replaced per provider at each catalogue sync.
    Schema::Declare(TableBuilder("tblWEBRoomTypes", kOwner)
                        .Id("ID")
                        .Text("Provider")
                        .Text("RoomType")
                        .Text("ProviderRoomID")
                        .Index({"Provider"}));

    // Channel rates; a rate is found by provider and the channel's rate id, and the mapped rate
    // type keeps this row's ID, so rows are updated in place and never replaced.
    Schema::Declare(TableBuilder("tblWEBRatesTypes", kOwner)
                        .Id("ID")
                        .Text("Provider")
                        .Long("RateID")
                        .Text("RateName")
                        .Unique({"Provider", "RateID"}));

    // Per-day availability of the optional direct senders.
    Schema::Declare(TableBuilder("tblAvailibility", kOwner)
                        .Date("Datum")
                        .Long("Allotment")
                        .Long("RoomsLeft")
                        .Long("RoomsSold")
                        .Dbl("Price")
                        .Long("MinimumStay")
                        .Index({"Datum"}));
}
}  // namespace

void DeclareSchema()
{
    declareTables();
}
}  // namespace channels
