#include "channels/ui/frmWebReservations.h"
#include "channels/XmlFiles.h"
#include "core/app/StationLock.h"
#include "core/util/Clock.h"
#include "core/db/DeskClock.h"
#include "core/util/modMathCrypto.h"
#include "relations/Pickers.h"
#include "stays/modCampDeleteReservation.h"
#include "tests/support/CardKeyFixture.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {
QByteArray catRooms(int count, const QString& from = u"2026-12-28"_s, const QString& to = u"2026-12-31"_s)
{
    QString rooms;
    for (int i = 0; i < count; ++i)
        rooms += u"<accommodation><id>101</id><arrival_date>%1</arrival_date><departure_date>%2</departure_date>"
                 "<numberofadults>1</numberofadults><totalprice>60.00</totalprice></accommodation>"_s.arg(from, to);
    return (u"<?xml version=\"1.0\"?><reservation><id>777</id><customer><last_name>Claes</last_name></customer>"_s + rooms + u"</reservation>"_s).toUtf8();
}

using ImportFixture::StoreBooking;

QStringList entries(QComboBox* c)
{
    QStringList e;
    for (int i = 0; i < c->count(); ++i)
        e << c->itemText(i);
    return e;
}

void choose(frmWebReservations& w, int row, const QString& cage)
{
    QComboBox* c = w.rows[row].cboRooms;
    c->setCurrentIndex(c->findText(cage));
    w.cboRooms_Validate(row);
}

// A one-room booking listed and shown, its room in "Kattenkooi 1".
void showInFirstCage(frmWebReservations& w, const QString& file)
{
    w.List1->addItem(file);
    w.List1_DblClick(file);
    choose(w, 0, u"Kattenkooi 1"_s);
}

int reservationCount(Database& db) { return db.Scalar(u"SELECT COUNT(*) FROM tblReservations"_s).toInt(); }
}  // namespace

class frmWebReservationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        LogInForTheRun();
        frmWebReservations::SetWorkstation(u"BALIE1"_s);
    }
    void cleanup()
    {
        Pickers::SetCustomerChooser({});
        frmWebReservations::Hook() = {};
    }

    // The lock exists exactly while the window is open; a fresh lock of another desk keeps the
    // window from opening, a stale one of a desk that went away is taken over.
    void lockWhileOpen()
    {
        TestEnv env;
        Database& db = env.db();
        // "Sluiten" and Esc close the shown window and free the lock.
        for (const bool esc : {false, true}) {
            frmWebReservations w;
            QVERIFY(w.TakeLock());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(StationLock::HeldElsewhere(db, u"WebLock"_s, u"BALIE2"_s));
            if (esc)
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                QTest::mouseClick(w.cmdClose, Qt::LeftButton);
            QVERIFY(!w.isVisible());
            QVERIFY(!StationLock::HeldElsewhere(db, u"WebLock"_s, u"BALIE2"_s));
            QVERIFY(!w.HasLock());
        }
        std::unique_ptr<Database> other = env.OpenAnother();
        QVERIFY(StationLock::Take(*other, u"WebLock"_s, u"BALIE2"_s));
        {
            frmWebReservations w;
            QVERIFY(!w.TakeLock());
            QVERIFY(env.Messages().last().startsWith(u"Men kan slechts met één persoon WEB-Reservaties behandelen"_s));
        }
        QVERIFY(StationLock::HeldElsewhere(db, u"WebLock"_s, u"BALIE1"_s));  // the refused window left it alone
        // BALIE2 stopped refreshing: its last refresh is older than a holder refreshes.
        other->Execute(u"UPDATE tblLocks SET Taken = :t WHERE LockName = 'WebLock'"_s,
                       {{u":t"_s, DeskClock::FreshSince(*other, StationLock::kStaleSeconds).addSecs(-60)}});
        frmWebReservations w;
        QVERIFY(w.TakeLock());
        QVERIFY(!StationLock::Refresh(*other, u"WebLock"_s, u"BALIE2"_s));
    }

    // Three rooms of one type: one tab with the count, three rows; a cage chosen in one row is
    // gone from the others; End, Home and Delete in a cage list; an entry already made shows nothing.
    void roomsAndCages()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        StoreBooking(db, u"SD_777.xml"_s, catRooms(3));
        StoreBooking(db, u"SD_778.xml"_s, catRooms(1), XmlFiles::kReserved);
        frmWebReservations w;
        w.List1->addItems({u"SD_777.xml"_s, u"SD_778.xml"_s});
        w.List1_DblClick(u"SD_778.xml"_s);
        QVERIFY(!w.Booking());
        w.List1_DblClick(u"SD_777.xml"_s);
        QVERIFY(w.Booking());
        QCOMPARE(w.TabStrip1->count(), 1);
        QCOMPARE(w.TabStrip1->tabText(0), u"KATTENKOOI (3)"_s);
        QCOMPARE(w.rows.size(), 3);
        QCOMPARE(w.txtCust.value(0)->text(), u"Claes"_s);
        QCOMPARE(w.txtFrom->text(), u"28/12/2026"_s);
        QCOMPARE(entries(w.rows[1].cboRooms), (QStringList{QString(), u"Kattenkooi 1"_s, u"Kattenkooi 2"_s}));
        choose(w, 0, u"Kattenkooi 1"_s);
        QCOMPARE(entries(w.rows[1].cboRooms), (QStringList{QString(), u"Kattenkooi 2"_s}));
        QCOMPARE(entries(w.rows[2].cboRooms), (QStringList{QString(), u"Kattenkooi 2"_s}));
        QCOMPARE(w.Booking()->Room(u"R1"_s)->RoomID, f.cageC1);
        QCOMPARE(w.Booking()->Room(u"R1"_s)->GivenType, u"KATTENKOOI"_s);

        QTest::keyClick(w.rows[1].cboRooms, Qt::Key_End);
        QCOMPARE(w.rows[1].cboRooms->currentText(), u"Kattenkooi 2"_s);
        QCOMPARE(entries(w.rows[2].cboRooms), (QStringList{QString()}));
        QTest::keyClicks(w.rows[1].cboRooms, u"k"_s);  // typing is ignored
        QCOMPARE(w.rows[1].cboRooms->currentText(), u"Kattenkooi 2"_s);
        QTest::keyClick(w.rows[1].cboRooms, Qt::Key_Delete);
        QCOMPARE(w.rows[1].cboRooms->currentIndex(), -1);
        QCOMPARE(entries(w.rows[2].cboRooms), (QStringList{QString(), u"Kattenkooi 2"_s}));
        QTest::keyClick(w.rows[2].cboRooms, Qt::Key_Home);
        QCOMPARE(w.rows[2].cboRooms->currentText(), u"Kattenkooi 2"_s);

        w.cmdClear_Click();
        QCOMPARE(w.Booking()->Room(u"R1"_s)->RoomID, 0);
        QCOMPARE(w.rows[0].cboRooms->currentIndex(), -1);
    }

    // The stored waiting bookings are listed even when no channel answers. "Reserveren": refused
    // while a room has no cage; then the customer is chosen, the
    // reservation made and opened, and the entry and its file are gone.
    void reserve()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        StoreBooking(db, u"SD_777.xml"_s, catRooms(2));
        qint64 opened = 0;
        frmWebReservations::Hook().openReservation = [&](qint64 id) { opened = id; };
        Pickers::SetCustomerChooser([&](const QString& lastName, qint64) -> std::optional<qint64> {
            return lastName == u"Claes"_s ? std::optional<qint64>(f.custJanssens) : std::nullopt;
        });
        frmWebReservations w;
        w.cmdGetFromWeb_Click();  // no channel answers: the stored booking waits all the same
        QCOMPARE(w.List1->count(), 1);
        QCOMPARE(w.List1->item(0)->text(), u"SD_777.xml"_s);
        w.List1_DblClick(u"SD_777.xml"_s);
        choose(w, 0, u"Kattenkooi 1"_s);
        w.cmdMakeReservation_Click();
        QCOMPARE(env.Messages().last(), u"Niet alle kooien zijn toegewezen!"_s);
        choose(w, 1, u"Kattenkooi 2"_s);
        env.AnswerMessages(Msg::No);  // keep the customer's own data
        w.cmdMakeReservation_Click();
        QVERIFY(opened != 0);
        QCOMPARE(db.Scalar(u"SELECT RegistrationType FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, opened}}).toString(), u"WEB Stardekk 777"_s);
        QCOMPARE(db.Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :id"_s, {{u":id"_s, opened}}).toInt(), 2);
        QCOMPARE(w.List1->count(), 0);
        QVERIFY(!QFile::exists(QDir(XmlFiles::Folder()).filePath(u"SD_777.xml"_s)));
        QVERIFY(!w.Booking());
        frmWebReservations::Hook().openReservation = {};
    }

    // The channel modifies a booking while it is shown, then cancels it: "Reserveren" writes
    // nothing either time and says why; the modified booking is shown again as it now is, with
    // its cages to choose anew, and the cancelled one leaves the list.
    void reserveAfterChannelChange()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QString file = u"SD_777.xml"_s;
        StoreBooking(db, file, catRooms(1));
        Pickers::SetCustomerChooser([&](const QString&, qint64) -> std::optional<qint64> { return f.custJanssens; });
        const auto reservations = [&db] { return reservationCount(db); };
        const int before = reservations();
        frmWebReservations w;
        showInFirstCage(w, file);

        std::unique_ptr<Database> fetch = env.OpenAnother();
        ImportFixture::RewriteBooking(file, catRooms(1, u"2027-01-04"_s, u"2027-01-07"_s));
        XmlFiles::SetState(*fetch, file, XmlFiles::kNew);
        env.AnswerMessages(Msg::No);  // keep the customer's own data
        w.cmdMakeReservation_Click();
        QCOMPARE(env.Messages().last(), QString::fromLatin1(ChannelImport::kChangedMeanwhile));
        QCOMPARE(reservations(), before);
        QVERIFY(w.Booking());
        QCOMPARE(w.txtFrom->text(), u"04/01/2027"_s);
        QCOMPARE(w.rows[0].cboRooms->currentIndex(), -1);
        QCOMPARE(w.List1->count(), 1);

        choose(w, 0, u"Kattenkooi 1"_s);
        XmlFiles::Remove(*fetch, file);
        XmlFiles::RemoveFile(file);
        w.cmdMakeReservation_Click();
        QCOMPARE(env.Messages().last(), QString::fromLatin1(ChannelImport::kGoneMeanwhile));
        QCOMPARE(reservations(), before);
        QVERIFY(!w.Booking());
        QCOMPARE(w.List1->count(), 0);
        QCOMPARE(w.txtFrom->text(), QString());
    }

    // "Reserveren" of a booking whose card this workstation cannot store (the database has a
    // key of its own that this desk lacks): the Dutch message, and nothing else happens: no
    // customer asked or written, the editor left open with its typing, no reservation; the
    // window goes on showing the booking.
    void cardRefusedWithoutTheKey()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QString file = u"SD_777.xml"_s;
        StoreBooking(db, file, catRooms(1));
        db.Execute(u"UPDATE tblXmlFiles SET CC = :cc WHERE FileName = :f"_s, {{u":cc"_s, modMath::EncryptText(u"4111111111111111"_s)}, {u":f"_s, file}});
        WorkstationWithoutCardKey workstation(db);
        int asked = 0, closed = 0;
        Pickers::SetCustomerChooser([&](const QString&, qint64) -> std::optional<qint64> {
            ++asked;
            return f.custJanssens;
        });
        frmWebReservations::Hook().editorResId = [] { return std::optional<qint64>(0); };
        frmWebReservations::Hook().closeEditorWithoutSave = [&] { ++closed; };
        const int before = reservationCount(db);
        frmWebReservations w;
        showInFirstCage(w, file);
        env.ClearMessages();
        w.cmdMakeReservation_Click();
        QCOMPARE(env.Messages(), QStringList{modMath::CardSealRefusedMessage()});
        QCOMPARE(asked, 0);
        QCOMPARE(closed, 0);
        QCOMPARE(reservationCount(db), before);
        QVERIFY(w.Booking());
        QCOMPARE(w.List1->count(), 1);
        QCOMPARE(XmlFiles::Find(db, file)->state, XmlFiles::kNew);
    }

    // The channel cancels a reservation whose invoice another desk exported meanwhile: the
    // cancellation is refused and the editor open on it keeps its typing (it is not closed);
    // once the reservation may be cancelled, the editor is closed without saving over it.
    void refusedCancellationKeepsTheEditor()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QString file = u"SD_555.xml"_s;
        StoreBooking(db, file, catRooms(1), XmlFiles::kCancelledAtChannel);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = :f"_s, {{u":r"_s, f.resOption}, {u":f"_s, file}});
        std::unique_ptr<Database> exporter = env.OpenAnother();
        exporter->Execute(u"UPDATE tblReservations SET AccountTimeStamp = :t WHERE ID = :id"_s,
                          {{u":t"_s, QDateTime(QDate(2026, 12, 12), QTime(0, 0))}, {u":id"_s, f.resOption}});
        int closed = 0;
        frmWebReservations::Hook().editorResId = [&] { return std::optional<qint64>(f.resOption); };
        frmWebReservations::Hook().closeEditorWithoutSave = [&] { ++closed; };
        frmWebReservations w;
        w.List1->addItem(file);
        env.AnswerMessages(Msg::Ok);
        w.List1_DblClick(file);
        QVERIFY(env.Messages().last().contains(QString::fromUtf8(modCamp::kAccountingExportedRefusal)));
        QCOMPARE(closed, 0);
        QCOMPARE(db.Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :r"_s, {{u":r"_s, f.resOption}}).toString(), u"O"_s);
        QCOMPARE(w.List1->count(), 1);

        exporter->Execute(u"UPDATE tblReservations SET AccountTimeStamp = NULL WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        w.List1_DblClick(file);
        QCOMPARE(closed, 1);
        QCOMPARE(db.Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :r"_s, {{u":r"_s, f.resOption}}).toString(), u"C"_s);
        QCOMPARE(w.List1->count(), 0);
    }

    // Entries by their state: a channel cancellation asked and carried out (entry and file gone),
    // a modified booking shown as the update of its reservation, and a Booking.com entry opened
    // after it makes a new reservation, not an update.
    void entriesByState()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        StoreBooking(db, u"SD_555.xml"_s, catRooms(1), XmlFiles::kCancelledAtChannel);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = 'SD_555.xml'"_s, {{u":r"_s, f.resOption}});
        StoreBooking(db, u"SD_556.xml"_s, catRooms(1), XmlFiles::kModified);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = 'SD_556.xml'"_s, {{u":r"_s, f.resConfirmed}});
        StoreBooking(db, u"BOOKING_9.xml"_s,
                     "<reservation><room><id>1</id><name>Kamer</name><arrival_date>2026-12-28</arrival_date>"
                     "<departure_date>2026-12-31</departure_date></room></reservation>");
        frmWebReservations w;
        w.List1->addItems({u"SD_555.xml"_s, u"SD_556.xml"_s, u"BOOKING_9.xml"_s});
        env.AnswerMessages(Msg::Ok);
        w.List1_DblClick(u"SD_555.xml"_s);
        QVERIFY(env.Messages().last().contains(u"wordt geannuleerd !!"_s));
        QCOMPARE(db.Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :r"_s, {{u":r"_s, f.resOption}}).toString(), u"C"_s);
        QCOMPARE(w.List1->count(), 2);
        QVERIFY(!QFile::exists(QDir(XmlFiles::Folder()).filePath(u"SD_555.xml"_s)));

        w.List1_DblClick(u"SD_556.xml"_s);
        QCOMPARE(w.UpdateResID(), f.resConfirmed);
        QVERIFY(w.lblUpdate->text().startsWith(u"Update van "_s));
        w.List1_DblClick(u"BOOKING_9.xml"_s);
        QVERIFY(w.Booking());
        QCOMPARE(w.UpdateResID(), 0);
        QCOMPARE(w.lblUpdate->text(), QString());
        QCOMPARE(w.TabStrip1->tabText(0), u"Kamer"_s);
    }
};

QTEST_MAIN(frmWebReservationsTest)
#include "frmWebReservations_test.moc"
