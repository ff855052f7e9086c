/*
 * Builds a small kennel in a database for tests and returns every key it created. An anonymous
 * Writer wraps Database::Insert and Execute with helpers for settings, cages, reservations, stays
 * with their day prices and animal links, and number pools. Build first reads the VAT rates and
 * any rate and animal types already in the database. It then writes rows in dependency order,
 * because later rows take keys from earlier ones: stays need their reservation and cage, hires
 * need their stay, and payments need a voucher. Every write runs inside one TransGuard and is
 * committed at the end.
 */
#include "tests/support/FixtureHotel.h"

namespace {
// Converts through UTF-8 so that literals with non-ASCII letters, such as "Française", keep their
// characters.
QString s(const char* text) { return QString::fromUtf8(text); }

// Minutes and seconds are always zero; for example, at(2026, 12, 14, 12) is 14/12/2026 12:00, and
// leaving out the hour gives midnight.
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

class Writer {
public:
    explicit Writer(Database& db) : m_db(db) {}

    // Returns the key that Insert hands back, and Build stores that key in the fixture.
    qint64 add(const char* table, const Params& values) { return m_db.Insert(s(table), values); }

    void param(const char* name, const char* value)
    {
        // Deleting by name first leaves exactly one row per parameter, so calling param again
        // replaces the value instead of adding a duplicate.
        m_db.Execute(s("DELETE FROM tblParams WHERE paramName = :n"), {{s(":n"), s(name)}});
        add("tblParams", {{s("paramName"), s(name)}, {s("paramValue"), s(value)}});
    }

    // typeId and animalType are QVariants so the garage can pass null values. By default a cage is
    // active with 1 person and at most 2, and every cage gets SingleReservation 1.
    qint64 cage(const char* name, const char* code, const char* typeName, const QVariant& typeId, const char* btw,
                const QVariant& animalType, int active = 1, int persons = 1, int maxPersons = 2)
    {
        return add("tblCages", {{s("Name"), s(name)},
                                {s("PreferedAnamalTypeID"), animalType},
                                {s("Code"), s(code)},
                                {s("Desc"), s(typeName)},
                                {s("ActiveID"), active},
                                {s("CageTypeID"), typeId},
                                {s("Persons"), persons},
                                {s("MaxPersons"), maxPersons},
                                {s("BTWCode"), s(btw)},
                                {s("SingleReservation"), 1}});
    }

    qint64 reservation(qint64 custId, const char* resNum, const char* state, const QDateTime& from, const QDateTime& to,
                       const Params& more = {})
    {
        // Defaults shared by each reservation: booked 20/11 09:00 by Anna (user code AN), option
        // date 20/11 at midnight, state changed 21/11 09:00, rate 1, no discount.
        Params p{{s("CustID"), custId},
                 {s("ResNum"), s(resNum)},
                 {s("ResState"), s(state)},
                 {s("ResDate"), at(2026, 11, 20, 9)},
                 {s("ResPerson"), s("Anna")},
                 {s("UserCode"), s("AN")},
                 {s("OptionDate"), QDateTime(QDate(2026, 11, 20), QTime())},
                 {s("StateChangeDate"), at(2026, 11, 21, 9)},
                 {s("StayAim"), 1},
                 {s("DateFrom"), from},
                 {s("DateTo"), to},
                 {s("RateID"), 1},
                 {s("Discount"), 0.0}};
        // Extra fields such as TimeFrom, FactNo or CancelNum are appended after the defaults.
        p.append(more);
        return add("tblReservations", p);
    }

    // A stay with one day price per calendar day it touches, and links to its animals.
    qint64 stay(qint64 resId, qint64 cageId, const QDateTime& from, const QDateTime& to, const QVariant& animalType,
                const QList<qint64>& animals, double dayPrice, double btw, qint64 linkCage = 0, const Params& more = {})
    {
        // Counts the calendar dates the stay touches, both ends included. For example, 14/12 12:00
        // to 17/12 12:00 gives daysTo 3 + 1 = 4, so the SubTotal at 20.0 a day is 80.0.
        const int days = static_cast<int>(from.date().daysTo(to.date())) + 1;
        Params p{{s("ResID"), resId},
                 {s("ItemID"), cageId},
                 {s("LinkItemID"), linkCage},
                 {s("AnimalTypeID"), animalType},
                 {s("AnimalCount"), animals.isEmpty() ? 1 : animals.size()},
                 {s("DateFrom"), from},
                 {s("DateTo"), to},
                 {s("TimeTotal"), days},
                 {s("Price"), dayPrice},
                 {s("SubTotal"), dayPrice * days},
                 {s("BTW"), btw}};
        p.append(more);
        const qint64 id = add("tblRents", p);
        // Writes one tblDayPrice row per touched date at midnight, each at the full day price; the
        // example stay gets rows for 14/12 through 17/12.
        for (int i = 0; i < days; ++i)
            add("tblDayPrice", {{s("RentID"), id}, {s("Day"), QDateTime(from.date().addDays(i), QTime())}, {s("Price"), dayPrice}});
        // Each animal gets a link row with OwnFood 0.
        for (qint64 animal : animals)
            add("tblRentAnimalLink", {{s("RentID"), id}, {s("AnimalID"), animal}, {s("OwnFood"), 0}});
        return id;
    }

    // Writes a single row holding the number the pool hands out next.
    void pool(const char* table, qint64 next) { add(table, {{s("Number"), next}}); }

private:
    Database& m_db;
};
}  // namespace

FixtureHotel FixtureHotel::Build(Database& db)
{
    FixtureHotel f;
    Writer w(db);
    TransGuard tx(db, true);

    w.param("NO_LAUNDRY", "F");
    w.param("ROOM_BTW", "B");
    w.param("ROOM_BTW_G", "A");
    // Room stays use the rate of VAT code B and the garage uses code A, matching the ROOM_BTW and
    // ROOM_BTW_G settings above. The database must already hold both codes in tblBTW.
    const double roomBtw = db.Scalar(s("SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'B'")).toDouble();
    const double garageBtw = db.Scalar(s("SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'A'")).toDouble();

    // Rate type 1 and the dog and cat types come with a new database.
    f.rateDefault = db.Scalar(s("SELECT MIN(RateTypeID) FROM tblRatesTypes")).toLongLong();
    // When tblRatesTypes has no rows the minimum reads as 0, so a STANDAARD rate type is added and
    // used instead.
    if (f.rateDefault == 0)
        f.rateDefault = w.add("tblRatesTypes", {{s("RateType"), s("STANDAARD")}});
    // Reuses an animal type that already exists under this name; a new row is written only when
    // the lookup gives no valid, non-null ID.
    auto animalType = [&](const char* name) {
        const QVariant id = db.Scalar(s("SELECT AnimalTypeID FROM tblAnimalTypes WHERE AnimalType = :n"), {{s(":n"), s(name)}});
        return id.isValid() && !id.isNull() ? id.toLongLong() : w.add("tblAnimalTypes", {{s("AnimalType"), s(name)}, {s("AnimalTypeActive"), 1}});
    };
    f.dogType = animalType("Hond");
    f.catType = animalType("Kat");
    f.labrador = w.add("tblAnimalRace", {{s("AnimalTypeID"), f.dogType}, {s("AnimalRaceName"), s("Labrador")}, {s("AnimalRaceActive"), 1}});
    f.siamese = w.add("tblAnimalRace", {{s("AnimalTypeID"), f.catType}, {s("AnimalRaceName"), s("Siamees")}, {s("AnimalRaceActive"), 1}});

    // Cage types; only the cat type is offered to the channel manager.
    f.webRoomType = w.add("tblWEBRoomTypes", {{s("Provider"), s("Stardekk")}, {s("RoomType"), s("CATROOM")}, {s("ProviderRoomID"), s("101")}});
    // Only the cat type has a MaxToWeb above 0, and only it carries "CATROOM" in its Stardekk
    // field, matching the RoomType of the web room type row just written.
    f.typeDogs = w.add("tblCageTypes", {{s("Type"), s("HONDENKOOI")}, {s("Reserve"), 0}, {s("MaxToWeb"), 0}});
    f.typeCats = w.add("tblCageTypes", {{s("Type"), s("KATTENKOOI")}, {s("Reserve"), 0}, {s("MaxToWeb"), 2}, {s("Stardekk"), s("CATROOM")}});
    f.typeLarge = w.add("tblCageTypes", {{s("Type"), s("GROTE KOOI")}, {s("Reserve"), 0}, {s("MaxToWeb"), 0}});

    // Each cage has its own animal type, which a new reservation offers when a cage takes only
    // one kind (CAGE_UNIQUE_ANIMALTYPE "YES", the default of a new database); the garage none.
    f.cageK1 = w.cage("Kooi 1", "K1", "HONDENKOOI", f.typeDogs, "B", f.dogType);
    f.cageK2 = w.cage("Kooi 2", "K2", "HONDENKOOI", f.typeDogs, "B", f.dogType);
    f.cageK3 = w.cage("Kooi 3", "K3", "HONDENKOOI", f.typeDogs, "B", f.dogType);
    f.cageC1 = w.cage("Kattenkooi 1", "C1", "KATTENKOOI", f.typeCats, "B", f.catType);
    f.cageC2 = w.cage("Kattenkooi 2", "C2", "KATTENKOOI", f.typeCats, "B", f.catType);
    f.cageF1 = w.cage("Familiekooi", "F1", "GROTE KOOI", f.typeLarge, "B", f.dogType, 1, 2, 4);
    // The garage has no cage type, no preferred animal type and VAT code A.
    f.cageG1 = w.cage("Garage 1", "G1", "GARAGE", QVariant(), "A", QVariant());
    f.cageNoPlace = w.cage("Kooi 8", "K8", "HONDENKOOI", f.typeDogs, "B", f.dogType);
    f.cageInactive = w.cage("Kooi 9", "K9", "HONDENKOOI", f.typeDogs, "B", f.dogType, 0);

    // Gives board places 1 to 7 in this order; K8 and K9 get no place.
    int place = 1;
    for (qint64 cage : {f.cageK1, f.cageK2, f.cageK3, f.cageC1, f.cageC2, f.cageF1, f.cageG1})
        w.add("tblCagesSequence", {{s("ItemsID"), cage}, {s("Sequence"), place++}});
    // The link is written in both directions, K2 to K3 and K3 to K2.
    for (const auto& [a, b] : {std::pair{f.cageK2, f.cageK3}, std::pair{f.cageK3, f.cageK2}})
        w.add("tblCageLink", {{s("CageIDA"), a}, {s("CageIDB"), b}});
    // The dog cages, including K8 and K9, take up to 2 dogs each. The cat cages take 2 cats, and
    // F1 takes up to 4 of either kind.
    for (qint64 cage : {f.cageK1, f.cageK2, f.cageK3, f.cageNoPlace, f.cageInactive})
        w.add("tblLinkCageAnimalType", {{s("CageID"), cage}, {s("AnimalTypeID"), f.dogType}, {s("MaxAnimals"), 2}});
    for (qint64 cage : {f.cageC1, f.cageC2})
        w.add("tblLinkCageAnimalType", {{s("CageID"), cage}, {s("AnimalTypeID"), f.catType}, {s("MaxAnimals"), 2}});
    w.add("tblLinkCageAnimalType", {{s("CageID"), f.cageF1}, {s("AnimalTypeID"), f.dogType}, {s("MaxAnimals"), 4}});
    w.add("tblLinkCageAnimalType", {{s("CageID"), f.cageF1}, {s("AnimalTypeID"), f.catType}, {s("MaxAnimals"), 4}});

    // Seasons, the price list and the periods around the pinned day.
    f.highSeason = w.add("tblPeriods", {{s("Name"), s("Kerstvakantie")}, {s("DateFrom"), at(2026, 12, 19)}, {s("DateTo"), at(2027, 1, 3)}, {s("HighSeason"), 1}});
    f.midSeason = w.add("tblPeriods", {{s("Name"), s("Zomer")}, {s("DateFrom"), at(2026, 7, 1)}, {s("DateTo"), at(2026, 8, 31)}, {s("HighSeason"), 0}});
    f.priceList = w.add("tblRoomWeekDays", {{s("DateFrom"), at(2026, 1, 1)}, {s("DayPrice"), kDayPrice}, {s("Days"), 31}, {s("Nights"), 0}, {s("Discount"), 0.0}, {s("FirstDayDiscount"), 0}});
    // Writes 3 cage types × 3 season levels × 2 (weekday or weekend) × 2 person counts = 36 rows.
    // The price is the base 20 plus 5 per level, plus 2 on a weekend, plus 10 for a second person;
    // for example, level 2, weekend, 2 persons gives 20 + 10 + 2 + 10 = 42.
    for (qint64 type : {f.typeDogs, f.typeCats, f.typeLarge})
        for (int level = 0; level <= 2; ++level)
            for (int weekend = 0; weekend <= 1; ++weekend)
                for (int persons = 1; persons <= 2; ++persons)
                    w.add("tblTypePrice", {{s("ID"), f.priceList}, {s("RateTypeID"), f.rateDefault}, {s("CageTypeID"), type}, {s("SeasonLevel"), level}, {s("WeekDayOrWeekend"), weekend}, {s("Persons"), persons}, {s("Price"), kDayPrice + 5.0 * level + 2.0 * weekend + 10.0 * (persons - 1)}});
    // The garage gets 3 × 2 = 6 rows under cage type 0, each at the flat 8.0 whatever the level or
    // day.
    for (int level = 0; level <= 2; ++level)
        for (int weekend = 0; weekend <= 1; ++weekend)
            w.add("tblGaragePrice", {{s("ID"), f.priceList}, {s("RateTypeID"), f.rateDefault}, {s("CageTypeID"), 0}, {s("SeasonLevel"), level}, {s("WeekDayOrWeekend"), weekend}, {s("Persons"), 1}, {s("Price"), kGarageDayPrice}});
    // The hotel is closed on 25 and 26 December, C2 is out of order from 15 to 18 December, and F1
    // is held from 20 to 27 December.
    f.closedPeriod = w.add("tblClosedDates", {{s("From"), at(2026, 12, 25)}, {s("To"), at(2026, 12, 26)}});
    f.outOfOrder = w.add("tblOutOfOrder", {{s("ItemID"), f.cageC2}, {s("From"), at(2026, 12, 15)}, {s("To"), at(2026, 12, 18)}});
    f.partnerPeriod = w.add("tblDates", {{s("ItemID"), f.cageF1}, {s("From"), at(2026, 12, 20)}, {s("To"), at(2026, 12, 27)}});

    // Extras and payment types.
    f.itemBrush = w.add("tblExtraItems", {{s("Name"), s("Borstelen")}, {s("Code"), s("BO")}, {s("Desc"), s("Verzorging")}, {s("BTWCode"), s("A")}, {s("ActiveID"), 1}, {s("HireType"), s("H")}});
    f.itemMedicine = w.add("tblExtraItems", {{s("Name"), s("Medicatie")}, {s("Code"), s("ME")}, {s("Desc"), s("Verzorging")}, {s("BTWCode"), s("B")}, {s("ActiveID"), 1}, {s("HireType"), s("H")}});
    w.add("tblPrice", {{s("ItemID"), f.itemBrush}, {s("PriceBase"), s("D")}, {s("Price"), 12.5}, {s("Def"), s("S")}});
    w.add("tblPrice", {{s("ItemID"), f.itemMedicine}, {s("PriceBase"), s("D")}, {s("Price"), 3.0}, {s("Def"), s("S")}});
    // The hotel keeps payment methods of its own instead of those a new database starts with.
    db.Execute(s("DELETE FROM tblPayType"));
    f.payCash = w.add("tblPayType", {{s("Type"), s("CONTANT")}});
    f.payCard = w.add("tblPayType", {{s("Type"), s("BANCONTACT")}});
    f.payTransfer = w.add("tblPayType", {{s("Type"), s("OVERSCHRIJVING")}});

    // Users: Anna may change prices and reservations, Bart nothing.
    f.userAnna = w.add("tblUsers", {{s("Name"), s("Anna")}, {s("LoginName"), s("AN")}, {s("Password"), QString()}});
    f.userBart = w.add("tblUsers", {{s("Name"), s("Bart")}, {s("LoginName"), s("BA")}, {s("Password"), QString()}});
    // Anna receives rights 1 and 10; Bart receives no rights rows.
    for (int right : {1, 10})
        w.add("tblUserRights", {{s("UserID"), f.userAnna}, {s("RightID"), right}});

    // Customers and their animals.
    f.custJanssens = w.add("tblCustomers", {{s("LastName"), s("JANSSENS")}, {s("FirstName"), s("PIET")}, {s("Street"), s("Kerkstraat 1")}, {s("Place"), s("8000 BRUGGE")}, {s("AdresCode10"), s("BE")}, {s("AdresCountry"), s("BELGIE")}, {s("Code10"), s("BE")}, {s("Country"), s("BELGIE")}, {s("Nat"), s("Belg")}, {s("Lang"), s("NL")}, {s("EMail"), s("piet@example.be")}, {s("Telephone"), s("050 12 34 56")}});
    f.custDupont = w.add("tblCustomers", {{s("LastName"), s("DUPONT")}, {s("FirstName"), s("MARIE")}, {s("Street"), s("Rue Haute 5")}, {s("Place"), s("1000 BRUSSEL")}, {s("AdresCode10"), s("BE")}, {s("AdresCountry"), s("BELGIE")}, {s("Code10"), s("FR")}, {s("Country"), s("FRANKRIJK")}, {s("Nat"), s("Française")}, {s("Lang"), s("EN")}, {s("EMail"), s("marie@example.fr")}});
    f.custPeeters = w.add("tblCustomers", {{s("LastName"), s("PEETERS")}, {s("FirstName"), s("JAN")}, {s("Place"), s("2000 ANTWERPEN")}, {s("AdresCode10"), s("BE")}, {s("Code10"), s("BE")}, {s("Lang"), s("NL")}});
    f.dogMax = w.add("tblAnimals", {{s("OwnerID"), f.custJanssens}, {s("AnimalTypeID"), f.dogType}, {s("AnimalRaceID"), f.labrador}, {s("AnimalName"), s("Max")}, {s("AnimalBirthdate"), at(2020, 5, 1)}, {s("AnimalSex"), 1}, {s("AnimalChip"), s("981000000000001")}});
    f.catMinou = w.add("tblAnimals", {{s("OwnerID"), f.custJanssens}, {s("AnimalTypeID"), f.catType}, {s("AnimalRaceID"), f.siamese}, {s("AnimalName"), s("Minou")}, {s("AnimalSex"), 0}, {s("AnimalCastrated"), 0}});
    f.dogRex = w.add("tblAnimals", {{s("OwnerID"), f.custDupont}, {s("AnimalTypeID"), f.dogType}, {s("AnimalName"), s("Rex")}, {s("AnimalSex"), 1}});

    // Reservations in several states.
    f.resConfirmed = w.reservation(f.custJanssens, "R000001", "R", at(2026, 12, 14, 12), at(2026, 12, 17, 12));
    // Stays 4 days in K1 at 20.0 (SubTotal 80.0). The garage stay next to it is 4 × 8.0 = 32.0,
    // with a null animal type and no animals.
    f.rentConfirmedK1 = w.stay(f.resConfirmed, f.cageK1, at(2026, 12, 14, 12), at(2026, 12, 17, 12), f.dogType, {f.dogMax}, kDayPrice, roomBtw,
                               0, {{s("NameOccupant"), s("Max")}});
    f.rentConfirmedG1 = w.stay(f.resConfirmed, f.cageG1, at(2026, 12, 14, 12), at(2026, 12, 17, 12), QVariant(), {}, kGarageDayPrice, garageBtw);
    // An advance of 40.0 by transfer, paid before the stay.
    f.payAdvance = w.add("tblPayments", {{s("ResID"), f.resConfirmed}, {s("Type"), s("OVERSCHRIJVING")}, {s("Date"), at(2026, 11, 22)}, {s("Total"), 40.0}, {s("Desc"), s("Voorschot")}});

    f.resCheckedIn = w.reservation(f.custDupont, "R000002", "I", at(2026, 12, 10, 12), at(2026, 12, 13, 12), {{s("TimeFrom"), at(2026, 12, 10, 14)}});
    // Rex is in K2 with K3 as the linked cage, and the TimeFrom of 14:00 records the arrival.
    f.rentCheckedIn = w.stay(f.resCheckedIn, f.cageK2, at(2026, 12, 10, 12), at(2026, 12, 13, 12), f.dogType, {f.dogRex}, kDayPrice, roomBtw,
                             f.cageK3, {{s("TimeFrom"), at(2026, 12, 10, 14)}, {s("NameOccupant"), s("Rex")}});

    f.resOption = w.reservation(f.custJanssens, "R000003", "O", at(2026, 12, 20, 12), at(2026, 12, 23, 12), {{s("Props"), 2}});
    f.rentOption = w.stay(f.resOption, f.cageC1, at(2026, 12, 20, 12), at(2026, 12, 23, 12), f.catType, {f.catMinou}, kDayPrice, roomBtw,
                          0, {{s("NameOccupant"), s("Minou")}});
    // This extra belongs to the reservation only (no ForRentID), and its VAT is code A, the
    // brushing item's code.
    f.hireOption = w.add("tblHires", {{s("ResID"), f.resOption}, {s("ItemID"), f.itemBrush}, {s("Name1"), s("Borstelen")}, {s("DateFrom"), at(2026, 12, 21)}, {s("TimeTotal"), 1.0}, {s("Price"), 12.5}, {s("SubTotal"), 12.5}, {s("BTW"), garageBtw}});
    // Medication tied to the cat's stay for 4 days at 3.0 gives a SubTotal of 12.0, with VAT code
    // B to match the item.
    f.hireDaily = w.add("tblHires", {{s("ResID"), f.resOption}, {s("ItemID"), f.itemMedicine}, {s("ForRentID"), f.rentOption}, {s("Name1"), s("Medicatie")}, {s("DateFrom"), at(2026, 12, 20)}, {s("TimeTotal"), 4.0}, {s("Price"), 3.0}, {s("SubTotal"), 12.0}, {s("BTW"), roomBtw}, {s("Props"), 48}, {s("Desc"), s("'s morgens")}});

    // Checked out, invoiced and paid partly with a voucher.
    f.voucherUsed = w.add("tblCadeaubons", {{s("CBNbr"), 1}, {s("CBName"), s("Verjaardag Marie")}, {s("CBValue"), 25.0}, {s("CBIssueDate"), at(2026, 6, 1)}, {s("CBDueDate"), at(2027, 6, 1)}, {s("CBActive"), 1}, {s("CBUsed"), 1}, {s("CBUsedDate"), at(2026, 12, 4)}});
    f.voucherOpen = w.add("tblCadeaubons", {{s("CBNbr"), 2}, {s("CBName"), s("Kerstbon")}, {s("CBValue"), 50.0}, {s("CBIssueDate"), at(2026, 12, 1)}, {s("CBDueDate"), at(2027, 1, 1)}});
    f.resCheckedOut = w.reservation(f.custDupont, "R000004", "U", at(2026, 12, 1, 12), at(2026, 12, 4, 12),
                                    {{s("TimeFrom"), at(2026, 12, 1, 15)}, {s("FactNo"), 1}, {s("FactDate"), at(2026, 12, 4)}});
    f.rentCheckedOut = w.stay(f.resCheckedOut, f.cageK1, at(2026, 12, 1, 12), at(2026, 12, 4, 12), f.dogType, {f.dogRex}, kDayPrice, roomBtw,
                              0, {{s("TimeFrom"), at(2026, 12, 1, 15)}, {s("TimeTo"), at(2026, 12, 4, 10)}});
    f.hireCheckedOut = w.add("tblHires", {{s("ResID"), f.resCheckedOut}, {s("ItemID"), f.itemBrush}, {s("ForRentID"), f.rentCheckedOut}, {s("Name1"), s("Borstelen")}, {s("DateFrom"), at(2026, 12, 3)}, {s("TimeTotal"), 1.0}, {s("Price"), 12.5}, {s("SubTotal"), 12.5}, {s("BTW"), garageBtw}});
    f.payCheckedOutVoucher = w.add("tblPayments", {{s("ResID"), f.resCheckedOut}, {s("Type"), s("CADEAUBON 000001")}, {s("Date"), at(2026, 12, 4)}, {s("Total"), 25.0}, {s("BonID"), f.voucherUsed}});
    // The cash covers the rest of the bill. The stay costs 4 × 20 = 80 and brushing 12.5, making
    // 92.5; less the 25.0 voucher, that leaves 67.5.
    f.payCheckedOutCash = w.add("tblPayments", {{s("ResID"), f.resCheckedOut}, {s("Type"), s("CONTANT")}, {s("Date"), at(2026, 12, 4)}, {s("Total"), 4 * kDayPrice + 12.5 - 25.0}});

    // Cancelling takes the stays off the board: the reservation keeps only its dates.
    f.resCancelled = w.reservation(f.custPeeters, "R000005", "C", at(2027, 1, 5, 12), at(2027, 1, 8, 12), {{s("CancelNum"), s("C000001")}});

    // The next numbers of the pools follow what was handed out above.
    w.pool("rnumber", 6);
    w.pool("cnumber", 2);
    w.pool("tblFactNumber", 2);
    w.pool("cbnumber", 3);

    // The commit comes only after every row is written, and the keys then go back to the caller by
    // value.
    tx.Commit();
    return f;
}
