/*
 * Tests the workbook reference helpers. SplitRef splits "sheet!cell" into its two parts: it drops
 * a leading = and the $ signs, unquotes sheet names and keeps only the first cell of a range. It
 * returns false for #REF!, a missing sheet or any trailing formula. MakeRef builds references that
 * SplitRef reads back, and ShiftFormula moves only the relative parts of a formula's references.
 */
#include "core/util/XlsxWorkbook.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// References as workbooks write them, and what a broken or odd one gives.
class XlsxWorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void splitRef_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("cell");
        QTest::newRow("absolute") << "Blad1!$B$3" << true << "Blad1" << "B3";
        QTest::newRow("with =") << "=Blad1!C12" << true << "Blad1" << "C12";
        // A doubled quote inside a quoted sheet name stands for a single quote.
        QTest::newRow("quoted with blank and quote") << "'Kaart van ''t dier'!$AA$100" << true << "Kaart van 't dier" << "AA100";
        QTest::newRow("range takes its first cell") << "Blad1!$B$3:$D$9" << true << "Blad1" << "B3";
        QTest::newRow("broken") << "Blad1!#REF!" << false << "" << "";
        QTest::newRow("broken sheet") << "#REF!$A$1" << false << "" << "";
        QTest::newRow("no sheet") << "$A$1" << false << "" << "";
        QTest::newRow("a formula") << "Blad1!$A$1+1" << false << "" << "";
    }
    void splitRef()
    {
        QFETCH(QString, ref);
        QFETCH(bool, ok);
        QString sheet, cell;
        QCOMPARE(XlsxWorkbook::SplitRef(ref, sheet, cell), ok);
        if (ok) {
            QTEST(sheet, "sheet");
            QTEST(cell, "cell");
        }
    }
    void makeRefRoundTrip()
    {
        for (const QString& sheet : {u"TavoData"_s, u"Mijn kaart"_s, u"l'eau"_s}) {
            QString s, c;
            // Column 28 is AB (A–Z are 1–26, AA is 27), so (28, 7) gives AB7. A sheet name with a
            // blank or a quote must come back unchanged.
            QVERIFY(XlsxWorkbook::SplitRef(XlsxWorkbook::MakeRef(sheet, 28, 7), s, c));
            QCOMPARE(s, sheet);
            QCOMPARE(c, u"AB7"_s);
        }
    }

    // A formula moved down and right: relative references follow, absolute parts, texts,
    // sheet names and function names stay.
    void shiftFormula_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("moved");
        QTest::newRow("filled down") << "D11+1" << 2 << 0 << "D13+1";
        // Moving 3 rows and 1 column: $A$1 stays, B$2 keeps its row and becomes C$2, and $C3 keeps
        // its column and becomes $C6.
        QTest::newRow("absolute parts stay") << "$A$1*B$2+$C3" << 3 << 1 << "$A$1*C$2+$C6";
        QTest::newRow("ranges and sheets") << "SUM(A1:A3)+'Blad 1'!B2+Blad1!C3" << 1 << 1 << "SUM(B2:B4)+'Blad 1'!C3+Blad1!D4";
        // The "A1" inside quotes and the name LOG10 look like references but are left alone.
        QTest::newRow("texts and function names") << "IF(LOG10(A1)>0,\"A1\",A1)" << 1 << 0 << "IF(LOG10(A2)>0,\"A1\",A2)";
        // A1 moved up one row falls off the sheet and becomes #REF!, while B2 becomes B1.
        QTest::newRow("off the sheet") << "A1-B2" << -1 << 0 << "#REF!-B1";
    }
    void shiftFormula()
    {
        QFETCH(QString, formula);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QTEST(XlsxWorkbook::ShiftFormula(formula, rows, columns), "moved");
    }
};

QTEST_MAIN(XlsxWorkbookTest)
#include "XlsxWorkbook_test.moc"
