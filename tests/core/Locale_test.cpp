/*
 * Checks that after BeLocale::UseEverywhere, the default locale, a calendar widget, the program's
 * own number formatting and Qt's message box buttons all use nl_BE, even when the computer's
 * locale starts as US English.
 */
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "tests/support/TestDb.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

// The program reads Dutch whatever the computer's language: its locale and Qt's own texts.
class LocaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // the computer's own
        // UseEverywhere returns false when Qt's Dutch translation file cannot be loaded, and the
        // whole test case stops there.
        QVERIFY2(BeLocale::UseEverywhere(), "Qt's Dutch translations (qtbase_nl.qm) are missing: run scripts/setup");
    }

    void numbersAndDatesInDutch()
    {
        QCOMPARE(QLocale().name(), QStringLiteral("nl_BE"));
        QCOMPARE(QLocale().toString(21.5, 'f', 2), QStringLiteral("21,50"));
        // 14 December 2026 is a Monday, so both the weekday name and the month name come out in
        // Dutch.
        QCOMPARE(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("dddd d MMMM")), QStringLiteral("maandag 14 december"));
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().name(), QStringLiteral("nl_BE"));
        QCOMPARE(calendar.firstDayOfWeek(), Qt::Monday);
        QCOMPARE(modMath::Format2Dec(21.5), QStringLiteral("21,50"));
    }

    void messageBoxButtonsInDutch_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("Ja");
        QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("Nee");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("Annuleren");
    }
    void messageBoxButtonsInDutch()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Vraag"), QStringLiteral("Doorgaan?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The data column stores the button as an int, so it is cast back to StandardButton here.
        QAbstractButton* b = box.button(QMessageBox::StandardButton(button));
        QVERIFY(b);
        // Button texts may carry an & mnemonic marker, which is removed before comparing.
        QCOMPARE(b->text().remove(QLatin1Char('&')), text);
    }
};

QTEST_MAIN(LocaleTest)
#include "Locale_test.moc"
