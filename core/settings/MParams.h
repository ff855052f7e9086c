#pragma once
#include "core/settings/clsParam.h"

#include <QImage>
#include <QString>

// The program's settings: tblParams (paramName, paramValue) cached in gParams. Every reader uses
// MParams::GetParam; MParams::SetParam writes the table and the cache at once. Writers that
// change the table another way reach the cache at the next MParams::LoadParams.

// Parameter keys read here. Yes/no parameters hold "YES" for yes.
namespace ParamKeys {
inline constexpr char SLIP_PRINTER[] = "SLIP_PRINTER";
inline constexpr char CAPITALS[] = "CAPITALS";
inline constexpr char NIS_REPORTS[] = "NIS_REPORTS";
inline constexpr char PARAM_LOGO_FILE_NAME[] = "PARAM_LOGO_FILE_NAME";
inline constexpr char VALUTA_SYMBOL[] = "VALUTA_SYMBOL";
inline constexpr char PARAM_COMPANY_NAME[] = "PARAM_COMPANY_NAME";
inline constexpr char PARAM_COMPANY_ADDRESS1[] = "PARAM_COMPANY_ADDRESS1";
inline constexpr char PARAM_COMPANY_ADDRESS2[] = "PARAM_COMPANY_ADDRESS2";
inline constexpr char PARAM_COMPANY_NUMBER[] = "PARAM_COMPANY_NUMBER";
inline constexpr char PARAM_COMPANY_TEL[] = "PARAM_COMPANY_TEL";
inline constexpr char PARAM_COMPANY_FAX[] = "PARAM_COMPANY_FAX";
inline constexpr char PARAM_COMPANY_EMAIL[] = "PARAM_COMPANY_EMAIL";
inline constexpr char PARAM_COMPANY_WEBSITE[] = "PARAM_COMPANY_WEBSITE";
inline constexpr char PARAM_COMPANY_BANK_ACCOUNT[] = "PARAM_COMPANY_BANK_ACCOUNT";
inline constexpr char PARAM_STAT_GEMENTE[] = "PARAM_STAT_GEMENTE";
inline constexpr char PARAM_STAT_NIS_CODE[] = "PARAM_STAT_NIS_CODE";
}
inline constexpr char kParamYes[] = "YES";
// The cage-code pattern that leaves out garages (codes beginning with "G").
inline constexpr char kDefaultNisReportStates[] = "[A-FH-Z]";

extern clsParams gParams;         // the cache of tblParams
extern bool gSlipPrinter;         // SLIP_PRINTER is "YES"
extern bool gCapitals;            // CAPITALS is "YES"
extern QString gNisReportStates;  // a character class for the first letter of a cage code
extern QString gCurrencyFormat;   // the currency symbol, a no-break space and "0.00"
extern QImage gLogoPicture;       // the logo of the invoice layout (PARAM_LOGO_FILE_NAME); null when none

namespace MParams {
// Rebuilds gParams from the whole table and recomputes the derived globals; stores "€" as
// VALUTA_SYMBOL when it is empty. Failing steps are passed over.
void LoadParams();
// The cached value under exactly this name (case counts); "" when there is none. Never reads the table.
QString GetParam(const QString& name);
// The same lookup into value (emptied first).
void GetParamInto(QString& value, const QString& name);
// True when the cached value under the name is "YES".
bool ParamIsYes(const QString& name);
// Writes the row (inserted when missing) and the cache. A failure is logged and leaves the cache
// as it was; nothing reaches the caller.
void SetParam(const QString& name, const QString& value);
// The pattern of NIS_REPORTS: its letters A-Z without G in brackets, "[A-FH-Z]" when none remain.
QString NisPattern(const QString& nisReports);
// An amount written with gCurrencyFormat ("€ 12,50" with a no-break space).
QString FormatCurrency(double amount);
}
