#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/ui/CHFGrid.h"
#include "reservation/ResLineQueries.h"
#include "stays/modCampLines.h"
#include "stays/modCampNoShow.h"
#include "stays/modCampReservations.h"
#include "stays/ui/frmMoveRooms.h"
#include "stays/ui/frmNoShow.h"
#include "stays/ui/frmRemoveExtra.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/StayFixture.h"
#include "tests/support/TestDb.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using StayFixture::at;

namespace {
qint64 count(const QString& sql, qint64 id) { return gDB->Scalar(sql, {{u":id"_s, id}}).toLongLong(); }
void tick(QListWidget* list, int row, bool on) { list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
}

// The no-show, move-stays and remove-extras dialogs and the work they hand on.
class modCampNoShowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    qint64 laterK3 = 0, laterF1 = 0, laterG1 = 0, laterNoPlace = 0;

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        // The confirmed reservation (14/12 12:00 - 17/12 12:00, K1 and G1) gets later stays too.
        laterK3 = StayFixture::stay(f.resConfirmed, f.cageK3, at(2026, 12, 15, 12), at(2026, 12, 17, 12));
        laterF1 = StayFixture::stay(f.resConfirmed, f.cageF1, at(2026, 12, 16), at(2026, 12, 17, 12));
        laterG1 = StayFixture::stay(f.resConfirmed, f.cageG1, at(2026, 12, 15), at(2026, 12, 16));
        laterNoPlace = StayFixture::stay(f.resConfirmed, f.cageNoPlace, at(2026, 12, 15), at(2026, 12, 16));
        gDB->Execute(u"UPDATE tblRents SET Price = 30.5 WHERE ID = :id"_s, {{u":id"_s, laterK3}});
        CheckListDialog::SetModalRunner({});
    }
    void cleanup()
    {
        CheckListDialog::SetModalRunner({});
        env.reset();
    }

    // Only later stays on ordinary cages with a place on the board are offered, in board order.
    void noShowOffersLaterStays()
    {
        const QList<clsNoSow> offered = modCamp::NoShowStays(*gDB, f.resConfirmed);
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered[0].RentID, laterK3);
        QCOMPARE(offered[1].RentID, laterF1);
        QCOMPARE(offered[0].Period, u"15/12 - 17/12"_s);
        QVERIFY(offered[0].ListText().endsWith(u"    15/12 - 17/12    €30,50"_s));
    }

    // Two later stays, one ticked: one "Niet opgedaagd" extra, both deleted; the garage stay
    // deleted; the others cut to their first day with their day prices; state "N"; the days of
    // what was deleted or cut are marked for the channels.
    void noShowWithLaterStays()
    {
        frmNoShow::SetModalRunner([&](CheckListDialog& d) {
            auto& dlg = static_cast<frmNoShow&>(d);
            QCOMPARE(dlg.List1->count(), 2);
            tick(dlg.List1, 0, true);
            dlg.cmdOK->click();
        });
        const std::optional<modCamp::NoShowChoice> choice = frmNoShow::Ask(f.resConfirmed);
        QVERIFY(choice);
        QCOMPARE(choice->ticked, QList<qint64>{laterK3});
        modCamp::MarkNoShow(*gDB, f.resConfirmed, choice->offered, choice->ticked);
        Recordset x = gDB->Open(u"SELECT * FROM tblHires WHERE ResID = :id AND Name1 = 'Niet opgedaagd'"_s, {{u":id"_s, f.resConfirmed}});
        QCOMPARE(x.RecordCount(), 1);
        QCOMPARE(x.Dbl(u"SubTotal"_s), 30.5);
        QCOMPARE(x.Dbl(u"TimeTotal"_s), 1.0);
        QCOMPARE(x.Date(u"DateFrom"_s), at(2026, 12, 14, 12));
        QVERIFY(x.Text(u"Desc"_s).startsWith(u"Niet opgedaagd: "_s));
        for (const qint64 gone : {laterK3, laterF1, laterG1, f.rentConfirmedG1})
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, gone), qint64(0));
        Recordset k1 = gDB->Open(u"SELECT * FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedK1}});
        QCOMPARE(k1.Date(u"DateTo"_s), at(2026, 12, 15, 12));
        QCOMPARE(k1.Dbl(u"TimeTotal"_s), 1.0);
        QCOMPARE(k1.Dbl(u"SubTotal"_s), k1.Dbl(u"Price"_s));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :id"_s, f.rentConfirmedK1), qint64(1));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :id"_s, laterNoPlace), qint64(1));
        Recordset res = gDB->Open(u"SELECT ResState, DateFrom, DateTo FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}});
        QCOMPARE(res.Text(u"ResState"_s), u"N"_s);
        QCOMPARE(res.Date(u"DateTo"_s), at(2026, 12, 16));
        QCOMPARE(gDB->TransLevel(), 0);
    }

    // A no-show never lengthens a stay: a first-day stay shorter than a day keeps its departure,
    // so the half day next to it that another reservation holds, on its cage or through a linked
    // cage, is not held twice. Its daily extra counts its one day, never 0.
    void noShowLengthensNoShortStay_data()
    {
        QTest::addColumn<bool>("linked");   // the other stay holds the cage as its linked cage
        QTest::addColumn<QDateTime>("from");  // the short stay
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("afternoon to midnight, next morning held") << false << at(2027, 1, 27, 12) << at(2027, 1, 28);
        QTest::newRow("afternoon to midnight, held through a linked cage") << true << at(2027, 1, 27, 12) << at(2027, 1, 28);
        QTest::newRow("morning to noon, afternoon held") << false << at(2027, 1, 27) << at(2027, 1, 27, 12);
        QTest::newRow("morning to noon, afternoon held through a linked cage") << true << at(2027, 1, 27) << at(2027, 1, 27, 12);
    }
    void noShowLengthensNoShortStay()
    {
        QFETCH(bool, linked);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        const qint64 cage = linked ? f.cageK3 : f.cageK1;
        const qint64 res = gDB->Insert(u"tblReservations"_s, {{u"CustID"_s, f.custJanssens}, {u"ResNum"_s, u"R000009"_s}, {u"ResState"_s, u"R"_s},
                                                              {u"DateFrom"_s, from}, {u"DateTo"_s, to}});
        const qint64 shortStay = StayFixture::stay(res, cage, from, to);
        gDB->Execute(u"UPDATE tblRents SET Price = 20, TimeTotal = 1, SubTotal = 20 WHERE ID = :id"_s, {{u":id"_s, shortStay}});
        gDB->Insert(u"tblHires"_s, {{u"ResID"_s, res}, {u"HireType"_s, u"H"_s}, {u"ItemID"_s, f.itemBrush}, {u"ForRentID"_s, shortStay},
                                    {u"Name1"_s, u"Borstelen"_s}, {u"DateFrom"_s, QDateTime(from.date(), QTime(0, 0))}, {u"TimeTotal"_s, 1},
                                    {u"Price"_s, 12.5}, {u"SubTotal"_s, 12.5}, {u"Props"_s, 16}});
        // Another reservation holds the cage from the short stay's departure on.
        const qint64 other = gDB->Insert(u"tblReservations"_s, {{u"CustID"_s, f.custDupont}, {u"ResNum"_s, u"R000010"_s}, {u"ResState"_s, u"R"_s},
                                                                {u"DateFrom"_s, to}, {u"DateTo"_s, at(2027, 1, 30, 12)}});
        const qint64 otherStay = linked ? StayFixture::stay(other, f.cageK2, to, at(2027, 1, 30, 12), f.cageK3)
                                        : StayFixture::stay(other, f.cageK1, to, at(2027, 1, 30, 12));

        modCamp::MarkNoShow(*gDB, res, modCamp::NoShowStays(*gDB, res), {});

        Recordset kept = gDB->Open(u"SELECT DateFrom, DateTo, TimeTotal FROM tblRents WHERE ID = :id"_s, {{u":id"_s, shortStay}});
        QCOMPARE(kept.Date(u"DateFrom"_s), from);
        QCOMPARE(kept.Date(u"DateTo"_s), to);
        QCOMPARE(kept.Dbl(u"TimeTotal"_s), 1.0);
        // Neither stay shares a half day with the other, as every booking path judges it.
        QString name, why;
        QVERIFY2(modCamp::NoDoubleRent(*gDB, shortStay, cage, 0, name, 0, 1, from, to, &why, false), qPrintable(why));
        QVERIFY2(modCamp::NoDoubleRent(*gDB, otherStay, linked ? f.cageK2 : f.cageK1, linked ? f.cageK3 : 0, name, 0, 1, to, at(2027, 1, 30, 12),
                                       &why, false),
                 qPrintable(why));
        Recordset daily = gDB->Open(u"SELECT TimeTotal, SubTotal FROM tblHires WHERE ForRentID = :id"_s, {{u":id"_s, shortStay}});
        QCOMPARE(daily.Dbl(u"TimeTotal"_s), 1.0);
        QCOMPARE(daily.Dbl(u"SubTotal"_s), 12.5);
        QCOMPARE(gDB->Open(u"SELECT DateTo FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, res}}).Date(u"DateTo"_s), to);
    }

    // Cancelling the no-show changes nothing.
    void noShowCancelled()
    {
        frmNoShow::SetModalRunner([](CheckListDialog& d) { d.cmdClose->click(); });
        QVERIFY(!frmNoShow::Ask(f.resConfirmed));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resConfirmed), qint64(6));
        QCOMPARE(gDB->Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}}).toString(), u"R"_s);
    }

    // Splitting refuses nothing and everything; a proper choice moves the ticked stays to a copy.
    void moveStays()
    {
        CHFGrid grid;
        Recordset rs = ResLineQueries::RentLines(*gDB, f.resConfirmed);
        grid.ShowDataRS(rs, ResLineQueries::RentVisible());
        QStringList refusals;
        frmMoveRooms::SetModalRunner([&](CheckListDialog& d) {
            auto& dlg = static_cast<frmMoveRooms&>(d);
            QCOMPARE(dlg.List1->count(), 6);
            for (int i = 0; i < dlg.List1->count(); ++i)
                tick(dlg.List1, i, false);
            env->ClearMessages();
            dlg.cmdOK->click();
            refusals << env->Messages();
            for (int i = 0; i < dlg.List1->count(); ++i)
                tick(dlg.List1, i, true);
            env->ClearMessages();
            dlg.cmdOK->click();
            refusals << env->Messages();
            QVERIFY(dlg.result() != QDialog::Accepted);
            for (int i = 2; i < dlg.List1->count(); ++i)
                tick(dlg.List1, i, false);
            dlg.cmdOK->click();
        });
        const qint64 copy = frmMoveRooms::Run(f.resConfirmed, grid);
        QCOMPARE(refusals, (QStringList{u"Er is nog niets geselecteerd"_s, u"U mag niet alles selecteren"_s}));
        QVERIFY(copy > 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, copy), qint64(2));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, f.resConfirmed), qint64(4));
        QCOMPARE(count(u"SELECT CustID FROM tblReservations WHERE ID = :id"_s, copy), f.custJanssens);
    }

    // The split carries the chosen stays with their animals, extras, payments and guest-register
    // rows into a copy of the reservation that starts without the original's invoice number,
    // invoice date and payment-proof number; both reservations' periods follow their stays.
    void splitCarriesStaysAndTheirRows()
    {
        gDB->Execute(u"UPDATE tblReservations SET FactNo = 77, FactDate = :d, PaymentProofNumber = 'B12' WHERE ID = :id"_s,
                     {{u":d"_s, at(2026, 12, 12)}, {u":id"_s, f.resConfirmed}});
        const qint64 police = gDB->Insert(u"tblPolice"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"Name"_s, u"JANSSENS"_s}});
        const qint64 hire = gDB->Insert(u"tblHires"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"Name1"_s, u"Borstelen"_s}});
        const qint64 pay = gDB->Insert(u"tblPayments"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, laterK3}, {u"Total"_s, 10.0}});
        int yields = 0;
        const qint64 copy = modCamp::MoveRoomsToNewReservation(*gDB, f.resConfirmed, {f.rentConfirmedK1, laterK3}, [&] { ++yields; });
        QVERIFY(copy > 0);
        QCOMPARE(yields, 1);
        auto resOf = [](const QString& table, qint64 id) {
            return gDB->Scalar(u"SELECT ResID FROM "_s + table + u" WHERE "_s + (table == u"tblPolice"_s ? u"PoliceID"_s : u"ID"_s) + u" = :id"_s,
                               {{u":id"_s, id}})
                .toLongLong();
        };
        for (const qint64 id : {f.rentConfirmedK1, laterK3})
            QCOMPARE(resOf(u"tblRents"_s, id), copy);
        QCOMPARE(resOf(u"tblPolice"_s, police), copy);
        QCOMPARE(resOf(u"tblHires"_s, hire), copy);
        QCOMPARE(resOf(u"tblPayments"_s, pay), copy);
        QCOMPARE(resOf(u"tblPayments"_s, f.payAdvance), f.resConfirmed);
        // Max is registered in the moved stay, so he counts in the new reservation.
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRentAnimalLink INNER JOIN tblRents ON tblRents.ID = tblRentAnimalLink.RentID "
                       "WHERE tblRents.ResID = :id"_s,
                       copy),
                 qint64(1));
        Recordset c = gDB->Open(u"SELECT * FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, copy}});
        QVERIFY(c.IsNull(u"FactNo"_s));
        QVERIFY(c.IsNull(u"FactDate"_s));
        QVERIFY(c.Text(u"PaymentProofNumber"_s).isEmpty());
        QCOMPARE(c.Long(u"CustID"_s), f.custJanssens);
        QCOMPARE(c.Date(u"DateFrom"_s), at(2026, 12, 14, 12));
        QCOMPARE(c.Date(u"DateTo"_s), at(2026, 12, 17, 12));
        Recordset o = gDB->Open(u"SELECT * FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}});
        QCOMPARE(o.Long(u"FactNo"_s), qint64(77));
        QCOMPARE(o.Text(u"PaymentProofNumber"_s), u"B12"_s);
        QCOMPARE(o.Date(u"DateFrom"_s), at(2026, 12, 14, 12));
        QCOMPARE(o.Date(u"DateTo"_s), at(2026, 12, 17, 12));
    }

    // An error in the middle of the split (after the copy and its first stay) rolls everything
    // back: both reservations, their stays, extras, payments and the number pool are as before.
    void splitFailureChangesNothing()
    {
        gDB->Insert(u"tblHires"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, laterF1}, {u"Name1"_s, u"Borstelen"_s}});
        auto snapshot = [] {
            QStringList out;
            for (const char* sql : {"SELECT ID, ResID FROM tblRents ORDER BY ID", "SELECT ID, ResID FROM tblHires ORDER BY ID",
                                    "SELECT ID, ResID FROM tblPayments ORDER BY ID", "SELECT ID, ResNum FROM tblReservations ORDER BY ID",
                                    "SELECT [Number], 0 FROM rnumber ORDER BY [Number]"}) {
                Recordset rs = gDB->Open(QString::fromLatin1(sql));
                for (; !rs.IsEOF(); rs.MoveNext())
                    out << QString::fromLatin1(sql) + u" "_s + rs.Value(0).toString() + u":"_s + rs.Value(1).toString();
            }
            return out;
        };
        const QStringList before = snapshot();
        bool thrown = false;
        try {
            modCamp::MoveRoomsToNewReservation(*gDB, f.resConfirmed, {laterK3, laterF1},
                                               [] { throw DbError(DbErr::CouldNotUpdate, u"vergrendeld door een andere gebruiker"_s); });
        } catch (const DbError& e) {
            thrown = e.number == DbErr::CouldNotUpdate;
        }
        QVERIFY(thrown);
        QCOMPARE(gDB->TransLevel(), 0);
        QCOMPARE(snapshot(), before);
    }

    // The no-show and the split act only on the stays as their dialog listed them: a stay another
    // desk moved to another reservation, changed or deleted after the dialog read it, or a later
    // stay it added, keeps what that desk did; nothing is written and the user is told.
    void commandsAfterAnotherDesk_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("deskB");  // 0 moves K3 to reservation 6, 1 lengthens K3, 2 deletes K3, 3 makes K1 later, 4 moves K1
        QTest::addColumn<QString>("told");
        QTest::newRow("no-show: a later stay split off") << u"noshow"_s << 0 << u"hoort nu bij een andere reservatie"_s;
        QTest::newRow("no-show: a later stay lengthened") << u"noshow"_s << 1 << u"DateTo: nu \"18/12/2026 12:00\""_s;
        QTest::newRow("no-show: a later stay deleted") << u"noshow"_s << 2 << u"werd gewist"_s;
        QTest::newRow("no-show: a later stay added") << u"noshow"_s << 3 << u"werd toegevoegd"_s;
        QTest::newRow("split: the ticked stay split off") << u"split"_s << 0 << u"hoort nu bij een andere reservatie"_s;
        QTest::newRow("split: the ticked stay deleted") << u"split"_s << 2 << u"werd gewist"_s;
        QTest::newRow("split: a stay left split off") << u"split"_s << 4 << u"hoort nu bij een andere reservatie"_s;
    }
    void commandsAfterAnotherDesk()
    {
        QFETCH(QString, command);
        QFETCH(int, deskB);
        QFETCH(QString, told);
        std::unique_ptr<Database> b = env->OpenAnother();
        const qint64 other = b->Insert(u"tblReservations"_s, {{u"CustID"_s, f.custDupont}, {u"ResNum"_s, u"R000006"_s}, {u"ResState"_s, u"R"_s}});
        auto deskBActs = [&] {
            switch (deskB) {
            case 0:
                b->Update(u"tblRents"_s, u"ID"_s, laterK3, {{u"ResID"_s, other}});
                break;
            case 1:
                b->Update(u"tblRents"_s, u"ID"_s, laterK3, {{u"DateTo"_s, at(2026, 12, 18, 12)}});
                break;
            case 2:
                b->Execute(u"DELETE FROM tblRents WHERE ID = :id"_s, {{u":id"_s, laterK3}});
                break;
            case 3:
                b->Update(u"tblRents"_s, u"ID"_s, f.rentConfirmedK1, {{u"DateFrom"_s, at(2026, 12, 15)}});
                break;
            default:
                b->Update(u"tblRents"_s, u"ID"_s, f.rentConfirmedK1, {{u"ResID"_s, other}});
            }
        };
        auto snapshot = [this] {
            QStringList out;
            for (Recordset rs = gDB->Open(u"SELECT ID, ResID, DateFrom, DateTo FROM tblRents ORDER BY ID"_s); !rs.IsEOF(); rs.MoveNext())
                out << rs.Value(0).toString() + u' ' + rs.Value(1).toString() + u' ' + rs.Date(u"DateFrom"_s).toString() + u' '
                           + rs.Date(u"DateTo"_s).toString();
            out << gDB->Scalar(u"SELECT COUNT(*) FROM tblReservations"_s).toString() << gDB->Scalar(u"SELECT COUNT(*) FROM tblHires"_s).toString()
                << gDB->Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}}).toString();
            return out;
        };
        QString said;
        QStringList afterB;
        if (command == u"noshow"_s) {
            // Desk A's dialog read the later stays, ticked one; desk B acts before A confirms.
            const QList<clsNoSow> offered = modCamp::NoShowStays(*gDB, f.resConfirmed);
            deskBActs();
            afterB = snapshot();
            try {
                modCamp::MarkNoShow(*gDB, f.resConfirmed, offered, {laterK3});
                QFAIL("the no-show was written");
            } catch (const AsShown::Refused& r) {
                said = r.message;
            }
            QCOMPARE(gDB->Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}}).toString(), u"R"_s);
        } else {
            CHFGrid grid;
            Recordset rs = ResLineQueries::RentLines(*gDB, f.resConfirmed);
            grid.ShowDataRS(rs, ResLineQueries::RentVisible());
            frmMoveRooms::SetModalRunner([&](CheckListDialog& d) {
                auto& dlg = static_cast<frmMoveRooms&>(d);
                for (int i = 0; i < dlg.List1->count(); ++i)
                    tick(dlg.List1, i, dlg.List1->item(i)->data(Qt::UserRole).toLongLong() == laterK3);
                deskBActs();
                afterB = snapshot();
                dlg.cmdOK->click();
            });
            env->ClearMessages();
            bool refused = false;
            QCOMPARE(frmMoveRooms::Run(f.resConfirmed, grid, &refused), qint64(0));
            QVERIFY(refused);
            said = env->Messages().join(u"\n"_s);
        }
        // Desk B's change stays, and desk A wrote nothing.
        QCOMPARE(snapshot(), afterB);
        QCOMPARE(gDB->TransLevel(), 0);
        QVERIFY2(said.contains(told), qPrintable(said));
    }

    // The remove-extras dialog lists ordinary and daily extras; its choice is what DelRent applies.
    void removeExtraLists()
    {
        frmRemoveExtra dlg;
        QVERIFY(dlg.Init(f.rentOption, f.resOption, f.cageC1, at(2026, 12, 20, 12), u"Kattenkooi 1"_s));
        QCOMPARE(dlg.windowTitle(), u"Wissen Extra's : Kattenkooi 1"_s);
        QCOMPARE(dlg.List1[0]->count(), 0);
        QCOMPARE(dlg.List1[1]->count(), 1);
        QCOMPARE(dlg.List1[1]->item(0)->checkState(), Qt::Checked);
        tick(dlg.List1[1], 0, false);
        const modCamp::StayExtrasChoice c = dlg.Choice();
        QVERIFY(c.remove.isEmpty());
        QCOMPARE(c.keepDaily, QList<qint64>{f.hireDaily});

        // A stay without extras: the message, and the dialog is not shown.
        frmRemoveExtra none;
        env->ClearMessages();
        QVERIFY(!none.Init(f.rentConfirmedK1, f.resConfirmed, f.cageK1, at(2026, 12, 14, 12), u"Hondenkooi 1"_s));
        QCOMPARE(env->Messages(), QStringList{u"Er zijn Géén Extra's te verplaatsen!"_s});

        // Escape cancels.
        frmRemoveExtra::SetModalRunner([](CheckListDialog& d) {
            d.show();
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        QVERIFY(!frmRemoveExtra::Choose({f.rentOption, f.resOption, f.cageC1, at(2026, 12, 20, 12), u"Kattenkooi 1"_s}));
        // The dialog opens on its lists: an Enter typed on into it, or in the other list, carries
        // nothing out; "Doorvoeren" does.
        frmRemoveExtra::SetModalRunner([](CheckListDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QVERIFY(qobject_cast<QListWidget*>(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(d.isVisible());
            bool movedOn = false;
            TypedKeys::EnterIn(static_cast<frmRemoveExtra&>(d).List1[1], movedOn);
            QVERIFY(d.isVisible());
            d.cmdOK->click();
        });
        const auto chosen = frmRemoveExtra::Choose({f.rentOption, f.resOption, f.cageC1, at(2026, 12, 20, 12), u"Kattenkooi 1"_s});
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->remove, QList<qint64>{f.hireDaily});
    }
};

QTEST_MAIN(modCampNoShowTest)
#include "modCampNoShow_test.moc"
