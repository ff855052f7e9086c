/*
 * Checks how modCamp::GetColumnCaption turns a field name into a column caption, a width in twips
 * and a display format, and checks the invoice layout defaults. A data-driven slot covers the
 * fixed entries. Other slots check which outputs are left alone, the one message raised for an
 * unknown field, and widths measured from a widget's font metrics and converted with
 * modCamp::TwipsPerPixel. Most slots build their own TestEnv, so the messages they inspect were
 * collected during that slot only.
 */
#include "core/app/MessageService.h"
#include "core/ui/modCampColumns.h"
#include "tests/support/TestDb.h"

#include <QWidget>

class modCampTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Each row pairs a field name with its expected caption, width, format and whether the width
    // is only a lower bound. A width of 0 is what hidden fields such as ResID get, and -1 is what
    // fields without a fixed width get, the same value an unknown field yields.
    void fixedEntries_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("format");
        // A one-decimal column's width is the least it gets: the font may need more.
        QTest::addColumn<bool>("atLeast");
        // Hidden names come back unchanged as their own caption, whatever their case and even with
        // a table prefix, with width 0 and an empty format.
        QTest::newRow("hidden id keeps its case") << "ResID"
                                                  << "ResID" << 0.0 << "" << false;
        QTest::newRow("hidden upper") << "RESID"
                                      << "RESID" << 0.0 << "" << false;
        QTest::newRow("hidden dotted") << "tblPolice.ResID"
                                       << "tblPolice.ResID" << 0.0 << "" << false;
        QTest::newRow("other hidden") << "Props"
                                      << "Props" << 0.0 << "" << false;
        QTest::newRow("company number") << "CompanyNumber"
                                        << "C#" << 0.0 << "" << false;
        QTest::newRow("sum of animals") << "SumOfAnimalCount"
                                        << "Aantal Dieren" << 1700.0 << "" << false;
        QTest::newRow("price") << "Price"
                               << "Prijs" << 800.0 << "0.00" << false;
        // Total gets a format but no fixed width, so its width is -1 while Price gets 800.
        QTest::newRow("total default width") << "Total"
                                             << "Totaal" << -1.0 << "0.00" << false;
        QTest::newRow("time") << "TimeFrom"
                              << "Tijd van" << 1000.0 << "Short Time" << false;
        // QCOMPARE on QString is exact, so this row fails if the caption's trailing blank is
        // trimmed.
        QTest::newRow("trailing blank") << "TimeTotal"
                                        << "Dagen " << 700.0 << "" << false;
        // Keys containing a blank or a slash are matched as whole strings.
        QTest::newRow("key with blank") << "Aantal Reservaties"
                                        << "Aantal reservaties" << 2000.0 << "" << false;
        QTest::newRow("key with slash") << "Reservation/Room"
                                        << "Kooi" << 2300.0 << "" << false;
        QTest::newRow("date") << "Date"
                              << "Datum" << -1.0 << "Short Date" << false;
        QTest::newRow("vat one decimal") << "BTW"
                                         << "BTW" << 550.0 << "0.0" << true;
        QTest::newRow("p3 keeps name") << "P3"
                                       << "P3" << 1000.0 << "" << false;
        // Purely numeric names pass through as their own caption with width -1. Unlike an unknown
        // field, they raise no message, as the empty message check below requires.
        QTest::newRow("numbered column") << "0"
                                         << "0" << -1.0 << "" << false;
        QTest::newRow("25") << "25"
                            << "25" << -1.0 << "" << false;
        QTest::newRow("desc") << "Desc"
                              << "Opmerking" << -1.0 << "" << false;
        // Korting's caption is just a percent sign, and like BTW its 500 is only a minimum.
        QTest::newRow("korting") << "Korting"
                                 << "%" << 500.0 << "0.0" << true;
    }
    // The width is seeded with 12345 and the format with "old", so every row proves that both
    // outputs are overwritten. The fifth argument, seeded with 7, must come back unchanged.
    void fixedEntries()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(double, width);
        QFETCH(QString, format);
        QFETCH(bool, atLeast);
        TestEnv env(false);
        QWidget form;
        double w = 12345;
        QString f = QStringLiteral("old");
        int untouched = 7;
        // A real widget is passed so that the one-decimal columns can grow to fit its font.
        QCOMPARE(modCamp::GetColumnCaption(&form, field, w, f, untouched), caption);
        if (atLeast)
            QVERIFY2(w >= width, qPrintable(QString::number(w)));
        else
            QCOMPARE(w, width);
        QCOMPARE(f, format);
        QCOMPARE(untouched, 7);
        // No known field may produce a message, so a row that fell through to the unknown-name
        // path would fail here.
        QVERIFY(env.Messages().isEmpty());
    }

    // IFactDate gets its caption and width -1 but leaves the incoming "dd-MM" format as it was,
    // unlike the fixed rows, which all overwrite the format.
    void invoiceDateLeavesFormat()
    {
        TestEnv env(false);
        double w = 0;
        QString f = QStringLiteral("dd-MM");
        QCOMPARE(modCamp::GetColumnCaption(nullptr, QStringLiteral("IFactDate"), w, f), QStringLiteral("Fact. Datum"));
        QCOMPARE(f, QStringLiteral("dd-MM"));
        QCOMPARE(w, -1.0);
    }

    // An unknown field returns its own name, resets the width to -1 and the format to empty, and
    // records exactly one message naming the field.
    void unknownFieldTellsOnce()
    {
        TestEnv env(false);
        double w = 900;
        QString f = QStringLiteral("0.00");
        QCOMPARE(modCamp::GetColumnCaption(nullptr, QStringLiteral("Onbekend"), w, f), QStringLiteral("Onbekend"));
        QCOMPARE(w, -1.0);
        QCOMPARE(f, QString());
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("no Namemapping for : Onbekend")});
    }

    // Measured widths are the pixel advance of a sample text times twips per pixel. For example,
    // if "Status" is 40 px wide and tpp is 15, ResState gets (40 + 4) * 15 = 660.
    void measuredWidths()
    {
        TestEnv env(false);
        QWidget form;
        const double tpp = modCamp::TwipsPerPixel(&form);
        const QFontMetrics fm(form.font());
        double w = 0;
        QString f;
        // The format f is not reset between calls, so the Short Date check below belongs to
        // AnimalBirthDate alone.
        modCamp::GetColumnCaption(&form, QStringLiteral("ResState"), w, f);
        QCOMPARE(w, (fm.horizontalAdvance(QStringLiteral("Status")) + 4) * tpp);
        modCamp::GetColumnCaption(&form, QStringLiteral("AnimalBirthDate"), w, f);
        QCOMPARE(w, fm.horizontalAdvance(QStringLiteral("31/12/2000 ")) * tpp);
        QCOMPARE(f, QStringLiteral("Short Date"));
        // Vacc2 is sized to twenty x characters plus a blank, with no extra pixels.
        modCamp::GetColumnCaption(&form, QStringLiteral("Vacc2"), w, f);
        QCOMPARE(w, fm.horizontalAdvance(QStringLiteral("xxxxxxxxxxxxxxxxxxxx ")) * tpp);

        // The half-day date is measured in the regular weight and leaves a bold form bold.
        double regular = 0, bold = 0;
        modCamp::GetColumnCaption(&form, QStringLiteral("DateFrom"), regular, f);
        QFont bf = form.font();
        bf.setBold(true);
        form.setFont(bf);
        // DateTo is measured while the form is bold, yet it must equal the regular width, and the
        // form must still be bold afterwards.
        modCamp::GetColumnCaption(&form, QStringLiteral("DateTo"), bold, f);
        QVERIFY(form.font().bold());
        QCOMPARE(bold, regular);
        // A grid cell keeps the style's text margin on both sides and a grid line: the widest
        // half-day date still fits on one line.
        const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        for (const char* text : {"31/12/2000 AM", "15/12/2026 PM", "28/08/2028 PM"})
            QVERIFY2(regular >= (fm.horizontalAdvance(QString::fromLatin1(text)) + 2 * margin + 1) * tpp, text);

        // A date column of a fixed width holds the widest date with the cell's margins too, on
        // one line, whatever the font; it is never narrower than its own width.
        double fromWidth = 0;
        // Date_From has a fixed floor of 1100 twips but must also hold a measured date with its
        // margins.
        modCamp::GetColumnCaption(&form, QStringLiteral("Date_From"), fromWidth, f);
        QCOMPARE(f, QStringLiteral("Short Date"));
        QVERIFY(fromWidth >= 1100);
        QVERIFY(fromWidth >= (fm.horizontalAdvance(QStringLiteral("28/12/2026")) + 2 * margin + 1) * tpp);
        // A 20-point regular font makes the measured date wider than the fixed floor, so
        // OptionDate has to grow past its own width.
        QFont big = form.font();
        big.setBold(false);
        big.setPointSize(20);
        form.setFont(big);
        modCamp::GetColumnCaption(&form, QStringLiteral("OptionDate"), fromWidth, f);
        QVERIFY(fromWidth >= (QFontMetrics(big).horizontalAdvance(QStringLiteral("28/12/2026")) + 2 * margin + 1) * tpp);
        // A one-decimal column of a fixed width (a VAT rate, a discount) holds its widest figure
        // with the cell's margins, whatever the font; without a window it keeps its own width.
        for (const char* field : {"BTW", "Korting"}) {
            double rate = 0;
            modCamp::GetColumnCaption(&form, QString::fromLatin1(field), rate, f);
            QCOMPARE(f, QStringLiteral("0.0"));
            QVERIFY2(rate >= (QFontMetrics(big).horizontalAdvance(QStringLiteral("100,0")) + 2 * margin + 1) * tpp, field);
        }
        // With a null window nothing is measured, so the fixed widths come back exactly as 1100
        // and 550.
        form.setFont(QFont());
        modCamp::GetColumnCaption(nullptr, QStringLiteral("Date_From"), fromWidth, f);
        QCOMPARE(fromWidth, 1100.0);
        modCamp::GetColumnCaption(nullptr, QStringLiteral("BTW"), fromWidth, f);
        QCOMPARE(fromWidth, 550.0);

        // Without a window to measure on, a measured width stays as it came in.
        w = 321;
        // Lakens still returns its caption without a window, while the width passed in stays 321.
        QCOMPARE(modCamp::GetColumnCaption(nullptr, QStringLiteral("Lakens"), w, f), QStringLiteral("Mand/Mat"));
        QCOMPARE(w, 321.0);
    }

    // SetInvoiceLayoutDefaults fills the global gInvoiceLayoutDefaults. It is compared as a whole
    // std::array, so both the count of eleven and the order of the values are fixed. No TestEnv is
    // made here.
    void invoiceLayoutDefaults()
    {
        modCamp::SetInvoiceLayoutDefaults();
        const std::array<double, 11> expected{7, 2, 3, 9.7, 2, 10.2, 2.5, 2, 1.5, 0, 0};
        QCOMPARE(gInvoiceLayoutDefaults, expected);
    }
};

// QTEST_MAIN provides the application object that QWidget, fonts and QApplication::style() need.
QTEST_MAIN(modCampTest)
#include "modCampColumns_test.moc"
