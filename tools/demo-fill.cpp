// Fills a fresh SQLite database in <base>/data with the test hotel (cages, prices, customers and
// reservations in every state), its days moved so that the hotel's "today" is the real today.
// Usage: tavo-demo-fill <base folder> [--demo-settings]. A folder that already holds a database is
// left alone. --demo-settings: the settings in use belong to the demo; its letters folder is set.
#include "app/Wiring.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "tests/support/DemoHotel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "gebruik: tavo-demo-fill <basismap> [--demo-settings]\n");
        return 2;
    }
    const QString base = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (argc > 2 && qstrcmp(argv[2], "--demo-settings") == 0) {
        // The settings in use are the demo's own (scripts/run --demo points XDG_CONFIG_HOME into
        // the demo folder): its letters go to a folder beside its database, not among the
        // user's own documents.
        QCoreApplication::setOrganizationName(QStringLiteral("TavoDierenHotel"));
        QCoreApplication::setApplicationName(QStringLiteral("TavoDierenHotel"));
        QSettings settings;
        if (settings.value(QStringLiteral("Paths/DocumentsPath")).toString().isEmpty())
            settings.setValue(QStringLiteral("Paths/DocumentsPath"), QDir(base).filePath(QStringLiteral("Documenten")));
    }
    const QString dataDir = QDir(base).filePath(QStringLiteral("data"));
    const QString file = QDir(dataDir).filePath(QString::fromLatin1(kDatabaseFileName));
    if (QFile::exists(file)) {
        std::printf("Demo-database bestaat al: %s\n", qPrintable(file));
        return 0;
    }
    if (!QDir().mkpath(dataDir)) {
        std::fprintf(stderr, "De map %s kan niet gemaakt worden.\n", qPrintable(dataDir));
        return 1;
    }
    // Nobody to answer a message here: each one is printed and answered with its default.
    Msg::SetHandler([](const Msg::Request& r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        Msg::Answer a;
        a.button = r.defaultButton != Msg::NoButton ? r.defaultButton : Msg::Ok;
        a.text = r.defaultText;
        return a;
    });
    try {
        std::unique_ptr<Database> db = Database::OpenSqlite(file);
        DeclareAllSchemas();
        const bool fresh = mDbUpdate::IsNewDatabase(*db);
        Schema::Ensure(*db);
        if (fresh)
            mDbUpdate::RecordNewDatabase(*db);
        // The country list lies beside the program, or in the build's program folder.
        const QString exeDir = QCoreApplication::applicationDirPath();
        DemoHotel::Fill(*db, QDate::currentDate(), QStringList{QDir(exeDir).filePath(QStringLiteral("../app"))} + mDbUpdate::DeliveredFolders());
    } catch (const DbError& e) {
        QFile::remove(file);
        std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        return 1;
    }
    std::printf("Demo-database gemaakt: %s\n", qPrintable(file));
    return 0;
}
