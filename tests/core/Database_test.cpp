/*
 * Tests Database and the helpers built on it, on SQLite or on a PostgreSQL server as
 * TestDb::WantsPostgres chooses: bound values, the stored form of dates, matching without regard
 * to case, mapping errors to DbErr numbers with Dutch texts, nested transactions, lock waits
 * between workstations, schema upgrades, the modData and MSQL wrappers, checks on the database
 * file, and RowMerge's save field by field. Most tests build a TestEnv, declare tblNotes through
 * notesTable and call Schema::Ensure. Where a second workstation is needed, otherWorkstation opens
 * another connection to the same database. The lock tests steer each wait through
 * Database::SetLockHandler, whose callback gets the error and the attempt number and answers
 * whether to wait again. Those tests clear the handler before they end. Tests that make no sense
 * on one engine skip there.
 */
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/MSQL.h"
#include "core/db/Schema.h"
#include "core/db/modDataOpen.h"
#include "core/db/RowMerge.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <optional>
#include <QFile>
#include <thread>

namespace {
using namespace Qt::StringLiterals;

SchemaTable notesTable()
{
    // The table that most tests share: an ID, Title text, Code compared without regard to case,
    // Amount defaulting to 0, a date, a flag and a memo, with a unique index on Code, so "K"
    // collides with an existing "k".
    return TableBuilder(QStringLiteral("tblNotes"), QStringLiteral("test"))
        .Id()
        .Text(QStringLiteral("Title"))
        .TextCi(QStringLiteral("Code"))
        .Dbl(QStringLiteral("Amount"), 0)
        .Date(QStringLiteral("DateFrom"))
        .Bool(QStringLiteral("Done"))
        .Memo(QStringLiteral("Desc"))
        .Unique({QStringLiteral("Code")});
}

// A second connection to the test's database, as another workstation has.
std::unique_ptr<Database> otherWorkstation(Database& db)
{
    // On a server the second connection opens the same work schema; on SQLite it opens the same
    // file.
    if (TestDb::WantsPostgres())
        return Database::OpenPostgres(TestDb::ServerConfig(db.WorkSchema()));
    return Database::OpenSqlite(db.Path());
}

// Every group and other permission bit; a database file passes the permission check only when none
// of them is set.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther | QFileDevice::ExeOther;

QString readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened, such as an error log that was never written, reads as empty
    // text.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
}

class DatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void bindsQuotesUnicodeAndNulls()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        // The text holds a quote, semicolons, a comment marker, double quotes and non-ASCII
        // letters; bound as a value, it must be stored and matched exactly as given.
        const QString tricky = QStringLiteral("O'Neil; DROP TABLE tblNotes; -- \"€ ï 猫\"");
        const qint64 id = env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Title"), tricky},
                                                                       {QStringLiteral("Code"), QStringLiteral("a1")},
                                                                       {QStringLiteral("Desc"), QVariant()}});
        QVERIFY(id > 0);
        // Desc is an SQL keyword, so it is written in brackets here, as in the other queries of
        // this file that name it.
        Recordset rs = env.db().Open(QStringLiteral("SELECT Title, [Desc], Amount FROM tblNotes WHERE Title = :t"),
                                     {{QStringLiteral(":t"), tricky}});
        QCOMPARE(rs.RecordCount(), 1);
        // Recordset finds fields without regard to case, so "title" and "DESC" reach Title and
        // Desc.
        QCOMPARE(rs.Text(QStringLiteral("title")), tricky);
        QVERIFY(rs.IsNull(QStringLiteral("DESC")));
        QCOMPARE(rs.Dbl(QStringLiteral("Amount")), 0.0);  // the declared default
        QVERIFY(env.db().TableExists(QStringLiteral("tblNotes")));
    }

    void datesRoundTripAsHalfDays()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        // The value is a date at noon. The filter binds the bare date, so it matches through >=,
        // and Date must give back the noon value exactly.
        const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0));
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("x")},
                                                     {QStringLiteral("DateFrom"), noon},
                                                     {QStringLiteral("Done"), true}});
        Recordset rs = env.db().Open(QStringLiteral("SELECT * FROM tblNotes WHERE DateFrom >= :d AND Done <> 0"),
                                     {{QStringLiteral(":d"), QDate(2026, 3, 1)}});
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.Date(QStringLiteral("DateFrom")), noon);
        // MonthOf, AddDays and WeekdayOf return an SQL expression in the engine's own dialect,
        // spliced into the SELECT with arg; adding two days to the 1st at noon gives the stored
        // text form of the 3rd at noon.
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT %1 FROM tblNotes").arg(env.db().MonthOf(QStringLiteral("DateFrom")))).toInt(), 3);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT %1 FROM tblNotes").arg(env.db().AddDays(QStringLiteral("DateFrom"), QStringLiteral("2")))).toString(),
                 QStringLiteral("2026-03-03 12:00:00"));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT %1 FROM tblNotes").arg(env.db().WeekdayOf(QStringLiteral("DateFrom")))).toInt(), 1);  // a Sunday
    }

    void caseInsensitiveTextAndLike()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        // The title holds % and _, which are wildcards to LIKE; the checks below prove that the
        // user's pattern keeps them literal.
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("AbC")}, {QStringLiteral("Title"), QStringLiteral("100% Wauw_x")}});
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes WHERE Code = :c"), {{QStringLiteral(":c"), QStringLiteral("abc")}}).toInt(), 1);
        // LikePattern turns a pattern typed by the user, with * for any run and ? for one
        // character, into a LIKE pattern, and CiLike builds the case-insensitive condition of
        // field against parameter.
        auto like = [&](const QString& text) {
            return env.db()
                .Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes WHERE ") + env.db().CiLike(QStringLiteral("Title"), QStringLiteral(":p")),
                        {{QStringLiteral(":p"), LikePattern(text)}})
                .toInt();
        };
        QCOMPARE(like(QStringLiteral("100%*")), 1);
        QCOMPARE(like(QStringLiteral("1000*")), 0);    // % is literal
        QCOMPARE(like(QStringLiteral("*wauw_x")), 1);  // case-insensitive, _ literal
        QCOMPARE(like(QStringLiteral("*wauwax")), 0);
        // Here the ? stands for the % in the title, so "100", any one character, a space and any
        // tail still match.
        QCOMPARE(like(QStringLiteral("100? *")), 1);  // ? is one character
    }

    // Searching without regard to case knows every letter, not only those of ASCII.
    void caseInsensitiveForEveryLetter_data()
    {
        // Each row stores a name and types it in other case; the last row mixes signs that sit
        // next to the ASCII letters, which must not be folded as letters.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("u umlaut") << QStringLiteral("Ümit") << QStringLiteral("ümit");
        QTest::newRow("c cedilla") << QStringLiteral("Çelik") << QStringLiteral("çelik");
        QTest::newRow("typed in capitals") << QStringLiteral("élodie") << QStringLiteral("ÉLODIE");
        QTest::newRow("ASCII only, signs beside the letters") << QStringLiteral("Van Damme @ZA`") << QStringLiteral("VAN DAMME @za`");
    }
    void caseInsensitiveForEveryLetter()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("n")}, {QStringLiteral("Title"), stored}});
        const QString like = QStringLiteral("SELECT COUNT(*) FROM tblNotes WHERE ") + env.db().CiLike(QStringLiteral("Title"), QStringLiteral(":p"));
        // The typed text with % appended finds the row, and so do its first two characters with %
        // appended, which is a prefix search; CiEquals must then find it by exact match without
        // regard to case.
        QCOMPARE(env.db().Scalar(like, {{QStringLiteral(":p"), LikePattern(typed) + QLatin1Char('%')}}).toInt(), 1);
        QCOMPARE(env.db().Scalar(like, {{QStringLiteral(":p"), LikePattern(typed.left(2)) + QLatin1Char('%')}}).toInt(), 1);
        const QString equals = QStringLiteral("SELECT COUNT(*) FROM tblNotes WHERE ") + env.db().CiEquals(QStringLiteral("Title"), QStringLiteral(":p"));
        QCOMPARE(env.db().Scalar(equals, {{QStringLiteral(":p"), typed}}).toInt(), 1);
    }

    void duplicateKeyMapsTo3022()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("k")}});
        try {
            // The second code differs only in case from the first, so Code's unique index refuses
            // it and the engine's error is mapped to DbErr::DuplicateKey.
            env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("K")}});
            QFAIL("expected a duplicate key");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::DuplicateKey);
        }
    }

    void nestedTransactionInnerRollsBackOuterCommits()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        Database& db = env.db();
        // BeginTrans raises the global gTransLevel; a TransGuard opened inside it becomes level 2,
        // a savepoint.
        db.BeginTrans();
        QCOMPARE(gTransLevel, 1);
        db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("outer")}});
        {
            TransGuard inner(db);
            QCOMPARE(gTransLevel, 2);
            db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("inner")}});
            // no Commit: rolls back to the savepoint
        }
        QCOMPARE(gTransLevel, 1);
        // An error the caller ignores must not spoil the rest of the transaction on either engine.
        try {
            // "outer" is already stored at this point, so this insert fails; the catch checks the
            // number and then goes on, as a caller who ignores the error would.
            db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("outer")}});
        } catch (const DbError& e) {
            QVERIFY2(e.number == DbErr::DuplicateKey, qPrintable(e.description));
        }
        db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("after")}});
        db.CommitTrans();
        QCOMPARE(gTransLevel, 0);
        // Only "outer" and "after" remain: the guard undid "inner", and the failed duplicate undid
        // only itself.
        Recordset rs = db.Open(QStringLiteral("SELECT Code FROM tblNotes ORDER BY ID"));
        QStringList codes;
        for (; !rs.IsEOF(); rs.MoveNext())
            codes << rs.Text(QStringLiteral("Code"));
        QCOMPARE(codes, (QStringList{QStringLiteral("outer"), QStringLiteral("after")}));
    }

    // Whatever reads and writes came before, an error the caller ignores undoes its own statement
    // only: the rows written before it stay, and the transaction goes on.
    void ignoredErrorUndoesOnlyItsOwnStatement_data()
    {
        // Steps: "read" runs a count, "badread" selects a field that does not exist, "dup" inserts
        // the code "a" a second time, and any other step inserts a row with that code; kept lists
        // the codes expected after the commit, in ID order.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("bad read after a write") << QStringList{u"a"_s, u"read"_s, u"badread"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("bad read right after a write") << QStringList{u"a"_s, u"badread"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("duplicate after reads") << QStringList{u"read"_s, u"a"_s, u"read"_s, u"read"_s, u"dup"_s, u"b"_s}
                                               << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("errors in a row") << QStringList{u"a"_s, u"dup"_s, u"badread"_s, u"read"_s, u"dup"_s, u"b"_s, u"read"_s}
                                         << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("write after a read after an error") << QStringList{u"a"_s, u"badread"_s, u"read"_s, u"b"_s, u"dup"_s}
                                                            << QStringList{u"a"_s, u"b"_s};
    }
    void ignoredErrorUndoesOnlyItsOwnStatement()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, kept);
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        Database& db = env.db();
        // A write transaction; every step below runs inside it until the single commit.
        db.BeginTrans(true);
        for (const QString& step : steps) {
            if (step == u"read"_s) {
                db.Scalar(u"SELECT COUNT(*) FROM tblNotes"_s);
                continue;
            }
            const bool fails = step == u"dup"_s || step == u"badread"_s;
            try {
                if (step == u"badread"_s)
                    db.Scalar(u"SELECT NoSuchField FROM tblNotes"_s);
                else
                    db.Insert(u"tblNotes"_s, {{u"Code"_s, step == u"dup"_s ? u"a"_s : step}});
                // Reaching this line means the statement succeeded, so the step must be one that
                // was expected to succeed.
                QVERIFY2(!fails, qPrintable(step));
            } catch (const DbError& e) {
                QVERIFY2(fails, qPrintable(step + u": "_s + e.description));
            }
        }
        db.CommitTrans();
        QStringList codes;
        for (Recordset rs = db.Open(u"SELECT Code FROM tblNotes ORDER BY ID"_s); !rs.IsEOF(); rs.MoveNext())
            codes << rs.Text(u"Code"_s);
        QCOMPARE(codes, kept);
    }

    void newIdsAreNeverReused()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        Database& db = env.db();
        // Insert returns the new ID; after an insert through plain Execute, LastInsertId gives the
        // ID, which must be the next one.
        const qint64 a = db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("a")}});
        db.Execute(QStringLiteral("INSERT INTO tblNotes (Code) VALUES (:c)"), {{QStringLiteral(":c"), QStringLiteral("b")}});
        const qint64 b = db.LastInsertId();
        QCOMPARE(b, a + 1);
        db.Execute(QStringLiteral("DELETE FROM tblNotes WHERE ID = :id"), {{QStringLiteral(":id"), b}});
        // The deleted ID b is not handed out again: the next ID lies above it.
        const qint64 c = db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("c")}});
        QVERIFY(c > b);
        // A row given its own key does not make the next generated key collide.
        db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("ID"), c + 10}, {QStringLiteral("Code"), QStringLiteral("d")}});
        // With ID c + 10 given by hand, the next generated ID is c + 11, so the generator follows
        // the highest ID in the table.
        QCOMPARE(db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("e")}}), c + 11);
    }

    void lockConflictIsWaitedOut()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        const qint64 id = env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("lock")}});
        // Another workstation holds a write lock on the row for a while.
        std::atomic<bool> locked{false};
        QString threadError;
        const QString path = env.db().Path();
        // On a server the thread needs the current schema to open the same tables; on SQLite it
        // needs the file path.
        const QString schema = TestDb::WantsPostgres() ? env.db().Scalar(QStringLiteral("SELECT current_schema()")).toString() : QString();
        std::thread other([&] {
            try {
                std::unique_ptr<Database> db2 = TestDb::WantsPostgres()
                                                    ? Database::OpenPostgres(TestDb::ServerConfig(schema))
                                                    : Database::OpenSqlite(path);
                db2->BeginTrans(true);
                db2->Execute(QStringLiteral("UPDATE tblNotes SET Title = 'other' WHERE ID = :id"), {{QStringLiteral(":id"), id}});
                locked = true;
                // The thread keeps its row lock for 700 ms. The update below runs with no lock
                // handler set, so the built-in retry waits, and the check that at least 300 ms
                // went by proves that it waited.
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                db2->CommitTrans();
            } catch (const DbError& e) {
                threadError = e.description;
                locked = true;
            }
        });
        while (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QElapsedTimer t;
        t.start();
        // Execute returns the number of rows changed; 1 means the update went through once the
        // lock was free.
        const int n = env.db().Execute(QStringLiteral("UPDATE tblNotes SET Title = 'mine' WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        other.join();
        QVERIFY2(threadError.isEmpty(), qPrintable(threadError));
        QCOMPARE(n, 1);
        QVERIFY(t.elapsed() >= 300);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Title FROM tblNotes WHERE ID = :id"), {{QStringLiteral(":id"), id}}).toString(),
                 QStringLiteral("mine"));
        // The conflict was logged once with the answer Retry.
        QFile log(gErrLogFile);
        // The error log must hold exactly one line, and in it the answer Retry stands between
        // tabs.
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(QStringLiteral("\tRetry\t")));
    }

    void countRowsAndMaxValue()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        // This table is declared but never created, since EnsureTable below makes only tblNotes.
        Schema::Declare(TableBuilder(QStringLiteral("tblNeverMade"), QStringLiteral("test")).Id().Long(QStringLiteral("N")));
        Schema::EnsureTable(env.db(), *Schema::Find(QStringLiteral("tblNotes")));
        QCOMPARE(modData::CountRows(QStringLiteral("tblNotes")), 0);
        // On an existing empty table MaxValue gives empty text; on a declared table that does not
        // exist it gives "0"; CountRows gives 0 in both cases.
        QCOMPARE(modData::MaxValue(QStringLiteral("tblNotes"), QStringLiteral("ID")), QString());
        QCOMPARE(modData::CountRows(QStringLiteral("tblNeverMade")), 0);
        QCOMPARE(modData::MaxValue(QStringLiteral("tblNeverMade"), QStringLiteral("N")), QStringLiteral("0"));
        // The table name is looked up among the declared tables, so a name carrying a second
        // statement counts 0 and runs nothing.
        QCOMPARE(modData::CountRows(QStringLiteral("tblNotes; DELETE FROM tblNotes")), 0);  // never declared
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("a")}, {QStringLiteral("Amount"), 12.5}});
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("b")}, {QStringLiteral("Amount"), 7}});
        // The declared table is found without regard to the case of its name.
        QCOMPARE(modData::CountRows(QStringLiteral("TBLNOTES")), 2);
        QCOMPARE(modData::MaxValue(QStringLiteral("tblNotes"), QStringLiteral("Amount")).toDouble(), 12.5);
        modData::ClearTable(QStringLiteral("tblNotes"));
        QCOMPARE(modData::CountRows(QStringLiteral("tblNotes")), 0);
        // ClearTable on a name that was never declared does nothing and throws nothing.
        modData::ClearTable(QStringLiteral("tblNotDeclared"));  // ignored
    }

    void openRsLogsFailureAndFinds()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        for (const char* c : {"a", "b", "c"})
            env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QString::fromLatin1(c)}});
        // OpenRS takes a predicate as its third argument and leaves the recordset on the first row
        // for which it holds.
        Recordset rs = MSQL::OpenRS(QStringLiteral("SELECT * FROM tblNotes ORDER BY ID"), {},
                                    [](const Recordset& r) { return r.Text(QStringLiteral("Code")) == QLatin1String("b"); });
        QCOMPARE(rs.Text(QStringLiteral("Code")), QStringLiteral("b"));
        rs = MSQL::OpenRS(QStringLiteral("SELECT * FROM tblNotes ORDER BY ID"), {},
                          [](const Recordset& r) { return r.Text(QStringLiteral("Code")) == QLatin1String("zz"); });
        QCOMPARE(rs.Text(QStringLiteral("Code")), QStringLiteral("a"));  // no match: first row
        // A failing query gives back a recordset with no rows instead of throwing; the error log
        // gets the SQL text with its parameter names but not the bound value.
        Recordset bad = MSQL::OpenRS(QStringLiteral("SELECT * FROM tblMissing WHERE x = :v"), {{QStringLiteral(":v"), QStringLiteral("secret")}});
        QVERIFY(!MSQL::HasRows(bad));
        QVERIFY(!modData::HasRecords(bad));
        const QString log = readFile(gErrLogFile);
        QVERIFY(log.contains(QStringLiteral("MSQL: OpenRS")));
        QVERIFY(log.contains(QStringLiteral("SELECT * FROM tblMissing WHERE x = :v")));
        QVERIFY(!log.contains(QStringLiteral("secret")));  // values are bound, never logged
        try {
            // OpenDAOSnapShot throws instead, and the error's sql field holds the caller's label
            // rather than the statement.
            modData::OpenDAOSnapShot(QStringLiteral("SELECT nope FROM tblNotes"));
            QFAIL("expected an error");
        } catch (const DbError& e) {
            QCOMPARE(e.sql, QStringLiteral("modData: OpenDAOSnapShot"));
        }
    }

    void failureAfterTheFirstRowsFailsTheRead()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("SQLite reads a text that is no number as 0 and has no failure to report");
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        // The third title cannot be cast to an integer, so the server fails only when it reaches
        // that row.
        for (const char* t : {"1", "2", "x"})
            env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Title"), QString::fromLatin1(t)}});
        // The server has sent the first rows when the third one fails: the read fails as a whole
        // instead of answering the rows before the failure as if they were all.
        try {
            // No sorting: a sort would meet the failure before sending anything.
            Recordset rs = env.db().Open(QStringLiteral("SELECT CAST(Title AS INTEGER) AS N FROM tblNotes"));
            // Reaching this line means Open returned a partial result; the message reports how
            // many rows it held.
            QFAIL(qPrintable(QStringLiteral("expected an error, read %1 rows").arg(rs.RecordCount())));
        } catch (const DbError&) {
        }
        // The connection stays usable.
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")).toInt(), 3);
    }

    void schemaAddsFieldKeepingRows()
    {
        TestEnv env(false);
        // The first version of the table, with only an ID and Code; one row is stored in it.
        Schema::Declare(TableBuilder(QStringLiteral("tblNotes"), QStringLiteral("test")).Id().Text(QStringLiteral("Code")));
        Schema::Ensure(env.db());
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("kept")}});
        // A later program declares more fields and a first row.
        Schema::Declare(TableBuilder(QStringLiteral("tblNotes"), QStringLiteral("test"))
                            .Id()
                            .Text(QStringLiteral("Code"))
                            .Long(QStringLiteral("Counter"), 7)
                            .Bool(QStringLiteral("Flag"))
                            .Row({{QStringLiteral("Code"), QStringLiteral("first")}})
                            .MatchOn({QStringLiteral("Code")}));
        // Ensure adds Counter, with its default of 7, and Flag to the existing table, then inserts
        // the declared row, which it matches on Code; the second Ensure finds "first" by its code
        // and adds nothing, so two rows remain.
        Schema::Ensure(env.db());
        Schema::Ensure(env.db());  // twice: nothing more happens
        Recordset rs = env.db().Open(QStringLiteral("SELECT Code, Counter, Flag FROM tblNotes ORDER BY ID"));
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.Text(QStringLiteral("Code")), QStringLiteral("kept"));
        // The row stored before the new fields existed gets the declared default 7 and Flag false.
        QCOMPARE(rs.Long(QStringLiteral("Counter")), 7);
        QCOMPARE(rs.Bool(QStringLiteral("Flag")), false);
        rs.MoveNext();
        QCOMPARE(rs.Text(QStringLiteral("Code")), QStringLiteral("first"));
    }

    void undeclaredTableIsRefused()
    {
        TestEnv env(false);
        try {
            // A table that was never declared is refused before any SQL runs, with
            // DbErr::NotDeclared and a Dutch text.
            env.db().Insert(QStringLiteral("tblNobody"), {{QStringLiteral("X"), 1}});
            QFAIL("expected a refusal");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::NotDeclared);
            QVERIFY(e.description.contains(QStringLiteral("niet gekend")));
        }
    }

    void sqlNumber_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Text with a decimal comma reads as a number with a point, text that is no number and
        // Null both give "0", and large values get no thousands separators.
        QTest::newRow("comma text") << QVariant(QStringLiteral("12,5")) << QStringLiteral("12.5");
        QTest::newRow("double") << QVariant(12.5) << QStringLiteral("12.5");
        QTest::newRow("whole") << QVariant(3) << QStringLiteral("3");
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << QStringLiteral("0");
        QTest::newRow("null") << QVariant() << QStringLiteral("0");
        QTest::newRow("thousands") << QVariant(1234567.25) << QStringLiteral("1234567.25");
    }
    void sqlNumber()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(MSQL::SqlNumber(value), expected);
    }

    // Text the engines would store differently (PostgreSQL refuses NUL, SQLite cuts there) is
    // refused before it is bound, the same way on both, whatever road it takes.
    void brokenTextIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        // The rows hold a NUL, a lone first half of a surrogate pair, a lone second half at the
        // end, and the two halves in the wrong order.
        QTest::newRow("NUL inside") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        QTest::newRow("lone first half") << QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y");
        QTest::newRow("lone second half at the end") << QStringLiteral("x") + QChar(0xDC08);
        QTest::newRow("halves reversed") << QString(QChar(0xDC08)) + QChar(0xD83D);
    }
    void brokenTextIsRefused()
    {
        QFETCH(QString, text);
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        // Road 0 is Insert, road 1 is Execute with a bound parameter and road 2 is Open; each must
        // throw DbErr::InvalidText, so no row is stored on any of them.
        for (int road = 0; road < 3; ++road) {
            try {
                if (road == 0)
                    env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Title"), text}, {QStringLiteral("Code"), QStringLiteral("n1")}});
                else if (road == 1)
                    env.db().Execute(QStringLiteral("INSERT INTO tblNotes (Title, Code) VALUES (:t, 'n2')"), {{QStringLiteral(":t"), text}});
                else
                    env.db().Open(QStringLiteral("SELECT * FROM tblNotes WHERE Title = :t"), {{QStringLiteral(":t"), text}});
                QFAIL("expected a refusal");
            } catch (const DbError& e) {
                QCOMPARE(e.number, DbErr::InvalidText);
                QVERIFY2(e.description.contains(QStringLiteral("ongeldig teken")), qPrintable(e.description));
            }
        }
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")).toInt(), 0);
        // A whole character outside the basic plane is kept as it is.
        const QString cat = QString::fromUtf8("kat \xF0\x9F\x90\x88");
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Title"), cat}, {QStringLiteral("Code"), QStringLiteral("n3")}});
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Title FROM tblNotes WHERE Code = 'n3'")).toString(), cat);
    }

    void tooLongForAnIndexedField()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        try {
            // 3000 characters in Code, which has an index, are refused with DbErr::TooLong, and
            // the text names the field.
            env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QString(3000, QLatin1Char('x'))}});
            QFAIL("expected a refusal");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::TooLong);
            QVERIFY2(e.description.contains(QStringLiteral("te lang")) && e.description.contains(QStringLiteral("Code")), qPrintable(e.description));
        }
        // A long text in a field without an index is kept whole.
        const QString memo(100000, QLatin1Char('y'));
        env.db().Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("k")}, {QStringLiteral("Desc"), memo}});
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT [Desc] FROM tblNotes WHERE Code = 'k'")).toString(), memo);
    }

    // Failed statements inside a transaction keep it usable and leave no prepared statement behind.
    void failedStatementsInATransactionLeaveNothingBehind()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        Database& db = env.db();
        const bool server = TestDb::WantsPostgres();
        // On a server this counts the session's rows in pg_prepared_statements; on SQLite it is
        // always 0, so the comparison below only has force on a server.
        auto prepared = [&] { return server ? db.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt() : 0; };
        const int before = prepared();
        {
            TransGuard tx(db, true);
            db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("dup")}});
            // The same insert fails 25 times, each time with DuplicateKey, and the transaction
            // still takes the next insert and commits.
            for (int i = 0; i < 25; ++i) {
                try {
                    db.Execute(QStringLiteral("INSERT INTO tblNotes (Code, Title) VALUES (:c, :t)"),
                               {{QStringLiteral(":c"), QStringLiteral("dup")}, {QStringLiteral(":t"), QString::number(i)}});
                    QFAIL("expected a duplicate key");
                } catch (const DbError& e) {
                    QCOMPARE(e.number, DbErr::DuplicateKey);
                }
            }
            db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("after")}});
            tx.Commit();
        }
        // The server keeps each statement once, however often it failed: the insert and the row insert.
        QCOMPARE(prepared(), server ? before + 2 : before);
        // The first "dup" and "after" are the only rows.
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")).toInt(), 2);
    }

    // A statement kept for its next run still answers after its table changed shape, in and
    // outside a transaction.
    void keptStatementFollowsTheTable()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        Database& db = env.db();
        db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("a")}, {QStringLiteral("Title"), QStringLiteral("eerste")}});
        const QString sql = QStringLiteral("SELECT * FROM tblNotes WHERE Code = :c");
        const Params a{{QStringLiteral(":c"), QStringLiteral("a")}};
        // The same SQL text is opened again and again; after the ALTER, the reused statement must
        // show the new column Extra.
        QVERIFY(!db.Open(sql, a).HasField(QStringLiteral("Extra")));
        db.Execute(QStringLiteral("ALTER TABLE tblNotes ADD COLUMN Extra TEXT"));
        QVERIFY(db.Open(sql, a).HasField(QStringLiteral("Extra")));
        {
            TransGuard tx(db, true);
            // The table changes inside a write transaction this time; the kept statement must show
            // Other and still read the old field Title.
            db.Execute(QStringLiteral("ALTER TABLE tblNotes ADD COLUMN Other TEXT"));
            Recordset rs = db.Open(sql, a);
            QVERIFY(rs.HasField(QStringLiteral("Other")));
            QCOMPARE(rs.Text(QStringLiteral("Title")), QStringLiteral("eerste"));
            db.Execute(QStringLiteral("UPDATE tblNotes SET Other = :o WHERE Code = :c"), {{QStringLiteral(":o"), QStringLiteral("x")}, {QStringLiteral(":c"), QStringLiteral("a")}});
            tx.Commit();
        }
        QCOMPARE(db.Open(sql, a).Text(QStringLiteral("Other")), QStringLiteral("x"));
        // A column added at another desk: the statement kept here reads it too.
        {
            // The second connection is closed when this block ends, before this connection reads
            // the column Third that it added.
            std::unique_ptr<Database> other = env.OpenAnother();
            other->Execute(QStringLiteral("ALTER TABLE tblNotes ADD COLUMN Third TEXT"));
            other->Execute(QStringLiteral("UPDATE tblNotes SET Third = 'z'"));
        }
        QCOMPARE(db.Open(sql, a).Text(QStringLiteral("Third")), QStringLiteral("z"));
        // A name left out is Null, as on a statement prepared anew.
        const QString either = QStringLiteral("SELECT COUNT(*) FROM tblNotes WHERE Code = :c OR Title = :t");
        QCOMPARE(db.Scalar(either, {{QStringLiteral(":c"), QStringLiteral("z")}, {QStringLiteral(":t"), QStringLiteral("eerste")}}).toInt(), 1);
        // Only :c is bound here; :t stays Null, and Title = Null matches no row, so the count is
        // 0.
        QCOMPARE(db.Scalar(either, {{QStringLiteral(":c"), QStringLiteral("z")}}).toInt(), 0);
    }

    // The stored form is read back as it was written; other forms as the general reader reads them.
    void storedDatesAreReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("want");
        const QDateTime noon(QDate(2026, 3, 29), QTime(12, 0));
        QTest::newRow("stored form") << "2026-03-29 12:00:00" << noon;
        QTest::newRow("with T") << "2026-03-29T12:00:00" << noon;
        QTest::newRow("fraction and spaces") << "  2026-03-29 12:00:00.250 " << noon;
        QTest::newRow("night of the clock change") << "2026-03-29 02:30:00" << QDateTime(QDate(2026, 3, 29), QTime(2, 30));
        QTest::newRow("date only") << "2026-03-29" << QDateTime(QDate(2026, 3, 29), QTime(0, 0));
        // An hour out of range keeps only the date, at midnight, whereas an impossible day, a
        // letter in the month or empty text gives an invalid value.
        QTest::newRow("hour out of range: the day") << "2026-03-29 25:00:00" << QDateTime(QDate(2026, 3, 29), QTime(0, 0));
        QTest::newRow("no such day") << "2026-02-30 12:00:00" << QDateTime();
        QTest::newRow("letters") << "2026-0a-29 12:00:00" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void storedDatesAreReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, want);
        const QDateTime got = DbParseDate(text);
        // Validity is compared first, and the value only when one is expected.
        QCOMPARE(got.isValid(), want.isValid());
        if (want.isValid())
            QCOMPARE(got, want);
    }

    // A server that compiles statements it wrongly thinks costly (small tables it has no figures
    // of) makes a desk wait a few hundred milliseconds for nothing: the program's sessions do not.
    void serverSessionCompilesNoStatement()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("SQLite compiles nothing");
        TestEnv env(false);
        // Both this connection and a second one report jit off.
        QCOMPARE(env.db().Scalar(QStringLiteral("SHOW jit")).toString(), QStringLiteral("off"));
        QCOMPARE(otherWorkstation(env.db())->Scalar(QStringLiteral("SHOW jit")).toString(), QStringLiteral("off"));
    }

    // The server cuts the connection: outside a transaction the next statement works on a new
    // connection; inside one, the transaction is reported as failed and rolled back, never redone.
    // The user is told once when it breaks and once when it is back.
    void reconnectsAfterTheConnectionWasCut()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("a SQLite file has no connection to a server that can break");
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        Database& db = env.db();
        std::unique_ptr<Database> other = otherWorkstation(db);
        QList<bool> told;
        // The handler records true when the connection breaks and false when it is back.
        Database::SetConnectionHandler([&](bool lost, const QString&) { told << lost; });
        // cut reads this session's process ID, has the other connection end it, and then polls
        // pg_stat_activity for up to 5 s until that ID is gone, so the next statement surely meets
        // a dead connection.
        auto cut = [&] {
            const qint64 pid = db.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            other->Scalar(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral(":p"), pid}});
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 5000
                   && other->Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p"), {{QStringLiteral(":p"), pid}}).toInt() > 0)
                QThread::msleep(20);
        };
        auto expectLost = [&](const std::function<void()>& statement) {
            try {
                statement();
                QFAIL("expected the connection to be lost");
            } catch (const DbError& e) {
                QCOMPARE(e.number, DbErr::ConnectionLost);
            }
        };

        cut();
        // Only the first statement after the cut fails; the next one runs on a new connection, and
        // the handler was told once each way.
        expectLost([&] { db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")); });
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")).toInt(), 0);
        QCOMPARE(told, (QList<bool>{true, false}));

        {
            TransGuard tx(db, true);
            // "a" is written inside the transaction before the cut; the insert, the plain SELECT
            // and the commit after the cut each fail with ConnectionLost, and "a" is not stored.
            db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("a")}});
            cut();
            expectLost([&] { db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("b")}}); });
            expectLost([&] { db.Scalar(QStringLiteral("SELECT 1")); });
            expectLost([&] { tx.Commit(); });
        }
        QCOMPARE(db.TransLevel(), 0);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")).toInt(), 0);
        QCOMPARE(told, (QList<bool>{true, false, true, false}));
        Database::SetConnectionHandler({});
    }

    // One workstation writes at a time on either engine: what a write checks holds until it
    // commits, whether the write is a transaction or a single statement. Desk A has checked and
    // written but not committed yet; desk B makes the same check meanwhile, waits for A, and then
    // sees A's row.
    void aCheckHoldsUntilItsCommit_data()
    {
        // One run checks and writes in a write transaction, the other does both in one INSERT ...
        // SELECT.
        QTest::addColumn<bool>("singleStatement");
        QTest::newRow("write transaction") << false;
        QTest::newRow("single statement") << true;
    }
    void aCheckHoldsUntilItsCommit()
    {
        QFETCH(bool, singleStatement);
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        std::unique_ptr<Database> deskA = otherWorkstation(env.db());
        Database& deskB = env.db();
        const QString doneNotes = QStringLiteral("SELECT COUNT(*) FROM tblNotes WHERE Done <> 0");
        // noteOnce stores a Done note only when none exists yet and returns whether it stored one;
        // the single-statement form makes the check inside its own INSERT, the other form counts
        // first inside a write transaction.
        const auto noteOnce = [&](Database& db, const QString& code) {
            if (singleStatement)
                return db.Execute(QStringLiteral("INSERT INTO tblNotes (Code, Done) SELECT :pCode, 1 WHERE NOT EXISTS "
                                                 "(SELECT 1 FROM tblNotes WHERE Done <> 0)"),
                                  {{QStringLiteral(":pCode"), code}})
                       > 0;
            TransGuard trans(db, true);
            if (db.Scalar(doneNotes).toInt() > 0)
                return false;
            db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), code}, {QStringLiteral("Done"), 1}});
            trans.Commit();
            return true;
        };
        // Desk A opens a write transaction and stores its note without committing, so B's check
        // has to wait for A.
        deskA->BeginTrans(true);
        QVERIFY(noteOnce(*deskA, QStringLiteral("A")));
        int waits = 0;
        // On B's first wait the handler commits A; it allows up to five waits before it gives up.
        Database::SetLockHandler([&](const DbError&, int) {
            if (++waits == 1)
                deskA->CommitTrans();
            return waits < 5;
        });
        const bool storedB = noteOnce(deskB, QStringLiteral("B"));
        Database::SetLockHandler({});
        // Commits A here in case the handler never ran.
        if (deskA->TransLevel() > 0)
            deskA->CommitTrans();
        QVERIFY(waits >= 1);
        // After waiting, B saw A's committed note and stored nothing.
        QVERIFY(!storedB);
        QCOMPARE(deskB.Scalar(doneNotes).toInt(), 1);
        QCOMPARE(deskB.Scalar(QStringLiteral("SELECT Code FROM tblNotes")).toString(), QStringLiteral("A"));
    }

    // The first write inside a read transaction that has read nothing yet waits for another desk's
    // write transaction, and from then on holds the lock itself until its commit.
    void aWriteInsideAReadWaitsForTheWriter()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        std::unique_ptr<Database> deskA = otherWorkstation(env.db());
        Database& deskB = env.db();
        // A holds the write lock with an uncommitted row, while B opens a read transaction and
        // reads nothing.
        deskA->BeginTrans(true);
        deskA->Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("A")}});
        deskB.BeginTrans(false);
        QStringList waited;
        // While A is still in its transaction, the desk waiting is B, and the handler commits A.
        // Later A's insert waits for B, which now holds the lock, and the handler commits B's read
        // transaction.
        Database::SetLockHandler([&](const DbError&, int) {
            waited << (deskA->TransLevel() > 0 ? QStringLiteral("B") : QStringLiteral("A"));
            if (deskA->TransLevel() > 0)
                deskA->CommitTrans();
            else
                deskB.CommitTrans();
            return true;
        });
        deskB.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("B")}});
        deskA->Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("A2")}});
        Database::SetLockHandler({});
        // B waited first, then A waited for B, so B's insert took the lock and kept it until its
        // commit.
        QCOMPARE(waited, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
        QCOMPARE(deskB.TransLevel(), 0);
        QCOMPARE(deskB.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")).toInt(), 3);
    }

    // A write level inside a read transaction takes the lock too, and a level rolled back gives it
    // up: another desk writes after it.
    void aWriteLevelInsideAReadTakesTheLock()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        std::unique_ptr<Database> other = otherWorkstation(env.db());
        Database& db = env.db();
        // A read transaction with a write level inside it; the insert in that level takes the
        // lock.
        db.BeginTrans(false);
        db.BeginTrans(true);
        db.Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("mine")}});
        int waits = 0;
        // The other desk's insert waits once; the handler commits both levels, and then the insert
        // goes through.
        Database::SetLockHandler([&](const DbError&, int) {
            ++waits;
            db.CommitTrans();
            db.CommitTrans();
            return true;
        });
        other->Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("other")}});
        Database::SetLockHandler({});
        QCOMPARE(waits, 1);
        QCOMPARE(db.TransLevel(), 0);
        QCOMPARE(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")).toInt(), 2);

        db.BeginTrans(false);
        // A write level rolled back inside a read transaction gives up the lock, so the other
        // desk's insert needs no wait; the handler would refuse, and waits stays 1.
        db.BeginTrans(true);
        db.Rollback();
        Database::SetLockHandler([&](const DbError&, int) {
            ++waits;
            return false;
        });
        other->Insert(QStringLiteral("tblNotes"), {{QStringLiteral("Code"), QStringLiteral("after")}});
        Database::SetLockHandler({});
        db.CommitTrans();
        QCOMPARE(waits, 1);
        // "mine", "other" and "after".
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblNotes")).toInt(), 3);
    }

    // Two desks each add 1 to a counter they read. Read in a read transaction, what they read may
    // be changed by the other before they write: the write is refused, whatever asks for the
    // lock, and nothing is written. Read inside a write transaction, both ones count.
    void aReadThatGoesOnToWriteIsRefused_data()
    {
        // The lock is asked for by a plain write, by opening a write level, or by HoldWriteLock.
        QTest::addColumn<QString>("how");
        QTest::newRow("a write") << u"write"_s;
        QTest::newRow("a write level") << u"level"_s;
        QTest::newRow("the lock asked") << u"lock"_s;
    }
    void aReadThatGoesOnToWriteIsRefused()
    {
        QFETCH(QString, how);
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        const qint64 id = env.db().Insert(u"tblNotes"_s, {{u"Code"_s, u"counter"_s}, {u"Amount"_s, 0}});
        std::unique_ptr<Database> deskA = otherWorkstation(env.db());
        Database& deskB = env.db();
        const QString counter = u"SELECT Amount FROM tblNotes WHERE ID = :id"_s;
        // addOne writes the value the desk read plus one.
        const auto addOne = [&](Database& db, double seen) {
            db.Execute(u"UPDATE tblNotes SET Amount = :n WHERE ID = :id"_s, {{u":n"_s, seen + 1}, {u":id"_s, id}});
        };
        // writeWhatWasRead asks for the lock the way the row says, adds one and commits every
        // level, returning 0; on an error it rolls every level back and returns the error number
        // when the text is kReadOutsideLock, and -1 otherwise.
        const auto writeWhatWasRead = [&](Database& db, double seen) -> int {
            try {
                if (how == u"level"_s)
                    db.BeginTrans(true);
                else if (how == u"lock"_s)
                    db.Dialect().HoldWriteLock(db, u"test.counter"_s);
                addOne(db, seen);
                while (db.TransLevel() > 0)
                    db.CommitTrans();
                return 0;
            } catch (const DbError& e) {
                while (db.TransLevel() > 0)
                    db.Rollback();
                return e.description == QString::fromUtf8(Database::kReadOutsideLock) ? e.number : -1;
            }
        };
        // A handler that never waits, so a refusal shows at once.
        Database::SetLockHandler([](const DbError&, int) { return false; });
        deskA->BeginTrans(false);
        const double seenA = deskA->Scalar(counter, {{u":id"_s, id}}).toDouble();
        deskB.BeginTrans(false);
        // Both desks read the counter, still 0, inside a read transaction.
        const double seenB = deskB.Scalar(counter, {{u":id"_s, id}}).toDouble();
        const int refusedA = writeWhatWasRead(*deskA, seenA);
        const int refusedB = writeWhatWasRead(deskB, seenB);
        Database::SetLockHandler({});
        QCOMPARE(refusedA, DbErr::ReadOutsideLock);
        QCOMPARE(refusedB, DbErr::ReadOutsideLock);
        // Both writes were refused, so the counter is still 0.
        QCOMPARE(deskB.Scalar(counter, {{u":id"_s, id}}).toDouble(), 0.0);

        // Read inside a write transaction, the second desk waits for the first and reads its 1, so
        // the counter ends at 2.
        for (Database* desk : {deskA.get(), &deskB}) {
            TransGuard trans(*desk, true);
            addOne(*desk, desk->Scalar(counter, {{u":id"_s, id}}).toDouble());
            trans.Commit();
        }
        QCOMPARE(deskB.Scalar(counter, {{u":id"_s, id}}).toDouble(), 2.0);
    }

    // A wait for another desk's lock that runs out says so in Dutch on either engine, with
    // nothing of the engine's own words; the number stays the lock conflict's.
    void aWaitThatRunsOutIsToldInDutch()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        std::unique_ptr<Database> other = otherWorkstation(env.db());
        other->BeginTrans(true);
        other->Insert(u"tblNotes"_s, {{u"Code"_s, u"other"_s}});
        // The handler is asked with a growing attempt number and stops the wait at the third.
        Database::SetLockHandler([](const DbError&, int attempt) { return attempt < 3; });
        for (const bool inTransaction : {false, true}) {
            try {
                // When the run is inside a transaction, the guard is left by the throw and rolls
                // back.
                std::optional<TransGuard> trans;
                if (inTransaction)
                    trans.emplace(env.db(), true);
                env.db().Insert(u"tblNotes"_s, {{u"Code"_s, u"mine"_s}});
                QFAIL("expected the wait to run out");
            } catch (const DbError& e) {
                QCOMPARE(e.number, DbErr::RecordLocked);
                QCOMPARE(e.description, QString::fromUtf8(Database::kLockWaitOver));
            }
        }
        Database::SetLockHandler({});
        // The other desk's row is rolled back, so the table is empty.
        other->Rollback();
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblNotes"_s).toInt(), 0);
    }

    // On a server every session reads what is committed at each statement, whatever the server's
    // default: a desk that waited for the write lock sees what the holder committed meanwhile.
    // A desk stopped inside its write is ended by the server once it sat idle long enough: its
    // work is rolled back, the others go on, and its next work runs on a new session.
    void serverSessionReadsCommittedAndEndsAStoppedWrite()
    {
        if (!TestDb::WantsPostgres())
            QSKIP("a SQLite file has no sessions");
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        const QString schema = env.db().WorkSchema();
        // A server whose default is stricter than the program's.
        const QByteArray options = qgetenv("PGOPTIONS");
        qputenv("PGOPTIONS", "-c default_transaction_isolation=serializable -c idle_in_transaction_session_timeout=0");
        std::unique_ptr<Database> desk = otherWorkstation(env.db());
        options.isNull() ? qunsetenv("PGOPTIONS") : qputenv("PGOPTIONS", options);
        {
            TransGuard trans(*desk, true);
            // The program's session sets read committed and a one-minute idle timeout despite
            // those options.
            QCOMPARE(desk->Scalar(u"SHOW transaction_isolation"_s).toString(), u"read committed"_s);
            QCOMPARE(desk->Scalar(u"SHOW idle_in_transaction_session_timeout"_s).toString(), u"1min"_s);
        }

        // Another desk holds the write lock with a row written, and commits while this one waits.
        std::atomic<bool> holding{false};
        QString threadError;
        // The thread inserts "held" inside a write transaction and commits after about 60 ms.
        std::thread holder([&] {
            try {
                std::unique_ptr<Database> db = Database::OpenPostgres(TestDb::ServerConfig(schema));
                db->BeginTrans(true);
                db->Insert(u"tblNotes"_s, {{u"Code"_s, u"held"_s}});
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                db->CommitTrans();
            } catch (const DbError& e) {
                threadError = e.description;
                holding = true;
            }
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        int seen = -1;
        {
            // The desk's write transaction waits for the thread's lock, and its count, run after
            // the wait, sees the row the thread committed: 1.
            TransGuard trans(*desk, true);
            seen = desk->Scalar(u"SELECT COUNT(*) FROM tblNotes"_s).toInt();
            trans.Commit();
        }
        holder.join();
        QVERIFY2(threadError.isEmpty(), qPrintable(threadError));
        QCOMPARE(seen, 1);

        // Stopped inside its write (its idle time shortened for the test).
        QList<bool> told;
        Database::SetConnectionHandler([&](bool lost, const QString&) { told << lost; });
        desk->BeginTrans(true);
        desk->Insert(u"tblNotes"_s, {{u"Code"_s, u"stopped"_s}});
        // Shortens this session's idle time to 300 ms; after 800 ms idle the server ends it and
        // the lock it held is freed.
        desk->Execute(u"SET idle_in_transaction_session_timeout = '300ms'"_s);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        Database::SetLockHandler([](const DbError&, int attempt) { return attempt < 5; });
        // The other connection's insert goes through, with up to a few waits allowed.
        env.db().Insert(u"tblNotes"_s, {{u"Code"_s, u"other"_s}});
        Database::SetLockHandler({});
        try {
            // The desk's next statement, inside the transaction that the server ended, fails with
            // ConnectionLost.
            desk->Insert(u"tblNotes"_s, {{u"Code"_s, u"later"_s}});
            QFAIL("expected the stopped session to be ended");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::ConnectionLost);
        }
        // After the rollback the desk works on a new session: neither of its rows is stored, and
        // the idle timeout is back to one minute.
        desk->Rollback();
        QCOMPARE(desk->Scalar(u"SELECT COUNT(*) FROM tblNotes WHERE Code IN ('stopped', 'later')"_s).toInt(), 0);
        QCOMPARE(desk->Scalar(u"SHOW idle_in_transaction_session_timeout"_s).toString(), u"1min"_s);
        Database::SetConnectionHandler({});
        QCOMPARE(told, (QList<bool>{true, false}));
    }

    // Another workstation holds the write lock: the status bar says that this one waits, and
    // shows what it showed before once the wait is over.
    void waitingForAWriteLockShowsInTheStatusBar()
    {
        TestEnv env(false);
        std::unique_ptr<Database> other = otherWorkstation(env.db());
        other->BeginTrans(true);
        // The other connection holds the named write lock inside a write transaction.
        other->Dialect().HoldWriteLock(*other, QStringLiteral("test.lock"));
        Global::SetStatusText(QStringLiteral("Gereed"));
        QStringList seen;
        // At each wait the handler records the status text; from the second attempt on it rolls
        // back the other desk, which frees the lock.
        Database::SetLockHandler([&](const DbError&, int attempt) {
            seen << Global::LastStatusText();
            if (attempt >= 2)
                other->Rollback();
            return true;
        });
        {
            TransGuard tx(env.db(), true);
            env.db().Dialect().HoldWriteLock(env.db(), QStringLiteral("test.lock"));
            tx.Commit();
        }
        Database::SetLockHandler({});
        QVERIFY(!seen.isEmpty());
        // While waiting, the status text is kWaitingForLock; after the wait it is the "Gereed" set
        // before.
        QCOMPARE(seen.first(), QString::fromUtf8(Database::kWaitingForLock));
        QCOMPARE(Global::LastStatusText(), QStringLiteral("Gereed"));
    }

    // A file that should hold the hotel but is empty or no database is reported by name and left
    // exactly as it was; pages damaged inside a sound file are found by the quick check.
    void emptyOrDamagedFileIsReportedAndKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        // An empty file, a long text file, and a file whose start is not that of a SQLite
        // database.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a letter") << QByteArray("Dit is geen databank maar een brief.\n").repeated(200);
        QTest::newRow("damaged start") << QByteArray("SQLite format 2").append(QByteArray(8000, '\x01'));
    }
    void emptyOrDamagedFileIsReportedAndKept()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("TavoDierenHotel.db"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        try {
            // The open must fail with CannotOpen, naming the native path and saying that the file
            // was left untouched; its bytes stay the same and no -wal file appears.
            Database::OpenSqlite(path);
            QFAIL("expected a refusal");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::CannotOpen);
            QVERIFY2(e.description.contains(QDir::toNativeSeparators(path)) && e.description.contains(QStringLiteral("onaangeroerd")),
                     qPrintable(e.description));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    void damagedPagesAreFoundByTheQuickCheck()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("TavoDierenHotel.db"));
        {
            // Builds a sound file of 3000 indexed rows in one transaction. An empty quick check
            // means no damage, and the truncating checkpoint moves the log into the main file, so
            // the damage made below lands on real pages.
            std::unique_ptr<Database> db = Database::OpenSqlite(path);
            db->Execute(QStringLiteral("CREATE TABLE t (x INTEGER PRIMARY KEY, y TEXT)"));
            db->Execute(QStringLiteral("CREATE INDEX ix_t_y ON t (y)"));
            TransGuard tx(*db, true);
            for (int i = 0; i < 3000; ++i)
                db->Execute(QStringLiteral("INSERT INTO t (y) VALUES (:y)"), {{QStringLiteral(":y"), QStringLiteral("rij %1 ").arg(i).repeated(5)}});
            tx.Commit();
            QCOMPARE(db->Dialect().QuickCheck(*db), QString());
            db->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        QVERIFY(size > 40000);
        // Overwrites 8192 bytes in the middle of the file; the quick check must then return text.
        f.seek(size / 2);
        f.write(QByteArray(8192, '\xA5'));
        f.close();
        std::unique_ptr<Database> db = Database::OpenSqlite(path);
        QVERIFY(!db->Dialect().QuickCheck(*db).isEmpty());
    }

    void databaseFilesAreTheOwnersOnly()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("TavoDierenHotel.db"));
        {
            std::unique_ptr<Database> db = Database::OpenSqlite(path);
            db->Execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
            db->Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
            // The main file and the -wal and -shm files that exist have no group or other bits;
            // the -wal file must exist while the connection is open.
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                if (QFile::exists(path + suffix))
                    QCOMPARE(QFile::permissions(path + suffix) & kOthers, QFileDevice::Permissions());
            QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
        }
        // A file that others could read is narrowed when it is opened.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        std::unique_ptr<Database> db = Database::OpenSqlite(path);
        QCOMPARE(QFile::permissions(path) & kOthers, QFileDevice::Permissions());
    }

    // Two desks save rows they read: each field's fate follows from what was read, what was typed
    // and what is stored now.
    void rowMergeFieldFates_data()
    {
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QVariant>("read");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("fate");
        using F = RowMerge::Fate;
        // FateOf compares typed, read and stored. Typed equal to read is Untouched, whatever is
        // stored; typed that differs while stored equals read is Write; typed equal to stored is
        // AlreadyStored; all three different is Conflict. Null equals empty text, 7 equals "7", 4
        // equals 4.0, but a noon date differs from the stored midnight text.
        QTest::newRow("left alone, other desk changed it") << QVariant(2.5) << QVariant(2.5) << QVariant(3.0) << int(F::Untouched);
        QTest::newRow("typed, nobody else") << QVariant(u"b"_s) << QVariant(u"a"_s) << QVariant(u"a"_s) << int(F::Write);
        QTest::newRow("typed what is stored") << QVariant(4) << QVariant(3) << QVariant(4.0) << int(F::AlreadyStored);
        QTest::newRow("both changed") << QVariant(u"b"_s) << QVariant(u"a"_s) << QVariant(u"c"_s) << int(F::Conflict);
        QTest::newRow("null and empty text alike") << QVariant(u""_s) << QVariant() << QVariant(u"x"_s) << int(F::Untouched);
        QTest::newRow("stored number as text") << QVariant(7) << QVariant(u"7"_s) << QVariant(u"8"_s) << int(F::Untouched);
        QTest::newRow("date and its stored text") << QVariant(QDateTime(QDate(2026, 5, 1), QTime(12, 0)))
                                                  << QVariant(u"2026-05-01 00:00:00"_s) << QVariant(u"2026-05-01 00:00:00"_s)
                                                  << int(F::Write);
        QTest::newRow("emptied over a change") << QVariant() << QVariant(u"a"_s) << QVariant(u"c"_s) << int(F::Conflict);
    }
    void rowMergeFieldFates()
    {
        QFETCH(QVariant, typed);
        QFETCH(QVariant, read);
        QFETCH(QVariant, stored);
        QFETCH(int, fate);
        QCOMPARE(int(RowMerge::FateOf(typed, read, stored)), fate);
    }

    // A row is the unit of a save: A's typing that meets B's change holds back the whole row;
    // fields that make one value are written all or none, compared as one; a rule checked on the
    // row as it would be stored holds it back too. Alone, or beside B's other fields, A's row is written.
    void rowMergeKeepsARowWhole_data()
    {
        QTest::addColumn<QVariantMap>("deskB");  // B's change of the row (Code n1, Title een, Amount 10)
        QTest::addColumn<QVariantMap>("deskA");  // A's typing
        QTest::addColumn<bool>("together");      // Title and Amount are one value
        QTest::addColumn<QString>("stored");     // Code/Title/Amount after A's save
        QTest::addColumn<QString>("held");       // the conflicts' fields, or "broken"; "": written
        const QVariantMap none;
        QTest::newRow("alone") << none << QVariantMap{{u"Code"_s, u"x"_s}, {u"Title"_s, u"EEN"_s}} << false << u"x/EEN/10"_s << QString();
        QTest::newRow("B's title, A's code") << QVariantMap{{u"Title"_s, u"B"_s}} << QVariantMap{{u"Code"_s, u"x"_s}} << false
                                             << u"x/B/10"_s << QString();
        // A's code alone would be written, but the title typed by both desks holds back the whole
        // row, so Code stays n1.
        QTest::newRow("both titles, A's code too") << QVariantMap{{u"Title"_s, u"B"_s}} << QVariantMap{{u"Code"_s, u"x"_s}, {u"Title"_s, u"EEN"_s}}
                                                   << false << u"n1/B/10"_s << u"title"_s;
        // Title and Amount count as one value, so B's title and A's amount conflict, and the
        // conflict is named by Title.
        QTest::newRow("one value: B's title, A's amount") << QVariantMap{{u"Title"_s, u"B"_s}} << QVariantMap{{u"Amount"_s, 12.0}} << true
                                                          << u"n1/B/10"_s << u"title"_s;
        // Code is outside the group, so B's code stays and A's amount is written beside it.
        QTest::newRow("one value: B's code, A's amount") << QVariantMap{{u"Code"_s, u"y"_s}} << QVariantMap{{u"Amount"_s, 12.0}} << true
                                                         << u"y/een/12"_s << QString();
        QTest::newRow("one value: both the same") << QVariantMap{{u"Title"_s, u"B"_s}, {u"Amount"_s, 12.0}}
                                                  << QVariantMap{{u"Title"_s, u"B"_s}, {u"Amount"_s, 12.0}} << true << u"n1/B/12"_s << QString();
        // The rule sees the row with A's amount of 120 and returns "te veel", so nothing of A's is
        // written.
        QTest::newRow("rule: an amount over 100") << none << QVariantMap{{u"Code"_s, u"x"_s}, {u"Amount"_s, 120.0}} << false << u"n1/een/10"_s
                                                  << u"broken"_s;
    }
    void rowMergeKeepsARowWhole()
    {
        QFETCH(QVariantMap, deskB);
        QFETCH(QVariantMap, deskA);
        QFETCH(bool, together);
        QFETCH(QString, stored);
        QFETCH(QString, held);
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        Database& a = env.db();
        const qint64 one = a.Insert(u"tblNotes"_s, {{u"Code"_s, u"n1"_s}, {u"Title"_s, u"een"_s}, {u"Amount"_s, 10.0}});
        // ReadOf keeps the row as A read it, before B changes anything.
        const QVariantMap read = RowMerge::ReadOf(a.Open(u"SELECT * FROM tblNotes WHERE ID = :p"_s, {{u":p"_s, one}}));
        if (!deskB.isEmpty()) {
            std::unique_ptr<Database> b = otherWorkstation(a);
            Params p;
            for (auto it = deskB.constBegin(); it != deskB.constEnd(); ++it)
                p.append({it.key(), it.value()});
            b->Update(u"tblNotes"_s, u"ID"_s, one, p);
        }
        Params typed;
        for (auto it = deskA.constBegin(); it != deskA.constEnd(); ++it)
            typed.append({it.key(), it.value()});
        RowMerge::Rules rules;
        if (together)
            rules.together = {{u"Title"_s, u"Amount"_s}};
        // The check returns empty text when the row as it would be stored passes, and the reason
        // when it does not.
        rules.check = [](const QVariantMap& row) {
            return RowMerge::ValueIn(row, u"Amount"_s).toDouble() > 100 ? u"te veel"_s : QString();
        };
        TransGuard t(a, true);
        // Stored reads the table's current rows inside A's write transaction, for RowMerge to
        // compare against.
        RowMerge::Stored rows(a, u"tblNotes"_s);
        const RowMerge::Outcome o = RowMerge::Update(a, rows, one, typed, read, rules);
        t.Commit();
        QCOMPARE(a.Scalar(u"SELECT Code || '/' || Title || '/' || CAST(Amount AS INTEGER) FROM tblNotes WHERE ID = :p"_s, {{u":p"_s, one}}).toString(),
                 stored);
        QCOMPARE(o.HeldBack(), !held.isEmpty());
        QCOMPARE(o.Saved(), held.isEmpty());
        if (held == u"broken"_s) {
            QCOMPARE(o.broken, u"te veel"_s);
        } else if (!held.isEmpty()) {
            QCOMPARE(o.conflicts.size(), 1);
            QCOMPARE(o.conflicts[0].field.toLower(), held);
        }
        // A row held back has written no field.
        if (o.HeldBack())
            QVERIFY(o.written.isEmpty());
    }

    // Desk A read two rows; desk B changes and deletes meanwhile; A's save writes only what A typed.
    void rowMergeKeepsTheOtherDesksChanges()
    {
        TestEnv env(false);
        Schema::Declare(notesTable());
        Schema::Ensure(env.db());
        Database& a = env.db();
        const qint64 one = a.Insert(u"tblNotes"_s, {{u"Code"_s, u"n1"_s}, {u"Title"_s, u"een"_s}, {u"Amount"_s, 10.0}});
        const qint64 two = a.Insert(u"tblNotes"_s, {{u"Code"_s, u"n2"_s}, {u"Title"_s, u"twee"_s}, {u"Amount"_s, 20.0}});
        const qint64 three = a.Insert(u"tblNotes"_s, {{u"Code"_s, u"n3"_s}, {u"Title"_s, u"drie"_s}, {u"Amount"_s, 30.0}});
        QHash<qint64, QVariantMap> read;
        for (Recordset rs = a.Open(u"SELECT * FROM tblNotes"_s); !rs.IsEOF(); rs.MoveNext())
            read.insert(rs.Long(u"ID"_s), RowMerge::ReadOf(rs));

        std::unique_ptr<Database> b = otherWorkstation(a);
        b->Execute(u"UPDATE tblNotes SET Amount = 11 WHERE ID = :p"_s, {{u":p"_s, one}});
        b->Execute(u"UPDATE tblNotes SET Title = 'TWEE' WHERE ID = :p"_s, {{u":p"_s, two}});
        b->Execute(u"UPDATE tblNotes SET Amount = 33 WHERE ID = :p"_s, {{u":p"_s, three}});
        const qint64 gone = three;

        TransGuard t(a, true);
        RowMerge::Stored stored(a, u"tblNotes"_s);
        // One: A types the title, leaves the amount as read: B's amount stays.
        RowMerge::Outcome o1 = RowMerge::Update(a, stored, one, {{u"Title"_s, u"EEN"_s}, {u"Amount"_s, 10.0}}, read[one]);
        QVERIFY(o1.Clean());
        QCOMPARE(o1.written.size(), 1);
        // Two: both typed the title: the stored one stays and is named.
        RowMerge::Outcome o2 = RowMerge::Update(a, stored, two, {{u"Title"_s, u"Twee!"_s}}, read[two]);
        QCOMPARE(o2.conflicts.size(), 1);
        QCOMPARE(o2.conflicts[0].stored.toString(), u"TWEE"_s);
        QCOMPARE(o2.conflicts[0].typed.toString(), u"Twee!"_s);
        // Three: A deletes a row B changed: kept, with the field B changed.
        RowMerge::Outcome o3 = RowMerge::Delete(a, stored, gone, read[gone]);
        QCOMPARE(o3.conflicts.size(), 1);
        QCOMPARE(o3.conflicts[0].field.toLower(), u"amount"_s);
        t.Commit();

        QCOMPARE(a.Scalar(u"SELECT Title || '/' || CAST(Amount AS INTEGER) FROM tblNotes WHERE ID = :p"_s, {{u":p"_s, one}}).toString(), u"EEN/11"_s);
        QCOMPARE(a.Scalar(u"SELECT Title FROM tblNotes WHERE ID = :p"_s, {{u":p"_s, two}}).toString(), u"TWEE"_s);
        QCOMPARE(a.Scalar(u"SELECT COUNT(*) FROM tblNotes WHERE ID = :p"_s, {{u":p"_s, three}}).toInt(), 1);

        // A row B deleted is not written again, and deleting it again is reported gone.
        b->Execute(u"DELETE FROM tblNotes WHERE ID = :p"_s, {{u":p"_s, two}});
        TransGuard t2(a, true);
        // Stored can take a filter with its bound parameters; row two, deleted by B, is reported
        // gone by both Update and Delete.
        RowMerge::Stored again(a, u"tblNotes"_s, u"Code <> :pCode"_s, {{u":pCode"_s, u"zz"_s}});
        QVERIFY(RowMerge::Update(a, again, two, {{u"Title"_s, u"x"_s}}, read[two]).gone);
        QVERIFY(RowMerge::Delete(a, again, two, read[two]).gone);
        // A desk alone deletes what it read.
        RowMerge::Outcome alone = RowMerge::Delete(a, again, one, RowMerge::ReadOf(a.Open(u"SELECT * FROM tblNotes WHERE ID = :p"_s, {{u":p"_s, one}})));
        QVERIFY(alone.Clean());
        t2.Commit();
        QCOMPARE(a.Scalar(u"SELECT COUNT(*) FROM tblNotes"_s).toInt(), 1);
        // ShowValue shows Null as "(leeg)", a number with two decimals and a comma, and stored
        // date text as day/month/year.
        QCOMPARE(RowMerge::ShowValue(QVariant()), u"(leeg)"_s);
        QCOMPARE(RowMerge::ShowValue(21.5), u"21,50"_s);
        QCOMPARE(RowMerge::ShowValue(u"2026-05-01 00:00:00"_s), u"01/05/2026"_s);
    }

    // The server's lock errors (two desks waiting for each other, a lock held too long) reach the
    // user in Dutch, the server's own words after them for the helpdesk (a lock held too long is
    // told as every wait that ran out, without them); the number stays the lock conflict's.
    void serverLockErrorsInDutch_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("told");
        // Each row gives a server error code, the server's text, the DbErr number expected and the
        // Dutch text expected.
        QTest::newRow("deadlock") << u"40P01"_s << u"deadlock detected"_s << DbErr::CouldNotLockTable << u"wachtten op elkaar"_s;
        QTest::newRow("lock timeout") << u"55P03"_s << u"canceling statement due to lock timeout"_s << DbErr::RecordLocked
                                      << QString::fromUtf8(Database::kLockWaitOver);
        QTest::newRow("serialization") << u"40001"_s << u"could not serialize access due to concurrent update"_s << DbErr::CouldNotLock
                                       << u"tegelijk"_s;
    }
    void serverLockErrorsInDutch()
    {
        QFETCH(QString, state);
        QFETCH(QString, said);
        QFETCH(int, number);
        QFETCH(QString, told);
        if (!TestDb::WantsPostgres())
            QSKIP("only a database server reports these");
        TestEnv env(false);
        // The server's error as it reports it, with its code.
        env.db().Execute(u"CREATE FUNCTION pg_temp.tavo_fail(state text, said text) RETURNS void AS $$ BEGIN RAISE EXCEPTION USING "
                         "ERRCODE = state, MESSAGE = said; END $$ LANGUAGE plpgsql"_s);
        // A handler that never waits, so a lock error comes back at once; it is cleared on both
        // paths before the checks.
        Database::SetLockHandler([](const DbError&, int) { return false; });
        try {
            env.db().Execute(u"SELECT pg_temp.tavo_fail(:pState, :pSaid)"_s, {{u":pState"_s, state}, {u":pSaid"_s, said}});
            Database::SetLockHandler({});
            QFAIL("expected the server's error");
        } catch (const DbError& e) {
            Database::SetLockHandler({});
            QCOMPARE(e.number, number);
            QVERIFY(DbErr::IsLockConflict(e.number));
            // A wait that ran out is told without the server's words; the others keep them for the helpdesk.
            if (e.number == DbErr::RecordLocked)
                QCOMPARE(e.description, told);
            else
                QVERIFY2(e.description.contains(told) && e.description.indexOf(said) > e.description.indexOf(told), qPrintable(e.description));
        }
    }

    void missingDatabaseGivesDutchMessage()
    {
        if (TestDb::WantsPostgres()) {
            PgConfig c = TestDb::ServerConfig();
            c.port = 1;  // nobody listens there
            // The password must not show up in the error text.
            c.password = QStringLiteral("verysecret");
            try {
                Database::OpenPostgres(c);
                QFAIL("expected a refusal");
            } catch (const DbError& e) {
                QCOMPARE(e.number, DbErr::CannotOpen);
                QVERIFY(e.description.contains(QStringLiteral("weigert de verbinding")));
                QVERIFY(!e.description.contains(QStringLiteral("verysecret")));
            }
            return;
        }
        try {
            // The folder does not exist, so the file cannot be created.
            Database::OpenSqlite(QStringLiteral("/nonexistent-folder/x/TavoDierenHotel.db"));
            QFAIL("expected a refusal");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErr::CannotOpen);
            QVERIFY(e.description.contains(QStringLiteral("kan niet geopend worden")));
        }
    }
};

QTEST_MAIN(DatabaseTest)
#include "Database_test.moc"
