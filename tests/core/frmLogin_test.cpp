/*
 * Tests the log-in window, the card-view password dialog and the built-in fallback secrets against
 * user tables built by UserFixture. The helpers read the stored administrator and user hashes, the
 * last action-log line and the warning texts in Msg::History. Type fills the name field, unless it
 * is read-only, and the three password fields: current, new and confirmation. Static hooks replace
 * the modal loops, the wait between wrong tries, the database lock handler and the users window's
 * password prompt. cleanup resets those hooks, gUser and the Security settings group, so no case
 * carries state into the next.
 */
#include "core/util/CFile.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/PasswordTries.h"
#include "core/db/modBackup.h"
#include "core/settings/FallbackPasswords.h"
#include "core/ui/PasswordWait.h"
#include "core/ui/WindowPlace.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmPassword.h"
#include "core/ui/frmUsers.h"
#include "core/app/MessageService.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/UserFixture.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

class frmLoginTest : public QObject {
    Q_OBJECT

    static void Setup(TestEnv& env)
    {
        // Declares the user tables, creates them in this database and fills the rights list; the
        // tables start with no users.
        UserFixture::DeclareTables();
        Schema::Ensure(env.db());
        UserFixture::FillRights(env.db());
    }
    static QString AdminHash(TestEnv& env)
    {
        // An unset administrator password reads back as an empty string, which the refused
        // first-login attempts check for.
        return env.db().Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = 'ADMIN_PASSWORD'")).toString();
    }
    static QString UserHash(TestEnv& env, qint64 id)
    {
        // The id is bound as a parameter, so the query reads only that user's row.
        return env.db().Scalar(QStringLiteral("SELECT Password FROM tblUsers WHERE ID = :p"), {{":p", id}}).toString();
    }
    static QString LastLogLine()
    {
        // Splits the action log on CRLF, drops empty lines, and keeps only the field after the
        // first " : " of the last line, so the checks compare just the logged action.
        const QStringList lines = CFile::GetFile(gAppLogFile).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last().section(QStringLiteral(" : "), 1);
    }
    // A wrong try's line in the action log: what was tried and the workstation.
    static QString FailedLine(const QString& what) { return what + QLatin1Char('\t') + modBackup::ComputerName(); }
    static QStringList Warnings()
    {
        // Only texts of messages shown with the warning icon count; other messages in the history
        // are ignored.
        QStringList texts;
        for (const Msg::Request& r : Msg::History())
            if (r.icon == Msg::Warning)
                texts << r.text;
        return texts;
    }
    static void Type(frmLogin& w, const QString& name, const QString& pw, const QString& fresh = {}, const QString& confirm = {})
    {
        // A read-only name field is left alone, so a case can pass an empty name once the window
        // has fixed the name itself.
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
        // The global user, every hook a case may have set and the Security group are reset,
        // because each of them would change how the next case logs in or which warnings it hears.
        gUser = CUser();
        frmLogin::SetModalRunner({});
        PasswordWait::SetWaiter({});
        QSettings().remove(QStringLiteral("Security"));
    }

    void startWithoutUsersOrUnreadableTable()
    {
        {
            TestEnv env(false);
            Setup(env);
            // With the tables present but no users, the start logs in without a window as the one
            // user, holding the USERS right.
            QVERIFY(frmLogin::LogInAtStart());
            QVERIFY(gUser.OneUser());
            QCOMPARE(gUser.UserCode(), QStringLiteral("§§"));
            QVERIFY(gUser.HasRight(QStringLiteral("USERS")));
        }
        // gUser is reset between the two environments, so the second start begins without a user.
        gUser = CUser();
        TestEnv env(false);  // no user table at all
        // Without a user table the start fails, leaves no user and shows exactly one message about
        // the unreadable users.
        QVERIFY(!frmLogin::LogInAtStart());
        QVERIFY(!gUser.HasUser());
        QCOMPARE(env.Messages().size(), 1);
        QVERIFY(env.Messages().first().startsWith(QStringLiteral("De gebruikers kunnen niet gelezen worden")));
    }

    // A hotel without users starts without a log-in: the built-in secrets still in use are told
    // at the start instead, once; with every one changed nothing is said.
    void startWithoutUsersWarnsOfBuiltInSecrets_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("built-in") << false;
        QTest::newRow("all changed") << true;
    }
    void startWithoutUsersWarnsOfBuiltInSecrets()
    {
        QFETCH(bool, changed);
        TestEnv env(false);
        Setup(env);
        // In the changed row the three Security keys get values of this workstation's own before
        // the start.
        if (changed)
            for (const char* key : {"AdminFallbackPassword", "CardViewPassword", "CardPassPhrase"})
                QSettings().setValue(QStringLiteral("Security/") + QLatin1String(key), QStringLiteral("eigen-waarde-2027"));
        // ResetCardKey is called on both sides of the start, so the card key follows these
        // settings for this start only.
        modMath::ResetCardKey();
        QVERIFY(frmLogin::LogInAtStart());
        modMath::ResetCardKey();
        QVERIFY(gUser.OneUser());
        const QStringList warnings = Warnings();
        if (changed) {
            QCOMPARE(warnings, QStringList());
            return;
        }
        // With built-in secrets in use, exactly one warning appears; it equals BuiltInWarning and
        // names the menu entry where the fallback password is changed.
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first(), FallbackPasswords::BuiltInWarning());
        QVERIFY(warnings.first().contains(QStringLiteral("\"Noodpaswoord beheerder...\"")));
    }

    void startShowsWindowWhenUsersExist()
    {
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("pw")));
        bool shown = false;
        // The runner replaces the window's modal loop and plays the user's part right away: it
        // types Anna's name and password and presses OK.
        frmLogin::SetModalRunner([&](frmLogin& w) {
            shown = true;
            Type(w, QStringLiteral("Anna"), QStringLiteral("pw"));
            w.cmdOK_Click();
        });
        QVERIFY(frmLogin::LogInAtStart());
        QVERIFY(shown);
        QCOMPARE(gUser.Name(), QStringLiteral("Anna"));
        // A runner that presses Cancel makes LogInAtStart return false.
        frmLogin::SetModalRunner([](frmLogin& w) { w.cmdCancel_Click(); });
        QVERIFY(!frmLogin::LogInAtStart());
    }

    void administratorFirstLogin()
    {
        TestEnv env(false);
        Setup(env);
        frmLogin w;
        // With no administrator password and no users, the window opens in first-login mode with
        // the first-password layout.
        QVERIFY(w.FirstLogin());
        QVERIFY(w.FirstPasswordLayout());
        QCOMPARE(w.windowTitle(), QStringLiteral("TavoHotel - Login Eerste login"));
        // The window is wide enough for the window manager to show the whole title.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Once shown, the window is at least as wide as WindowPlace says the title needs.
        QVERIFY2(w.width() >= WindowPlace::TitleWidth(&w), qPrintable(QString::number(w.width())));
        w.hide();
        // The administrator's name is filled in and cannot be changed during the first log-in.
        QCOMPARE(w.txtUserName->text(), QStringLiteral("beheerder"));
        QVERIFY(w.txtUserName->isReadOnly());

        // A differing confirmation gives the mismatch message; blanks alone count as empty and
        // give the required message. Neither attempt stores a hash.
        Type(w, {}, {}, QStringLiteral("nieuw"), QStringLiteral("anders"));
        w.cmdOK_Click();
        Type(w, {}, {}, QStringLiteral("  "), QStringLiteral(""));
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), (QStringList{QStringLiteral("Paswoorden komen niet overeen!"), QStringLiteral("Paswoord verplicht!")}));
        QCOMPARE(AdminHash(env), QString());

        // Blanks around the new password and its confirmation are trimmed, so both read nieuw,
        // which is the password stored.
        Type(w, {}, {}, QStringLiteral(" nieuw"), QStringLiteral("nieuw "));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QVERIFY(modMath::VerifyPassword(QStringLiteral("nieuw"), AdminHash(env)));
        QVERIFY(gUser.IsAdmin());
        QCOMPARE(gUser.UserCode(), QStringLiteral("©©"));
        // A successful log-in writes the name and LoginSucceeded to the action log, with no
        // workstation field.
        QCOMPARE(LastLogLine(), QStringLiteral("Log in: beheerder\tLoginSucceeded"));
    }

    void administratorPasswords_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        // Rows: the right password; a capital in the name and blanks around the password; the
        // built-in fallback password while it is unchanged; a capital in the password; an empty
        // password.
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
        // Adding Anna means the window is neither in first-login nor in no-users mode, so the
        // typed name decides who logs in.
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
            // A refusal gives one message, no user, and a log line under the fixed administrator
            // name, whatever case was typed.
            QCOMPARE(env.Messages(), QStringList{QStringLiteral("Paswoord foutief!")});
            QCOMPARE(LastLogLine(), FailedLine(QStringLiteral("Log in: beheerder\tLogin Failed")));
            QVERIFY(!gUser.HasUser());
        }
    }

    void unknownUser()
    {
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("pw")));
        frmLogin w;
        // A name written like a query condition matches no user.
        Type(w, QStringLiteral("Anna' OR '1'='1"), QStringLiteral("pw"));
        w.cmdOK_Click();
        QVERIFY(!w.Succeeded());
        // The unknown name is reported, both fields are emptied, and the log says Unknown User
        // plus the workstation instead of the typed text.
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Gebruiker niet gekend!")});
        QCOMPARE(w.txtUserName->text(), QString());
        QCOMPARE(w.txtPassword[0]->text(), QString());
        QCOMPARE(LastLogLine(), FailedLine(QStringLiteral("Log in: Unknown User\tLogin Failed")));
    }

    void userPasswords()
    {
        TestEnv env(false);
        Setup(env);
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("pw")));
        UserFixture::Grant(env.db(), an, {1});
        frmLogin w;
        // A wrong password is refused and the failed try is logged under Anna with the
        // workstation.
        Type(w, QStringLiteral("Anna"), QStringLiteral("fout"));
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Paswoord foutief!")});
        QCOMPARE(LastLogLine(), FailedLine(QStringLiteral("Log in: Anna\tLogin Failed")));

        // Changing the password with a confirmation that differs stores nothing.
        w.Check1->setChecked(true);
        // Blanks around the name and the current password are trimmed, but a differing
        // confirmation still stops the change and the old password stays valid.
        Type(w, QStringLiteral(" Anna "), QStringLiteral(" pw "), QStringLiteral("nieuw"), QStringLiteral("niew"));
        w.cmdOK_Click();
        QCOMPARE(env.Messages().last(), QStringLiteral("Paswoorden komen niet overeen!"));
        QVERIFY(modMath::VerifyPassword(QStringLiteral("pw"), UserHash(env, an)));

        // With a matching confirmation the new hash is stored and the log-in loads Anna's code and
        // the rights granted to her.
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
        // The name is matched without regard to case. Anna has no password yet, so the window says
        // none is known and moves to the first-password layout with the name locked.
        Type(w, QStringLiteral("anna"), QString());
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Nog géén paswoord gekend!")});
        QVERIFY(w.UserFirstPassword());
        QVERIFY(w.FirstPasswordLayout());
        QVERIFY(w.txtUserName->isReadOnly());
        Type(w, {}, {}, QStringLiteral("kies"), QStringLiteral("kies"));
        // The chosen password goes only to Anna's row; Bob's stays empty, and Anna becomes the
        // logged-in user.
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QVERIFY(modMath::VerifyPassword(QStringLiteral("kies"), UserHash(env, an)));
        QCOMPARE(UserHash(env, bo), QString());
        QCOMPARE(gUser.UserID(), an);
    }

    // Desk A's window asks for a first password, or A changes a password, while desk B chooses or
    // changes the same password: B's stays, A is told and asked for it, and logs in with it.
    void passwordSetMeanwhileAtAnotherDesk_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("change");  // A changes a known password (B's commits while A waits to write)
        QTest::newRow("administrator's first password") << QStringLiteral("beheerder") << false;
        QTest::newRow("a user's first password") << QStringLiteral("Anna") << false;
        QTest::newRow("administrator's password changed") << QStringLiteral("beheerder") << true;
        QTest::newRow("a user's password changed") << QStringLiteral("Anna") << true;
    }
    void passwordSetMeanwhileAtAnotherDesk()
    {
        QFETCH(QString, who);
        QFETCH(bool, change);
        TestEnv env(false);
        Setup(env);
        const bool admin = who == QLatin1String("beheerder");
        // Anna gets a known password only in the rows where a user's password is changed;
        // otherwise she has none yet.
        const qint64 anna = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"),
                                                 change && !admin ? modMath::HashPassword(QStringLiteral("oud")) : QString());
        // An administrator change needs a known administrator password to type as the current one.
        if (admin && change)
            env.db().Execute(QStringLiteral("UPDATE tblParams SET paramValue = :p WHERE paramName = 'ADMIN_PASSWORD'"),
                             {{":p", modMath::HashPassword(QStringLiteral("oud"))}});
        // deskB is a second connection that plays the other workstation.
        std::unique_ptr<Database> deskB = env.OpenAnother();
        const QString setAtB = admin ? QStringLiteral("UPDATE tblParams SET paramValue = :p WHERE paramName = 'ADMIN_PASSWORD'")
                                     : QStringLiteral("UPDATE tblUsers SET Password = :p WHERE Name = 'Anna'");
        const Params byB{{":p", modMath::HashPassword(QStringLiteral("vanB"))}};
        const auto storedHash = [&] { return admin ? AdminHash(env) : UserHash(env, anna); };

        frmLogin w;
        int waits = 0;
        if (change) {
            // Check1 asks for a password change, and the fields carry the current password and A's
            // new one twice.
            w.Check1->setChecked(true);
            Type(w, who, QStringLiteral("oud"), QStringLiteral("vanA"), QStringLiteral("vanA"));
            // B's change waits for its commit until A's window is about to write.
            deskB->BeginTrans(true);
            deskB->Execute(setAtB, byB);
            // The handler runs each time A's write meets the lock. The first call commits B, so
            // A's next try finds B's password stored; the handler answers true only for its first
            // four calls.
            Database::SetLockHandler([&](const DbError&, int) {
                if (++waits == 1)
                    deskB->CommitTrans();
                return waits < 5;
            });
        } else {
            Type(w, who, QString());
            // In the first-password rows A's window moves to the first-password layout first; B
            // then stores its password with no open transaction before A confirms.
            w.cmdOK_Click();
            QVERIFY(w.FirstPasswordLayout());
            deskB->Execute(setAtB, byB);
            Type(w, who, {}, QStringLiteral("vanA"), QStringLiteral("vanA"));
        }
        env.ClearMessages();
        w.cmdOK_Click();
        // The handler is removed and any transaction B still holds is committed, so nothing stays
        // locked after the check.
        Database::SetLockHandler({});
        if (deskB->TransLevel() > 0)
            deskB->CommitTrans();
        // In the change rows the lock was met at least once, so B really did commit while A was
        // waiting.
        QVERIFY(!change || waits >= 1);
        QVERIFY(!w.Succeeded());
        QVERIFY(!gUser.HasUser());
        // A is not logged in, B's password is still the stored one, and the only message asks A
        // for the password chosen elsewhere.
        QVERIFY(modMath::VerifyPassword(QStringLiteral("vanB"), storedHash()));
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Intussen werd op een andere werkpost een paswoord gekozen voor deze gebruiker. Geef dat paswoord in.")});
        // The window asks for the password as at any log-in.
        QVERIFY(!w.FirstPasswordLayout() && !w.FirstLogin() && !w.UserFirstPassword());
        // Only the current-password field shows; the new-password field is hidden.
        QVERIFY(w.txtPassword[0]->isVisibleTo(&w) && !w.txtPassword[1]->isVisibleTo(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("TavoHotel - Login"));
        // A's own choice is refused and B's password logs A in, leaving B's hash in place.
        Type(w, who, QStringLiteral("vanA"));
        w.cmdOK_Click();
        QVERIFY(!w.Succeeded());
        Type(w, who, QStringLiteral("vanB"));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        QCOMPARE(gUser.Name(), who);
        QVERIFY(modMath::VerifyPassword(QStringLiteral("vanB"), storedHash()));
    }

    void administratorWithoutPasswordWhileUsersExist()
    {
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        frmLogin w;
        // With a user present, an administrator without a password still gets the ordinary layout
        // at first, with no new-password field.
        QVERIFY(!w.FirstLogin() && !w.NoUsers());
        QVERIFY(!w.txtPassword[1]->isVisibleTo(&w));
        Type(w, QStringLiteral("Beheerder"), QStringLiteral("iets"));
        // Any typed password only leads to the message that none is known yet; the window then
        // moves into first-login mode with the first-password layout.
        w.cmdOK_Click();
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Nog géén paswoord gekend!")});
        QVERIFY(w.FirstLogin());
        QVERIFY(w.FirstPasswordLayout());
        QVERIFY(!w.Succeeded());
        // The administrator's first password is stored and the log-in succeeds under the
        // lower-case fixed name.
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
        // With an administrator password and no users, the window locks the name to the
        // administrator without first-login mode.
        QVERIFY(w.AdminName() && w.NoUsers() && !w.FirstLogin());
        QVERIFY(w.txtUserName->isReadOnly());
        QCOMPARE(w.txtUserName->text(), QStringLiteral("beheerder"));
        // Checking Check1 shows the new-password field, and a change with the right current
        // password replaces the hash, so the old password stops working.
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
        // The ADMIN_PASSWORD row is deleted, so first-login mode is chosen and storing the
        // password fails.
        env.db().Execute(QStringLiteral("DELETE FROM tblParams WHERE paramName = 'ADMIN_PASSWORD'"));
        frmLogin w;
        QVERIFY(w.FirstLogin());
        Type(w, {}, {}, QStringLiteral("nieuw"), QStringLiteral("nieuw"));
        w.cmdOK_Click();
        // Storing fails with a database-access message under the application title and with no
        // icon, yet the administrator is still logged in.
        QCOMPARE(env.Messages().first(), QStringLiteral("Probleem met toegang tot de databank (Login)"));
        QCOMPARE(Msg::History().first().title, QStringLiteral("TavoHotel"));
        QCOMPARE(Msg::History().first().icon, Msg::NoIcon);
        QVERIFY(w.Succeeded());
        QVERIFY(gUser.IsAdmin());
    }

    void craftedNameChangesOnlyItsOwnRow()
    {
        TestEnv env(false);
        Setup(env);
        // The crafted name belongs to a real user without a password, so its first password must
        // land in its own row.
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
        // Anna's hash is unchanged; the new hash verifies only on the crafted user, who is the one
        // logged in.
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
        // The asker is replaced by a lambda returning answer, so each fallback button stores
        // whatever answer holds when it is clicked.
        frmUsers::SetPasswordAsker([&](QWidget*, const QString&) { return std::optional<QString>(answer); });
        {
            frmUsers users;
            // The button for the administrator fallback is shown to this administrator session.
            QVERIFY(!users.cmdFallback[0]->isHidden());
            answer = QStringLiteral("Nood-2027");
            // Button 0 sets the administrator fallback and button 1 the card-view password, as the
            // log-in and view checks below confirm.
            users.cmdFallback_Click(0);
            answer = QStringLiteral("kijk");
            users.cmdFallback_Click(1);
        }
        frmUsers::SetPasswordAsker({});
        // The dialog that asks for them is wide enough for its whole title.
        {
            frmUsers users;
            int width = 0, needed = 0;
            QString title;
            // A zero-delay single shot runs once the modal dialog's event loop is running; it
            // reads the active dialog's title and width, then rejects it so cmdFallback_Click
            // returns.
            QTimer::singleShot(0, [&] {
                if (QWidget* dlg = QApplication::activeModalWidget()) {
                    title = dlg->windowTitle();
                    width = dlg->width();
                    needed = WindowPlace::TitleWidth(dlg);
                    static_cast<QDialog*>(dlg)->reject();
                }
            });
            users.cmdFallback_Click(0);
            QCOMPARE(title, QStringLiteral("Noodpaswoord beheerder"));
            QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
        }
        // Both stored values are password hashes, not the typed text.
        for (const char* name : {"ADMIN_FALLBACK_PASSWORD", "CARD_VIEW_PASSWORD"}) {
            const QString stored = env.db().Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :n"),
                                                   {{":n", QString::fromLatin1(name)}}).toString();
            QVERIFY2(modMath::IsPasswordHash(stored), name);
        }
        gUser = CUser();

        // Each try uses a fresh window and resets gUser afterwards, so one try's log-in does not
        // carry into the next.
        const auto logIn = [&](const QString& password) {
            frmLogin w;
            Type(w, QStringLiteral("beheerder"), password);
            w.cmdOK_Click();
            const bool ok = w.Succeeded();
            gUser = CUser();
            return ok;
        };
        // Once changed, the built-in fallback is refused and the new fallback is accepted next to
        // the administrator's own password.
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
        // The card-view password ignores case and surrounding blanks, unlike the log-in password,
        // where a capital made the try fail.
        QVERIFY(view(QStringLiteral(" KIJK ")));
    }

    void viewPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        // Rows: the built-in card-view password; the same with mixed case and blanks; a shorter
        // text; an empty field.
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
        Setup(env);
        frmPassword w;
        w.txtPassword->setText(typed);
        w.cmdOK_Click();
        QCOMPARE(w.Succeeded(), ok);
        // A refusal shows exactly one message; a right password shows none.
        QCOMPARE(env.Messages(), ok ? QStringList() : QStringList{QStringLiteral("Paswoord ongeldig")});

        // Ask runs the dialog through this runner; the field is empty at load, and Ask returns the
        // same result as the direct click above.
        frmPassword::SetModalRunner([&](frmPassword& dlg) {
            QCOMPARE(dlg.txtPassword->text(), QString());  // empty at load
            dlg.txtPassword->setText(typed);
            dlg.cmdOK_Click();
        });
        QCOMPARE(frmPassword::Ask(), ok);
        frmPassword::SetModalRunner({});
    }

    // A stored password that cannot be read is refused with a message of its own and the error
    // goes to the error log; the built-in password never comes back in its place.
    void unreadableStoredPasswordRefuses_data()
    {
        QTest::addColumn<bool>("cardView");
        QTest::newRow("card view password") << true;
        QTest::newRow("administrator fallback") << false;
    }
    void unreadableStoredPasswordRefuses()
    {
        QFETCH(bool, cardView);
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        // Both secrets are stored first, so they exist as hashes in tblParams.
        QVERIFY(FallbackPasswords::SetAdmin(QStringLiteral("Nood-2027")));
        QVERIFY(FallbackPasswords::SetCardView(QStringLiteral("kijk")));
        frmLogin login;
        frmPassword view;
        // Renaming tblParams makes reading them fail with a database error.
        env.db().Execute(QStringLiteral("ALTER TABLE tblParams RENAME TO tblParamsAway"));
        bool in = true;
        bool threw = false;
        if (cardView) {
            view.txtPassword->setText(QStringLiteral("murk"));
            view.cmdOK_Click();
            in = view.Succeeded();
        } else {
            // AdminMatches reports the failure by throwing DbError, which this row requires.
            try {
                FallbackPasswords::AdminMatches(QStringLiteral("Qu%pelia?K"));
            } catch (const DbError&) {
                threw = true;
            }
            // The built-in fallback typed at the log-in is refused while the stored one cannot be
            // read.
            Type(login, QStringLiteral("beheerder"), QStringLiteral("Qu%pelia?K"));
            login.cmdOK_Click();
            in = login.Succeeded();
        }
        // The table is renamed back before the checks, so the environment is whole again when a
        // check fails.
        env.db().Execute(QStringLiteral("ALTER TABLE tblParamsAway RENAME TO tblParams"));
        QVERIFY(!in);
        QVERIFY(threw || cardView);
        QVERIFY(!gUser.HasUser());
        // The refusal gives this one message about a database error, and the error log names the
        // table.
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("Het paswoord kon niet gecontroleerd worden: de databank gaf een fout.\n"
                                                            "Probeer het straks opnieuw; de fout staat in het foutenlogboek.")});
        QVERIFY2(CFile::GetFile(gErrLogFile).contains(QStringLiteral("tblParams"), Qt::CaseInsensitive), qPrintable(CFile::GetFile(gErrLogFile)));
    }

    // Each time the administrator logs in while a built-in secret is in use, one warning names
    // each of them with where it is changed; other users hear nothing of it.
    void administratorHearsOfBuiltInPasswords_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("storeFallback");
        QTest::addColumn<QStringList>("settings");  // this workstation's own values in "Security"
        QTest::addColumn<QStringList>("named");
        const QString fallback = QStringLiteral("\"Noodpaswoord beheerder...\"");
        const QString cardView = QStringLiteral("\"Paswoord kaartnummers...\"");
        const QString phrase = QStringLiteral("CardPassPhrase");
        // Each row's named list holds the secrets the warning must mention. The fallback is
        // dropped when it is stored in the database or set in Security, the card-view password
        // when it is set here, and the phrase when it is set here. The administrator is found
        // whatever the case of the name, and Anna hears nothing.
        QTest::newRow("all built-in") << "beheerder" << false << QStringList() << QStringList{fallback, cardView, phrase};
        QTest::newRow("fallback stored, view set here") << "Beheerder" << true << QStringList{"CardViewPassword"} << QStringList{phrase};
        QTest::newRow("fallback set here, phrase set") << "beheerder" << false << QStringList{"AdminFallbackPassword", "CardPassPhrase"}
                                                      << QStringList{cardView};
        QTest::newRow("all changed") << "beheerder" << true << QStringList{"CardViewPassword", "CardPassPhrase"} << QStringList();
        QTest::newRow("other user") << "Anna" << false << QStringList() << QStringList();
    }
    void administratorHearsOfBuiltInPasswords()
    {
        QFETCH(QString, who);
        QFETCH(bool, storeFallback);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, named);
        TestEnv env(false);
        Setup(env);
        env.db().Execute(QStringLiteral("UPDATE tblParams SET paramValue = :p WHERE paramName = 'ADMIN_PASSWORD'"),
                         {{":p", modMath::HashPassword(QStringLiteral("geheim"))}});
        // Anna has the same password as the administrator, so the two rows differ only in who logs
        // in.
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("geheim")));
        if (storeFallback)
            QVERIFY(FallbackPasswords::SetAdmin(QStringLiteral("Nood-2027")));
        for (const QString& key : settings)
            QSettings().setValue(QStringLiteral("Security/") + key, QStringLiteral("eigen-waarde-2027"));
        // The card key is reset on both sides of the log-in, so the Security values just written
        // decide what counts as built-in here.
        modMath::ResetCardKey();
        frmLogin w;
        Type(w, who, QStringLiteral("geheim"));
        w.cmdOK_Click();
        QVERIFY(w.Succeeded());
        modMath::ResetCardKey();
        const QStringList warnings = Warnings();
        if (named.isEmpty()) {
            QCOMPARE(warnings, QStringList());
            return;
        }
        // One warning names exactly the listed secrets: each one is in it only if the row names
        // it.
        QCOMPARE(warnings.size(), 1);
        for (const QString& secret : {QStringLiteral("\"Noodpaswoord beheerder...\""), QStringLiteral("\"Paswoord kaartnummers...\""),
                                      QStringLiteral("CardPassPhrase")})
            QVERIFY2(warnings.first().contains(secret) == named.contains(secret), qPrintable(secret));
        // The pointer to the users window appears exactly when a secret other than CardPassPhrase
        // is named.
        QVERIFY(warnings.first().contains(QStringLiteral("venster \"Gebruikers\"")) == (named != QStringList{QStringLiteral("CardPassPhrase")}));
    }

    // A workstation without the key of a database that has one of its own is told to copy that
    // key, not to make up another one (which would not open the database's cards either).
    void builtInPhraseBesideADatabaseKey()
    {
        TestEnv env(false);
        Setup(env);
        // A phrase is set briefly to take its check value and then removed, so the workstation is
        // back on the built-in phrase.
        QSettings().setValue(QStringLiteral("Security/CardPassPhrase"), QStringLiteral("sleutel-van-de-databank"));
        modMath::ResetCardKey();
        const QString databaseCheck = modMath::CardKeyCheck();
        QSettings().remove(QStringLiteral("Security/CardPassPhrase"));
        modMath::ResetCardKey();
        const QString copy = QStringLiteral("neem de regel CardPassPhrase");
        const QString own = QStringLiteral("zet een eigen waarde");
        // Without a database check the advice is to set a value of its own.
        QVERIFY(FallbackPasswords::BuiltInInUse().join(u'\n').contains(own));
        // With the database's check set, the advice is to copy the database's CardPassPhrase line
        // instead; the check is cleared again straight after.
        modMath::SetDatabaseCardKeyCheck(databaseCheck);
        const QString lines = FallbackPasswords::BuiltInInUse().join(u'\n');
        modMath::SetDatabaseCardKeyCheck(QString());
        QVERIFY2(lines.contains(copy) && !lines.contains(own), qPrintable(lines));
    }

    // After three wrong tries in a row each further try waits longer before it is checked (1, 2,
    // 4, ... seconds, at most 30); a right try starts again. Every wrong try is logged with who
    // and the workstation, never with what was typed.
    void wrongTriesWaitLonger_data()
    {
        QTest::addColumn<bool>("cardView");
        QTest::addColumn<QString>("failedLine");
        // Rows: log-in tries and card-view tries, each with its own failed-line text.
        QTest::newRow("log-in") << false << "Log in: Anna\tLogin Failed";
        QTest::newRow("card view password") << true << "Card view: Anna\tPassword Failed";
    }
    void wrongTriesWaitLonger()
    {
        QFETCH(bool, cardView);
        QFETCH(QString, failedLine);
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), modMath::HashPassword(QStringLiteral("pw")));
        const QString right = cardView ? QStringLiteral("murk") : QStringLiteral("pw");
        const QString wrong = QStringLiteral("fout-4711");
        QList<int> waits;
        // The waiter records the seconds and continues at once, so the test runs without real
        // delays.
        PasswordWait::SetWaiter([&](int seconds, const std::function<void()>& then) {
            waits << seconds;
            then();
        });
        // For the card-view password gUser gets Anna's name, so the failed line names her as it
        // does for a log-in.
        const auto attempt = [&](const QString& typed) {
            bool ok = false;
            if (cardView) {
                gUser.SetName(QStringLiteral("Anna"));
                frmPassword w;
                w.txtPassword->setText(typed);
                w.cmdOK_Click();
                ok = w.Succeeded();
            } else {
                frmLogin w;
                Type(w, QStringLiteral("Anna"), typed);
                w.cmdOK_Click();
                ok = w.Succeeded();
            }
            gUser = CUser();
            return ok;
        };
        // Five wrong tries wait 0, 0, 0, 1 and 2 seconds. The right try then waits 4 and succeeds,
        // which restarts the count. Nine more wrong tries wait 0, 0, 0, 1, 2, 4, 8, 16 and 30,
        // since 32 is capped at 30, giving the nine recorded waits.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!attempt(wrong));
        QVERIFY(attempt(right));
        for (int i = 0; i < 9; ++i)
            QVERIFY(!attempt(wrong));
        QCOMPARE(waits, (QList<int>{1, 2, 4, 1, 2, 4, 8, 16, 30}));

        QStringList failed;
        for (const QString& line : TestEnv::AppLogLines())
            if (line.contains(QStringLiteral("Failed")))
                failed << line.section(QStringLiteral(" : "), 1);
        // 5 + 9 = 14 failed lines, each with the user and workstation, and none contains the wrong
        // text that was typed.
        QCOMPARE(failed.size(), 14);
        QCOMPARE(failed.first(), FailedLine(failedLine));
        QVERIFY(!CFile::GetFile(gAppLogFile).contains(wrong));

        // With the timer the window holds its OK button and says why; nothing is checked yet.
        PasswordWait::SetWaiter({});
        frmPassword heldView;
        frmLogin heldLogIn;
        QLabel* notice = cardView ? heldView.lblWait : heldLogIn.lblWait;
        QPushButton* ok = cardView ? heldView.cmdOK : heldLogIn.cmdOK;
        if (cardView) {
            heldView.txtPassword->setText(right);
            heldView.cmdOK_Click();
        } else {
            Type(heldLogIn, QStringLiteral("Anna"), right);
            heldLogIn.cmdOK_Click();
        }
        // While held, OK is disabled, the notice shows the remaining seconds, and neither window
        // has checked the right password yet.
        QVERIFY(!ok->isEnabled());
        QVERIFY(!notice->isHidden());
        QCOMPARE(notice->text(), QStringLiteral("Te veel foute pogingen.\nEven geduld: nog 30 seconden."));
        QVERIFY(!heldView.Succeeded() && !heldLogIn.Succeeded());
    }
};

QTEST_MAIN(frmLoginTest)
#include "frmLogin_test.moc"
