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
            QVERIFY(XlsxWorkbook::SplitRef(XlsxWorkbook::MakeRef(sheet, 28, 7), s, c));
            QCOMPARE(s, sheet);
            QCOMPARE(c, u"AB7"_s);
        }
    }
};

QTEST_MAIN(XlsxWorkbookTest)
#include "XlsxWorkbook_test.moc"
