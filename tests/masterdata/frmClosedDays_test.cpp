#include "core/db/Database.h"
#include "masterdata/BoardRefresh.h"
#include "masterdata/ui/frmClosedDays.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"
#include "tests/support/MasterLogIn.h"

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
        DatePeriods::SetMarker({});
    }

    // The dialog keeps "&Bewaren" off until a cage is chosen, moves the end along with the
    // start, and the stored period is marked and listed; closing repaints the board.
    void addOutOfOrder()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        QList<int> marked;
        DatePeriods::SetMarker([&](qint64 cage, const QDate&, int days, bool) { marked << int(cage) << days; });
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
            QVERIFY(marked.isEmpty());
            dlg.dtTo->setDate(QDate(2027, 3, 5));
            dlg.cmdButton[1]->click();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        };
        w.AddPeriod(1);
        QCOMPARE(w.DBGrid1[1]->rowCount(), 2);
        QCOMPARE(marked, (QList<int>{int(f.cageC1), 1}));
        w.cmdClose->click();
        QCOMPARE(repaints, 1);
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
        env.AnswerMessages(QMessageBox::No);
        w.DeletePeriod(2);
        QCOMPARE(w.DBGrid1[2]->rowCount(), 1);
        env.AnswerMessages(QMessageBox::Yes);
        w.DeletePeriod(2);
        QCOMPARE(env.Messages().last(), QStringLiteral("Mogen deze gegevens worden gewist ?"));
        QCOMPARE(w.DBGrid1[2]->rowCount(), 0);
    }
};

QTEST_MAIN(frmClosedDaysTest)
#include "frmClosedDays_test.moc"
