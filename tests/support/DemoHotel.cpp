#include "tests/support/DemoHotel.h"
#include "core/settings/MParams.h"

#include "core/app/Globals.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "core/db/modCountries.h"
#include "core/util/Clock.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace DemoHotel {
namespace {
// The tables whose dates tell where the hotel stands in time.
const char* const kDatedTables[] = {"tblReservations", "tblRents", "tblDayPrice", "tblHires", "tblPayments",
                                    "tblMessages", "tblCadeaubons", "tblPeriods", "tblClosedDates", "tblOutOfOrder",
                                    "tblDates", "tblRoomWeekDays"};

// The country list as a new database gets it: the delivered file offered in a folder of our own
// (the rebuild deletes what it read), then read into tblCountries.
void fillCountries(Database& db, const QStringList& folders)
{
    QTemporaryDir base;
    if (!base.isValid() || !mDbUpdate::OfferCountryList(base.path(), folders))
        throw DbError(DbErr::Generic, u"De landenlijst %1 is niet gevonden in: %2"_s.arg(QString::fromLatin1(modCountries::kCountryFile),
                                                                                         folders.join(u", "_s)));
    if (!modCountries::UpdatetblCountries(db, QDir(base.path()).filePath(QString::fromLatin1(modCountries::kCountryFile))))
        throw DbError(DbErr::Generic, u"De landenlijst kon niet ingelezen worden."_s);
}
}

void ShiftDates(Database& db, int days)
{
    // A date in a unique key (a stay's day prices) would meet the next row's date while the rows
    // are moved one by one: every date goes far away first and from there to its place.
    constexpr int kFar = 100 * 366;
    TransGuard trans(db, true);
    for (const int step : {kFar, days - kFar}) {
        for (const char* t : kDatedTables) {
            const SchemaTable* table = Schema::Find(QString::fromLatin1(t));
            if (!table)
                throw DbError(DbErr::NotDeclared, u"De tabel %1 bestaat niet in het programma."_s.arg(QString::fromLatin1(t)));
            for (const SchemaField& f : table->fields) {
                if (f.type != FieldType::DateTime)
                    continue;
                const QString col = u"["_s + f.name + u"]"_s;
                db.Execute(u"UPDATE %1 SET %2 = %3 WHERE %2 IS NOT NULL"_s.arg(table->name, col, db.AddDays(col, u":pDays"_s)),
                           {{u":pDays"_s, step}});
            }
        }
    }
    trans.Commit();
}

FixtureHotel Fill(Database& db, const QDate& today, const QStringList& countryFolders)
{
    Database* const before = gDB;
    gDB = &db;
    FixtureHotel f;
    try {
        mDbUpdate::UpdateCheck(db, true);
        fillCountries(db, countryFolders);
        Clock::SetNow(QDateTime(kFixtureToday, QTime(10, 0)));
        f = FixtureHotel::Build(db);
        Clock::SetNow({});
        // Every active cage of the demo has its place in the board order (the fixture keeps one
        // without, for the tests of that case).
        mDbUpdate::AutoFilltblCagesSequence();
        // The hotel's own details, as its documents and letters show them.
        const std::pair<const char*, QString> company[] = {
            {ParamKeys::PARAM_COMPANY_NAME, u"Dierenhotel De Blauwe Kat"_s}, {ParamKeys::PARAM_COMPANY_ADDRESS1, u"Dorpsstraat 10"_s},
            {ParamKeys::PARAM_COMPANY_ADDRESS2, u"9800 Deinze"_s},          {ParamKeys::PARAM_COMPANY_NUMBER, u"0999.888.777"_s},
            {ParamKeys::PARAM_COMPANY_TEL, u"09 123 45 67"_s},              {ParamKeys::PARAM_COMPANY_EMAIL, u"info@blauwekat.be"_s},
            {ParamKeys::PARAM_COMPANY_WEBSITE, u"www.blauwekat.be"_s},      {ParamKeys::PARAM_COMPANY_BANK_ACCOUNT, u"BE12 3456 7890 1234"_s}};
        for (const auto& [key, value] : company)
            MParams::SetParam(QString::fromLatin1(key), value);
        // Without users the program starts without log-in and with every right.
        db.Execute(u"DELETE FROM tblUserRights"_s);
        db.Execute(u"DELETE FROM tblUsers"_s);
        const int days = int(kFixtureToday.daysTo(today));
        if (days != 0)
            ShiftDates(db, days);
    } catch (...) {
        Clock::SetNow({});
        gDB = before;
        throw;
    }
    gDB = before;
    return f;
}
}
