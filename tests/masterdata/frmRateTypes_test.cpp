/*
 * Qt Test cases drive the rate types window through its clsComboGrid gr_Rates on a fixture hotel:
 * add, edit, delete and close are done through buttons and grid calls, then checked in the grid
 * and the tables. Row 1 holds rate 1, the default rate, which the window refuses to delete or
 * leave unnamed. Deleting a rate takes it from the grid at once, while the database writes, such
 * as moving reservations to rate 1, happen only when "Sluiten" is pressed.
 */
#include "core/db/Database.h"
#include "masterdata/ui/frmRateTypes.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

class frmRateTypesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    // Rate 1 comes first and can be neither deleted nor left without a name.
    void defaultRate()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        frmRateTypes w;
        clsComboGrid& g = *w.gr_Rates;
        // Row 1 stores key 1, the default rate.
        QCOMPARE(g.Cells().StoredKey(1), qint64(1));
        g.SetCurrent(1, g.ColIndex(u"RateType"_s));
        w.cmdDelete->click();
        QCOMPARE(env.Messages().last(), u"Eerste Rij kan niet niet gewist worden\n\nDoet dienst als standaard tarief"_s);
        QCOMPARE(g.Rows(), 1);
        g.SetText(1, u"RateType"_s, u"  "_s);
        // The after-edit handler is called directly, since SetText alone does not run it; a blank
        // name falls back to "STANDAARD".
        w.gr_Rates_AfterCellEdit(1, g.ColIndex(u"RateType"_s));
        QCOMPARE(g.Text(1, u"RateType"_s), u"STANDAARD"_s);
    }

    // A rate used by reservations asks with their number, span and the rate they move to; No
    // keeps it; Yes and "Sluiten" delete it and move its reservations to rate 1.
    void usedRateMovesToDefault()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        // Two fixture reservations are moved to a new rate "WEB", so the question counts 2 and
        // gives their joint span.
        const qint64 web = db.Insert(u"tblRatesTypes"_s, {{u"RateType"_s, u"WEB"_s}});
        db.Execute(u"UPDATE tblReservations SET RateID = :w WHERE ID IN (:a, :b)"_s,
                   {{u":w"_s, web}, {u":a"_s, f.resOption}, {u":b"_s, f.resConfirmed}});
        frmRateTypes w;
        clsComboGrid& g = *w.gr_Rates;
        g.SetCurrent(g.Cells().RowOfKey(QString::number(web)), g.ColIndex(u"RateType"_s));
        // Answering No leaves both rows in the grid.
        env.AnswerMessages(Msg::No);
        w.cmdDelete->click();
        QCOMPARE(env.Messages().last(),
                 u"'WEB'\nEr zijn reeds 2 reservaties gemaakt met dit tarief\n     van 14/12/2026 tot 23/12/2026\n"
                 "Het tarief voor die reservaties wordt 'STANDAARD'\n\nBen je zeker dat dit mag worden gewist?"_s);
        QCOMPARE(g.Rows(), 2);
        env.AnswerMessages(Msg::Yes);
        w.cmdDelete->click();
        QCOMPARE(g.Rows(), 1);
        // After Yes the row is gone, but the reservations still point at WEB until the window
        // closes.
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE RateID = :w"_s, {{u":w"_s, web}}).toInt(), 2);
        w.cmdClose->click();
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblReservations WHERE RateID = :w"_s, {{u":w"_s, web}}).toInt(), 0);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblRatesTypes"_s).toInt(), 1);
    }

    // A new rate typed in lower case is stored in upper case with the channel rate chosen for
    // it; the empty entry stores "0".
    void newRateWithChannelRate()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        // A channel rate row whose id the new rate should store.
        const qint64 flex = db.Insert(u"tblWEBRatesTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RateID"_s, 5}, {u"RateName"_s, u"Flex"_s}});
        frmRateTypes w;
        w.show();
        clsComboGrid& g = *w.gr_Rates;
        w.cmdAdd->click();
        QTest::keyClicks(g.Editor(), u"actie"_s);
        // Moving right ends the typing and lands on the channel rate column.
        QTest::keyClick(g.Editor(), Qt::Key_Right);
        QCOMPARE(g.Col(), g.ColIndex(u"SD_Name"_s));
        // DoEdit opens a combo box editor on that cell, as checked below.
        g.DoEdit(32);
        auto* combo = qobject_cast<QComboBox*>(g.Editor());
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(u"Flex"_s));
        g.FinishEdit();
        g.SetCurrent(1, g.ColIndex(u"SD_Name"_s));
        g.DoEdit(32);
        combo = qobject_cast<QComboBox*>(g.Editor());
        // Index 0 is the empty entry, stored as "0" for rate 1.
        combo->setCurrentIndex(0);
        g.FinishEdit();
        w.cmdClose->click();
        // The rate name is stored upper-cased and its channel rate as that row's id in text.
        QCOMPARE(db.Scalar(u"SELECT Stardekk FROM tblRatesTypes WHERE RateType = 'ACTIE'"_s).toString(), QString::number(flex));
        QCOMPARE(db.Scalar(u"SELECT Stardekk FROM tblRatesTypes WHERE RateTypeID = 1"_s).toString(), u"0"_s);
    }
};

QTEST_MAIN(frmRateTypesTest)
#include "frmRateTypes_test.moc"
