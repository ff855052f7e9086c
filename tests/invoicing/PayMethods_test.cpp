#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "invoicing/PayMethods.h"
#include "invoicing/ui/frmPayMethods.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class PayMethodsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    QStringList names(PayMethods::Kind k)
    {
        QStringList out;
        for (const PayMethods::Method& m : PayMethods::List(env->db(), k))
            out << m.name;
        return out;
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        LogIn(env->db());
    }
    void cleanup() { env.reset(); }

    // A name typed in place is stored trimmed in capitals; a row added and left unnamed goes
    // when the window closes.
    void typedNamesAreCapitalsAndUnnamedRowsGo()
    {
        env->db().Execute(u"DELETE FROM tblPayType"_s);  // a hotel that starts its own list
        frmPayMethods w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.cmdAdd[0]->isEnabled());
        w.cmdAdd_Click(0);
        QTableWidget* g = w.grid[0];
        QCOMPARE(g->rowCount(), 1);
        g->item(0, 0)->setText(u"cash "_s);
        QCOMPARE(names(PayMethods::Kind::Payment), QStringList{u"CASH"_s});
        QCOMPARE(g->item(0, 0)->text(), u"CASH"_s);

        w.cmdAdd_Click(1);
        QCOMPARE(w.grid[1]->rowCount(), 1);
        w.cmdAdd_Click(0);
        QCOMPARE(g->rowCount(), 2);
        w.cmdClose_Click();
        QCOMPARE(names(PayMethods::Kind::Payment), QStringList{u"CASH"_s});
        QVERIFY(names(PayMethods::Kind::Reservation).isEmpty());
    }

    void deleteAsksFirst()
    {
        PayMethods::Rename(env->db(), PayMethods::Kind::Reservation, PayMethods::Add(env->db(), PayMethods::Kind::Reservation), u"telefoon"_s);
        frmPayMethods w;
        w.grid[1]->setCurrentCell(0, 0);
        env->AnswerMessages(Msg::No);
        w.cmdDelete_Click(1);
        QCOMPARE(names(PayMethods::Kind::Reservation), QStringList{u"TELEFOON"_s});
        env->AnswerMessages(Msg::Yes);
        w.cmdDelete_Click(1);
        QVERIFY(names(PayMethods::Kind::Reservation).isEmpty());
        QCOMPARE(w.grid[1]->rowCount(), 0);
    }

    // A pay method renamed at another desk is asked about before it goes; renamed there again
    // while that question is open, it does not go on its "Ja" but is asked about once more.
    void deleteRenamedWhileAsked()
    {
        const qint64 id = PayMethods::Add(env->db(), PayMethods::Kind::Reservation);
        PayMethods::Rename(env->db(), PayMethods::Kind::Reservation, id, u"telefoon"_s);
        frmPayMethods w;
        w.grid[1]->setCurrentCell(0, 0);
        auto other = env->OpenAnother();
        PayMethods::Rename(*other, PayMethods::Kind::Reservation, id, u"fax"_s);
        ChangedWhileAsked desk([&] { PayMethods::Rename(*other, PayMethods::Kind::Reservation, id, u"mail"_s); });
        w.cmdDelete_Click(1);
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[0].contains(u"FAX"_s) && desk.asked[1].contains(u"MAIL"_s), qPrintable(desk.asked.join(u'|')));
        QCOMPARE(names(PayMethods::Kind::Reservation), QStringList{u"MAIL"_s});
    }

    // Without the right "PRICES" the lists are only looked at.
    void withoutTheRightNothingChanges()
    {
        gUser.LogOut();
        frmPayMethods w;
        QVERIFY(!w.cmdAdd[0]->isEnabled());
        QVERIFY(!w.cmdDelete[1]->isEnabled());
        QCOMPARE(w.grid[0]->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
};

QTEST_MAIN(PayMethodsTest)
#include "PayMethods_test.moc"
