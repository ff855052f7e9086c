#include "core/db/Database.h"
#include "masterdata/BoardRefresh.h"
#include "masterdata/ui/frmClosedDays.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TypedKeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>

class frmClosedDaysTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup()
    {
        gUser = CUser();
        BoardRefresh::SetRepaint({});
    }

    // The dialog keeps "&Bewaren" off until a cage is chosen, moves the end along with the
    // start, and the stored period is marked and listed; closing repaints the board.
    void addOutOfOrder()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        env.db().Execute(QStringLiteral("DELETE FROM tblWebCheckDates"));
        // The days the channel sync will send, as "dd/MM/yyyy type".
        auto marked = [&] {
            QStringList out;
            Recordset rs = env.db().Open(QStringLiteral("SELECT CheckDate, TypeID FROM tblWebCheckDates ORDER BY CheckDate, TypeID"));
            for (; !rs.IsEOF(); rs.MoveNext())
                out << rs.Date(QStringLiteral("CheckDate")).toString(QStringLiteral("dd/MM/yyyy ")) + rs.Text(QStringLiteral("TypeID"));
            return out;
        };
        int repaints = 0;
        BoardRefresh::SetRepaint([&] { ++repaints; });
        frmClosedDays w;
        QCOMPARE(w.DBGrid1[1]->rowCount(), 1);
        w.m_SelFirst = w.m_SelLast = QDate(2027, 3, 1);
        w.m_BeforeDialog = [&](frmDatePeriodRoom& dlg) {
            QCOMPARE(dlg.dtTo->date(), QDate(2027, 3, 1));
            QVERIFY(!dlg.cmdButton[1]->isEnabled());
            dlg.cboItemRef->setCurrentIndex(dlg.cboItemRef->findData(f.cageC1));
            QVERIFY(dlg.cmdButton[1]->isEnabled());
            dlg.dtFrom->setDate(QDate(2027, 3, 5));
            QCOMPARE(dlg.dtTo->date(), QDate(2027, 3, 5));
            // A reversed period is refused and the dialog stays for a correction.
            dlg.dtTo->setDate(QDate(2027, 3, 4));
            dlg.cmdButton[1]->click();
            QCOMPARE(env.Messages().last(), QStringLiteral("Vertrekdatum moet groter zijn dan de aankomstdatum !"));
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(marked().isEmpty());
            dlg.dtTo->setDate(QDate(2027, 3, 5));
            dlg.cmdButton[1]->click();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        };
        w.AddPeriod(1);
        QCOMPARE(w.DBGrid1[1]->rowCount(), 2);
        QCOMPARE(marked(), QStringList{QStringLiteral("05/03/2027 %1").arg(f.typeCats)});
        w.cmdClose->click();
        QCOMPARE(repaints, 1);
    }

    // Enter typed in a date or the cage of the period dialog presses neither "&Bewaren" nor
    // "&Annuleren": the dialog stays open with what is typed and nothing is stored.
    void enterInThePeriodDialogPressesNothing_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("Kamer") << 0;
        QTest::newRow("Van") << 1;
        QTest::newRow("Tot") << 2;
    }
    void enterInThePeriodDialogPressesNothing()
    {
        QFETCH(int, field);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        const int rows = env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOutOfOrder")).toInt();
        frmDatePeriodRoom dlg;
        dlg.Init(QStringLiteral("NEW"), DatePeriods::Kind::OutOfOrder, 0, QDate(2027, 3, 1), QDate(2027, 3, 4), f.cageC1, QStringLiteral("KAMERS BUITEN GEBRUIK"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.cmdButton[1]->isEnabled());
        TypedKeys::PressEnter(QList<QWidget*>{dlg.cboItemRef, dlg.dtFrom, dlg.dtTo}.at(field));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(dlg.dtFrom->date(), QDate(2027, 3, 1));
        QCOMPARE(dlg.dtTo->date(), QDate(2027, 3, 4));
        QCOMPARE(dlg.cboItemRef->currentData().toLongLong(), f.cageC1);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOutOfOrder")).toInt(), rows);
    }

    void deleteAsksAndRightIsChecked()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        {
            LogIn(env.db(), QStringLiteral("Anna"));  // prices, not periods
            frmClosedDays w;
            QVERIFY(!w.cmdAdd[2]->isEnabled());
            w.DBGrid1[2]->setCurrentCell(0, 0);
            w.DeletePeriod(2);
            QCOMPARE(w.DBGrid1[2]->rowCount(), 1);
        }
        LogIn(env.db());
        frmClosedDays w;
        w.DBGrid1[2]->setCurrentCell(0, 0);
        env.AnswerMessages(Msg::No);
        w.DeletePeriod(2);
        QCOMPARE(w.DBGrid1[2]->rowCount(), 1);
        env.AnswerMessages(Msg::Yes);
        w.DeletePeriod(2);
        QCOMPARE(env.Messages().last(), QStringLiteral("Mogen deze gegevens worden gewist ?"));
        QCOMPARE(w.DBGrid1[2]->rowCount(), 0);
    }

    // Two desks on the three lists (a second connection commits as the other desk does): a
    // period's save writes only the day its user changed, a period deleted meanwhile is told, and
    // a period another desk changed is deleted only after a question.
    void twoDesks_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("table");
        QTest::newRow("partner") << 0 << QStringLiteral("tblDates");
        QTest::newRow("out of order") << 1 << QStringLiteral("tblOutOfOrder");
        QTest::newRow("closing") << 2 << QStringLiteral("tblClosedDates");
    }
    void twoDesks()
    {
        QFETCH(int, list);
        QFETCH(QString, table);
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        Database& db = env.db();
        auto other = env.OpenAnother();
        const qint64 id = db.Scalar(QStringLiteral("SELECT MIN(ID) FROM ") + table).toLongLong();
        const auto day = [&](const QString& field) {
            return db.Scalar(QStringLiteral("SELECT [%1] FROM %2 WHERE ID = :p").arg(field, table), {{QStringLiteral(":p"), id}}).toDateTime().date();
        };
        const QDate from = day(QStringLiteral("From")), to = day(QStringLiteral("To"));
        frmClosedDays w;
        w.DBGrid1[list]->setCurrentCell(0, 0);
        env.AnswerMessages(Msg::Ok);
        // The other desk moves the first day; this desk, its dialog filled before, a new last day.
        w.m_BeforeDialog = [&](frmDatePeriodRoom& dlg) {
            other->Update(table, QStringLiteral("ID"), id, {{QStringLiteral("From"), QDateTime(from.addDays(-1), QTime(0, 0))}});
            dlg.dtTo->setDate(to.addDays(2));
            dlg.cmdButton[1]->click();
        };
        w.EditPeriod(list);
        QCOMPARE(day(QStringLiteral("From")), from.addDays(-1));
        QCOMPARE(day(QStringLiteral("To")), to.addDays(2));

        // Both desks change the last day: the other desk's stays, this desk is told and its
        // dialog keeps what was typed.
        w.m_BeforeDialog = [&](frmDatePeriodRoom& dlg) {
            other->Update(table, QStringLiteral("ID"), id, {{QStringLiteral("To"), QDateTime(to.addDays(5), QTime(0, 0))}});
            dlg.dtTo->setDate(to.addDays(7));
            env.ClearMessages();
            dlg.cmdButton[1]->click();
            QVERIFY(!env.Messages().isEmpty());
            QVERIFY(env.Messages().last().contains(to.addDays(5).toString(QStringLiteral("dd/MM/yyyy"))));
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QCOMPARE(dlg.dtTo->date(), to.addDays(7));
        };
        w.DBGrid1[list]->setCurrentCell(0, 0);
        w.EditPeriod(list);
        QCOMPARE(day(QStringLiteral("To")), to.addDays(5));

        // Deleted meanwhile: not created again, the user told.
        w.RefreshList(list);
        w.DBGrid1[list]->setCurrentCell(0, 0);
        w.m_BeforeDialog = [&](frmDatePeriodRoom& dlg) {
            other->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = :p").arg(table), {{QStringLiteral(":p"), id}});
            dlg.dtTo->setDate(to.addDays(9));
            env.ClearMessages();
            dlg.cmdButton[1]->click();
            QVERIFY(!env.Messages().isEmpty());
            QVERIFY(env.Messages().last().contains(QStringLiteral("gewist")));
        };
        w.EditPeriod(list);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE [To] > :d"),
                           {{QStringLiteral(":d"), QDateTime(to.addDays(8), QTime(0, 0))}}).toInt(), 0);

        // Lengthened at the other desk, then deleted here: asked first; "Nee" keeps it.
        const qint64 again = db.Insert(table, list == 2 ? Params{{QStringLiteral("From"), QDateTime(from, QTime(0, 0))}, {QStringLiteral("To"), QDateTime(to, QTime(0, 0))}}
                                                        : Params{{QStringLiteral("ItemID"), db.Scalar(QStringLiteral("SELECT MIN(ID) FROM tblCages"))},
                                                                 {QStringLiteral("From"), QDateTime(from, QTime(0, 0))}, {QStringLiteral("To"), QDateTime(to, QTime(0, 0))}});
        const auto selectAgain = [&] {
            w.RefreshList(list);
            for (int r = 0; r < w.DBGrid1[list]->rowCount(); ++r)
                if (w.DBGrid1[list]->item(r, 0)->data(Qt::UserRole).toLongLong() == again)
                    w.DBGrid1[list]->setCurrentCell(r, 0);
        };
        selectAgain();
        other->Update(table, QStringLiteral("ID"), again, {{QStringLiteral("To"), QDateTime(to.addDays(3), QTime(0, 0))}});
        int asked = 0;
        Msg::SetHandler([&](const Msg::Request&) {
            Msg::Answer a;
            a.button = ++asked == 1 ? Msg::Yes : Msg::No;
            return a;
        });
        w.DeletePeriod(list);
        QCOMPARE(asked, 2);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ID = :p"), {{QStringLiteral(":p"), again}}).toInt(), 1);
        // Lengthened there again while that question is open: its "Ja" does not delete it, it is
        // asked about once more, the new last day named.
        selectAgain();
        other->Update(table, QStringLiteral("ID"), again, {{QStringLiteral("To"), QDateTime(to.addDays(4), QTime(0, 0))}});
        {
            ChangedWhileAsked desk([&] { other->Update(table, QStringLiteral("ID"), again, {{QStringLiteral("To"), QDateTime(to.addDays(6), QTime(0, 0))}}); });
            w.DeletePeriod(list);
            QCOMPARE(desk.asked.size(), 2);
            QVERIFY2(desk.asked[1].contains(to.addDays(6).toString(QStringLiteral("dd/MM/yyyy"))), qPrintable(desk.asked[1]));
            QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ID = :p"), {{QStringLiteral(":p"), again}}).toInt(), 1);
        }
        Msg::SetHandler([&](const Msg::Request&) {
            Msg::Answer a;
            a.button = Msg::Yes;
            return a;
        });
        selectAgain();
        w.DeletePeriod(list);
        QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ID = :p"), {{QStringLiteral(":p"), again}}).toInt(), 0);
    }
};

QTEST_MAIN(frmClosedDaysTest)
#include "frmClosedDays_test.moc"
