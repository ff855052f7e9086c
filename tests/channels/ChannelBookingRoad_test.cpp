#include "channels/BookingFetch.h"
#include "channels/ChannelImport.h"
#include "channels/StardekkFetch.h"
#include "channels/WebReservationNumber.h"
#include "channels/XmlFiles.h"
#include "channels/ui/frmWebReservations.h"
#include "relations/Pickers.h"
#include "reservation/Connections.h"
#include "reservation/ResLifeCycle.h"
#include "stays/modCampNoShow.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

using namespace Qt::StringLiterals;

// A channel's booking on its whole road: fetched as each channel sends it, taken over in the
// import window, moved by the desk (merged, split, its number corrected, cancelled), then changed
// or cancelled by the channel and carried out in the window.
namespace {
struct Room {
    QString from, to, price;  // "2026-12-28", the total as the channel writes it
    QStringList days = {};    // the day prices as the channel writes them, from the first night on
};
const Room kDecember{u"2026-12-28"_s, u"2026-12-31"_s, u"90.00"_s};

// A channel manager booking of status with the rooms (all of the channel's cat room 101).
QByteArray cmBooking(const QString& id, const QString& status, const QList<Room>& rooms)
{
    QString s = u"<reservation><id>%1</id><status>%2</status><customer><last_name>Claes</last_name></customer>"_s.arg(id, status);
    for (const Room& r : rooms) {
        s += u"<accommodation><id>101</id><arrival_date>%1</arrival_date><departure_date>%2</departure_date>"
             "<numberofadults>1</numberofadults><totalprice>%3</totalprice>"_s.arg(r.from, r.to, r.price);
        const QDate first = QDate::fromString(r.from, Qt::ISODate);
        for (int i = 0; i < r.days.size(); ++i)
            s += u"<price date=\"%1\">%2</price>"_s.arg(first.addDays(i).toString(Qt::ISODate), r.days[i]);
        s += u"</accommodation>"_s;
    }
    return (s + u"</reservation>"_s).toUtf8();
}

// The channels' fetches, each reading the answer as it comes from the channel.
void fetchCm(Database& db, const QList<QByteArray>& bookings)
{
    StardekkFetch::ReadAnswer(db, "<?xml version=\"1.0\"?><answer><reservations>" + bookings.join() + "</reservations></answer>",
                              StardekkFetch::Caller::Window, QString());
}
void fetchBooking(Database& db, const QString& id, const QString& price)
{
    BookingFetch::ReadBookingAnswer(db,
                                    u"<reservations><reservation><id>%1</id><customer><last_name>Claes</last_name></customer><room><id>1</id>"
                                    "<name>Double room</name><arrival_date>2026-12-28</arrival_date><departure_date>2026-12-31</departure_date>"
                                    "<numberofguests>1</numberofguests><totalprice>%2</totalprice></room></reservation></reservations>"_s.arg(id, price)
                                        .toUtf8(),
                                    BookingFetch::Caller::Window, QString());
}
void fetchHotelsNl(Database& db, const QString& id, const QString& price)
{
    BookingFetch::ReadHotelsNlAnswer(db,
                                     u"<data><BookingsList><Booking><BookingDetails><bookingNumber>%1</bookingNumber><arrivalDate>2026-12-28</arrivalDate>"
                                     "<departureDate>2026-12-31</departureDate><numberOfRooms>1</numberOfRooms><personsPerRoom>1</personsPerRoom>"
                                     "<totalPricePerRoom>%2</totalPricePerRoom><roomType>DOUBLE</roomType></BookingDetails>"
                                     "<Customer><name>Claes</name></Customer></Booking></BookingsList></data>"_s.arg(id, price)
                                         .toUtf8(),
                                     QString());
}

qint64 number(Database& db, const QString& sql, const Params& p = {}) { return db.Scalar(sql, p).toLongLong(); }

// The stays that carry a booking's link: "reservation number:cage:total" in number order.
QStringList staysOf(Database& db, const QString& link)
{
    Recordset rs = db.Open(u"SELECT Res.ResNum AS ResNum, C.Name AS Name, R.SubTotal AS SubTotal FROM tblRents R INNER JOIN tblReservations Res ON Res.ID = R.ResID "
                           "INNER JOIN tblCages C ON C.ID = R.ItemID WHERE R.BookingID = :l ORDER BY Res.ResNum, C.Name"_s,
                           {{u":l"_s, link}});
    QStringList out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out << u"%1:%2:%3"_s.arg(rs.Text(u"ResNum"_s), rs.Text(u"Name"_s), QString::number(rs.Dbl(u"SubTotal"_s), 'f', 2));
    return out;
}

// The day prices of the stays that carry a booking's link, added up.
QString dayPricesOf(Database& db, const QString& link)
{
    return QString::number(db.Scalar(u"SELECT SUM(P.Price) FROM tblDayPrice P INNER JOIN tblRents R ON R.ID = P.RentID WHERE R.BookingID = :l"_s,
                                     {{u":l"_s, link}})
                               .toDouble(),
                           'f', 2);
}

// The day is marked for the availability send (cat cages).
bool marked(Database& db, const FixtureHotel& f, const QDate& day)
{
    return number(db, u"SELECT COUNT(*) FROM tblWebCheckDates WHERE TypeID = :t AND CheckDate = :d"_s,
                  {{u":t"_s, f.typeCats}, {u":d"_s, QDateTime(day, QTime(0, 0))}})
           > 0;
}

QString resNum(Database& db, qint64 id) { return db.Scalar(u"SELECT ResNum FROM tblReservations WHERE ID = :i"_s, {{u":i"_s, id}}).toString(); }
QString stateOf(Database& db, qint64 id) { return db.Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :i"_s, {{u":i"_s, id}}).toString(); }

enum class Road {
    MergeCancelKept,
    MergeCancelMerged,
    MergeModifyKept,
    MergeModifyMerged,
    SplitCancel,
    SplitModify,
    NumberCorrected,
    DeskCancelledModify,
    AmountCmEuropean,
    AmountCmEnglish,
    AmountCmCodeAfter,
    AmountCmSignBefore,
    AmountBookingEnglish,
    AmountHotelsNlEuropean,
    AmountUnreadable,
    AmountUnreadableDayPrice,
};
}  // namespace

class ChannelBookingRoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<frmWebReservations> w;
    qint64 opened = 0;
    int editorClosed = 0;

    Database& db() { return env->db(); }

    // The entry shown in the window with a cage (by name) for each room, every type allowed.
    void show(const QString& file, const QStringList& cages)
    {
        if (w->List1->findItems(file, Qt::MatchExactly).isEmpty())
            w->List1->addItem(file);
        w->List1_DblClick(file);
        QVERIFY2(w->Booking(), qPrintable(env->Messages().join(u" | "_s)));
        w->chkNoLimitOnType->setChecked(true);
        w->TabStrip1_Click();
        QCOMPARE(w->rows.size(), cages.size());
        for (int i = 0; i < cages.size(); ++i) {
            QComboBox* c = w->rows[i].cboRooms;
            QVERIFY2(c->findText(cages[i]) >= 0, qPrintable(cages[i]));
            c->setCurrentIndex(c->findText(cages[i]));
            w->cboRooms_Validate(i);
        }
    }
    // "Reserveren" on the entry shown with those cages; answers the reservation opened (0: none).
    qint64 takeOver(const QString& file, const QStringList& cages)
    {
        opened = 0;
        show(file, cages);
        env->AnswerMessages(Msg::No);  // the customer keeps its own data
        w->cmdMakeReservation_Click();
        return opened;
    }
    // The channel manager booking fetched new and taken over into the cages.
    qint64 made(const QString& id, const QList<Room>& rooms, const QStringList& cages)
    {
        fetchCm(db(), {cmBooking(id, u"new"_s, rooms)});
        const qint64 res = takeOver(u"SD_"_s + id + u".xml"_s, cages);
        return res;
    }
    // The cancellation entry answered "OK" in the window.
    void cancelInWindow(const QString& file)
    {
        w->List1->addItem(file);
        env->AnswerMessages(Msg::Ok);
        w->List1_DblClick(file);
    }
    // The merged booking's entry: refused naming both reservations, shown, and "Reservatie niet
    // overnemen" takes it off the list.
    void refusedMerged(const QString& file, qint64 kept, qint64 merged, const QString& mergedNum)
    {
        const QStringList before = staysOf(db(), u"WEB Stardekk 602"_s) + staysOf(db(), u"WEB Stardekk 601"_s);
        w->List1->addItem(file);
        env->ClearMessages();
        env->AnswerMessages(Msg::Ok);
        w->List1_DblClick(file);
        const QString told = env->Messages().join(u"\n"_s);
        QVERIFY2(told.contains(mergedNum) && told.contains(resNum(db(), kept)), qPrintable(told));
        QVERIFY(w->Booking());
        w->cmdMakeReservation_Click();
        QCOMPARE(staysOf(db(), u"WEB Stardekk 602"_s) + staysOf(db(), u"WEB Stardekk 601"_s), before);
        w->cmdRemove_Click();
        QVERIFY(w->List1->findItems(file, Qt::MatchExactly).isEmpty());
        QVERIFY(!XmlFiles::Find(db(), file));
        Q_UNUSED(merged);
    }
    // A and B taken over into Kattenkooi 1 and 2 and merged into A.
    std::pair<qint64, qint64> mergedAB(QString& mergedNum)
    {
        const qint64 a = made(u"601"_s, {kDecember}, {u"Kattenkooi 1"_s});
        const qint64 b = made(u"602"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"60.00"_s}}, {u"Kattenkooi 2"_s});
        mergedNum = resNum(db(), b);
        Connections::LinkAll(db(), a, {b});
        Connections::Merge(db(), a);
        return {a, b};
    }
    // The reservation editor shows reservation res from now on; answers how often an editor was
    // closed without its typing so far.
    int editorOn(qint64 res)
    {
        frmWebReservations::Hook().editorResId = [res] { return std::optional<qint64>(res); };
        frmWebReservations::Hook().closeEditorWithoutSave = [this] { ++editorClosed; };
        return editorClosed;
    }
    // A booking of two rooms taken over, its second room split off into a reservation of its own.
    std::pair<qint64, qint64> splitOff()
    {
        const qint64 a = made(u"701"_s, {kDecember, kDecember}, {u"Kattenkooi 1"_s, u"Kattenkooi 2"_s});
        const qint64 rent = number(db(), u"SELECT R.ID FROM tblRents R INNER JOIN tblCages C ON C.ID = R.ItemID WHERE R.ResID = :r AND C.Name = 'Kattenkooi 2'"_s,
                                   {{u":r"_s, a}});
        const qint64 b = modCamp::MoveRoomsToNewReservation(db(), a, {rent});
        return {a, b};
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        LogInForTheRun();
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(db());
        frmWebReservations::SetWorkstation(u"BALIE1"_s);
        frmWebReservations::Hook().openReservation = [this](qint64 id) { opened = id; };
        Pickers::SetCustomerChooser([this](const QString&, qint64) -> std::optional<qint64> { return f.custJanssens; });
        w = std::make_unique<frmWebReservations>();
    }
    void cleanup()
    {
        w.reset();
        Pickers::SetCustomerChooser({});
        frmWebReservations::Hook() = {};
        env.reset();
    }

    void road_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("merge, then the kept booking cancelled") << Road::MergeCancelKept;
        QTest::newRow("merge, then the merged booking cancelled") << Road::MergeCancelMerged;
        QTest::newRow("merge, then the kept booking modified") << Road::MergeModifyKept;
        QTest::newRow("merge, then the merged booking modified") << Road::MergeModifyMerged;
        QTest::newRow("split, then cancelled") << Road::SplitCancel;
        QTest::newRow("split, then modified") << Road::SplitModify;
        QTest::newRow("number corrected with Opnieuw ophalen, then updated") << Road::NumberCorrected;
        QTest::newRow("cancelled by the desk, then modified") << Road::DeskCancelledModify;
        QTest::newRow("channel manager 1.250,00") << Road::AmountCmEuropean;
        QTest::newRow("channel manager 1,250.00") << Road::AmountCmEnglish;
        QTest::newRow("channel manager 90.00 EUR") << Road::AmountCmCodeAfter;
        QTest::newRow("channel manager \u20ac 1.250,00") << Road::AmountCmSignBefore;
        QTest::newRow("Booking.com 1,250.00") << Road::AmountBookingEnglish;
        QTest::newRow("Hotels.nl 1.250,00") << Road::AmountHotelsNlEuropean;
        QTest::newRow("an amount that does not convert") << Road::AmountUnreadable;
        QTest::newRow("a day price that does not convert") << Road::AmountUnreadableDayPrice;
    }
    void road()
    {
        QFETCH(Road, road);
        Database& d = db();
        const QDate dec28(2026, 12, 28), jan4(2027, 1, 4);
        switch (road) {
        case Road::MergeCancelKept: {
            QString mergedNum;
            const auto [a, b] = mergedAB(mergedNum);
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            fetchCm(d, {cmBooking(u"601"_s, u"cancelled"_s, {kDecember})});
            env->ClearMessages();
            cancelInWindow(u"SD_601.xml"_s);
            // Only A's stay went; the reservation keeps B's and its state, and the desk was told so.
            QCOMPARE(staysOf(d, u"WEB Stardekk 601"_s), QStringList());
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, a) + u":Kattenkooi 2:60.00"_s});
            QVERIFY(stateOf(d, a) != u"C"_s);
            QVERIFY2(env->Messages().join(u"\n"_s).contains(u"behoudt"_s), qPrintable(env->Messages().join(u"\n"_s)));
            QVERIFY(marked(d, f, dec28));
            QCOMPARE(XmlFiles::Find(d, u"SD_602.xml"_s)->state, XmlFiles::kReserved);
            // B's later modification reaches the desk: it waits, refused with both numbers.
            fetchCm(d, {cmBooking(u"602"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"70.00"_s}})});
            QCOMPARE(XmlFiles::Find(d, u"SD_602.xml"_s)->state, XmlFiles::kModified);
            refusedMerged(u"SD_602.xml"_s, a, b, mergedNum);
            break;
        }
        case Road::MergeCancelMerged:
        case Road::MergeModifyMerged: {
            QString mergedNum;
            const auto [a, b] = mergedAB(mergedNum);
            const bool cancel = road == Road::MergeCancelMerged;
            fetchCm(d, {cmBooking(u"602"_s, cancel ? u"cancelled"_s : u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"70.00"_s}})});
            refusedMerged(u"SD_602.xml"_s, a, b, mergedNum);
            QCOMPARE(staysOf(d, u"WEB Stardekk 601"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:90.00"_s});
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, a) + u":Kattenkooi 2:60.00"_s});
            break;
        }
        case Road::MergeModifyKept: {
            QString mergedNum;
            const auto [a, b] = mergedAB(mergedNum);
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            fetchCm(d, {cmBooking(u"601"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"120.00"_s}})});
            env->ClearMessages();
            QCOMPARE(takeOver(u"SD_601.xml"_s, {u"Kattenkooi 1"_s}), a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 601"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:120.00"_s});
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, a) + u":Kattenkooi 2:60.00"_s});
            const QString told = env->Messages().join(u"\n"_s);
            QVERIFY2(!told.contains(QString::fromLatin1(ChannelImport::kKeptStays)) && told.contains(QString::fromLatin1(ChannelImport::kOtherBookingsStays)),
                     qPrintable(told));
            QVERIFY(marked(d, f, dec28));
            Q_UNUSED(b);
            break;
        }
        case Road::SplitCancel: {
            const auto [a, b] = splitOff();
            const int closed = editorOn(b);
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            fetchCm(d, {cmBooking(u"701"_s, u"cancelled"_s, {kDecember, kDecember})});
            env->ClearMessages();
            cancelInWindow(u"SD_701.xml"_s);
            QCOMPARE(staysOf(d, u"WEB Stardekk 701"_s), QStringList());
            QCOMPARE(stateOf(d, a), u"C"_s);
            QCOMPARE(stateOf(d, b), u"C"_s);
            const QString told = env->Messages().join(u"\n"_s);
            QVERIFY2(told.contains(resNum(d, a)) && told.contains(resNum(d, b)), qPrintable(told));
            QVERIFY(marked(d, f, dec28));
            // The editor on the split-off reservation cannot save over the cancellation.
            QVERIFY(editorClosed > closed);
            break;
        }
        case Road::SplitModify: {
            const auto [a, b] = splitOff();
            const int closed = editorOn(b);
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            const Room january{u"2027-01-04"_s, u"2027-01-07"_s, u"100.00"_s};
            fetchCm(d, {cmBooking(u"701"_s, u"modified"_s, {january, january})});
            env->ClearMessages();
            QCOMPARE(takeOver(u"SD_701.xml"_s, {u"Kattenkooi 1"_s, u"Kattenkooi 2"_s}), a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 701"_s), (QStringList{resNum(d, a) + u":Kattenkooi 1:100.00"_s, resNum(d, b) + u":Kattenkooi 2:100.00"_s}));
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ResID IN (:a, :b)"_s, {{u":a"_s, a}, {u":b"_s, b}}), qint64(2));
            const QString told = env->Messages().join(u"\n"_s);
            QVERIFY2(told.contains(resNum(d, a)) && told.contains(resNum(d, b)), qPrintable(told));
            QVERIFY(marked(d, f, dec28) && marked(d, f, jan4));
            QVERIFY(editorClosed > closed);
            break;
        }
        case Road::NumberCorrected: {
            const qint64 a = made(u"123"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"60.00"_s}}, {u"Kattenkooi 1"_s});
            const WebReservationNumber::Outcome out = WebReservationNumber::Apply(d, a, resNum(d, a), 0, u"123"_s, u"456"_s, true);
            QVERIFY(out.ok);
            d.Execute(u"UPDATE tblReservations SET RegistrationType = 'WEB Stardekk 456' WHERE ID = :a"_s, {{u":a"_s, a}});  // as the editor saves it
            QCOMPARE(staysOf(d, u"WEB Stardekk 456"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:60.00"_s});
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            fetchCm(d, {cmBooking(u"456"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"60.00"_s}})});
            env->ClearMessages();
            QCOMPARE(takeOver(u"SD_456.xml"_s, {u"Kattenkooi 1"_s}), a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 456"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:60.00"_s});
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ResID = :a"_s, {{u":a"_s, a}}), qint64(1));
            QVERIFY(!env->Messages().join(u"\n"_s).contains(QString::fromLatin1(ChannelImport::kKeptStays)));
            QVERIFY(marked(d, f, dec28));
            break;
        }
        case Road::DeskCancelledModify: {
            const qint64 a = made(u"801"_s, {kDecember}, {u"Kattenkooi 1"_s});
            ResLifeCycle::DeleteStaysAndExtras(d, a);
            d.Execute(u"UPDATE tblReservations SET ResState = 'C' WHERE ID = :a"_s, {{u":a"_s, a}});
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            fetchCm(d, {cmBooking(u"801"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"120.00"_s}})});
            env->ClearMessages();
            w->List1->addItem(u"SD_801.xml"_s);
            w->List1_DblClick(u"SD_801.xml"_s);
            QVERIFY2(env->Messages().join(u"\n"_s).contains(resNum(d, a) + u" van deze boeking werd door de balie geannuleerd"_s), qPrintable(env->Messages().join(u"\n"_s)));
            QCOMPARE(w->UpdateResID(), qint64(0));
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ResID = :a"_s, {{u":a"_s, a}}), qint64(0));
            // The desk takes it over as a new reservation; the cancelled one stays empty.
            const qint64 fresh = takeOver(u"SD_801.xml"_s, {u"Kattenkooi 1"_s});
            QVERIFY(fresh != 0 && fresh != a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 801"_s), QStringList{resNum(d, fresh) + u":Kattenkooi 1:120.00"_s});
            QCOMPARE(stateOf(d, a), u"C"_s);
            QVERIFY(marked(d, f, dec28));
            break;
        }
        case Road::AmountCmEuropean:
        case Road::AmountCmEnglish:
        case Road::AmountCmCodeAfter:
        case Road::AmountCmSignBefore:
        case Road::AmountBookingEnglish:
        case Road::AmountHotelsNlEuropean: {
            // The channel manager writes the day prices in the same form as the total.
            struct Form {
                Road road;
                const char* file;
                const char* text;
                const char* link;
                const char* total;
                QStringList days;
            };
            static const Form forms[] = {
                {Road::AmountCmEuropean, "SD_901.xml", "1.250,00", "WEB Stardekk 901", "1250.00", {u"1.000,00"_s, u"125,00"_s, u"125,00"_s}},
                {Road::AmountCmEnglish, "SD_901.xml", "1,250.00", "WEB Stardekk 901", "1250.00", {u"1,000.00"_s, u"125.00"_s, u"125.00"_s}},
                {Road::AmountCmCodeAfter, "SD_901.xml", "90.00 EUR", "WEB Stardekk 901", "90.00", {u"30.00 EUR"_s, u"30.00 EUR"_s, u"30.00 EUR"_s}},
                {Road::AmountCmSignBefore, "SD_901.xml", "\u20ac 1.250,00", "WEB Stardekk 901", "1250.00", {u"\u20ac 1.000,00"_s, u"\u20ac 125,00"_s, u"\u20ac 125,00"_s}},
                {Road::AmountBookingEnglish, "BOOKING_901.xml", "1,250.00", "WEB Booking 901", "1250.00", {}},
                {Road::AmountHotelsNlEuropean, "HNL_901.xml", "1.250,00", "WEB Hotels.nl 901", "1250.00", {}},
            };
            const Form* form = nullptr;
            for (const Form& x : forms)
                if (x.road == road)
                    form = &x;
            const QString text = QString::fromUtf8(form->text), file = QString::fromLatin1(form->file);
            env->ClearMessages();
            if (file.startsWith(u"SD_"_s))
                fetchCm(d, {cmBooking(u"901"_s, u"new"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, text, form->days}})});
            else if (file.startsWith(u"BOOKING_"_s))
                fetchBooking(d, u"901"_s, text);
            else
                fetchHotelsNl(d, u"901"_s, text);
            const qint64 res = takeOver(file, {u"Kattenkooi 1"_s});
            QVERIFY2(res != 0, qPrintable(env->Messages().join(u" | "_s)));
            QCOMPARE(staysOf(d, QString::fromLatin1(form->link)), QStringList{resNum(d, res) + u":Kattenkooi 1:"_s + QString::fromLatin1(form->total)});
            // The day prices sent add up to the total.
            if (!form->days.isEmpty())
                QCOMPARE(dayPricesOf(d, QString::fromLatin1(form->link)), QString::fromLatin1(form->total));
            QVERIFY2(!env->Messages().join(u"\n"_s).contains(u"Type mismatch"_s), qPrintable(env->Messages().join(u"\n"_s)));
            QVERIFY(marked(d, f, dec28));
            break;
        }
        case Road::AmountUnreadable:
        case Road::AmountUnreadableDayPrice: {
            const bool total = road == Road::AmountUnreadable;
            const QString unread = total ? u"12,50,00"_s : u"30,00,0"_s;
            const QString mismatch = total ? u"13: Type mismatch (totalprice)"_s : u"13: Type mismatch (price)"_s;
            const Room room = total ? Room{u"2026-12-28"_s, u"2026-12-31"_s, unread, {}}
                                    : Room{u"2026-12-28"_s, u"2026-12-31"_s, u"90.00"_s, {u"30.00"_s, unread, u"30.00"_s}};
            env->ClearMessages();
            fetchCm(d, {cmBooking(u"902"_s, u"new"_s, {room})});
            QVERIFY2(env->Messages().join(u"\n"_s).contains(mismatch), qPrintable(env->Messages().join(u"\n"_s)));
            env->ClearMessages();
            const qint64 before = number(d, u"SELECT COUNT(*) FROM tblReservations"_s);
            QCOMPARE(takeOver(u"SD_902.xml"_s, {u"Kattenkooi 1"_s}), qint64(0));
            const QString told = env->Messages().join(u"\n"_s);
            QVERIFY2(told.contains(mismatch) && told.contains(unread), qPrintable(told));
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblReservations"_s), before);
            QCOMPARE(staysOf(d, u"WEB Stardekk 902"_s), QStringList());
            QCOMPARE(w->List1->findItems(u"SD_902.xml"_s, Qt::MatchExactly).size(), qsizetype(1));
            QCOMPARE(XmlFiles::Find(d, u"SD_902.xml"_s)->state, XmlFiles::kNew);
            break;
        }
        }
        // No cancelled reservation holds a stay.
        QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents R INNER JOIN tblReservations Res ON Res.ID = R.ResID WHERE Res.ResState = 'C'"_s), qint64(0));
    }
};

QTEST_MAIN(ChannelBookingRoadTest)
#include "ChannelBookingRoad_test.moc"
