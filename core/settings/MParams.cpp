/*
 * Keeps tblParams in memory and derives globals from it. clsParams stores each parameter once in
 * m_items, and m_index maps the lower-cased name to its position, so every spelling of a name
 * reaches the same entry; FindExact then also demands the exact spelling. LoadParams refills the
 * cache from the table and recomputes the slip printer, capitals, NIS pattern, logo and currency
 * globals. SetParam writes the row and then patches the cache, so later GetParam calls see the new
 * value without a reload.
 */
#include "core/settings/MParams.h"

#include "core/db/Database.h"
#include "core/db/TextCheck.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/app/Globals.h"
#include "core/db/MSQL.h"
#include "core/util/modMath.h"

#include <QDir>
#include <QFileInfo>

clsParams gParams;
bool gSlipPrinter = false;
bool gCapitals = false;
QString gNisReportStates = QString::fromLatin1(kDefaultNisReportStates);
QString gCurrencyFormat = QStringLiteral("€\u00A00.00");
QImage gLogoPicture;

bool clsParams::Add(const QString& key, const QString& value)
{
    // Names that differ only in case count as duplicates: the first one added stays and later ones
    // return false, so in LoadParams the row read first wins.
    const QString folded = key.toLower();
    if (m_index.contains(folded))
        return false;
    // The index holds positions, not pointers, so it stays valid as m_items grows. A pointer
    // returned by FindNoCase, however, can be invalidated by a later Add.
    m_index.insert(folded, static_cast<int>(m_items.size()));
    m_items.push_back(clsParam{key, value});
    return true;
}

clsParam* clsParams::FindNoCase(const QString& key)
{
    const auto it = m_index.constFind(key.toLower());
    return it == m_index.constEnd() ? nullptr : &m_items[static_cast<size_t>(*it)];
}

clsParam* clsParams::FindExact(const QString& key)
{
    clsParam* p = FindNoCase(key);
    // Example: with "Capitals" stored, FindExact("CAPITALS") finds the entry through its folded
    // name, then returns null because the spelling differs.
    return p && p->Key == key ? p : nullptr;
}

const clsParam* clsParams::FindExact(const QString& key) const { return const_cast<clsParams*>(this)->FindExact(key); }

void clsParams::Clear()
{
    m_items.clear();
    m_index.clear();
}

namespace {

void logFailure(const DbError& e, const QString& procedure)
{
    Global::HandleError(e.number, e.description, QStringLiteral("MParams"), procedure, e.sql, Global::ModeLog);
}

// The logo's file, named relative to the program folder; a name that leads outside it is refused.
QString logoPath(const QString& value)
{
    QString rel = value.trimmed();
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes are stripped, so "/logo.png" or "\logo.png" is read as relative to gBasePath
    // and not as an absolute path.
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    if (rel.isEmpty() || gBasePath.isEmpty())
        return {};
    const QString base = QDir::cleanPath(QDir(gBasePath).absolutePath());
    const QString full = QDir::cleanPath(base + QLatin1Char('/') + rel);
    // cleanPath has already resolved "..", so "../x.png" lands outside base and is refused.
    // Comparing against base plus "/" also refuses a sibling folder whose name only starts with
    // base's name.
    if (!full.startsWith(base + QLatin1Char('/')))
        return {};
    return full;
}

void loadLogo()
{
    // Reset first, so a removed or unreadable logo leaves a null image rather than the previous
    // picture.
    gLogoPicture = QImage();
    const QString path = logoPath(MParams::GetParam(QString::fromLatin1(ParamKeys::PARAM_LOGO_FILE_NAME)));
    if (!path.isEmpty() && QFileInfo(path).isFile())
        gLogoPicture.load(path);
}

}  // namespace

namespace MParams {

void LoadParams()
{
    gParams.Clear();
    // The cache is emptied before the query, so when the recordset does not open the cache stays
    // empty and every GetParam returns "".
    Recordset rs = MSQL::OpenRS(QStringLiteral("SELECT paramName, paramValue FROM tblParams ORDER BY paramName"));
    if (rs.IsOpen()) {
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            gParams.Add(rs.Text(QStringLiteral("paramName")), rs.Text(QStringLiteral("paramValue")));
    }

    gSlipPrinter = ParamIsYes(QString::fromLatin1(ParamKeys::SLIP_PRINTER));
    gNisReportStates = NisPattern(GetParam(QString::fromLatin1(ParamKeys::NIS_REPORTS)));
    loadLogo();
    gCapitals = ParamIsYes(QString::fromLatin1(ParamKeys::CAPITALS));

    QString symbol = GetParam(QString::fromLatin1(ParamKeys::VALUTA_SYMBOL));
    // An empty or missing symbol is written back as "€", so the table holds the same default the
    // format uses.
    if (symbol.isEmpty()) {
        symbol = QStringLiteral("€");
        SetParam(QString::fromLatin1(ParamKeys::VALUTA_SYMBOL), symbol);
    }
    gCurrencyFormat = symbol + QChar(0x00A0) + QStringLiteral("0.00");
}

QString GetParam(const QString& name)
{
    const clsParam* p = gParams.FindExact(name);
    return p ? p->Value : QString();
}

void GetParamInto(QString& value, const QString& name)
{
    value.clear();
    value = GetParam(name);
}

bool ParamIsYes(const QString& name) { return GetParam(name) == QLatin1String(kParamYes); }

void SetParam(const QString& name, const QString& value)
{
    // Without an open database nothing is written and the cache is left untouched.
    if (!gDB)
        return;
    if (IsInvalidText(value) || IsInvalidText(name)) {
        // Refused out loud: a value that cannot be stored must not look as if it was.
        const DbError e(DbErr::InvalidText, QStringLiteral("De waarde van parameter %1 bevat een ongeldig teken (een NUL-teken) en werd niet "
                                                           "bewaard.").arg(StripInvalidText(name)));
        logFailure(e, QStringLiteral("MParams: SetParam"));
        Msg::Box(e.description, QStringLiteral("Parameters"), Msg::Ok, Msg::Warning);
        return;
    }
    const Params bound{{QStringLiteral(":pName"), name}, {QStringLiteral(":pValue"), value}};
    const QString update = QStringLiteral("UPDATE tblParams SET paramValue = :pValue WHERE paramName = :pName");
    try {
        // The update comes first; zero rows affected means the name has no row yet, so it is
        // inserted.
        if (gDB->Execute(update, bound) == 0) {
            try {
                gDB->Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES (:pName, :pValue)"), bound);
            } catch (const DbError& e) {
                // Another workstation added the row meanwhile: write over it.
                if (e.number != DbErr::DuplicateKey)
                    throw;
                gDB->Execute(update, bound);
            }
        }
    } catch (const DbError& e) {
        // A failed write returns before the cache is touched, so the cache never shows a value the
        // table does not hold.
        logFailure(e, QStringLiteral("MParams: SetParam"));
        return;
    }
    // The table matches names without regard to case, so the row written is the one the cache
    // holds under any spelling of the name.
    if (clsParam* p = gParams.FindNoCase(name))
        p->Value = value;
    else
        gParams.Add(name, value);
}

QString NisPattern(const QString& nisReports)
{
    QString kept;
    // Example: "a,b,g" upper-cases to "A,B,G"; the commas and the G are dropped, giving "[AB]".
    // Input holding only G, or no letters at all, gives the default pattern.
    for (const QChar ch : nisReports.toUpper()) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z') && ch != QLatin1Char('G'))
            kept += ch;
    }
    return kept.isEmpty() ? QString::fromLatin1(kDefaultNisReportStates) : QLatin1Char('[') + kept + QLatin1Char(']');
}

QString FormatCurrency(double amount) { return modMath::FormatAmount(amount, gCurrencyFormat); }
}
