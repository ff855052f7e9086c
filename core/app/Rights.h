#pragma once
#include <QStringList>

// The right codes of tblRights; windows and menus test the current user's rights by these names
// (gUser.HasRight(RightCode::PRICES)).
namespace RightCode {
inline constexpr const char* PRICES = "PRICES";
inline constexpr const char* PERIODS = "PERIODS";
inline constexpr const char* AGENCIES = "AGENCIES";
inline constexpr const char* STATISTICS = "STATISTICS";
inline constexpr const char* TRANSLATE = "TRANSLATE";
inline constexpr const char* USERS = "USERS";
inline constexpr const char* PARAMS = "PARAMS";
inline constexpr const char* CUSTOMERS = "CUSTOMERS";
inline constexpr const char* ROOMGIRL = "ROOMGIRL";
inline constexpr const char* RESERVATIONS = "RESERVATIONS";
inline constexpr const char* CADEAUBON = "CADEAUBON";
inline constexpr const char* FIRMAS = "FIRMAS";
inline constexpr const char* INVOICE = "INVOICE";
inline constexpr const char* WEBRESERVATIONS = "WEBRESERVATIONS";
inline constexpr const char* BACKUP = "BACKUP";
inline constexpr const char* ACCOUNTINGEXPORT = "ACCOUNTINGEXPORT";
inline constexpr const char* FACTUURADRES = "FACTUURADRES";
inline constexpr const char* EXTENTIOMAPPING = "EXTENTIOMAPPING";
inline constexpr const char* DATEMEMO = "DATEMEMO";
}

namespace RightCode {
// The rights of which any one opens the Extra menu (and the windows it opens without a right of
// their own).
inline const QStringList& ExtraMenu()
{
    static const QStringList rights{PERIODS, STATISTICS, PRICES, TRANSLATE, PARAMS, USERS, AGENCIES, CADEAUBON, FACTUURADRES, FIRMAS, DATEMEMO};
    return rights;
}
}
