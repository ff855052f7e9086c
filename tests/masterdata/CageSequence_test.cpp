/*
 * Tests the CageSequence functions: Apply's list edits, saving and reading the stored cage order,
 * rollback of a failed save, delete refusals, duplicate-name checks and cleaning rows. The press
 * tests write a cage order as a short string, turn it into a Line list, let Apply change it, and
 * compare the result back as a string together with the returned selection. Each database test
 * starts from its own TestEnv and a freshly built FixtureHotel, so the tests share no state.
 */
#include "core/db/Database.h"
#include "masterdata/CageSequence.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;
using namespace CageSequence;

namespace {
// Lines written as text: a letter is a cage, "-" a separator.
QList<Line> lines(const QString& text)
{
    QList<Line> out;
    for (QChar c : text)
        out << (c == u'-' ? Line{} : Line{c.unicode(), QString(c)});
    return out;
}
QString text(const QList<Line>& l)
{
    QString out;
    for (const Line& x : l)
        out += x.IsSeparator() ? u"-"_s : x.name;
    return out;
}
}  // namespace

class CageSequenceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void presses_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("press");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("selectedAfter");
        // presses() casts these ints to Press, so each must equal the matching enumerator.
        const int up = 0, down = 1, insert = 2, remove = 3;
        QTest::newRow("up: first row stays") << u"ABC"_s << 0 << up << u"ABC"_s << 0;
        QTest::newRow("up: cage over cage") << u"ABC"_s << 2 << up << u"ACB"_s << 1;
        // Index 2 is B; moving it up past the separator gives "AB-C", and the selection follows B
        // to index 1.
        QTest::newRow("up: cage over separator") << u"A-BC"_s << 2 << up << u"AB-C"_s << 1;
        // Moving B up leaves "AB-"; the separator would end the list, so it is dropped, giving
        // "AB" with B still selected at index 1.
        QTest::newRow("up: separator left last goes") << u"A-B"_s << 2 << up << u"AB"_s << 1;
        QTest::newRow("up: separator to the top goes") << u"A-B"_s << 1 << up << u"AB"_s << 0;
        QTest::newRow("up: separator over cage") << u"AB-C"_s << 2 << up << u"A-BC"_s << 1;
        QTest::newRow("down: last row stays") << u"ABC"_s << 2 << down << u"ABC"_s << 2;
        QTest::newRow("down: cage under cage") << u"ABC"_s << 0 << down << u"BAC"_s << 1;
        QTest::newRow("down: cage under separator") << u"AB-C"_s << 1 << down << u"A-BC"_s << 2;
        QTest::newRow("down: separator left first goes") << u"A-B"_s << 0 << down << u"AB"_s << 0;
        QTest::newRow("down: separator to the end goes") << u"A-B"_s << 1 << down << u"AB"_s << 1;
        QTest::newRow("down: separator under cage") << u"A-BC"_s << 1 << down << u"AB-C"_s << 2;
        // A separator goes in after the selected cage and the selection stays on it; the next
        // three rows show that nothing is inserted after the last row or next to a separator.
        QTest::newRow("insert below a cage") << u"ABC"_s << 0 << insert << u"A-BC"_s << 0;
        QTest::newRow("insert below the last row") << u"ABC"_s << 2 << insert << u"ABC"_s << 2;
        QTest::newRow("insert above a separator") << u"A-B"_s << 0 << insert << u"A-B"_s << 0;
        QTest::newRow("insert on a separator") << u"A-B"_s << 1 << insert << u"A-B"_s << 1;
        // After the separator is removed, index 1 now points at B.
        QTest::newRow("remove a separator") << u"A-B"_s << 1 << remove << u"AB"_s << 1;
        QTest::newRow("remove is for separators only") << u"A-B"_s << 0 << remove << u"A-B"_s << 0;
    }
    void presses()
    {
        QFETCH(QString, before);
        QFETCH(int, selected);
        QFETCH(int, press);
        QFETCH(QString, after);
        QFETCH(int, selectedAfter);
        QList<Line> l = lines(before);
        // Apply changes l in place and returns the new selected index.
        const int sel = Apply(l, selected, static_cast<Press>(press));
        QCOMPARE(text(l), after);
        QCOMPARE(sel, selectedAfter);
    }

    // The order with separators is stored numbered from 1 and read back as it was; active cages
    // left out get places after it.
    void orderRoundTrip()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        QList<Line> order = StoredOrder(db);
        // Before any save, the fixture's cage without a place is read back last.
        QCOMPARE(order.last().cageId, f.cageNoPlace);
        order = {Line{f.cageC1, u"Kattenkooi 1"_s}, Line{}, Line{f.cageK1, u"Kooi 1"_s}, Line{f.cageK2, u"Kooi 2"_s}};
        SaveOrder(db, order);
        // Positions count from 1: C1 is 1, so the separator, stored with ItemsID 0, is 2.
        QCOMPARE(db.Scalar(u"SELECT Sequence FROM tblCagesSequence WHERE ItemsID = 0"_s).toInt(), 2);
        const QList<Line> back = StoredOrder(db);
        // The four saved lines come first, then five more lines, which by the comment above are
        // the active cages left out of the saved order.
        QCOMPARE(back.size(), 9);
        QCOMPARE(back.at(0).cageId, f.cageC1);
        QVERIFY(back.at(1).IsSeparator());
        QCOMPARE(back.at(3).cageId, f.cageK2);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblCagesSequence WHERE Sequence = 999"_s).toInt(), 0);
        QVERIFY(!text(AlphabeticalOrder(db)).contains(u'-'));
    }

    // A failure half-way leaves the old order whole.
    void failureKeepsOldOrder()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QString before = text(StoredOrder(db));
        const QList<Line> order{Line{f.cageG1, u"Garage 1"_s}, Line{}, Line{f.cageK1, u"Kooi 1"_s}, Line{f.cageK2, u"Kooi 2"_s}};
        QVERIFY_THROWS_EXCEPTION(DbError, SaveOrder(db, order, [](int line) {
                                     if (line == 2)
                                         throw DbError(3146, u"schijf vol"_s);
                                 }));
        // A level of 0 shows the transaction was closed after the throw, before the stored order
        // is compared with the one read at the start.
        QCOMPARE(db.TransLevel(), 0);
        QCOMPARE(text(StoredOrder(db)), before);
    }

    // Deleting: never the last active cage, never a cage with stays; double active names.
    void refusalsAndNames()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // The tests show critical stays false for the reservations refusal and becomes true for
        // the last-active-cage refusal.
        bool critical = false;
        QCOMPARE(DeleteRefusal(db, f.cageK1, true, critical), u"Voor deze kooi zijn reeds reservaties gemaakt!\nU kan de kooi op Passief zetten"_s);
        QVERIFY(!critical);
        QVERIFY(DeleteRefusal(db, f.cageNoPlace, true, critical).isEmpty());
        // Every other cage is made passive, so cageNoPlace is the only active one.
        db.Execute(u"UPDATE tblCages SET ActiveID = 0 WHERE ID <> :k"_s, {{u":k"_s, f.cageNoPlace}});
        QCOMPARE(DeleteRefusal(db, f.cageNoPlace, true, critical), u"Er moet steeds één kooi actief staan"_s);
        QVERIFY(critical);
        // K1 is made active again under the name 'KOOI 2' next to the active K2, and
        // DoubleRoomNames reports one duplicated name.
        db.Execute(u"UPDATE tblCages SET ActiveID = 1, Name = 'KOOI 2' WHERE ID = :k"_s, {{u":k"_s, f.cageK1}});
        db.Execute(u"UPDATE tblCages SET ActiveID = 1 WHERE ID = :k"_s, {{u":k"_s, f.cageK2}});
        QCOMPARE(DoubleRoomNames(db).size(), 1);
        QCOMPARE(DoubleNamesMessage({u"A"_s, u"B"_s}), u"De namen 'A', 'B' komen meermaals voor bij de aktieve kooien.\nGelieve dit eerst te verbeteren"_s);
        db.Execute(u"DELETE FROM tblRoomsCleaned"_s);
        // After the table is emptied, AddCleaningRows refills it with 8 rows, none for the garage
        // G1.
        AddCleaningRows(db);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblRoomsCleaned"_s).toInt(), 8);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblRoomsCleaned WHERE RoomID = :g"_s, {{u":g"_s, f.cageG1}}).toInt(), 0);
    }
};

QTEST_MAIN(CageSequenceTest)
#include "CageSequence_test.moc"
