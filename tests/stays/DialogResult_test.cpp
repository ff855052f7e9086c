/*
 * Tests DialogResult, a set of named dialog values that carries a State, and DialogAmounts::Parse,
 * which turns amount texts into numbers. The tests check that a new input has state "old" and does
 * not apply, and that keys match whatever their case. They check which outcome states apply, and
 * how the typed reads turn grid cell texts into dates, whole numbers and decimals. A data-driven
 * pair lists amount texts that are accepted or refused.
 */
#include "stays/DialogAmounts.h"
#include "stays/DialogResult.h"
#include "tests/support/TestDb.h"

#include <QtTest>

class DialogResultTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void inputAndOutcomes()
    {
        DialogResult in = DialogResult::Input();
        QCOMPARE(in.State(), QStringLiteral("old"));
        QVERIFY(!in.Applies());
        in.Set(QStringLiteral("price"), QStringLiteral("12,50"));
        in.Set(DialogKey::Price, QStringLiteral("13,75"));  // one key whatever its case
        // The count is 2 because the State entry counts alongside the single price key.
        QCOMPARE(in.Count(), 2);
        // Keys puts State first and keeps the spelling "price" from the first Set, although the
        // later Set replaced the value with 13,75.
        QCOMPARE(in.Keys(), QStringList({QStringLiteral("State"), QStringLiteral("price")}));
        QCOMPARE(in.Dbl(QStringLiteral("PRICE")), 13.75);

        QVERIFY(DialogResult::Outcome(DialogState::New).Applies());
        QVERIFY(DialogResult::Outcome(DialogState::AddNew).Applies());
        QVERIFY(!DialogResult::Outcome(DialogState::AddAll).Applies());
        const DialogResult cancel = DialogResult::Outcome(DialogState::Cancel);
        QVERIFY(cancel.Is(DialogState::Cancel) && !cancel.Applies());
        // A Cancel outcome holds only its State entry.
        QCOMPARE(cancel.Count(), 1);
        DialogResult released = cancel;
        released.Clear();
        // Clear removes the State entry as well, so the emptied copy no longer applies.
        QVERIFY(released.IsEmpty() && !released.Applies());
    }

    // Grid cells arrive as texts: the typed reads take them as the row shows them.
    void typedReadsOfCellTexts()
    {
        DialogResult r = DialogResult::Input();
        r.Set(DialogKey::DateFrom, QStringLiteral("14/12/2026 12:00:00"));
        r.Set(DialogKey::DateTo, QStringLiteral(""));
        r.Set(DialogKey::ItemID, QStringLiteral("7"));
        // The point groups thousands and the comma marks decimals, so "1.234,50" reads as 1234.5.
        r.Set(DialogKey::SubTotal, QStringLiteral("1.234,50"));
        r.Set(DialogKey::Desc, QVariant());
        QCOMPARE(r.Date(DialogKey::DateFrom), QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        QVERIFY(!r.IsDate(DialogKey::DateTo));
        QVERIFY(!r.IsDate(DialogKey::ItemID));
        QCOMPARE(r.Long(DialogKey::ItemID), 7);
        QCOMPARE(r.Dbl(DialogKey::SubTotal), 1234.5);
        // A key set to a null QVariant still counts as present and reads as empty text.
        QVERIFY(r.Has(DialogKey::Desc));
        QCOMPARE(r.Text(DialogKey::Desc), QString());
        QVERIFY(!r.Has(DialogKey::Props));
        // A key that was never set reads as 0.
        QCOMPARE(r.Long(DialogKey::Props), 0);
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QVariant>("expected");  // invalid: refused
        QTest::newRow("comma") << QStringLiteral(" 12,50 ") << false << QVariant(12.5);
        QTest::newRow("point") << QStringLiteral("12.5") << false << QVariant(12.5);
        QTest::newRow("thousands") << QStringLiteral("1.234,56") << false << QVariant(1234.56);
        QTest::newRow("leading comma") << QStringLiteral(",5") << false << QVariant(0.5);
        QTest::newRow("minus allowed") << QStringLiteral("-3,20") << true << QVariant(-3.2);
        // This is the same text as the row above, refused here only because negative is false.
        QTest::newRow("minus refused") << QStringLiteral("-3,20") << false << QVariant();
        QTest::newRow("two commas") << QStringLiteral("12,5,0") << false << QVariant();
        QTest::newRow("letters") << QStringLiteral("twaalf") << false << QVariant();
        QTest::newRow("exponent") << QStringLiteral("1e5") << false << QVariant();
        QTest::newRow("empty") << QStringLiteral("  ") << false << QVariant();
        // "1.23" has two digits after its grouping point, so the text is refused.
        QTest::newRow("bad grouping") << QStringLiteral("1.23,5") << false << QVariant();
    }
    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, negative);
        QFETCH(QVariant, expected);
        const std::optional<double> v = DialogAmounts::Parse(text, negative);
        // A parsed value must exist exactly when expected is valid, and it is compared only then.
        QCOMPARE(v.has_value(), expected.isValid());
        if (v)
            QCOMPARE(*v, expected.toDouble());
    }
};

QTEST_MAIN(DialogResultTest)
#include "DialogResult_test.moc"
