/*
 * Tests the VAT rates and codes: VatCodes::RateOf parsing typed rates, the frmBTWTarieven window
 * storing six rates plus a room code and a garage code into the params and onto every cage, the
 * refusal of a rate too large, and VatCodes::Save adding missing code rows and throwing on unknown
 * codes. Each test gets a fresh TestEnv in init that cleanup drops. FixtureHotel supplies the
 * cages, and MParams::LoadParams runs after it so that the window reads current params.
 */
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "invoicing/VatCodes.h"
#include "invoicing/ui/frmBTWTarieven.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class VatCodesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Reads one cage's BTWCode straight from tblCages.
    QString cageCode(qint64 id)
    {
        return env->db().Scalar(u"SELECT BTWCode FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, id}}).toString();
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void rateOf_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rate");  // -1: refused
        QTest::newRow("whole") << "21" << 21;
        // A comma fraction keeps only the whole part: "5,4" gives 5.
        QTest::newRow("fraction") << "5,4" << 5;
        // Empty input is not refused; it counts as rate 0.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("hundred") << "100" << 100;
        QTest::newRow("letters") << "x" << -1;
        QTest::newRow("above a hundred") << "101" << -1;
        // Both are refused like 101; twenty nines lies beyond even a 64-bit integer.
        QTest::newRow("eleven nines") << "99999999999" << -1;
        QTest::newRow("twenty nines") << "99999999999999999999" << -1;
    }
    void rateOf()
    {
        QFETCH(QString, typed);
        QFETCH(int, rate);
        QString refusal;
        // value_or(-1) turns a refusal into the -1 of the data table.
        QCOMPARE(VatCodes::RateOf(typed, &refusal).value_or(-1), rate);
        // A refusal text is filled in exactly when no rate comes back.
        QCOMPARE(refusal.isEmpty(), rate >= 0);
    }

    // The window stores the six rates and the two codes, and every cage gets the code of its
    // kind: "B" for the cages, the garage (also a code written "g") keeps "Kamers (G-code)".
    void okStoresRatesAndGivesTheCagesTheirCodes()
    {
        const FixtureHotel h = FixtureHotel::Build(env->db());
        // Giving the garage cage the lowercase code 'g1' checks that it is still recognised as the
        // garage.
        env->db().Execute(u"UPDATE tblCages SET Code = 'g1' WHERE ID = :pID"_s, {{u":pID"_s, h.cageG1}});
        MParams::LoadParams();
        {
            // The window lives in its own block, so it is destroyed before the stored params and
            // cage codes are checked.
            frmBTWTarieven w;
            w.txtTarief[0]->clear();
            // The rate is typed key by key after a clear, not set, so it goes through the box's
            // typing path.
            QTest::keyClicks(w.txtTarief[0], u"21"_s);
            w.txtTarief[1]->setText(u"6"_s);
            // An empty rate is stored as 0; the reopened window shows "0" for it.
            w.txtTarief[5]->setText(u""_s);
            w.cboRoom->setCurrentText(u"C"_s);
            w.cboGarage->setCurrentText(u"D"_s);
            QTest::mouseClick(w.cmdOK, Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QCOMPARE(MParams::GetParam(u"ROOM_BTW"_s), u"C"_s);
        QCOMPARE(MParams::GetParam(u"ROOM_BTW_G"_s), u"D"_s);
        // Both ordinary cages, K1 and C2, take the room code, and G1 takes the garage code.
        QCOMPARE(cageCode(h.cageK1), u"C"_s);
        QCOMPARE(cageCode(h.cageC2), u"C"_s);
        QCOMPARE(cageCode(h.cageG1), u"D"_s);

        frmBTWTarieven again;
        QCOMPARE(again.txtTarief[0]->text(), u"21"_s);
        QCOMPARE(again.txtTarief[1]->text(), u"6"_s);
        QCOMPARE(again.txtTarief[5]->text(), u"0"_s);
        QCOMPARE(again.cboRoom->currentText(), u"C"_s);
        // 99 is typed and then cancelled, so the stored first rate must stay 21.
        again.txtTarief[0]->setText(u"99"_s);
        QTest::mouseClick(again.cmdCancel, Qt::LeftButton);
        QCOMPARE(VatCodes::Load(env->db()).rates[0], 21);
    }

    // A rate too large is refused with a message on OK: the window stays open and no rate is
    // stored as 0.
    void aRateTooLargeIsRefused()
    {
        FixtureHotel::Build(env->db());
        MParams::LoadParams();
        // The rate before OK is kept so that it can be shown unchanged after the refusal.
        const int before = VatCodes::Load(env->db()).rates[2];
        frmBTWTarieven w;
        w.txtTarief[2]->clear();
        QTest::keyClicks(w.txtTarief[2], u"99999999999999999999"_s);
        env->ClearMessages();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        // The dialog is not accepted, so it stays open, and every message shown starts with the
        // rate label.
        QVERIFY(w.result() != int(QDialog::Accepted));
        QVERIFY(!env->Messages().isEmpty());
        for (const QString& m : env->Messages())
            QVERIFY2(m.startsWith(u"BTW-tarief: "_s), qPrintable(m));
        QCOMPARE(VatCodes::Load(env->db()).rates[2], before);
    }

    // A missing code row is added; an unknown letter writes nothing.
    void missingRowsAreAddedAndBadCodesRefused()
    {
        // With row E deleted, Save on index 4 writes row E again, so the indexes 0 to 5 follow the
        // codes A to F; rates[4] = 9 ends as E at 9.
        env->db().Execute(u"DELETE FROM tblBTW WHERE BTWCode = 'E'"_s);
        VatCodes::Settings s = VatCodes::Load(env->db());
        s.rates[4] = 9;
        VatCodes::Save(env->db(), s);
        QCOMPARE(env->db().Scalar(u"SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'E'"_s).toInt(), 9);
        s.rates[4] = 10;
        s.roomCode = u"Z"_s;
        // The unknown room code Z makes Save throw, and E stays at 9 rather than 10, so no rate
        // from that Save is kept.
        QVERIFY_THROWS_EXCEPTION(DbError, VatCodes::Save(env->db(), s));
        QCOMPARE(env->db().Scalar(u"SELECT BTWTarief FROM tblBTW WHERE BTWCode = 'E'"_s).toInt(), 9);
    }
};

QTEST_MAIN(VatCodesTest)
#include "VatCodes_test.moc"
