#include "core/db/Database.h"
#include "masterdata/ui/frmPeriods.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TypedKeys.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// Two desks on the seasons: what desk A does in its window on the high season, what desk B
// commits meanwhile on a connection of its own, and the period as stored after A's click.
using DeskA = std::function<void(frmPeriods&)>;
using DeskB = std::function<void(Database&, qint64 period)>;

DeskB sql(const QString& statement)
{
    return [statement](Database& db, qint64 period) { db.Execute(statement, {{QStringLiteral(":p"), period}}); };
}

// The high season as stored: name, first and last day, high or not; "(gewist)" when gone.
QString period(Database& db, qint64 id)
{
    Recordset rs = db.Open(QStringLiteral("SELECT * FROM tblPeriods WHERE PeriodID = :p"), {{QStringLiteral(":p"), id}});
    if (rs.IsEOF())
        return QStringLiteral("(gewist)");
    return QStringLiteral("%1|%2|%3|%4")
        .arg(rs.Text(QStringLiteral("Name")), rs.Date(QStringLiteral("DateFrom")).date().toString(Qt::ISODate),
             rs.Date(QStringLiteral("DateTo")).date().toString(Qt::ISODate), rs.Bool(QStringLiteral("HighSeason")) ? QStringLiteral("hoog") : QStringLiteral("midden"));
}
}  // namespace

Q_DECLARE_METATYPE(DeskA)
Q_DECLARE_METATYPE(DeskB)

class frmPeriodsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    // A new period is applied, the fields still stand for a new one, so applying again is
    // refused with the saved period's own name.
    void applyNewTwice()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmPeriods w;
        QCOMPARE(w.List1->count(), 2);
        w.cmdNew_Click();
        w.txtNaam->setText(QStringLiteral("Pasen"));
        w.chkFrom->setChecked(true);
        w.DTPFrom->setDate(QDate(2027, 4, 1));
        QVERIFY(w.cmdChange->isHidden());
        w.chkTo->setChecked(true);
        w.DTPTo->setDate(QDate(2027, 4, 10));
        QVERIFY(!w.cmdChange->isHidden());
        w.cmdChange_Click();
        QCOMPARE(w.List1->count(), 3);
        QVERIFY(w.m_PeriodID.isNull());
        w.cmdChange_Click();
        QCOMPARE(env.Messages().last(), QStringLiteral("Datum 'Van' valt binnen de periode 'Pasen'"));
        QCOMPARE(w.List1->count(), 3);

        w.List1->setCurrentRow(0);
        w.List1_Click();
        QCOMPARE(w.txtNaam->text(), QStringLiteral("Pasen"));
        QVERIFY(!w.cmdDelete->isHidden());
        w.cmdDelete_Click();
        QCOMPARE(w.List1->count(), 2);
    }

    // Enter typed in the name or a date presses no button: not "Nieuw", which would empty the
    // fields for a new period, nor another; the period shown and the typing stay, nothing stored.
    void enterInAFieldPressesNothing_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("Naam") << 0;
        QTest::newRow("van") << 1;
        QTest::newRow("tot") << 2;
    }
    void enterInAFieldPressesNothing()
    {
        QFETCH(int, field);
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmPeriods w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.List1->setCurrentRow(0);
        w.List1_Click();
        const QVariant shown = w.m_PeriodID;
        const QString stored = period(env.db(), shown.toLongLong());
        w.txtNaam->setFocus();
        QTest::keyClicks(w.txtNaam, QStringLiteral(" bis"));
        TypedKeys::PressEnter(QList<QWidget*>{w.txtNaam, w.DTPFrom, w.DTPTo}.at(field));
        QVERIFY(w.isVisible());
        QCOMPARE(w.m_PeriodID, shown);
        QVERIFY(w.txtNaam->text().endsWith(QStringLiteral(" bis")));
        QVERIFY(w.chkFrom->isChecked() && w.chkTo->isChecked());
        QCOMPARE(period(env.db(), shown.toLongLong()), stored);
        QCOMPARE(w.List1->count(), 2);
        QVERIFY(env.Messages().isEmpty());
    }

    // A period deleted at another workstation is not "changed" in silence.
    void changeOfAGonePeriod()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmPeriods w;
        w.List1->setCurrentRow(0);
        w.List1_Click();
        env.db().Execute(QStringLiteral("DELETE FROM tblPeriods WHERE PeriodID = :p"), {{QStringLiteral(":p"), w.m_PeriodID}});
        w.txtNaam->setText(QStringLiteral("Nieuwe naam"));
        w.cmdChange_Click();
        QCOMPARE(env.Messages().last(), QStringLiteral("Deze periode werd intussen gewist."));
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT COUNT(*) FROM tblPeriods")).toInt(), 1);
    }

    // Desk A renames the high season (or deletes it) while desk B commits a change to it; A's
    // "Wijziging doorvoeren" writes only what A changed, B's dates and season stay. A name both
    // changed keeps B's and A is told, A's name staying in the field; a period B changed is not
    // deleted by A without a word. Alone, A saves as before.
    void twoDesks_data()
    {
        QTest::addColumn<DeskA>("deskA");
        QTest::addColumn<DeskB>("deskB");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");  // the name field afterwards
        QTest::addColumn<QString>("told");
        const DeskA rename = [](frmPeriods& w) {
            w.txtNaam->setFocus();
            w.txtNaam->selectAll();
            QTest::keyClicks(w.txtNaam, QStringLiteral("Kerst"));
            QTest::mouseClick(w.cmdChange, Qt::LeftButton);
        };
        const DeskA erase = [](frmPeriods& w) { QTest::mouseClick(w.cmdDelete, Qt::LeftButton); };
        QTest::newRow("alone") << rename << DeskB([](Database&, qint64) {}) << QStringLiteral("Kerst|2026-12-19|2027-01-03|hoog")
                               << QStringLiteral("Kerst") << QString();
        QTest::newRow("start moved") << rename << sql(QStringLiteral("UPDATE tblPeriods SET DateFrom = '2026-12-21 00:00:00' WHERE PeriodID = :p"))
                                     << QStringLiteral("Kerst|2026-12-21|2027-01-03|hoog") << QStringLiteral("Kerst") << QString();
        QTest::newRow("season switched") << rename << sql(QStringLiteral("UPDATE tblPeriods SET HighSeason = 0 WHERE PeriodID = :p"))
                                         << QStringLiteral("Kerst|2026-12-19|2027-01-03|midden") << QStringLiteral("Kerst") << QString();
        QTest::newRow("same name") << rename << sql(QStringLiteral("UPDATE tblPeriods SET Name = 'Winter' WHERE PeriodID = :p"))
                                   << QStringLiteral("Winter|2026-12-19|2027-01-03|hoog") << QStringLiteral("Kerst")
                                   << QStringLiteral(
                                          "Op een andere werkpost werd deze periode intussen gewijzigd. Deze velden werden daar anders "
                                          "ingevuld en werden hier niet bewaard:\n- Naam: nu \"Winter\"\n\nUw invoer staat nog op het "
                                          "scherm. Voert u de wijziging opnieuw door, dan wordt ze toch bewaard.");
        QTest::newRow("deleted alone") << erase << DeskB([](Database&, qint64) {}) << QStringLiteral("(gewist)") << QString() << QString();
        QTest::newRow("deleted, moved meanwhile")
            << erase << sql(QStringLiteral("UPDATE tblPeriods SET DateTo = '2027-01-06 00:00:00' WHERE PeriodID = :p"))
            << QStringLiteral("Kerstvakantie|2026-12-19|2027-01-06|hoog") << QStringLiteral("Kerstvakantie")
            << QStringLiteral(
                   "Deze periode werd intussen op een andere werkpost gewijzigd en werd niet gewist:\n- tot: nu \"06/01/2027\"\n\n"
                   "Het scherm toont nu de bewaarde periode. Kiest u opnieuw \"Wissen\", dan wordt ze toch gewist.");
    }
    void twoDesks()
    {
        QFETCH(DeskA, deskA);
        QFETCH(DeskB, deskB);
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(QString, told);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmPeriods w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.List1->setCurrentRow(0);
        w.List1_Click();
        QCOMPARE(w.m_PeriodID.toLongLong(), f.highSeason);
        // Desk B commits while A's window shows the period; A then acts.
        {
            std::unique_ptr<Database> b = env.OpenAnother();
            deskB(*b, f.highSeason);
        }
        env.ClearMessages();
        deskA(w);
        QCOMPARE(period(env.db(), f.highSeason), stored);
        if (!field.isEmpty())
            QCOMPARE(w.txtNaam->text(), field);
        QCOMPARE(env.Messages(), told.isEmpty() ? QStringList() : QStringList{told});
    }

    // A name held back stays typed: applying again writes it.
    void heldNameGoesWithTheNextChange()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        LogIn(env.db());
        frmPeriods w;
        w.List1->setCurrentRow(0);
        w.List1_Click();
        w.txtNaam->setText(QStringLiteral("Kerst"));
        env.OpenAnother()->Execute(QStringLiteral("UPDATE tblPeriods SET Name = 'Winter', DateFrom = '2026-12-20 00:00:00' WHERE PeriodID = :p"),
                                   {{QStringLiteral(":p"), f.highSeason}});
        w.cmdChange_Click();
        QCOMPARE(period(env.db(), f.highSeason), QStringLiteral("Winter|2026-12-20|2027-01-03|hoog"));
        QCOMPARE(w.DTPFrom->date(), QDate(2026, 12, 20));  // the fields show what is stored now
        QVERIFY(!w.cmdChange->isHidden());
        env.ClearMessages();
        w.cmdChange_Click();
        QCOMPARE(env.Messages(), QStringList());
        QCOMPARE(period(env.db(), f.highSeason), QStringLiteral("Kerst|2026-12-20|2027-01-03|hoog"));
    }

    void withoutRightReadOnly()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        LogIn(env.db(), QStringLiteral("Anna"));  // prices, not periods
        frmPeriods w;
        QVERIFY(!w.cmdNew->isEnabled());
        w.List1->setCurrentRow(0);
        w.List1_Click();
        QVERIFY(w.cmdDelete->isHidden());
        w.m_PeriodID = w.List1->item(0)->data(Qt::UserRole);
        w.cmdDelete_Click();
        QCOMPARE(w.List1->count(), 2);
    }
};

QTEST_MAIN(frmPeriodsTest)
#include "frmPeriods_test.moc"
