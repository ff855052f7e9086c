/*
 * Tests CUser, the user who is logged in. A multi-user set-up gets every right, while a log-in by
 * name loads only the rights granted to that user, and an admin name and a log-out change the
 * code, the flags and the rights. Each test builds a fresh TestEnv, declares the user tables,
 * ensures the schema and fills the list of rights before it adds or grants anything. A test that
 * changes the global gUser resets it at its end, so the next test starts without a user.
 */
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/Rights.h"
#include "core/util/CFile.h"
#include "tests/support/UserFixture.h"
#include "tests/support/TestDb.h"

class CUserTest : public QObject {
    Q_OBJECT

    static QStringList AppLogLines()
    {
        // Reads the whole app log and splits it on CRLF, dropping empty pieces so a trailing line
        // end adds no entry; the tests compare only the count and the end of each line, never the
        // time stamp in front.
        return CFile::GetFile(gAppLogFile).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private slots:
    // Runs once before the first test of this class.
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    void multiUserHasEveryRight()
    {
        TestEnv env(false);
        UserFixture::DeclareTables();
        Schema::Ensure(env.db());
        UserFixture::FillRights(env.db());
        CUser u;
        // MultiUser sets this object up at once as admin, single user and logged in, with the code
        // "§§", an empty name and every filled right; a right can be asked for by its code
        // constant or by its number as text.
        u.MultiUser();
        QVERIFY(u.IsAdmin() && u.OneUser() && u.HasUser());
        QCOMPARE(u.UserCode(), QStringLiteral("§§"));
        QCOMPARE(u.Name(), QString());
        QCOMPARE(u.Rights().size(), 38);
        QVERIFY(u.HasRight(QLatin1String(RightCode::ACCOUNTINGEXPORT)));
        QVERIFY(u.HasRight(QStringLiteral("19")));
    }

    // Rights that cannot be read (here their table is gone) hold nothing: the check at a write
    // refuses and says so, whatever the log-in read.
    void unreadRightsRefuse()
    {
        TestEnv env(false);
        UserFixture::DeclareTables();
        Schema::Ensure(env.db());
        UserFixture::FillRights(env.db());
        // AddUser returns the new user's ID, which Grant then gives the rights numbered 1 and 10.
        UserFixture::Grant(env.db(), UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN")), {1, 10});
        gUser.SetName(QStringLiteral("Anna"));
        // Held reads the rights from the database at the moment it is asked, not from what SetName
        // loaded; that is why dropping the table turns the same question from true into false.
        QVERIFY(WriteRight::Held(env.db(), {RightCode::PRICES}));
        env.db().Execute(QStringLiteral("DROP TABLE tblUserRights"));
        QVERIFY(!WriteRight::Held(env.db(), {RightCode::PRICES}));
        QString told;
        {
            // Require throws a DbError when the right cannot be confirmed; the guard is left
            // without a commit, so nothing done inside it is kept.
            TransGuard trans(env.db(), true);
            try {
                WriteRight::Require(env.db(), {RightCode::PRICES});
            } catch (const DbError& e) {
                told = e.description;
            }
        }
        // Only the Dutch start and end of the message are fixed; the part between the parentheses
        // carries the underlying read error and differs per engine.
        QVERIFY2(told.startsWith(QStringLiteral("De rechten van de gebruiker konden niet gelezen worden (")), qPrintable(told));
        QVERIFY(told.endsWith(QStringLiteral("); er werd niets bewaard.")));
        // Puts back an empty user, so later tests do not inherit Anna from the global.
        gUser = CUser();
    }

    void logInUserGetsOwnRights()
    {
        TestEnv env(false);
        UserFixture::DeclareTables();
        Schema::Ensure(env.db());
        UserFixture::FillRights(env.db());
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        const qint64 bo = UserFixture::AddUser(env.db(), QStringLiteral("Bob"), QStringLiteral("BO"));
        UserFixture::Grant(env.db(), an, {1, 10});
        UserFixture::Grant(env.db(), bo, {6});

        CUser u;
        // SetName looks the user up by name and fills the code, the ID and the granted rights from
        // the tables filled above; Bob's right 6 must not leak into Anna's.
        u.SetName(QStringLiteral("Anna"));
        QCOMPARE(u.UserCode(), QStringLiteral("AN"));
        QCOMPARE(u.UserID(), an);
        QVERIFY(!u.IsAdmin() && !u.OneUser() && u.HasUser());
        QVERIFY(u.HasRight(QLatin1String(RightCode::PRICES)));
        QVERIFY(u.HasRight(QStringLiteral("10")));
        QVERIFY(!u.HasRight(QLatin1String(RightCode::USERS)));
        // IsRight tells whether the code exists among all rights at all, while HasRight tells
        // whether this user holds it: USERS exists but is not granted to Anna.
        QVERIFY(u.IsRight(QLatin1String(RightCode::USERS)));
        QVERIFY(!u.IsRight(QStringLiteral("NOSUCHRIGHT")));

        // A name that is no user keeps nothing of the user before.
        u.SetName(QStringLiteral("Niemand"));
        QCOMPARE(u.UserID(), qint64(0));
        QVERIFY(!u.HasRight(QLatin1String(RightCode::PRICES)));

        // No user row was added for this name, yet it logs in as admin with the code "©©" and
        // holds every right.
        u.SetName(QStringLiteral("beheerder"));
        QVERIFY(u.IsAdmin());
        QCOMPARE(u.UserCode(), QStringLiteral("©©"));
        QVERIFY(u.HasRight(QLatin1String(RightCode::USERS)));

        // LogOut clears the user: HasUser and IsAdmin turn false, the code becomes "?¿" and no
        // right is held.
        u.LogOut();
        QVERIFY(!u.HasUser());
        QCOMPARE(u.UserCode(), QStringLiteral("?¿"));
        QVERIFY(!u.IsAdmin());
        QVERIFY(!u.HasRight(QLatin1String(RightCode::USERS)));

        const QStringList lines = AppLogLines();
        // Five entries in all; the second, written for the unknown name, is not checked here.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].endsWith(QStringLiteral(" : Log in: Anna\tLoginSucceeded")));
        QVERIFY(lines[2].endsWith(QStringLiteral(" : Log in: beheerder\tLoginSucceeded")));
        QVERIFY(lines[3].endsWith(QStringLiteral(" : Log out: beheerder")));
        // After the log-out, a log-in with an empty name is recorded as well.
        QVERIFY(lines[4].endsWith(QStringLiteral(" : Log in: \tLoginSucceeded")));
    }

    void craftedNameFindsNobody()
    {
        TestEnv env(false);
        UserFixture::DeclareTables();
        Schema::Ensure(env.db());
        UserFixture::FillRights(env.db());
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        UserFixture::Grant(env.db(), an, {1});
        CUser u;
        // A name built like a quoted SQL condition that is always true still finds no user, so the
        // lookup compares the whole text as one value.
        u.SetName(QStringLiteral("x' OR '1'='1"));
        QCOMPARE(u.UserID(), qint64(0));
        QVERIFY(!u.HasRight(QLatin1String(RightCode::PRICES)));
    }
};

QTEST_MAIN(CUserTest)
#include "CUser_test.moc"
