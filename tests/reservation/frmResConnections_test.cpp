/*
 * Drives the reservation editor's connections page against a test database and checks the
 * resulting reservation groups with direct SQL. Each test gets a fresh TestEnv, a desk fixture,
 * room connections switched on and a shown frmRes, and cleanup tears these down in reverse. The
 * helpers read membership through Connections::GroupOf and tblConnectIDs, while linkTogether
 * writes groups straight to the database the way another workstation could. Data-driven tests
 * cover the break and merge questions answered OK or Cancel, the firm link's shared-night rule,
 * and commands issued after a second database connection has changed the groups.
 */
#include "board/BoardPopups.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "reservation/Connections.h"
#include "reservation/ui/frmRes.h"
#include "stays/modCampPalette.h"
#include "tests/support/ChangedWhileAsked.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/TestDb.h"

#include <QMimeData>
#include <QSettings>
#include <QtTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
// Converts a Latin-1 key constant such as ResPage::Connections to QString, so it can be passed to
// ShowReservation and compared with SelectedTabKey.
QString k(const char* key) { return QString::fromLatin1(key); }
// Builds a date-time on a whole hour, midnight by default; the merge checks use noon, e.g.
// at(2026, 12, 14, 12).
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
}

// Linked reservations in the editor: linking, unlinking, the firm link, dissolving and merging,
// and what each reservation keeps.
class frmResConnectionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    // The editor under test; cleanup destroys it before logging out and dropping the environment.
    std::unique_ptr<frmRes> w;

    // Returns the reservation's group number; the tests read 0 as not linked.
    qint64 group(qint64 resId) { return Connections::GroupOf(*gDB, resId); }
    // Runs a scalar query with its single parameter bound to :p and returns the result as an
    // integer; every caller passes a COUNT(*) query.
    qint64 count(const QString& sql, qint64 id) { return gDB->Scalar(sql, {{u":p"_s, id}}).toLongLong(); }
    // True while exactly one tblConnectIDs row carries the number, so it turns false once a group
    // is dissolved and its number deleted.
    bool groupRow(qint64 g) { return count(u"SELECT COUNT(*) FROM tblConnectIDs WHERE ConnectID = :p"_s, g) == 1; }
    QString resNum(qint64 resId) { return gDB->Scalar(u"SELECT ResNum FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, resId}}).toString(); }
    QStringList shown()
    {
        QStringList out;
        // Collects the column 1 text of each grid row; with no connections the page still shows
        // one empty row, which is why the tests compare to QStringList{QString()}.
        for (int r = 0; r < w->HFGridConnections->rowCount(); ++r)
            out << w->HFGridConnections->item(r, 1)->text();
        return out;
    }
    // Puts reservations into one group of their own, as another workstation could have.
    qint64 linkTogether(const QList<qint64>& ids)
    {
        // A new tblConnectIDs row supplies the group number, and each listed reservation's
        // ConnectID is then set to it directly, without going through the editor.
        const qint64 g = gDB->Insert(u"tblConnectIDs"_s, {{u"Dummy"_s, 0}});
        for (qint64 id : ids)
            gDB->Execute(u"UPDATE tblReservations SET ConnectID = :g WHERE ID = :p"_s, {{u":g"_s, g}, {u":p"_s, id}});
        return g;
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // Settings are kept apart under this test's name, and cleanupTestCase clears them
        // afterwards.
        DeskFixture::IsolateSettings(u"frmResConnectionsTest"_s);
    }
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        // Set before frmRes is constructed, so the editor is built with room connections switched
        // on.
        MParams::SetParam(u"ROOM_CONNECTIONS"_s, u"YES"_s);
        w = std::make_unique<frmRes>();
        w->resize(1200, 800);
        w->show();
        // Messages raised during setup are dropped, so each test only sees the messages caused by
        // its own actions.
        env->ClearMessages();
    }
    void cleanup()
    {
        w.reset();
        gUser.LogOut();
        env.reset();
    }

    // A drop from the board links; the page lists the group's cages in each reservation's board
    // colours (no garage); unlinking the second of three keeps the group, the last one dissolves it.
    void linkAndUnlink()
    {
        w->ShowReservation(f.resOption, k(ResPage::Connections));
        QCOMPARE(w->SelectedTabKey(), k(ResPage::Connections));
        // Before any link the page shows one empty row, and merging stays off.
        QCOMPARE(shown(), QStringList{QString()});
        QVERIFY(!w->cmdMergeReservations->isEnabled());

        QMimeData data;
        // The link payload is "reservation;rent" of the dragged board item, here the confirmed
        // reservation and its K1 rent.
        data.setData(QString::fromLatin1(BoardPopups::kLinkMime), u"%1;%2"_s.arg(f.resConfirmed).arg(f.rentConfirmedK1).toUtf8());
        // As in a real drag, the enter event must be accepted before the drop is sent.
        QDragEnterEvent enter(QPoint(5, 5), Qt::LinkAction, &data, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(w->HFGridConnections->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::LinkAction, &data, Qt::LeftButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(w->HFGridConnections->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // The drop created a group number with a tblConnectIDs row, and it raised no message.
        const qint64 g = group(f.resOption);
        QVERIFY(g != 0);
        QCOMPARE(group(f.resConfirmed), g);
        QVERIFY(groupRow(g));
        QVERIFY(env->Messages().isEmpty());
        auto cageName = [](qint64 id) { return gDB->Scalar(u"SELECT Name FROM tblCages WHERE ID = :p"_s, {{u":p"_s, id}}).toString(); };
        // The open reservation's row shows the cage name alone, while the other's is prefixed with
        // its ResNum and ": ". Rows follow reservation ID, so the list is reversed when the
        // confirmed one has the lower ID.
        QStringList expected{cageName(f.cageC1), resNum(f.resConfirmed) + u": "_s + cageName(f.cageK1)};
        if (f.resConfirmed < f.resOption)
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(shown(), expected);
        // Each row is coloured from the palette keyed on the reservation ID in column 0, with the
        // matching contrast colour for the text.
        for (int r = 0; r < w->HFGridConnections->rowCount(); ++r) {
            const qint64 id = w->HFGridConnections->item(r, 0)->text().toLongLong();
            QCOMPARE(w->HFGridConnections->item(r, 1)->background().color(), modCamp::GetPaletteColor(id));
            QCOMPARE(w->HFGridConnections->item(r, 1)->foreground().color(), modCamp::GetContrastColor(id));
        }
        // Merging becomes available once the group holds two members.
        QVERIFY(w->cmdMergeReservations->isEnabled());

        w->MakeConnection(f.resCheckedIn);
        QCOMPARE(group(f.resCheckedIn), g);
        QCOMPARE(w->HFGridConnections->rowCount(), 3);  // the third one's stay

        // Taking one of three out keeps the group number for the remaining two.
        w->RemoveConnection(f.resCheckedIn);
        QCOMPARE(group(f.resCheckedIn), 0);
        QCOMPARE(group(f.resOption), g);
        QVERIFY(groupRow(g));
        // Taking out the second-to-last member leaves one, so the group is dissolved: both are
        // unlinked, the number is deleted and the editor's m_lConnectID drops to 0.
        w->RemoveConnection(f.resConfirmed);
        QCOMPARE(group(f.resOption), 0);
        QCOMPARE(group(f.resConfirmed), 0);
        QVERIFY(!groupRow(g));
        QCOMPARE(w->m_lConnectID, 0);
        QCOMPARE(shown(), QStringList{QString()});
    }

    // A reservation linked elsewhere is asked for: Cancel leaves both groups, OK takes it out of
    // its group (dissolved when one member is left) and links it; a member of the open
    // reservation's own group is relinked into a group that exists.
    void linkingAMemberOfAGroup_data()
    {
        QTest::addColumn<bool>("ownGroup");
        QTest::addColumn<int>("answer");
        QTest::newRow("other group, Annuleren") << false << int(Msg::Cancel);
        QTest::newRow("other group, OK") << false << int(Msg::Ok);
        QTest::newRow("own group, OK") << true << int(Msg::Ok);
    }
    void linkingAMemberOfAGroup()
    {
        QFETCH(bool, ownGroup);
        QFETCH(int, answer);
        // With ownGroup the open and confirmed reservations already share a group; otherwise
        // confirmed and checked-in form a separate group and the open one is unlinked.
        const qint64 old = ownGroup ? linkTogether({f.resOption, f.resConfirmed}) : linkTogether({f.resConfirmed, f.resCheckedIn});
        w->ShowReservation(f.resOption, k(ResPage::Connections));
        // The answer is preset before MakeConnection raises the break question.
        env->AnswerMessages(Msg::Button(answer));
        w->MakeConnection(f.resConfirmed);
        // The question comes in both cases, even when the confirmed reservation is already in the
        // open one's own group.
        QCOMPARE(env->Messages(), QStringList{Connections::kBreakQuestion});
        if (answer == Msg::Cancel) {
            QCOMPARE(group(f.resConfirmed), old);
            QCOMPARE(group(f.resCheckedIn), old);
            QCOMPARE(group(f.resOption), 0);
            return;
        }
        const qint64 now = group(f.resOption);
        QVERIFY(now != 0);
        QCOMPARE(group(f.resConfirmed), now);
        QVERIFY(groupRow(now));
        // The other group had two members, so taking confirmed out leaves one: checked-in is
        // unlinked and the old number is deleted.
        if (!ownGroup) {
            QCOMPARE(group(f.resCheckedIn), 0);
            QVERIFY(!groupRow(old));
        }
    }

    // The firm link takes the firm's reservations that share a night with the open one.
    void sameFirm_data()
    {
        // A night is shared when the arrival is before 23/12 and the departure after 20/12; e.g.
        // 23/12–26/12 fails because the arrival equals the open one's departure, while 22/12–27/12
        // passes.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<qint64>("firm");
        QTest::addColumn<bool>("taken");
        // The open reservation stays from 20/12 to 23/12, firm 5.
        QTest::newRow("arrives on the departure day") << QDate(2026, 12, 23) << QDate(2026, 12, 26) << qint64(5) << false;
        QTest::newRow("leaves on the arrival day") << QDate(2026, 12, 17) << QDate(2026, 12, 20) << qint64(5) << false;
        QTest::newRow("over the arrival") << QDate(2026, 12, 18) << QDate(2026, 12, 21) << qint64(5) << true;
        QTest::newRow("over the last night") << QDate(2026, 12, 22) << QDate(2026, 12, 27) << qint64(5) << true;
        QTest::newRow("within") << QDate(2026, 12, 21) << QDate(2026, 12, 22) << qint64(5) << true;
        QTest::newRow("around") << QDate(2026, 12, 19) << QDate(2026, 12, 25) << qint64(5) << true;
        QTest::newRow("another firm") << QDate(2026, 12, 21) << QDate(2026, 12, 22) << qint64(6) << false;
    }
    void sameFirm()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(qint64, firm);
        QFETCH(bool, taken);
        // Firm 5 is stored on the open reservation, and the other reservation gets the row's firm
        // and period, both at noon.
        gDB->Execute(u"UPDATE tblReservations SET FirmaID = 5 WHERE ID = :p"_s, {{u":p"_s, f.resOption}});
        gDB->Execute(u"UPDATE tblReservations SET FirmaID = :firm, DateFrom = :from, DateTo = :to WHERE ID = :p"_s,
                     {{u":firm"_s, firm}, {u":from"_s, QDateTime(from, QTime(12, 0))}, {u":to"_s, QDateTime(to, QTime(12, 0))}, {u":p"_s, f.resConfirmed}});
        w->ShowReservation(f.resOption, k(ResPage::Connections));
        // The editor's own firm fields are filled too, and ShowConnectionsTab then reads the page
        // again so the firm command reflects them.
        w->txtFirma->setText(u"Dierenarts Peeters"_s);
        w->txtFirmaID->setText(u"5"_s);
        w->ShowConnectionsTab();
        QVERIFY(w->cmdConnectFirms->isEnabled());
        QTest::mouseClick(w->cmdConnectFirms, Qt::LeftButton);
        QCOMPARE(group(f.resConfirmed) != 0 && group(f.resConfirmed) == group(f.resOption), taken);
        // When nothing qualifies, the user gets kNoFirms and no group is formed.
        QCOMPARE(env->Messages(), taken ? QStringList() : QStringList{Connections::kNoFirms});
    }

    // "wis Alle koppelingen" unlinks every member and deletes the group's number.
    void dissolve()
    {
        const qint64 g = linkTogether({f.resOption, f.resConfirmed, f.resCheckedIn});
        w->ShowReservation(f.resOption, k(ResPage::Connections));
        QTest::mouseClick(w->cmdClearConnections, Qt::LeftButton);
        for (qint64 id : {f.resOption, f.resConfirmed, f.resCheckedIn})
            QCOMPARE(group(id), 0);
        QVERIFY(!groupRow(g));
        QCOMPARE(shown(), QStringList{QString()});
    }

    // Merging moves everything of the other reservations to the open one, whose period then
    // covers all stays; the others and their numbers are gone. Cancel merges nothing.
    void merge_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(Msg::Ok);
        QTest::newRow("Annuleren") << int(Msg::Cancel);
    }
    void merge()
    {
        QFETCH(int, answer);
        linkTogether({f.resOption, f.resConfirmed});
        // Gives tblPolice a row to move, so all four owned tables take part in the count check.
        gDB->Insert(u"tblPolice"_s, {{u"ResID"_s, f.resConfirmed}, {u"Name"_s, u"Janssens"_s}});
        // Read before the merge, because the other reservation is deleted afterwards.
        const QString number = resNum(f.resConfirmed);
        // Counts rows per table in a fixed order, so two results compare element by element.
        auto owned = [this](qint64 resId) {
            QList<qint64> n;
            for (const char* t : {"tblRents", "tblHires", "tblPayments", "tblPolice"})
                n << count(u"SELECT COUNT(*) FROM %1 WHERE ResID = :p"_s.arg(QString::fromLatin1(t)), resId);
            return n;
        };
        const QList<qint64> open = owned(f.resOption), other = owned(f.resConfirmed);
        // Day prices hang on the rent, not on the reservation, so their count must survive the
        // rent's move unchanged.
        const qint64 dayPrices = count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :p"_s, f.rentConfirmedK1);
        w->ShowReservation(f.resOption, k(ResPage::Connections));
        QVERIFY(w->cmdMergeReservations->isEnabled());
        env->AnswerMessages(Msg::Button(answer));
        QTest::mouseClick(w->cmdMergeReservations, Qt::LeftButton);
        QCOMPARE(env->Messages(), QStringList{Connections::kMergeQuestion});
        if (answer == Msg::Cancel) {
            QCOMPARE(owned(f.resOption), open);
            QCOMPARE(owned(f.resConfirmed), other);
            return;
        }
        // After OK, each table's count on the open reservation is the sum of both reservations'
        // counts.
        QList<qint64> all;
        for (int i = 0; i < open.size(); ++i)
            all << open[i] + other[i];
        QCOMPARE(owned(f.resOption), all);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resConfirmed), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :p"_s, f.rentConfirmedK1), dayPrices);
        // The merged-away number must still have exactly one rnumber row, looked up by ResNum
        // without its first character.
        QCOMPARE(count(u"SELECT COUNT(*) FROM rnumber WHERE Number = :p"_s, number.mid(1).toLongLong()), 1);
        Recordset r = gDB->Open(u"SELECT DateFrom, DateTo, ConnectID FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, f.resOption}});
        // The open reservation's period now spans all stays, and ConnectID is 0 because a single
        // member is left and the group is gone.
        QCOMPARE(r.Date(u"DateFrom"_s), at(2026, 12, 14, 12));
        QCOMPARE(r.Date(u"DateTo"_s), at(2026, 12, 23, 12));
        QCOMPARE(r.Long(u"ConnectID"_s), 0);
        QCOMPARE(w->dtDateFrom->date(), QDate(2026, 12, 14));
        // Merging is off again, since the open reservation is no longer linked.
        QVERIFY(!w->cmdMergeReservations->isEnabled());
    }

    // A group with an invoiced member is not merged, neither from the page nor underneath.
    void invoicedGroupNotMerged()
    {
        // The checked-out reservation is the invoiced member here.
        linkTogether({f.resOption, f.resCheckedOut});
        w->ShowReservation(f.resOption, k(ResPage::Connections));
        QCOMPARE(w->HFGridConnections->rowCount(), 2);
        QVERIFY(!w->cmdMergeReservations->isEnabled());
        // Connections::Merge itself refuses with DbError, so the refusal does not rest only on the
        // disabled button; the checked-out reservation still exists afterwards.
        QVERIFY_THROWS_EXCEPTION(DbError, Connections::Merge(*gDB, f.resOption));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resCheckedOut), 1);
    }

    // The page's commands act only on the groups as the page showed them: what another desk
    // linked or unlinked after the page read them stays, the user is told, nothing is written.
    // So too when desk B does it while the merge's question stands open and the editor is left
    // and comes back meanwhile (its page is read again): the merge acts on the group the question
    // showed.
    void commandsAfterAnotherDesk_data()
    {
        QTest::addColumn<bool>("openInGroup");  // the page shows the open reservation linked with R2
        QTest::addColumn<QString>("deskB");     // "R2+R3": R2 and R3 in a group of their own; "R1+R3": R3 into the open one's group
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("whileAsked");
        QTest::newRow("unlink R2, relinked there") << true << u"R2+R3"_s << u"unlink"_s << false;
        QTest::newRow("link R2, open one linked there") << false << u"R1+R3"_s << u"link"_s << false;
        QTest::newRow("link the firm, open one linked there") << false << u"R1+R3"_s << u"firm"_s << false;
        QTest::newRow("merge, a member added there") << true << u"R1+R3"_s << u"merge"_s << false;
        QTest::newRow("merge, a member taken out there") << true << u"R2+R3"_s << u"merge"_s << false;
        QTest::newRow("dissolve, open one taken out there") << true << u"R2+R3"_s << u"dissolve"_s << false;
        QTest::newRow("merge, a member added there while asked") << true << u"R1+R3"_s << u"merge"_s << true;
        QTest::newRow("merge, a member taken out there while asked") << true << u"R2+R3"_s << u"merge"_s << true;
    }
    void commandsAfterAnotherDesk()
    {
        QFETCH(bool, openInGroup);
        QFETCH(QString, deskB);
        QFETCH(QString, command);
        QFETCH(bool, whileAsked);
        gDB->Execute(u"UPDATE tblReservations SET FirmaID = 5 WHERE ID = :p"_s, {{u":p"_s, f.resOption}});
        // The confirmed reservation gets firm 5 and a night inside the open one's stay, so the
        // firm command would take it if it were allowed to write.
        gDB->Execute(u"UPDATE tblReservations SET FirmaID = 5, DateFrom = :from, DateTo = :to WHERE ID = :p"_s,
                     {{u":from"_s, at(2026, 12, 21, 12)}, {u":to"_s, at(2026, 12, 22, 12)}, {u":p"_s, f.resConfirmed}});
        if (openInGroup)
            linkTogether({f.resOption, f.resConfirmed});
        w->ShowReservation(f.resOption, k(ResPage::Connections));
        w->txtFirma->setText(u"Dierenarts Peeters"_s);
        w->txtFirmaID->setText(u"5"_s);
        w->ShowConnectionsTab();
        // Desk B, after the page read the groups.
        const auto deskBChanges = [&] {
            // A second Database connection plays desk B, and its change is committed in one
            // transaction before the editor's command writes anything.
            std::unique_ptr<Database> b = env->OpenAnother();
            TransGuard t(*b, true);
            if (deskB == u"R2+R3"_s) {
                const qint64 g = b->Insert(u"tblConnectIDs"_s, {{u"Dummy"_s, 0}});
                for (const qint64 id : {f.resConfirmed, f.resCheckedIn})
                    b->Update(u"tblReservations"_s, u"ID"_s, id, {{u"ConnectID"_s, g}});
            } else {
                // "R1+R3" moves checked-in into the open reservation's group, first creating one
                // if the open reservation is unlinked.
                qint64 g = b->Scalar(u"SELECT ConnectID FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, f.resOption}}).toLongLong();
                if (g == 0) {
                    g = b->Insert(u"tblConnectIDs"_s, {{u"Dummy"_s, 0}});
                    b->Update(u"tblReservations"_s, u"ID"_s, f.resOption, {{u"ConnectID"_s, g}});
                }
                b->Update(u"tblReservations"_s, u"ID"_s, f.resCheckedIn, {{u"ConnectID"_s, g}});
            }
            t.Commit();
        };
        // Records each reservation's group and whether it still exists, six values in a fixed
        // order.
        auto groups = [this] {
            QList<qint64> out;
            for (const qint64 id : {f.resOption, f.resConfirmed, f.resCheckedIn})
                out << group(id) << count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, id);
            return out;
        };
        QList<qint64> afterB;
        env->ClearMessages();
        // With whileAsked, desk B's change and the editor being left and reopened run from inside
        // the merge question; otherwise they happen before the command, with OK preset.
        std::optional<ChangedWhileAsked> asked;
        if (whileAsked) {
            asked.emplace(
                [&] {
                    deskBChanges();
                    afterB = groups();
                    // The desk clicks another window and comes back to the editor.
                    w->Form_Deactivate();
                    w->Form_Activate();
                },
                Connections::kMergeQuestion);
        } else {
            deskBChanges();
            afterB = groups();
            env->AnswerMessages(Msg::Ok);
        }
        if (command == u"unlink"_s)
            w->RemoveConnection(f.resConfirmed);
        else if (command == u"link"_s)
            w->MakeConnection(f.resConfirmed);
        else if (command == u"firm"_s)
            QTest::mouseClick(w->cmdConnectFirms, Qt::LeftButton);
        else if (command == u"merge"_s)
            QTest::mouseClick(w->cmdMergeReservations, Qt::LeftButton);
        else
            QTest::mouseClick(w->cmdClearConnections, Qt::LeftButton);
        // The merge question is asked exactly once, even though the editor was deactivated and
        // reactivated while it stood open.
        if (asked)
            QCOMPARE(asked->asked.size(), 1);
        asked.reset();
        // Nothing was written after desk B: every group and every reservation is as desk B left
        // them.
        QCOMPARE(groups(), afterB);
        // On failure, all messages are printed so the missing warning can be seen.
        QVERIFY2(env->Messages().join(u"\n"_s).contains(u"Op een andere werkpost werd intussen gewijzigd"_s), qPrintable(env->Messages().join(u"\n"_s)));
        // The page shows the group as stored now.
        QCOMPARE(w->m_lConnectID, group(f.resOption));
    }
};

QTEST_MAIN(frmResConnectionsTest)
#include "frmResConnections_test.moc"
