/*
 * Turns the company parameters held in the cache into globals ready for display. Each value comes
 * through param, which gives "" for a missing key; the VAT number and the telephone and fax
 * numbers are formatted on the way in. LoadCompanyInfo reads only the cache, never the table, so
 * it has to run after MParams::LoadParams. It has to run again after a company parameter changes,
 * or the globals keep the old text.
 */
#include "core/settings/GlobalCompany.h"

#include "core/settings/MParams.h"
#include "core/util/Vat.h"

QString gCompanyName;
QString gCompanyAddress1;
QString gCompanyAddress2;
QString gCompanyNumber;
QString gCompanyTel;
QString gCompanyFax;
QString gCompanyEmail;
QString gCompanyWebsite;
QString gCompanyBankAccount;
QString gStatGemente;
QString gStatNisCode;

namespace {
QString param(const char* key)
{
    QString value;
    MParams::GetParamInto(value, QString::fromLatin1(key));
    return value;
}

// "tel. 050 12 34 56" unless the value already says what it is.
QString withPrefix(const QString& value, const QString& word)
{
    // A value that already holds the word, in any case, is kept as typed: "Tel 050 12 34 56" stays
    // as it is, while "050 12 34 56" becomes "tel. 050 12 34 56". An empty value stays empty, so a
    // missing fax prints nothing at all.
    if (value.isEmpty() || value.contains(word, Qt::CaseInsensitive))
        return value;
    return word + QStringLiteral(". ") + value;
}

// "BE 0123.456.789" from the number with or without its "BE" typed in front.
QString vatNumber(const QString& value) { return QStringLiteral("BE ") + Vat::NumberWithoutCountry(value.trimmed(), QStringLiteral("BE")); }
}

namespace Global {
void LoadCompanyInfo()
{
    gCompanyName = param(ParamKeys::PARAM_COMPANY_NAME);
    gCompanyAddress1 = param(ParamKeys::PARAM_COMPANY_ADDRESS1);
    gCompanyAddress2 = param(ParamKeys::PARAM_COMPANY_ADDRESS2);
    // vatNumber always puts "BE " in front, so gCompanyNumber is never empty, even when the
    // parameter is.
    gCompanyNumber = vatNumber(param(ParamKeys::PARAM_COMPANY_NUMBER));
    gCompanyTel = withPrefix(param(ParamKeys::PARAM_COMPANY_TEL), QStringLiteral("tel"));
    gCompanyFax = withPrefix(param(ParamKeys::PARAM_COMPANY_FAX), QStringLiteral("fax"));
    gCompanyEmail = param(ParamKeys::PARAM_COMPANY_EMAIL);
    gCompanyWebsite = param(ParamKeys::PARAM_COMPANY_WEBSITE);
    gCompanyBankAccount = param(ParamKeys::PARAM_COMPANY_BANK_ACCOUNT);
    gStatGemente = param(ParamKeys::PARAM_STAT_GEMENTE);
    gStatNisCode = param(ParamKeys::PARAM_STAT_NIS_CODE);
}
}
