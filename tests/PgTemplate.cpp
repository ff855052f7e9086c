// tavo_pg_template make|drop: makes (or drops) the database that every PostgreSQL test process of
// a test run copies, named in TAVO_PG_TEMPLATE. Without a server or a name there is nothing to do.
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString name = qEnvironmentVariable("TAVO_PG_TEMPLATE");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("make") && mode != QLatin1String("drop")) {
        std::fprintf(stderr, "usage: tavo_pg_template make|drop\n");
        return 2;
    }
    if (name.isEmpty() || !TestDb::ServerConfigured())
        return 0;
    Clock::SetNow(TestDb::PinnedNow());
    try {
        if (mode == QLatin1String("make"))
            TestDb::MakeTemplate(name);
        else
            TestDb::DropTemplate(*Database::OpenPostgres(TestDb::ServerConfig()), name);
    } catch (const DbError& e) {
        // Without the right to make databases each test process makes its own tables, as when a
        // test runs alone: slower, but the run goes on.
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(e.description));
        return mode == QLatin1String("make") ? 0 : 1;
    }
    return 0;
}
