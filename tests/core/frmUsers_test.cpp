/*
 * Drives the users window against a test database holding the rights list and users made by
 * UserFixture, with gUser as the person at the desk. Each case builds its own TestEnv, runs Setup
 * and then calls the window's click handlers directly. It checks the stored rows with Count or
 * heldRows and the shown texts through env.Messages(). Work from a second workstation runs on a
 * separate connection from env.OpenAnother(), either between desk A's edits and its save, or while
 * a question is open through ChangedWhileAsked. The rights list rows follow tblRights in Sequence
 * order, which rightOfRow and heldRows rely on to translate between rows and RightIDs.
 */
#include "core/app/CUser.h"
#include "core/ui/frmUsers.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/UserFixture.h"
#include "tests/support/TestDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// Two desks on one user's rights: the list rows desk A ticks or unticks, and what desk B
// commits meanwhile on a connection of its own.
using DeskB = std::function<void(Database&, qint64 user)>;

// Maps a list row to its RightID by moving row records into the rights ordered by Sequence, the
// order the window lists them; row 0 is the first right.
qint64 rightOfRow(Database& db, int row)
{
    Recordset rs = db.Open(QStringLiteral("SELECT RightID FROM tblRights ORDER BY Sequence"));
    rs.Move(row);
    return rs.Long(QStringLiteral("RightID"));
}

// The list rows whose rights the user holds.
QList<int> heldRows(Database& db, qint64 user)
{
    QList<int> rows;
    Recordset rs = db.Open(QStringLiteral("SELECT r.RightID FROM tblRights r ORDER BY r.Sequence"));
    // Walks every right in Sequence order with the row index counted alongside. It keeps the rows
    // where the user has at least one tblUserRights row, so the result is ascending and compares
    // directly with the held column.
    for (int row = 0; !rs.IsEOF(); rs.MoveNext(), ++row)
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserRights WHERE UserID = :u AND RightID = :r"),
                      {{QStringLiteral(":u"), user}, {QStringLiteral(":r"), rs.Long(QStringLiteral("RightID"))}})
                .toInt()
            > 0)
            rows << row;
    return rows;
}
}  // namespace

// Lets a DeskB be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(DeskB)

using namespace Qt::StringLiterals;

class frmUsersTest : public QObject {
    Q_OBJECT

    static void Setup(TestEnv& env)
    {
        // Tables are declared before the schema is ensured and then the rights are filled, so each
        // case that calls Setup sees the same rights list.
        UserFixture::DeclareTables();
        Schema::Ensure(env.db());
        UserFixture::FillRights(env.db());
        // The window is the administrator's unless a case logs in someone else.
        gUser.SetName(QString::fromLatin1(CUser::kAdminName));
    }
    // Runs a scalar query on desk A's connection and returns it as int, used for the COUNT(*)
    // checks.
    static int Count(TestEnv& env, const QString& sql, const Params& p = {})
    {
        return env.db().Scalar(sql, p).toInt();
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // Resets the global user so one case's log-in does not carry into the next.
    void cleanup() { gUser = CUser(); }

    void newUserRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // users is the tblUsers count afterwards: 1 means the entry was refused and only Anna
        // remains, 2 that the new user was added.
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
        // Name and code checks ignore case: anna clashes with Anna and an with AN.
        QTest::newRow("name exists") << "anna"
                                     << "ZZ"
                                     << "Deze gebruiker bestaat reeds" << 1;
        QTest::newRow("code used") << "Carl"
                                   << "an"
                                   << "Deze Code is reeds gebruikt" << 1;
        // Surrounding spaces are trimmed and the code is upper-cased, so Carl is stored with code
        // CD.
        QTest::newRow("added") << " Carl "
                               << "cd"
                               << "" << 2;
        // A name with a quote is stored like any other.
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
        // Anna is the one existing user the duplicate rows clash with.
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        frmUsers w;
        // cmdNew_Click puts the window in new-user mode; cmdOK_Click(1) is the save of that entry.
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
            // The label counts from 1, so position p shows as p+1 van 2.
            QCOMPARE(w.lblPosition->text(), QStringLiteral("%1 van 2").arg(w.Position() + 1));
        } else {
            // Each refusal shows exactly one message.
            QCOMPARE(env.Messages(), QStringList{message});
        }
        // A duplicate name also ends new-user mode and moves to the existing Anna instead of
        // keeping the entry.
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
        UserFixture::Grant(env.db(), an, {6});  // USERS: she keeps the users herself
        // Anna is logged in and is the current record, so saving her rights also updates gUser.
        gUser.SetName(QStringLiteral("Anna"));
        frmUsers w;
        // All 19 rights are listed; the save button stays off until a tick differs from what is
        // stored.
        QCOMPARE(w.List1->count(), 19);
        QCOMPARE(w.List1->item(10)->text(), QStringLiteral("Aanmaken Web Reservaties"));
        QVERIFY(!w.cmdOK[0]->isEnabled());

        // Ticking and unticking the same row returns to the stored state, so nothing counts as
        // changed.
        w.SetTick(0, true);
        w.SetTick(0, false);
        QVERIFY(!w.Changed());
        QVERIFY(!w.cmdOK[0]->isEnabled());

        w.SetTick(10, true);  // web reservations need reservations
        // Ticking row 10 also ticks row 9, so the save writes three rows: the kept right 6 plus
        // rows 9 and 10.
        QCOMPARE(w.List1->item(9)->checkState(), Qt::Checked);
        QVERIFY(w.cmdOK[0]->isEnabled());
        w.cmdOK_Click(0);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights WHERE UserID = :p"), {{":p", an}}), 3);
        QVERIFY(gUser.HasRight(QStringLiteral("WEBRESERVATIONS")));  // the user at the desk at once
        QCOMPARE(env.Messages().last(), QStringLiteral("Rechten aangepast"));

        // The coupling also works backwards: unticking row 9 unticks row 10.
        w.SetTick(9, false);
        QCOMPARE(w.List1->item(10)->checkState(), Qt::Unchecked);
        // Answers Yes to the question cmdClose_Click asks about unsaved ticks.
        env.AnswerMessages(Msg::Yes);
        w.cmdClose_Click();  // asks, Yes saves
        QVERIFY(env.Messages().contains(QStringLiteral("Rechten aanpassen?")));
        // Only right 6 remains, and gUser no longer holds RESERVATIONS.
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights")), 1);
        QVERIFY(!gUser.HasRight(QStringLiteral("RESERVATIONS")));
    }

    // Anna holds the rights of rows 0 and 1. Desk A ticks or unticks rights of hers while desk B
    // grants or withdraws others; A's "Rechten aanpassen" writes only the ticks A changed, so B's
    // stay. A user B deleted gets no rights rows again. Alone, A saves as before.
    void twoDesks_data()
    {
        // Row numbers are list positions, turned into RightIDs through rightOfRow.
        QTest::addColumn<QList<int>>("ticked");    // rows A ticks
        QTest::addColumn<QList<int>>("unticked");  // rows A unticks
        QTest::addColumn<DeskB>("deskB");
        QTest::addColumn<QList<int>>("held");  // the rows Anna holds afterwards
        QTest::addColumn<QString>("told");
        // grant and withdraw build desk B actions that write tblUserRights directly for the right
        // at a given row.
        const auto grant = [](int row) {
            return DeskB([row](Database& db, qint64 user) {
                db.Execute(QStringLiteral("INSERT INTO tblUserRights (UserID, RightID) VALUES (:u, :r)"),
                           {{QStringLiteral(":u"), user}, {QStringLiteral(":r"), rightOfRow(db, row)}});
            });
        };
        const auto withdraw = [](int row) {
            return DeskB([row](Database& db, qint64 user) {
                db.Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :u AND RightID = :r"),
                           {{QStringLiteral(":u"), user}, {QStringLiteral(":r"), rightOfRow(db, row)}});
            });
        };
        // From rows 0 and 1, A ticks 4 and unticks 1, so Anna ends with 0 and 4.
        QTest::newRow("alone") << QList<int>{4} << QList<int>{1} << DeskB([](Database&, qint64) {}) << QList<int>{0, 4} << u"Rechten aangepast"_s;
        // B's grant of row 6 survives A's save because A writes only row 4.
        QTest::newRow("another right granted") << QList<int>{4} << QList<int>{} << grant(6) << QList<int>{0, 1, 4, 6}
                                               << u"Rechten aangepast"_s;
        // B withdraws row 1, which A never touched, so only 0 and 4 remain.
        QTest::newRow("another right withdrawn") << QList<int>{4} << QList<int>{} << withdraw(1) << QList<int>{0, 4} << u"Rechten aangepast"_s;
        QTest::newRow("unticked, another granted")
            << QList<int>{} << QList<int>{0} << grant(6) << QList<int>{1, 6} << u"Rechten aangepast"_s;
        // Both desks add row 4 and the save still ends with rows 0, 1 and 4 and the usual message.
        QTest::newRow("same right granted") << QList<int>{4} << QList<int>{} << grant(4) << QList<int>{0, 1, 4} << u"Rechten aangepast"_s;
        // B removes Anna's rights and her user row; A's save then writes nothing and tells why.
        QTest::newRow("user deleted") << QList<int>{4} << QList<int>{} << DeskB([](Database& db, qint64 user) {
            db.Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :u"), {{QStringLiteral(":u"), user}});
            db.Execute(QStringLiteral("DELETE FROM tblUsers WHERE ID = :u"), {{QStringLiteral(":u"), user}});
        }) << QList<int>{}
                                      << u"Deze gebruiker werd intussen op een andere werkpost gewist. De rechten die u aanvinkte, werden niet bewaard."_s;
    }
    void twoDesks()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QList<int>, unticked);
        QFETCH(DeskB, deskB);
        QFETCH(QList<int>, held);
        QFETCH(QString, told);
        TestEnv env(false);
        Setup(env);
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"));
        // Anna is granted the RightIDs behind rows 0 and 1, so heldRows starts at {0, 1}.
        UserFixture::Grant(env.db(), an, {int(rightOfRow(env.db(), 0)), int(rightOfRow(env.db(), 1))});
        frmUsers w;
        // Anna is the only user, so she is the current record.
        QCOMPARE(w.Current()->id, an);
        for (int row : ticked)
            w.SetTick(row, true);
        for (int row : unticked)
            w.SetTick(row, false);
        {
            // B's connection lives only in this block, so its changes are done and it is closed
            // before A saves.
            std::unique_ptr<Database> b = env.OpenAnother();
            deskB(*b, an);
        }
        // Earlier messages are cleared so the comparison sees only what the save said.
        env.ClearMessages();
        w.cmdOK_Click(0);
        QCOMPARE(heldRows(env.db(), an), held);
        QCOMPARE(env.Messages(), QStringList{told});
        // The list shows what is stored now.
        if (w.Current() && w.Current()->id == an)
            for (int row = 0; row < w.List1->count(); ++row)
                QCOMPARE(w.List1->item(row)->checkState() == Qt::Checked, held.contains(row));
    }

    // Chris keeps the users; at another desk he loses every right, or is deleted, while his users
    // window is open. Whatever he does next in it writes nothing and says why.
    void rightLostWhileTheWindowIsOpen_data()
    {
        QTest::addColumn<bool>("deleted");  // Chris deleted, else only his rights withdrawn
        QTest::addColumn<QString>("action");
        // Crosses both ways of losing the right with the four actions, eight rows in all.
        for (const bool deleted : {false, true})
            for (const char* action : {"rights", "password", "delete", "new"})
                QTest::addRow("%s, then %s", deleted ? "Chris deleted" : "his rights withdrawn", action) << deleted << QString::fromLatin1(action);
    }
    void rightLostWhileTheWindowIsOpen()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, action);
        TestEnv env(false);
        Setup(env);
        // Both users start with the same password value, so the check on Anna's afterwards shows
        // it was not cleared.
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), QStringLiteral("$hash"));
        const qint64 ch = UserFixture::AddUser(env.db(), QStringLiteral("Chris"), QStringLiteral("CH"), QStringLiteral("$hash"));
        // Only Chris holds right 6, the users right he loses below.
        UserFixture::Grant(env.db(), ch, {6});
        gUser.SetName(QStringLiteral("Chris"));
        frmUsers w;
        // cmdMove_Click(1) steps to the next user, Chris, second after Anna.
        w.cmdMove_Click(1);
        QCOMPARE(w.Current()->id, ch);
        {
            std::unique_ptr<Database> b = env.OpenAnother();
            // Desk B takes every right from Chris, and in the deleted rows his user row as well.
            b->Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :u"), {{":u", ch}});
            if (deleted)
                b->Execute(QStringLiteral("DELETE FROM tblUsers WHERE ID = :u"), {{":u", ch}});
        }
        env.ClearMessages();
        if (action == QLatin1String("rights")) {
            // The rights action ticks every row and saves Chris's own rights.
            for (int row = 0; row < w.List1->count(); ++row)
                w.SetTick(row, true);
            w.cmdOK_Click(0);
        } else {
            // The other actions first step back to Anna with cmdMove_Click(0).
            w.cmdMove_Click(0);
            QCOMPARE(w.Current()->id, an);
            if (action == QLatin1String("password")) {
                // cmdDelete_Click(0) clears a password, as clearPasswordAndDelete shows, and
                // cmdDelete_Click(1) deletes the user.
                w.cmdDelete_Click(0);
            } else if (action == QLatin1String("delete")) {
                w.cmdDelete_Click(1);
            } else {
                w.cmdNew_Click();
                // Entered with key clicks, the way a user types into the fields.
                QTest::keyClicks(w.Text2[0], QStringLiteral("Dirk"));
                QTest::keyClicks(w.Text2[1], QStringLiteral("di"));
                w.cmdOK_Click(1);
            }
        }
        // The refusal comes from inside the write, told as the handler's error after the rollback.
        QCOMPARE(env.Messages(), QStringList{QStringLiteral("3146: U hebt geen recht om dit te wijzigen; er werd niets bewaard.")});
        // No rights rows anywhere, no user removed or added by the window, and Anna's password
        // unchanged.
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights")), 0);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUsers")), deleted ? 1 : 2);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE ID = :u AND Password = '$hash'"), {{":u", an}}), 1);
        // gUser has been brought in line with the database and no longer holds USERS.
        QVERIFY(!gUser.HasRight(QStringLiteral("USERS")));
    }

    // A user whose log-in code another desk changed is asked about before it goes; changed
    // there again while that question is open, it does not go on its "Ja" but is asked about
    // once more, the change named ("Nee" keeps the user and its rights).
    void deleteChangedWhileAsked()
    {
        TestEnv env(false);
        Setup(env);
        UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), QStringLiteral("$hash"));
        // Anna comes first, so cmdMove_Click(1) reaches Bob.
        const qint64 bo = UserFixture::AddUser(env.db(), QStringLiteral("Bob"), QStringLiteral("BO"), QStringLiteral("$hash"));
        UserFixture::Grant(env.db(), bo, {3});
        frmUsers w;
        w.cmdMove_Click(1);
        QCOMPARE(w.Current()->id, bo);
        std::unique_ptr<Database> b = env.OpenAnother();
        // Before any question, B changes Bob's log-in code to B2, so the first question names B2.
        b->Execute(QStringLiteral("UPDATE tblUsers SET LoginName = 'B2' WHERE ID = :u"), {{":u", bo}});
        // The helper runs this second change, to B3, while the question is open.
        ChangedWhileAsked desk([&] { b->Execute(QStringLiteral("UPDATE tblUsers SET LoginName = 'B3' WHERE ID = :u"), {{":u", bo}}); });
        w.cmdDelete_Click(1);
        // Two questions were asked, the first naming B2 and the second B3; the joined list only
        // serves the failure text.
        QCOMPARE(desk.asked.size(), 2);
        QVERIFY2(desk.asked[0].contains(QStringLiteral("\"B2\"")) && desk.asked[1].contains(QStringLiteral("\"B3\"")),
                 qPrintable(desk.asked.join(u'|')));
        // Bob and his one right are still stored after the second answer.
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE ID = :u"), {{":u", bo}}), 1);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights WHERE UserID = :u"), {{":u", bo}}), 1);
        // No transaction is left open on desk A's connection.
        QCOMPARE(env.db().TransLevel(), 0);
    }

    void clearPasswordAndDelete()
    {
        TestEnv env(false);
        Setup(env);
        const qint64 an = UserFixture::AddUser(env.db(), QStringLiteral("Anna"), QStringLiteral("AN"), QStringLiteral("$hash"));
        const qint64 bo = UserFixture::AddUser(env.db(), QStringLiteral("Bob"), QStringLiteral("BO"), QStringLiteral("$hash"));
        // Anna holds rights 1 and 2 and Bob right 3, three rows in all.
        UserFixture::Grant(env.db(), an, {1, 2});
        UserFixture::Grant(env.db(), bo, {3});
        frmUsers w;
        w.cmdMove_Click(1);
        QCOMPARE(w.Current()->name, QStringLiteral("Bob"));
        // Moving past the last user keeps the position at 2 van 2.
        w.cmdMove_Click(1);  // stays on the last
        QCOMPARE(w.lblPosition->text(), QStringLiteral("2 van 2"));
        // cmdDelete_Click(0) empties only Bob's password; Anna's hash stays.
        w.cmdDelete_Click(0);
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Password FROM tblUsers WHERE ID = :p"), {{":p", bo}}).toString(), QString());
        QCOMPARE(env.db().Scalar(QStringLiteral("SELECT Password FROM tblUsers WHERE ID = :p"), {{":p", an}}).toString(),
                 QStringLiteral("$hash"));
        w.cmdDelete_Click(1);
        // Bob goes with his one right, leaving Anna's two rows.
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights")), 2);
        // After Bob goes the window is on Anna, so this deletes her and her rights.
        w.cmdDelete_Click(1);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUsers")), 0);
        QCOMPARE(Count(env, QStringLiteral("SELECT COUNT(*) FROM tblUserRights")), 0);
        // With no users left the label says so and the rights list is disabled.
        QCOMPARE(w.lblPosition->text(), QStringLiteral("Géén gebruikers!"));
        QVERIFY(!w.List1->isEnabled());
        // A further delete with nothing left to delete only shows No more records!.
        w.cmdDelete_Click(1);
        QCOMPARE(env.Messages().last(), QStringLiteral("No more records!"));
    }
};

QTEST_MAIN(frmUsersTest)
#include "frmUsers_test.moc"
