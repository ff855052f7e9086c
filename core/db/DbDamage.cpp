/*
 * Tells a damaged SQLite file apart from a sound file that has a foreign write-ahead log beside
 * it, and words the desk message for each case. Explain looks for a non-empty "-wal" beside the
 * file. Only then does it open the main file alone through soundWithoutLog and run a quick
 * integrity check on it. A sound result picks the log message; anything else picks the
 * damaged-file message. Both messages end with the engine's error number and text.
 */
#include "core/db/DbDamage.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>

namespace DbDamage {
namespace {
// The file on its own, as it lies on the disk: read without its write-ahead log and without
// writing anything beside it.
bool soundWithoutLog(const QString& file)
{
    // The counter gives every check its own connection name, even when checks run at the same time
    // or one after another.
    static std::atomic<int> looks{0};
    const QString name = QStringLiteral("tavo_damage_%1").arg(++looks);
    bool sound = false;
    {
        // The connection lives in its own block so that its QSqlDatabase handle is gone before
        // removeDatabase runs, as Qt expects.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        // With immutable=1, SQLite neither reads nor creates a "-wal" or "-shm", so the check sees
        // only the main file. The URI option is what makes the "?immutable" parameter count.
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        if (db.open()) {
            QSqlQuery q(db);
            // The result is sound only when quick_check gives exactly one row, "ok". Damage gives
            // other rows, and a failed open or exec leaves it false.
            sound = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() && q.value(0).toString() == QLatin1String("ok") && !q.next();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}
}  // namespace

QString Explain(const QString& file, const DbError& e)
{
    const QString technical = QStringLiteral("\nTechnische melding: %1: %2").arg(e.number).arg(e.description);
    const QString wal = file + QStringLiteral("-wal");
    // A missing log has size 0, as does an empty one, so both skip the check and fall to the
    // damage message.
    if (QFileInfo(wal).size() > 0 && soundWithoutLog(file))
        return QStringLiteral("Naast het databankbestand '%1' ligt het logbestand '%2', dat niet bij dit bestand hoort (bijvoorbeeld een "
                              "teruggezette backup naast het logbestand van de vorige databank). Samen zijn ze geen geldige databank; er "
                              "werd niets in gewijzigd.\nSluit het programma op elke computer, verplaats '%2' en '%3' (wanneer het er is) "
                              "naar een andere map en start het programma opnieuw.")
                   .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(wal), QDir::toNativeSeparators(file + QStringLiteral("-shm")))
               + technical;
    return QStringLiteral("Het databankbestand '%1' is beschadigd of onvolledig (bijvoorbeeld een backup die niet helemaal gekopieerd werd). "
                          "Het bestand blijft onaangeroerd.\nZet een andere, volledige backup terug.")
               .arg(QDir::toNativeSeparators(file))
           + technical;
}
}  // namespace DbDamage
