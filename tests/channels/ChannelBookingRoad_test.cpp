/*
 * Runs one channel booking through its whole life against a fresh test database, one data row per
 * Road. The fetch helpers hand each channel's raw XML answer to its reader. The frmWebReservations
 * window is then worked through its own slots, while desk actions (Connections merge, modCamp
 * split, WebReservationNumber, ResLifeCycle) are called directly between fetches. init builds a
 * new TestEnv, FixtureHotel and window for each row and installs hooks that record the opened
 * reservation and answer any customer choice; cleanup takes them down in reverse. Each road's
 * checks read tblRents, tblReservations, tblDayPrice, tblWebCheckDates and the XmlFiles rows, and
 * after every road three shared queries check cage overlap, reservation dates and cancelled
 * reservations.
 */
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
// One accommodation of a channel manager booking; cmBooking writes each Room as its own
// accommodation element in list order.
struct Room {
    QString from, to, price;  // "2026-12-28", the total as the channel writes it
    QStringList days = {};    // the day prices as the channel writes them, from the first night on
};
// Three nights from 28 to 31 December at a total of 90.00 with no day prices, so a stay made from
// it lists as ":Kattenkooi 1:90.00" in staysOf.
const Room kDecember{u"2026-12-28"_s, u"2026-12-31"_s, u"90.00"_s};

// A channel manager booking of status with the rooms (all of the channel's cat room 101).
QByteArray cmBooking(const QString& id, const QString& status, const QList<Room>& rooms)
{
    // Only id and status vary between bookings; the roads pass the statuses new, modified and
    // cancelled, and the customer part is the same for every booking.
    QString s = u"<reservation><id>%1</id><status>%2</status><customer><last_name>Claes</last_name></customer>"_s.arg(id, status);
    for (const Room& r : rooms) {
        s += u"<accommodation><id>101</id><arrival_date>%1</arrival_date><departure_date>%2</departure_date>"
             "<numberofadults>1</numberofadults><totalprice>%3</totalprice>"_s.arg(r.from, r.to, r.price);
        // Day prices are dated from the arrival on: with days {"30.00", "30.00", "30.00"} and
        // arrival 2026-12-28 the price elements fall on 28, 29 and 30 December.
        const QDate first = QDate::fromString(r.from, Qt::ISODate);
        // An empty days list writes no price elements, so the reader sees only the total.
        for (int i = 0; i < r.days.size(); ++i)
            s += u"<price date=\"%1\">%2</price>"_s.arg(first.addDays(i).toString(Qt::ISODate), r.days[i]);
        s += u"</accommodation>"_s;
    }
    // Converted to UTF-8 so a euro sign in an amount reaches the reader as proper multi-byte text.
    return (s + u"</reservation>"_s).toUtf8();
}

// The channels' fetches, each reading the answer as it comes from the channel.
void fetchCm(Database& db, const QList<QByteArray>& bookings)
{
    // The bookings are joined with no separator inside one reservations list, so one answer can
    // carry several; the roads always pass a single booking.
    StardekkFetch::ReadAnswer(db, "<?xml version=\"1.0\"?><answer><reservations>" + bookings.join() + "</reservations></answer>",
                              StardekkFetch::Caller::Window, QString());
}
void fetchBooking(Database& db, const QString& id, const QString& price)
{
    // The dates, room and guest count are fixed; only the id and the total vary, and the total is
    // inserted exactly as given so ReadBookingAnswer's own amount reading is what the amount roads
    // exercise.
    BookingFetch::ReadBookingAnswer(db,
                                    u"<reservations><reservation><id>%1</id><customer><last_name>Claes</last_name></customer><room><id>1</id>"
                                    "<name>Double room</name><arrival_date>2026-12-28</arrival_date><departure_date>2026-12-31</departure_date>"
                                    "<numberofguests>1</numberofguests><totalprice>%2</totalprice></room></reservation></reservations>"_s.arg(id, price)
                                        .toUtf8(),
                                    BookingFetch::Caller::Window, QString());
}
void fetchHotelsNl(Database& db, const QString& id, const QString& price)
{
    // One room for one person, so the per-room price given here is the total the stay is expected
    // to show in the amount roads.
    BookingFetch::ReadHotelsNlAnswer(db,
                                     u"<data><BookingsList><Booking><BookingDetails><bookingNumber>%1</bookingNumber><arrivalDate>2026-12-28</arrivalDate>"
                                     "<departureDate>2026-12-31</departureDate><numberOfRooms>1</numberOfRooms><personsPerRoom>1</personsPerRoom>"
                                     "<totalPricePerRoom>%2</totalPricePerRoom><roomType>DOUBLE</roomType></BookingDetails>"
                                     "<Customer><name>Claes</name></Customer></Booking></BookingsList></data>"_s.arg(id, price)
                                         .toUtf8(),
                                     QString());
}

// Any scalar query read as a 64-bit integer, for counts and ids; a null result reads as 0.
qint64 number(Database& db, const QString& sql, const Params& p = {}) { return db.Scalar(sql, p).toLongLong(); }

// The stays that carry a booking's link: "reservation number:cage:total" in number order.
QStringList staysOf(Database& db, const QString& link)
{
    // Stays are found by tblRents.BookingID, not by reservation, so a stay moved by a merge or
    // split still lists under its booking, carrying the number of the reservation that now holds
    // it; ordered by number and then cage name, so the order is stable for comparisons.
    Recordset rs = db.Open(u"SELECT Res.ResNum AS ResNum, C.Name AS Name, R.SubTotal AS SubTotal FROM tblRents R INNER JOIN tblReservations Res ON Res.ID = R.ResID "
                           "INNER JOIN tblCages C ON C.ID = R.ItemID WHERE R.BookingID = :l ORDER BY Res.ResNum, C.Name"_s,
                           {{u":l"_s, link}});
    QStringList out;
    // Each stay becomes "number:cage:total" with two decimals, e.g. a stay of 60 in cage
    // Kattenkooi 2 of reservation N reads "N:Kattenkooi 2:60.00".
    for (; !rs.IsEOF(); rs.MoveNext())
        out << u"%1:%2:%3"_s.arg(rs.Text(u"ResNum"_s), rs.Text(u"Name"_s), QString::number(rs.Dbl(u"SubTotal"_s), 'f', 2));
    return out;
}

// The day prices of the stays that carry a booking's link, added up.
QString dayPricesOf(Database& db, const QString& link)
{
    // With no day prices the SUM is null and reads as 0, giving "0.00"; the amount roads call this
    // only when day prices were sent.
    return QString::number(db.Scalar(u"SELECT SUM(P.Price) FROM tblDayPrice P INNER JOIN tblRents R ON R.ID = P.RentID WHERE R.BookingID = :l"_s,
                                     {{u":l"_s, link}})
                               .toDouble(),
                           'f', 2);
}

// The day is marked for the availability send (cat cages).
bool marked(Database& db, const FixtureHotel& f, const QDate& day)
{
    // The day is matched at midnight; roads that clear tblWebCheckDates before a fetch thereby
    // make a true answer come from that fetch or take-over.
    return number(db, u"SELECT COUNT(*) FROM tblWebCheckDates WHERE TypeID = :t AND CheckDate = :d"_s,
                  {{u":t"_s, f.typeCats}, {u":d"_s, QDateTime(day, QTime(0, 0))}})
           > 0;
}

// The state of a booking's file row; kNoRow when it has none.
constexpr int kNoRow = -99;
// A missing row gives kNoRow, which compares unequal to every XmlFiles state in the checks.
int fileState(Database& db, const QString& file)
{
    const std::optional<XmlFiles::Row> row = XmlFiles::Find(db, file);
    return row ? row->state : kNoRow;
}

// The desk-facing ResNum rather than the ID; messages and staysOf name reservations by it.
QString resNum(Database& db, qint64 id) { return db.Scalar(u"SELECT ResNum FROM tblReservations WHERE ID = :i"_s, {{u":i"_s, id}}).toString(); }
// The roads set and check "C" for a cancelled reservation.
QString stateOf(Database& db, qint64 id) { return db.Scalar(u"SELECT ResState FROM tblReservations WHERE ID = :i"_s, {{u":i"_s, id}}).toString(); }

// One value per row of road_data; road switches on it, and all the convertible amount values share
// one case that looks up their form in a table.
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
    AmountCmThreeDigits,
    AmountBookingThreeDigits,
    AmountBookingDecimalPoint,
    AmountHotelsNlThreeDigits,
    MergeNumberCorrected,
    MergeNumberRequeued,
    MergeNumberRemoved,
    MergedEntryLeft,
    UnreadEntryLeftThenLinked,
    LeftWhileChangedElsewhere,
    MergeModifyKeepsDates,
    DeskCancelledSplitAsNew,
    MergedHolderCancelled,
    MergedHolderSplit,
    SplitNumberCorrected,
    SplitDropsRoom,
};
}  // namespace

// Each row starts from the fresh environment made in init, so no road sees another road's
// bookings, reservations or file rows.
class ChannelBookingRoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // The fixture's ids (cat type, cage 2, a customer, an option reservation) used by the queries,
    // the chooser and the roads.
    FixtureHotel f;
    // Made in init after the hooks are set, and destroyed in cleanup before they are cleared.
    std::unique_ptr<frmWebReservations> w;
    // Set by the openReservation hook; takeOver zeroes it first, so 0 afterwards means no
    // reservation was opened.
    qint64 opened = 0;
    // Counts closeEditorWithoutSave calls over a whole row; editorOn returns the count so a road
    // can check that it grew.
    int editorClosed = 0;

    Database& db() { return env->db(); }

    // The entry shown in the window with a cage (by name) for each room, every type allowed.
    void show(const QString& file, const QStringList& cages)
    {
        // The entry is added only when the list lacks it, so showing an entry that is already
        // listed does not list it twice.
        if (w->List1->findItems(file, Qt::MatchExactly).isEmpty())
            w->List1->addItem(file);
        // When no booking loads, the messages gathered so far are printed to explain why.
        w->List1_DblClick(file);
        QVERIFY2(w->Booking(), qPrintable(env->Messages().join(u" | "_s)));
        // With every type allowed, each room box offers the fixture's cages whatever type the
        // booking named.
        w->chkNoLimitOnType->setChecked(true);
        w->TabStrip1_Click();
        // The row count is checked after the tab click: one row per room of the booking, matching
        // the cages given.
        QCOMPARE(w->rows.size(), cages.size());
        for (int i = 0; i < cages.size(); ++i) {
            QComboBox* c = w->rows[i].cboRooms;
            QVERIFY2(c->findText(cages[i]) >= 0, qPrintable(cages[i]));
            // Each row's cage is chosen and then validated for that row's index before the next
            // row is set.
            c->setCurrentIndex(c->findText(cages[i]));
            w->cboRooms_Validate(i);
        }
    }
    // "Reserveren" on the entry shown with those cages; answers the reservation opened (0: none).
    qint64 takeOver(const QString& file, const QStringList& cages)
    {
        // Cleared so a refused take-over answers 0 rather than an id from an earlier step of the
        // same road.
        opened = 0;
        show(file, cages);
        env->AnswerMessages(Msg::No);  // the customer keeps its own data
        // The opened reservation comes back only through the openReservation hook set in init.
        w->cmdMakeReservation_Click();
        return opened;
    }
    // The channel manager booking fetched new and taken over into the cages.
    qint64 made(const QString& id, const QList<Room>& rooms, const QStringList& cages)
    {
        fetchCm(db(), {cmBooking(id, u"new"_s, rooms)});
        // The entry file name is "SD_" + id + ".xml", e.g. id 601 gives SD_601.xml, which the
        // take-over then opens.
        const qint64 res = takeOver(u"SD_"_s + id + u".xml"_s, cages);
        return res;
    }
    // The cancellation entry answered "OK" in the window.
    void cancelInWindow(const QString& file)
    {
        // Added without a check and opened with every prompt answered Ok, so the cancellation is
        // carried out rather than left.
        w->List1->addItem(file);
        env->AnswerMessages(Msg::Ok);
        w->List1_DblClick(file);
    }
    // The merged booking's entry: refused naming the reservation that holds the booking's stays now
    // (never the number its own reservation gave back at the merge), shown, and "Reservatie niet
    // overnemen" takes it off the list; its row stays, marked as handled at the desk.
    void refusedMerged(const QString& file, qint64 holder, const QString& mergedNum)
    {
        // Both bookings' stays are taken before, to prove afterwards that the window's
        // "Reserveren" changed neither.
        const QStringList before = staysOf(db(), u"WEB Stardekk 602"_s) + staysOf(db(), u"WEB Stardekk 601"_s);
        // Read before opening: a cancellation at the channel must end as kCancelled, any other
        // change as kReserved.
        const int state = fileState(db(), file);
        w->List1->addItem(file);
        // Messages are cleared so that told holds only what this double click said.
        env->ClearMessages();
        env->AnswerMessages(Msg::Ok);
        w->List1_DblClick(file);
        const QString told = env->Messages().join(u"\n"_s);
        // (A split-off holder may have drawn that number again.)
        QVERIFY2(told.contains(resNum(db(), holder)) && (resNum(db(), holder) == mergedNum || !told.contains(mergedNum)), qPrintable(told));
        QVERIFY(w->Booking());
        // Pressing make-reservation on the refused entry must leave the stays exactly as before.
        w->cmdMakeReservation_Click();
        QCOMPARE(staysOf(db(), u"WEB Stardekk 602"_s) + staysOf(db(), u"WEB Stardekk 601"_s), before);
        // Removing the entry takes it off the list, while its file row stays with a handled state.
        w->cmdRemove_Click();
        QVERIFY(w->List1->findItems(file, Qt::MatchExactly).isEmpty());
        QCOMPARE(fileState(db(), file), state == XmlFiles::kCancelledAtChannel ? XmlFiles::kCancelled : XmlFiles::kReserved);
    }
    // A and B taken over into Kattenkooi 1 and 2 and merged into A.
    std::pair<qint64, qint64> mergedAB(QString& mergedNum)
    {
        // A at 90.00 into Kattenkooi 1 and B at 60.00 into Kattenkooi 2, so a stay's total tells
        // which booking it came from.
        const qint64 a = made(u"601"_s, {kDecember}, {u"Kattenkooi 1"_s});
        const qint64 b = made(u"602"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"60.00"_s}}, {u"Kattenkooi 2"_s});
        // B's own number must be read here, before Merge runs.
        mergedNum = resNum(db(), b);
        qint64 group = 0;
        // The reservations are linked into a group first; Merge then moves B's stays into A, after
        // which staysOf lists both bookings under A's number.
        Connections::LinkAll(db(), a, 0, {b}, &group);
        Connections::Merge(db(), a);
        return {a, b};
    }
    // The reservation editor shows reservation res from now on; answers how often an editor was
    // closed without its typing so far.
    int editorOn(qint64 res)
    {
        // From here on the window treats reservation res as the one open in the editor.
        frmWebReservations::Hook().editorResId = [res] { return std::optional<qint64>(res); };
        frmWebReservations::Hook().closeEditorWithoutSave = [this] { ++editorClosed; };
        // The count before anything happens to res; a later editorClosed greater than it proves
        // the editor was closed.
        return editorClosed;
    }
    // A booking of two rooms taken over, its second room split off into a reservation of its own.
    std::pair<qint64, qint64> splitOff()
    {
        // Booking 701 with two identical December rooms in Kattenkooi 1 and 2 of one reservation
        // a.
        const qint64 a = made(u"701"_s, {kDecember, kDecember}, {u"Kattenkooi 1"_s, u"Kattenkooi 2"_s});
        // The stay in Kattenkooi 2 is the one moved; the query ties it to a so it cannot pick up
        // another reservation's stay.
        const qint64 rent = number(db(), u"SELECT R.ID FROM tblRents R INNER JOIN tblCages C ON C.ID = R.ItemID WHERE R.ResID = :r AND C.Name = 'Kattenkooi 2'"_s,
                                   {{u":r"_s, a}});
        // The new reservation b holds Kattenkooi 2 while the stay keeps booking 701's link, so
        // staysOf 701 lists both a and b.
        const qint64 b = modCamp::MoveRoomsToNewReservation(db(), a, {rent});
        return {a, b};
    }

private slots:
    void initTestCase()
    {
        // Runs once before all rows, unlike init, which runs before each row.
        TAVO_REQUIRE_ENGINE();
        LogInForTheRun();
    }
    void init()
    {
        // A new environment and fixture for each row, so bookings and file rows from one road
        // never reach the next.
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(db());
        frmWebReservations::SetWorkstation(u"BALIE1"_s);
        // Records the id of whatever reservation the window opens, which takeOver returns.
        frmWebReservations::Hook().openReservation = [this](qint64 id) { opened = id; };
        // Every customer choice answers the fixture's customer, so a take-over never waits on a
        // picker.
        Pickers::SetCustomerChooser([this](const QString&, qint64) -> std::optional<qint64> { return f.custJanssens; });
        // Made last, after the workstation and hooks it relies on are in place.
        w = std::make_unique<frmWebReservations>();
    }
    void cleanup()
    {
        // The window goes before the environment it was built over; the chooser and hooks are
        // reset because their lambdas capture this, and the environment goes last.
        w.reset();
        Pickers::SetCustomerChooser({});
        frmWebReservations::Hook() = {};
        env.reset();
    }

    void road_data()
    {
        // One Road per row; the row names say which channel and amount text each amount road
        // sends.
        QTest::addColumn<Road>("road");
        QTest::newRow("merge, then the kept booking cancelled") << Road::MergeCancelKept;
        QTest::newRow("merge, then the merged booking cancelled") << Road::MergeCancelMerged;
        QTest::newRow("merge, then the kept booking modified") << Road::MergeModifyKept;
        QTest::newRow("merge, then the merged booking modified") << Road::MergeModifyMerged;
        QTest::newRow("split, then cancelled") << Road::SplitCancel;
        QTest::newRow("split, then modified") << Road::SplitModify;
        QTest::newRow("number corrected with Opnieuw ophalen, then updated") << Road::NumberCorrected;
        QTest::newRow("cancelled by the desk, then modified") << Road::DeskCancelledModify;
        // The amount rows list the text as the channel sends it; the expected stay totals are in
        // the forms table inside road.
        QTest::newRow("channel manager 1.250,00") << Road::AmountCmEuropean;
        QTest::newRow("channel manager 1,250.00") << Road::AmountCmEnglish;
        QTest::newRow("channel manager 90.00 EUR") << Road::AmountCmCodeAfter;
        QTest::newRow("channel manager \u20ac 1.250,00") << Road::AmountCmSignBefore;
        QTest::newRow("Booking.com 1,250.00") << Road::AmountBookingEnglish;
        QTest::newRow("Hotels.nl 1.250,00") << Road::AmountHotelsNlEuropean;
        // The two unreadable rows differ in whether the total or one day price fails to convert.
        QTest::newRow("an amount that does not convert") << Road::AmountUnreadable;
        QTest::newRow("a day price that does not convert") << Road::AmountUnreadableDayPrice;
        QTest::newRow("channel manager 1,250") << Road::AmountCmThreeDigits;
        QTest::newRow("Booking.com 1,250") << Road::AmountBookingThreeDigits;
        QTest::newRow("Booking.com 1.250") << Road::AmountBookingDecimalPoint;
        QTest::newRow("Hotels.nl 1.250") << Road::AmountHotelsNlThreeDigits;
        QTest::newRow("merge, then the kept booking's number corrected with Opnieuw ophalen") << Road::MergeNumberCorrected;
        QTest::newRow("merge, then the kept booking's number set again with Opnieuw ophalen") << Road::MergeNumberRequeued;
        QTest::newRow("merge, then the kept booking's number removed") << Road::MergeNumberRemoved;
        QTest::newRow("merge, the merged booking's change not taken over, then changed again") << Road::MergedEntryLeft;
        QTest::newRow("an unreadable booking not taken over, linked by hand, then cancelled") << Road::UnreadEntryLeftThenLinked;
        QTest::newRow("not taken over while another desk's fetch changed it") << Road::LeftWhileChangedElsewhere;
        QTest::newRow("merge, then the kept booking moved to January") << Road::MergeModifyKeepsDates;
        QTest::newRow("split, the main one cancelled by the desk, then taken over as new") << Road::DeskCancelledSplitAsNew;
        QTest::newRow("merge, the holder cancelled by the desk, then the merged booking modified") << Road::MergedHolderCancelled;
        QTest::newRow("merge, the merged booking's stay split off, then modified") << Road::MergedHolderSplit;
        QTest::newRow("split, the split-off number corrected, then the booking modified") << Road::SplitNumberCorrected;
        QTest::newRow("split, then the split-off room dropped by the channel") << Road::SplitDropsRoom;
    }
    void road()
    {
        // Each case below builds its own state; the checks after the switch then apply to every
        // road.
        QFETCH(Road, road);
        Database& d = db();
        // dec28 is the December arrival of every booking, jan4 the January arrival the modify
        // roads move to.
        const QDate dec28(2026, 12, 28), jan4(2027, 1, 4);
        switch (road) {
        case Road::MergeCancelKept: {
            QString mergedNum;
            const auto [a, b] = mergedAB(mergedNum);
            // Cleared so that the mark checked below can only come from the cancellation.
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            fetchCm(d, {cmBooking(u"601"_s, u"cancelled"_s, {kDecember})});
            env->ClearMessages();
            // Messages were cleared first, so the "behoudt" check below sees only this
            // cancellation's messages.
            cancelInWindow(u"SD_601.xml"_s);
            // Only A's stay went; the reservation keeps B's and its state, and the desk was told so.
            QCOMPARE(staysOf(d, u"WEB Stardekk 601"_s), QStringList());
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, a) + u":Kattenkooi 2:60.00"_s});
            QVERIFY(stateOf(d, a) != u"C"_s);
            QVERIFY2(env->Messages().join(u"\n"_s).contains(u"behoudt"_s), qPrintable(env->Messages().join(u"\n"_s)));
            QVERIFY(marked(d, f, dec28));
            // B's file row is untouched by A's cancellation and still reads kReserved.
            QCOMPARE(XmlFiles::Find(d, u"SD_602.xml"_s)->state, XmlFiles::kReserved);
            // B's later modification reaches the desk: it waits, refused with both numbers.
            fetchCm(d, {cmBooking(u"602"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"70.00"_s}})});
            // The modification puts B's row back to kModified before the window sees it.
            QCOMPARE(XmlFiles::Find(d, u"SD_602.xml"_s)->state, XmlFiles::kModified);
            refusedMerged(u"SD_602.xml"_s, a, mergedNum);
            break;
        }
        case Road::MergeCancelMerged:
        case Road::MergeModifyMerged: {
            QString mergedNum;
            const auto [a, b] = mergedAB(mergedNum);
            // Cancel and modify share this path; only the status sent differs, and both must be
            // refused.
            const bool cancel = road == Road::MergeCancelMerged;
            fetchCm(d, {cmBooking(u"602"_s, cancel ? u"cancelled"_s : u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"70.00"_s}})});
            refusedMerged(u"SD_602.xml"_s, a, mergedNum);
            // Either way both stays remain in A at their old prices, 90.00 and 60.00; the merged
            // booking's change was not applied.
            QCOMPARE(staysOf(d, u"WEB Stardekk 601"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:90.00"_s});
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, a) + u":Kattenkooi 2:60.00"_s});
            break;
        }
        case Road::MergeModifyKept: {
            QString mergedNum;
            const auto [a, b] = mergedAB(mergedNum);
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            // The kept booking's total rises from 90.00 to 120.00 on the same dates.
            fetchCm(d, {cmBooking(u"601"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"120.00"_s}})});
            env->ClearMessages();
            // The take-over lands in A, which holds booking 601's stay.
            QCOMPARE(takeOver(u"SD_601.xml"_s, {u"Kattenkooi 1"_s}), a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 601"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:120.00"_s});
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, a) + u":Kattenkooi 2:60.00"_s});
            const QString told = env->Messages().join(u"\n"_s);
            // told must carry kOtherBookingsStays and lack kKeptStays, both texts taken from
            // ChannelImport itself.
            QVERIFY2(!told.contains(QString::fromLatin1(ChannelImport::kKeptStays)) && told.contains(QString::fromLatin1(ChannelImport::kOtherBookingsStays)),
                     qPrintable(told));
            QVERIFY(marked(d, f, dec28));
            Q_UNUSED(b);
            break;
        }
        case Road::SplitCancel: {
            const auto [a, b] = splitOff();
            // The split-off reservation b is reported as the one open in the editor during the
            // cancellation.
            const int closed = editorOn(b);
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            // The cancellation names both rooms, like the booking as it was made.
            fetchCm(d, {cmBooking(u"701"_s, u"cancelled"_s, {kDecember, kDecember})});
            env->ClearMessages();
            cancelInWindow(u"SD_701.xml"_s);
            QCOMPARE(staysOf(d, u"WEB Stardekk 701"_s), QStringList());
            // Both the main and the split-off reservation end cancelled, and the shared check
            // after the switch confirms that neither keeps a stay.
            QCOMPARE(stateOf(d, a), u"C"_s);
            QCOMPARE(stateOf(d, b), u"C"_s);
            const QString told = env->Messages().join(u"\n"_s);
            // The desk is told both numbers, since the booking now lives in two reservations.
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
            // Each room moves to 4 to 7 January at 100.00.
            const Room january{u"2027-01-04"_s, u"2027-01-07"_s, u"100.00"_s};
            fetchCm(d, {cmBooking(u"701"_s, u"modified"_s, {january, january})});
            env->ClearMessages();
            // The take-over answers the main reservation a even though one of the two rooms is
            // held by b.
            QCOMPARE(takeOver(u"SD_701.xml"_s, {u"Kattenkooi 1"_s, u"Kattenkooi 2"_s}), a);
            // Each stay stays in the reservation that held it, a for Kattenkooi 1 and b for
            // Kattenkooi 2, now at 100.00.
            QCOMPARE(staysOf(d, u"WEB Stardekk 701"_s), (QStringList{resNum(d, a) + u":Kattenkooi 1:100.00"_s, resNum(d, b) + u":Kattenkooi 2:100.00"_s}));
            // Exactly two stays across a and b: the modification replaced them and added none.
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ResID IN (:a, :b)"_s, {{u":a"_s, a}, {u":b"_s, b}}), qint64(2));
            const QString told = env->Messages().join(u"\n"_s);
            QVERIFY2(told.contains(resNum(d, a)) && told.contains(resNum(d, b)), qPrintable(told));
            // Both the old arrival and the new one are marked, so availability goes out for the
            // freed days and the taken days.
            QVERIFY(marked(d, f, dec28) && marked(d, f, jan4));
            QVERIFY(editorClosed > closed);
            break;
        }
        case Road::NumberCorrected: {
            const qint64 a = made(u"123"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"60.00"_s}}, {u"Kattenkooi 1"_s});
            // Booking 123's number on reservation a is changed to 456 through
            // WebReservationNumber.
            const WebReservationNumber::Outcome out = WebReservationNumber::Apply(d, a, resNum(d, a), 0, u"123"_s, u"456"_s, true);
            QVERIFY(out.ok);
            d.Execute(u"UPDATE tblReservations SET RegistrationType = 'WEB Stardekk 456' WHERE ID = :a"_s, {{u":a"_s, a}});  // as the editor saves it
            QCOMPARE(staysOf(d, u"WEB Stardekk 456"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:60.00"_s});
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            // The modification arrives under the corrected number 456 and must find reservation a
            // through it.
            fetchCm(d, {cmBooking(u"456"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"60.00"_s}})});
            env->ClearMessages();
            QCOMPARE(takeOver(u"SD_456.xml"_s, {u"Kattenkooi 1"_s}), a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 456"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:60.00"_s});
            // Still a single stay: the update replaced the stay rather than adding one beside it.
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ResID = :a"_s, {{u":a"_s, a}}), qint64(1));
            QVERIFY(!env->Messages().join(u"\n"_s).contains(QString::fromLatin1(ChannelImport::kKeptStays)));
            QVERIFY(marked(d, f, dec28));
            break;
        }
        case Road::DeskCancelledModify: {
            const qint64 a = made(u"801"_s, {kDecember}, {u"Kattenkooi 1"_s});
            // The desk cancellation as done here: stays and extras deleted first, then the state
            // set to C.
            ResLifeCycle::DeleteStaysAndExtras(d, a);
            d.Execute(u"UPDATE tblReservations SET ResState = 'C' WHERE ID = :a"_s, {{u":a"_s, a}});
            d.Execute(u"DELETE FROM tblWebCheckDates"_s);
            fetchCm(d, {cmBooking(u"801"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"120.00"_s}})});
            env->ClearMessages();
            w->List1->addItem(u"SD_801.xml"_s);
            // Opening the modification only warns that the desk cancelled the reservation; it does
            // not bind the entry to a.
            w->List1_DblClick(u"SD_801.xml"_s);
            QVERIFY2(env->Messages().join(u"\n"_s).contains(resNum(d, a) + u" van deze boeking werd door de balie geannuleerd"_s), qPrintable(env->Messages().join(u"\n"_s)));
            // No reservation is set for updating, so a take-over cannot refill the cancelled one.
            QCOMPARE(w->UpdateResID(), qint64(0));
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ResID = :a"_s, {{u":a"_s, a}}), qint64(0));
            // The desk takes it over as a new reservation; the cancelled one stays empty.
            const qint64 fresh = takeOver(u"SD_801.xml"_s, {u"Kattenkooi 1"_s});
            // The new reservation differs from the cancelled a, and its stay carries the modified
            // 120.00.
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
        case Road::AmountHotelsNlEuropean:
        case Road::AmountCmThreeDigits:
        case Road::AmountBookingThreeDigits:
        case Road::AmountBookingDecimalPoint:
        case Road::AmountHotelsNlThreeDigits: {
            // The channel manager writes the day prices in the same form as the total.
            struct Form {
                // A road's entry file, the text sent, the stay's link, the total expected with two
                // decimals, and the day prices sent, if any.
                Road road;
                const char* file;
                const char* text;
                const char* link;
                const char* total;
                QStringList days;
            };
            // Every form must read to the same value: "1.250,00" and "1,250.00" both give 1250.00,
            // and the day prices 1.000,00 + 125,00 + 125,00 add to 1250.00; ReadBookingAnswer
            // reads "1.250" as 1.25, while ReadHotelsNlAnswer reads it as 1250.00.
            static const Form forms[] = {
                {Road::AmountCmEuropean, "SD_901.xml", "1.250,00", "WEB Stardekk 901", "1250.00", {u"1.000,00"_s, u"125,00"_s, u"125,00"_s}},
                {Road::AmountCmEnglish, "SD_901.xml", "1,250.00", "WEB Stardekk 901", "1250.00", {u"1,000.00"_s, u"125.00"_s, u"125.00"_s}},
                {Road::AmountCmCodeAfter, "SD_901.xml", "90.00 EUR", "WEB Stardekk 901", "90.00", {u"30.00 EUR"_s, u"30.00 EUR"_s, u"30.00 EUR"_s}},
                {Road::AmountCmSignBefore, "SD_901.xml", "\u20ac 1.250,00", "WEB Stardekk 901", "1250.00", {u"\u20ac 1.000,00"_s, u"\u20ac 125,00"_s, u"\u20ac 125,00"_s}},
                {Road::AmountBookingEnglish, "BOOKING_901.xml", "1,250.00", "WEB Booking 901", "1250.00", {}},
                {Road::AmountHotelsNlEuropean, "HNL_901.xml", "1.250,00", "WEB Hotels.nl 901", "1250.00", {}},
                // One separator before three digits: the channel's own decimal sign tells.
                {Road::AmountCmThreeDigits, "SD_901.xml", "1,250", "WEB Stardekk 901", "1250.00", {u"1,000"_s, u"125"_s, u"125"_s}},
                {Road::AmountBookingThreeDigits, "BOOKING_901.xml", "1,250", "WEB Booking 901", "1250.00", {}},
                {Road::AmountBookingDecimalPoint, "BOOKING_901.xml", "1.250", "WEB Booking 901", "1.25", {}},
                {Road::AmountHotelsNlThreeDigits, "HNL_901.xml", "1.250", "WEB Hotels.nl 901", "1250.00", {}},
            };
            // The form is looked up by road; each road in this case appears once in the table.
            const Form* form = nullptr;
            for (const Form& x : forms)
                if (x.road == road)
                    form = &x;
            // The text is taken as UTF-8 because one form starts with a euro sign; the file names
            // are plain ASCII.
            const QString text = QString::fromUtf8(form->text), file = QString::fromLatin1(form->file);
            env->ClearMessages();
            // The file name's prefix chooses the fetch, so each form reaches its own channel's
            // reader.
            if (file.startsWith(u"SD_"_s))
                fetchCm(d, {cmBooking(u"901"_s, u"new"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, text, form->days}})});
            else if (file.startsWith(u"BOOKING_"_s))
                fetchBooking(d, u"901"_s, text);
            else
                fetchHotelsNl(d, u"901"_s, text);
            // A nonzero result means the amount was accepted; otherwise the messages show why.
            const qint64 res = takeOver(file, {u"Kattenkooi 1"_s});
            QVERIFY2(res != 0, qPrintable(env->Messages().join(u" | "_s)));
            // The stay's SubTotal, printed with two decimals, must equal the form's total.
            QCOMPARE(staysOf(d, QString::fromLatin1(form->link)), QStringList{resNum(d, res) + u":Kattenkooi 1:"_s + QString::fromLatin1(form->total)});
            // The day prices sent add up to the total.
            if (!form->days.isEmpty())
                QCOMPARE(dayPricesOf(d, QString::fromLatin1(form->link)), QString::fromLatin1(form->total));
            // No accepted form may leave a type-mismatch message behind.
            QVERIFY2(!env->Messages().join(u"\n"_s).contains(u"Type mismatch"_s), qPrintable(env->Messages().join(u"\n"_s)));
            QVERIFY(marked(d, f, dec28));
            break;
        }
        case Road::AmountUnreadable:
        case Road::AmountUnreadableDayPrice: {
            // The total road breaks the total; the day-price road keeps a readable 90.00 total and
            // breaks only the middle day.
            const bool total = road == Road::AmountUnreadable;
            // Both strings have two comma groups, which none of the accepted forms above allow.
            const QString unread = total ? u"12,50,00"_s : u"30,00,0"_s;
            // The expected text names the element that failed, totalprice or price.
            const QString mismatch = total ? u"13: Type mismatch (totalprice)"_s : u"13: Type mismatch (price)"_s;
            const Room room = total ? Room{u"2026-12-28"_s, u"2026-12-31"_s, unread, {}}
                                    : Room{u"2026-12-28"_s, u"2026-12-31"_s, u"90.00"_s, {u"30.00"_s, unread, u"30.00"_s}};
            env->ClearMessages();
            fetchCm(d, {cmBooking(u"902"_s, u"new"_s, {room})});
            // The fetch itself already reports the mismatch.
            QVERIFY2(env->Messages().join(u"\n"_s).contains(mismatch), qPrintable(env->Messages().join(u"\n"_s)));
            env->ClearMessages();
            const qint64 before = number(d, u"SELECT COUNT(*) FROM tblReservations"_s);
            // The take-over is refused, answering 0, and repeats the mismatch together with the
            // unread text.
            QCOMPARE(takeOver(u"SD_902.xml"_s, {u"Kattenkooi 1"_s}), qint64(0));
            const QString told = env->Messages().join(u"\n"_s);
            QVERIFY2(told.contains(mismatch) && told.contains(unread), qPrintable(told));
            // No reservation was made and no stay carries the link.
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblReservations"_s), before);
            QCOMPARE(staysOf(d, u"WEB Stardekk 902"_s), QStringList());
            // The entry stays in the list exactly once, and its row is still kNew, so it can be
            // taken over later.
            QCOMPARE(w->List1->findItems(u"SD_902.xml"_s, Qt::MatchExactly).size(), qsizetype(1));
            QCOMPARE(XmlFiles::Find(d, u"SD_902.xml"_s)->state, XmlFiles::kNew);
            break;
        }
        case Road::MergeNumberCorrected:
        case Road::MergeNumberRequeued:
        case Road::MergeNumberRemoved: {
            QString mergedNum;
            // Only A is needed here; B's number was taken by mergedAB for the refusal check.
            const qint64 a = mergedAB(mergedNum).first;
            const bool removed = road == Road::MergeNumberRemoved;
            // "611" corrects A's number, "601" sets the same number again, and an empty string
            // removes it.
            const QString number = road == Road::MergeNumberCorrected ? u"611"_s : road == Road::MergeNumberRequeued ? u"601"_s : QString();
            // The old number passed is always 601, the kept booking's.
            QVERIFY(WebReservationNumber::Apply(d, a, resNum(d, a), 0, u"601"_s, number, true).ok);
            d.Execute(u"UPDATE tblReservations SET RegistrationType = :m WHERE ID = :a"_s,  // as the editor saves it
                      {{u":m"_s, removed ? QString() : u"WEB Stardekk "_s + number}, {u":a"_s, a}});
            // The merged booking keeps its row and stay as the merge left them.
            QCOMPARE(fileState(d, u"SD_602.xml"_s), XmlFiles::kReserved);
            // value_or gives a default Row, so a missing row fails the comparison instead of being
            // dereferenced.
            QCOMPARE(XmlFiles::Find(d, u"SD_602.xml"_s).value_or(XmlFiles::Row{}).resId, a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, a) + u":Kattenkooi 2:60.00"_s});
            if (removed) {
                // With the number removed, no file row remains for booking 601.
                QVERIFY(!XmlFiles::Find(d, u"SD_601.xml"_s));
            } else {
                // A's own booking, queued again under its number, is taken over into A.
                const QString file = u"SD_"_s + number + u".xml"_s;
                // The file under the new or repeated number already waits as kModified before any
                // fetch.
                QCOMPARE(fileState(d, file), XmlFiles::kModified);
                // The channel's next change of that booking raises the stay in A from 90.00 to
                // 120.00.
                fetchCm(d, {cmBooking(number, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"120.00"_s}})});
                QCOMPARE(takeOver(file, {u"Kattenkooi 1"_s}), a);
                QCOMPARE(staysOf(d, u"WEB Stardekk "_s + number), QStringList{resNum(d, a) + u":Kattenkooi 1:120.00"_s});
            }
            // The merged booking's cancellation still reaches the desk, naming A.
            fetchCm(d, {cmBooking(u"602"_s, u"cancelled"_s, {kDecember})});
            // The merged booking's cancellation sets its row to kCancelledAtChannel, so
            // refusedMerged expects kCancelled after removal.
            QCOMPARE(fileState(d, u"SD_602.xml"_s), XmlFiles::kCancelledAtChannel);
            refusedMerged(u"SD_602.xml"_s, a, mergedNum);
            break;
        }
        case Road::MergedEntryLeft: {
            QString mergedNum;
            // B's change at 70.00 is refused and left, which leaves B's row handled at the desk.
            const qint64 a = mergedAB(mergedNum).first;
            fetchCm(d, {cmBooking(u"602"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"70.00"_s}})});
            refusedMerged(u"SD_602.xml"_s, a, mergedNum);
            // Its next change is again the merged booking's, never a new booking.
            const qint64 reservations = number(d, u"SELECT COUNT(*) FROM tblReservations"_s);
            fetchCm(d, {cmBooking(u"602"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"75.00"_s}})});
            // The second change of 602 comes back as kModified on the same row.
            QCOMPARE(fileState(d, u"SD_602.xml"_s), XmlFiles::kModified);
            refusedMerged(u"SD_602.xml"_s, a, mergedNum);
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblReservations"_s), reservations);
            // Cage 2 still has exactly one stay, the one merged into A.
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ItemID = :c"_s, {{u":c"_s, f.cageC2}}), qint64(1));
            break;
        }
        case Road::UnreadEntryLeftThenLinked: {
            // The total has two comma groups, so the take-over is refused.
            fetchCm(d, {cmBooking(u"902"_s, u"new"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"12,50,00"_s}})});
            QCOMPARE(takeOver(u"SD_902.xml"_s, {u"Kattenkooi 1"_s}), qint64(0));
            env->AnswerMessages(Msg::Ok);
            // The entry is removed with Ok, leaving it off the list and its row kReserved.
            w->cmdRemove_Click();
            QVERIFY(w->List1->findItems(u"SD_902.xml"_s, Qt::MatchExactly).isEmpty());
            QCOMPARE(fileState(d, u"SD_902.xml"_s), XmlFiles::kReserved);
            // The desk gives its own reservation the booking's number, as the refusal advised.
            QVERIFY(WebReservationNumber::Apply(d, f.resOption, resNum(d, f.resOption), 0, QString(), u"902"_s, false).ok);
            // Both the reservation's registration and its stays' BookingID are given link 902, as
            // staysOf finds stays by BookingID.
            d.Execute(u"UPDATE tblReservations SET RegistrationType = 'WEB Stardekk 902' WHERE ID = :r"_s, {{u":r"_s, f.resOption}});
            d.Execute(u"UPDATE tblRents SET BookingID = 'WEB Stardekk 902' WHERE ResID = :r"_s, {{u":r"_s, f.resOption}});
            // The channel's cancellation reaches it and frees the cage.
            fetchCm(d, {cmBooking(u"902"_s, u"cancelled"_s, {kDecember})});
            // The channel's cancellation reopens the handled row as kCancelledAtChannel.
            QCOMPARE(fileState(d, u"SD_902.xml"_s), XmlFiles::kCancelledAtChannel);
            cancelInWindow(u"SD_902.xml"_s);
            // Cancelling in the window cancels the fixture reservation that the desk linked by
            // hand and removes its stays.
            QCOMPARE(stateOf(d, f.resOption), u"C"_s);
            QCOMPARE(staysOf(d, u"WEB Stardekk 902"_s), QStringList());
            break;
        }
        case Road::LeftWhileChangedElsewhere: {
            fetchCm(d, {cmBooking(u"903"_s, u"new"_s, {kDecember})});
            // The booking is only shown, not taken over, so the window holds it as the other
            // desk's fetch arrives.
            show(u"SD_903.xml"_s, {u"Kattenkooi 1"_s});
            // Another desk's fetch brings the channel's change before this desk leaves the booking.
            std::unique_ptr<Database> other = env->OpenAnother();
            fetchCm(*other, {cmBooking(u"903"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"95.00"_s}})});
            // The other connection is closed before this desk acts, so its change is in the
            // database by then.
            other.reset();
            env->ClearMessages();
            env->AnswerMessages(Msg::Ok);
            // Leaving the booking is refused because the row changed since it was shown.
            w->cmdRemove_Click();
            QVERIFY2(env->Messages().join(u"\n"_s).contains(QString::fromLatin1(ChannelImport::kChangedMeanwhile)), qPrintable(env->Messages().join(u"\n"_s)));
            // The row stays kNew and the window still shows SD_903.xml, so the desk can look at
            // the change.
            QCOMPARE(fileState(d, u"SD_903.xml"_s), XmlFiles::kNew);
            QVERIFY(w->Booking());
            QCOMPARE(w->FileName(), u"SD_903.xml"_s);
            break;
        }
        case Road::MergeModifyKeepsDates: {
            QString mergedNum;
            const qint64 a = mergedAB(mergedNum).first;
            // Only the kept booking moves to 4 to 7 January at 100.00; B's December stay stays in
            // A.
            fetchCm(d, {cmBooking(u"601"_s, u"modified"_s, {{u"2027-01-04"_s, u"2027-01-07"_s, u"100.00"_s}})});
            QCOMPARE(takeOver(u"SD_601.xml"_s, {u"Kattenkooi 1"_s}), a);
            // A holds two stays: its own moved stay and B's December one.
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ResID = :a"_s, {{u":a"_s, a}}), qint64(2));
            Recordset rs = d.Open(u"SELECT DateFrom, DateTo FROM tblReservations WHERE ID = :a"_s, {{u":a"_s, a}});
            // A's dates span both stays, from B's 28 December to the new 7 January.
            QCOMPARE(rs.Date(u"DateFrom"_s).date(), dec28);
            QCOMPARE(rs.Date(u"DateTo"_s).date(), QDate(2027, 1, 7));
            break;
        }
        case Road::DeskCancelledSplitAsNew: {
            const auto [a, b] = splitOff();
            // The main reservation is cancelled at the desk as elsewhere: stays and extras
            // deleted, then state C.
            ResLifeCycle::DeleteStaysAndExtras(d, a);
            d.Execute(u"UPDATE tblReservations SET ResState = 'C' WHERE ID = :a"_s, {{u":a"_s, a}});
            const Room january{u"2027-01-04"_s, u"2027-01-07"_s, u"100.00"_s};
            // Both rooms move to January at 100.00.
            fetchCm(d, {cmBooking(u"701"_s, u"modified"_s, {january, january})});
            env->ClearMessages();
            // The take-over makes a reservation other than a and b and puts both rooms in it.
            const qint64 fresh = takeOver(u"SD_701.xml"_s, {u"Kattenkooi 1"_s, u"Kattenkooi 2"_s});
            QVERIFY(fresh != 0 && fresh != a && fresh != b);
            QCOMPARE(staysOf(d, u"WEB Stardekk 701"_s), (QStringList{resNum(d, fresh) + u":Kattenkooi 1:100.00"_s, resNum(d, fresh) + u":Kattenkooi 2:100.00"_s}));
            // The split-off reservation's stay gave way, and the desk was told.
            QCOMPARE(stateOf(d, b), u"C"_s);
            const QString told = env->Messages().join(u"\n"_s);
            // The message names b's cage and that b has no stays left.
            QVERIFY2(told.contains(resNum(d, b) + u" Kattenkooi 2"_s) && told.contains(resNum(d, b) + u" heeft geen verblijven"_s), qPrintable(told));
            break;
        }
        case Road::MergedHolderCancelled: {
            QString mergedNum;
            const qint64 a = mergedAB(mergedNum).first;
            // A, which holds both bookings' stays, is cancelled at the desk, so B's stay goes with
            // it.
            ResLifeCycle::DeleteStaysAndExtras(d, a);
            d.Execute(u"UPDATE tblReservations SET ResState = 'C' WHERE ID = :a"_s, {{u":a"_s, a}});
            fetchCm(d, {cmBooking(u"602"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"70.00"_s}})});
            env->ClearMessages();
            // With its holder cancelled, B's change is taken over as a new reservation rather than
            // refused.
            const qint64 fresh = takeOver(u"SD_602.xml"_s, {u"Kattenkooi 2"_s});
            QVERIFY2(fresh != 0 && fresh != a, qPrintable(env->Messages().join(u"\n"_s)));
            // The new stay carries B's changed total, 70.00.
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, fresh) + u":Kattenkooi 2:70.00"_s});
            break;
        }
        case Road::MergedHolderSplit: {
            QString mergedNum;
            const qint64 a = mergedAB(mergedNum).first;
            // The stay in A that carries link 602, the one merged in from B.
            const qint64 rent = number(d, u"SELECT ID FROM tblRents WHERE ResID = :a AND BookingID = 'WEB Stardekk 602'"_s, {{u":a"_s, a}});
            // c now holds B's stay, so the refusal must name c rather than a.
            const qint64 c = modCamp::MoveRoomsToNewReservation(d, a, {rent});
            fetchCm(d, {cmBooking(u"602"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"70.00"_s}})});
            refusedMerged(u"SD_602.xml"_s, c, mergedNum);
            // B's stay, in c, keeps its merged price 60.00: the change was not applied.
            QCOMPARE(staysOf(d, u"WEB Stardekk 602"_s), QStringList{resNum(d, c) + u":Kattenkooi 2:60.00"_s});
            break;
        }
        case Road::SplitNumberCorrected: {
            const auto [a, b] = splitOff();
            // The split-off b is renumbered from 701 to 711, after which its stay lists under 711.
            QVERIFY(WebReservationNumber::Apply(d, b, resNum(d, b), 0, u"701"_s, u"711"_s, false).ok);
            d.Execute(u"UPDATE tblReservations SET RegistrationType = 'WEB Stardekk 711' WHERE ID = :b"_s, {{u":b"_s, b}});
            QCOMPARE(staysOf(d, u"WEB Stardekk 701"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:90.00"_s});
            QCOMPARE(staysOf(d, u"WEB Stardekk 711"_s), QStringList{resNum(d, b) + u":Kattenkooi 2:90.00"_s});
            // The channel's change of 701 reaches only the main reservation's stay.
            fetchCm(d, {cmBooking(u"701"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"100.00"_s}})});
            // The change of 701 reaches a, the only reservation left under that number.
            QCOMPARE(takeOver(u"SD_701.xml"_s, {u"Kattenkooi 1"_s}), a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 701"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:100.00"_s});
            // a keeps a single stay, now at 100.00.
            QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents WHERE ResID = :a"_s, {{u":a"_s, a}}), qint64(1));
            // b's stay under 711 is untouched at 90.00.
            QCOMPARE(staysOf(d, u"WEB Stardekk 711"_s), QStringList{resNum(d, b) + u":Kattenkooi 2:90.00"_s});
            break;
        }
        case Road::SplitDropsRoom: {
            const auto [a, b] = splitOff();
            // A cash payment of 50.0 on b, which the message must mention once b loses its stay.
            d.Insert(u"tblPayments"_s, {{u"ResID"_s, b}, {u"Total"_s, 50.0}, {u"Date"_s, QDateTime(QDate(2026, 12, 12), QTime(0, 0))}, {u"Type"_s, u"Cash"_s}});
            // The modification keeps one room, so the split-off room in b is dropped.
            fetchCm(d, {cmBooking(u"701"_s, u"modified"_s, {{u"2026-12-28"_s, u"2026-12-31"_s, u"100.00"_s}})});
            env->ClearMessages();
            QCOMPARE(takeOver(u"SD_701.xml"_s, {u"Kattenkooi 1"_s}), a);
            QCOMPARE(staysOf(d, u"WEB Stardekk 701"_s), QStringList{resNum(d, a) + u":Kattenkooi 1:100.00"_s});
            // b ends cancelled with no stay.
            QCOMPARE(stateOf(d, b), u"C"_s);
            const QString told = env->Messages().join(u"\n"_s);
            // The payment appears in the message with a comma decimal, "50,00".
            QVERIFY2(told.contains(resNum(d, b)) && told.contains(u"50,00"_s), qPrintable(told));
            break;
        }
        }
        // No cage is held twice, and every reservation's dates cover its stays (the lists find it
        // on each day of a stay).
        QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents R1 INNER JOIN tblRents R2 ON R2.ItemID = R1.ItemID AND R2.ID > R1.ID "
                           "WHERE R1.DateFrom < R2.DateTo AND R2.DateFrom < R1.DateTo"_s),
                 qint64(0));
        // A stay from 4 to 7 January in a reservation that ends on 31 December would count 1 here;
        // the MergeModifyKeepsDates road depends on this staying 0.
        QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents R INNER JOIN tblReservations Res ON Res.ID = R.ResID "
                           "WHERE R.DateFrom < Res.DateFrom OR R.DateTo > Res.DateTo"_s),
                 qint64(0));
        // No cancelled reservation holds a stay.
        QCOMPARE(number(d, u"SELECT COUNT(*) FROM tblRents R INNER JOIN tblReservations Res ON Res.ID = R.ResID WHERE Res.ResState = 'C'"_s), qint64(0));
    }
};

// Makes the main function for this class; the moc include below is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(ChannelBookingRoadTest)
#include "ChannelBookingRoad_test.moc"
