/*
 * Tests the number-pool window frmNummers and NumberSequences against numbers drawn with
 * modData::GetNextNumber. Each test function and each data row gets a fresh TestEnv from init,
 * which cleanup drops. The tests set a pool with modData::ReturnNumber, open the window, and find
 * a pool's row by table name with poolIndex. They then drive that row's text field and save button
 * like a user, while the environment captures the messages shown. A second connection from
 * OpenAnother stands for another desk drawing numbers at the same time.
 */
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "invoicing/NumberSequences.h"
#include "invoicing/ui/frmNummers.h"
#include "stays/modDataPools.h"
#include "tests/support/TestDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class NumberSequencesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Searches the window's pools in order by exact, case-sensitive table name, and returns -1
    // when the window does not list it.
    int poolIndex(const frmNummers& w, const QString& table)
    {
        for (int i = 0; i < int(w.pools.size()); ++i)
            if (w.pools[size_t(i)].table == table)
                return i;
        return -1;
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void guestRegisterPoolHiddenWithPoliceRegistration_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("listed");
        QTest::newRow("YES") << "YES" << false;
        QTest::newRow("NO") << "NO" << true;
        QTest::newRow("empty") << "" << true;
    }
    void guestRegisterPoolHiddenWithPoliceRegistration()
    {
        QFETCH(QString, value);
        QFETCH(bool, listed);
        // YES hides the guest register pool, while NO and an empty value keep it.
        MParams::SetParam(u"POLICE_REGISTRATION"_s, value);
        // A row naming a table that is no pool is never listed.
        env->db().Execute(u"INSERT INTO tblNumbers (TableName, Description) VALUES ('tblUsers', 'Gebruikers')"_s);
        frmNummers w;
        QCOMPARE(poolIndex(w, u"pfnumer"_s) >= 0, listed);
        QCOMPARE(poolIndex(w, u"tblUsers"_s), -1);
        // The bill pool is listed in every case.
        QVERIFY(poolIndex(w, u"INumber"_s) >= 0);
    }

    // Raising the bill pool to 500 makes the next bill number 500; a lower number is refused on
    // leaving the field, with the pool's label without its "#".
    void raiseOnlyAndTheNextNumberFollows()
    {
        // The label is stored with # around it, and the message below shows it without them.
        env->db().Execute(u"UPDATE tblNumbers SET Description = '#Nota#' WHERE TableName = 'INumber'"_s);
        // After this the next bill number drawn is 40, which the field shows.
        modData::ReturnNumber(env->db(), u"INumber"_s, u"40"_s);
        frmNummers w;
        w.show();
        const int i = poolIndex(w, u"INumber"_s);
        QCOMPARE(w.txtNumber[size_t(i)]->text(), u"40"_s);
        w.txtNumber[size_t(i)]->setText(u"39"_s);
        env->ClearMessages();
        // Validation alone refuses 39, because it is lower than the pool's 40.
        QVERIFY(!w.txtNumber_Validate(i));
        QCOMPARE(env->Messages(), QStringList{u"Nummer Nota kan niet kleiner zijn dan vorig waarde: 40!"_s});
        w.txtNumber[size_t(i)]->clear();
        // The x is dropped as it is typed, so only digits reach the field.
        QTest::keyClicks(w.txtNumber[size_t(i)], u"5x00"_s);
        QCOMPARE(w.txtNumber[size_t(i)]->text(), u"500"_s);
        QTest::mouseClick(w.cmdSave[size_t(i)], Qt::LeftButton);
        // Saving sets the pool, so drawing then gives 500 and then 501.
        QCOMPARE(modData::GetNextNumber(env->db(), u"INumber"_s), qint64(500));
        QCOMPARE(modData::GetNextNumber(env->db(), u"INumber"_s), qint64(501));
    }

    // A number too large for a pool is refused whole with a message and never stored cut; the
    // next number drawn is the one the pool held.
    void aNumberTooLargeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("11 digits") << u"99999999999"_s;
        // 19 and 20 nines exceed even a 64-bit integer, so the value must be refused rather than
        // wrapped or cut.
        QTest::newRow("19 nines") << QString(19, u'9');
        QTest::newRow("20 nines") << QString(20, u'9');
    }
    void aNumberTooLargeIsRefused()
    {
        QFETCH(QString, typed);
        modData::ReturnNumber(env->db(), u"INumber"_s, u"40"_s);
        frmNummers w;
        w.show();
        const int i = poolIndex(w, u"INumber"_s);
        w.txtNumber[size_t(i)]->clear();
        QTest::keyClicks(w.txtNumber[size_t(i)], typed);
        // The field takes every digit, and the refusal comes only on saving.
        QCOMPARE(w.txtNumber[size_t(i)]->text(), typed);
        env->ClearMessages();
        QTest::mouseClick(w.cmdSave[size_t(i)], Qt::LeftButton);
        QVERIFY(!env->Messages().isEmpty());
        for (const QString& m : env->Messages())
            QVERIFY2(m.contains(u"ligt niet tussen 0 en 2147483647"_s), qPrintable(m));
        // The pool still yields 40.
        QCOMPARE(modData::GetNextNumber(env->db(), u"INumber"_s), qint64(40));
    }

    // Another desk drew past the number meanwhile: the pool is not set back, so no bill number
    // is handed out twice.
    void aNumberDrawnMeanwhileIsNeverHandedOutAgain()
    {
        modData::ReturnNumber(env->db(), u"INumber"_s, u"10"_s);
        // The pool snapshot is taken while the next number is still 10.
        const QList<NumberSequences::Pool> pools = NumberSequences::List(env->db(), false);
        NumberSequences::Pool bill;
        for (const auto& p : pools)
            if (p.table == u"INumber"_s)
                bill = p;
        std::unique_ptr<Database> other = env->OpenAnother();
        QCOMPARE(modData::GetNextNumber(*other, u"INumber"_s), qint64(10));
        QCOMPARE(modData::GetNextNumber(*other, u"INumber"_s), qint64(11));
        // Setting the next number back to 10 would hand out 10 and 11 again, so SetNext throws and
        // the pool stays at 12.
        QVERIFY_THROWS_EXCEPTION(DbError, NumberSequences::SetNext(env->db(), bill, 10));
        QCOMPARE(modData::GetNextNumber(env->db(), u"INumber"_s), qint64(12));
        NumberSequences::SetNext(env->db(), bill, 20);
        // Raising the pool to 20 is accepted, and the other connection sees it.
        QCOMPARE(modData::GetNextNumber(*other, u"INumber"_s), qint64(20));
    }
};

QTEST_MAIN(NumberSequencesTest)
#include "NumberSequences_test.moc"
