#include "channels/ChannelImport.h"
#include "channels/StardekkFetch.h"
#include "channels/XmlFiles.h"
#include "channels/clsReservation.h"
#include "core/settings/MParams.h"
#include "core/util/modMathCrypto.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using StardekkFetch::Caller;

namespace {
const QString kPath = u"/plugins/reservations.asp"_s;

QByteArray booking(const QString& id, const QString& status, const QString& card = u"4111 1111 1111 1111"_s)
{
    QString s = u"<reservation><id>"_s + id + u"</id>"_s;
    if (!status.isEmpty())
        s += u"<status>"_s + status + u"</status>"_s;
    s += u"<customer><last_name>Claes</last_name><cc_number>"_s + card + u"</cc_number><cc_cvc>321</cc_cvc><cc_type>VISA</cc_type>"
         "<cc_name>A CLAES</cc_name><cc_expiration_date>2028-05-31</cc_expiration_date></customer>"
         "<accommodation><id>101</id><arrival_date>2026-12-20</arrival_date><departure_date>2026-12-23</departure_date>"
         "<totalprice>90.00</totalprice><price/></accommodation></reservation>"_s;
    return s.toUtf8();
}

QByteArray answer(const QList<QByteArray>& bookings)
{
    QByteArray a = "<?xml version=\"1.0\"?><answer><reservations>";
    for (const QByteArray& b : bookings)
        a += b;
    return a + "</reservations></answer>";
}

QString path(const QString& file) { return QDir(XmlFiles::Folder()).filePath(file); }

void setRow(Database& db, const QString& file, int state)
{
    XmlFiles::Insert(db, file);
    db.Execute(u"UPDATE tblXmlFiles SET State = :s WHERE FileName = :f"_s, {{u":s"_s, state}, {u":f"_s, file}});
}
}  // namespace

class StardekkFetchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        TAVO_REQUIRE_CHANNEL_CERTS();
    }

    // The fetch of all waiting bookings asks the channel manager with the logins, stores each
    // booking and records when it fetched; the password shows up in no log.
    void fetchAllRequestAndStore()
    {
        TestEnv env;
        FixtureHotel::Build(env.db());
        FakeChannelServer server(ChannelFixture::Certs());
        ChannelFixture::PointAt(server);
        server.SetAnswer(kPath, answer({booking(u"A1"_s, u"new"_s)}));
        const StardekkFetch::Outcome out = StardekkFetch::GetFromStardekk(env.db(), QString(), Caller::Timer);
        QCOMPARE(server.Requests().size(), 1);
        QCOMPARE(server.Requests().first().path, kPath);
        QCOMPARE(server.Requests().first().xml, u"<request><logis_id>H</logis_id><username>U</username><password>P</password></request>"_s);
        QVERIFY(out.stored);
        QVERIFY(QFile::exists(path(u"SD_A1.xml"_s)));
        QCOMPARE(XmlFiles::Find(env.db(), u"SD_A1.xml"_s)->state, 0);
        QCOMPARE(MParams::GetParam(u"WEB_LAST_GET"_s), u"12/12/2026 10:00:00"_s);

        server.SetAnswer(kPath, "<html>HTTP Error 500</html", 500);
        ChannelFixture::SetChannelParam(ChannelKeys::STARDEKK_PASSWORD, u"Geheim&1"_s);
        QVERIFY(!StardekkFetch::GetFromStardekk(env.db(), QString(), Caller::Timer).stored);
        QCOMPARE(server.Requests().last().xml, u"<request><logis_id>H</logis_id><username>U</username><password>Geheim&amp;1</password></request>"_s);
        QVERIFY(ChannelFixture::ErrLog(env.dataPath()).contains(u"frmMain:GetFromStardekk\t"_s));
        QVERIFY(!ChannelFixture::ErrLog(env.dataPath()).contains(u"Geheim"_s));
    }

    // The card number and code never reach the stored file; the row holds them sealed, and the
    // reader of the file finds them there.
    void cardOnlyInRowSealed()
    {
        TestEnv env;
        StardekkFetch::ReadAnswer(env.db(), answer({booking(u"C7"_s, u"new"_s)}), Caller::Timer, QString());
        const QByteArray file = ChannelFixture::ReadFile(path(u"SD_C7.xml"_s));
        QVERIFY(file.contains("<last_name>Claes</last_name>"));
        QVERIFY(!file.contains("4111"));
        QVERIFY(!file.contains("321"));
        const auto row = XmlFiles::Find(env.db(), u"SD_C7.xml"_s);
        QVERIFY(row);
        QVERIFY(modMath::IsEncrypted(row->cc));
        QVERIFY(modMath::IsEncrypted(row->cvc));
        QCOMPARE(modMath::GetCardNumber(row->cc), u"4111 1111 1111 1111"_s);
        QCOMPARE(modMath::DecryptText(row->cvc), u"321"_s);
        QCOMPARE(row->ccType, u"VISA"_s);
        QCOMPARE(row->ccDate.date(), QDate(2028, 5, 31));
        ChannelXmlDoc doc;
        QVERIFY(doc.Parse(file));
        clsReservation r(env.db());
        r.HotelID = u"Stardekk"_s;
        r.Load(doc.Root());
        QCOMPARE(r.CCNumber(), u"4111111111111111"_s);
        QCOMPARE(r.CCCode(), u"321"_s);
    }

    void merge_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("current");  // -9: no row
        QTest::addColumn<int>("state");    // -9: no row after
        QTest::addColumn<int>("prevState");
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("log");
        QTest::newRow("new, no row") << u"new"_s << -9 << 0 << 0 << true << QString();
        QTest::newRow("new over 2") << u"new"_s << 2 << 2 << 2 << true << QString();
        QTest::newRow("new over 1 refused") << u"new"_s << 1 << 1 << 0 << false << u"GetFromStardekk, attemp to overwrite State 1 with 0\tSD_M1.xml"_s;
        QTest::newRow("new over -2 refused") << u"new"_s << -2 << -2 << 0 << false << u"attemp to overwrite State -2 with 0"_s;
        QTest::newRow("modified, no row") << u"modified"_s << -9 << 0 << 0 << true << u"GetFromStardekk, modify of unknown Web-Reservation SD_M1.xml"_s;
        QTest::newRow("modified over 0") << u"modified"_s << 0 << 0 << 0 << true << QString();
        QTest::newRow("modified over 1") << u"modified"_s << 1 << 2 << 1 << true << QString();
        QTest::newRow("modified over -1 refused") << u"modified"_s << -1 << -1 << 0 << false << u"attemp to overwrite State -1 with 2"_s;
        QTest::newRow("cancelled, no row") << u"cancelled"_s << -9 << -9 << 0 << false << u"removal of unknown Web-Reservation SD_M1.xml by Cancelation"_s;
        QTest::newRow("cancelled over 0") << u"cancelled"_s << 0 << -9 << 0 << false << u"removal of not processed Web-Reservation SD_M1.xml by Cancelation"_s;
        QTest::newRow("deleted over 1") << u"deleted"_s << 1 << -1 << 1 << true << QString();
        QTest::newRow("cancelled over -2") << u"cancelled"_s << -2 << -2 << 0 << false << QString();
        QTest::newRow("no status counts as new") << QString() << -9 << 0 << 0 << true << QString();
    }
    // The channel's status merged with the stored state: what is stored, what the row says after,
    // and the error-log line.
    void merge()
    {
        QFETCH(QString, status);
        QFETCH(int, current);
        QFETCH(int, state);
        QFETCH(int, prevState);
        QFETCH(bool, file);
        QFETCH(QString, log);
        TestEnv env;
        const QString name = u"SD_M1.xml"_s;
        if (current != -9)
            setRow(env.db(), name, current);
        // A file left from before: a refusal or removal deletes it.
        if (current != -9) {
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<old/>");
        }
        StardekkFetch::ReadAnswer(env.db(), answer({booking(u"M1"_s, status)}), Caller::Timer, QString());
        const auto row = XmlFiles::Find(env.db(), name);
        QCOMPARE(row ? row->state : -9, state);
        if (row && state != current)
            QCOMPARE(row->prevState, prevState);
        QCOMPARE(QFile::exists(path(name)) && ChannelFixture::ReadFile(path(name)) != "<old/>", file);
        const QString errLog = ChannelFixture::ErrLog(env.dataPath());
        if (log.isEmpty())
            QVERIFY2(!errLog.contains(u"GetFromStardekk"_s), qPrintable(errLog));
        else
            QVERIFY2(errLog.contains(log), qPrintable(errLog));
    }

    // A long answer is merged as its bookings come: more bookings than one statement names take
    // their states, and a booking sent twice is merged against what the first one left.
    void longAnswerMergedInOrder()
    {
        TestEnv env;
        QList<QByteArray> bookings;
        for (int i = 0; i < 150; ++i) {
            setRow(env.db(), u"SD_L%1.xml"_s.arg(i), 1);
            bookings << booking(u"L%1"_s.arg(i), u"modified"_s);
        }
        bookings << booking(u"D1"_s, u"new"_s) << booking(u"D1"_s, u"cancelled"_s) << booking(u"E1"_s, u"new"_s);
        StardekkFetch::ReadAnswer(env.db(), answer(bookings), Caller::Timer, QString());
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles WHERE FileName LIKE 'SD_L%' AND State = 2 AND PrevState = 1"_s).toInt(), 150);
        QVERIFY(!XmlFiles::Find(env.db(), u"SD_D1.xml"_s));
        QVERIFY(!QFile::exists(path(u"SD_D1.xml"_s)));
        const auto e1 = XmlFiles::Find(env.db(), u"SD_E1.xml"_s);
        QVERIFY(e1);
        QCOMPARE(e1->state, 0);
        QCOMPARE(modMath::GetCardNumber(e1->cc), u"4111 1111 1111 1111"_s);
        QCOMPARE(e1->ccDate.date(), QDate(2028, 5, 31));
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), 151);
    }

    // A fetch by id that finds nothing removes the row and the reservation's channel link and
    // tells the user; the same answer to a fetch of all changes nothing.
    void bookingNotFound()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        FakeChannelServer server(ChannelFixture::Certs());
        ChannelFixture::PointAt(server);
        setRow(env.db(), u"SD_N9.xml"_s, 1);
        env.db().Execute(u"UPDATE tblReservations SET RegistrationType = 'WEB Stardekk N9' WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}});
        server.SetAnswer(kPath, "<reservations />");
        StardekkFetch::GetFromStardekk(env.db(), QString(), Caller::Window);
        QVERIFY(XmlFiles::Find(env.db(), u"SD_N9.xml"_s));
        QString hooked;
        StardekkFetch::SetNotFoundHook([&](const QString& id) { hooked = id; });
        const StardekkFetch::Outcome out = StardekkFetch::GetFromStardekk(env.db(), u"N9"_s, Caller::Window);
        StardekkFetch::SetNotFoundHook({});
        QCOMPARE(server.Requests().last().xml, u"<request><logis_id>H</logis_id><username>U</username><password>P</password><id>N9</id></request>"_s);
        QVERIFY(out.notFound);
        QCOMPARE(hooked, u"N9"_s);
        QVERIFY(!XmlFiles::Find(env.db(), u"SD_N9.xml"_s));
        QCOMPARE(env.db().Scalar(u"SELECT RegistrationType FROM tblReservations WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}}).toString(), QString());
        QCOMPARE(env.Messages().last(), u"Boeking N9 niet terug gevonden !!!"_s);
        QVERIFY(TestEnv::AppLogLines().last().endsWith(u" : GetFromStardekk, BookingNumber:N9 not found on WEB "_s));
    }

    // Ids that could leave the xml folder or change a statement are logged and skipped; the
    // bookings around them are stored.
    void hostileIdsSkipped()
    {
        TestEnv env;
        const int before = env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt();
        StardekkFetch::ReadAnswer(env.db(),
                                  answer({booking(u"../x"_s, u"new"_s), booking(u"1' OR '1"_s, u"new"_s), booking(QString(40 + 1, u'a'), u"new"_s),
                                          booking(u"ok-1_B"_s, u"new"_s)}),
                                  Caller::Timer, QString());
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), before + 1);
        QVERIFY(XmlFiles::Find(env.db(), u"SD_ok-1_B.xml"_s));
        QVERIFY(!QFile::exists(QDir(XmlFiles::Folder()).filePath(u"../x.xml"_s)));
        QVERIFY(!QFile::exists(QDir(XmlFiles::Folder()).filePath(u"SD_../x.xml"_s)));
        const QString errLog = ChannelFixture::ErrLog(env.dataPath());
        QCOMPARE(errLog.count(u"ongeldig boekingsnummer overgeslagen"_s), 3);
        QCOMPARE(XmlFiles::PathOf(u"SD_../x.xml"_s), QString());
        // A fetch by such an id asks nothing.
        QVERIFY(StardekkFetch::GetFromStardekk(env.db(), u"../x"_s, Caller::Window).failed);
    }

    // The window lists the waiting files; a listed row whose file was deleted is fetched again.
    // The whole fetch tells in one summary: the missing files and what fetching them found (a
    // booking with an element the reader does not know, a booking the channel no longer has).
    void listingFetchesMissingFileAgain()
    {
        TestEnv env;
        FakeChannelServer server(ChannelFixture::Certs());
        ChannelFixture::PointAt(server);
        setRow(env.db(), u"SD_L1.xml"_s, 0);
        setRow(env.db(), u"SD_L2.xml"_s, 1);
        setRow(env.db(), u"SD_L3.xml"_s, 0);
        server.SetHandler([](const FakeChannelServer::Request& r) {
            if (r.xml.contains(u"<id>L1</id>"_s)) {
                QByteArray b = booking(u"L1"_s, u"new"_s);
                b.replace("</reservation>", "<surprise>1</surprise></reservation>");
                return FakeChannelServer::Answer{200, answer({b})};
            }
            return FakeChannelServer::Answer{200, "<reservations/>"};
        });
        const StardekkFetch::Outcome out = StardekkFetch::GetFromStardekk(env.db(), QString(), Caller::Window);
        QCOMPARE(out.waiting, QStringList{u"SD_L1.xml"_s});
        QCOMPARE(server.Requests().size(), 3);
        QVERIFY(QFile::exists(path(u"SD_L1.xml"_s)));
        QVERIFY(!XmlFiles::Find(env.db(), u"SD_L3.xml"_s));
        QCOMPARE(env.Messages().size(), 1);
        const QString box = env.Messages().first();
        for (const QString& line : {u"file SD_L1.xml terug ophalen!!!"_s, u"file SD_L3.xml terug ophalen!!!"_s, u"SD_L1.xml: Unknown XMLObj 'surprise'"_s,
                                    u"Boeking L3 niet terug gevonden !!!"_s})
            QVERIFY2(box.contains(line), qPrintable(box));
    }

    void exportedReservationKept_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("why");
        const QString change = QString::fromUtf8(StardekkFetch::kExportedChangeRefused);
        const QString cancel = QString::fromUtf8(StardekkFetch::kExportedCancelRefused);
        QTest::newRow("modified, reservation made") << u"modified"_s << XmlFiles::kReserved << change;
        QTest::newRow("modified again, modification waiting") << u"modified"_s << XmlFiles::kModified << change;
        QTest::newRow("cancelled, reservation made") << u"cancelled"_s << XmlFiles::kReserved << cancel;
        QTest::newRow("deleted, modification waiting") << u"deleted"_s << XmlFiles::kModified << cancel;
        QTest::newRow("cancelled again, cancellation waiting") << u"cancelled"_s << XmlFiles::kCancelledAtChannel << cancel;
    }
    // The channel modifies or cancels a booking whose reservation went to the accounting package:
    // it is not taken (its row and file stay as they were, so the import offers nothing new of
    // it), it is named in the fetch's one summary and logged, and the reservation's stays and
    // extras are untouched. A booking of a reservation not exported in the same answer is taken.
    void exportedReservationKept()
    {
        QFETCH(QString, status);
        QFETCH(int, current);
        QFETCH(QString, why);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        db.Execute(u"UPDATE tblReservations SET AccountTimeStamp = :t WHERE ID = :id"_s,
                   {{u":t"_s, QDateTime(QDate(2026, 12, 5), QTime(0, 0))}, {u":id"_s, f.resOption}});
        const QString file = u"SD_X1.xml"_s;
        setRow(db, file, current);
        setRow(db, u"SD_X2.xml"_s, XmlFiles::kReserved);
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = :f"_s, {{u":r"_s, f.resOption}, {u":f"_s, file}});
        db.Execute(u"UPDATE tblXmlFiles SET ResID = :r WHERE FileName = 'SD_X2.xml'"_s, {{u":r"_s, f.resConfirmed}});
        if (current != XmlFiles::kReserved)
            ChannelFixture::WriteFile(path(file), "<waiting/>");
        const auto count = [&](const char* table) {
            return db.Scalar(u"SELECT COUNT(*) FROM %1 WHERE ResID = :r"_s.arg(QLatin1String(table)), {{u":r"_s, f.resOption}}).toInt();
        };
        const int rents = count("tblRents"), hires = count("tblHires");
        QVERIFY(rents > 0 && hires > 0);

        StardekkFetch::ReadAnswer(db, answer({booking(u"X1"_s, status), booking(u"X2"_s, u"modified"_s)}), Caller::Window, QString());
        const auto row = XmlFiles::Find(db, file);
        QVERIFY(row);
        QCOMPARE(row->state, current);
        QCOMPARE(row->prevState, 0);
        QCOMPARE(ChannelFixture::ReadFile(path(file)), current == XmlFiles::kReserved ? QByteArray() : QByteArray("<waiting/>"));
        QCOMPARE(count("tblRents"), rents);
        QCOMPARE(count("tblHires"), hires);
        QCOMPARE(env.Messages(), QStringList{u"1 boeking niet overgenomen:\n"_s + file + u": "_s + why});
        QVERIFY(ChannelFixture::ErrLog(env.dataPath()).contains(u"GetFromStardekk, niet overgenomen\t"_s + file + u": "_s + why));
        QCOMPARE(XmlFiles::Find(db, u"SD_X2.xml"_s)->state, XmlFiles::kModified);
    }

    // Desk A makes the reservation of a waiting booking while the fetch of desk B receives the
    // booking again: B sees A's reservation (waiting for A's commit where it would read the row),
    // so the booking stays made, its file is not written again and it is not offered a second
    // time. A keeps its transaction open a while after the reservation is written.
    void reservedWhileFetched()
    {
        TestEnv env;
        const FixtureHotel f = FixtureHotel::Build(env.db());
        const QString file = u"SD_R1.xml"_s;
        const QByteArray x = booking(u"R1"_s, u"new"_s).replace("2026-12-20", "2027-01-10").replace("2026-12-23", "2027-01-13");
        StardekkFetch::ReadAnswer(env.db(), answer({x}), Caller::Timer, QString());
        QCOMPARE(XmlFiles::Find(env.db(), file)->state, XmlFiles::kNew);
        Database::SetLockHandler([](const DbError&, int) {
            QThread::msleep(2);
            return true;
        });
        std::atomic<bool> written{false};
        QString madeBy;  // desk A's outcome: "" when made, else why not
        std::thread deskA([&] {
            try {
                std::unique_ptr<Database> a = env.OpenAnother();
                ChannelImport::Loaded l = ChannelImport::LoadBooking(*a, file, QString::fromLatin1(ChannelImport::kStardekk));
                if (!l.ok) {
                    madeBy = l.error;
                    written = true;
                    return;
                }
                for (const auto& [key, room] : l.booking->Rooms())
                    room->RoomID = f.cageF1;
                a->BeginTrans(true);
                const ChannelImport::Attempt made =
                    ChannelImport::MakeReservations(*a, *l.booking, ChannelImport::FormOf(*a, *l.booking), f.custJanssens, 0, file, l.shown);
                madeBy = made.ok ? QString() : made.refusal;
                written = true;
                QThread::msleep(600);
                a->CommitTrans();
                if (made.ok)
                    ChannelImport::RemoveFileAsShown(file, l.shown);
            } catch (const DbError& e) {
                madeBy = e.description;
                written = true;
            }
        });
        while (!written)
            QThread::msleep(5);
        StardekkFetch::ReadAnswer(env.db(), answer({x}), Caller::Timer, QString());
        deskA.join();
        Database::SetLockHandler({});
        QVERIFY2(madeBy.isEmpty(), qPrintable(madeBy));
        const auto row = XmlFiles::Find(env.db(), file);
        QVERIFY(row);
        QCOMPARE(row->state, XmlFiles::kReserved);
        QVERIFY(row->resId != 0);
        QVERIFY(!QFile::exists(path(file)));
        QVERIFY(!ChannelImport::WaitingFiles(env.db()).contains(file));
        QVERIFY(ChannelFixture::ErrLog(env.dataPath()).contains(u"attemp to overwrite State 1 with 0\t"_s + file));
    }

    void unknownElementsOneSummary_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<int>("boxes");
        QTest::newRow("fetch from the window: one summary") << true << 1;
        QTest::newRow("fetch from the timer: no box") << false << 0;
    }
    // Bookings with elements the reader does not know (and a status it does not know) are stored
    // and told in one summary per fetch, never a box each, and from the timer in the error log
    // alone; the log has a line per element.
    void unknownElementsOneSummary()
    {
        QFETCH(bool, window);
        QFETCH(int, boxes);
        TestEnv env;
        constexpr int kCount = 60;
        QList<QByteArray> bookings;
        for (int i = 0; i < kCount; ++i) {
            QByteArray b = booking(u"U%1"_s.arg(i), i == 0 ? u"weird"_s : u"new"_s);
            b.replace("</reservation>", "<surprise>1</surprise></reservation>");
            bookings << b;
        }
        const StardekkFetch::Outcome out = StardekkFetch::ReadAnswer(env.db(), answer(bookings), window ? Caller::Window : Caller::Timer, QString());
        QVERIFY(out.stored);
        QCOMPARE(env.db().Scalar(u"SELECT COUNT(*) FROM tblXmlFiles"_s).toInt(), kCount);
        QCOMPARE(env.Messages().size(), boxes);

        if (window) {
            const QString box = env.Messages().first();
            QVERIFY2(box.startsWith(u"60 boekingen met gegevens die het programma niet kent"_s), qPrintable(box));
            QVERIFY2(box.contains(u"SD_U0.xml: unknown ReservationStatus Stadekk: weird; Unknown XMLObj 'surprise'"_s), qPrintable(box));
            QVERIFY2(box.contains(u"... en nog 50"_s), qPrintable(box));
        }
        const QString errLog = ChannelFixture::ErrLog(env.dataPath());
        QCOMPARE(errLog.count(u" : Load Reservations-XML Stardekk\tUnknown XMLObj 'surprise'"_s), kCount);
        QCOMPARE(errLog.count(u" : GetFromStardekk\t60 boekingen met onbekende gegevens"_s), 1);
    }

    // An answer that is no XML: the 404 page's message, or the parser's code and reason.
    void answerNoXml()
    {
        TestEnv env;
        StardekkFetch::ReadAnswer(env.db(), "<html>HTTP Error 404</html", Caller::Window, QString());
        QCOMPARE(env.Messages().last(), u"The page you are looking for might have been removed, had its name changed, or is temporarily unavailable."_s);
        StardekkFetch::ReadAnswer(env.db(), "garbage", Caller::Window, QString());
        QVERIFY(env.Messages().last().contains(u": "_s));
        QVERIFY(ChannelFixture::ErrLog(env.dataPath()).contains(u" : GetFromStardekk\t"_s));
    }
};

QTEST_MAIN(StardekkFetchTest)
#include "StardekkFetch_test.moc"
