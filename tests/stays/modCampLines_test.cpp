#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/RowMerge.h"
#include "core/ui/CHFGrid.h"
#include "core/util/modMath.h"
#include "reservation/LineEdits.h"
#include "reservation/ResLineQueries.h"
#include "stays/modCampLines.h"
#include "stays/modCampReservations.h"
#include "stays/ui/GridLines.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
qint64 count(const QString& sql, const Params& p = {}) { return gDB->Scalar(sql, p).toLongLong(); }
qint64 count(const QString& sql, qint64 id) { return count(sql, {{u":id"_s, id}}); }

// A grid of the editor filled as the editor fills it.
struct EditorGrid {
    CHFGrid grid;
    GridLines lines{grid};
    modCamp::HeldBack held;  // what the saves held back
    EditorGrid(Recordset rs, const QString& visible) { grid.ShowDataRS(rs, visible); }
    int rowOf(qint64 id) const
    {
        const int col = grid.ColIndex(u"ID"_s);
        for (int r = 1; r < grid.Grid().Rows(); ++r)
            if (grid.Grid().TextMatrix(r, col) == QString::number(id))
                return r;
        return -1;
    }
    QString cell(int row, const QString& column) const { return grid.Grid().TextMatrix(row, grid.ColIndex(column)); }
    void set(int row, const QString& column, const QString& text) { grid.Grid().SetTextMatrix(row, grid.ColIndex(column), text); }
    // Appends a line as the dialogs leave a new one: named, no ID yet.
    int addLine()
    {
        grid.AddRow(QString::number(grid.Rows() + 1));
        return grid.Grid().Rows() - 1;
    }
};

std::unique_ptr<EditorGrid> rents(qint64 resId)
{
    return std::make_unique<EditorGrid>(ResLineQueries::RentLines(*gDB, resId), ResLineQueries::RentVisible());
}
std::unique_ptr<EditorGrid> hires(qint64 resId)
{
    return std::make_unique<EditorGrid>(ResLineQueries::HireLines(*gDB, resId), ResLineQueries::HireVisible());
}
std::unique_ptr<EditorGrid> payments(qint64 resId)
{
    return std::make_unique<EditorGrid>(ResLineQueries::PayLines(*gDB, resId), ResLineQueries::PayVisible());
}

QString appLog()
{
    QFile f(gAppLogFile);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

// Writing the editor's stays, extras and payments back, and deleting one line with what hangs
// on it, all or nothing.
class modCampLinesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        modCamp::SetRemoveExtraChooser({});
    }
    void cleanup()
    {
        modCamp::SetRemoveExtraChooser({});
        env.reset();
    }

    // A new stay line gets its ID at the first save and is changed, not added, by the second;
    // half days and amounts typed the Belgian way arrive as they were meant, and the
    // reservation's dates follow the stays.
    void newStaySavedTwice()
    {
        auto g = rents(f.resOption);
        QVERIFY(!modCamp::SaveRents(*gDB, f.resOption, g->lines, g->held));  // nothing marked changed
        const int row = g->addLine();
        g->set(row, u"ItemID"_s, QString::number(f.cageK1));
        g->set(row, u"DagFrom"_s, u"22/12/2026 12:00:00"_s);
        g->set(row, u"DagTo"_s, u"26/12/2026"_s);
        g->set(row, u"AnimalCount"_s, u"2"_s);
        g->set(row, u"TimeTotal"_s, u"5"_s);
        g->set(row, u"Price"_s, u"21,50"_s);
        g->set(row, u"SubTotal"_s, u"107,50"_s);
        g->set(row, u"Desc"_s, u"  "_s + QString(300, u'x'));
        g->set(row, u"AnimalTypeID"_s, u"0"_s);
        QVERIFY(g->grid.DataChanged);
        QVERIFY(modCamp::SaveRents(*gDB, f.resOption, g->lines, g->held));
        QVERIFY(!g->grid.DataChanged);
        const qint64 id = g->cell(row, u"ID"_s).toLongLong();
        QVERIFY(id > 0);
        Recordset rs = gDB->Open(u"SELECT * FROM tblRents WHERE ID = :id"_s, {{u":id"_s, id}});
        QCOMPARE(rs.Long(u"ResID"_s), f.resOption);
        QCOMPARE(rs.Date(u"DateFrom"_s), QDateTime(QDate(2026, 12, 22), QTime(12, 0)));
        QCOMPARE(rs.Date(u"DateTo"_s), QDateTime(QDate(2026, 12, 26), QTime(0, 0)));
        QCOMPARE(rs.Dbl(u"Price"_s), 21.5);
        QCOMPARE(rs.Dbl(u"SubTotal"_s), 107.5);
        QCOMPARE(rs.Text(u"Desc"_s), QString(255 - 2, u'x'));
        QVERIFY(rs.IsNull(u"AnimalTypeID"_s));
        // The stored stay of the reservation came through unchanged.
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resOption), qint64(2));
        QCOMPARE(gDB->Open(u"SELECT DateFrom FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}}).Date(u"DateFrom"_s),
                 QDateTime(QDate(2026, 12, 20), QTime(12, 0)));
        QCOMPARE(gDB->Open(u"SELECT DateTo FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resOption}}).Date(u"DateTo"_s),
                 QDateTime(QDate(2026, 12, 26), QTime(0, 0)));

        g->set(row, u"Price"_s, u"19,00"_s);
        g->grid.DataChanged = true;
        QVERIFY(modCamp::SaveRents(*gDB, f.resOption, g->lines, g->held));
        QCOMPARE(g->cell(row, u"ID"_s).toLongLong(), id);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resOption), qint64(2));
        QCOMPARE(gDB->Scalar(u"SELECT Price FROM tblRents WHERE ID = :id"_s, {{u":id"_s, id}}).toDouble(), 19.0);
    }

    // A grid filled before another workstation changed the stays never books a cage twice: a
    // line deleted there is not brought back (it leaves the grid, named), and a stay moved onto
    // days booked there meanwhile is refused by name, nothing of it written, its typing left in
    // the grid, marked.
    void staleGridNeverBooksTwice()
    {
        std::unique_ptr<Database> other = env->OpenAnother();
        auto overlaps = [] {
            return count(u"SELECT COUNT(*) FROM tblRents a INNER JOIN tblRents b ON a.ItemID = b.ItemID AND a.ID < b.ID "
                         "WHERE a.DateFrom < b.DateTo AND b.DateFrom < a.DateTo"_s);
        };
        // A cancels the option at its desk, and another reservation takes the freed cat cage.
        auto g = rents(f.resOption);
        const int row = g->rowOf(f.rentOption);
        other->Execute(u"DELETE FROM tblRents WHERE ResID = :id"_s, {{u":id"_s, f.resOption}});
        modCamp::NewStay s;
        s.resId = f.resConfirmed;
        s.itemId = f.cageC1;
        s.dateFrom = QDateTime(QDate(2026, 12, 19), QTime(12, 0));
        s.dateTo = QDateTime(QDate(2026, 12, 24), QTime(0, 0));
        s.checkClosed = false;
        QVERIFY(modCamp::BookStay(*other, s) > 0);
        // B saves its grid of the cancelled reservation.
        g->set(row, u"Desc"_s, u"nog een opmerking"_s);
        g->grid.DataChanged = true;
        modCamp::SaveRents(*gDB, f.resOption, g->lines, g->held);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resOption), qint64(0));
        QCOMPARE(overlaps(), qint64(0));
        QCOMPARE(g->held.gone.size(), 1);
        QCOMPARE(g->held.goneRows, QList<int>{row});
        QVERIFY(g->rowOf(f.rentOption) < 1);

        // B lengthens a stay over days another desk booked meanwhile.
        auto k1 = rents(f.resConfirmed);
        const int line = k1->rowOf(f.rentConfirmedK1);
        modCamp::NewStay after;
        after.resId = f.resCheckedOut;
        after.itemId = f.cageK1;
        after.dateFrom = QDateTime(QDate(2026, 12, 18), QTime(0, 0));
        after.dateTo = QDateTime(QDate(2026, 12, 20), QTime(12, 0));
        after.checkClosed = false;
        QVERIFY(modCamp::BookStay(*other, after) > 0);
        k1->set(line, u"DagTo"_s, u"19/12/2026 12:00:00"_s);
        k1->grid.DataChanged = true;
        QVERIFY(modCamp::SaveRents(*gDB, f.resConfirmed, k1->lines, k1->held));
        QCOMPARE(gDB->Open(u"SELECT DateTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedK1}}).Date(u"DateTo"_s),
                 QDateTime(QDate(2026, 12, 17), QTime(12, 0)));
        QCOMPARE(overlaps(), qint64(0));
        QCOMPARE(k1->held.refused.size(), 1);
        QVERIFY2(k1->held.Message().contains(u"niet vrij"_s), qPrintable(k1->held.Message()));
        QCOMPARE(k1->held.heldRows, QList<int>{line});
        QCOMPARE(k1->cell(line, u"DagTo"_s), u"19/12/2026 12:00:00"_s);
        QVERIFY(k1->grid.DataChanged);
        k1->held = {};
        // Within its own free days the same stay still moves.
        k1->set(line, u"DagTo"_s, u"17/12/2026 00:00:00"_s);
        QVERIFY(modCamp::SaveRents(*gDB, f.resConfirmed, k1->lines, k1->held));
        QCOMPARE(gDB->Open(u"SELECT DateTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedK1}}).Date(u"DateTo"_s),
                 QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    }

    // The editor's grid got a new stay line; before the save another desk cancelled the
    // reservation. The save writes nothing (the stay would hold its cage for a cancelled
    // reservation) and says so; alone, the line is saved.
    void newStayAfterAnotherDesk_data()
    {
        QTest::addColumn<bool>("cancelledThere");
        QTest::newRow("alone") << false;
        QTest::newRow("cancelled there") << true;
    }
    void newStayAfterAnotherDesk()
    {
        QFETCH(bool, cancelledThere);
        auto g = rents(f.resOption);
        const int row = g->addLine();
        g->set(row, u"ItemID"_s, QString::number(f.cageK1));
        g->set(row, u"DagFrom"_s, u"22/12/2026 12:00:00"_s);
        g->set(row, u"DagTo"_s, u"26/12/2026"_s);
        g->set(row, u"AnimalCount"_s, u"1"_s);
        if (cancelledThere)
            env->OpenAnother()->Execute(u"UPDATE tblReservations SET ResState = 'C' WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        const qint64 before = count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resOption);
        if (!cancelledThere) {
            QVERIFY(modCamp::SaveRents(*gDB, f.resOption, g->lines, g->held));
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resOption), before + 1);
            return;
        }
        try {
            modCamp::SaveRents(*gDB, f.resOption, g->lines, g->held);
            QFAIL("saved a stay for a cancelled reservation");
        } catch (const modCamp::StaleLinesError& e) {
            QVERIFY2(e.description.contains(u"De reservatie werd geannuleerd"_s), qPrintable(e.description));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resOption), before);
        QCOMPARE(gDB->Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resOption}}).toString(), u"C"_s);
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // The grid shows check-in times as hours and minutes: a save keeps the stored moment while
    // the time shown is the same, and a changed time keeps the stored day.
    void checkInTimeKeepsItsDay()
    {
        auto g = rents(f.resCheckedIn);
        const int row = g->rowOf(f.rentCheckedIn);
        QCOMPARE(g->cell(row, u"TimeFrom"_s), u"14:00"_s);
        g->grid.DataChanged = true;
        QVERIFY(modCamp::SaveRents(*gDB, f.resCheckedIn, g->lines, g->held));
        auto timeFrom = [&] { return gDB->Open(u"SELECT TimeFrom FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentCheckedIn}}).Date(u"TimeFrom"_s); };
        QCOMPARE(timeFrom(), QDateTime(QDate(2026, 12, 10), QTime(14, 0)));
        g->set(row, u"TimeFrom"_s, u"15:30"_s);
        g->grid.DataChanged = true;
        QVERIFY(modCamp::SaveRents(*gDB, f.resCheckedIn, g->lines, g->held));
        QCOMPARE(timeFrom(), QDateTime(QDate(2026, 12, 10), QTime(15, 30)));
    }

    // A save writes only the lines that differ from what is stored: one changed value among
    // lines as stored still reaches the database, whichever kind of value it is.
    void changedValueAmongStoredLines_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("stay text") << u"tblRents"_s << u"NameOccupant"_s << u"Fikkie"_s << u"NameOccupant"_s << QVariant(u"Fikkie"_s);
        QTest::newRow("stay date") << u"tblRents"_s << u"DagTo"_s << u"24/12/2026 12:00:00"_s << u"DateTo"_s
                                   << QVariant(QDateTime(QDate(2026, 12, 24), QTime(12, 0)));
        QTest::newRow("stay amount by a cent") << u"tblRents"_s << u"Price"_s << u"20,01"_s << u"Price"_s << QVariant(20.01);
        QTest::newRow("extra count") << u"tblHires"_s << u"Aantal"_s << u"3"_s << u"TimeTotal"_s << QVariant(3.0);
        QTest::newRow("extra date") << u"tblHires"_s << u"Date_From"_s << u"22/12/2026"_s << u"DateFrom"_s
                                    << QVariant(QDateTime(QDate(2026, 12, 22), QTime(0, 0)));
        QTest::newRow("extra text") << u"tblHires"_s << u"Desc"_s << u"met shampoo"_s << u"Desc"_s << QVariant(u"met shampoo"_s);
        QTest::newRow("payment type") << u"tblPayments"_s << u"Type"_s << u"BANCONTACT"_s << u"Type"_s << QVariant(u"BANCONTACT"_s);
        QTest::newRow("payment date") << u"tblPayments"_s << u"Date"_s << u"13/12/2026"_s << u"Date"_s
                                      << QVariant(QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    }
    void changedValueAmongStoredLines()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // The option reservation: one stay, two extras; a second payment beside its own.
        const qint64 res = f.resOption;
        gDB->Insert(u"tblPayments"_s, {{u"ResID"_s, res}, {u"Type"_s, u"CONTANT"_s}, {u"Date"_s, QDateTime(QDate(2026, 12, 1), QTime())}, {u"Total"_s, 10.0}});
        const qint64 changed = gDB->Insert(u"tblPayments"_s, {{u"ResID"_s, res}, {u"Type"_s, u"CONTANT"_s}, {u"Date"_s, QDateTime(QDate(2026, 12, 2), QTime())}, {u"Total"_s, 15.0}});
        const qint64 id = table == u"tblRents"_s ? f.rentOption : table == u"tblHires"_s ? f.hireDaily : changed;
        auto before = [&] { return gDB->Open(u"SELECT * FROM "_s + table + u" WHERE ResID = :id ORDER BY ID"_s, {{u":id"_s, res}}); };
        const Recordset stored = before();
        auto g = table == u"tblRents"_s ? rents(res) : table == u"tblHires"_s ? hires(res) : payments(res);
        const int row = g->rowOf(id);
        QVERIFY(row > 0);
        g->set(row, column, text);
        g->grid.DataChanged = true;
        if (table == u"tblRents"_s)
            QVERIFY(modCamp::SaveRents(*gDB, res, g->lines, g->held));
        else if (table == u"tblHires"_s)
            QVERIFY(modCamp::SaveHire(*gDB, res, g->lines, g->held));
        else
            QVERIFY(modCamp::SavePayments(*gDB, res, g->lines, g->held));
        Recordset after = before();
        QCOMPARE(after.RecordCount(), stored.RecordCount());
        for (after.MoveFirst(); !after.IsEOF(); after.MoveNext()) {
            if (after.Long(u"ID"_s) != id)
                continue;
            if (expected.typeId() == QMetaType::QDateTime)
                QCOMPARE(after.Date(field), expected.toDateTime());
            else if (expected.typeId() == QMetaType::Double)
                QCOMPARE(after.Dbl(field), expected.toDouble());
            else
                QCOMPARE(after.Text(field), expected.toString());
        }
    }

    // Two desks on one reservation: desk A reads a grid, desk B changes and commits, desk A
    // types and saves. A's save writes only what A typed: B's change stays, a line B deleted is
    // not created again, and a field both changed keeps B's value and is named to A, whose
    // typing stays in the grid so that a second save writes it. A desk alone saves as before.
    void twoDesks_data()
    {
        QTest::addColumn<int>("grid");       // 0 stays (confirmed: K1, G1), 1 extras (option), 2 payments (confirmed)
        QTest::addColumn<QString>("aLine");  // the line A types in; "new": A adds one
        QTest::addColumn<QString>("aColumn");
        QTest::addColumn<QString>("aText");
        QTest::addColumn<QString>("aField");  // A's typing as stored
        QTest::addColumn<QVariant>("aStored");
        QTest::addColumn<QString>("bLine");        // the line B changes; "": B does nothing
        QTest::addColumn<QVariantMap>("bValues");  // B's change; empty: B deletes the line
        QTest::addColumn<QString>("told");         // part of what A is told; "": nothing held back
        const QVariantMap none;
        const QString gone = u"werd intussen op een andere werkpost gewist; de regel wordt niet opnieuw aangemaakt."_s;
        QTest::newRow("stays, desk alone") << 0 << u"K1"_s << u"Desc"_s << u"rustig dier"_s << u"Desc"_s << QVariant(u"rustig dier"_s)
                                           << QString() << none << QString();
        QTest::newRow("stays, B moves G1 a day")
            << 0 << u"K1"_s << u"Desc"_s << u"rustig dier"_s << u"Desc"_s << QVariant(u"rustig dier"_s) << u"G1"_s
            << QVariantMap{{u"DateFrom"_s, QDateTime(QDate(2026, 12, 15), QTime(12, 0))}, {u"DateTo"_s, QDateTime(QDate(2026, 12, 18), QTime(12, 0))}}
            << QString();
        QTest::newRow("stays, B reprices K1") << 0 << u"K1"_s << u"Desc"_s << u"rustig dier"_s << u"Desc"_s << QVariant(u"rustig dier"_s)
                                              << u"K1"_s << QVariantMap{{u"Price"_s, 25.0}, {u"SubTotal"_s, 75.0}} << QString();
        QTest::newRow("stays, B checks K1 out") << 0 << u"K1"_s << u"Desc"_s << u"rustig dier"_s << u"Desc"_s << QVariant(u"rustig dier"_s)
                                                << u"K1"_s << QVariantMap{{u"TimeTo"_s, QDateTime(QDate(2026, 12, 17), QTime(11, 5))}} << QString();
        QTest::newRow("stays, both reprice K1") << 0 << u"K1"_s << u"Price"_s << u"30,00"_s << u"Price"_s << QVariant(25.0) << u"K1"_s
                                                << QVariantMap{{u"Price"_s, 25.0}} << u"Kooi 1 (14/12/2026 - 17/12/2026), Prijs: nu \"25,00\""_s;
        QTest::newRow("extras, desk alone adds") << 1 << u"new"_s << QString() << QString() << u"Name1"_s << QVariant(u"Wandeling"_s)
                                                 << QString() << none << QString();
        QTest::newRow("extras, B reprices another") << 1 << u"new"_s << QString() << QString() << u"Name1"_s << QVariant(u"Wandeling"_s)
                                                    << u"daily"_s << QVariantMap{{u"Price"_s, 4.0}, {u"SubTotal"_s, 16.0}} << QString();
        QTest::newRow("extras, B deletes another") << 1 << u"new"_s << QString() << QString() << u"Name1"_s << QVariant(u"Wandeling"_s)
                                                   << u"daily"_s << none << u"Extra \"Medicatie\" (20/12/2026) "_s + gone;
        QTest::newRow("extras, both change a text") << 1 << u"brush"_s << u"Desc"_s << u"met kam"_s << u"Desc"_s << QVariant(u"zonder kam"_s)
                                                    << u"brush"_s << QVariantMap{{u"Desc"_s, u"zonder kam"_s}}
                                                    << u"Extra \"Borstelen\" (21/12/2026), Opmerking: nu \"zonder kam\""_s;
        QTest::newRow("payments, desk alone adds") << 2 << u"new"_s << QString() << QString() << u"Total"_s << QVariant(50.0) << QString()
                                                   << none << QString();
        QTest::newRow("payments, B corrects the advance") << 2 << u"new"_s << QString() << QString() << u"Total"_s << QVariant(50.0)
                                                          << u"advance"_s << QVariantMap{{u"Total"_s, 45.0}} << QString();
        QTest::newRow("payments, B deletes the advance") << 2 << u"new"_s << QString() << QString() << u"Total"_s << QVariant(50.0)
                                                         << u"advance"_s << none << u"Betaling van 22/11/2026 (40,00) "_s + gone;
    }
    void twoDesks()
    {
        QFETCH(int, grid);
        QFETCH(QString, aLine);
        QFETCH(QString, aColumn);
        QFETCH(QString, aText);
        QFETCH(QString, aField);
        QFETCH(QVariant, aStored);
        QFETCH(QString, bLine);
        QFETCH(QVariantMap, bValues);
        QFETCH(QString, told);
        const QString table = QStringList{u"tblRents"_s, u"tblHires"_s, u"tblPayments"_s}[grid];
        const qint64 res = grid == 1 ? f.resOption : f.resConfirmed;
        const QHash<QString, qint64> lines{{u"K1"_s, f.rentConfirmedK1}, {u"G1"_s, f.rentConfirmedG1}, {u"brush"_s, f.hireOption}, {u"daily"_s, f.hireDaily}, {u"advance"_s, f.payAdvance}};
        auto storedRow = [&](qint64 id) { return gDB->Open(u"SELECT * FROM "_s + table + u" WHERE ID = :id"_s, {{u":id"_s, id}}); };
        auto save = [&](EditorGrid& g) {
            g.lines.SetChanged(true);
            if (grid == 0)
                return modCamp::SaveRents(*gDB, res, g.lines, g.held);
            if (grid == 1)
                return modCamp::SaveHire(*gDB, res, g.lines, g.held);
            return modCamp::SavePayments(*gDB, res, g.lines, g.held);
        };
        // Desk A reads the grid.
        auto g = grid == 0 ? rents(res) : grid == 1 ? hires(res)
                                                    : payments(res);
        // Desk B changes a line, or deletes it, and commits.
        const qint64 b = lines.value(bLine);
        if (b != 0) {
            std::unique_ptr<Database> other = env->OpenAnother();
            TransGuard t(*other, true);
            if (bValues.isEmpty()) {
                other->Execute(u"DELETE FROM "_s + table + u" WHERE ID = :id"_s, {{u":id"_s, b}});
            } else {
                Params p;
                for (auto it = bValues.constBegin(); it != bValues.constEnd(); ++it)
                    p.append({it.key(), it.value()});
                other->Update(table, u"ID"_s, b, p);
            }
            t.Commit();
        }
        // Desk A types, or adds a line, and saves.
        int row = 0;
        if (aLine == u"new"_s) {
            row = g->addLine();
            const QList<std::pair<QString, QString>> cells =
                grid == 1 ? QList<std::pair<QString, QString>>{{u"Art"_s, u"Wandeling"_s}, {u"Date_From"_s, u"21/12/2026"_s}, {u"Aantal"_s, u"1"_s}, {u"Price"_s, u"7,50"_s}, {u"SubTotal"_s, u"7,50"_s}}
                          : QList<std::pair<QString, QString>>{{u"Type"_s, u"CONTANT"_s}, {u"Date"_s, u"17/12/2026"_s}, {u"Total"_s, u"50,00"_s}};
            for (const auto& [column, text] : cells)
                g->set(row, column, text);
        } else {
            row = g->rowOf(lines.value(aLine));
            QVERIFY(row > 0);
            g->set(row, aColumn, aText);
        }
        const int rowsBefore = g->grid.Grid().Rows();
        const Recordset before = gDB->Open(u"SELECT * FROM "_s + table + u" WHERE ResID = :id ORDER BY ID"_s, {{u":id"_s, res}});
        QVERIFY(save(*g));
        QCOMPARE(gDB->TransLevel(), 0);
        // A's typing is stored, unless B changed the same field.
        qint64 a = lines.value(aLine);
        for (int r = 1; a == 0 && r < g->grid.Grid().Rows(); ++r) {
            Recordset was = before;
            const qint64 id = g->cell(r, u"ID"_s).toLongLong();
            if (id > 0 && !was.FindFirst(u"ID"_s, id))
                a = id;
        }
        QVERIFY(a > 0);
        QVERIFY2(RowMerge::Same(storedRow(a).Value(aField), aStored), qPrintable(storedRow(a).Value(aField).toString()));
        // B's change stays; a line B deleted is not there again and left A's grid.
        if (b != 0 && bValues.isEmpty()) {
            QCOMPARE(storedRow(b).RecordCount(), 0);
            QCOMPARE(g->rowOf(b), -1);
            QCOMPARE(g->grid.Grid().Rows(), rowsBefore - 1);
        }
        for (auto it = bValues.constBegin(); it != bValues.constEnd(); ++it)
            QVERIFY2(RowMerge::Same(storedRow(b).Value(it.key()), it.value()), qPrintable(it.key()));
        // Lines neither desk touched are stored as they were.
        Recordset now = gDB->Open(u"SELECT * FROM "_s + table + u" WHERE ResID = :id ORDER BY ID"_s, {{u":id"_s, res}});
        Recordset was = before;
        for (was.MoveFirst(); !was.IsEOF(); was.MoveNext()) {
            const qint64 id = was.Long(u"ID"_s);
            if (id == a || id == b)
                continue;
            QVERIFY(now.FindFirst(u"ID"_s, id));
            for (const QString& field : was.FieldNames())
                QVERIFY2(RowMerge::Same(now.Value(field), was.Value(field)), qPrintable(field));
        }
        if (told.isEmpty()) {
            QVERIFY2(g->held.IsEmpty(), qPrintable(g->held.Message()));
            return;
        }
        QVERIFY2(g->held.Message().contains(told), qPrintable(g->held.Message()));
        if (!aText.isEmpty() && !g->held.fields.isEmpty()) {
            // The typing stays in the grid; saved again, it is written over what A was told.
            QCOMPARE(g->cell(row, aColumn), aText);
            g->held = {};
            QVERIFY(save(*g));
            QVERIFY(g->held.IsEmpty());
            QVERIFY(RowMerge::Same(storedRow(a).Value(aField), modMath::NzDouble(aText) != 0 ? QVariant(modMath::NzDouble(aText)) : QVariant(aText)));
        }
    }

    // Two desks on one line of the editor: desk A reads the grid, desk B commits a change of the
    // line (or of the voucher), desk A saves as the dialogs do. The fields that make one value
    // (an extra's quantity, price and total; a payment's amount, kind and voucher) are written
    // all or none: when B changed one of them, nothing of A's line is written, A is told what is
    // stored now, and the line stays marked so the next save writes A's typing. A voucher is
    // spent only with its payment, and a voucher payment is for the voucher's value. Alone, or
    // beside another field B changed, A's line is stored as typed without a word.
    void lineIsOneValue_data()
    {
        QTest::addColumn<int>("grid");           // 1 extras (the brush, 1 x 12,50), 2 payments (the advance of 40,00)
        QTest::addColumn<QVariantMap>("deskB");  // B's change of the line; CBValue: of the open voucher
        QTest::addColumn<QVariantMap>("deskA");  // A's cells; BonID "open": the open voucher (n° 2, 50,00)
        QTest::addColumn<QVariantMap>("first");  // the line after A's save; CBUsed: the open voucher's
        QTest::addColumn<QString>("told");       // a part of what A is told; "": nothing
        QTest::addColumn<QVariantMap>("second"); // the line after A saves again; empty: A's typing is not saved again
        const QVariantMap doubled{{u"Aantal"_s, u"2"_s}, {u"Price"_s, u"12,50"_s}, {u"SubTotal"_s, u"25,00"_s}};
        const QVariantMap doubledStored{{u"TimeTotal"_s, 2.0}, {u"Price"_s, 12.5}, {u"SubTotal"_s, 25.0}};
        const QVariantMap voucher{{u"Type"_s, u"CADEAUBON 000002"_s}, {u"Total"_s, u"50,00"_s}, {u"BonID"_s, u"open"_s}};
        const QVariantMap voucherStored{{u"Type"_s, u"CADEAUBON 000002"_s}, {u"Total"_s, 50.0}, {u"BonID"_s, u"open"_s}, {u"CBUsed"_s, 1}};
        const QVariantMap advanceAsRead{{u"Type"_s, u"OVERSCHRIJVING"_s}, {u"BonID"_s, 0}, {u"CBUsed"_s, 0}};
        auto with = [](QVariantMap m, const QVariantMap& more) {
            for (auto it = more.constBegin(); it != more.constEnd(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        QTest::newRow("extras, alone") << 1 << QVariantMap() << doubled << doubledStored << QString() << doubledStored;
        QTest::newRow("extras, B remarks, A doubles the quantity")
            << 1 << QVariantMap{{u"Desc"_s, u"met kam"_s}} << doubled << with(doubledStored, {{u"Desc"_s, u"met kam"_s}}) << QString()
            << doubledStored;
        QTest::newRow("extras, B reprices, A doubles the quantity")
            << 1 << QVariantMap{{u"Price"_s, 15.0}, {u"SubTotal"_s, 15.0}} << doubled
            << QVariantMap{{u"TimeTotal"_s, 1.0}, {u"Price"_s, 15.0}, {u"SubTotal"_s, 15.0}}
            << u"Extra \"Borstelen\" (21/12/2026), Prijs: nu \"15,00\""_s
            << doubledStored;
        QTest::newRow("payments, alone") << 2 << QVariantMap() << QVariantMap{{u"Total"_s, u"60,00"_s}}
                                         << QVariantMap{{u"Total"_s, 60.0}} << QString() << QVariantMap{{u"Total"_s, 60.0}};
        QTest::newRow("payments, B makes the advance 70, A 60")
            << 2 << QVariantMap{{u"Total"_s, 70.0}} << QVariantMap{{u"Total"_s, u"60,00"_s}} << QVariantMap{{u"Total"_s, 70.0}}
            << u"Betaling van 22/11/2026 (40,00), Totaal: nu \"70,00\""_s << QVariantMap{{u"Total"_s, 60.0}};
        QTest::newRow("voucher payment, alone") << 2 << QVariantMap() << voucher << voucherStored << QString() << voucherStored;
        QTest::newRow("voucher payment, B remarks")
            << 2 << QVariantMap{{u"Desc"_s, u"van B"_s}} << voucher << with(voucherStored, {{u"Desc"_s, u"van B"_s}}) << QString()
            << voucherStored;
        QTest::newRow("voucher payment, B makes the amount 70")
            << 2 << QVariantMap{{u"Total"_s, 70.0}} << voucher << with(advanceAsRead, {{u"Total"_s, 70.0}})
            << u"Betaling van 22/11/2026 (40,00), Totaal: nu \"70,00\""_s << voucherStored;
        QTest::newRow("voucher payment, B lowers the voucher to 45")
            << 2 << QVariantMap{{u"CBValue"_s, 45.0}} << voucher << with(advanceAsRead, {{u"Total"_s, 40.0}})
            << u"een betaling met cadeaubon 2 is voor de waarde van de bon (45,00), niet voor 50,00."_s << QVariantMap();
    }
    void lineIsOneValue()
    {
        QFETCH(int, grid);
        QFETCH(QVariantMap, deskB);
        QFETCH(QVariantMap, deskA);
        QFETCH(QVariantMap, first);
        QFETCH(QString, told);
        QFETCH(QVariantMap, second);
        const bool extras = grid == 1;
        const QString table = extras ? u"tblHires"_s : u"tblPayments"_s;
        const qint64 res = extras ? f.resOption : f.resConfirmed;
        const qint64 line = extras ? f.hireOption : f.payAdvance;
        auto g = extras ? hires(res) : payments(res);
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            TransGuard t(*other, true);
            Params p;
            for (auto it = deskB.constBegin(); it != deskB.constEnd(); ++it)
                if (it.key() != u"CBValue"_s)
                    p.append({it.key(), it.value()});
            if (!p.isEmpty())
                other->Update(table, u"ID"_s, line, p);
            if (deskB.contains(u"CBValue"_s))
                other->Update(u"tblCadeaubons"_s, u"CBID"_s, f.voucherOpen, {{u"CBValue"_s, deskB.value(u"CBValue"_s)}});
            t.Commit();
        }
        const int row = g->rowOf(line);
        QVERIFY(row > 0);
        for (auto it = deskA.constBegin(); it != deskA.constEnd(); ++it)
            g->set(row, it.key(), it.value() == u"open"_s ? QString::number(f.voucherOpen) : it.value().toString());
        // The dialogs mark the grid; the payment dialog stores at once, the extras wait for the
        // editor's save.
        g->lines.SetChanged(true);
        auto save = [&]() {
            if (extras)
                return modCamp::SaveHire(*gDB, res, g->lines, g->held);
            return modCamp::SavePayments(*gDB, res, g->lines, g->held);
        };
        if (extras)
            QVERIFY(save());
        else
            g->held = LineEdits::StorePayments(*gDB, res, g->lines);
        QCOMPARE(gDB->TransLevel(), 0);
        auto check = [&](const QVariantMap& expected) {
            Recordset now = gDB->Open(u"SELECT * FROM "_s + table + u" WHERE ID = :id"_s, {{u":id"_s, line}});
            QVERIFY(!now.IsEOF());
            for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
                if (it.key() == u"CBUsed"_s) {
                    QCOMPARE(count(u"SELECT CBUsed FROM tblCadeaubons WHERE CBID = :id"_s, f.voucherOpen), it.value().toLongLong());
                    continue;
                }
                const QVariant want = it.value() == u"open"_s ? QVariant(f.voucherOpen) : it.value();
                if (it.key() == u"BonID"_s) {
                    QCOMPARE(now.Long(it.key()), want.toLongLong());
                    continue;
                }
                QVERIFY2(RowMerge::Same(now.Value(it.key()), want), qPrintable(it.key() + u": "_s + now.Text(it.key())));
            }
            // Whatever happened, the stored line agrees with itself.
            if (extras)
                QVERIFY(std::abs(now.Dbl(u"TimeTotal"_s) * now.Dbl(u"Price"_s) - now.Dbl(u"SubTotal"_s)) < 0.005);
            else if (const qint64 bon = now.Long(u"BonID"_s); bon != 0)
                QVERIFY(std::abs(now.Dbl(u"Total"_s)
                                 - gDB->Scalar(u"SELECT CBValue FROM tblCadeaubons WHERE CBID = :id"_s, {{u":id"_s, bon}}).toDouble())
                        < 0.005);
        };
        check(first);
        if (told.isEmpty()) {
            QVERIFY2(g->held.IsEmpty(), qPrintable(g->held.Message()));
            QVERIFY(!g->lines.Changed());
            return;
        }
        QVERIFY2(g->held.Message().contains(told), qPrintable(g->held.Message()));
        // The typing stays in the grid, which stays marked changed.
        for (auto it = deskA.constBegin(); it != deskA.constEnd(); ++it)
            QCOMPARE(g->cell(row, it.key()), it.value() == u"open"_s ? QString::number(f.voucherOpen) : it.value().toString());
        QVERIFY(g->lines.Changed());
        if (second.isEmpty())
            return;
        // The editor's next save writes it.
        g->held = {};
        QVERIFY(save());
        QVERIFY2(g->held.IsEmpty(), qPrintable(g->held.Message()));
        check(second);
    }

    // A line this desk deletes that another desk changed since the grid was read is kept: the
    // user is told what is stored now, the row shows it (the stays grid is read again), and a
    // second delete deletes it. A line another desk deleted already only leaves the grid.
    void deleteKeepsAnotherDesksChange_data()
    {
        QTest::addColumn<int>("grid");             // 0 a stay, 1 an extra, 2 a payment, 3 a payment emptied and saved, 4 an
                                                   // extra set to 0 and saved
        QTest::addColumn<QVariantMap>("bValues");  // empty: B deletes the line
        QTest::addColumn<QString>("told");
        const QString kept = u" werd intussen op een andere werkpost gewijzigd en werd daarom niet gewist:\n- "_s;
        QTest::newRow("stay repriced there") << 0 << QVariantMap{{u"Price"_s, 25.0}}
                                             << u"Kooi 1 (14/12/2026 - 17/12/2026)"_s + kept + u"Prijs: nu \"25,00\""_s;
        QTest::newRow("stay deleted there") << 0 << QVariantMap() << QString();
        // ResID -1 stands for another reservation of the fixture.
        QTest::newRow("stay split off there") << 0 << QVariantMap{{u"ResID"_s, -1}}
                                              << u"Kooi 1 (14/12/2026 - 17/12/2026)"_s + kept + u"De kooi hoort nu bij een andere reservatie"_s;
        QTest::newRow("extra repriced there") << 1 << QVariantMap{{u"Price"_s, 14.0}}
                                              << u"Extra \"Borstelen\" (21/12/2026)"_s + kept + u"Prijs: nu \"14,00\""_s;
        QTest::newRow("extra deleted there") << 1 << QVariantMap() << QString();
        QTest::newRow("payment corrected there") << 2 << QVariantMap{{u"Total"_s, 45.0}}
                                                 << u"Betaling van 22/11/2026 (40,00)"_s + kept + u"Totaal: nu \"45,00\""_s;
        QTest::newRow("payment deleted there") << 2 << QVariantMap() << QString();
        QTest::newRow("payment emptied, corrected there") << 3 << QVariantMap{{u"Total"_s, 45.0}}
                                                          << u"Betaling van 22/11/2026 (40,00)"_s + kept + u"Totaal: nu \"45,00\""_s;
        QTest::newRow("extra set to 0, repriced there") << 4 << QVariantMap{{u"Price"_s, 14.0}}
                                                        << u"Extra \"Borstelen\" (21/12/2026)"_s + kept + u"Prijs: nu \"14,00\""_s;
        QTest::newRow("extra set to 0, deleted there") << 4 << QVariantMap() << QString();
    }
    void deleteKeepsAnotherDesksChange()
    {
        QFETCH(int, grid);
        QFETCH(QVariantMap, bValues);
        QFETCH(QString, told);
        if (bValues.value(u"ResID"_s).toInt() == -1)
            bValues[u"ResID"_s] = f.resOption;
        const QString table = QStringList{u"tblRents"_s, u"tblHires"_s, u"tblPayments"_s, u"tblPayments"_s, u"tblHires"_s}[grid];
        const bool extra = grid == 1 || grid == 4;
        const qint64 res = extra ? f.resOption : f.resConfirmed;
        const qint64 id = QList<qint64>{f.rentConfirmedK1, f.hireOption, f.payAdvance, f.payAdvance, f.hireOption}[grid];
        auto load = [&] { return grid == 0 ? rents(res) : extra ? hires(res)
                                                                : payments(res); };
        auto g = load();
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            TransGuard t(*other, true);
            if (bValues.isEmpty())
                other->Execute(u"DELETE FROM "_s + table + u" WHERE ID = :id"_s, {{u":id"_s, id}});
            else
                other->Update(table, u"ID"_s, id, {{bValues.firstKey(), bValues.first()}});
            t.Commit();
        }
        env->AnswerMessages(Msg::Yes);
        env->ClearMessages();
        auto remove = [&](bool* changedElsewhere) {
            const int row = g->rowOf(id);
            if (grid == 0)
                return modCamp::DelRent(*gDB, row, g->lines, changedElsewhere);
            if (grid == 1)
                return modCamp::DelHire(*gDB, row, g->lines);
            if (grid == 2)
                return modCamp::DelPay(*gDB, row, g->lines);
            if (grid == 4) {
                g->set(row, u"Aantal"_s, u"0"_s);
                g->set(row, u"SubTotal"_s, u"0,00"_s);
                g->lines.SetChanged(true);
                g->held = {};
                modCamp::SaveHire(*gDB, res, g->lines, g->held);
                return count(u"SELECT COUNT(*) FROM tblHires WHERE ID = :id"_s, id) == 0;
            }
            g->set(row, u"Total"_s, u"0"_s);
            g->lines.SetChanged(true);
            g->held = {};
            modCamp::SavePayments(*gDB, res, g->lines, g->held);
            return count(u"SELECT COUNT(*) FROM tblPayments WHERE ID = :id"_s, id) == 0;
        };
        bool changedElsewhere = false;
        const bool deleted = remove(&changedElsewhere);
        const qint64 left = count(u"SELECT COUNT(*) FROM "_s + table + u" WHERE ID = :id"_s, id);
        QCOMPARE(gDB->TransLevel(), 0);
        if (told.isEmpty()) {
            QVERIFY(deleted);
            QCOMPARE(left, qint64(0));
            QVERIFY(grid >= 3 || g->rowOf(id) < 0);
            QVERIFY(!env->Messages().join(u"\n"_s).contains(u"gewijzigd"_s));
            return;
        }
        QVERIFY(!deleted);
        QCOMPARE(left, qint64(1));
        QVERIFY(RowMerge::Same(gDB->Scalar(u"SELECT "_s + bValues.firstKey() + u" FROM "_s + table + u" WHERE ID = :id"_s, {{u":id"_s, id}}),
                               bValues.first()));
        const QString said = grid >= 3 ? g->held.Message() : env->Messages().join(u"\n"_s);
        QVERIFY2(said.contains(told), qPrintable(said));
        QCOMPARE(changedElsewhere, grid == 0);
        if (bValues.contains(u"ResID"_s)) {
            // Read again, the grid no longer shows the other reservation's stay.
            g = load();
            QVERIFY(g->rowOf(id) < 0);
            return;
        }
        if (grid == 0) {
            g = load();  // the editor reads the stays again
        } else {
            const QString column = extra ? u"Price"_s : u"Total"_s;
            QCOMPARE(g->cell(g->rowOf(id), column), modMath::Format2Dec(bValues.first().toDouble()));
        }
        // Deleted again, now that the user saw what is stored.
        env->ClearMessages();
        QVERIFY(remove(nullptr));
        QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + table + u" WHERE ID = :id"_s, id), qint64(0));
    }

    // A stored stay whose cage was taken away goes at the save, with its day prices.
    void stayWithoutCageDeletedAtSave()
    {
        auto g = rents(f.resConfirmed);
        const int row = g->rowOf(f.rentConfirmedG1);
        g->set(row, u"ItemID"_s, u"0"_s);
        g->grid.DataChanged = true;
        QVERIFY(modCamp::SaveRents(*gDB, f.resConfirmed, g->lines, g->held));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, f.rentConfirmedG1), qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"_s, f.rentConfirmedG1), qint64(0));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, f.rentConfirmedK1), qint64(1));
    }

    // An extra at 0 is only kept when it is free (Props bit 8).
    void zeroExtraSavedOnlyWhenFree_data()
    {
        QTest::addColumn<QString>("subTotal");
        QTest::addColumn<QString>("props");
        QTest::addColumn<bool>("stored");
        QTest::newRow("priced") << u"7,25"_s << u""_s << true;
        QTest::newRow("zero") << u"0,00"_s << u"0"_s << false;
        QTest::newRow("zero, empty props") << u"0,00"_s << u""_s << false;
        QTest::newRow("zero but free") << u"0,00"_s << u"8"_s << true;
    }
    void zeroExtraSavedOnlyWhenFree()
    {
        QFETCH(QString, subTotal);
        QFETCH(QString, props);
        QFETCH(bool, stored);
        auto g = hires(f.resOption);
        const int row = g->addLine();
        g->set(row, u"Art"_s, u"Wandeling"_s);
        g->set(row, u"Date_From"_s, u"21/12/2026"_s);
        g->set(row, u"Aantal"_s, u"1"_s);
        g->set(row, u"Price"_s, subTotal);
        g->set(row, u"SubTotal"_s, subTotal);
        g->set(row, u"Props"_s, props);
        QVERIFY(modCamp::SaveHire(*gDB, f.resOption, g->lines, g->held));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE Name1 = 'Wandeling'"_s), qint64(stored ? 1 : 0));
        QCOMPARE(g->cell(row, u"ID"_s).toLongLong() > 0, stored);
        if (stored) {
            Recordset rs = gDB->Open(u"SELECT * FROM tblHires WHERE Name1 = 'Wandeling'"_s);
            QCOMPARE(rs.Text(u"HireType"_s), u"H"_s);
            QCOMPARE(rs.Dbl(u"SubTotal"_s), modMath::NzDouble(subTotal));
            QCOMPARE(rs.Long(u"Props"_s), qint64(props.toLongLong()));
        }
        // The extras already there were written back unchanged.
        QCOMPARE(gDB->Scalar(u"SELECT SubTotal FROM tblHires WHERE ID = :id"_s, {{u":id"_s, f.hireDaily}}).toDouble(), 12.0);
        QCOMPARE(gDB->Scalar(u"SELECT Props FROM tblHires WHERE ID = :id"_s, {{u":id"_s, f.hireDaily}}).toLongLong(), qint64(48));
    }

    // A payment set to 0 is deleted at the save; the others are written with new IDs.
    void paymentSetToZeroDeleted()
    {
        auto g = payments(f.resConfirmed);
        const int row = g->rowOf(f.payAdvance);
        QVERIFY(row > 0);
        g->set(row, u"Total"_s, u"0,00"_s);
        const int added = g->addLine();
        g->set(added, u"Type"_s, u"CONTANT"_s);
        g->set(added, u"Date"_s, u"14/12/2026"_s);
        g->set(added, u"Total"_s, u"12,34"_s);
        QVERIFY(modCamp::SavePayments(*gDB, f.resConfirmed, g->lines, g->held));
        QVERIFY(g->grid.DataChanged);  // the payments save leaves the mark
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ID = :id"_s, f.payAdvance), qint64(0));
        QVERIFY(g->cell(row, u"ID"_s).isEmpty());
        const qint64 id = g->cell(added, u"ID"_s).toLongLong();
        QCOMPARE(gDB->Scalar(u"SELECT Total FROM tblPayments WHERE ID = :id"_s, {{u":id"_s, id}}).toDouble(), 12.34);
    }

    // A failure in the middle of a save leaves the database, the grid's IDs and its mark as they
    // were; the error reaches the caller. A second line that breaks a key stands for the failure.
    void failingSaveStoresNothing_data()
    {
        QTest::addColumn<int>("grid");  // 0 stays, 1 extras, 2 payments
        QTest::addColumn<QString>("index");
        QTest::newRow("stays") << 0 << u"CREATE UNIQUE INDEX ixFault ON tblRents (ResID, ItemID, AnimalCount)"_s;
        QTest::newRow("extras") << 1 << u"CREATE UNIQUE INDEX ixFault ON tblHires (ResID, Name1)"_s;
        QTest::newRow("payments") << 2 << u"CREATE UNIQUE INDEX ixFault ON tblPayments (ResID, Total)"_s;
    }
    void failingSaveStoresNothing()
    {
        QFETCH(int, grid);
        QFETCH(QString, index);
        const qint64 res = f.resCancelled;
        std::unique_ptr<EditorGrid> g = grid == 0 ? rents(res) : grid == 1 ? hires(res) : payments(res);
        const QString table = QStringList{u"tblRents"_s, u"tblHires"_s, u"tblPayments"_s}[grid];
        gDB->Execute(index);
        const qint64 before = count(u"SELECT COUNT(*) FROM "_s + table);
        int rows[2];
        for (int& row : rows) {
            row = g->addLine();
            if (grid == 0) {
                g->set(row, u"ItemID"_s, QString::number(f.cageK2));
                g->set(row, u"DagFrom"_s, u"10/01/2027"_s);
                g->set(row, u"DagTo"_s, u"12/01/2027"_s);
                g->set(row, u"AnimalCount"_s, u"1"_s);
            } else if (grid == 1) {
                g->set(row, u"Art"_s, u"Wandeling"_s);
                g->set(row, u"SubTotal"_s, u"5,00"_s);
            } else {
                g->set(row, u"Type"_s, u"CONTANT"_s);
                g->set(row, u"Total"_s, u"5,00"_s);
            }
        }
        const QString firstId = g->cell(rows[0], u"ID"_s);
        bool thrown = false;
        try {
            if (grid == 0)
                modCamp::SaveRents(*gDB, res, g->lines, g->held);
            else if (grid == 1)
                modCamp::SaveHire(*gDB, res, g->lines, g->held);
            else
                modCamp::SavePayments(*gDB, res, g->lines, g->held);
        } catch (const DbError&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(gDB->TransLevel(), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + table), before);
        QCOMPARE(g->cell(rows[0], u"ID"_s), firstId);
        QVERIFY(g->grid.DataChanged);
        gDB->Execute(u"DROP INDEX ixFault"_s);
    }

    // A stay with registered persons is refused with its text; the grid stays as it was, its mark
    // (what was typed in other lines) too.
    void stayWithPersonsRefused()
    {
        gDB->Insert(u"tblPolice"_s, {{u"ResID"_s, f.resOption}, {u"ForRentID"_s, f.rentOption}, {u"Name"_s, u"JANSSENS"_s}});
        auto g = rents(f.resOption);
        const int row = g->rowOf(f.rentOption);
        g->grid.DataChanged = true;
        env->ClearMessages();
        QVERIFY(!modCamp::DelRent(*gDB, row, g->lines));
        QCOMPARE(env->Messages(), QStringList{u"kooi kan niet worden gewist omdat er personen geregistreerd zijn!"_s});
        QVERIFY(g->grid.DataChanged);
        QCOMPARE(g->rowOf(f.rentOption), row);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, f.rentOption), qint64(1));
    }

    // A stay without extras: the question decides; the stay goes with its day prices, animal
    // links and messages, and its days are marked for the channels.
    void stayDeletedAfterQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(Msg::No);
        QTest::newRow("yes") << int(Msg::Yes);
    }
    void stayDeletedAfterQuestion()
    {
        QFETCH(int, answer);
        const bool yes = answer == Msg::Yes;
        // C1 is of the type the channels sell; the stay lies in the future.
        gDB->Execute(u"DELETE FROM tblHires WHERE ForRentID = :id"_s, {{u":id"_s, f.rentOption}});
        gDB->Insert(u"tblMessages"_s, {{u"ResID"_s, f.resOption}, {u"RentID"_s, f.rentOption}, {u"Message"_s, u"Voer"_s}});
        auto g = rents(f.resOption);
        const int row = g->rowOf(f.rentOption);
        env->AnswerMessages(Msg::Button(answer));
        env->ClearMessages();
        QCOMPARE(modCamp::DelRent(*gDB, row, g->lines), yes);
        QCOMPARE(env->Messages(), QStringList{u"Weet u zeker dat dit mag gewist worden ?"_s});
        QCOMPARE(Msg::History().last().title, u"Wissen: Kattenkooi 1"_s);
        const qint64 left = yes ? 0 : 1;
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, f.rentOption), left);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"_s, f.rentOption) > 0, !yes);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :id"_s, f.rentOption), left);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblMessages WHERE RentID = :id"_s, f.rentOption), left);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblWebCheckDates"_s) > 0, yes);
        QCOMPARE(g->rowOf(f.rentOption) > 0, !yes);
        QCOMPARE(appLog().contains(u"DelRent: "_s), yes);
        QVERIFY(!g->grid.DataChanged);
    }

    // A stay with extras goes through the remove-extras choice: what is ticked goes with the stay,
    // a daily extra left unticked stays on the reservation, no longer daily. Cancelling changes
    // nothing; a failure on the way changes nothing either.
    void stayWithExtras_data()
    {
        QTest::addColumn<int>("mode");  // 0 cancel, 1 keep the daily extra, 2 remove it, 3 remove it but fail
        QTest::newRow("cancelled") << 0;
        QTest::newRow("daily extra kept") << 1;
        QTest::newRow("daily extra removed") << 2;
        QTest::newRow("failure on the way") << 3;
    }
    void stayWithExtras()
    {
        QFETCH(int, mode);
        modCamp::StayToDelete asked;
        modCamp::SetRemoveExtraChooser([&](const modCamp::StayToDelete& s) -> std::optional<modCamp::StayExtrasChoice> {
            asked = s;
            if (mode == 0)
                return std::nullopt;
            modCamp::StayExtrasChoice c;
            (mode == 1 ? c.keepDaily : c.remove).append(f.hireDaily);
            return c;
        });
        if (mode == 3)
            gDB->Execute(u"DROP TABLE tblMessages"_s);
        auto g = rents(f.resOption);
        const int row = g->rowOf(f.rentOption);
        env->ClearMessages();
        const bool deleted = modCamp::DelRent(*gDB, row, g->lines);
        QCOMPARE(asked.rentId, f.rentOption);
        QCOMPARE(asked.cageName, u"Kattenkooi 1"_s);
        QCOMPARE(asked.dateFrom, QDateTime(QDate(2026, 12, 20), QTime(12, 0)));
        QCOMPARE(deleted, mode == 1 || mode == 2);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, f.rentOption), qint64(deleted ? 0 : 1));
        Recordset daily = gDB->Open(u"SELECT ForRentID, Props FROM tblHires WHERE ID = :id"_s, {{u":id"_s, f.hireDaily}});
        if (mode == 2) {
            QVERIFY(daily.IsEOF());
        } else if (mode == 1) {
            QCOMPARE(daily.Long(u"ForRentID"_s), qint64(0));
            QCOMPARE(daily.Long(u"Props"_s), qint64(32));
        } else {
            QCOMPARE(daily.Long(u"ForRentID"_s), f.rentOption);
            QCOMPARE(daily.Long(u"Props"_s), qint64(48));
        }
        // The question is asked only when there were no extras to choose.
        QVERIFY(!env->Messages().contains(u"Weet u zeker dat dit mag gewist worden ?"_s));
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // The remove-extras dialog listed the stay's daily extra, ticked to go with it; before the
    // user confirms, another desk gives that extra to another stay. Nothing is deleted: the
    // extra stays with the other stay, the stay stays, and the user is told.
    void removeExtrasAfterAnotherDesk()
    {
        std::unique_ptr<Database> b = env->OpenAnother();
        modCamp::SetRemoveExtraChooser([&](const modCamp::StayToDelete& s) -> std::optional<modCamp::StayExtrasChoice> {
            modCamp::StayExtrasChoice c;
            c.rentId = s.rentId;
            for (const modCamp::StayExtra& x : modCamp::StayExtras(*gDB, s.rentId)) {
                c.listed.insert(x.id, x);
                c.remove.append(x.id);
            }
            b->Update(u"tblHires"_s, u"ID"_s, f.hireDaily, {{u"ForRentID"_s, f.rentConfirmedK1}});
            return c;
        });
        auto g = rents(f.resOption);
        env->ClearMessages();
        QVERIFY(!modCamp::DelRent(*gDB, g->rowOf(f.rentOption), g->lines));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, f.rentOption), qint64(1));
        QCOMPARE(count(u"SELECT ForRentID FROM tblHires WHERE ID = :id"_s, f.hireDaily), f.rentConfirmedK1);
        QVERIFY2(env->Messages().join(u"\n"_s).contains(u"hoort nu bij een andere kooi"_s), qPrintable(env->Messages().join(u"\n"_s)));
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // A line without a cage only leaves the grid.
    void lineWithoutCageOnlyLeavesTheGrid()
    {
        auto g = rents(f.resOption);
        const int row = g->addLine();
        const int rows = g->grid.Grid().Rows();
        QVERIFY(!modCamp::DelRent(*gDB, row, g->lines));
        QCOMPARE(g->grid.Grid().Rows(), rows - 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resOption), qint64(1));
    }

    // Deleting an extra asks with the line's text; a payment made with a voucher frees the voucher.
    void deleteExtraAndVoucherPayment()
    {
        auto h = hires(f.resOption);
        env->AnswerMessages(Msg::Yes);
        env->ClearMessages();
        QVERIFY(modCamp::DelHire(*gDB, h->rowOf(f.hireOption), h->lines));
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY(env->Messages().first().startsWith(u"Weet u zeker dat dit mag gewist worden ?\nBorstelen\n1*12,50 = 12,50"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ID = :id"_s, f.hireOption), qint64(0));
        QVERIFY(appLog().contains(u"DelHire: "_s));

        auto p = payments(f.resCheckedOut);
        env->ClearMessages();
        QVERIFY(modCamp::DelPay(*gDB, p->rowOf(f.payCheckedOutVoucher), p->lines));
        QCOMPARE(env->Messages(), QStringList{u"Weet u zeker dat dit mag gewist worden ?"_s});
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ID = :id"_s, f.payCheckedOutVoucher), qint64(0));
        Recordset bon = gDB->Open(u"SELECT CBUsed, CBUsedDate FROM tblCadeaubons WHERE CBID = :id"_s, {{u":id"_s, f.voucherUsed}});
        QCOMPARE(bon.Long(u"CBUsed"_s), qint64(0));
        QVERIFY(bon.IsNull(u"CBUsedDate"_s));
        QVERIFY(appLog().contains(u"DelPay: "_s));

        // Answered No: the cash payment stays.
        env->AnswerMessages(Msg::No);
        QVERIFY(!modCamp::DelPay(*gDB, p->rowOf(f.payCheckedOutCash), p->lines));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ID = :id"_s, f.payCheckedOutCash), qint64(1));
    }

    // A reservation's payment that goes (deleted, or emptied and saved) gives back the voucher
    // its stored row records, and only when no other payment records it: the line may be older
    // than what another desk did since (the payment deleted there and the voucher spent again,
    // or the voucher recorded on a bill as well).
    void paymentGoneGivesBackOnlyItsVoucher_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QDate>("usedOn");  // invalid: usable again
        QTest::newRow("deleted, its own voucher") << false << QString() << QDate();
        QTest::newRow("emptied and saved, its own voucher") << true << QString() << QDate();
        QTest::newRow("deleted, voucher on a bill as well") << false << u"bill"_s << QDate(2026, 12, 4);
        QTest::newRow("emptied, voucher on a bill as well") << true << u"bill"_s << QDate(2026, 12, 4);
        QTest::newRow("deleted, voucher spent again meanwhile") << false << u"respent"_s << QDate(2026, 12, 10);
    }
    void paymentGoneGivesBackOnlyItsVoucher()
    {
        QFETCH(bool, emptied);
        QFETCH(QString, otherDesk);
        QFETCH(QDate, usedOn);
        auto p = payments(f.resCheckedOut);
        const int row = p->rowOf(f.payCheckedOutVoucher);
        QVERIFY(row > 0);
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            TransGuard t(*other, true);
            const Params bon{{u":pID"_s, f.voucherUsed}};
            if (otherDesk == u"bill"_s) {
                other->Insert(u"tblInvoicePayments"_s, {{u"InvoiceID"_s, 9}, {u"Payment"_s, 25.0}, {u"BonID"_s, f.voucherUsed}});
            } else if (otherDesk == u"respent"_s) {
                other->Execute(u"DELETE FROM tblPayments WHERE BonID = :pID"_s, bon);
                other->Insert(u"tblPayments"_s, {{u"ResID"_s, f.resConfirmed}, {u"Type"_s, u"CADEAUBON 000001"_s}, {u"Total"_s, 25.0},
                                                  {u"Date"_s, QDateTime(QDate(2026, 12, 10), QTime())}, {u"BonID"_s, f.voucherUsed}});
                other->Execute(u"UPDATE tblCadeaubons SET CBUsedDate = :pD WHERE CBID = :pID"_s,
                               {{u":pD"_s, QDateTime(QDate(2026, 12, 10), QTime())}, {u":pID"_s, f.voucherUsed}});
            }
            t.Commit();
        }
        env->AnswerMessages(Msg::Yes);
        if (emptied) {
            p->set(row, u"Total"_s, u"0"_s);
            p->lines.SetChanged(true);
            QVERIFY(modCamp::SavePayments(*gDB, f.resCheckedOut, p->lines, p->held));
        } else {
            QVERIFY(modCamp::DelPay(*gDB, row, p->lines));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ID = :id"_s, f.payCheckedOutVoucher), qint64(0));
        Recordset v = gDB->Open(u"SELECT CBUsed, CBUsedDate FROM tblCadeaubons WHERE CBID = :id"_s, {{u":id"_s, f.voucherUsed}});
        QCOMPARE(v.Long(u"CBUsed"_s) != 0, usedOn.isValid());
        QCOMPARE(v.Date(u"CBUsedDate"_s).date(), usedOn);
    }

    // The remove-extras list: daily extras ticked, the others not, in date order.
    void stayExtrasList()
    {
        const QList<modCamp::StayExtra> list = modCamp::StayExtras(*gDB, f.rentOption);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].id, f.hireDaily);
        QVERIFY(list[0].daily);
        QVERIFY(list[0].ticked);
        QCOMPARE(list[0].text, u"Medicatie 20/12/2026  4 à 3,00 = € 12,00"_s);
    }
};

QTEST_MAIN(modCampLinesTest)
#include "modCampLines_test.moc"
