/*
 * Tests the backup module: copy names, the daily due check, the timer, SQLite online copies while
 * other connections write, full or closed folders, name clashes, private partial copies,
 * compaction, Dutch failure messages and the server's pg_dump path. MemoryParams replaces the
 * module's parameter store with an in-memory hash. FileDb makes a 500-row SQLite file and points
 * gDatabasePath at it. FolderFault patches the default SQLite VFS system calls so writes in one
 * folder fail, slow down or are watched, and FailingPgDump puts a failing script first on PATH.
 * Tests that need the SQLite file skip when TestDb::WantsPostgres() is true, and the server tests
 * skip when it is false.
 */
#include "core/util/Clock.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/modBackup.h"
#include "app/Wiring.h"
#include "core/db/Schema.h"
#include "core/db/mDbUpdate.h"
#include "core/settings/MParams.h"
#include "stays/modDataPools.h"
#include "tests/support/DemoHotel.h"
#include "tests/support/NameTakenMeanwhile.h"
#include "tests/support/TestDb.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSettings>
#include <QThread>
#include <QUuid>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Every moment the tests use falls in one fixed month, with only the day, hour and minute varying;
// at(12, 10) is the moment whose copy name the tests expect to begin with 20261212_100000_.
QDateTime at(int d, int h, int m = 0) { return QDateTime(QDate(2026, 12, d), QTime(h, m)); }

// Parameters kept in memory for the timer tests.
struct MemoryParams {
    // Seeded by the tests with keys such as BACKUP_PATH and BACKUP_STATION, and read back for
    // BACKUP_TIMESTAMP; a key never set reads as an empty string.
    QHash<QString, QString> values;
    MemoryParams()
    {
        // The previous accessors are kept first so the destructor can put them back. The new
        // lambdas capture this, so the store points into this object for as long as it lives.
        saved = modBackup::ParamStore();
        modBackup::ParamStore() = {[this](const QString& k) { return values.value(k); }, [this](const QString& k, const QString& v) { values[k] = v; }};
    }
    // Restoring here matters because the installed lambdas hold this; left in place, they would
    // reach a destroyed hash in later tests.
    ~MemoryParams() { modBackup::ParamStore() = saved; }
    modBackup::ParamAccess saved;
};

// A SQLite database file of its own, for copies that read the file.
struct FileDb {
    // Owns the temporary folder, so the database file and any copies beside it go away with the
    // object.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString path;
    // Builds the 500 rows of 200-character payload that most tests count after a copy.
    // gDatabasePath is set only after the commit, so the module never sees a half-filled file.
    FileDb()
    {
        path = dir.filePath(QStringLiteral("TavoDierenHotel.db"));
        db = Database::OpenSqlite(path);
        db->Execute(QStringLiteral("CREATE TABLE tblRows (ID INTEGER PRIMARY KEY, Payload TEXT)"));
        // One transaction for all 500 inserts keeps the setup fast. Without it, each insert would
        // commit on its own.
        TransGuard t(*db);
        for (int i = 1; i <= 500; ++i)
            db->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (:i, :p)"),
                        {{QStringLiteral(":i"), i}, {QStringLiteral(":p"), QString(200, QLatin1Char('x'))}});
        t.Commit();
        gDatabasePath = path;
    }
};

// Opens its own connection and closes it before returning, so no handle on the copy stays open.
// where is appended as it stands and must begin with a space, as in " WHERE ID % 2 = 0".
int rowsIn(const QString& file, const QString& where = QString())
{
    std::unique_ptr<Database> db = Database::OpenSqlite(file);
    const int n = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRows") + where).toInt();
    db->Close();
    return n;
}

// Matches the names a half-finished copy or a temporary file takes, *.part and tmp*; an empty list
// means a copy left nothing stray.
QStringList leftovers(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("tmp*")}, QDir::Files); }
// The SQLite engine meets a full or a closed backup folder: its own system calls fail for the
// files in that folder as the disk or the folder's rights make them fail. FullBeside: room for
// the copy itself but not for a write-ahead log or its index beside it. Slow: every write into the
// folder takes a while, so that a copy can be caught in the middle. Watch: nothing fails. The
// rights of each file in the folder are noted the moment the engine opens it, before its first byte.
class FolderFault {
public:
    enum Kind { Full,
                Closed,
                FullBeside,
                Slow,
                Watch };
    // The folder is stored canonical and with a trailing slash. The paths read back from
    // /proc/self/fd are resolved, and the slash keeps a sibling folder such as "/x/ab" from
    // matching "/x/a". All state is static, so only one FolderFault may exist at a time.
    FolderFault(Kind kind, const QString& folder)
    {
        s_kind = kind;
        s_folder = QFile::encodeName(QFileInfo(folder).canonicalFilePath()).toStdString() + '/';
        // Cleared so Modes() reports only the files opened under this fault.
        s_modes.clear();
        // open is always replaced, even for Watch, because the rights of each new file are
        // recorded there.
        vfs()->xSetSystemCall(vfs(), "open", reinterpret_cast<sqlite3_syscall_ptr>(&faultOpen));
        for (const char* name : {"write", "pwrite", "pwrite64"})
            vfs()->xSetSystemCall(vfs(), name, writer(name));
    }
    // Passing nullptr to xSetSystemCall puts the default call back. Clearing the folder makes
    // inFolder false for any call that still arrives.
    ~FolderFault()
    {
        for (const char* name : {"open", "write", "pwrite", "pwrite64"})
            vfs()->xSetSystemCall(vfs(), name, nullptr);
        s_folder.clear();
    }
    // The rights (mode & 0777) of each file of a copy in the folder when the engine opened it.
    static QList<int> Modes() { return s_modes; }

private:
    // A null name selects the default VFS, which every connection opened here uses.
    static sqlite3_vfs* vfs() { return sqlite3_vfs_find(nullptr); }
    // Resets the call to its default and then reads it. writer() uses this only to learn whether
    // the platform has the call at all; pwrite64, for one, may be absent.
    static sqlite3_syscall_ptr real(const char* name)
    {
        vfs()->xSetSystemCall(vfs(), name, nullptr);
        return vfs()->xGetSystemCall(vfs(), name);
    }
    // An empty folder never matches, so hooks left behind after the destructor let every call
    // through.
    static bool inFolder(const char* path) { return !s_folder.empty() && std::strncmp(path, s_folder.c_str(), s_folder.size()) == 0; }
    static bool endsWith(const std::string& path, const char* end)
    {
        const size_t n = std::strlen(end);
        return path.size() >= n && path.compare(path.size() - n, n, end) == 0;
    }
    // Writes carry only a descriptor, so the path is recovered through /proc/self/fd. readlink
    // does not terminate its output, hence the room kept and the zero written at n. Under
    // FullBeside only the "-wal" and "-shm" files fail, so the copy file itself still gets
    // written.
    static bool fdFaulty(int fd)
    {
        char path[4096];
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        if (n <= 0 || (path[n] = 0, !inFolder(path)))
            return false;
        return s_kind != FullBeside || endsWith(path, "-wal") || endsWith(path, "-shm");
    }
    // For Closed, every open in the folder fails with EACCES before the disk is touched. Otherwise
    // the real open runs, and the new file's permission bits are taken straight away, before its
    // first byte is written.
    static int faultOpen(const char* path, int flags, int mode)
    {
        if (s_kind == Closed && inFolder(path))
            return errno = EACCES, -1;
        const int fd = ::open(path, flags, mode);
        struct stat st;
        if (fd >= 0 && inFolder(path) && ::fstat(fd, &st) == 0)
            s_modes << int(st.st_mode & 0777);
        return fd;
    }
    // Returns true when the write must fail, with errno already set to ENOSPC. Slow never fails;
    // it sleeps 40 ms per write into the folder so a copy stays in progress long enough to be
    // caught.
    static bool fault(int fd)
    {
        if (!fdFaulty(fd))
            return false;
        if (s_kind != Slow)
            return errno = ENOSPC, true;
        QThread::msleep(40);
        return false;
    }
    // Fails as a real write does, with -1 and errno set, so the engine handles it like a disk
    // error.
    static ssize_t fullWrite(int fd, const void* buf, size_t n) { return fault(fd) ? -1 : ::write(fd, buf, n); }
    static ssize_t fullPwrite(int fd, const void* buf, size_t n, off_t at) { return fault(fd) ? -1 : ::pwrite(fd, buf, n, at); }
    static ssize_t fullPwrite64(int fd, const void* buf, size_t n, off64_t at) { return fault(fd) ? -1 : ::pwrite64(fd, buf, n, at); }
    // Closed and Watch leave writes untouched; they act through open alone. A call the platform
    // does not have is left unset, and any name other than write or pwrite gets the pwrite64 hook.
    sqlite3_syscall_ptr writer(const char* name) const
    {
        if (s_kind == Closed || s_kind == Watch || !real(name))
            return nullptr;
        if (std::strcmp(name, "write") == 0)
            return reinterpret_cast<sqlite3_syscall_ptr>(&fullWrite);
        if (std::strcmp(name, "pwrite") == 0)
            return reinterpret_cast<sqlite3_syscall_ptr>(&fullPwrite);
        return reinterpret_cast<sqlite3_syscall_ptr>(&fullPwrite64);
    }
    // Static because SQLite calls bare function pointers with no context, so the hooks can reach
    // the kind, folder and modes only through these.
    static inline Kind s_kind = Full;
    static inline std::string s_folder;
    static inline QList<int> s_modes;
};

// A pg_dump in place of the real one that fails as the real one does on a full or closed folder.
class FailingPgDump {
public:
    // PATH is saved before it is changed so the destructor can restore it. The script's directory
    // goes first on PATH, so a lookup of pg_dump finds the script before any installed one.
    explicit FailingPgDump(const QString& says) : m_path(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("pg_dump")));
        script.open(QIODevice::WriteOnly);
        // The heredoc's quoted 'EOF' keeps the shell from expanding anything in says. The script
        // prints the text to standard error and exits 1, as a failed pg_dump does.
        script.write("#!/bin/sh\ncat >&2 <<'EOF'\n" + says.toUtf8() + "\nEOF\nexit 1\n");
        script.close();
        // Execute permission is needed for the script to run by name through PATH.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", m_dir.path().toUtf8() + ':' + m_path);
    }
    ~FailingPgDump() { qputenv("PATH", m_path); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

// Every row of every table of db's schema, each row as one text, and the counters of its
// identity fields: what a restore must bring back.
QStringList everyRow(Database& db)
{
    QStringList out;
    QStringList tables;
    for (Recordset rs = db.Open(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() ORDER BY tablename"));
         !rs.IsEOF(); rs.MoveNext())
        tables << rs.Value(0).toString();
    for (const QString& table : tables) {
        // The column count drives both the ORDER BY list and the loop that reads each field by
        // position.
        const int fields = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                                                    "AND table_name = :pTable"),
                                     {{QStringLiteral(":pTable"), table}})
                               .toInt();
        // Sorting by every column position (1, 2, ..., n) gives a fixed row order for any table,
        // keyed or not, so the original and the restored database list their rows alike.
        QStringList order;
        for (int i = 1; i <= fields; ++i)
            order << QString::number(i);
        Recordset rs = db.Open(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(db.QuoteIdentifier(table), order.join(QLatin1Char(','))));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList row{table};
            for (int i = 0; i < fields; ++i)
                row << (rs.Value(i).isNull() ? QStringLiteral("<null>") : rs.Value(i).toString());
            // The 0x1f unit separator joins the fields, so a comma or space inside a value cannot
            // shift where one field ends.
            out << row.join(QChar(0x1f));
        }
    }
    // Sequence positions are added because a restore must also bring back the next number each
    // counter hands out, not only the rows.
    for (Recordset rs = db.Open(QStringLiteral("SELECT sequencename, last_value FROM pg_sequences WHERE schemaname = current_schema() "
                                               "ORDER BY sequencename"));
         !rs.IsEOF(); rs.MoveNext())
        out << QStringLiteral("sequence %1 at %2").arg(rs.Value(0).toString(), rs.Value(1).toString());
    return out;
}
}  // namespace

class modBackup_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
    }

    // The copy name is the moment as yyyyMMdd_hhmmss, an underscore, then the file name of the
    // database path with its folders dropped.
    void backupFileName()
    {
        QCOMPARE(modBackup::BackupFileName(QDateTime(QDate(2009, 11, 8), QTime(14, 30, 5)), QStringLiteral("/data/TavoDierenHotel.db")),
                 QStringLiteral("20091108_143005_TavoDierenHotel.db"));
    }

    // Each row gives the configured time, the stored last stamp in dd/MM/yyyy hh:mm:ss, the
    // current moment and whether a backup is due. For the time 02:00, a copy made at 02:10 the day
    // before is not yet due at 01:59 but is due at 02:05. An unreadable stamp makes a copy due,
    // and an empty time or one that is not a time of day is never due.
    void dailyBackupIsDue_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("never made, started after the time") << "02:00"
                                                            << "" << at(12, 9) << true;
        QTest::newRow("made this morning") << "02:00"
                                           << "12/12/2026 09:10:00" << at(12, 9, 20) << false;
        QTest::newRow("yesterday's, before the time") << "02:00"
                                                      << "11/12/2026 02:10:00" << at(12, 1, 59) << false;
        QTest::newRow("yesterday's, after the time") << "02:00"
                                                     << "11/12/2026 02:10:00" << at(12, 2, 5) << true;
        QTest::newRow("made after today's time") << "07:00"
                                                 << "12/12/2026 08:00:00" << at(12, 10) << false;
        QTest::newRow("unreadable stamp counts as a day ago") << "07:00"
                                                              << "gisteren" << at(12, 10) << true;
        QTest::newRow("not a time of day") << "7 uur"
                                           << "" << at(12, 10) << false;
        QTest::newRow("switched off") << ""
                                      << "" << at(12, 10) << false;
    }

    void dailyBackupIsDue()
    {
        QFETCH(QString, time);
        QFETCH(QString, last);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        QCOMPARE(modBackup::IsBackupDue(time, last, now), due);
    }

    // Per the expectations, only every tenth Tick tries a backup, and only while BACKUP_STATION
    // names this computer. A failure hands its text to showError and keeps the timer from trying
    // again until disabled is cleared, which is what closing the error window does here.
    void timerChecksEveryTenthTickOnTheBackupStation()
    {
        TestEnv env(false);
        MemoryParams params;
        params.values = {{"BACKUP_STATION", modBackup::ComputerName()}, {"BACKUP_TIME", "09:00"}};
        int backups = 0;
        QStringList errors;
        modBackup::BackupTimer timer;
        // The callback fails and fills info with the text the error window must show.
        timer.backup = [&](QString& info) {
            ++backups;
            info = QStringLiteral("schijf vol");
            return false;
        };
        timer.showError = [&](const QString& info) { errors << info; };
        for (int i = 0; i < 9; ++i)
            QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::Waiting);
        QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::Failed);
        QCOMPARE(errors, QStringList{"schijf vol"});
        // After a failure the backup waits until the error window is closed.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::Waiting);
        QCOMPARE(backups, 1);

        // Clearing disabled stands for the user closing the error window; the ninth tick still
        // waits and the tenth backs up.
        timer.disabled = false;
        timer.backup = [&](QString&) { return ++backups, true; };
        for (int i = 0; i < 9; ++i)
            timer.Tick();
        QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::BackedUp);
        QVERIFY(!timer.disabled);

        // When another station is named, the very next Tick reports Stopped and resets the tick
        // counter to zero, so counting starts afresh.
        params.values[QStringLiteral("BACKUP_STATION")] = QStringLiteral("ANDER-STATION");
        QCOMPARE(timer.Tick(), modBackup::BackupTimer::Outcome::Stopped);
        QCOMPARE(timer.ticks, 0);
    }

    // The writer keeps row 1000 uncommitted while the copy runs into a folder two levels deep that
    // does not exist yet. The copy must create the folder, must not wait for the commit, and must
    // hold only the 500 committed rows.
    void onlineBackupWhileAnotherConnectionWrites()
    {
        if (TestDb::WantsPostgres())
            QSKIP("the file copy is the SQLite engine's; the server's dump is tested below");
        TestEnv env(false);
        FileDb file;
        std::unique_ptr<Database> writer = Database::OpenSqlite(file.path);
        writer->BeginTrans(true);
        writer->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (1000, 'open')"));
        QTemporaryDir target;
        const QString folder = QDir(target.path()).filePath(QStringLiteral("nieuw/map"));

        const QString copy = modBackup::BackupDatabaseTo(folder, at(12, 10));
        writer->CommitTrans();
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("20261212_100000_TavoDierenHotel.db"));
        // The copy holds what was committed when it was taken, whole.
        QCOMPARE(rowsIn(copy), 500);
        QCOMPARE(rowsIn(file.path), 501);
        QVERIFY(leftovers(folder).isEmpty());
        writer->Close();
    }

    // Each copy is checked against the source: it must hold exactly the source's rows up to its
    // own highest ID, with no gap and no half-written payload.
    void backupTakenWhileAnotherConnectionKeepsWriting()
    {
        if (TestDb::WantsPostgres())
            QSKIP("the file copy is the SQLite engine's; the server's dump is tested below");
        TestEnv env(false);
        FileDb file;
        // Closed so that the only connections on the file are the writer thread's and the copies'.
        file.db->Close();
        std::atomic<bool> stop = false;
        std::atomic<int> written = 0;
        // Another workstation books all the time: one row per transaction.
        std::thread writer([&] {
            std::unique_ptr<Database> db = Database::OpenSqlite(file.path);
            for (int id = 1001; !stop; ++id) {
                TransGuard t(*db, true);
                db->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (:i, :p)"),
                            {{QStringLiteral(":i"), id}, {QStringLiteral(":p"), QString(300, QLatin1Char('y'))}});
                t.Commit();
                ++written;
            }
            db->Close();
        });
        // Waits for at least 20 commits, so the copies start while the writer is busy.
        while (written < 20)
            QThread::msleep(5);
        QTemporaryDir target;
        QStringList copies;
        for (int i = 0; i < 3; ++i)
            copies << modBackup::BackupDatabaseTo(target.path(), at(12, 10, i));
        stop = true;
        writer.join();

        std::unique_ptr<Database> source = Database::OpenSqlite(file.path);
        for (const QString& copy : copies) {
            // Restored in place of a database, the copy is whole and holds exactly the source's rows
            // up to the moment it was taken.
            const QString restored = QDir(target.path()).filePath(QStringLiteral("hersteld.db"));
            // QFile::copy does not overwrite an existing file, so the previous round's restored
            // file must go first.
            QFile::remove(restored);
            QVERIFY(QFile::copy(copy, restored));
            std::unique_ptr<Database> r = Database::OpenSqlite(restored);
            QCOMPARE(r->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const qint64 last = r->Scalar(QStringLiteral("SELECT MAX(ID) FROM tblRows")).toLongLong();
            QVERIFY(last > 1000);
            const Params upTo = {{QStringLiteral(":pLast"), last}};
            QCOMPARE(r->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRows")).toLongLong(),
                     source->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblRows WHERE ID <= :pLast"), upTo).toLongLong());
            QCOMPARE(r->Scalar(QStringLiteral("SELECT SUM(LENGTH(Payload)) FROM tblRows")).toLongLong(),
                     source->Scalar(QStringLiteral("SELECT SUM(LENGTH(Payload)) FROM tblRows WHERE ID <= :pLast"), upTo).toLongLong());
            r->Close();
        }
        // IDs start at 1001, so twenty commits mean at least ID 1020 reached the source.
        QVERIFY(source->Scalar(QStringLiteral("SELECT MAX(ID) FROM tblRows")).toLongLong() >= 1020);
        source->Close();
        QVERIFY(leftovers(target.path()).isEmpty());
    }

    // A regular file where the folder should be, and a folder without write rights, must both
    // raise DbError. The read-only case runs only when not root, since root is not stopped by
    // permission bits.
    void backupIntoAFolderThatCannotHoldIt()
    {
        if (TestDb::WantsPostgres())
            QSKIP("SQLite file copies only");
        TestEnv env(false);
        FileDb file;
        QTemporaryDir target;
        // A file where the folder should be.
        const QString blocked = target.filePath(QStringLiteral("bestand"));
        QFile(blocked).open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(DbError, modBackup::BackupDatabaseTo(blocked, at(12, 10)));
        if (geteuid() != 0) {
            const QString readOnly = target.filePath(QStringLiteral("alleenlezen"));
            QDir().mkpath(readOnly);
            QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QVERIFY_THROWS_EXCEPTION(DbError, modBackup::BackupDatabaseTo(readOnly, at(12, 10)));
            QVERIFY(QDir(readOnly).entryList(QDir::Files).isEmpty());
        }
    }

    // With no BACKUP_PATH, AutoBackup returns false and shows nothing. With a path, it stores the
    // moment as the last stamp and writes the copy under the matching name.
    void automaticBackupStoresItsMoment()
    {
        if (TestDb::WantsPostgres())
            QSKIP("SQLite file copies only");
        TestEnv env(false);
        FileDb file;
        MemoryParams params;
        QTemporaryDir target;
        QString info;
        QVERIFY(!modBackup::AutoBackup(info));  // no folder: nothing, no message
        QVERIFY(env.Messages().isEmpty());
        params.values[QStringLiteral("BACKUP_PATH")] = target.path();
        QVERIFY(modBackup::AutoBackup(info));
        QCOMPARE(params.values.value(QStringLiteral("BACKUP_TIMESTAMP")), QStringLiteral("12/12/2026 10:00:00"));
        QVERIFY(QFile::exists(target.filePath(QStringLiteral("20261212_100000_TavoDierenHotel.db"))));
    }

    // Two desks copy the database into one folder in the same second, under the same name: each
    // writes a copy of its own; a desk that says its copy is made has a whole one under the name,
    // the other is told of the clash; nothing half is left.
    void twoDesksBackUpIntoOneFolderAtOnce()
    {
        if (TestDb::WantsPostgres())
            QSKIP("the file copy is the SQLite engine's");
        TestEnv env(false);
        FileDb file;
        {
            TransGuard t(*file.db);
            // The file grows to 20000 rows so each copy takes long enough for the two desks to
            // overlap.
            for (int i = 501; i <= 20000; ++i)
                file.db->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (:i, :p)"),
                                 {{QStringLiteral(":i"), i}, {QStringLiteral(":p"), QString(200, QLatin1Char('x'))}});
            t.Commit();
        }
        const QString name = QStringLiteral("20261212_100000_TavoDierenHotel.db");
        // The race ends differently from run to run, so it is played four times, each in a fresh
        // folder.
        for (int round = 0; round < 4; ++round) {
            QTemporaryDir target;
            // Each thread counts itself in and spins until both have, so the two calls start
            // together.
            std::atomic<int> ready = 0;
            // One slot per desk, so the threads never write the same string.
            QString made[2], told[2];
            std::vector<std::thread> desks;
            for (int d = 0; d < 2; ++d)
                desks.emplace_back([&, d] {
                    ++ready;
                    while (ready < 2)
                        std::this_thread::yield();
                    try {
                        made[d] = modBackup::CopyDatabaseTo(target.path(), name);
                    } catch (const DbError& e) {
                        told[d] = e.description;
                    }
                });
            for (std::thread& t : desks)
                t.join();
            QStringList copies;
            for (int d = 0; d < 2; ++d) {
                // A desk with no copy must have been told of the clash; any other error text fails
                // the check and is shown.
                if (made[d].isEmpty()) {
                    QVERIFY2(told[d].contains(QStringLiteral("Een andere werkpost heeft op hetzelfde ogenblik een backup")), qPrintable(told[d]));
                    continue;
                }
                copies << QFileInfo(made[d]).fileName();
                QCOMPARE(rowsIn(made[d]), 20000);
            }
            QVERIFY(copies.contains(name));
            copies.sort();
            // entryList sorts by name, hence the sort. Equality means the folder holds nothing
            // beyond the finished copies.
            QCOMPARE(QDir(target.path()).entryList(QDir::Files), copies);
        }
    }

    // Another desk's copy takes the name at the very moment this copy is to take it: a backup says
    // so and leaves the other's file as it is; the copy before compaction takes the next free name.
    // Nothing of the copy is left beside.
    void nameTakenAtTheLastMoment_data()
    {
        QTest::addColumn<bool>("compaction");
        QTest::newRow("backup") << false;
        QTest::newRow("copy before compaction") << true;
    }
    void nameTakenAtTheLastMoment()
    {
        QFETCH(bool, compaction);
        if (TestDb::WantsPostgres())
            QSKIP("the file copy is the SQLite engine's");
        TestEnv env(false);
        FileDb file;
        QTemporaryDir target;
        const QDir folder(target.path());
        NameTakenMeanwhile other("andere backup");
        // Reads a file in the folder, or gives an empty array when it cannot be opened.
        const auto content = [&](const QString& name) {
            QFile f(folder.filePath(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        if (!compaction) {
            const QString name = QStringLiteral("20261212_100000_TavoDierenHotel.db");
            QString told;
            try {
                modBackup::CopyDatabaseTo(folder.path(), name);
            } catch (const DbError& e) {
                told = e.description;
            }
            QVERIFY2(told.contains(QStringLiteral("Een andere werkpost heeft op hetzelfde ogenblik een backup")), qPrintable(told));
            // Hidden is included so a hidden leftover of the copy would also show up and fail the
            // check.
            QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{name});
            QCOMPARE(content(name), QByteArray("andere backup"));
        } else {
            file.db->Close();
            QVERIFY(modTempDB::BackupAndCompactDatabase(file.path, folder.path()));
            QCOMPARE(env.Messages(), QStringList{modBackup::kMsgCompacted});
            // The copy before compaction moves to "TavoDierenHotel (2).db", and the other desk's
            // file keeps its own bytes.
            QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), (QStringList{"TavoDierenHotel (2).db", "TavoDierenHotel.db"}));
            QCOMPARE(content(QStringLiteral("TavoDierenHotel.db")), QByteArray("andere backup"));
            QCOMPARE(rowsIn(folder.filePath(QStringLiteral("TavoDierenHotel (2).db"))), 500);
        }
        QVERIFY(other.Taken());
    }

    // A copy in progress is readable by its owner alone from its first byte. What a copy killed in
    // the middle left is removed by the next copy into that folder; another desk's copy in
    // progress there is left alone and ends whole.
    void copyInProgressIsPrivateAndItsLeftoversGo()
    {
        if (TestDb::WantsPostgres())
            QSKIP("the file copy is the SQLite engine's; a dump is made private by pg_dump's own mask");
        TestEnv env(false);
        FileDb file;
        file.db->Close();
        QTemporaryDir target;
        const QString folder = target.path();
        // The mask is set to 022, under which a new file would be readable by group and others, so
        // the check below shows the copy itself keeps its files private. The scope guard restores
        // the mask.
        const mode_t mask = ::umask(022);
        const auto restoreMask = qScopeGuard([&] { ::umask(mask); });
        const auto copyIn = [&](const char* name, const QByteArray& computer) {
            // Each copy runs in a forked child, so one can be killed mid-copy like a desk that
            // crashes. The child inherits the FolderFault hooks and ends with _exit, which skips
            // the exit handlers and destructors copied from the parent.
            const pid_t pid = ::fork();
            if (pid == 0) {
                if (!computer.isEmpty())
                    qputenv("COMPUTERNAME", computer);
                try {
                    modBackup::CopyDatabaseTo(folder, QString::fromLatin1(name));
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            return pid;
        };
        const auto files = [&] { return QDir(folder).entryList(QDir::Files); };
        pid_t killed = 0, other = 0;
        {
            FolderFault slow(FolderFault::Slow, folder);
            killed = copyIn("20261212_100000_TavoDierenHotel.db", QByteArray());
            other = copyIn("20261212_100002_TavoDierenHotel.db", "ANDERE-PC");
            QVERIFY(killed > 0 && other > 0);
            QDeadlineTimer deadline(20000);
            // Returns the first non-empty .part file whose name starts with the given stamp, or an
            // empty string.
            const auto partOf = [&](const char* stamp) {
                for (const QString& f : files())
                    if (f.startsWith(QLatin1String(stamp)) && f.contains(QLatin1String(".part")) && QFileInfo(QDir(folder).filePath(f)).size() > 0)
                        return QDir(folder).filePath(f);
                return QString();
            };
            // Waits up to 20 s until both copies have written into their partial files; the Slow
            // fault keeps them from finishing first.
            while ((partOf("20261212_100000").isEmpty() || partOf("20261212_100002").isEmpty()) && !deadline.hasExpired())
                QThread::msleep(2);
            const QString part = partOf("20261212_100000");
            QVERIFY2(!part.isEmpty(), qPrintable(files().join(QLatin1Char(' '))));
            ::kill(killed, SIGKILL);
            ::waitpid(killed, nullptr, 0);
            // Read rights for group and others must be absent on the partial file left by the
            // killed copy.
            QCOMPARE(int(QFileInfo(part).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)), 0);
        }
        // The same process noted the rights as its engine opened a copy: none was open to others.
        {
            const QString own = QDir(folder).filePath(QStringLiteral("eigen"));
            QVERIFY(QDir().mkpath(own));
            // A separate subfolder under Watch, copied in this process, so every file the engine
            // opened there is recorded with its rights.
            FolderFault watch(FolderFault::Watch, own);
            modBackup::CopyDatabaseTo(own, QStringLiteral("20261212_100003_TavoDierenHotel.db"));
            QVERIFY(!FolderFault::Modes().isEmpty());
            for (const int mode : FolderFault::Modes())
                QCOMPARE(mode, 0600);
        }

        // The next copy into the folder must remove the killed copy's leftovers while the other
        // desk's copy goes on.
        const QString copy = modBackup::CopyDatabaseTo(folder, QStringLiteral("20261212_100001_TavoDierenHotel.db"));
        QCOMPARE(rowsIn(copy), 500);
        const QStringList afterNext = files();
        QVERIFY2(std::none_of(afterNext.cbegin(), afterNext.cend(), [](const QString& f) { return f.startsWith(QLatin1String("20261212_100000")); }),
                 qPrintable(afterNext.join(QLatin1Char(' '))));
        int status = -1;
        ::waitpid(other, &status, 0);
        // The other desk's child must end normally with status 0, showing its copy was not
        // disturbed.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(files(), (QStringList{"20261212_100001_TavoDierenHotel.db", "20261212_100002_TavoDierenHotel.db"}));
        QCOMPARE(rowsIn(QDir(folder).filePath(QStringLiteral("20261212_100002_TavoDierenHotel.db"))), 500);
    }

    // A folder with room for the copy but none beside it: the manual, the daily and the closing
    // copy are made all the same, their check writes nothing, and nothing but the copy is left.
    void folderWithRoomForTheCopyAlone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("manual") << "manual";
        QTest::newRow("daily") << "daily";
        QTest::newRow("at close") << "close";
    }
    // Under FullBeside only the write-ahead log and its index fail. The check is that exactly one
    // file is left, that it is neither partial nor a log, and that it holds all 500 rows.
    void folderWithRoomForTheCopyAlone()
    {
        QFETCH(QString, path);
        if (TestDb::WantsPostgres())
            QSKIP("the file copy is the SQLite engine's");
        TestEnv env(false);
        FileDb file;
        MemoryParams params;
        QTemporaryDir target;
        const QString folder = target.path();
        params.values[QStringLiteral("BACKUP_PATH")] = folder;
        modBackup::SetFolderPicker([&](QWidget*, const QString&, const QString&) { return folder; });
        {
            FolderFault full(FolderFault::FullBeside, folder);
            QString info;
            if (path == QLatin1String("manual")) {
                modBackup::BackupDatabase(nullptr);
                QCOMPARE(env.Messages(), QStringList{modBackup::kMsgBackupReady});
            } else if (path == QLatin1String("daily")) {
                QVERIFY2(modBackup::AutoBackup(info), qPrintable(info));
                QVERIFY(env.Messages().isEmpty());
            } else {
                file.db->Close();
                QVERIFY(modTempDB::BackupAndCompactDatabase(file.path, folder));
                QCOMPARE(env.Messages(), QStringList{modBackup::kMsgCompacted});
            }
        }
        // The picker is reset so later tests do not get this folder from a captured lambda.
        modBackup::SetFolderPicker({});
        const QStringList left = QDir(folder).entryList(QDir::Files);
        QCOMPARE(left.size(), 1);
        QVERIFY2(!left.first().contains(QLatin1String(".part")) && !left.first().endsWith(QLatin1String("-wal"))
                     && !left.first().endsWith(QLatin1String("-shm")),
                 qPrintable(left.join(QLatin1Char(' '))));
        QCOMPARE(rowsIn(QDir(folder).filePath(left.first())), 500);
    }

    // The picker first answers with the data folder, which is refused with kMsgSameFolder, then
    // with the target, which is used and remembered under kFolderSetting.
    void manualBackupRefusesTheDataFolder()
    {
        if (TestDb::WantsPostgres())
            QSKIP("SQLite file copies only");
        TestEnv env(false);
        FileDb file;
        gDataPath = file.dir.path();
        QTemporaryDir target;
        QStringList answers = {gDataPath, target.path()};
        modBackup::SetFolderPicker([&](QWidget*, const QString&, const QString&) { return answers.isEmpty() ? QString() : answers.takeFirst(); });
        modBackup::BackupDatabase(nullptr);
        QCOMPARE(env.Messages(), (QStringList{modBackup::kMsgSameFolder, modBackup::kMsgBackupReady}));
        QCOMPARE(QSettings().value(modBackup::kFolderSetting).toString(), target.path());
        QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 1);

        // A folder that cannot hold the copy: the failure with its reason, nothing left behind.
        const QString blocked = target.filePath(QStringLiteral("bestand"));
        QFile(blocked).open(QIODevice::WriteOnly);
        answers = {blocked};
        env.ClearMessages();
        modBackup::BackupDatabase(nullptr);
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY(env.Messages().first().startsWith(QLatin1String(modBackup::kMsgBackupFailed) + QLatin1Char('\n')));
        // Two files: the earlier copy and the blocking file itself; the failed copy left nothing.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 2);

        // Cancelling forgets the folder.
        modBackup::BackupDatabase(nullptr);
        QCOMPARE(QSettings().value(modBackup::kFolderSetting).toString(), QString());
        modBackup::SetFolderPicker({});
    }

    void compactionKeepsEveryRow()
    {
        if (TestDb::WantsPostgres())
            QSKIP("compaction is the SQLite file's");
        TestEnv env(false);
        FileDb file;
        // Deletes the even IDs so the file has free pages to give back; 250 rows remain.
        file.db->Execute(QStringLiteral("DELETE FROM tblRows WHERE ID % 2 = 0"));
        file.db->Close();
        const qint64 before = QFileInfo(file.path).size();

        QVERIFY(modTempDB::CompactDatabase(file.path));
        QCOMPARE(env.Messages(), QStringList{modBackup::kMsgCompacted});
        QCOMPARE(rowsIn(file.path), 250);
        QCOMPARE(rowsIn(file.path, QStringLiteral(" WHERE ID % 2 = 0")), 0);
        QVERIFY(QFileInfo(file.path).size() < before);
        QVERIFY(leftovers(file.dir.path()).isEmpty());
    }

    // A session row with a heartbeat stands for another workstation at work. CompactDatabase must
    // then return false and leave every row.
    void compactionRefusedWhileAnotherWorkstationIsIn()
    {
        if (TestDb::WantsPostgres())
            QSKIP("compaction is the SQLite file's");
        TestEnv env(false);
        FileDb file;
        file.db->Execute(QStringLiteral("CREATE TABLE tblSessions (ID INTEGER PRIMARY KEY, Heartbeat TEXT)"));
        file.db->Execute(QStringLiteral("INSERT INTO tblSessions (Heartbeat) VALUES ('2026-12-12 09:59:30')"));
        file.db->Close();
        QVERIFY(!modTempDB::CompactDatabase(file.path));
        QCOMPARE(rowsIn(file.path), 500);
        QVERIFY(leftovers(file.dir.path()).isEmpty());
    }

    // The start lock beside the file, left empty by a start stopped the moment it made it, or one
    // that cannot be made: the compaction neither waits for nor names another computer.
    void compactionWithTheStartLockLeftOrUnmakeable_data()
    {
        QTest::addColumn<bool>("makeable");
        QTest::newRow("left empty by a stopped start") << true;
        QTest::newRow("cannot be made") << false;
    }
    void compactionWithTheStartLockLeftOrUnmakeable()
    {
        QFETCH(bool, makeable);
        if (TestDb::WantsPostgres())
            QSKIP("compaction is the SQLite file's");
        TestEnv env(false);
        FileDb file;
        file.db->Close();
        {
            // An empty lock file beside the database, as left by a start stopped right after
            // making it.
            QFile left(file.path + QStringLiteral(".lock"));
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        // The lock's holder file cannot be written where a folder stands under its name.
        if (!makeable)
            QVERIFY(QDir().mkpath(file.path + QStringLiteral(".lock.holder.") + QString::number(QCoreApplication::applicationPid())));
        // The check below demands an answer within 30 s, so compaction must not wait on the stale
        // lock.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(modTempDB::CompactDatabase(file.path), makeable);
        QVERIFY(clock.elapsed() < 30 * 1000);
        QCOMPARE(rowsIn(file.path), 500);
        if (makeable) {
            QCOMPARE(env.Messages(), QStringList{modBackup::kMsgCompacted});
            // After a compaction that went through, the stale lock file is gone.
            QVERIFY(!QFile::exists(file.path + QStringLiteral(".lock")));
        } else {
            QVERIFY2(env.Messages().join('\n').contains(QStringLiteral("De vergrendeling '")), qPrintable(env.Messages().join('\n')));
            QVERIFY(!env.Messages().join('\n').contains(QStringLiteral("andere computer")));
        }
    }

    // A failed backup says in Dutch what the desk can do about it, with the engine's own text
    // after it for the log; the automatic and the manual backup alike. Nothing that looks like a
    // backup is left.
    void backupFailureSaidInDutch_data()
    {
        // Each row gives the fault, the Dutch reason expected, the SQLite technical text and
        // pg_dump's error output. "%1" in pg_dump's text is replaced with the folder.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("sqliteSays");
        QTest::addColumn<QString>("pgDumpSays");
        QTest::newRow("folder full") << "full"
                                     << "is vol: er is geen plaats meer voor de kopie"
                                     << "3183: database or disk is full"
                                     << "pg_dump: error: could not write to output file: No space left on device";
        QTest::newRow("folder read-only") << "closed"
                                          << "kan niet geschreven worden: de map is alleen-lezen"
                                          << "3024: unable to open database"
                                          << "pg_dump: error: could not open output file \"%1\": Permission denied";
        QTest::newRow("another workstation busy") << "busy"
                                                  << "Een andere werkpost is nog bezig met de databank"
                                                  << QStringLiteral("3260: ") + QString::fromUtf8(Database::kLockWaitOver)
                                                  << "";
    }
    void backupFailureSaidInDutch()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QFETCH(QString, sqliteSays);
        QFETCH(QString, pgDumpSays);
        const bool server = TestDb::WantsPostgres();
        if (server && pgDumpSays.isEmpty())
            QSKIP("pg_dump waits for the locks it needs");
        TestEnv env(false);
        std::unique_ptr<FileDb> file;
        if (!server)
            file = std::make_unique<FileDb>();
        MemoryParams params;
        QTemporaryDir target;
        const QString folder = target.path();
        params.values[QStringLiteral("BACKUP_PATH")] = folder;
        modBackup::SetFolderPicker([&](QWidget*, const QString&, const QString&) { return folder; });

        std::unique_ptr<FolderFault> sqliteFault;
        std::unique_ptr<FailingPgDump> pgDump;
        std::unique_ptr<Database> other;
        if (server) {
            pgDump = std::make_unique<FailingPgDump>(pgDumpSays.contains(QLatin1String("%1")) ? pgDumpSays.arg(folder) : pgDumpSays);
        } else if (fault == QLatin1String("busy")) {
            // Another workstation holds the file for itself, as a compaction does.
            file->db->Close();
            other = Database::OpenSqlite(file->path);
            // Exclusive locking mode plus an open write transaction keeps the file locked for this
            // connection until the rollback.
            other->Execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            other->BeginTrans(true);
            other->Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (1000, 'bezig')"));
            // The copy waits a while for the lock before it gives up; here it gives up at once.
            Database::SetLockHandler([](const DbError&, int attempt) { return attempt < 2; });
        } else {
            // Installed last, so creating the file and the other setup above run without the
            // fault.
            sqliteFault = std::make_unique<FolderFault>(fault == QLatin1String("full") ? FolderFault::Full : FolderFault::Closed, folder);
        }
        // On the server only the text before the first double quote is compared, so the folder
        // path in pg_dump's message is left out of the match.
        const QString engine = server ? pgDumpSays.section(QLatin1Char('"'), 0, 0) : sqliteSays;
        // A letter template goes along with the manual backup.
        QVERIFY(QDir(gBasePath).mkpath(QStringLiteral("docs")));
        {
            QFile letter(QDir(gBasePath).filePath(QStringLiteral("docs/bevestiging.docx")));
            QVERIFY(letter.open(QIODevice::WriteOnly));
            letter.write("sjabloon");
        }

        QString info;
        QVERIFY(!modBackup::AutoBackup(info));
        modBackup::BackupDatabase(nullptr);
        // The fault and the lock are removed before the checks, so the checks' own file reads are
        // not hit; the handler and the picker are reset for later tests.
        sqliteFault.reset();
        if (other)
            other->Rollback();
        Database::SetLockHandler({});
        modBackup::SetFolderPicker({});

        const QStringList shown = env.Messages();
        // One message each: the manual one says what was copied all the same.
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].contains(QStringLiteral("De databank is niet gebackupt; alleen de sjablonen zijn gekopieerd")), qPrintable(shown[1]));
        // The template goes to a "Docs" folder in the backup folder even when the database copy
        // fails.
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("Docs/bevestiging.docx"))));
        for (const QString& message : shown) {
            QVERIFY2(message.startsWith(QLatin1String(modBackup::kMsgBackupFailed) + QLatin1Char('\n')), qPrintable(message));
            QVERIFY2(message.contains(reason), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("\nTechnische melding: ") + engine), qPrintable(message));
        }
        // The error window of the daily backup shows the reason first.
        QVERIFY2(info.contains(reason) && !info.startsWith(sqliteSays.left(4)), qPrintable(info));
        // Only files at the top of the folder count, so the copied Docs folder does not.
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        QFile log(gErrLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(engine));
    }

    // The server's backup comes back whole into an empty database with pg_restore, as the README
    // tells: every table row for row, the next number of every pool and every counter. Only its
    // owner may read it, as the SQLite copy.
    void serverDumpRestoresWhole()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("the server's dump");
        if (QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pg_restore")).isEmpty())
            QSKIP("pg_dump and pg_restore are not installed here");
        // The hotel in a schema of its own, as a server shared with other databases keeps it.
        TestEnv env(false);
        // The demo hotel is filled into the test's own schema, which must not be public, so the
        // restore must bring back a named schema.
        Database& db = env.db();
        DeclareAllSchemas();
        Schema::Ensure(db);
        mDbUpdate::RecordNewDatabase(db);
        const QString countries = QFINDTESTDATA("../../resources/ISO3166CountryCodes.csv");
        QVERIFY(!countries.isEmpty());
        DemoHotel::Fill(db, DemoHotel::kFixtureToday, {QFileInfo(countries).absolutePath()});
        MParams::LoadParams();
        const QString schema = db.Scalar(QStringLiteral("SELECT current_schema()")).toString();
        QVERIFY(schema != QLatin1String("public"));

        QTemporaryDir target;
        const QString copy = modBackup::BackupDatabaseTo(target.path(), at(12, 10));
        // Every group and other bit; none may be set on the dump.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(copy).permissions() & others, QFileDevice::Permissions());

        const PgConfig config = TestDb::ServerConfig();
        const std::unique_ptr<Database> server = Database::OpenPostgres(config);
        // A random suffix keeps parallel runs from sharing a restore database.
        const QString name = QStringLiteral("tavo_restore_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        server->Execute(QStringLiteral("CREATE DATABASE %1").arg(server->QuoteIdentifier(name)));
        // The guard drops the restored database even when a check returns early. FORCE ends any
        // connection still open on it.
        const auto dropRestored = qScopeGuard([&] {
            server->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server->QuoteIdentifier(name)));
        });
        QProcess restore;
        QProcessEnvironment restoreEnv = QProcessEnvironment::systemEnvironment();
        if (!config.password.isEmpty())
            restoreEnv.insert(QStringLiteral("PGPASSWORD"), config.password);
        restore.setProcessEnvironment(restoreEnv);
        // --no-owner skips ownership that may not exist on this server, and --exit-on-error makes
        // any failure show in the exit code.
        restore.start(QStringLiteral("pg_restore"),
                      {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("--host=") + config.host,
                       QStringLiteral("--port=") + QString::number(config.port), QStringLiteral("--username=") + config.user,
                       QStringLiteral("--dbname=") + name, copy});
        QVERIFY(restore.waitForFinished(5 * 60 * 1000));
        QVERIFY2(restore.exitStatus() == QProcess::NormalExit && restore.exitCode() == 0, restore.readAllStandardError().constData());

        PgConfig restoredConfig = TestDb::ServerConfig(schema);
        restoredConfig.database = name;
        std::unique_ptr<Database> restored = Database::OpenPostgres(restoredConfig);
        const QStringList rows = everyRow(db);
        // More than 1000 rows makes sure the comparison covers real data and not two empty lists.
        QVERIFY(rows.size() > 1000);
        QCOMPARE(everyRow(*restored), rows);
        // Each number pool must hand out the same next number in the restored database as in the
        // original.
        for (const QString& pool : modData::NumberPools())
            QCOMPARE(modData::GetNextNumber(*restored, pool), modData::GetNextNumber(db, pool));
        restored->Close();
    }

    void serverBackupThroughPgDump()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("the server's dump");
        TestEnv env(false);
        env.db().Execute(QStringLiteral("CREATE TABLE tblRows (ID INTEGER PRIMARY KEY, Payload TEXT)"));
        env.db().Execute(QStringLiteral("INSERT INTO tblRows (ID, Payload) VALUES (1, 'een')"));
        QTemporaryDir target;
        {
            // Without pg_dump on the path: a message that says what to install, and no file.
            const QByteArray path = qgetenv("PATH");
            // PATH is set to an empty folder so no pg_dump can be found.
            qputenv("PATH", target.path().toUtf8());
            QString why;
            try {
                modBackup::BackupDatabaseTo(target.path(), at(12, 10));
            } catch (const DbError& e) {
                why = e.description;
            }
            // PATH is restored before any check, because a failing QVERIFY returns at once and
            // would leave PATH changed for later tests.
            qputenv("PATH", path);
            QVERIFY2(why.contains(QStringLiteral("postgresql-client")), qPrintable(why));
            QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());
        }
        if (QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty())
            QSKIP("pg_dump is not installed here");
        QString copy;
        try {
            copy = modBackup::BackupDatabaseTo(target.path(), at(12, 10));
        } catch (const DbError& e) {
            // A dump tool older than the server refuses; that is the message the user gets.
            QVERIFY2(e.description.contains(QStringLiteral("pg_dump")), qPrintable(e.description));
            QSKIP("pg_dump cannot dump this server");
        }
        QVERIFY(QFileInfo(copy).fileName().startsWith(QStringLiteral("20261212_100000_")));
        QProcess list;
        list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), copy});
        QVERIFY(list.waitForFinished());
        // PostgreSQL folds the unquoted table name to lower case, hence "tblrows".
        QVERIFY(QString::fromUtf8(list.readAllStandardOutput()).contains(QStringLiteral("tblrows")));
        QVERIFY(leftovers(target.path()).isEmpty());
    }
};

QTEST_MAIN(modBackup_test)
#include "modBackup_test.moc"
