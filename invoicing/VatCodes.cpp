#include "invoicing/VatCodes.h"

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
    return Codes().contains(c) ? c : QString();
}

void writeParam(Database& db, const char* name, const QString& value)
{
    const Params p{{u":pValue"_s, value}, {u":pName"_s, QString::fromLatin1(name)}};
    if (db.Execute(u"UPDATE tblParams SET paramValue = :pValue WHERE paramName = :pName"_s, p) == 0)
        db.Execute(u"INSERT INTO tblParams (paramName, paramValue) VALUES (:pName, :pValue)"_s, p);
}
}

Settings Load(Database& db)
{
    Settings s;
    Recordset rs = db.Open(u"SELECT BTWCode, BTWTarief FROM tblBTW ORDER BY BTWCode"_s);
    for (; !rs.IsEOF(); rs.MoveNext()) {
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
    return modMath::NzLong(*rate);
}

void Save(Database& db, const Settings& s)
{
    const QString room = knownCode(s.roomCode), garage = knownCode(s.garageCode);
    if (room.isEmpty() || garage.isEmpty())
        throw DbError(DbErr::Generic, u"Een BTW-code moet een letter van A tot F zijn."_s);
    {
        TransGuard trans(db, true);
        for (int i = 0; i < kCount; ++i) {
            const Params p{{u":pRate"_s, s.rates[size_t(i)]}, {u":pCode"_s, Codes()[i]}};
            if (db.Execute(u"UPDATE tblBTW SET BTWTarief = :pRate WHERE BTWCode = :pCode"_s, p) == 0)
                db.Execute(u"INSERT INTO tblBTW (BTWCode, BTWTarief) VALUES (:pCode, :pRate)"_s, p);
        }
        writeParam(db, ParamKey::ROOM_BTW, room);
        writeParam(db, ParamKey::ROOM_BTW_G, garage);
        modHouse::RewriteVatCodes(db, room, garage);
        trans.Commit();
    }
    MParams::LoadParams();
}
}
