/*
 * Checks the free-cage search and the reservation made from it, against a fixture hotel in a test
 * database. FreeRooms::SearchRange turns two picked dates, in either order, into a search range;
 * StayEnd, Caption and DaysText derive the stay end and the texts from it. Search lists the free
 * cages; Listed, Summary, SummaryType and FilterByType work on that result. MakeReservation writes
 * customer, reservation, stays and day prices from bookings built out of found cages, and is
 * checked by table counts and the open transaction level. The window tests drive the month view,
 * the lists and the reservation button.
 */
#include "board/FreeRooms.h"
#include "board/ui/frmFreeRooms.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "stays/StayServices.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QAbstractItemView>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// The free-cage search: which cages are free over a range, the summary per cage type, and the
// reservation made from the picked cages all at once or not at all.
class frmFreeRoomsTest : public QObject {
    Q_OBJECT

    static QDate day(int d, int month = 12) { return QDate(2026, month, d); }
    // Row count of a whole table, compared before and after a reservation attempt.
    static qint64 count(Database& db, const QString& table)
    {
        return db.Scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
    }
    // Keeps Search's order, so comparing lists checks the order of the cages as well as the set.
    static QStringList names(const QList<FreeRooms::Cage>& cages)
    {
        QStringList out;
        for (const FreeRooms::Cage& c : cages)
            out << c.code;
        return out;
    }
    // One booking per cage from its id, name, capacity and preferred animal type, in the order the
    // Booking fields take them.
    static QList<FreeRooms::Booking> bookings(const QList<FreeRooms::Cage>& cages)
    {
        QList<FreeRooms::Booking> out;
        for (const FreeRooms::Cage& c : cages)
            out << FreeRooms::Booking{c.id, c.name, c.persons, c.preferredAnimalTypeId};
        return out;
    }
    // Searches with no partner freeing, animal type 0 and no closed days allowed; a cage that is
    // not free yields a default Cage, which the id checks then catch.
    static FreeRooms::Cage cageOf(Database& db, const QString& code, const FreeRooms::Range& r)
    {
        for (const FreeRooms::Cage& c : FreeRooms::Search(db, {r, false, 0, false}))
            if (c.code == code)
                return c;
        return {};
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        LogInForTheRun();
    }

    // One day searches its morning to its noon and books to that noon; a range searches to the
    // last day's morning and books to its noon.
    void rangeAndTexts_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QDateTime>("stayEnd");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("days");
        // One day, day 14: the search ends at 12:00 of that day and the stay ends at the same
        // noon.
        QTest::newRow("one day") << day(14) << day(14) << QDateTime(day(14), QTime(12, 0)) << QDateTime(day(14), QTime(12, 0))
                                 << u"Vrije Kooien op ma 14/dec/2026"_s << u"1 dag"_s;
        // Picked backwards, days 5 then 1: from is day 1 at midnight, to is day 5 at midnight, and
        // StayEnd moves that to day 5 at noon.
        QTest::newRow("picked backwards") << day(5, 6) << day(1, 6) << QDateTime(day(5, 6), QTime(0, 0)) << QDateTime(day(5, 6), QTime(12, 0))
                                          << u"Vrije Kooien van ma 01/jun/2026 tot vr 05/jun/2026"_s << u"5 dagen"_s;
    }
    void rangeAndTexts()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDateTime, to);
        QFETCH(QDateTime, stayEnd);
        QFETCH(QString, caption);
        QFETCH(QString, days);
        const FreeRooms::Range r = FreeRooms::SearchRange(first, last);
        QCOMPARE(r.from, QDateTime(std::min(first, last), QTime(0, 0)));
        QCOMPARE(r.to, to);
        QCOMPARE(FreeRooms::StayEnd(r.to), stayEnd);
        QCOMPARE(FreeRooms::Caption(r), caption);
        // Both ends count, so the day count is the difference plus one: days 1 to 5 give 4 + 1 =
        // 5, and days 14 to 14 give 1.
        QCOMPARE(FreeRooms::DaysText(int(std::min(first, last).daysTo(std::max(first, last))) + 1), days);
    }

    // What makes a cage used over a range. The fixture: K1 booked 14/12 noon - 17/12 noon, K2 with
    // K3 as linked cage 10/12 noon - 13/12 noon, C1 20/12 noon - 23/12 noon, C2 out of order
    // 15 - 18/12, F1 blocked for the partner 20 - 27/12, closing days 25 - 26/12; G1 and K8 never
    // (no cage type, no place on the board), K9 is inactive.
    void search_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("partnerFree");
        QTest::addColumn<QString>("allowClosed");
        QTest::addColumn<QStringList>("free");
        // Days 13 to 14 search up to day 14 at midnight: the K2 stay ending on 13 at noon takes K2
        // and its linked K3, while K1, arriving on 14 at noon, stays free.
        QTest::newRow("linked cage taken with its stay") << day(13) << day(14) << false << u""_s
                                                         << QStringList{u"K1"_s, u"C1"_s, u"C2"_s, u"F1"_s};
        // Day 14 alone runs to 14 at noon; K1 arriving at that noon does not overlap, and the K2
        // stay has ended on 13.
        QTest::newRow("arrival at noon leaves the morning free") << day(14) << day(14) << false << u""_s
                                                                 << QStringList{u"K1"_s, u"K2"_s, u"K3"_s, u"C1"_s, u"C2"_s, u"F1"_s};
        QTest::newRow("stay and out of order") << day(15) << day(15) << false << u""_s << QStringList{u"K2"_s, u"K3"_s, u"C1"_s, u"F1"_s};
        // Days 19 to 20 end on 20 at midnight, before C1's arrival at noon; F1 drops out only
        // because its partner dates start on 20.
        QTest::newRow("partner dates block") << day(19) << day(20) << false << u""_s << QStringList{u"K1"_s, u"K2"_s, u"K3"_s, u"C1"_s, u"C2"_s};
        QTest::newRow("partner dates freed") << day(19) << day(20) << true << u""_s
                                             << QStringList{u"K1"_s, u"K2"_s, u"K3"_s, u"C1"_s, u"C2"_s, u"F1"_s};
        // Days 25 and 26 are closing days inside 24 to 27; without allowing them nothing is free.
        QTest::newRow("closing days block all") << day(24) << day(27) << true << u"NO"_s << QStringList();
        QTest::newRow("allowed inside the range") << day(24) << day(27) << true << u"YES"_s
                                                  << QStringList{u"K1"_s, u"K2"_s, u"K3"_s, u"C1"_s, u"C2"_s, u"F1"_s};
        // Closing days allowed, but a range whose last day is day 25 still finds nothing.
        QTest::newRow("allowed, but not ending on one") << day(24) << day(25) << true << u"YES"_s << QStringList();
    }
    void search()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, partnerFree);
        QFETCH(QString, allowClosed);
        QFETCH(QStringList, free);
        TestEnv env;
        FixtureHotel::Build(env.db());
        MParams::SetParam(u"ALLOWCLOSED"_s, allowClosed);
        // The parameter is stored and also passed as the query's flag, so both carry the same
        // choice.
        FreeRooms::Query q{FreeRooms::SearchRange(first, last), partnerFree, 0, allowClosed == u"YES"_s};
        QCOMPARE(names(FreeRooms::Search(env.db(), q)), free);
    }

    // Garages are found but never listed or counted; a cage type without a name counts as
    // "andere", which lists exactly those cages again; the animal type narrows the search.
    void summaryAndFilter()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        // G1 is given the large cage type, so Search now finds it.
        db.Execute(u"UPDATE tblCages SET CageTypeID = :t WHERE ID = :g"_s, {{u":t"_s, f.typeLarge}, {u":g"_s, f.cageG1}});
        // A cage type with an empty name is summed up as "andere".
        db.Execute(u"UPDATE tblCageTypes SET Type = '' WHERE CageTypeID = :t"_s, {{u":t"_s, f.typeCats}});
        const FreeRooms::Range r = FreeRooms::SearchRange(day(19), day(19));
        const QList<FreeRooms::Cage> found = FreeRooms::Search(db, {r, false, 0, false});
        QCOMPARE(names(found), (QStringList{u"K1"_s, u"K2"_s, u"K3"_s, u"C1"_s, u"C2"_s, u"F1"_s, u"G1"_s}));
        const QList<FreeRooms::Cage> listed = FreeRooms::Listed(found);
        // Listed drops G1: the large type counts only F1, the three dog cages make 3, and the two
        // cat cages fall under "andere".
        QCOMPARE(FreeRooms::Summary(listed), (QStringList{u"1 : GROTE KOOI"_s, u"3 : HONDENKOOI"_s, u"2 : andere"_s}));
        // SummaryType reads the type back out of a summary line, so picking "2 : andere" filters
        // to exactly those cat cages.
        QCOMPARE(names(FreeRooms::FilterByType(found, FreeRooms::SummaryType(u"2 : andere"_s), gNisReportStates)),
                 (QStringList{u"C1"_s, u"C2"_s}));
        QCOMPARE(names(FreeRooms::FilterByType(found, u"HONDENKOOI"_s, gNisReportStates)), (QStringList{u"K1"_s, u"K2"_s, u"K3"_s}));
        QCOMPARE(names(FreeRooms::FilterByType(found, QString(), u"[K]"_s)), (QStringList{u"K1"_s, u"K2"_s, u"K3"_s}));
        // Cat cages by their link rows, F1 by its link too; dog cages by their preferred type.
        QCOMPARE(names(FreeRooms::Search(db, {r, true, f.catType, false})), (QStringList{u"C1"_s, u"C2"_s, u"F1"_s}));
    }

    // Two cages of which one is refused: nothing is written, and the refusal names the cage.
    void oneRefusedCageWritesNothing()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const FreeRooms::Range r = FreeRooms::SearchRange(day(13), day(14));
        // Both cages are fetched while still free, before the conflicting stay is added.
        QList<FreeRooms::Cage> picked{cageOf(db, u"C1"_s, r), cageOf(db, u"K1"_s, r)};
        // Another workstation books K1 for the morning of the 14th meanwhile.
        db.Insert(u"tblRents"_s, {{u"ResID"_s, f.resOption}, {u"ItemID"_s, f.cageK1}, {u"DateFrom"_s, QDateTime(day(14), QTime(0, 0))},
                                  {u"DateTo"_s, QDateTime(day(14), QTime(12, 0))}});
        const QStringList tables{u"tblCustomers"_s, u"tblReservations"_s, u"tblRents"_s, u"tblDayPrice"_s, u"tblWebCheckDates"_s, u"rnumber"_s};
        QList<qint64> before;
        for (const QString& t : tables)
            before << count(db, t);
        // The highest reservation number is kept to show a refused reservation uses no number.
        const qint64 nextNumber = db.Scalar(u"SELECT MAX(Number) FROM rnumber"_s).toLongLong();
        const FreeRooms::Made made = FreeRooms::MakeReservation(db, bookings(picked), r, f.rateDefault);
        QCOMPARE(made.resId, qint64(0));
        // The refusal names the cage by its name, which the booking carries, not by its code.
        QCOMPARE(made.refusal, u"DUBBELE RESEVATIE: Kooi 1"_s);
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(count(db, tables[i]), before[i]);
        QCOMPARE(db.Scalar(u"SELECT MAX(Number) FROM rnumber"_s).toLongLong(), nextNumber);
        // Level 0 means no transaction is left open after the refusal.
        QCOMPARE(db.TransLevel(), 0);
    }

    // Each stay gets its own cage's capacity, animal type and day prices; the range's last day
    // is left at noon.
    void reservationOfTwoCages()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const FreeRooms::Range r = FreeRooms::SearchRange(day(1, 6), day(5, 6));
        const QList<FreeRooms::Cage> picked{cageOf(db, u"F1"_s, r), cageOf(db, u"C2"_s, r)};
        const FreeRooms::Made made = FreeRooms::MakeReservation(db, bookings(picked), r, f.rateDefault);
        QVERIFY2(made.resId > 0, qPrintable(made.refusal));
        Recordset res = db.Open(u"SELECT R.ResState, R.DateFrom, R.DateTo, R.RateID, C.LastName FROM tblReservations R "
                                "INNER JOIN tblCustomers C ON C.ID = R.CustID WHERE R.ID = :id"_s,
                                {{u":id"_s, made.resId}});
        // The new reservation gets state "X" and a placeholder customer named "nieuw gast".
        QCOMPARE(res.Text(u"ResState"_s), u"X"_s);
        QCOMPARE(res.Text(u"LastName"_s), u"nieuw gast"_s);
        QCOMPARE(res.Date(u"DateTo"_s), QDateTime(day(5, 6), QTime(12, 0)));
        QCOMPARE(res.Long(u"RateID"_s), f.rateDefault);
        Recordset stays = db.Open(u"SELECT ID, ItemID, AnimalCount, AnimalTypeID, DateFrom, DateTo, SubTotal FROM tblRents WHERE ResID = :id ORDER BY ItemID"_s,
                                  {{u":id"_s, made.resId}});
        QCOMPARE(stays.RecordCount(), 2);
        for (; !stays.IsEOF(); stays.MoveNext()) {
            const bool large = stays.Long(u"ItemID"_s) == f.cageF1;
            // F1 takes 2 animals with the dog type; C2 takes 1 with the cat type.
            QCOMPARE(stays.Long(u"AnimalCount"_s), large ? 2 : 1);
            QCOMPARE(stays.Long(u"AnimalTypeID"_s), large ? f.dogType : f.catType);
            QCOMPARE(stays.Date(u"DateFrom"_s), QDateTime(day(1, 6), QTime(0, 0)));
            QCOMPARE(stays.Date(u"DateTo"_s), QDateTime(day(5, 6), QTime(12, 0)));
            // Days 1 to 5 inclusive give five day-price rows for each stay.
            QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"_s, {{u":id"_s, stays.Long(u"ID"_s)}}).toInt(), 5);
            QVERIFY(stays.Dbl(u"SubTotal"_s) > 0);
        }
    }

    // Two workstations taking the last free cage of a type at once: exactly one gets it.
    void twoConnectionsTakeTheLastCage()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        // On a lock error this handler waits 2 ms and returns true; the test then expects no
        // DbError to reach the threads.
        Database::SetLockHandler([](const DbError&, int) {
            QThread::msleep(2);
            return true;
        });
        for (int round = 0; round < 5; ++round) {
            // Each round takes its own two days, round 0 days 1 to 2, round 1 days 4 to 5 and so
            // on, so rounds never share a range.
            const FreeRooms::Range r = FreeRooms::SearchRange(day(1 + 3 * round, 3), day(2 + 3 * round, 3));
            const FreeRooms::Cage large = cageOf(env.db(), u"F1"_s, r);
            QCOMPARE(large.id, f.cageF1);
            std::atomic<int> made{0}, refused{0}, failed{0};
            auto work = [&] {
                try {
                    // Each thread opens its own connection; no Database object is shared between
                    // the threads.
                    std::unique_ptr<Database> db = env.OpenAnother();
                    const FreeRooms::Made m = FreeRooms::MakeReservation(*db, bookings({large}), r, f.rateDefault);
                    if (m.resId > 0)
                        ++made;
                    else if (m.refusal == u"DUBBELE RESEVATIE: Familiekooi"_s)
                        ++refused;
                } catch (const DbError&) {
                    ++failed;
                }
            };
            std::thread a(work), b(work);
            a.join();
            b.join();
            QCOMPARE(failed.load(), 0);
            QCOMPARE(made.load(), 1);
            QCOMPARE(refused.load(), 1);
        }
        // Clears the handler so later tests see lock errors again.
        Database::SetLockHandler({});
        // Five rounds with one winner each leave exactly five F1 stays and five reservations from
        // day 1 of the month on.
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ItemID = :c AND DateFrom >= :d"_s,
                                 {{u":c"_s, f.cageF1}, {u":d"_s, day(1, 3)}})
                     .toInt(),
                 5);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE DateFrom >= :d AND DateFrom < :e"_s,
                                 {{u":d"_s, day(1, 3)}, {u":e"_s, day(1, 4)}})
                     .toInt(),
                 5);
    }

    // Dragging over the month view selects the range of days, as a Shift-click does.
    void dragSelectsARange()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        frmFreeRooms w;
        w.show();
        auto* view = w.MonthView1->findChild<QAbstractItemView*>();
        QVERIFY(view);
        auto cell = [&](const QDate& d) {
            for (int r = 1; r < view->model()->rowCount(); ++r)
                for (int c = 0; c < view->model()->columnCount(); ++c) {
                    const QPoint p = view->visualRect(view->model()->index(r, c)).center();
                    if (w.MonthView1->DateAt(p) == d)
                        return p;
                }
            return QPoint(-1, -1);
        };
        const QPoint from = cell(day(14)), to = cell(day(18));
        QVERIFY(from.x() >= 0 && to.x() >= 0);
        // A day shown from the previous month maps back to its own date.
        QCOMPARE(w.MonthView1->DateAt(cell(day(30, 11))), day(30, 11));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        QCOMPARE(w.MonthView1->First(), day(14));
        QCOMPARE(w.MonthView1->Last(), day(18));
        QCOMPARE(w.lblDays->text(), u"5 dagen"_s);
        // Shift-click moves only the last day, keeping the first at day 14.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(day(21)));
        QCOMPARE(w.MonthView1->Last(), day(21));
        // A plain click starts over with a single day.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(day(16)));
        QCOMPARE(w.MonthView1->First(), day(16));
        QCOMPARE(w.MonthView1->Last(), day(16));
    }

    // The window: one day searched at opening; an arrival in the past asks first, and Cancel
    // leaves everything as it was; a refusal keeps the window with its lists.
    void windowAsksForThePastAndShowsRefusals()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        frmFreeRooms w;
        QCOMPARE(w.windowTitle(), u"Vrije Kooien op za 12/dec/2026"_s);
        QCOMPARE(w.lblDays->text(), u"1 dag"_s);
        QCOMPARE(w.cboAnimalType->itemText(0), u"Alle types"_s);
        QVERIFY(!w.cmdMakeReservation->isEnabled());
        // Four free cages because K2 and its linked K3 are taken on the opening day.
        QCOMPARE(w.Label2->text(), u"4 Vrije Kooien"_s);  // K2 and K3 are taken today

        w.MonthView1->SelectRange(day(10), day(11));
        QCOMPARE(w.lblDays->text(), u"2 dagen"_s);
        // A new range starts the timer rather than searching at once; FillLists is then called
        // directly.
        QVERIFY(w.Timer1->isActive());
        w.FillLists();
        w.List1[1]->item(0)->setSelected(true);
        QVERIFY(w.cmdMakeReservation->isEnabled());
        const qint64 reservations = count(db, u"tblReservations"_s);
        env.AnswerMessages(Msg::Cancel);
        // The past-arrival question defaults to Cancel, and answering Cancel writes no
        // reservation.
        w.cmdMakeReservation_Click();
        QCOMPARE(Msg::History().last().text, u"Aankomst ligt in het verleden\nToch doorgaan"_s);
        QCOMPARE(Msg::History().last().defaultButton, Msg::Cancel);
        QCOMPARE(count(db, u"tblReservations"_s), reservations);

        // The chosen cage is taken meanwhile: the refusal is shown and the window keeps its lists.
        db.Insert(u"tblRents"_s, {{u"ResID"_s, f.resOption}, {u"ItemID"_s, w.ListedCages().first().id},
                                  {u"DateFrom"_s, QDateTime(day(10), QTime(0, 0))}, {u"DateTo"_s, QDateTime(day(11), QTime(12, 0))}});
        env.AnswerMessages(Msg::Ok);
        // A refused reservation returns 0, shows the refusal, and keeps the selection in the
        // lists.
        QCOMPARE(w.MakeReservation(), qint64(0));
        QCOMPARE(Msg::History().last().title, u"Vrije Kames"_s);
        QVERIFY(Msg::History().last().text.startsWith(u"DUBBELE RESEVATIE: "_s));
        QCOMPARE(count(db, u"tblReservations"_s), reservations);
        QCOMPARE(w.List1[1]->selectedItems().size(), 1);

        // Enter in the picked cages books nothing: "Reserveren" books them and the window goes.
        w.show();
        w.MonthView1->SelectRange(day(28), day(29));
        w.FillLists();
        w.List1[1]->setCurrentRow(0);
        w.List1[1]->item(0)->setSelected(true);
        QVERIFY(w.cmdMakeReservation->isEnabled());
        // Enter in the picked cages, the rate or the animal type must not book or close the
        // window.
        for (QWidget* field : {static_cast<QWidget*>(w.List1[1]), static_cast<QWidget*>(w.cboRate), static_cast<QWidget*>(w.cboAnimalType)}) {
            bool movedOn = false;
            TypedKeys::EnterIn(field, movedOn);
            QVERIFY(w.isVisible());
        }
        QCOMPARE(count(db, u"tblReservations"_s), reservations);
        // The button books one reservation and closes the window.
        w.cmdMakeReservation->click();
        QCOMPARE(count(db, u"tblReservations"_s), reservations + 1);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(frmFreeRoomsTest)
#include "frmFreeRooms_test.moc"
