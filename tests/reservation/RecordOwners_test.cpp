/*
 * Checks that merging linked reservations, splitting a stay off, reading an ID card over the shown
 * customer, and deleting reservations, customers and master data leave every reference in
 * kReferences pointing at an existing row. Each Path is one data row of keepsOwners. init builds a
 * fresh TestEnv and desk fixture, and points gBasePath at a temporary folder so document folders
 * stay apart from real ones. cleanup undoes this. Every row ends with the same two checks:
 * dangling() must be empty and no transaction may be left open.
 */
#include "board/ui/frmMain.h"
#include "channels/ChannelImport.h"
#include "channels/XmlFiles.h"
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "masterdata/CageSequence.h"
#include "masterdata/MasterGrid.h"
#include "masterdata/MasterGridSaves.h"
#include "masterdata/MasterTypes.h"
#include "relations/Customers.h"
#include "reservation/Connections.h"
#include "reservation/ui/frmRes.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampNoShow.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/FakeCardReader.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The paths that merge, split, read a card into or delete what reservations hold.
enum class Path {
    MergeDocuments,
    // These two values share one case in keepsOwners, which tells them apart with the cancel flag.
    // Each value also needs its own row in keepsOwners_data, or it never runs.
    MergeChannelChange,
    MergeChannelCancellation,
    SplitMessages,
    CardKeepsTyping,
    CustomerWithAnimals,
    ReservationRegistrations,
    LinkedCageDelete,
    BookedCagePassive,
    AnimalTypeDelete,
    RaceDelete,
};

// Every reference that must lead to a row: table.field -> table.key. A zero or empty reference
// is "none".
struct Reference {
    // table and field name the column that holds the reference.
    const char* table;
    const char* field;
    // target and key name the table and column that field's values must appear in; dangling()
    // treats a NULL or zero value as no reference.
    const char* target;
    const char* key;
};
// dangling() reports lines in this order. A table with two referencing columns, such as
// tblRentAnimalLink, has one entry per column, and each entry is checked on its own.
const Reference kReferences[] = {
    {"tblRents", "ResID", "tblReservations", "ID"},
    {"tblHires", "ResID", "tblReservations", "ID"},
    {"tblPayments", "ResID", "tblReservations", "ID"},
    {"tblPolice", "ResID", "tblReservations", "ID"},
    {"tblMessages", "ResID", "tblReservations", "ID"},
    {"tblXmlFiles", "ResID", "tblReservations", "ID"},
    {"tblDayPrice", "RentID", "tblRents", "ID"},
    {"tblRentAnimalLink", "RentID", "tblRents", "ID"},
    {"tblRentAnimalLink", "AnimalID", "tblAnimals", "AnimalID"},
    {"tblMessages", "RentID", "tblRents", "ID"},
    {"tblHires", "ForRentID", "tblRents", "ID"},
    {"tblPolice", "ForRentID", "tblRents", "ID"},
    {"tblPoliceChildern", "PoliceID", "tblPolice", "PoliceID"},
    {"tblReservations", "CustID", "tblCustomers", "ID"},
    {"tblAnimals", "OwnerID", "tblCustomers", "ID"},
    {"tblRents", "ItemID", "tblCages", "ID"},
    {"tblRents", "LinkItemID", "tblCages", "ID"},
    {"tblRents", "AnimalTypeID", "tblAnimalTypes", "AnimalTypeID"},
    {"tblAnimals", "AnimalTypeID", "tblAnimalTypes", "AnimalTypeID"},
    {"tblAnimals", "AnimalRaceID", "tblAnimalRace", "AnimalRaceID"},
    {"tblAnimalRace", "AnimalTypeID", "tblAnimalTypes", "AnimalTypeID"},
};

// Fills a MasterGrid for the given host from the query, with the given columns and key column. The
// cases then edit this grid and hand it to a save function, the way a master-data screen's rows
// would reach it.
MasterGrid filled(Database& db, GridHost host, const QString& sql, const QString& columns, const QString& key)
{
    MasterGrid g(host);
    Recordset rs = db.Open(sql);
    g.Fill(rs, columns, key);
    return g;
}

// A channel-manager booking of one cat room, 28/12 - 31/12.
QByteArray oneRoom()
{
    // One accommodation for three nights (28, 29 and 30 December). The three day prices add up to
    // the total: 30.00 + 25.00 + 35.00 = 90.00.
    return u"<?xml version=\"1.0\"?><reservation><id>777</id><customer><last_name>Claes</last_name><first_name>An</first_name>"
           "<email>an@claes.be</email><country>Belg</country></customer>"
           "<accommodation><id>101</id><arrival_date>2026-12-28</arrival_date><departure_date>2026-12-31</departure_date>"
           "<numberofadults>1</numberofadults><totalprice>90.00</totalprice>"
           "<price date=\"2026-12-28\">30.00</price><price date=\"2026-12-29\">25.00</price><price date=\"2026-12-30\">35.00</price>"
           "</accommodation></reservation>"_s.toUtf8();
}
}  // namespace

// QTest::addColumn<Path> and QFETCH can carry the enum only once it is a registered metatype.
Q_DECLARE_METATYPE(Path)

// Merging linked reservations, splitting a stay off, reading a card over the page's customer and
// deleting reservations, customers and master data: every record keeps an owner that exists, and
// nothing the desk typed or stored is lost.
class RecordOwnersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // The fixture's ids for reservations, stays, cages, customers, animals and types, rebuilt in
    // init for every data row.
    FixtureHotel f;
    // One temporary folder serves every row; cleanup empties and recreates it in between, so rows
    // see no files from earlier rows.
    QTemporaryDir base;
    // Holds the real gBasePath while a row runs with gBasePath set to base.
    QString oldBase;

    Database& db() { return env->db(); }
    // Binds id as :p; queries that need no parameter get the default 0. QVariant::toLongLong turns
    // a NULL or missing result into 0, so bookingRes() is 0 when no file row exists.
    qint64 count(const QString& sql, qint64 id = 0) { return db().Scalar(sql, {{u":p"_s, id}}).toLongLong(); }
    QString text(const QString& sql, qint64 id) { return db().Scalar(sql, {{u":p"_s, id}}).toString(); }
    // The reservation number also names its document folder. At the merge check, mid(1) drops the
    // first character: "R000050" gives "000050", which is 50.
    QString resNum(qint64 resId) { return text(u"SELECT ResNum FROM tblReservations WHERE ID = :p"_s, resId); }
    // Resolves under the temporary base, which gBasePath also points to while a row runs.
    QString folder(const QString& number) { return QDir(base.path()).filePath(u"Documents/"_s + number); }
    void writeDocument(const QString& number, const QString& name, const QByteArray& bytes)
    {
        // mkpath creates the folder, and any parent missing from the fresh temporary base, before
        // the file is written.
        QDir().mkpath(folder(number));
        QFile file(QDir(folder(number)).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray document(const QString& number, const QString& name)
    {
        QFile file(QDir(folder(number)).filePath(name));
        // A file that can't be opened yields an empty array, so a missing document fails the
        // comparison instead of the read.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void linkTogether(const QList<qint64>& ids)
    {
        // The inserted row exists only for its new id. Setting that id as ConnectID on each given
        // reservation links them into one group before Connections::Merge.
        const qint64 g = db().Insert(u"tblConnectIDs"_s, {{u"Dummy"_s, 0}});
        for (qint64 id : ids)
            db().Execute(u"UPDATE tblReservations SET ConnectID = :g WHERE ID = :p"_s, {{u":g"_s, g}, {u":p"_s, id}});
    }
    // The references that lead nowhere, one line each.
    QStringList dangling()
    {
        QStringList out;
        for (const Reference& r : kReferences) {
            // %2 appears three times: values that are NULL or 0 are skipped, and the others are
            // looked up among the target's keys. For example, one stay whose ItemID names no cage
            // gives the line "tblRents.ItemID: 1".
            const QString sql = u"SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL AND %2 <> 0 AND %2 NOT IN (SELECT %4 FROM %3)"_s.arg(
                QLatin1String(r.table), QLatin1String(r.field), QLatin1String(r.target), QLatin1String(r.key));
            // Only references with at least one miss add a line, so an empty list means every
            // reference resolves.
            if (const qint64 n = count(sql))
                out << u"%1.%2: %3"_s.arg(QLatin1String(r.table), QLatin1String(r.field)).arg(n);
        }
        return out;
    }
    // A channel booking of reservation resId whose file waits in state.
    void channelBooking(qint64 resId, int state)
    {
        // Stores the booking file SD_777.xml in the given state. The next statement then makes the
        // file name resId as its reservation.
        ImportFixture::StoreBooking(db(), u"SD_777.xml"_s, oneRoom(), state);
        db().Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = 'SD_777.xml'"_s, {{u":r"_s, resId}});
    }
    // The reservation the booking's file names, as the channel window reads it.
    qint64 bookingRes() { return count(u"SELECT ResID FROM tblXmlFiles WHERE FileName = 'SD_777.xml'"_s); }
    QList<qint64> staysOf(qint64 resId)
    {
        QList<qint64> ids;
        // Ordering by ID lets two lists of one reservation's stays be compared with QCOMPARE.
        for (Recordset rs = db().Open(u"SELECT ID FROM tblRents WHERE ResID = :p ORDER BY ID"_s, {{u":p"_s, resId}}); !rs.IsEOF(); rs.MoveNext())
            ids << rs.Long(u"ID"_s);
        return ids;
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        // Settings go to a store named for this test; cleanupTestCase clears them at the end.
        DeskFixture::IsolateSettings(u"RecordOwnersTest"_s);
        frmMain::Register();
        frmRes::Register();
    }
    // Clears the isolated settings that initTestCase set up, once all rows are done.
    void cleanupTestCase() { QSettings().clear(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        // gBasePath is saved first so that cleanup can restore it after each row.
        oldBase = gBasePath;
        gBasePath = base.path();
        // Drops messages raised while the fixture was built, so Messages() holds only what the row
        // itself triggers.
        env->ClearMessages();
    }
    void cleanup()
    {
        // gBasePath is restored before the folder it pointed to is removed.
        gBasePath = oldBase;
        QDir(base.path()).removeRecursively();
        // The QTemporaryDir object lives on across rows, so its folder is recreated empty for the
        // next row.
        QDir().mkpath(base.path());
        // The channel rows log a user in; logging out keeps later rows from running as that user.
        gUser.LogOut();
        env.reset();
    }

    // One row per Path. The row's label is what QtTest prints for it.
    void keepsOwners_data()
    {
        QTest::addColumn<Path>("path");
        QTest::newRow("merge: documents to the kept reservation") << Path::MergeDocuments;
        QTest::newRow("merge: a channel change afterwards") << Path::MergeChannelChange;
        QTest::newRow("merge: a channel cancellation afterwards") << Path::MergeChannelCancellation;
        QTest::newRow("split: the stay's messages") << Path::SplitMessages;
        QTest::newRow("card: holder on file with the same name") << Path::CardKeepsTyping;
        QTest::newRow("Klant Wissen: owner of animals") << Path::CustomerWithAnimals;
        QTest::newRow("reservation delete: guest registrations") << Path::ReservationRegistrations;
        QTest::newRow("Kooi wissen: a stay's linked cage") << Path::LinkedCageDelete;
        QTest::newRow("Passief zetten: a cage booked from today on") << Path::BookedCagePassive;
        QTest::newRow("animal type in use deleted") << Path::AnimalTypeDelete;
        QTest::newRow("race in use deleted") << Path::RaceDelete;
    }
    void keepsOwners()
    {
        QFETCH(Path, path);
        using namespace MasterGridSaves;
        switch (path) {
        case Path::MergeDocuments: {
            // Both have a document of one name: the kept one's stays, the merged one's is added
            // beside it; the merged number goes back to the pool without a folder.
            const QString kept = resNum(f.resOption), merged = resNum(f.resConfirmed);
            writeDocument(kept, u"vaccinatie.pdf"_s, "Minou");
            writeDocument(merged, u"vaccinatie.pdf"_s, "Max");
            writeDocument(merged, u"paspoort.pdf"_s, "Max paspoort");
            linkTogether({f.resOption, f.resConfirmed});
            Connections::Merge(db(), f.resOption);
            // The kept reservation's own file keeps its name. The merged reservation's file with
            // the same name gets a " (2)" suffix before the extension.
            QCOMPARE(document(kept, u"vaccinatie.pdf"_s), QByteArray("Minou"));
            QCOMPARE(document(kept, u"vaccinatie (2).pdf"_s), QByteArray("Max"));
            QCOMPARE(document(kept, u"paspoort.pdf"_s), QByteArray("Max paspoort"));
            QVERIFY(!QFileInfo::exists(folder(merged)));
            // Exactly one pool row for the merged number, so the number is available again.
            QCOMPARE(count(u"SELECT COUNT(*) FROM rnumber WHERE Number = :p"_s, merged.mid(1).toLongLong()), 1);
            break;
        }
        case Path::MergeChannelChange:
        case Path::MergeChannelCancellation: {
            // The booking's file goes with its reservation; the channel's later change or
            // cancellation names the reservation that holds the booking now and changes nothing.
            const bool cancel = path == Path::MergeChannelCancellation;
            // The file's state decides which channel action follows: a cancellation or a change.
            channelBooking(f.resConfirmed, cancel ? XmlFiles::kCancelledAtChannel : XmlFiles::kModified);
            linkTogether({f.resOption, f.resConfirmed});
            const QString merged = resNum(f.resConfirmed);
            Connections::Merge(db(), f.resOption);
            // After the merge, the booking's file names the kept reservation.
            QCOMPARE(bookingRes(), f.resOption);
            const QList<qint64> stays = staysOf(f.resOption);
            // The kept reservation now holds the fixture stays of both merged reservations, three
            // in all.
            QCOMPARE(stays.size(), 3);
            QString answer;
            // Grants the channel-bookings right and logs the user in; cleanup logs out again.
            GrantAndLogIn(db(), u"Anna"_s, {u"WEBRESERVATIONS"_s});  // she takes channel bookings in
            if (cancel) {
                // Both a boolean result and a thrown DbError end up in answer, so the check after
                // the branch reads one string either way.
                try {
                    const bool done = ChannelImport::CancelReservation(db(), bookingRes(), resNum(bookingRes()), u"SD_777.xml"_s);
                    answer = done ? u"carried out"_s : u"carried out elsewhere"_s;
                } catch (const DbError& e) {
                    answer = e.description;
                }
            } else {
                ChannelImport::Loaded l = ChannelImport::LoadBooking(db(), u"SD_777.xml"_s, ChannelImport::ProviderOf(u"SD_777.xml"_s));
                QVERIFY2(l.ok, qPrintable(l.error));
                // Every room of the loaded booking is pointed at cage C2. MakeReservations must
                // still refuse it.
                for (const auto& [key, room] : l.booking->Rooms())
                    room->RoomID = f.cageC2;
                const ChannelImport::Attempt a = ChannelImport::MakeReservations(
                    db(), *l.booking, ChannelImport::FormOf(db(), *l.booking), f.custJanssens, bookingRes(), u"SD_777.xml"_s, l.shown);
                QVERIFY(!a.ok);
                answer = a.refusal;
            }
            // The number the merged reservation gave back to the pool is not named.
            QVERIFY2(!answer.contains(merged) && answer.contains(resNum(f.resOption)), qPrintable(answer));
            // Neither the change nor the cancellation altered the stays, the reservation state or
            // the file state.
            QCOMPARE(staysOf(f.resOption), stays);
            QCOMPARE(text(u"SELECT ResState FROM tblReservations WHERE ID = :p"_s, f.resOption), u"O"_s);
            QCOMPARE(count(u"SELECT State FROM tblXmlFiles WHERE FileName = 'SD_777.xml'"_s),
                     qint64(cancel ? XmlFiles::kCancelledAtChannel : XmlFiles::kModified));
            break;
        }
        case Path::SplitMessages: {
            // The message names both the reservation and the stay, so moving the stay must carry
            // the message's ResID with it.
            db().Insert(u"tblMessages"_s, {{u"ResID"_s, f.resConfirmed}, {u"RentID"_s, f.rentConfirmedK1}, {u"Message"_s, u"Max krijgt om 8u zijn pil"_s}});
            const qint64 newRes = modCamp::MoveRoomsToNewReservation(db(), f.resConfirmed, {f.rentConfirmedK1});
            QVERIFY(newRes != 0);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblMessages WHERE ResID = :p"_s, newRes), 1);
            QCOMPARE(count(u"SELECT ResID FROM tblMessages WHERE RentID = :p"_s, f.rentConfirmedK1), newRes);
            // Deleting the old reservation afterwards must leave the moved message in place, under
            // the new reservation.
            QVERIFY(modCamp::DeleteReservation(db(), f.resConfirmed, resNum(f.resConfirmed)));
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblMessages WHERE Message = 'Max krijgt om 8u zijn pil' AND ResID = :p"_s, newRes), 1);
            break;
        }
        case Path::CardKeepsTyping: {
            // The page shows a customer of the card holder's name; the holder is on file with
            // another e-mail address and no GSM or remark.
            db().Execute(u"UPDATE tblCustomers SET Code10 = 'BELG', NationalNumber = '70010112345' WHERE ID = :p"_s, {{u":p"_s, f.custJanssens}});
            const qint64 page = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, u"JANSSENS"_s}, {u"FirstName"_s, u"PIET JAN"_s},
                                                                {u"EMail"_s, u"piet@nieuw.be"_s}, {u"GSM"_s, u"0477 12 34 56"_s}});
            const qint64 res = db().Insert(u"tblReservations"_s, {{u"CustID"_s, page}, {u"ResNum"_s, u"R000050"_s}, {u"ResState"_s, u"X"_s}});
            // The fake reader stays in use only while this case's scope lasts.
            FakeCardReaderInUse use{FakeCardReader()};
            // Every question the window asks is answered Yes, which includes the prompt about
            // differing details.
            env->AnswerMessages(Msg::Yes);
            auto w = std::make_unique<frmRes>();
            w->resize(1200, 800);
            w->show();
            w->ShowReservation(res, u"picCust"_s);
            // A remark typed before the card is read must end up on the holder's record, as the
            // check on Remarks confirms.
            w->txtCust[20]->setFocus();
            QTest::keyClicks(w->txtCust[20], u"allergisch voor kippenvlees"_s);
            w->cmdReadeID->click();
            // Exactly one prompt about differing details, quoting both the holder's e-mail address
            // and the page's.
            const QStringList asked = env->Messages().filter(u"Gegevens verschillen:"_s);
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked.first().contains(u"piet@example.be"_s) && asked.first().contains(u"piet@nieuw.be"_s), qPrintable(asked.first()));
            // The reservation moves to the holder, and the page's own customer row is removed.
            QCOMPARE(count(u"SELECT CustID FROM tblReservations WHERE ID = :p"_s, res), f.custJanssens);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, page), 0);
            Recordset c = db().Open(u"SELECT * FROM tblCustomers WHERE ID = :p"_s, {{u":p"_s, f.custJanssens}});
            // The page's e-mail and GSM and the typed remark are stored on the holder; the
            // holder's telephone, which the page lacked, is kept.
            QCOMPARE(c.Text(u"EMail"_s), u"piet@nieuw.be"_s);
            QCOMPARE(c.Text(u"GSM"_s), u"0477 12 34 56"_s);
            QCOMPARE(c.Text(u"Remarks"_s), u"allergisch voor kippenvlees"_s);
            QCOMPARE(c.Text(u"Telephone"_s), u"050 12 34 56"_s);
            // The window is destroyed inside the case, before the shared ending checks references
            // and transactions.
            w.reset();
            break;
        }
        case Path::CustomerWithAnimals: {
            const qint64 owner = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, u"MAES"_s}});
            db().Insert(u"tblAnimals"_s, {{u"OwnerID"_s, owner}, {u"AnimalTypeID"_s, f.dogType}, {u"AnimalName"_s, u"Bobby"_s}});
            QString refusal;
            try {
                // The refusal arrives as a DbError whose description is compared exactly. The
                // customer and the animal's OwnerID both stay valid.
                Customers::Delete(db(), owner);
            } catch (const DbError& e) {
                refusal = e.description;
            }
            QCOMPARE(refusal, u"Deze klant heeft dieren en kan niet gewist worden."_s);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, owner), 1);
            break;
        }
        case Path::ReservationRegistrations: {
            // A registration and its child row both point at the stay. Deleting the reservation
            // must remove both, so that neither is left dangling.
            const qint64 police = db().Insert(u"tblPolice"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, f.rentConfirmedK1},
                                                               {u"Name"_s, u"Janssens"_s}, {u"NationalNumber"_s, u"70010112345"_s}});
            db().Insert(u"tblPoliceChildern"_s, {{u"PoliceID"_s, police}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"Name"_s, u"Janssens"_s}});
            QVERIFY(modCamp::DeleteReservation(db(), f.resConfirmed, resNum(f.resConfirmed)));
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblPolice"_s), 0);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblPoliceChildern"_s), 0);
            break;
        }
        case Path::LinkedCageDelete: {
            // K8 has no stay of its own but is the linked cage of Max's stay.
            db().Execute(u"UPDATE tblRents SET LinkItemID = :c WHERE ID = :p"_s, {{u":c"_s, f.cageNoPlace}, {u":p"_s, f.rentConfirmedK1}});
            bool critical = false;
            // The refusal check alone already objects to the linked cage; the critical flag it
            // sets is not examined here.
            QVERIFY(!CageSequence::DeleteRefusal(db(), f.cageNoPlace, true, critical).isEmpty());
            MasterGrid g = filled(db(), GridHost::Rooms, RoomsQuery(), RoomsColumns(), u"ID"_s);
            // Removing the cage's row from the grid and saving must stop with CageInUse and leave
            // the cage in place.
            g.RemoveLastRow(g.RowOfKey(QString::number(f.cageNoPlace)));
            SaveStop stop;
            QVERIFY(!SaveRoomData(db(), g, u"B"_s, u"A"_s, stop));
            QCOMPARE(stop.reason, SaveStop::CageInUse);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblCages WHERE ID = :p"_s, f.cageNoPlace), 1);
            break;
        }
        case Path::BookedCagePassive: {
            // C1 holds Minou's stay from 20/12, K3 is the linked cage of Rex's running stay.
            for (const qint64 cage : {f.cageC1, f.cageK3}) {
                const QString refusal = CageSequence::PassiveRefusal(db(), cage);
                // The refusal must name the reservation whose stay uses that cage.
                const qint64 res = cage == f.cageC1 ? f.resOption : f.resCheckedIn;
                QVERIFY2(refusal.contains(resNum(res)), qPrintable(refusal));
                MasterGrid g = filled(db(), GridHost::Rooms, RoomsQuery(), RoomsColumns(), u"ID"_s);
                g.SetText(g.RowOfKey(QString::number(cage)), u"ActiveID"_s, u"0"_s);
                // DataChanged is set after SetText, which marks the grid as edited for the save.
                g.DataChanged = true;
                SaveStop stop;
                QVERIFY(!SaveRoomData(db(), g, u"B"_s, u"A"_s, stop));
                QCOMPARE(stop.reason, SaveStop::CageBooked);
                // The save's stop text is the same as the text PassiveRefusal gives for that cage.
                QCOMPARE(stop.why, refusal);
                QCOMPARE(count(u"SELECT ActiveID FROM tblCages WHERE ID = :p"_s, cage), 1);
            }
            // C2 is free when this desk reads the list; another desk then books it as the linked
            // cage of a stay: the save, which checks inside its transaction, still refuses.
            QVERIFY(CageSequence::PassiveRefusal(db(), f.cageC2).isEmpty());
            MasterGrid g = filled(db(), GridHost::Rooms, RoomsQuery(), RoomsColumns(), u"ID"_s);
            g.SetText(g.RowOfKey(QString::number(f.cageC2)), u"ActiveID"_s, u"0"_s);
            g.DataChanged = true;
            // A second connection books C2 after this desk filled its grid, so only the save's own
            // check inside its transaction can see it.
            std::unique_ptr<Database> other = env->OpenAnother();
            other->Insert(u"tblRents"_s, {{u"ResID"_s, f.resOption}, {u"ItemID"_s, f.cageF1}, {u"LinkItemID"_s, f.cageC2},
                                          {u"DateFrom"_s, QDateTime(QDate(2026, 12, 20), QTime(12, 0))},
                                          {u"DateTo"_s, QDateTime(QDate(2026, 12, 23), QTime(12, 0))}});
            SaveStop stop;
            QVERIFY(!SaveRoomData(db(), g, u"B"_s, u"A"_s, stop));
            QCOMPARE(stop.reason, SaveStop::CageBooked);
            // The stop text must mention the linked-cage use that the other desk just added.
            QVERIFY2(stop.why.contains(u"als gekoppelde kooi"_s), qPrintable(stop.why));
            QCOMPARE(count(u"SELECT ActiveID FROM tblCages WHERE ID = :p"_s, f.cageC2), 1);
            break;
        }
        case Path::AnimalTypeDelete: {
            // Gives one fixture stay the cat type, so the type is in use by an animal, a stay and
            // a race, and the refusal counts each of them.
            db().Execute(u"UPDATE tblRents SET AnimalTypeID = :t WHERE ID = :p"_s, {{u":t"_s, f.catType}, {u":p"_s, f.rentOption}});
            const QString refusal = MasterTypes::DeleteAnimalType(db(), f.catType);
            QVERIFY2(refusal.contains(u"1 dier"_s) && refusal.contains(u"1 verblijf"_s) && refusal.contains(u"1 ras"_s), qPrintable(refusal));
            MasterGrid g = filled(db(), GridHost::AnimalTypes, AnimalTypesQuery(), AnimalTypesColumns(), u"AnimalTypeID"_s);
            g.RemoveLastRow(g.RowOfKey(QString::number(f.catType)));
            SaveStop stop;
            // The save returns false with InUse and the same text as DeleteAnimalType, and the
            // type row survives.
            QVERIFY(!SaveAnimalTypeData(db(), g, stop));
            QCOMPARE(stop.reason, SaveStop::InUse);
            QCOMPARE(stop.why, refusal);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimalTypes WHERE AnimalTypeID = :p"_s, f.catType), 1);
            break;
        }
        case Path::RaceDelete: {
            // The labrador race is used by one fixture animal, so deleting its row must be
            // refused.
            MasterGrid g = filled(db(), GridHost::AnimalRaces, AnimalRacesQuery(), AnimalRacesColumns(), u"AnimalRaceID"_s);
            g.RemoveLastRow(g.RowOfKey(QString::number(f.labrador)));
            SaveStop stop;
            QVERIFY(!SaveAnimalRacesData(db(), g, stop));
            QCOMPARE(stop.reason, SaveStop::InUse);
            QVERIFY2(stop.why.contains(u"1 dier"_s), qPrintable(stop.why));
            // The save's stop text matches AnimalRaceInUse exactly.
            QCOMPARE(MasterTypes::AnimalRaceInUse(db(), f.labrador), stop.why);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimalRace WHERE AnimalRaceID = :p"_s, f.labrador), 1);
            // A race without animals when this desk reads the list, given to an animal by another
            // desk before the save: refused inside the save's transaction.
            const qint64 poodle = db().Insert(u"tblAnimalRace"_s, {{u"AnimalTypeID"_s, f.dogType}, {u"AnimalRaceName"_s, u"Poedel"_s}, {u"AnimalRaceActive"_s, 1}});
            // The grid is refilled so that it includes the new race before its row is removed.
            MasterGrid again = filled(db(), GridHost::AnimalRaces, AnimalRacesQuery(), AnimalRacesColumns(), u"AnimalRaceID"_s);
            again.RemoveLastRow(again.RowOfKey(QString::number(poodle)));
            std::unique_ptr<Database> other = env->OpenAnother();
            other->Execute(u"UPDATE tblAnimals SET AnimalRaceID = :r WHERE AnimalID = :p"_s, {{u":r"_s, poodle}, {u":p"_s, f.dogRex}});
            // The same stop object is reused; the InUse check shows it was set again by this save.
            QVERIFY(!SaveAnimalRacesData(db(), again, stop));
            QCOMPARE(stop.reason, SaveStop::InUse);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblAnimalRace WHERE AnimalRaceID = :p"_s, poodle), 1);
            break;
        }
        }
        // The shared ending for every path: all listed references resolve, whether the path
        // succeeded or was refused.
        QCOMPARE(dangling(), QStringList());
        // No path may leave a transaction open, including saves that stopped partway.
        QCOMPARE(db().TransLevel(), 0);
    }
};

// QTEST_MAIN supplies main(); the included .moc file holds the meta-object code for this test
// class.
QTEST_MAIN(RecordOwnersTest)
#include "RecordOwners_test.moc"
