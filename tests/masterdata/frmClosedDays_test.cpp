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
};

QTEST_MAIN(frmClosedDaysTest)
#include "frmClosedDays_test.moc"
