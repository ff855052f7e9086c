#pragma once
#include "core/db/Database.h"
#include "tests/support/FixtureHotel.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The demo hotel of `scripts/run --demo`: the test hotel in a database made as the program makes
// a new one (parameters, rights, the country list), its days moved so that the hotel's "today"
// is a given day, and no users, so the program starts without log-in.
namespace DemoHotel {
// The day the test hotel is built around.
inline const QDate kFixtureToday(2026, 12, 12);

// Fills db, which the program's tables were just made in (Schema::Ensure, and
// mDbUpdate::RecordNewDatabase for a new file). countryFolders: where the delivered country list
// may lie (it is copied, never moved). Answers the hotel's IDs; the clock runs with the system
// afterwards. Throws DbError; a country list that cannot be read too.
FixtureHotel Fill(Database& db, const QDate& today, const QStringList& countryFolders);

// Moves every date of the hotel's bookings, extras, payments, vouchers, price lists and calendars
// by days, in one transaction. Throws DbError, also for a table the program does not declare.
void ShiftDates(Database& db, int days);
}
