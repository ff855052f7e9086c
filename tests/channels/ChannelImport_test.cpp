#include "channels/ChannelImport.h"
#include "channels/XmlFiles.h"
#include "stays/CageFree.h"
#include "stays/modCampDeleteReservation.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/CardKeyFixture.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/GeneratedChannelHotel.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// A channel-manager booking of two cat rooms, 28/12 - 31/12, with its day prices.
QByteArray twoRooms(const QString& from = u"2026-12-28"_s, const QString& to = u"2026-12-31"_s)
{
    QString rooms;
    for (int i = 0; i < 2; ++i) {
        rooms += u"<accommodation><id>101</id><arrival_date>%1</arrival_date><departure_date>%2</departure_date>"
                 "<numberofadults>2</numberofadults><totalprice>90.00</totalprice>"
                 "<price date=\"%1\">30.00</price><price date=\"2026-12-29\">25.00</price><price date=\"2026-12-30\">35.00</price>"
                 "</accommodation>"_s.arg(from, to);
    }
    return (u"<?xml version=\"1.0\"?><reservation><id>777</id><customer><last_name>Claes</last_name><first_name>An</first_name>"
            "<email>an@claes.be</email><country>Belg</country></customer>"_s +
            rooms + u"</reservation>"_s)
        .toUtf8();
}

using ImportFixture::StoreBooking;

qint64 count(Database& db, const QString& sql, const Params& p = {}) { return db.Scalar(sql, p).toLongLong(); }

// The booking read as the window reads it, with a cage chosen for each room.
ChannelImport::Loaded chosen(Database& db, const QString& file, const QList<qint64>& cages)
{
    ChannelImport::Loaded l = ChannelImport::LoadBooking(db, file, ChannelImport::ProviderOf(file));
    if (!l.ok)
        return l;
    const QMap<qint64, QString> types = ChannelImport::CageTypes(db, *l.booking, 0, false);
    int i = 0;
    for (const auto& [key, room] : l.booking->Rooms()) {
        room->RoomID = cages.value(i++);
        room->GivenType = types.value(room->RoomID);
    }
    return l;
}

// The booking taken over as the window takes it: the copy shown, its form, for the customer.
ChannelImport::Attempt make(Database& db, const ChannelImport::Loaded& l, qint64 custId, qint64 updateResId, const QString& file)
{
    return ChannelImport::MakeReservations(db, *l.booking, ChannelImport::FormOf(db, *l.booking), custId, updateResId, file, l.shown);
}
}  // namespace

class ChannelImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // A booking becomes one reservation in state "X" with today as option date, one stay per room
    // with the channel's day prices, the file row made with its reservation, and the days marked;
    // a room in a cage of another type than booked says so in its stay.
    void madeFromBooking()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        StoreBooking(db, u"SD_777.xml"_s, twoRooms());
        const ChannelImport::Loaded b = chosen(db, u"SD_777.xml"_s, {f.cageC1, f.cageF1});
        QVERIFY(b.ok);
        QCOMPARE(ChannelImport::FormOf(db, *b.booking).guest.value(0), u"Claes"_s);
        const ChannelImport::Attempt a = make(db, b, f.custJanssens, 0, u"SD_777.xml"_s);
        QVERIFY2(a.ok, qPrintable(a.refusal));
        Recordset res = db.Open(u"SELECT * FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, a.resId}});
        QCOMPARE(res.Text(u"RegistrationType"_s), u"WEB Stardekk 777"_s);
        QCOMPARE(res.Text(u"ResState"_s), u"X"_s);
        QCOMPARE(res.Date(u"OptionDate"_s).date(), QDate(2026, 12, 12));
        QCOMPARE(res.Long(u"CustID"_s), f.custJanssens);
        QVERIFY(QRegularExpression(u"^R\\d{6}$"_s).match(res.Text(u"ResNum"_s)).hasMatch());
        const auto row = XmlFiles::Find(db, u"SD_777.xml"_s);
        QCOMPARE(row->state, XmlFiles::kReserved);
        QCOMPARE(row->resId, a.resId);

        Recordset rents = db.Open(u"SELECT * FROM tblRents WHERE ResID = :id ORDER BY ID"_s, {{u":id"_s, a.resId}});
        QCOMPARE(rents.RecordCount(), 2);
        QCOMPARE(rents.Long(u"ItemID"_s), f.cageC1);
        QCOMPARE(rents.Text(u"Desc"_s), QString());
        QCOMPARE(rents.Long(u"TimeTotal"_s), 3);
        QCOMPARE(rents.Dbl(u"SubTotal"_s), 90.0);
        QCOMPARE(rents.Dbl(u"Price"_s), 30.0);
        QCOMPARE(rents.Long(u"AnimalCount"_s), 2);
        QCOMPARE(rents.Text(u"BookingID"_s), u"WEB Stardekk 777"_s);
        rents.MoveNext();
        QCOMPARE(rents.Text(u"Desc"_s), u"Kooitype: 'GROTE KOOI' ipv 'KATTENKOOI'!"_s);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblDayPrice D INNER JOIN tblRents R ON R.ID = D.RentID WHERE R.ResID = :id AND D.Web <> 0"_s,
                       {{u":id"_s, a.resId}}),
                 6);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblDayPrice D INNER JOIN tblRents R ON R.ID = D.RentID WHERE R.ResID = :id AND D.Web = 0"_s,
                       {{u":id"_s, a.resId}}),
                 0);
        QVERIFY(count(db, u"SELECT COUNT(*) FROM tblWebCheckDates WHERE TypeID = :t AND CheckDate = :d"_s,
                      {{u":t"_s, f.typeCats}, {u":d"_s, QDateTime(QDate(2026, 12, 29), QTime(0, 0))}})
                > 0);
        QVERIFY(TestEnv::AppLogLines().last().contains(u"New Web Reservation: "_s));
    }

    // A cage taken meanwhile (here the other desk's stay on K1) writes nothing: no reservation,
    // no number drawn, the file row still waiting; the refusal names the cage.
    void takenCageWritesNothing()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        StoreBooking(db, u"SD_777.xml"_s, twoRooms(u"2026-12-15"_s, u"2026-12-16"_s));
        const ChannelImport::Loaded b = chosen(db, u"SD_777.xml"_s, {f.cageF1, f.cageK1});
        const qint64 reservations = count(db, u"SELECT COUNT(*) FROM tblReservations"_s);
        const qint64 rents = count(db, u"SELECT COUNT(*) FROM tblRents"_s);
        const qint64 marks = count(db, u"SELECT COUNT(*) FROM tblWebCheckDates"_s);
        const ChannelImport::Attempt a = make(db, b, f.custJanssens, 0, u"SD_777.xml"_s);
        QVERIFY(!a.ok);
        QCOMPARE(a.refusal, u"DUBBELE RESEVATIE: Kooi 1"_s);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblReservations"_s), reservations);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRents"_s), rents);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblWebCheckDates"_s), marks);
        QCOMPARE(XmlFiles::Find(db, u"SD_777.xml"_s)->state, XmlFiles::kNew);
        QVERIFY(TestEnv::AppLogLines().last().contains(u"New Web Reservation: "_s));  // the log line stays
    }

    // A modified booking replaces the stays the channel made in its reservation, which keeps its
    // number; extras that pointed at an old stay point at none, and old and new days are marked.
    // A stay the desk added stays, with its extras, and the user is told so.
    void modifiedBookingUpdates()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        StoreBooking(db, u"SD_888.xml"_s, twoRooms(), XmlFiles::kModified);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = 'SD_888.xml'"_s, {{u":r"_s, f.resOption}});
        const qint64 desk = db.Insert(u"tblRents"_s, {{u"ResID"_s, f.resOption}, {u"ItemID"_s, f.cageK2}, {u"DateFrom"_s, QDateTime(QDate(2027, 1, 2), QTime(12, 0))},
                                                      {u"DateTo"_s, QDateTime(QDate(2027, 1, 4), QTime(12, 0))}, {u"AnimalCount"_s, 1}});
        const qint64 deskExtra = db.Insert(u"tblHires"_s, {{u"ResID"_s, f.resOption}, {u"ForRentID"_s, desk}, {u"Name1"_s, u"Wandelen"_s},
                                                          {u"DateFrom"_s, QDateTime(QDate(2027, 1, 2), QTime(0, 0))}, {u"TimeTotal"_s, 1.0}, {u"Price"_s, 5.0},
                                                          {u"SubTotal"_s, 5.0}});
        db.Execute(u"DELETE FROM tblWebCheckDates"_s);
        const ChannelImport::Loaded b = chosen(db, u"SD_888.xml"_s, {f.cageF1, f.cageK1});
        db.Execute(u"UPDATE tblRents SET BookingID = :l WHERE ID = :r"_s, {{u":l"_s, ChannelImport::ChannelLink(*b.booking)}, {u":r"_s, f.rentOption}});
        const QString resNum = db.Scalar(u"SELECT ResNum FROM tblReservations WHERE ID = :r"_s, {{u":r"_s, f.resOption}}).toString();
        const ChannelImport::Attempt a = make(db, b, f.custJanssens, f.resOption, u"SD_888.xml"_s);
        QVERIFY2(a.ok, qPrintable(a.refusal));
        QCOMPARE(a.resId, f.resOption);
        QCOMPARE(a.resNum, resNum);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRents WHERE ID = :r"_s, {{u":r"_s, f.rentOption}}), 0);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :r"_s, {{u":r"_s, f.rentOption}}), 0);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRents WHERE ResID = :r"_s, {{u":r"_s, f.resOption}}), 3);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRents WHERE ID = :r AND ItemID = :c"_s, {{u":r"_s, desk}, {u":c"_s, f.cageK2}}), 1);
        QCOMPARE(db.Scalar(u"SELECT ForRentID FROM tblHires WHERE ID = :h"_s, {{u":h"_s, f.hireDaily}}).toLongLong(), 0);
        QCOMPARE(db.Scalar(u"SELECT ForRentID FROM tblHires WHERE ID = :h"_s, {{u":h"_s, deskExtra}}).toLongLong(), desk);
        QCOMPARE(a.kept, QString::fromLatin1(ChannelImport::kKeptStays) + u"\nKooi 2: 02/01/2027 12:00 - 04/01/2027 12:00"_s);
        // The old stay on C1 (20/12 - 23/12) was a cat cage: its days are marked again for the sale.
        QVERIFY(count(db, u"SELECT COUNT(*) FROM tblWebCheckDates WHERE TypeID = :t AND CheckDate = :d"_s,
                      {{u":t"_s, f.typeCats}, {u":d"_s, QDateTime(QDate(2026, 12, 21), QTime(0, 0))}})
                > 0);
        QCOMPARE(XmlFiles::Find(db, u"SD_888.xml"_s)->state, XmlFiles::kReserved);
        QVERIFY(TestEnv::AppLogLines().last().contains(u"Update Web Reservation: "_s));
    }

    // The channel's cancellation: a "C" number, state "C", the dated remark, stays and extras gone,
    // payments kept, the days marked, every file row of the reservation carried out; a second
    // run (another desk) does nothing.
    void cancellation()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        db.Insert(u"tblPayments"_s, {{u"ResID"_s, f.resOption}, {u"Type"_s, u"CASH"_s}, {u"Total"_s, 15.0}});
        StoreBooking(db, u"SD_555.xml"_s, twoRooms(), XmlFiles::kCancelledAtChannel);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = 'SD_555.xml'"_s, {{u":r"_s, f.resOption}});
        XmlFiles::Insert(db, u"SD_556.xml"_s);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r, State = 1 WHERE FileName = 'SD_556.xml'"_s, {{u":r"_s, f.resOption}});
        db.Execute(u"DELETE FROM tblWebCheckDates"_s);
        QVERIFY(ChannelImport::CancelReservation(db, f.resOption, u"R000003"_s, u"SD_555.xml"_s));
        Recordset res = db.Open(u"SELECT * FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resOption}});
        QVERIFY(QRegularExpression(u"^C\\d{6}$"_s).match(res.Text(u"CancelNum"_s)).hasMatch());
        QCOMPARE(res.Text(u"ResState"_s), u"C"_s);
        QVERIFY(res.Text(u"ResRemark"_s).endsWith(u"WEB Annulatie: 12/12/26"_s));
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRents WHERE ResID = :r"_s, {{u":r"_s, f.resOption}}), 0);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblHires WHERE ResID = :r"_s, {{u":r"_s, f.resOption}}), 0);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :r"_s, {{u":r"_s, f.resOption}}), 1);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblXmlFiles WHERE ResID = :r AND State = -2"_s, {{u":r"_s, f.resOption}}), 2);
        QVERIFY(count(db, u"SELECT COUNT(*) FROM tblWebCheckDates WHERE TypeID = :t"_s, {{u":t"_s, f.typeCats}}) > 0);
        QVERIFY(TestEnv::AppLogLines().last().contains(u"Annulatie: via WEB "_s));

        const QString cancelNum = res.Text(u"CancelNum"_s);
        QVERIFY(!ChannelImport::CancelReservation(db, f.resOption, u"R000003"_s, u"SD_555.xml"_s));
        QCOMPARE(db.Scalar(u"SELECT CancelNum FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resOption}}).toString(), cancelNum);
    }

    void exportedReservationKept_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("modification") << XmlFiles::kModified;
        QTest::newRow("cancellation") << XmlFiles::kCancelledAtChannel;
    }
    // The channel's modification or cancellation of a reservation whose invoice went to the
    // accounting package (here by another desk after the fetch) is refused and logged: its stays,
    // extras, state and number stay, and the booking's row still waits.
    void exportedReservationKept()
    {
        QFETCH(int, state);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QString file = u"SD_999.xml"_s;
        StoreBooking(db, file, twoRooms(), state);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = :f"_s, {{u":r"_s, f.resOption}, {u":f"_s, file}});
        const ChannelImport::Loaded b = chosen(db, file, {f.cageC1, f.cageF1});
        QVERIFY(b.ok);
        env.OpenAnother()->Execute(u"UPDATE tblReservations SET AccountTimeStamp = :t WHERE ID = :id"_s,
                                   {{u":t"_s, QDateTime(QDate(2026, 12, 12), QTime(0, 0))}, {u":id"_s, f.resOption}});
        const auto snapshot = [&] {
            QStringList rows;
            for (const char* sql : {"SELECT ID, ItemID, DateFrom, DateTo FROM tblRents WHERE ResID = :r ORDER BY ID",
                                    "SELECT ID, ForRentID FROM tblHires WHERE ResID = :r ORDER BY ID",
                                    "SELECT ResState, ResNum, CancelNum, ResRemark, DateFrom FROM tblReservations WHERE ID = :r",
                                    "SELECT State, PrevState FROM tblXmlFiles WHERE ResID = :r"}) {
                Recordset rs = db.Open(QString::fromLatin1(sql), {{u":r"_s, f.resOption}});
                for (; !rs.IsEOF(); rs.MoveNext()) {
                    QStringList cells;
                    for (const QString& name : rs.FieldNames())
                        cells << rs.Text(name);
                    rows << cells.join(u'|');
                }
            }
            return rows;
        };
        const QStringList before = snapshot();
        QString refusal;
        try {
            if (state == XmlFiles::kModified)
                make(db, b, f.custJanssens, f.resOption, file);
            else
                ChannelImport::CancelReservation(db, f.resOption, u"R000003"_s, file);
        } catch (const DbError& e) {
            refusal = e.description;
        }
        QCOMPARE(refusal, QString::fromUtf8(modCamp::kAccountingExportedRefusal));
        QCOMPARE(db.TransLevel(), 0);
        QCOMPARE(snapshot(), before);
        QVERIFY(ChannelFixture::ErrLog(env.dataPath()).contains(u"via WEB niet uitgevoerd\t"_s + file + u": "_s + refusal));
    }

    // A booking whose card opens anywhere (sealed before the database had a key of its own), taken
    // over at a workstation without the database's key: the card cannot be stored there, so the
    // take-over is refused with the Dutch message and writes nothing; at the workstation with
    // the key it goes through with the card sealed. A booking without a card needs no key.
    void cardNotStoredWithoutTheKey()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QString file = u"SD_777.xml"_s;
        StoreBooking(db, file, twoRooms());
        db.Execute(u"UPDATE tblXmlFiles SET CC = :cc, CVC = :cvc WHERE FileName = :f"_s,
                   {{u":cc"_s, modMath::EncryptText(u"4111111111111111"_s)}, {u":cvc"_s, modMath::EncryptText(u"123"_s)}, {u":f"_s, file}});
        WorkstationWithoutCardKey workstation(db);
        const ChannelImport::Loaded b = chosen(db, file, {f.cageC1, f.cageF1});
        QVERIFY(b.ok);
        const ChannelImport::Form form = ChannelImport::FormOf(db, *b.booking);
        QCOMPARE(form.ccNum, u"4111111111111111"_s);
        const qint64 reservations = count(db, u"SELECT COUNT(*) FROM tblReservations"_s);
        const ChannelImport::Attempt a = make(db, b, f.custJanssens, 0, file);
        QVERIFY(!a.ok);
        QCOMPARE(a.refusal, modMath::CardSealRefusedMessage());
        QCOMPARE(db.TransLevel(), 0);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblReservations"_s), reservations);
        QCOMPARE(XmlFiles::Find(db, file)->state, XmlFiles::kNew);
        QCOMPARE(ChannelImport::CardRefusal(form, 0), modMath::CardSealRefusedMessage());
        ChannelImport::Form noCard = form;
        noCard.ccNum.clear();
        noCard.ccCvc.clear();
        QCOMPARE(ChannelImport::CardRefusal(noCard, 0), QString());

        WorkstationWithoutCardKey::TakeKey();
        const ChannelImport::Attempt made = make(db, b, f.custJanssens, 0, file);
        QVERIFY2(made.ok, qPrintable(made.refusal));
        const QString stored = db.Scalar(u"SELECT CCNum FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, made.resId}}).toString();
        QVERIFY(modMath::IsEncrypted(stored));
        QCOMPARE(modMath::GetCardNumber(stored), u"4111111111111111"_s);
    }

    // Two workstations taking the same booking over: the second finds it made and writes nothing.
    void twoWorkstationsOneReservation()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        StoreBooking(db, u"SD_777.xml"_s, twoRooms());
        std::unique_ptr<Database> other = env.OpenAnother();
        const ChannelImport::Loaded mine = chosen(db, u"SD_777.xml"_s, {f.cageC1, f.cageF1});
        const ChannelImport::Loaded theirs = chosen(*other, u"SD_777.xml"_s, {f.cageC1, f.cageF1});
        const qint64 before = count(db, u"SELECT COUNT(*) FROM tblReservations"_s);
        QVERIFY(make(db, mine, f.custJanssens, 0, u"SD_777.xml"_s).ok);
        const ChannelImport::Attempt second = make(*other, theirs, f.custDupont, 0, u"SD_777.xml"_s);
        QVERIFY(!second.ok);
        QCOMPARE(second.refusal, QString::fromLatin1(ChannelImport::kTakenElsewhere));
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblReservations"_s), before + 1);
    }

    // The channel cancels or changes a booking while the window shows it (another connection
    // writes as a fetch does): "Reserveren" writes nothing and says why, and what is left of the
    // booking is as the channel left it. A changed booking, read again, is taken over as it now is.
    void bookingChangedMeanwhile_data()
    {
        QTest::addColumn<int>("shownState");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("gone");
        QTest::newRow("new booking cancelled: row and file gone") << XmlFiles::kNew << u"cancel"_s << true;
        QTest::newRow("new booking modified: file and row written again") << XmlFiles::kNew << u"modify"_s << false;
        QTest::newRow("modified booking modified again") << XmlFiles::kModified << u"modify"_s << false;
        QTest::newRow("modified booking cancelled at the channel") << XmlFiles::kModified << u"cancelMade"_s << false;
    }
    void bookingChangedMeanwhile()
    {
        QFETCH(int, shownState);
        QFETCH(QString, change);
        QFETCH(bool, gone);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        const QString file = u"SD_777.xml"_s;
        const qint64 updateResId = shownState == XmlFiles::kModified ? f.resOption : 0;
        StoreBooking(db, file, twoRooms(), shownState);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = :f"_s, {{u":r"_s, updateResId}, {u":f"_s, file}});
        const ChannelImport::Loaded shown = chosen(db, file, {f.cageC1, f.cageF1});
        QVERIFY(shown.ok);
        // The reservation's stay is the channel's, so a modification replaces it.
        db.Execute(u"UPDATE tblRents SET BookingID = :l WHERE ResID = :r"_s, {{u":l"_s, ChannelImport::ChannelLink(*shown.booking)}, {u":r"_s, updateResId}});

        std::unique_ptr<Database> fetch = env.OpenAnother();
        const QByteArray modified = twoRooms(u"2027-01-04"_s, u"2027-01-07"_s);
        if (change == u"cancel"_s) {
            XmlFiles::Remove(*fetch, file);
            XmlFiles::RemoveFile(file);
        } else if (change == u"cancelMade"_s) {
            XmlFiles::SetState(*fetch, file, XmlFiles::kCancelledAtChannel);
        } else {
            ImportFixture::RewriteBooking(file, modified);
            XmlFiles::SetState(*fetch, file, shownState);
        }

        const qint64 reservations = count(db, u"SELECT COUNT(*) FROM tblReservations"_s);
        const qint64 rents = count(db, u"SELECT COUNT(*) FROM tblRents"_s);
        const qint64 marks = count(db, u"SELECT COUNT(*) FROM tblWebCheckDates"_s);
        const QString resRemark = db.Scalar(u"SELECT ResRemark FROM tblReservations WHERE ID = :r"_s, {{u":r"_s, f.resOption}}).toString();
        const ChannelImport::Attempt a = make(db, shown, f.custJanssens, updateResId, file);
        QVERIFY(!a.ok);
        QVERIFY(a.changed);
        QCOMPARE(a.refusal, QString::fromLatin1(gone ? ChannelImport::kGoneMeanwhile : ChannelImport::kChangedMeanwhile));
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblReservations"_s), reservations);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblRents"_s), rents);
        QCOMPARE(count(db, u"SELECT COUNT(*) FROM tblWebCheckDates"_s), marks);
        QCOMPARE(db.Scalar(u"SELECT ResRemark FROM tblReservations WHERE ID = :r"_s, {{u":r"_s, f.resOption}}).toString(), resRemark);
        const auto row = XmlFiles::Find(db, file);
        QCOMPARE(bool(row), !gone);
        if (change == u"cancelMade"_s)
            QCOMPARE(row->state, XmlFiles::kCancelledAtChannel);
        if (change != u"modify"_s)
            return;
        QCOMPARE(row->state, shownState);
        QCOMPARE(ImportFixture::ReadBooking(file), modified);

        // Shown again, the booking as the channel now has it is taken over.
        const ChannelImport::Loaded again = chosen(db, file, {f.cageC1, f.cageF1});
        const ChannelImport::Attempt b = make(db, again, f.custJanssens, updateResId, file);
        QVERIFY2(b.ok, qPrintable(b.refusal));
        QCOMPARE(DbParseDate(db.Scalar(u"SELECT MIN(DateFrom) FROM tblRents WHERE ResID = :r"_s, {{u":r"_s, b.resId}})).date(), QDate(2027, 1, 4));
    }

    // The free cages of a booked room: taken, out of order, garage, inactive and unplaced cages
    // are left out, and so are the cages chosen for the booking's other rooms; partner days count
    // only when asked.
    void freeCages()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        StoreBooking(db, u"SD_777.xml"_s, twoRooms(u"2026-12-15"_s, u"2026-12-16"_s));
        const ChannelImport::Loaded l = chosen(db, u"SD_777.xml"_s, {f.cageC1, 0});
        const clsReservation* b = l.booking.get();
        const auto codes = [&](const QList<ChannelImport::Cage>& cages) {
            QStringList c;
            for (const auto& cage : cages)
                c << cage.code;
            return c;
        };
        QCOMPARE(codes(ChannelImport::FreeCages(db, *b, QString(), true, 0, 0, false)), (QStringList{u"K2"_s, u"K3"_s, u"F1"_s}));
        QCOMPARE(codes(ChannelImport::FreeCages(db, *b, QString(), true, f.cageC1, 0, false)), (QStringList{u"K2"_s, u"K3"_s, u"C1"_s, u"F1"_s}));
        QCOMPARE(codes(ChannelImport::FreeCages(db, *b, u"kattenkooi"_s, false, f.cageC1, 0, false)), (QStringList{u"C1"_s}));
        // A modification replaces only the stays the channel made: the desk's stay on K1 still holds it.
        QCOMPARE(codes(ChannelImport::FreeCages(db, *b, QString(), true, 0, f.resConfirmed, false)), (QStringList{u"K2"_s, u"K3"_s, u"F1"_s}));
        db.Execute(u"UPDATE tblRents SET BookingID = 'WEB Stardekk 777' WHERE ID = :r"_s, {{u":r"_s, f.rentConfirmedK1}});
        QCOMPARE(codes(ChannelImport::FreeCages(db, *b, QString(), true, 0, f.resConfirmed, false)), (QStringList{u"K1"_s, u"K2"_s, u"K3"_s, u"F1"_s}));
        StoreBooking(db, u"SD_778.xml"_s, twoRooms(u"2026-12-27"_s, u"2026-12-29"_s));
        const ChannelImport::Loaded lateLoaded = chosen(db, u"SD_778.xml"_s, {0, 0});
        const clsReservation* late = lateLoaded.booking.get();
        QVERIFY(codes(ChannelImport::FreeCages(db, *late, QString(), true, 0, 0, false)).contains(u"F1"_s));
        QVERIFY(!codes(ChannelImport::FreeCages(db, *late, QString(), true, 0, 0, true)).contains(u"F1"_s));
    }

    // Generated hotels: for bookings of one to three nights over the year end, the window lists of
    // each booked type exactly the cages the take-over accepts for the booking's dates, and the
    // take-over's check is the rule of a free cage for a cage and its linked cage.
    void freeCagesAreWhatTheTakeOverAccepts_data()
    {
        GeneratedChannelHotel::SeedRows(20);
    }
    void freeCagesAreWhatTheTakeOverAccepts()
    {
        QFETCH(quint32, seed);
        TestEnv env;
        Database& db = env.db();
        Clock::SetNow(QDateTime(QDate(2026, 12, 24), QTime(10, 0)));
        MParams::LoadParams();
        const int days = 14;
        const GeneratedChannelHotel h(db, seed, Clock::Today(), days);
        QRandomGenerator pick(seed);
        clsReservation booking(db);
        booking.HotelID = QString::fromLatin1(ChannelImport::kStardekk);
        booking.BookingNumber = u"900"_s;
        for (int i = 0; i < 6; ++i) {
            const int first = int(pick.bounded(-1, days));
            booking.Arrivaldate = h.Day(first);
            booking.Departuredate = h.Day(first + int(pick.bounded(1, 4)));
            for (const GeneratedChannelHotel::Room& r : h.Rooms()) {
                QList<qint64> listed;
                for (const ChannelImport::Cage& c : ChannelImport::FreeCages(db, booking, r.type, false, 0, 0, false))
                    listed << c.id;
                QCOMPARE(listed, h.Accepted(r, booking.Arrivaldate, booking.Departuredate));
            }
        }

        // The booking check of a stay on a cage with a linked cage (any other cage of the hotel:
        // passive ones, ones out of order, ones other stays hold as linked cage) answers as the
        // rule of a free cage does for both cages, over morning and afternoon arrivals.
        const QString sql = u"WITH P AS (SELECT CAST(:f AS TEXT) AS F, CAST(:t AS TEXT) AS T) SELECT COUNT(*) FROM P CROSS JOIN tblCages C "
                            "WHERE C.ID IN (:a, :b) AND %1"_s.arg(CageFree::Free(db, u"C"_s, u"P.F"_s, u"P.T"_s));
        const QList<qint64>& cages = h.Cages();
        int compared = 0, refused = 0;
        for (int i = 0; i < 4; ++i) {
            const int first = int(pick.bounded(-1, days));
            const QDateTime from(h.Day(first).date(), QTime(pick.bounded(2) ? 12 : 0, 0));
            const QDateTime to(h.Day(first + int(pick.bounded(1, 4))).date(), QTime(pick.bounded(2) ? 12 : 0, 0));
            for (qint64 cage : cages) {
                for (int k = 0; k < 3; ++k) {
                    const qint64 linked = k == 0 ? 0 : cages[int(pick.bounded(cages.size()))];
                    if (linked == cage)
                        continue;
                    const qint64 freeOnes = db.Scalar(sql, {{u":f"_s, from}, {u":t"_s, to}, {u":a"_s, cage}, {u":b"_s, linked == 0 ? cage : linked}}).toLongLong();
                    QString name, why;
                    const bool accepted = modCamp::NoDoubleRent(db, 0, cage, linked, name, 0, 1, from, to, &why, true);
                    QVERIFY2(accepted == (freeOnes == (linked == 0 ? 1 : 2)),
                             qPrintable(u"cage %1 linked %2 from %3 to %4: %5"_s.arg(cage).arg(linked).arg(from.toString(Qt::ISODate),
                                                                                                            to.toString(Qt::ISODate), why)));
                    ++compared;
                    refused += accepted ? 0 : 1;
                }
            }
        }
        // Some hotels refuse every stay asked (closed or full on those days): both answers occur
        // over the seeds, not in each.
        QVERIFY(compared > 0);
        Q_UNUSED(refused);
    }

    // The guest against the register: a customer just made takes every box; an existing one
    // whose first name differs only in case raises no question and takes the contact data; a
    // different street is asked about with the stored value.
    void customerReconciliation()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        ChannelImport::Guest g{{0, u"Claes"_s}, {1, u"An"_s}, {7, u"Kerkstraat 1"_s}, {9, u"an@claes.be"_s}, {13, u"België"_s}};
        const qint64 fresh = db.Insert(u"tblCustomers"_s, {{u"LastName"_s, u"nieuw gast"_s}});
        QVERIFY(ChannelImport::ReconcileCustomer(db, fresh, g).created);
        Recordset c = db.Open(u"SELECT * FROM tblCustomers WHERE ID = :id"_s, {{u":id"_s, fresh}});
        QCOMPARE(c.Text(u"LastName"_s), u"Claes"_s);
        QCOMPARE(c.Text(u"Street"_s), u"Kerkstraat 1"_s);
        QCOMPARE(c.Text(u"EMail"_s), u"an@claes.be"_s);

        ChannelImport::Guest same = g;
        same[1] = u"AN"_s;
        same[9] = u"nieuw@claes.be"_s;
        same[10].clear();
        db.Execute(u"UPDATE tblCustomers SET Telephone = '0471' WHERE ID = :id"_s, {{u":id"_s, fresh}});
        QVERIFY(ChannelImport::ReconcileCustomer(db, fresh, same).differences.isEmpty());
        QCOMPARE(same.value(10), u"0471"_s);
        QCOMPARE(db.Scalar(u"SELECT EMail FROM tblCustomers WHERE ID = :id"_s, {{u":id"_s, fresh}}).toString(), u"nieuw@claes.be"_s);

        ChannelImport::Guest moved = g;
        moved[7] = u"Markt 2"_s;
        moved[9] = u"ander@claes.be"_s;
        const auto r = ChannelImport::ReconcileCustomer(db, fresh, moved);
        QCOMPARE(r.differences, (QStringList{u"Adres: Kerkstraat 1"_s}));
        QCOMPARE(db.Scalar(u"SELECT EMail FROM tblCustomers WHERE ID = :id"_s, {{u":id"_s, fresh}}).toString(), u"nieuw@claes.be"_s);
        QVERIFY(ChannelImport::DifferencesQuestion(r.differences).startsWith(u"Gegevens verschillen:\nAdres: Kerkstraat 1\n\nDatabank aanpassen?"_s));
        // Another desk changes the street while the question is open: "Ja" overwrites nothing
        // and says what changed.
        env.OpenAnother()->Execute(u"UPDATE tblCustomers SET Street = 'Kerkstraat 3' WHERE ID = :id"_s, {{u":id"_s, fresh}});
        const QString refused = ChannelImport::OverwriteCustomer(db, fresh, moved, r.read);
        QVERIFY2(refused.contains(u"Kerkstraat 3"_s) && refused.contains(u"De klant werd niet aangepast."_s), qPrintable(refused));
        QCOMPARE(db.Scalar(u"SELECT Street FROM tblCustomers WHERE ID = :id"_s, {{u":id"_s, fresh}}).toString(), u"Kerkstraat 3"_s);
        QCOMPARE(db.TransLevel(), 0);
        ChannelImport::OverwriteCustomer(db, fresh, moved);
        QCOMPARE(db.Scalar(u"SELECT Street FROM tblCustomers WHERE ID = :id"_s, {{u":id"_s, fresh}}).toString(), u"Markt 2"_s);
        Q_UNUSED(f);
    }
};

QTEST_MAIN(ChannelImportTest)
#include "ChannelImport_test.moc"
