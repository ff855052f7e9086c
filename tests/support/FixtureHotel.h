#pragma once
#include "core/db/Database.h"

#include <QDate>
#include <QDateTime>

// A small kennel and cattery for tests, written into a database that holds every declared
// table (TestEnv's default). The clock of TestEnv stands on 2026-12-12 10:00; the stays lie
// around that day. Keys are given by the engine; every ID the builder made is kept here.
//
// Cages (board order K1, K2, K3, C1, C2, F1, G1; each with its own animal type, the dog type
// unless said otherwise):
//   K1        dog cage, type "HONDENKOOI"
//   K2, K3    dog cages linked to each other
//   C1, C2    cat cages (animal type cat), type "KATTENKOOI", the type offered to the channels;
//             C2 out of order
//   F1        large cage whose letter "F" is in NO_LAUNDRY, set aside for the partner
//   G1        garage (code "G1", no cage type, no animal type, VAT code of ROOM_BTW_G)
//   K8        active dog cage without a place on the board
//   K9        inactive dog cage
// Reservations (all stays with day prices and animal links):
//   confirmed   "R" Janssens: K1 (dog Max) and G1, 14/12 12:00 - 17/12 12:00; an advance paid
//   checkedIn   "I" Dupont: K2 linked to K3 (dog Rex), 10/12 12:00 - 13/12 12:00, arrived
//   option      "O" Janssens: C1 (cat Minou), 20/12 12:00 - 23/12 12:00; an extra for the
//               reservation and a daily extra with reminder for the stay
//   checkedOut  "U" Dupont: K1 (dog Rex), 01/12 12:00 - 04/12 12:00, invoiced (FactNo 1), paid
//               in cash and with the used voucher
//   cancelled   "C" Peeters: 05/01/2027 - 08/01/2027, cancellation number C000001, no stays left
struct FixtureHotel {
    // The stays' day price and the VAT rates of the codes the fixture uses.
    static constexpr double kDayPrice = 20.0;
    static constexpr double kGarageDayPrice = 8.0;

    qint64 rateDefault = 0;  // rate type 1
    qint64 dogType = 0, catType = 0;
    qint64 labrador = 0, siamese = 0;
    qint64 typeDogs = 0, typeCats = 0, typeLarge = 0;  // cage types; typeCats is offered to the channels
    qint64 webRoomType = 0;                            // tblWEBRoomTypes row the cat type is mapped to
    qint64 cageK1 = 0, cageK2 = 0, cageK3 = 0, cageC1 = 0, cageC2 = 0, cageF1 = 0, cageG1 = 0;
    qint64 cageNoPlace = 0, cageInactive = 0;
    qint64 priceList = 0;  // tblRoomWeekDays ID of the price list valid from 01/01/2026
    qint64 highSeason = 0, midSeason = 0;
    qint64 closedPeriod = 0, outOfOrder = 0, partnerPeriod = 0;
    qint64 itemBrush = 0, itemMedicine = 0;            // extra items
    qint64 payCash = 0, payCard = 0, payTransfer = 0;  // tblPayType
    qint64 userAnna = 0, userBart = 0;                 // Anna: rights PRICES (1) and RESERVATIONS (10); Bart: none
    qint64 custJanssens = 0, custDupont = 0, custPeeters = 0;
    qint64 dogMax = 0, catMinou = 0, dogRex = 0;
    qint64 resConfirmed = 0, resCheckedIn = 0, resOption = 0, resCheckedOut = 0, resCancelled = 0;
    qint64 rentConfirmedK1 = 0, rentConfirmedG1 = 0, rentCheckedIn = 0, rentOption = 0, rentCheckedOut = 0;
    qint64 hireOption = 0, hireDaily = 0, hireCheckedOut = 0;
    qint64 payAdvance = 0, payCheckedOutCash = 0, payCheckedOutVoucher = 0;
    qint64 voucherUsed = 0, voucherOpen = 0;

    // Writes the hotel in one transaction; throws DbError when a table or field is missing.
    static FixtureHotel Build(Database& db);
};
