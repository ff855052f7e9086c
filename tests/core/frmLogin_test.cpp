#include "core/util/CFile.h"
#include "core/app/CUser.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmPassword.h"
#include "core/ui/frmUsers.h"
#include "core/app/MessageService.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/UserFixture.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLineEdit>

class frmLoginTest : public QObject {
    Q_OBJECT

    static void Setup(TestEnv& env)
    {
        UserFixture::DeclareTables();
        Schema::Ensure(env.db());
        UserFixture::FillRights(env.db());
    }
    static QString AdminHash(TestEnv& env)
    {
        return env.db().Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'ADMIN_PASSWORD'")).toString();
    }
    static QString UserHash(TestEnv& env, qint64 id)
    {
        return env.db().Scalar(QStringLiteral("SELECT Password FROM tblUsers WHERE ID = :p"), {{":p", id}}).toString();
    }
    static QString LastLogLine()
    {
        const QStringList lines = CFile::GetFile(gAppLogFile).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last().section(QStringLiteral(" : "), 1);
    }
    static void Type(frmLogin& w, const QString& name, const QString& pw, const QString& fresh = {}, const QString& confirm = {})
    {
        if (!w.txtUserName->isReadOnly())
            w.txtUserName->setText(name);
        w.txtPassword[0]->setText(pw);
        w.txtPassword[1]->setText(fresh);
        w.txtPassword[2]->setText(confirm);
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void cleanup()
    {
        gUser = CUser();
        frmLogin::SetModalRunner({});
    }

    void startWithoutUsersOrUnreadableTable()
    {
        {
            TestEnv env(false);
            Setup(env);
            QVERIFY(frmLogin::LogInAtStart());
            QVERIFY(gUser.OneUser());
            QCOMPARE(gUser.UserCode(), QStringLiteral("§§"));
            QVERIFY(gUser.HasRight(QStringLiteral("USERS")));
        }
        gUser = CUser();
        TestEnv env(false);  // no user table at all
        QVERIFY(!frmLogin::LogInAtStart());
        QVERIFY(!gUser.HasUser());
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY(env.Messages().first().startsWith(QStringLiteral("De gebruikers kunnen niet gelezen worden")));
    }

    void startShowsWindowWhenUsersExist()
    {
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("pw")));
        bool shown = false;
        frmLogin::SetModalRunner([&](frmLogin& w) {
            shown = true;
            Type(w, QStringLiteral("Anna"), QStringLiteral("pw"));
            w.cmdOK_Click();
        });
        QVERIFY(frmLogin::LogInAtStart());
        QVERIFY(shown);
        QCOMPARE(gUser.Name(), QStringLiteral("Anna"));
        frmLogin::SetModalRunner([](frmLogin& w) { w.cmdCancel_Click(); });
        QVERIFY(!frmLogin::LogInAtStart());
    }

    void administratorFirstLogin()
    {
        TestEnv env(false);
        Setup(env);
        frmLogin w;
        QVERIFY(w.FirstLogin());
        QVERIFY(w.FirstPasswordLayout());
        QVERIFY(w.windowTitle().endsWith(QStringLiteral(" Eerste login")));
        QCOMPARE(w.txtUserName->text(), QStringLiteral("beheerder"));
        QVERIFY(w.txtUserName->isReadOnly());

        Type(w, {}, {}, QStringLiteral("nieuw"), QStringLiteral("anders"));
        w.cmdOK_Click();
        Type(w, {}, {}, QStringLiteral("  "), QStringLiteral(""));
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), (QStringList{QStringLiteral("Paswoorden komen niet overeen!"), QStringLiteral("Paswoord verplicht!")}));
        QCOMPARE(AdminHash(env), QString());

        Type(w, {}, {}, QStringLiteral(" nieuw"), QStringLiteral("nieuw "));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QVERIFY(modMath::VerifyPassword(QStringLiteral("nieuw"), AdminHash(env)));
        QVERIFY(gUser.IsAdmin());
        QCOMPARE(gUser.UserCode(), QStringLiteral("©©"));
        QCOMPARE(LastLogLine(), QStringLiteral("Log in: beheerder\tLoginSucceeded"));
    }

    void administratorPasswords_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right") << "beheerder"
                               << "geheim" << true;
        QTest::newRow("capital, blanks") << "Beheerder"
                                         << " geheim " << true;
        QTest::newRow("fallback") << "beheerder"
                                  << "Qu%pelia?K" << true;
        QTest::newRow("wrong") << "beheerder"
                               << "Geheim" << false;
        QTest::newRow("empty") << "BEHEERDER"
                               << "" << false;
    }
    void administratorPasswords()
    {
        QFETCH(QString, typedName);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        TestEnv env(false);
        Setup(env);
        env.db().Execute(QStringLiteral("UPDATE tblParams SET paramValue = :p WHERE paramName = 'ADMIN_PASSWORD'"),
                         {{":p", modMath::HashPassword(QStringLiteral("geheim"))}});
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        frmLogin w;
        QVERIFY(!w.FirstLogin());
        Type(w, typedName, password);
        w.cmdOK_Click();
        QCOMPARE(w.Succeeded(), ok);
        if (ok) {
            QCOMPARE(gUser.Name(), QStringLiteral("beheerder"));
            QVERIFY(gUser.IsAdmin());
        } else {
            QCOMPARE(env.Messages(), QStringList{QStringLiteral("Paswoord foutief!")});
            QCOMPARE(LastLogLine(), QStringLiteral("Log in: beheerder\tLogin Failed"));
            QVERIFY(!gUser.HasUser());
        }
    }

    void unknownUser()
    {
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("pw")));
        frmLogin w;
        Type(w, QStringLiteral("Anna' OR '1'='1"), QStringLiteral("pw"));
        w.cmdOK_Click();
        QVERIFY(!w.Succeeded());
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Gebruiker niet gekend!")});
        QCOMPARE(w.txtUserName->text(), QString());
        QCOMPARE(w.txtPassword[0]->text(), QString());
        QCOMPARE(LastLogLine(), QStringLiteral("Log in: Unknown User\tLogin Failed"));
    }

    void userPasswords()
    {
        TestEnv env(false);
        Setup(env);
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("pw")));
        UserFixture::Grant(env.db(), an, {1});
        frmLogin w;
        Type(w, QStringLiteral("Anna"), QStringLiteral("fout"));
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Paswoord foutief!")});
        QCOMPARE(LastLogLine(), QStringLiteral("Log in: Anna\tLogin Failed"));

        // Changing the password with a confirmation that differs stores nothing.
        w.Check1->setChecked(true);
        Type(w, QStringLiteral(" Anna "), QStringLiteral(" pw "), QStringLiteral("nieuw"), QStringLiteral("niew"));
        w.cmdOK_Click();
        QCOMPARE(env.Messages().last(), QStringLiteral("Paswoorden komen niet overeen!"));
        QVERIFY(modMath::VerifyPassword(QStringLiteral("pw"), UserHash(env, an)));

        Type(w, QStringLiteral(" Anna "), QStringLiteral(" pw "), QStringLiteral("nieuw"), QStringLiteral("nieuw"));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QVERIFY(modMath::VerifyPassword(QStringLiteral("nieuw"), UserHash(env, an)));
        QCOMPARE(gUser.Name(), QStringLiteral("Anna"));
        QCOMPARE(gUser.UserCode(), QStringLiteral("AN"));
        QVERIFY(gUser.HasRight(QStringLiteral("PRICES")));
        QCOMPARE(LastLogLine(), QStringLiteral("Log in: Anna\tLoginSucceeded"));
    }

    void userWithoutPasswordChoosesOne()
    {
        TestEnv env(false);
        Setup(env);
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        const qint64 bo = UserFixture::AddUser(env.db(), QStringLiteral("Bob"), QStringLiteral("BO"));
        frmLogin w;
        Type(w, QStringLiteral("anna"), QString());
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Nog géén paswoord gekend!")});
        QVERIFY(w.UserFirstPassword());
        QVERIFY(w.FirstPasswordLayout());
        QVERIFY(w.txtUserName->isReadOnly());
        Type(w, {}, {}, QStringLiteral("kies"), QStringLiteral("kies"));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QVERIFY(modMath::VerifyPassword(QStringLiteral("kies"), UserHash(env, an)));
        QCOMPARE(UserHash(env, bo), QString());
        QCOMPARE(gUser.UserID(), an);
    }

    void administratorWithoutPasswordWhileUsersExist()
    {
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        frmLogin w;
        QVERIFY(!w.FirstLogin() && !w.NoUsers());
        QVERIFY(!w.txtPassword[1]->isVisibleTo(&w));
        Type(w, QStringLiteral("Beheerder"), QStringLiteral("iets"));
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Nog géén paswoord gekend!")});
        QVERIFY(w.FirstLogin());
        QVERIFY(w.FirstPasswordLayout());
        QVERIFY(!w.Succeeded());
        Type(w, QStringLiteral("Beheerder"), {}, QStringLiteral("eerste"), QStringLiteral("eerste"));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QCOMPARE(gUser.Name(), QStringLiteral("beheerder"));
        QVERIFY(modMath::VerifyPassword(QStringLiteral("eerste"), AdminHash(env)));
    }

    void administratorChangesPasswordWithoutUsers()
    {
        TestEnv env(false);
        Setup(env);
        env.db().Execute(QStringLiteral("UPDATE tblParams SET paramValue = :p WHERE paramName = 'ADMIN_PASSWORD'"),
                         {{":p", modMath::HashPassword(QStringLiteral("oud"))}});
        frmLogin w;
        QVERIFY(w.AdminName() && w.NoUsers() && !w.FirstLogin());
        QVERIFY(w.txtUserName->isReadOnly());
        QCOMPARE(w.txtUserName->text(), QStringLiteral("beheerder"));
        w.Check1->setChecked(true);
        QVERIFY(w.txtPassword[1]->isVisibleTo(&w));
        Type(w, {}, QStringLiteral("oud"), QStringLiteral("nieuw"), QStringLiteral("nieuw"));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QVERIFY(modMath::VerifyPassword(QStringLiteral("nieuw"), AdminHash(env)));
        QVERIFY(!modMath::VerifyPassword(QStringLiteral("oud"), AdminHash(env)));
    }

    void missingPasswordRowStillLogsIn()
    {
        TestEnv env(false);
        Setup(env);
        env.db().Execute(QStringLiteral("DELETE FROM tblParams WHERE paramName = 'ADMIN_PASSWORD'"));
        frmLogin w;
        QVERIFY(w.FirstLogin());
        Type(w, {}, {}, QStringLiteral("nieuw"), QStringLiteral("nieuw"));
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Probleem met toegang tot de databank (Login)")});
        QCOMPARE(Msg::History().last().title, QStringLiteral("TavoHotel"));
        QCOMPARE(Msg::History().last().icon, Msg::NoIcon);
        QVERIFY(w.Succeeded());
        QVERIFY(gUser.IsAdmin());
    }

    void craftedNameChangesOnlyItsOwnRow()
    {
        TestEnv env(false);
        Setup(env);
        const QString crafted = QStringLiteral("x' OR Name='Anna");
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("pw")));
        const qint64 x = UserFixture::AddUser(env.db(), crafted, QStringLiteral("XX"));
        const QString annaBefore = UserHash(env, an);
        frmLogin w;
        Type(w, crafted, QString());
        w.cmdOK_Click();
        QVERIFY(w.UserFirstPassword());
        Type(w, {}, {}, QStringLiteral("kies"), QStringLiteral("kies"));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QCOMPARE(UserHash(env, an), annaBefore);
        QVERIFY(modMath::VerifyPassword(QStringLiteral("kies"), UserHash(env, x)));
        QCOMPARE(gUser.UserID(), x);
    }

    // The administrator changes both built-in passwords in the users window: each is stored as a
    // salted hash, and from then on only the new one is accepted.
    void changedFallbackPasswords()
    {
        TestEnv env(false);
        Setup(env);
        env.db().Execute(QStringLiteral("UPDATE tblParams SET paramValue = :p WHERE paramName = 'ADMIN_PASSWORD'"),
                         {{":p", modMath::HashPassword(QStringLiteral("geheim"))}});
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        gUser.MultiUser();
        QString answer;
        frmUsers::SetPasswordAsker([&](QWidget*, const QString&) { return std::optional<QString>(answer); });
        {
            frmUsers users;
            QVERIFY(!users.cmdFallback[0]->isHidden());
            answer = QStringLiteral("Nood-2027");
            users.cmdFallback_Click(0);
            answer = QStringLiteral("kijk");
            users.cmdFallback_Click(1);
        }
        frmUsers::SetPasswordAsker({});
        for (const char* name : {"ADMIN_FALLBACK_PASSWORD", "CARD_VIEW_PASSWORD"}) {
            const QString stored = env.db().Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :n"),
                                                   {{":n", QString::fromLatin1(name)}}).toString();
            QVERIFY2(modMath::IsPasswordHash(stored), name);
        }
        gUser = CUser();

        const auto logIn = [&](const QString& password) {
            frmLogin w;
            Type(w, QStringLiteral("beheerder"), password);
            w.cmdOK_Click();
            const bool ok = w.Succeeded();
            gUser = CUser();
            return ok;
        };
        QVERIFY(!logIn(QStringLiteral("Qu%pelia?K")));
        QVERIFY(logIn(QStringLiteral("Nood-2027")));
        QVERIFY(logIn(QStringLiteral("geheim")));  // his own password still works
        const auto view = [](const QString& password) {
            frmPassword w;
            w.txtPassword->setText(password);
            w.cmdOK_Click();
            return w.Succeeded();
        };
        QVERIFY(!view(QStringLiteral("murk")));
        QVERIFY(view(QStringLiteral(" KIJK ")));
    }

    void viewPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "murk" << true;
        QTest::newRow("case and blanks") << "  MuRk " << true;
        QTest::newRow("wrong") << "mur" << false;
        QTest::newRow("empty") << "" << false;
    }
    void viewPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        TestEnv env(false);
        frmPassword w;
        w.txtPassword->setText(typed);
        w.cmdOK_Click();
        QCOMPARE(w.Succeeded(), ok);
        QCOMPARE(env.Messages(), ok ? QStringList() : QStringList{QStringLiteral("Paswoord ongeldig")});

        frmPassword::SetModalRunner([&](frmPassword& dlg) {
            QCOMPARE(dlg.txtPassword->text(), QString());  // empty at load
            dlg.txtPassword->setText(typed);
            dlg.cmdOK_Click();
        });
        QCOMPARE(frmPassword::Ask(), ok);
        frmPassword::SetModalRunner({});
    }
};

QTEST_MAIN(frmLoginTest)
#include "frmLogin_test.moc"
