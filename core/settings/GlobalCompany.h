#pragma once
#include <QString>

// The company's identity and contact data, for the main window's caption, list headers and
// documents; filled from the parameters by Global::LoadCompanyInfo.
extern QString gCompanyName;
extern QString gCompanyAddress1;
extern QString gCompanyAddress2;
extern QString gCompanyNumber;  // "BE " and the enterprise number
extern QString gCompanyTel;     // "tel. " in front unless the value names it itself
extern QString gCompanyFax;     // "fax. " in front unless the value names it itself
extern QString gCompanyEmail;
extern QString gCompanyWebsite;
extern QString gCompanyBankAccount;
extern QString gStatGemente;  // municipality of the tourism statistics
extern QString gStatNisCode;  // its statistics code

namespace Global {
// Fills the company globals from the parameter cache (MParams::LoadParams first).
void LoadCompanyInfo();
}
