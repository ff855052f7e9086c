/*
 * Runs table-driven tests of clsSoundex: Soundex on names that exercise letter-group rewrites,
 * first-letter rules, doubled letters and separators, and SoundexFirstWord against Soundex of the
 * expected first word.
 */
#include "relations/clsSoundex.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class clsSoundexTest : public QObject {
    Q_OBJECT
private slots:
    void soundex_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << "   " << "";
        // Schmidt and SMIT both give S53, so the rewrites let spellings that sound alike share a
        // code.
        QTest::newRow("CHM and DT rewritten") << "Schmidt" << "S53";
        QTest::newRow("sounds like it") << "SMIT" << "S53";
        QTest::newRow("WR at the start") << "WRIGHT" << "R23";
        QTest::newRow("ITE becomes IGHT") << "WITE" << "W23";
        QTest::newRow("IJ") << "VERBRUGGE VAN DIJK" << "V61621532";
        QTest::newRow("Y for IJ") << "VERBRUGGEVANDYK" << "V61621532";
        QTest::newRow("CKS becomes X") << "DICKSON" << "D25";
        QTest::newRow("CK becomes C") << "DECKER" << "D26";
        QTest::newRow("DG") << "BRIDGES" << "B622";
        QTest::newRow("TIA") << "TIANA" << "S5";
        QTest::newRow("PH at the start") << "PHILIPS" << "F412";
        QTest::newRow("PF at the start") << "PFAFF" << "F1";
        QTest::newRow("KN at the start") << "KNOPS" << "N12";
        QTest::newRow("PN at the start") << "PNEUMA" << "N5";
        QTest::newRow("first K") << "KOK" << "C2";
        QTest::newRow("first X") << "XAVIER" << "Z16";
        // The doubled L in ALLEN is coded once, giving A45; in AL-LEN the hyphen separates the two
        // L's, so both are coded, giving A445.
        QTest::newRow("double letters give one code") << "ALLEN" << "A45";
        QTest::newRow("same code, two letters") << "AMNO" << "A55";
        QTest::newRow("hyphen between equal letters") << "AL-LEN" << "A445";
        QTest::newRow("apostrophe adds nothing") << "D'HONDT" << "D53";
        QTest::newRow("accented capital adds nothing") << u"BRÉE"_s << "B6";
        QTest::newRow("digit appends itself") << "JAN2" << "J52";
        // Seven characters are kept, so the code has no fixed length of four.
        QTest::newRow("no cut to four") << "VANDERBROECKE" << "V536162";
        QTest::newRow("small letters") << "janssens" << "J5252";
    }
    void soundex()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        // A new object is used for each row, so no state carries over from one row to the next.
        QCOMPARE(clsSoundex().Soundex(name), code);
    }

    void firstWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("same");
        QTest::newRow("two names") << "ANNA MARIA" << "ANNA";
        QTest::newRow("one name") << "PIETER" << "PIETER";
        QTest::newRow("empty") << "" << "";
        // The first word ends at the first blank, so a leading blank leaves an empty word, whose
        // code is that of "".
        QTest::newRow("leading blank") << " ANNA" << "";
    }
    void firstWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, same);
        clsSoundex s;
        // The expected value is computed by Soundex on the expected word rather than written out
        // as a literal code.
        QCOMPARE(s.SoundexFirstWord(text), s.Soundex(same));
    }
};

QTEST_GUILESS_MAIN(clsSoundexTest)
#include "clsSoundex_test.moc"
