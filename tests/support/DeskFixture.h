#pragma once
// The main window's tests: settings of their own and the fixture hotel with a user at the desk.
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/db/mDbUpdate.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "tests/support/FixtureHotel.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace DeskFixture {
// Settings of this run only: the engines' runs of one test go side by side.
inline void IsolateSettings(const QString& appName)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TavoTest%1").arg(QCoreApplication::applicationPid()));
    QCoreApplication::setApplicationName(appName);
}

// The fixture hotel with every right row, the parameters loaded and Anna (prices and
// reservations) logged in.
inline FixtureHotel AtTheDesk(Database& db)
{
    FixtureHotel f = FixtureHotel::Build(db);
    for (const RightRow& r : ParamCatalog::Rights())
        mDbUpdate::AddUserRights(db, r);
    MParams::LoadParams();
    gUser.SetName(QStringLiteral("Anna"));
    return f;
}
}
