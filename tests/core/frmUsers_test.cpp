#include "core/app/CUser.h"
#include "core/ui/frmUsers.h"
#include "tests/support/UserFixture.h"
#include "tests/support/TestDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

class frmUsersTest : public QObject {
    Q_OBJECT

    static void Setup(TestEnv& env)
    {
        UserFixture::DeclareTables();
        Schema::Ensure(env.db());
        UserFixture::FillRights(env.db());
    }
    static int Count(TestEnv& env, const QString& sql, const Params& p = {})
    {
        return env.db().Scalar(sql, p).toInt();
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup() { gUser = CUser(); }

    void newUserRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("users");
        QTest::newRow("no name") << "  "
                                 << "CD"
                                 << "Naam ontbreekt!" << 1;
        QTest::newRow("no code") << "Carl"
                                 << " "
                                 << "Code ontbreekt!" << 1;
        QTest::newRow("short code") << "Carl"
                                    << "A"
                                    << "Code moet 2 lang zijn!" << 1;
        QTest::newRow("name exists") << "anna"
                                     << "ZZ"
                                     << "Deze gebruiker bestaat reeds" << 1;
        QTest::newRow("code used") << "Carl"
                                   << "an"
                                   << "Deze Code is reeds gebruikt" << 1;
        QTest::newRow("added") << " Carl "
                               << "cd"
                               << "" << 2;
        QTest::newRow("quote") << "O'Neil"
                               << "ON"
                               << "" << 2;
    }
    void newUserRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, users);
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        frmUsers w;
        w.cmdNew_Click();
        QVERIFY(w.NewUserMode());
        w.Text2[0]->setText(name);
        w.Text2[1]->setText(code);
        w.cmdOK_Click(1);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUsers")), users);
        if (message.isEmpty()) {
            QVERIFY(env.Messages().isEmpty());
            QVERIFY(!w.NewUserMode());
            QCOMPARE(w.Current()->name, name.trimmed());
            QCOMPARE(w.Current()->code, code.trimmed().toUpper());
            QCOMPARE(w.lblPosition->text(), QStringLiteral("%1 van 2").arg(w.Position() + 1));
        } else {
            QCOMPARE(env.Messages(), QStringList{message});
        }
        if (message == QLatin1String("Deze gebruiker bestaat reeds")) {
            QVERIFY(!w.NewUserMode());
            QCOMPARE(w.Current()->name, QStringLiteral("Anna"));
        }
    }

    void rightsAreCoupledAndSaved()
    {
        TestEnv env(false);
        Setup(env);
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        gUser.SetName(QStringLiteral("Anna"));
        frmUsers w;
        QCOMPARE(w.List1->count(), 19);
        QCOMPARE(w.List1->item(10)->text(), QStringLiteral("Aanmaken Web Reservaties"));
        QVERIFY(!w.cmdOK[0]->isEnabled());

        w.SetTick(0, true);
        w.SetTick(0, false);
        QVERIFY(!w.Changed());
        QVERIFY(!w.cmdOK[0]->isEnabled());

        w.SetTick(10, true);  // web reservations need reservations
        QCOMPARE(w.List1->item(9)->checkState(), Qt::Checked);
        QVERIFY(w.cmdOK[0]->isEnabled());
        w.cmdOK_Click(0);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights WHERE UserID = :p"), {{":p", an}}), 2);
        QVERIFY(gUser.HasRight(QStringLiteral("WEBRESERVATIONS")));  // the user at the desk at once
        QCOMPARE(env.Messages().last(), QStringLiteral("Rechten aangepast"));

        w.SetTick(9, false);
        QCOMPARE(w.List1->item(10)->checkState(), Qt::Unchecked);
        env.AnswerMessages(Msg::Yes);
        w.cmdClose_Click();  // asks, Yes saves
        QVERIFY(env.Messages().contains(QStringLiteral("Rechten aanpassen?")));
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights")), 0);
        QVERIFY(!gUser.HasRight(QStringLiteral("RESERVATIONS")));
    }

    void clearPasswordAndDelete()
    {
        TestEnv env(false);
        Setup(env);
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), QStringLiteral("$hash"));
        const qint64 bo = UserFixture::AddUser(env.db(), QStringLiteral("Bob"), QStringLiteral("BO"), QStringLiteral("$hash"));
        UserFixture::Grant(env.db(), an, {1, 2});
        UserFixture::Grant(env.db(), bo, {3});
        frmUsers w;
        w.cmdMove_Click(1);
        QCOMPARE(w.Current()->name, QStringLiteral("Bob"));
        w.cmdMove_Click(1);  // stays on the last
        QCOMPARE(w.lblPosition->text(), QStringLiteral("2 van 2"));
        w.cmdDelete_Click(0);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Password FROM tblUsers WHERE ID = :p"), {{":p", bo}}).toString(), QString());
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Password FROM tblUsers WHERE ID = :p"), {{":p", an}}).toString(),
                 QStringLiteral("$hash"));
        w.cmdDelete_Click(1);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights")), 2);
        w.cmdDelete_Click(1);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUsers")), 0);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights")), 0);
        QCOMPARE(w.lblPosition->text(), QStringLiteral("Géén gebruikers!"));
        QVERIFY(!w.List1->isEnabled());
        w.cmdDelete_Click(1);
        QCOMPARE(env.Messages().last(), QStringLiteral("No more records!"));
    }
};

QTEST_MAIN(frmUsersTest)
#include "frmUsers_test.moc"
