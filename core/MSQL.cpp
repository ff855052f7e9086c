/*
 * Helpers over the main connection gDB. OpenRS opens the database file in the data folder when gDB
 * is absent or closed, and returns an empty Recordset on failure; database errors are logged, not
 * thrown. SqlNumber turns a value into number text with a dot as the decimal mark.
 */
#include "core/MSQL.h"

#include "core/DbConfig.h"
#include "core/Global.h"
#include "core/Globals.h"
#include "core/modData.h"

#include <QDir>
#include <QLocale>

namespace MSQL {

Recordset OpenRS(const QString& sql, const Params& params, const std::function<bool(const Recordset&)>& criteria)
{
    if (!gDB || !gDB->IsOpen()) {
        // Reopening overwrites gDatabasePath with the database file name in gDataPath.
        gDatabasePath = QDir(gDataPath).filePath(QString::fromLatin1(kDatabaseFileName));
        modData::OpenDAODatabase(gDatabasePath);
        if (!gDB)
            return {};
    }
    try {
        Recordset rs = gDB->Open(sql, params);
        // With criteria, rs is left on the first matching record; with no match, it goes back to
        // the first record.
        if (criteria && rs.RecordCount() > 0) {
            if (!rs.FindFirst(criteria))
                rs.MoveFirst();
        }
        return rs;
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, QStringLiteral("Database"), QStringLiteral("MSQL: OpenRS"), sql, Global::ModeLog);
        return {};
    }
}

bool HasRows(const Recordset& rs) { return rs.IsOpen() && rs.RecordCount() > 0; }

void CloseRS(Recordset& rs) { rs = Recordset(); }

void CloseDB() { DbConfig::SetMain(nullptr); }

QString SqlNumber(const QVariant& value)
{
    bool ok = false;
    double d = 0.0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        d = value.toDouble(&ok);
        break;
    default: {
        const QString s = value.toString().trimmed();
        // Text is parsed as nl-BE first and then in the C locale; anything that parses in neither
        // becomes 0.
        d = QLocale(QLocale::Dutch, QLocale::Belgium).toDouble(s, &ok);
        if (!ok)
            d = QLocale::c().toDouble(s, &ok);
    }
    }
    if (!ok)
        d = 0.0;
    // Formatted with up to 15 significant digits, group separators removed and the comma turned
    // into a dot. For example, 1234.5 gives "1.234,5", then "1234,5", then "1234.5".
    QString text = QLocale(QLocale::Dutch, QLocale::Belgium).toString(d, 'g', 15);
    text.remove(QLocale(QLocale::Dutch, QLocale::Belgium).groupSeparator());
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}
}
