#include "board/BoardSchema.h"
#include "core/db/ChangeLog.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "tests/support/TestDb.h"

#include <QtTest>

// The log of changed rows, read by one desk while another writes: every change to a watched field,
// every row written or deleted, is seen once the writer has committed, and nothing else is.
class ChangeLogTest : public QObject {
    Q_OBJECT
    static QString s(const char* t) { return QString::fromUtf8(t); }
    static QSet<qint64> keys(const ChangeLog::Reader::Changes& c, const char* table) { return c.keys.value(s(table)); }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void seesWhatAnotherDeskChanged()
    {
        TestEnv env;
        std::unique_ptr<Database> other = env.OpenAnother();
        const qint64 cust = other->Insert(s("tblCustomers"), {{s("LastName"), s("Janssens")}});
        const qint64 res = other->Insert(s("tblReservations"), {{s("CustID"), cust}, {s("ResState"), s("R")}});
        ChangeLog::Reader reader{board::ChangeLogTables()};
        QVERIFY(reader.Read(env.db()).forgetAll);

        // A field the reader does not show writes no note.
        const auto notes = [&] { return env.db().Scalar(s("SELECT COUNT(*) FROM tblChangeLog")).toLongLong(); };
        const qint64 before = notes();
        other->Execute(s("UPDATE tblReservations SET ResPerson = 'x' WHERE ID = :i"), {{s(":i"), res}});
        other->Execute(s("UPDATE tblCustomers SET Street = 'Kerkstraat' WHERE ID = :i"), {{s(":i"), cust}});
        QCOMPARE(notes(), before);
        QVERIFY(!reader.Read(env.db()).forgetAll);

        // A server may tell a change again while any transaction older than it runs (another
        // test's, here): what must be told is told, whatever else comes along.
        other->Execute(s("UPDATE tblReservations SET ResState = 'O' WHERE ID = :i"), {{s(":i"), res}});
        other->Execute(s("UPDATE tblCustomers SET FirstName = 'Jan' WHERE ID = :i"), {{s(":i"), cust}});
        const qint64 added = other->Insert(s("tblReservations"), {{s("CustID"), cust}});
        const ChangeLog::Reader::Changes c = reader.Read(env.db());
        QVERIFY(!c.forgetAll);
        QVERIFY(keys(c, "tblreservations").contains(QSet<qint64>{res, added}));
        QVERIFY(keys(c, "tblcustomers").contains(cust));

        other->Execute(s("DELETE FROM tblReservations WHERE ID = :i"), {{s(":i"), added}});
        QVERIFY(keys(reader.Read(env.db()), "tblreservations").contains(added));

        reader.Reset();
        QVERIFY(reader.Read(env.db()).forgetAll);
    }

    void linesNotedUnderTheirReservation()
    {
        // The payment marks read a reservation again when its stays, extras or payments change:
        // those are noted under the reservation's key, a line moved to another reservation under
        // both, and a change to a field no mark counts not at all.
        TestEnv env;
        std::unique_ptr<Database> other = env.OpenAnother();
        const qint64 res = other->Insert(s("tblReservations"), {{s("ResState"), s("I")}});
        const qint64 to = other->Insert(s("tblReservations"), {{s("ResState"), s("I")}});
        ChangeLog::Reader reader{board::ChangeLogTables()};
        reader.Read(env.db());
        const qint64 stay = other->Insert(s("tblRents"), {{s("ResID"), res}, {s("SubTotal"), 20.0}});
        const qint64 extra = other->Insert(s("tblHires"), {{s("ResID"), res}, {s("SubTotal"), 2.5}});
        const qint64 payment = other->Insert(s("tblPayments"), {{s("ResID"), res}, {s("Total"), 10.0}});
        ChangeLog::Reader::Changes c = reader.Read(env.db());
        for (const char* table : {"tblrents", "tblhires", "tblpayments"})
            QVERIFY2(keys(c, table).contains(res), table);

        const auto notes = [&] { return env.db().Scalar(s("SELECT COUNT(*) FROM tblChangeLog")).toLongLong(); };
        const qint64 before = notes();
        other->Execute(s("UPDATE tblRents SET NameOccupant = 'Rex' WHERE ID = :i"), {{s(":i"), stay}});
        other->Execute(s("UPDATE tblPayments SET [Desc] = 'cash' WHERE ID = :i"), {{s(":i"), payment}});
        QCOMPARE(notes(), before);

        other->Execute(s("UPDATE tblRents SET ResID = :r WHERE ID = :i"), {{s(":r"), to}, {s(":i"), stay}});
        other->Execute(s("UPDATE tblHires SET ForRentID = :s WHERE ID = :i"), {{s(":s"), stay}, {s(":i"), extra}});
        other->Execute(s("UPDATE tblPayments SET Total = 12 WHERE ID = :i"), {{s(":i"), payment}});
        c = reader.Read(env.db());
        QVERIFY(keys(c, "tblrents").contains(QSet<qint64>{res, to}));
        QVERIFY(keys(c, "tblhires").contains(res));
        QVERIFY(keys(c, "tblpayments").contains(res));
        other->Execute(s("DELETE FROM tblPayments WHERE ID = :i"), {{s(":i"), payment}});
        QVERIFY(keys(reader.Read(env.db()), "tblpayments").contains(res));
    }

    void changeCommittedAfterARead()
    {
        // The writer's note is written before the reader reads, and committed after: the reader
        // must still see it at its next read.
        TestEnv env;
        const qint64 res = env.db().Insert(s("tblReservations"), {{s("ResState"), s("R")}});
        std::unique_ptr<Database> other = env.OpenAnother();
        ChangeLog::Reader reader{board::ChangeLogTables()};
        reader.Read(env.db());
        const qint64 before = env.db().Scalar(s("SELECT COUNT(*) FROM tblChangeLog")).toLongLong();
        other->BeginTrans(true);
        other->Execute(s("UPDATE tblReservations SET ResState = 'I' WHERE ID = :i"), {{s(":i"), res}});
        reader.Read(env.db());
        other->CommitTrans();
        QVERIFY(keys(reader.Read(env.db()), "tblreservations").contains(res));
        // A change rolled back leaves no note.
        other->BeginTrans(true);
        other->Execute(s("UPDATE tblReservations SET ResState = 'U' WHERE ID = :i"), {{s(":i"), res}});
        other->Rollback();
        QCOMPARE(env.db().Scalar(s("SELECT COUNT(*) FROM tblChangeLog")).toLongLong(), before + 1);
    }

    void aHeldRowIsNoChange()
    {
        // A command holds the rows its window showed by writing each to itself: that notes
        // nothing. A watched field that changed is noted, also when only its case changed.
        TestEnv env;
        std::unique_ptr<Database> other = env.OpenAnother();
        const qint64 cust = other->Insert(s("tblCustomers"), {{s("LastName"), s("Janssens")}});
        const qint64 res = other->Insert(s("tblReservations"), {{s("CustID"), cust}, {s("ResState"), s("R")}});
        const qint64 stay = other->Insert(s("tblRents"), {{s("ResID"), res}, {s("SubTotal"), 20.0}});
        ChangeLog::Reader reader{board::ChangeLogTables()};
        reader.Read(env.db());
        const auto notes = [&] { return env.db().Scalar(s("SELECT COUNT(*) FROM tblChangeLog")).toLongLong(); };
        const qint64 before = notes();
        {
            TransGuard hold(*other, true);
            RowMerge::Stored reservations(*other, s("tblReservations"), s("ID = :i"), {{s(":i"), res}});
            RowMerge::Stored customers(*other, s("tblCustomers"), s("ID = :i"), {{s(":i"), cust}});
            RowMerge::Stored stays(*other, s("tblRents"), s("ResID = :i"), {{s(":i"), res}}, s("ResID"));
            QVERIFY(reservations.Find(res) && customers.Find(cust) && stays.Find(res));
            hold.Commit();
        }
        QCOMPARE(notes(), before);
        other->Execute(s("UPDATE tblCustomers SET LastName = 'JANSSENS' WHERE ID = :i"), {{s(":i"), cust}});
        other->Execute(s("UPDATE tblRents SET SubTotal = 20.0, DateTo = :d WHERE ID = :i"), {{s(":d"), QDate(2026, 12, 20)}, {s(":i"), stay}});
        const ChangeLog::Reader::Changes c = reader.Read(env.db());
        QVERIFY(!c.forgetAll);
        QVERIFY(keys(c, "tblcustomers").contains(cust));
        QVERIFY(keys(c, "tblrents").contains(res));
        QCOMPARE(notes(), before + 2);
    }

    void notesOfOtherTablesKeepWhatTheReaderKept()
    {
        // Invoice addresses renumbered at another desk write more notes than a reader takes in at
        // once; the board, which reads none of them, keeps what it kept.
        TestEnv env;
        std::unique_ptr<Database> other = env.OpenAnother();
        const qint64 res = other->Insert(s("tblReservations"), {{s("ResState"), s("R")}});
        ChangeLog::Reader reader{board::ChangeLogTables()};
        reader.Read(env.db());
        {
            TransGuard trans(*other, true);
            other->Execute(s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :pMany) "
                             "INSERT INTO tblFacturatie (Naam) SELECT 'Adres ' || CAST(i AS TEXT) FROM n"),
                           {{s(":pMany"), ChangeLog::Reader::kMostNotes + 1000}});
            trans.Commit();
        }
        other->Execute(s("UPDATE tblReservations SET ResState = 'O' WHERE ID = :i"), {{s(":i"), res}});
        const ChangeLog::Reader::Changes c = reader.Read(env.db());
        QVERIFY(!c.forgetAll);
        QVERIFY(keys(c, "tblreservations").contains(res));
        QVERIFY(!c.keys.contains(s("tblfacturatie")));
    }

    void pruneTakesOldNotesOnly()
    {
        TestEnv env;
        Database& db = env.db();
        const QDateTime now(QDate(2026, 12, 12), QTime(10, 0));
        for (const QDateTime& at : {now.addDays(-8), now.addDays(-7).addSecs(60), now})
            db.Insert(ChangeLog::kTable, {{s("TableName"), s("tblReservations")}, {s("RowID"), 1}, {s("Moment"), at}});
        ChangeLog::Prune(db, now);
        QCOMPARE(db.Scalar(s("SELECT COUNT(*) FROM tblChangeLog")).toInt(), 2);
        // Notes taken away never give their numbers again: a reader's mark stays behind new notes.
        ChangeLog::Reader reader{board::ChangeLogTables()};
        reader.Read(db);
        db.Execute(s("DELETE FROM tblChangeLog"));
        const qint64 res = db.Insert(s("tblReservations"), {{s("ResState"), s("R")}});
        QVERIFY(keys(reader.Read(db), "tblreservations").contains(res));
    }
};

QTEST_MAIN(ChangeLogTest)
#include "ChangeLog_test.moc"
