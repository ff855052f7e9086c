#pragma once
#include "core/app/Rights.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;

// Parameter keys of tblParams, named once; every subsystem reads its settings by these names.
namespace ParamKey {
inline constexpr const char* CAPITALS = "CAPITALS";
inline constexpr const char* DEFAULT_CUSTOMER_LANGUAGE = "DEFAULT_CUSTOMER_LANGUAGE";
inline constexpr const char* DEFAULT_DOCUMENT_LANGUAGE = "DEFAULT_DOCUMENT_LANGUAGE";
inline constexpr const char* STAY_AIM = "STAY_AIM";
inline constexpr const char* ROOMTYPE_COLOR = "ROOMTYPE_COLOR";
inline constexpr const char* MERGE_CELLS = "MERGE_CELLS";
inline constexpr const char* CAGE_UNIQUE_ANIMALTYPE = "CAGE_UNIQUE_ANIMALTYPE";
inline constexpr const char* LAUNDRY_REFRESH_DAYS = "LAUNDRY_REFRESH_DAYS";
inline constexpr const char* LAUNDRY_SKIP_DAYS = "LAUNDRY_SKIP_DAYS";
inline constexpr const char* NO_LAUNDRY = "NO_LAUNDRY";
inline constexpr const char* ROOM_CONNECTIONS = "ROOM_CONNECTIONS";
inline constexpr const char* LAUNDRY_SHORTLIST = "LAUNDRY_SHORTLIST";
inline constexpr const char* ROOM_CLEANING = "ROOM_CLEANING";
inline constexpr const char* ROOMING_SHORTLIST = "ROOMING_SHORTLIST";
inline constexpr const char* SLIP_PRINTER = "SLIP_PRINTER";
inline constexpr const char* FACT_CUST_FULL = "FACT_CUST_FULL";
inline constexpr const char* FACT_CHECK_STATE = "FACT_CHECK_STATE";
inline constexpr const char* FACT_GUEST = "FACT_GUEST";
inline constexpr const char* INVOICE_COUNT = "INVOICE_COUNT";
inline constexpr const char* RESUME_COUNT = "RESUME_COUNT";
inline constexpr const char* RESUME_BTW = "RESUME_BTW";
inline constexpr const char* CONFIRM_NUMBER_PREFIX = "CONFIRM_NUMBER_PREFIX";
inline constexpr const char* ROOM_OCCUPANT = "ROOM_OCCUPANT";
inline constexpr const char* FILL_EMAIL = "FILL_EMAIL";
inline constexpr const char* NO_LONG_DATE_TEMPLATE = "NO_LONG_DATE_TEMPLATE";
inline constexpr const char* CADEAU_AUTONUMBER = "CADEAU_AUTONUMBER";
inline constexpr const char* CADEAU_TIME = "CADEAU_TIME";
inline constexpr const char* LEFT_MARGIN = "LEFT_MARGIN";
inline constexpr const char* COLOR_SCHEMA = "COLOR_SCHEMA";
inline constexpr const char* WEB_NOSYNC = "WEB_NOSYNC";
inline constexpr const char* NEGATIVE_PRICES = "NEGATIVE_PRICES";
inline constexpr const char* ROOM_0_PRICES = "ROOM_0_PRICES";
inline constexpr const char* BREAKFAST = "BREAKFAST";
inline constexpr const char* ADVANCE = "ADVANCE";
inline constexpr const char* CONFIRM_EXTRAS = "CONFIRM_EXTRAS";
inline constexpr const char* DAYPRICES = "DAYPRICES";
inline constexpr const char* CHECK_IN = "CHECK_IN";
inline constexpr const char* CHECK_OUT = "CHECK_OUT";
inline constexpr const char* ALLOWCLOSED = "ALLOWCLOSED";
// Ensured at every start, outside the catalogue.
inline constexpr const char* ADMIN_PASSWORD = "ADMIN_PASSWORD";
inline constexpr const char* ROOM_BTW = "ROOM_BTW";
inline constexpr const char* ROOM_BTW_G = "ROOM_BTW_G";
}

// Kinds of value of a catalogue entry (tblHotelParams.HotelParamType).
namespace HotelParamType {
inline constexpr int YesNo = 1;
inline constexpr int Number = 3;
inline constexpr int TimeOfDay = 8;
inline constexpr int FreeText = 10;
inline constexpr int Language = 15;
}

// One entry of the parameter catalogue with the default value its parameter gets.
struct HotelParamEntry {
    int id;
    const char* key;
    const char* category;
    int type;
    const char* defaultValue;
    const char* prompt;
    const char* info;  // lines joined by CR LF
    int dependency = 0;
};

// One row of tblRights.
struct RightRow {
    int id;
    const char* code;
    const char* description;
    int sequence;
};

namespace ParamCatalog {
// The catalogue entries in the order the catalogue run writes them.
const std::vector<HotelParamEntry>& Entries();
// The rights rows in RightID order.
const std::vector<RightRow>& Rights();
// Every right code, in RightID order.
QStringList RightCodes();
}

namespace mDbUpdate {
// Writes one catalogue entry (found by its parameter name, else added) and, when its parameter
// has no tblParams row yet, that row with the default. An entry number held by another name is
// taken over. Answers false (after a message box) when the entry could not be written.
bool AddHotelParam(Database& db, const HotelParamEntry& entry);
// Replaces one tblRights row by its number; shows a message box when it fails.
void AddUserRights(Database& db, const RightRow& right);
// Adds every missing number below the highest one of tblGetallen; an empty table stays empty.
void FillGetallenGaps(Database& db);
// The catalogue run: catalogue, defaults, CHECK_IN repair, rights, the "params" version row and
// the tblGetallen gaps. Single failures are skipped; nothing escapes.
void RunParamCatalog(Database& db);
}
