/*
 * Checks the new-reservation dialog against a fixture hotel database: first the static departure
 * calculation from table rows, then the dialog itself after Load(). Each dialog test builds its
 * own TestEnv and fixture and loads the parameters before creating the dialog, then sets the
 * dialog's input members before calling Load(), which derives the widgets from them. The keyboard
 * tests go through openOn, which shows and activates the window so that key clicks and focus
 * changes act as on screen. Messages shown by the dialog are read back through env.Messages().
 */
#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "stays/ui/frmNewReservation.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QtTest>

class frmNewReservationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void departure_data()
    {
        QTest::addColumn<QDateTime>("arrival");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("sameDay");
        // 1 gives a departure at 12:00 and 0 a departure at 00:00, as the expected values of the
        // rows below show.
        QTest::addColumn<int>("ampm");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime morning(QDate(2026, 12, 14), QTime(0, 0));
        const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0));
        // Noon on 14/12 plus one day with PM chosen: 15/12 at 12:00.
        QTest::newRow("noon, 1 day PM") << noon << 1 << false << 1 << QDateTime(QDate(2026, 12, 15), QTime(12, 0));
        // With the same-day flag the 5 days are ignored: departure stays on 14/12, at 12:00.
        QTest::newRow("morning, same day") << morning << 5 << true << 1 << QDateTime(QDate(2026, 12, 14), QTime(12, 0));
        // Noon on 14/12 plus three days with AM chosen: 17/12 at 00:00.
        QTest::newRow("noon, 3 days AM") << noon << 3 << false << 0 << QDateTime(QDate(2026, 12, 17), QTime(0, 0));
    }
    void departure()
    {
        QFETCH(QDateTime, arrival);
        QFETCH(int, days);
        QFETCH(bool, sameDay);
        QFETCH(int, ampm);
        QFETCH(QDateTime, expected);
        // Departure is called without a dialog, so these rows need no database.
        QCOMPARE(NewReservation::Departure(arrival, days, sameDay, ampm), expected);
    }

    void loadsLinkedCageAndLimitsAnimals()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        MParams::LoadParams();
        frmNewReservation dlg;
        // The inputs are set before Load(); the checks below read what Load() derived from them.
        dlg.m_DateFrom = QDateTime(QDate(2026, 12, 14), QTime(12, 0));
        dlg.m_ItemID = f.cageK2;
        dlg.m_txtRoom = QStringLiteral("Kooi 2");
        dlg.m_PreferedAnimalTypeID = f.dogType;
        dlg.Load();
        QCOMPARE(dlg.lblTitle->text(), QStringLiteral("Wens je een nieuwe reservatie aan te maken ?"));
        QVERIFY(!dlg.chkSameDay->isEnabled());  // an arrival at noon cannot leave the same day
        // Arrival at noon and the default single day end the date label on the next day in the
        // morning; the day is formatted by BeLocaleDay so the day name matches the dialog's
        // locale.
        QVERIFY(dlg.lblDate->text().endsWith(QStringLiteral(" PM - ") + BeLocaleDay(QDate(2026, 12, 15)) + QStringLiteral(" AM")));
        QCOMPARE(dlg.AnimalTypeID(), f.dogType);
        QVERIFY(dlg.cboConnect->isEnabled());
        QCOMPARE(dlg.cboConnect->count(), 2);  // the empty item and K3
        QCOMPARE(dlg.RateTypeID(), f.rateDefault);

        // 2 dogs fit the cage; the linked cage adds its MaxPersons (2).
        dlg.txtNumAnimals->setText(QStringLiteral("9"));
        // A count above the maximum makes the handler return false, show the message and put the
        // maximum back in the field.
        QVERIFY(!dlg.txtNumAnimals_LostFocus());
        QCOMPARE(env.Messages().last(), QStringLiteral("Aantal dieren is maximaal 2"));
        QCOMPARE(dlg.Animals(), 2);
        // The click handler is called directly after changing the index; the maximum then adds
        // K3's 2 to K2's 2, giving 4.
        dlg.cboConnect->setCurrentIndex(1);
        dlg.cboConnect_Click();
        QCOMPARE(dlg.MaxAnimals(), 4);
        dlg.txtNumAnimals->setText(QStringLiteral("4"));
        // Accepting writes the chosen linked cage into m_ConnectID.
        dlg.cmdYes->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_ConnectID, f.cageK3);
        QCOMPARE(dlg.Animals(), 4);
    }

    void cageWithoutTypeOrLink()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        MParams::LoadParams();
        frmNewReservation dlg;
        dlg.m_DateFrom = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        dlg.m_ItemID = f.cageG1;
        // A preset link that the cage does not offer: after Yes the member holds 0.
        dlg.m_ConnectID = 77;
        dlg.Load();
        // Arrival at midnight allows leaving the same day; checking it disables the days field and
        // sets the departure to noon of the arrival day.
        QVERIFY(dlg.chkSameDay->isEnabled());
        dlg.chkSameDay->setChecked(true);
        QVERIFY(!dlg.txtDagen->isEnabled());
        QCOMPARE(dlg.DateTo(), QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        QCOMPARE(dlg.AnimalTypeID(), 0);
        QVERIFY(!dlg.cboConnect->isEnabled());
        dlg.txtNumAnimals->setText(QStringLiteral("3"));
        // For this cage the maximum is 1, so 3 is brought back to 1.
        dlg.txtNumAnimals_LostFocus();
        QCOMPARE(dlg.Animals(), 1);
        dlg.txtDagen->setText(QStringLiteral("0"));
        // Zero days is raised to the minimum of 1.
        dlg.txtDagen_LostFocus();
        QCOMPARE(dlg.Days(), 1);
        dlg.cmdYes->click();
        QCOMPARE(dlg.m_ConnectID, 0);
    }

    void uniqueAnimalTypeUsesTheCagesOwn()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        // Gives F1 its own preferred type and a maximum of 3; the parameter is set directly here
        // instead of loaded.
        env.db().Execute(QStringLiteral("UPDATE tblCages SET PreferedAnamalTypeID = :t, MaxPersons = 3 WHERE ID = :c"),
                         {{":t", f.catType}, {":c", f.cageF1}});
        MParams::SetParam(QStringLiteral("CAGE_UNIQUE_ANIMALTYPE"), QStringLiteral("YES"));
        frmNewReservation dlg;
        dlg.m_DateFrom = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
        dlg.m_ItemID = f.cageF1;
        dlg.Load();
        // With the unique-type parameter on, the type list holds only the cage's own type and the
        // maximum follows the cage's MaxPersons.
        QCOMPARE(dlg.scboAnimalType->count(), 1);
        QCOMPARE(dlg.AnimalTypeID(), f.catType);
        QCOMPARE(dlg.MaxAnimals(), 3);
        dlg.cmdNo->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // Enter walks the fields as the receptionist fills them in; only Enter on "Ja" books.
    void enterMovesOnAndOnlyJaBooks()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        MParams::LoadParams();
        frmNewReservation dlg;
        openOn(dlg, f.cageK2);
        dlg.txtDagen->setFocus();
        dlg.txtDagen->selectAll();
        // The days were selected first, so the typed 3 replaces them.
        QTest::keyClicks(dlg.txtDagen, QStringLiteral("3"));
        QTest::keyClick(dlg.txtDagen, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.scboAnimalType);
        QTest::keyClick(dlg.scboAnimalType, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.txtNumAnimals);
        // The keypad Enter key moves on just as Return does.
        QTest::keyClick(dlg.txtNumAnimals, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), dlg.cboRate);
        QTest::keyClick(dlg.cboRate, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.cmdYes);
        QVERIFY(dlg.isVisible());
        // Result 0: the dialog is still open, neither accepted nor rejected.
        QCOMPARE(dlg.result(), 0);
        QTest::keyClick(dlg.cmdYes, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Days(), 3);
    }

    // Tab and Shift+Tab leave the digit-filtered fields like any other field.
    void tabLeavesTheNumberFields()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        MParams::LoadParams();
        frmNewReservation dlg;
        openOn(dlg, f.cageK2);  // arrives at noon: "zelfde dag" is disabled and skipped
        dlg.txtDagen->setFocus();
        QTest::keyClick(dlg.txtDagen, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dlg.cboAMPM);
        // Shift+Tab is sent as Key_Backtab with the Shift modifier, as a keyboard delivers it.
        QTest::keyClick(dlg.cboAMPM, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.txtDagen);
        // Pending events are processed so the selection made on entering the field is in place
        // before it is read.
        QCoreApplication::processEvents();
        QCOMPARE(dlg.txtDagen->selectedText(), QStringLiteral("1"));  // entering the days selects them
        dlg.txtNumAnimals->setFocus();
        QTest::keyClick(dlg.txtNumAnimals, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.scboAnimalType);
        dlg.txtNumAnimals->setFocus();
        QTest::keyClick(dlg.txtNumAnimals, Qt::Key_Tab);
        // K2 has a linked cage, so the enabled link combo is the next field after the animal
        // count.
        QCOMPARE(QApplication::focusWidget(), dlg.cboConnect);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);
        QVERIFY(env.Messages().isEmpty());
    }

    // Too many animals: the message, the maximum in the field, and the focus stays there.
    void maximumWarningKeepsTheFocus()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        MParams::LoadParams();
        frmNewReservation dlg;
        openOn(dlg, f.cageK2);
        dlg.txtNumAnimals->setFocus();
        dlg.txtNumAnimals->selectAll();
        // The letter is filtered out; only the digit reaches the field.
        QTest::keyClicks(dlg.txtNumAnimals, QStringLiteral("9x"));
        QCOMPARE(dlg.txtNumAnimals->text(), QStringLiteral("9"));
        QTest::keyClick(dlg.txtNumAnimals, Qt::Key_Tab);
        // Lets the handling that follows the focus leaving the field run before the message, text
        // and focus are checked.
        QCoreApplication::processEvents();
        QCOMPARE(env.Messages().value(0), QStringLiteral("Aantal dieren is maximaal 2"));
        QCOMPARE(dlg.txtNumAnimals->text(), QStringLiteral("2"));
        QCOMPARE(QApplication::focusWidget(), dlg.txtNumAnimals);
        // Up stops at the maximum, down at 1.
        QTest::keyClick(dlg.txtNumAnimals, Qt::Key_Up);
        // Up at the maximum of 2 leaves 2; below, the first Down reaches 1 and the second stops
        // there.
        QCOMPARE(dlg.Animals(), 2);
        QTest::keyClick(dlg.txtNumAnimals, Qt::Key_Down);
        QTest::keyClick(dlg.txtNumAnimals, Qt::Key_Down);
        QCOMPARE(dlg.Animals(), 1);
        QCOMPARE(dlg.result(), 0);
    }

    // The first letters of an animal type and Tab choose that type; letters naming none choose none.
    void typedAnimalTypeIsTakenOnTab_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Ka") << QStringLiteral("Ka") << QStringLiteral("Kat");
        QTest::newRow("lower case") << QStringLiteral("ka") << QStringLiteral("Kat");
        QTest::newRow("H") << QStringLiteral("H") << QStringLiteral("Hond");
        QTest::newRow("no such type") << QStringLiteral("Xy") << QString();
    }
    void typedAnimalTypeIsTakenOnTab()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        MParams::LoadParams();
        frmNewReservation dlg;
        openOn(dlg, f.cageF1);  // dogs and cats
        QCOMPARE(dlg.scboAnimalType->count(), 2);
        dlg.scboAnimalType->setFocus();
        dlg.scboAnimalType->lineEdit()->selectAll();
        QTest::keyClicks(dlg.scboAnimalType->lineEdit(), typed);
        // Tab is sent to whatever widget holds the focus after typing into the combo's line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), dlg.txtNumAnimals);
        QCOMPARE(dlg.scboAnimalType->currentText(), expected);
        // Maps the expected text back to the fixture's ID; no match means no type, ID 0.
        const qint64 id = expected.isEmpty() ? 0 : expected == QStringLiteral("Kat") ? f.catType : f.dogType;
        QCOMPARE(dlg.AnimalTypeID(), id);
    }

    void oneFieldPerNumberAndLabels()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        MParams::LoadParams();
        frmNewReservation dlg;
        openOn(dlg, f.cageK2);
        // No spin box exists anywhere in the dialog; Up and Down act on the plain number fields.
        QVERIFY(dlg.findChildren<QAbstractSpinBox*>().isEmpty());
        QCOMPARE(dlg.lblAnimalType->buddy(), dlg.scboAnimalType);
        QVERIFY(!dlg.lblAnimalType->text().isEmpty());
        QTest::keyClick(dlg.txtDagen, Qt::Key_Up);
        // Up raises the days from 1 to 2, so the departure moves from 14/12 to 16/12.
        QCOMPARE(dlg.Days(), 2);
        QCOMPARE(dlg.DateTo().date(), QDate(2026, 12, 16));
    }

private:
    // Defined after the class, where the locale header is included.
    static QString BeLocaleDay(const QDate& d);
    // The dialog on screen (offscreen) for a cage, arriving at noon on 14 December 2026.
    static void openOn(frmNewReservation& dlg, qint64 cage)
    {
        dlg.m_DateFrom = QDateTime(QDate(2026, 12, 14), QTime(12, 0));
        dlg.m_ItemID = cage;
        dlg.Load();
        dlg.show();
        dlg.activateWindow();
        // A failure here returns only from openOn; the calling test goes on and its own checks
        // fail as well.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
    }
};

#include "core/util/Locale.h"
QString frmNewReservationTest::BeLocaleDay(const QDate& d)
{
    // Formats the day name followed by day/month/year, e.g. 15/12/2026 after the abbreviated day
    // name.
    return BeLocale::Locale().toString(d, QStringLiteral("ddd dd/MM/yyyy"));
}

// Creates the application object the widgets need and runs each private slot, with its data rows,
// in turn.
QTEST_MAIN(frmNewReservationTest)
#include "frmNewReservation_test.moc"
