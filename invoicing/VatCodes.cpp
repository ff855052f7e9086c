/*
 * Loads and saves the six VAT rates of tblBTW together with the two parameters that name the codes
 * for rooms and garages. Load places each rate by its code's position in Codes() and falls back to
 * "A" for a parameter that is empty or unknown. RateOf turns typed text into a whole percent. Save
 * checks the codes and then, in one write transaction, holds tblBTW, reads the stored settings
 * again and merges typed against read and stored field by field. It writes rates and parameters,
 * rewrites the house VAT codes, and reloads the parameter cache after the commit.
 */
#include "invoicing/VatCodes.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/TypedNumber.h"
#include "core/util/modMath.h"
#include "masterdata/modHouse.h"

using namespace Qt::StringLiterals;

namespace VatCodes {

const QStringList& Codes()
{
    static const QStringList codes{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s};
    return codes;
}

namespace {
QString knownCode(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    // Trimmed and in capitals: " b " gives "B"; "G" or "" gives "".
    return Codes().contains(c) ? c : QString();
}

void writeParam(Database& db, const char* name, const QString& value)
{
    const Params p{{u":pValue"_s, value}, {u":pName"_s, QString::fromLatin1(name)}};
    // Update first; when no row has the name, the parameter is inserted.
    if (db.Execute(u"UPDATE tblParams SET paramValue = :pValue WHERE paramName = :pName"_s, p) == 0)
        db.Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES (:pName, :pValue)"_s, p);
}
}

Settings Load(Database& db)
{
    Settings s;
    Recordset rs = db.Open(u"SELECT BTWCode, BTWTarief FROM tblBTW ORDER BY BTWCode"_s);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Codes outside A to F are ignored, and a code without a row keeps the default 0.
        const qsizetype i = Codes().indexOf(rs.Text(u"BTWCode"_s).trimmed().toUpper());
        if (i >= 0)
            s.rates[size_t(i)] = int(rs.Long(u"BTWTarief"_s));
    }
    const QString room = knownCode(MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW)));
    const QString garage = knownCode(MParams::GetParam(QLatin1String(ParamKey::ROOM_BTW_G)));
    s.roomCode = room.isEmpty() ? u"A"_s : room;
    s.garageCode = garage.isEmpty() ? u"A"_s : garage;
    return s;
}

std::optional<int> RateOf(const QString& typed, QString* refusal)
{
    if (typed.trimmed().isEmpty())
        return 0;
    const std::optional<double> rate = TypedNumber::Amount(typed, 0, 100, refusal, u"BTW-tarief"_s);
    if (!rate)
        return std::nullopt;
    // The amount, already limited to 0 to 100, is made whole through modMath::NzLong.
    return modMath::NzLong(*rate);
}

QList<RowMerge::Conflict> Save(Database& db, const Settings& typed, const std::optional<Settings>& read)
{
    QList<RowMerge::Conflict> conflicts;
    // Checked before the transaction opens, so a bad code writes nothing.
    if (knownCode(typed.roomCode).isEmpty() || knownCode(typed.garageCode).isEmpty())
        throw DbError(DbErr::Generic, u"Een BTW-code moet een letter van A tot F zijn."_s);
    {
        TransGuard trans(db, true);
        WriteRight::Require(db, {RightCode::PRICES});
        // The settings as stored now, held until the save ends.
        db.Execute(u"UPDATE tblBTW SET BTWCode = BTWCode"_s);
        Settings stored;
        Recordset rs = db.Open(u"SELECT BTWCode, BTWTarief FROM tblBTW ORDER BY BTWCode"_s);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const qsizetype i = Codes().indexOf(rs.Text(u"BTWCode"_s).trimmed().toUpper());
            if (i >= 0)
                stored.rates[size_t(i)] = int(rs.Long(u"BTWTarief"_s));
        }
        const auto param = [&](const char* name) {
            // Read straight from tblParams inside the transaction, not from the MParams cache, so
            // another desk's saved value is seen.
            const QString c = knownCode(db.Scalar(u"SELECT paramValue FROM tblParams WHERE paramName = :pName"_s, {{u":pName"_s, QString::fromLatin1(name)}}).toString());
            return c.isEmpty() ? u"A"_s : c;
        };
        stored.roomCode = param(ParamKey::ROOM_BTW);
        stored.garageCode = param(ParamKey::ROOM_BTW_G);
        // Without read, the stored settings stand as the values read, so the typed values are
        // compared with what is stored now.
        const Settings& was = read ? *read : stored;
        Settings next;
        for (int i = 0; i < kCount; ++i)
            next.rates[size_t(i)] = RowMerge::Merged(Codes()[i], typed.rates[size_t(i)], was.rates[size_t(i)], stored.rates[size_t(i)], conflicts);
        next.roomCode = RowMerge::Merged(QString::fromLatin1(ParamKey::ROOM_BTW), knownCode(typed.roomCode), was.roomCode, stored.roomCode, conflicts);
        next.garageCode =
            RowMerge::Merged(QString::fromLatin1(ParamKey::ROOM_BTW_G), knownCode(typed.garageCode), was.garageCode, stored.garageCode, conflicts);
        for (int i = 0; i < kCount; ++i) {
            const Params p{{u":pRate"_s, next.rates[size_t(i)]}, {u":pCode"_s, Codes()[i]}};
            // A code whose row is missing gets one inserted, so all six codes have a row after the
            // save.
            if (db.Execute(u"UPDATE tblBTW SET BTWTarief = :pRate WHERE BTWCode = :pCode"_s, p) == 0)
                db.Execute(u"INSERT INTO tblBTW (BTWCode, BTWTarief) VALUES (:pCode, :pRate)"_s, p);
        }
        writeParam(db, ParamKey::ROOM_BTW, next.roomCode);
        writeParam(db, ParamKey::ROOM_BTW_G, next.garageCode);
        modHouse::RewriteVatCodes(db, next.roomCode, next.garageCode);
        trans.Commit();
    }
    // Runs after the block has closed and the commit has been made, so the reload reads the saved
    // parameters.
    MParams::LoadParams();
    return conflicts;
}
}
