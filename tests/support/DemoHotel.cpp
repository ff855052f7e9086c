#include "tests/support/DemoHotel.h"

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
