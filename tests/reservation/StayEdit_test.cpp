#include "board/MainBoard.h"
#include "channels/Availability.h"
#include "core/app/Globals.h"
#include "core/db/modTempDB.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/CHFGrid.h"
#include "reservation/ResLineQueries.h"
#include "reservation/StayEdit.h"
#include "stays/DialogResult.h"
#include "stays/modCampLines.h"
#include "stays/modCampReservations.h"
#include "stays/ui/GridLines.h"
#include "stays/ui/frmGetRent.h"
#include "tests/support/DialogHostsStandIn.h"
#include "core/ui/modCampColumns.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/DeskFixture.h"
#include "tests/support/SaveFailure.h"
#include "tests/support/TestDb.h"

#include <QThread>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// The marks for the channel sync as "dd/MM type" texts in day order.
QStringList marks()
{
    QStringList out;
    Recordset rs = gDB->Open(u"SELECT CheckDate, TypeID FROM tblWebCheckDates ORDER BY CheckDate, TypeID"_s);
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Date(u"CheckDate"_s).toString(u"dd/MM "_s) + rs.Text(u"TypeID"_s);
    return out;
}
// The sum of a stay's day prices, in cents.
qint64 dayPriceCents(qint64 rentId)
{
    return qRound64(gDB->Scalar(u"SELECT SUM(Price) FROM tblDayPrice WHERE RentID = :id"_s, {{u":id"_s, rentId}}).toDouble() * 100.0);
}
qint64 storedCents(qint64 rentId, const QString& field)
{
    return qRound64(gDB->Scalar(u"SELECT "_s + field + u" FROM tblRents WHERE ID = :id"_s, {{u":id"_s, rentId}}).toDouble() * 100.0);
}
// The day prices of a stay as "dd/MM price" texts.
QStringList dayPrices(qint64 rentId)
{
    QStringList out;
    Recordset rs = gDB->Open(u"SELECT [Day], Price FROM tblDayPrice WHERE RentID = :id ORDER BY [Day]"_s, {{u":id"_s, rentId}});
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.Date(u"Day"_s).toString(u"dd/MM "_s) + QString::number(rs.Dbl(u"Price"_s));
    return out;
}
clsDayPrices flat(const QDate& from, const QDate& to, double price)
{
    clsDayPrices out;
    for (QDate d = from; d <= to; d = d.addDays(1))
        out.append({QDateTime(d, QTime(0, 0)), price, false});
    return out;
}
}

// Editing a line of the stays grid through the stay dialog: which columns go to the dialog, the
// day prices before and after it, the marks for the channel sync by cage, type and dates, the
// stay's daily extras following its dates, and a failure leaving everything as it was.
class StayEditTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    CHFGrid grid;
    // What the stand-in dialog hands back and what the edit called.
    DialogResult answer;
    std::optional<clsDayPrices> handed, held;
    int dialogs = 0, rentShows = 0, hireShows = 0, reports = 0;
    QString reported;
    bool reportedKept = false;
    bool failSave = false;
    StayEdit::Kept kept;

    void load(qint64 resId)
    {
        grid.SetName(u"HFGridRent"_s);
        Recordset rs = ResLineQueries::RentLines(*gDB, resId);
        grid.ShowDataRS(rs, ResLineQueries::RentVisible());
    }
    int rowOf(qint64 rentId) const
    {
        for (int r = 1; r < grid.Grid().Rows(); ++r)
            if (grid.Grid().TextMatrix(r, grid.ColIndex(u"ID"_s)) == QString::number(rentId))
                return r;
        return -1;
    }
    StayEdit::Context context(qint64 resId, bool onGrid)
    {
        StayEdit::Context c;
        c.resId = resId;
        c.onRentGrid = onGrid;
        c.headerFrom = at(2026, 12, 20, 12);
        c.headerTo = at(2026, 12, 23, 12);
        return c;
    }
    StayEdit::Hooks hooks(qint64 resId)
    {
        StayEdit::Hooks h;
        h.runDialog = [this](qint64, qint64, qint64) {
            ++dialogs;
            gDialogResult = answer;
            if (answer.Is(DialogState::New))
                held = handed;
        };
        h.takeDayPrices = [this] {
            auto t = held;
            held.reset();
            return t;
        };
        h.saveGrid = [this, resId] {
            GridLines lines(grid);
            modCamp::HeldBack held;
            if (modCamp::SaveRents(*gDB, resId, lines, held))
                kept.Write(*gDB, lines, held);
            if (failSave)
                throw DbError(DbErr::Generic, u"schijf vol"_s);
            return held;
        };
        h.kept = &kept;
        h.showRent = [this] { ++rentShows; };
        h.showHire = [this] { ++hireShows; };
        h.report = [this](const DbError& e, bool typingKept) {
            ++reports;
            reported = e.description;
            reportedKept = typingKept;
        };
        return h;
    }
    // What the channel is offered, "room:yyyy-MM-dd" to the value: of every day (all) or of the days
    // marked since the last changes-only computation.
    static QMap<QString, int> offered(bool all)
    {
        clsWebUpdate u(*gDB);
        u.UpdateStardekk(all);
        QMap<QString, int> out;
        for (QString c = u.GetXml(); !c.isEmpty(); c = u.GetXml())
            for (const QString& day : ChannelFixture::ChunkDays(c, true))
                out.insert(day.section(u'=', 0, 0), day.section(u'=', 1).toInt());
        return out;
    }
    bool edit(qint64 resId, int row, const QString& field, bool onGrid = true)
    {
        GridLines lines(grid);
        return StayEdit::BeforeCellEdit(*gDB, lines, row, field, context(resId, onGrid), hooks(resId));
    }
    // The dialog's "new" for a stay of cage from..to at 20 a day.
    void answerNew(qint64 cage, const QDateTime& from, const QDateTime& to)
    {
        answer = DialogResult::Outcome(DialogState::New);
        answer.Set(DialogKey::ItemID, cage);
        answer.Set(DialogKey::Item, u"Kooi"_s);
        answer.Set(DialogKey::AnimalCount, 1);
        answer.Set(DialogKey::DateFrom, from);
        answer.Set(DialogKey::DateTo, to);
        const int n = int(from.date().daysTo(to.date())) + 1;
        answer.Set(DialogKey::Price, 20.0);
        answer.Set(DialogKey::SubTotal, 20.0 * n);
        answer.Set(DialogKey::TimeTotal, n);
        answer.Set(DialogKey::Props, 7);
        handed = flat(from.date(), to.date(), 20.0);
    }

private slots:
    void initTestCase()
    {
        TAVO_REQUIRE_ENGINE();
        DeskFixture::IsolateSettings(u"StayEditTest"_s);
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = DeskFixture::AtTheDesk(env->db());
        answer = DialogResult::Outcome(DialogState::Cancel);
        handed.reset();
        held.reset();
        dialogs = rentShows = hireShows = reports = 0;
        reported.clear();
        reportedKept = false;
        failSave = false;
        kept.Clear();
    }
    void cleanup()
    {
        gDialogResult.Clear();
        env.reset();
    }

    void columns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("cage") << u"Name"_s << true;
        QTest::newRow("animals") << u"AnimalCount"_s << true;
        QTest::newRow("arrival") << u"DateFrom"_s << true;
        QTest::newRow("subtotal") << u"SubTotal"_s << true;
        QTest::newRow("remark") << u"Desc"_s << false;
        QTest::newRow("type") << u"AnimalType"_s << false;
        QTest::newRow("meal plan") << u"Pension"_s << false;
    }
    // The dialog columns open the dialog (Cancel true); the others are typed in the cell.
    // Cancelling the dialog changes no stay, no mark and no grid line.
    void columns()
    {
        QFETCH(QString, field);
        QFETCH(bool, dialog);
        load(f.resOption);
        const int row = rowOf(f.rentOption);
        const QString before = grid.Grid().TextMatrix(row, grid.ColIndex(u"DagFrom"_s));
        QCOMPARE(edit(f.resOption, row, field), dialog);
        QCOMPARE(dialogs, dialog ? 1 : 0);
        QCOMPARE(rentShows, 0);
        QCOMPARE(marks(), QStringList());
        QCOMPARE(grid.Grid().TextMatrix(row, grid.ColIndex(u"DagFrom"_s)), before);
        QCOMPARE(gDB->Open(u"SELECT DateFrom FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}}).Date(u"DateFrom"_s), at(2026, 12, 20, 12));
    }

    // Before the dialog a stored stay gets its missing day prices: equal parts of a SubTotal that
    // is not the list price over every day, first and last included; at list price the days
    // already there stay as they are.
    void missingDayPrices()
    {
        gDB->Execute(u"DELETE FROM tblDayPrice WHERE RentID = :id AND [Day] > :d"_s, {{u":id"_s, f.rentOption}, {u":d"_s, at(2026, 12, 21)}});
        gDB->Execute(u"UPDATE tblRents SET SubTotal = 101 WHERE ID = :id"_s, {{u":id"_s, f.rentOption}});
        load(f.resOption);
        edit(f.resOption, rowOf(f.rentOption), u"SubTotal"_s);
        QCOMPARE(dayPrices(f.rentOption), (QStringList{u"20/12 20"_s, u"21/12 20"_s, u"22/12 25.25"_s, u"23/12 25.25"_s}));

        qint64 rate = 1;
        const double list = modCamp::GetFullPrice(at(2026, 12, 20, 12), at(2026, 12, 23, 12), f.cageC1, 1, rate);
        gDB->Execute(u"UPDATE tblRents SET SubTotal = :p WHERE ID = :id"_s, {{u":p"_s, list}, {u":id"_s, f.rentOption}});
        load(f.resOption);
        edit(f.resOption, rowOf(f.rentOption), u"SubTotal"_s);
        QCOMPARE(dayPrices(f.rentOption), (QStringList{u"20/12 20"_s, u"21/12 20"_s, u"22/12 25.25"_s, u"23/12 25.25"_s}));
    }

    void dayPricesMadeAfresh_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<double>("subTotal");  // negative: the list price
        QTest::addColumn<QStringList>("days");
        const auto days = [](const QDate& first, int n, const QString& price) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << first.addDays(i).toString(u"dd/MM "_s) + price;
            return out;
        };
        const QDate feb8(2027, 2, 8);
        QTest::newRow("several days at list price") << at(2027, 2, 8, 12) << at(2027, 2, 11, 12) << -1.0 << days(feb8, 4, u"21.37"_s);
        QTest::newRow("one day at list price") << at(2027, 2, 8) << at(2027, 2, 8, 12) << -1.0 << days(feb8, 1, u"21.37"_s);
        QTest::newRow("morning to morning at list price") << at(2027, 2, 8) << at(2027, 2, 10) << -1.0 << days(feb8, 3, u"21.37"_s);
        QTest::newRow("afternoon to morning at list price") << at(2027, 2, 8, 12) << at(2027, 2, 9) << -1.0 << days(feb8, 2, u"21.37"_s);
        QTest::newRow("several days at another price") << at(2027, 2, 8, 12) << at(2027, 2, 11, 12) << 100.0 << days(feb8, 4, u"25"_s);
        QTest::newRow("one day at another price") << at(2027, 2, 8) << at(2027, 2, 8, 12) << 30.0 << days(feb8, 1, u"30"_s);
    }
    // A stay stored without day prices gets one row for every calendar day it touches, the last
    // included, adding up to its SubTotal: at the list price each day's own price, else equal parts.
    void dayPricesMadeAfresh()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(double, subTotal);
        QFETCH(QStringList, days);
        // From February 2027 a price list without cage-type rows: every day costs 21,37.
        gDB->Insert(u"tblRoomWeekDays"_s, {{u"DateFrom"_s, at(2027, 2, 1)}, {u"DayPrice"_s, 21.37}, {u"Days"_s, 127}, {u"Nights"_s, 0},
                                           {u"Discount"_s, 0.0}, {u"FirstDayDiscount"_s, 0}});
        qint64 rate = f.rateDefault;
        const double list = clsDayPrice::Currency(modCamp::GetFullPrice(from, to, f.cageK1, 1, rate));
        if (subTotal < 0)
            subTotal = list;
        const qint64 rent = gDB->Insert(u"tblRents"_s, {{u"ResID"_s, f.resOption}, {u"ItemID"_s, f.cageK1}, {u"AnimalCount"_s, 1},
                                                        {u"DateFrom"_s, from}, {u"DateTo"_s, to}, {u"SubTotal"_s, subTotal}});
        StayEdit::EnsureDayPrices(*gDB, rent, f.cageK1, 1, from, to, subTotal, f.rateDefault);
        QCOMPARE(dayPrices(rent), days);
        const double sum = gDB->Scalar(u"SELECT SUM(Price) FROM tblDayPrice WHERE RentID = :id"_s, {{u":id"_s, rent}}).toDouble();
        QCOMPARE(clsDayPrice::Currency(sum), clsDayPrice::Currency(subTotal));
    }

    void marksAndExtras_data()
    {
        QTest::addColumn<qint64>("cage");  // 0 C1, 1 C2, 2 K1
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<bool>("partnerDays");
        QTest::addColumn<QStringList>("expected");  // days of the cat type marked
        QTest::addColumn<QString>("extraFrom");     // the daily extra's first day afterwards
        QTest::addColumn<int>("extraDays");
        QTest::newRow("other cage, same type, same dates") << qint64(1) << at(2026, 12, 20) << at(2026, 12, 23) << false << QStringList{}
                                                           << u"20/12"_s << 4;
        QTest::newRow("the same with partner days") << qint64(1) << at(2026, 12, 20) << at(2026, 12, 23) << true
                                                    << QStringList{u"21/12"_s, u"22/12"_s} << u"20/12"_s << 4;
        QTest::newRow("other cage type, same dates") << qint64(2) << at(2026, 12, 20) << at(2026, 12, 23) << false
                                                     << QStringList{u"20/12"_s, u"21/12"_s, u"22/12"_s, u"23/12"_s} << u"20/12"_s << 4;
        QTest::newRow("same cage, dates moved") << qint64(0) << at(2026, 12, 21, 12) << at(2026, 12, 26, 12) << false
                                                << QStringList{u"20/12"_s, u"21/12"_s, u"22/12"_s, u"23/12"_s, u"24/12"_s, u"25/12"_s, u"26/12"_s}
                                                << u"21/12"_s << 5;
        QTest::newRow("other cage type, dates moved") << qint64(2) << at(2026, 12, 22) << at(2026, 12, 24) << false
                                                      << QStringList{u"20/12"_s, u"21/12"_s, u"22/12"_s, u"23/12"_s, u"24/12"_s} << u"22/12"_s << 2;
        // Booked for "1 dag", morning to noon: the daily extra counts that day, never 0.
        QTest::newRow("same cage, shortened to one day") << qint64(0) << at(2026, 12, 20) << at(2026, 12, 20, 12) << false
                                                         << QStringList{u"20/12"_s, u"21/12"_s, u"22/12"_s, u"23/12"_s} << u"20/12"_s << 1;
    }
    // The stay of C1 from 20/12 to 23/12 (mornings) is changed in the dialog: the line is written
    // with the handed day prices, the days whose availability changed are marked for the
    // channels (only the cat type is offered), and its daily extra follows changed dates.
    void marksAndExtras()
    {
        QFETCH(qint64, cage);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(bool, partnerDays);
        QFETCH(QStringList, expected);
        QFETCH(QString, extraFrom);
        QFETCH(int, extraDays);
        const qint64 cages[] = {f.cageC1, f.cageC2, f.cageK1};
        gDB->Execute(u"UPDATE tblRents SET DateFrom = :f, DateTo = :t WHERE ID = :id"_s,
                     {{u":f"_s, at(2026, 12, 20)}, {u":t"_s, at(2026, 12, 23)}, {u":id"_s, f.rentOption}});
        gDB->Insert(u"tblDates"_s, {{u"ItemID"_s, f.cageC2}, {u"From"_s, at(2026, 12, 21)}, {u"To"_s, at(2026, 12, 22)}});
        MParams::SetParam(u"WEB_PARTNERDAYS"_s, partnerDays ? u"YES"_s : u"NO"_s);
        // A daily extra of the stay that began on another day stays where it is.
        const qint64 otherDay = gDB->Insert(u"tblHires"_s, {{u"ResID"_s, f.resOption}, {u"ForRentID"_s, f.rentOption}, {u"Name1"_s, u"Wandelen"_s},
                                                            {u"DateFrom"_s, at(2026, 12, 21)}, {u"TimeTotal"_s, 2.0}, {u"Price"_s, 5.0},
                                                            {u"SubTotal"_s, 10.0}, {u"Props"_s, 16}});
        load(f.resOption);
        answerNew(cages[cage], from, to);
        QVERIFY(edit(f.resOption, rowOf(f.rentOption), u"Name"_s));

        Recordset stay = gDB->Open(u"SELECT ItemID, DateFrom, DateTo, Props FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}});
        QCOMPARE(stay.Long(u"ItemID"_s), cages[cage]);
        QCOMPARE(stay.Date(u"DateFrom"_s), from);
        QCOMPARE(stay.Date(u"DateTo"_s), to);
        QCOMPARE(dayPrices(f.rentOption).size(), int(from.date().daysTo(to.date())) + 1);
        QCOMPARE(dayPrices(f.rentOption).first(), from.toString(u"dd/MM"_s) + u" 20"_s);
        QStringList cat;
        for (const QString& d : expected)
            cat << d + u" "_s + QString::number(f.typeCats);
        QCOMPARE(marks(), cat);

        Recordset x = gDB->Open(u"SELECT DateFrom, TimeTotal, SubTotal FROM tblHires WHERE ID = :id"_s, {{u":id"_s, f.hireDaily}});
        QCOMPARE(x.Date(u"DateFrom"_s).toString(u"dd/MM"_s), extraFrom);
        QCOMPARE(x.Dbl(u"TimeTotal"_s), double(extraDays));
        QCOMPARE(x.Dbl(u"SubTotal"_s), 3.0 * extraDays);
        QCOMPARE(gDB->Open(u"SELECT DateFrom FROM tblHires WHERE ID = :id"_s, {{u":id"_s, otherDay}}).Date(u"DateFrom"_s), at(2026, 12, 21));
        QCOMPARE(hireShows, extraFrom == u"20/12"_s && extraDays == 4 ? 0 : 1);
        QCOMPARE(rentShows, 1);
        // The line shows the stay's own meal plan (Props 7) as "F" right after the edit.
        QCOMPARE(grid.Grid().TextMatrix(rowOf(f.rentOption), grid.ColIndex(u"Pension"_s)), u"F"_s);
    }

    // A new line (the mouse-down lay under the lines): the dialog opens for a new stay with the
    // header's dates, and its "new" is written at once with its days marked.
    void newStay()
    {
        load(f.resOption);
        modCamp::AddRentRow(grid);
        const int row = grid.Grid().Rows() - 1;
        answerNew(f.cageC2, at(2026, 12, 26, 12), at(2026, 12, 28, 12));
        StayEdit::Hooks h = hooks(f.resOption);
        auto dialog = h.runDialog;
        QDateTime shownFrom;
        qint64 shownCage = -1;
        h.runDialog = [&](qint64 res, qint64 item, qint64 rent) {
            shownFrom = gDialogResult.Date(DialogKey::DateFrom);
            shownCage = item + rent;
            dialog(res, item, rent);
        };
        GridLines lines(grid);
        QVERIFY(StayEdit::BeforeCellEdit(*gDB, lines, row, u"Name"_s, context(f.resOption, false), h));
        QCOMPARE(shownFrom, at(2026, 12, 20, 12));
        QCOMPARE(shownCage, qint64(0));
        const qint64 id = gDB->Scalar(u"SELECT ID FROM tblRents WHERE ResID = :r AND ItemID = :c"_s, {{u":r"_s, f.resOption}, {u":c"_s, f.cageC2}}).toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(grid.Grid().TextMatrix(row, grid.ColIndex(u"ID"_s)), QString::number(id));
        QCOMPARE(dayPrices(id), (QStringList{u"26/12 20"_s, u"27/12 20"_s, u"28/12 20"_s}));
        const QString t = QString::number(f.typeCats);
        QCOMPARE(marks(), (QStringList{u"26/12 "_s + t, u"27/12 "_s + t, u"28/12 "_s + t}));
    }

    // After each kind of change of a stay in the editor's dialog or on the board, a changes-only
    // computation of what the channel is offered (what the timer sends) leaves the channel as a
    // full one would: every day whose count changed was marked. The stay of C1 runs from 20/12
    // at noon (at midnight with "midnight") to 23/12 at noon.
    void changesOnlyAsFull_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("midnight");
        QTest::addColumn<qint64>("cage");  // 0 C1, 1 C2, 2 K1
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::newRow("new stay to a noon departure") << u"new"_s << false << qint64(1) << at(2026, 12, 26, 12) << at(2026, 12, 28, 12);
        QTest::newRow("departure later") << u"edit"_s << false << qint64(0) << at(2026, 12, 20, 12) << at(2026, 12, 24, 12);
        QTest::newRow("shortened") << u"edit"_s << false << qint64(0) << at(2026, 12, 20, 12) << at(2026, 12, 22, 12);
        QTest::newRow("to another type") << u"edit"_s << false << qint64(2) << at(2026, 12, 20, 12) << at(2026, 12, 23, 12);
        QTest::newRow("arrival earlier, other cage") << u"edit"_s << false << qint64(1) << at(2026, 12, 19, 12) << at(2026, 12, 23, 12);
        QTest::newRow("departure to noon, same day") << u"edit"_s << true << qint64(0) << at(2026, 12, 20) << at(2026, 12, 23, 12);
        QTest::newRow("departure to midnight, same day") << u"edit"_s << false << qint64(0) << at(2026, 12, 20, 12) << at(2026, 12, 23);
        QTest::newRow("board: booked with a linked cage") << u"board"_s << false << qint64(2) << at(2026, 12, 27, 12) << at(2026, 12, 29, 12);
        QTest::newRow("board: stay deleted") << u"delete"_s << false << qint64(0) << QDateTime() << QDateTime();
    }
    void changesOnlyAsFull()
    {
        QFETCH(QString, change);
        QFETCH(bool, midnight);
        QFETCH(qint64, cage);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        const qint64 cages[] = {f.cageC1, f.cageC2, f.cageK1};
        if (midnight)
            gDB->Execute(u"UPDATE tblRents SET DateFrom = :f, DateTo = :t WHERE ID = :id"_s,
                         {{u":f"_s, at(2026, 12, 20)}, {u":t"_s, at(2026, 12, 23)}, {u":id"_s, f.rentOption}});
        // The board deletes only a stay without reservation.
        if (change == u"delete"_s)
            gDB->Execute(u"UPDATE tblRents SET ResID = 0 WHERE ID = :id"_s, {{u":id"_s, f.rentOption}});
        gDB->Execute(u"UPDATE tblCageTypes SET MaxToWeb = 9"_s);
        MParams::SetParam(u"WEB_DAYS"_s, u"30"_s);
        modTempDB::CreateTempDatabase();
        const QMap<QString, int> before = offered(true);
        gDB->Execute(u"DELETE FROM tblWebCheckDates"_s);
        MParams::SetParam(u"WEB_LAST_PARTIAL_UPDATE"_s, Clock::Now().toString(u"dd/MM/yyyy hh:mm:ss"_s));
        Clock::SetNow(Clock::Now().addSecs(60));

        if (change == u"new"_s) {
            load(f.resOption);
            modCamp::AddRentRow(grid);
            answerNew(cages[cage], from, to);
            QVERIFY(edit(f.resOption, grid.Grid().Rows() - 1, u"Name"_s, false));
        } else if (change == u"edit"_s) {
            load(f.resOption);
            answerNew(cages[cage], from, to);
            QVERIFY(edit(f.resOption, rowOf(f.rentOption), u"Name"_s));
        } else if (change == u"board"_s) {
            modCamp::NewStay stay;
            stay.resId = f.resOption;
            stay.itemId = cages[cage];
            stay.linkItemId = f.cageC2;
            stay.dateFrom = from;
            stay.dateTo = to;
            QString why;
            QVERIFY2(modCamp::BookStay(*gDB, stay, &why) > 0, qPrintable(why));
        } else {
            MainBoard::DeleteStay(*gDB, f.rentOption);
        }
        QCOMPARE(reports, 0);

        QMap<QString, int> channel = before;
        channel.insert(offered(false));
        const QMap<QString, int> after = offered(true);
        QVERIFY(after != before);
        QCOMPARE(channel, after);
    }

    // Another desk moved the end of the stay while this desk had the grid open; this desk moves
    // both ends in the dialog. The end both changed keeps the other desk's day, and nothing of the
    // edit is stored (its day prices and extras would follow days the stay does not have): the
    // user is told what is stored now, and the line stays as typed, marked, until the next save
    // stores it with its day prices and the daily extras following.
    void stayChangedAtAnotherDeskToo()
    {
        const QStringList daysBefore = dayPrices(f.rentOption);
        load(f.resOption);
        {
            std::unique_ptr<Database> other = env->OpenAnother();
            other->Execute(u"UPDATE tblRents SET DateTo = :t WHERE ID = :id"_s, {{u":t"_s, at(2026, 12, 24, 12)}, {u":id"_s, f.rentOption}});
        }
        answerNew(f.cageC1, at(2026, 12, 22, 12), at(2026, 12, 25, 12));
        QVERIFY(edit(f.resOption, rowOf(f.rentOption), u"DateTo"_s));
        QCOMPARE(reports, 1);
        QVERIFY2(reported.contains(u"Tot: nu \"24/12/2026 12:00\""_s), qPrintable(reported));
        QVERIFY2(reported.contains(u"Uw invoer staat nog in het rooster"_s), qPrintable(reported));
        QVERIFY(reportedKept);
        QCOMPARE(rentShows, 0);
        QVERIFY(grid.DataChanged);
        Recordset stay = gDB->Open(u"SELECT DateFrom, DateTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}});
        QCOMPARE(stay.Date(u"DateFrom"_s), at(2026, 12, 20, 12));
        QCOMPARE(stay.Date(u"DateTo"_s), at(2026, 12, 24, 12));
        QCOMPARE(dayPrices(f.rentOption), daysBefore);
        QCOMPARE(marks(), QStringList());
        QCOMPARE(gDB->Open(u"SELECT DateFrom FROM tblHires WHERE ID = :id"_s, {{u":id"_s, f.hireDaily}}).Date(u"DateFrom"_s), at(2026, 12, 20));
        QCOMPARE(gDB->TransLevel(), 0);

        // The next save of the grid stores the typing over what the user was told.
        TransGuard guard(*gDB, true);
        const modCamp::HeldBack held = hooks(f.resOption).saveGrid();
        QVERIFY2(held.IsEmpty(), qPrintable(held.Message()));
        guard.Commit();
        Recordset now = gDB->Open(u"SELECT DateFrom, DateTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}});
        QCOMPARE(now.Date(u"DateFrom"_s), at(2026, 12, 22, 12));
        QCOMPARE(now.Date(u"DateTo"_s), at(2026, 12, 25, 12));
        QCOMPARE(dayPrices(f.rentOption).size(), 4);
        QCOMPARE(gDB->Open(u"SELECT DateFrom FROM tblHires WHERE ID = :id"_s, {{u":id"_s, f.hireDaily}}).Date(u"DateFrom"_s), at(2026, 12, 22));
        QVERIFY(!grid.DataChanged);
        QVERIFY(kept.IsEmpty());
    }

    // Desk B reprices the stay (25 a day, 100, its day prices 25) while desk A's dialog is open.
    // A's remark alone is written and B's price with its day prices stays; A's new dates or new
    // price meet B's price: nothing of A's edit is stored, A is told, and A's typing stays on the
    // screen for the next save. Alone, A's change is
    // stored whole. The stored day prices always add up to the stored SubTotal.
    void stayPriceAtTwoDesks_data()
    {
        QTest::addColumn<QString>("change");  // what desk A changes in the dialog
        QTest::addColumn<bool>("otherDesk");
        QTest::addColumn<double>("subTotal");  // stored afterwards
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("firstDay");  // the first day price stored afterwards
        QTest::addColumn<bool>("told");
        QTest::newRow("remark only, desk alone") << u"remark"_s << false << 80.0 << u"Snoepje"_s << u"20/12 20"_s << false;
        QTest::newRow("remark only, repriced at another desk") << u"remark"_s << true << 100.0 << u"Snoepje"_s << u"20/12 25"_s << false;
        QTest::newRow("new dates, desk alone") << u"dates"_s << false << 80.0 << QString() << u"21/12 20"_s << false;
        QTest::newRow("new dates, repriced at another desk") << u"dates"_s << true << 100.0 << QString() << u"20/12 25"_s << true;
        QTest::newRow("new price, desk alone") << u"price"_s << false << 120.0 << QString() << u"20/12 30"_s << false;
        QTest::newRow("new price, repriced at another desk") << u"price"_s << true << 100.0 << QString() << u"20/12 25"_s << true;
    }
    void stayPriceAtTwoDesks()
    {
        QFETCH(QString, change);
        QFETCH(bool, otherDesk);
        QFETCH(double, subTotal);
        QFETCH(QString, desc);
        QFETCH(QString, firstDay);
        QFETCH(bool, told);
        QCOMPARE(storedCents(f.rentOption, u"SubTotal"_s), qint64(8000));
        QCOMPARE(dayPriceCents(f.rentOption), qint64(8000));
        load(f.resOption);
        if (change == u"dates"_s)
            answerNew(f.cageC1, at(2026, 12, 21, 12), at(2026, 12, 24, 12));
        else
            answerNew(f.cageC1, at(2026, 12, 20, 12), at(2026, 12, 23, 12));
        answer.Set(DialogKey::AnimalTypeID, f.catType);
        answer.Set(DialogKey::NameOccupant, u"Minou"_s);
        if (change == u"remark"_s)
            answer.Set(DialogKey::Desc, u"Snoepje"_s);
        if (change == u"price"_s) {
            answer.Set(DialogKey::Price, 30.0);
            answer.Set(DialogKey::SubTotal, 120.0);
            handed = flat(QDate(2026, 12, 20), QDate(2026, 12, 23), 30.0);
        }
        StayEdit::Hooks h = hooks(f.resOption);
        auto dialog = h.runDialog;
        h.runDialog = [&](qint64 res, qint64 item, qint64 rent) {
            if (otherDesk) {
                std::unique_ptr<Database> other = env->OpenAnother();
                TransGuard tx(*other, true);
                other->Execute(u"UPDATE tblRents SET Price = 25, SubTotal = 100 WHERE ID = :id"_s, {{u":id"_s, f.rentOption}});
                other->Execute(u"UPDATE tblDayPrice SET Price = 25 WHERE RentID = :id"_s, {{u":id"_s, f.rentOption}});
                tx.Commit();
            }
            dialog(res, item, rent);
        };
        GridLines lines(grid);
        QVERIFY(StayEdit::BeforeCellEdit(*gDB, lines, rowOf(f.rentOption), u"Name"_s, context(f.resOption, true), h));
        QCOMPARE(gDB->TransLevel(), 0);
        QCOMPARE(storedCents(f.rentOption, u"SubTotal"_s), qRound64(subTotal * 100));
        QCOMPARE(dayPriceCents(f.rentOption), qRound64(subTotal * 100));
        QCOMPARE(dayPrices(f.rentOption).first(), firstDay);
        QCOMPARE(gDB->Scalar(u"SELECT [Desc] FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}}).toString(), desc);
        QCOMPARE(reports, told ? 1 : 0);
        if (told) {
            QVERIFY2(reported.contains(u"SubTotaal: nu \"100,00\""_s), qPrintable(reported));
            QVERIFY2(reported.contains(u"Uw invoer staat nog in het rooster"_s), qPrintable(reported));
            QVERIFY(reportedKept);
            QVERIFY(grid.DataChanged);
        }
    }

    // The stay kept at 27,50 a day (110 for its 4 days), away from the list's price, changed in
    // the stay dialog itself: every choice stores day prices that add up to the stay's SubTotal.
    // A kept price keeps its level over the days the dialog shows; the computed price brings the
    // computed day prices.
    void dialogChoicesKeepDayPricesWithTheTotal_data()
    {
        QTest::addColumn<QString>("cage");  // "C1" (as stored) or "C2"
        QTest::addColumn<int>("shift");     // days the stay moves
        QTest::addColumn<bool>("computed");  // double-click on the computed price
        QTest::addColumn<double>("subTotal");
        QTest::newRow("another cage and new dates") << u"C2"_s << 1 << false << 110.0;
        QTest::newRow("new dates, same cage") << u"C1"_s << 1 << false << 110.0;
        QTest::newRow("another cage, same dates") << u"C2"_s << 0 << false << 110.0;
        QTest::newRow("double-click on the computed price") << u"C1"_s << 0 << true << -1.0;  // the list's total
    }
    void dialogChoicesKeepDayPricesWithTheTotal()
    {
        QFETCH(QString, cage);
        QFETCH(int, shift);
        QFETCH(bool, computed);
        QFETCH(double, subTotal);
        if (subTotal < 0) {
            qint64 rate = f.rateDefault;
            subTotal = modCamp::GetFullPrice(at(2026, 12, 20, 12), at(2026, 12, 23, 12), f.cageC1, 1, rate);
            QVERIFY(qRound64(subTotal * 100) != 11000);
        }
        gDB->Execute(u"UPDATE tblRents SET Price = 27.5, SubTotal = 110 WHERE ID = :id"_s, {{u":id"_s, f.rentOption}});
        gDB->Execute(u"UPDATE tblDayPrice SET Price = 27.5 WHERE RentID = :id"_s, {{u":id"_s, f.rentOption}});
        EditorStandIn editor;
        editor.rateTypeId = f.rateDefault;
        editor.resState = u"O"_s;
        load(f.resOption);
        StayEdit::Hooks h = hooks(f.resOption);
        h.runDialog = [&](qint64 res, qint64 item, qint64 rent) {
            frmGetRent dlg;
            dlg.Init(res, item, rent);
            dlg.show();
            QCOMPARE(dlg.txtSubTotaal->text(), u"110,00"_s);
            if (shift != 0) {
                dlg.dtDEnd->setDate(dlg.dtDEnd->date().addDays(shift));
                dlg.dtDStart->setDate(dlg.dtDStart->date().addDays(shift));
            }
            if (cage == u"C2"_s) {
                dlg.cboItem->setCurrentIndex(dlg.cboItem->findData(f.cageC2));
                QVERIFY(dlg.cboItem->currentIndex() >= 0);
                dlg.cboItem_Click();
            }
            if (computed)
                dlg.lblDefaultPrice_DblClick();
            dlg.cmdOK->click();
            QCOMPARE(gDialogResult.State(), u"new"_s);
        };
        h.takeDayPrices = [&] { return std::optional<clsDayPrices>(editor.dayPrices); };
        GridLines lines(grid);
        QVERIFY(StayEdit::BeforeCellEdit(*gDB, lines, rowOf(f.rentOption), u"Name"_s, context(f.resOption, true), h));
        QCOMPARE(reports, 0);
        QCOMPARE(editor.dayPriceHandOvers, 1);
        QCOMPARE(storedCents(f.rentOption, u"SubTotal"_s), qRound64(subTotal * 100));
        QCOMPARE(dayPriceCents(f.rentOption), qRound64(subTotal * 100));
        QCOMPARE(dayPrices(f.rentOption).size(), 4);
        QCOMPARE(dayPrices(f.rentOption).first().left(5), QDate(2026, 12, 20 + shift).toString(u"dd/MM"_s));
        // A kept price of 27,50 a day keeps 27,50 on every day.
        if (!computed)
            for (const QString& day : dayPrices(f.rentOption))
                QCOMPARE(day.mid(6), u"27.5"_s);
    }

    // A new stay, and a stay made a day longer, whose store fails: nothing of it is stored, the
    // line stays as typed and marked, the desk is told so, and the next save of the grid stores
    // the stay, its day prices and marks once. A COMMIT whose answer alone was lost counts as
    // stored: the server is asked, and nothing waits to be stored twice.
    void failedEditStaysForTheNextSave_data()
    {
        QTest::addColumn<bool>("newStay");
        QTest::addColumn<QString>("failure");
        for (const bool newStay : {true, false}) {
            const QString kind = newStay ? u"new stay, "_s : u"longer stay, "_s;
            for (const QString& failure : {u"refused mid-save"_s, u"held by another desk"_s, u"ended before the commit"_s,
                                           u"answer to the commit lost"_s})
                QTest::newRow(qPrintable(kind + failure)) << newStay << failure;
        }
    }
    void failedEditStaysForTheNextSave()
    {
        QFETCH(bool, newStay);
        QFETCH(QString, failure);
        const bool ends = failure.startsWith(u"ended"_s) || failure.startsWith(u"answer"_s);
        if (ends && !TestDb::WantsPostgres())
            QSKIP("a SQLite file has no server connection to end");
        std::unique_ptr<Database> other = env->OpenAnother();
        const qint64 pid = ends ? gDB->Scalar(u"SELECT pg_backend_pid()"_s).toLongLong() : 0;
        auto endConnection = [&] { SaveFailure::EndConnection(*other, pid); };
        Database::SetConnectionHandler([](bool, const QString&) {});
        Database::SetLockHandler([](const DbError&, int) { return false; });
        const QStringList daysBefore = dayPrices(f.rentOption);
        load(f.resOption);
        int row = rowOf(f.rentOption);
        const qint64 cage = newStay ? f.cageC2 : f.cageC1;
        if (newStay) {
            modCamp::AddRentRow(grid);
            row = grid.Grid().Rows() - 1;
            answerNew(cage, at(2026, 12, 26, 12), at(2026, 12, 28, 12));
        } else {
            answerNew(cage, at(2026, 12, 20, 12), at(2026, 12, 24, 12));
        }
        StayEdit::Hooks h = hooks(f.resOption);
        auto dialog = h.runDialog;
        h.runDialog = [&](qint64 res, qint64 item, qint64 rent) {
            dialog(res, item, rent);
            if (failure == u"refused mid-save"_s)
                failSave = true;
            else if (failure == u"held by another desk"_s)
                other->BeginTrans(true);
            else if (failure == u"ended before the commit"_s)
                Database::SetCommitProbe([&](Database&, bool durable) {
                    if (!durable)
                        endConnection();
                    return false;
                });
            else
                Database::SetCommitProbe([&](Database&, bool durable) {
                    if (durable)
                        endConnection();
                    return durable;
                });
        };
        const QString idBefore = grid.Grid().TextMatrix(row, grid.ColIndex(u"ID"_s));
        GridLines lines(grid);
        QVERIFY(StayEdit::BeforeCellEdit(*gDB, lines, row, u"Name"_s, context(f.resOption, !newStay), h));
        Database::SetCommitProbe({});
        other->Rollback();
        failSave = false;
        Database::SetLockHandler({});
        QCOMPARE(gDB->TransLevel(), 0);
        auto stays = [&] {
            return gDB->Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :r AND ItemID = :c"_s, {{u":r"_s, f.resOption}, {u":c"_s, cage}})
                .toLongLong();
        };
        auto cell = [&](const QString& column) { return grid.Grid().TextMatrix(row, grid.ColIndex(column)); };
        const QDate lastDay = newStay ? QDate(2026, 12, 28) : QDate(2026, 12, 24);
        if (failure.startsWith(u"answer"_s)) {
            QCOMPARE(reports, 0);
        } else {
            QCOMPARE(reports, 1);
            QVERIFY2(reportedKept, qPrintable(reported));
            QCOMPARE(rentShows, 0);
            QCOMPARE(stays(), qint64(newStay ? 0 : 1));
            QVERIFY(grid.DataChanged);
            QCOMPARE(cell(u"ID"_s), idBefore);
            QCOMPARE(modMath::NzDate(cell(u"DagTo"_s)).date(), lastDay);
            if (!newStay)
                QCOMPARE(dayPrices(f.rentOption), daysBefore);
            QCOMPARE(marks(), QStringList());
            // The editor's next save of the stays.
            TransGuard guard(*gDB, true);
            const modCamp::HeldBack held = hooks(f.resOption).saveGrid();
            QVERIFY2(held.IsEmpty(), qPrintable(held.Message()));
            guard.Commit();
        }
        QCOMPARE(stays(), qint64(1));
        const qint64 id = gDB->Scalar(u"SELECT MAX(ID) FROM tblRents WHERE ResID = :r AND ItemID = :c"_s, {{u":r"_s, f.resOption}, {u":c"_s, cage}})
                              .toLongLong();
        QCOMPARE(cell(u"ID"_s), QString::number(id));
        QVERIFY(!grid.DataChanged);
        QCOMPARE(gDB->Open(u"SELECT DateTo FROM tblRents WHERE ID = :id"_s, {{u":id"_s, id}}).Date(u"DateTo"_s).date(), lastDay);
        QCOMPARE(dayPrices(id).size(), newStay ? 3 : 5);
        QCOMPARE(dayPriceCents(id), qint64(newStay ? 6000 : 10000));
        QVERIFY(!marks().isEmpty());
        if (newStay)
            QCOMPARE(gDB->Scalar(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :r"_s, {{u":r"_s, f.resOption}}).toLongLong(), qint64(2));
        // A save with nothing typed stores nothing more.
        GridLines again(grid);
        modCamp::HeldBack none;
        QVERIFY(!modCamp::SaveRents(*gDB, f.resOption, again, none));
        QCOMPARE(stays(), qint64(1));
    }

    // A remark typed in a line is stored before the stay dialog opens, whatever the dialog does;
    // when that store fails the dialog does not open and the remark stays, marked.
    void remarkBeforeTheDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("fails");
        QTest::newRow("Annuleren") << u"Cancel"_s << false;
        QTest::newRow("Toevoegen kooien") << u"AddAll"_s << false;
        QTest::newRow("store refused") << u"Cancel"_s << true;
    }
    void remarkBeforeTheDialog()
    {
        QFETCH(QString, answer);
        QFETCH(bool, fails);
        const QString before = gDB->Scalar(u"SELECT [Desc] FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}}).toString();
        load(f.resOption);
        const int row = rowOf(f.rentOption);
        grid.Grid().SetTextMatrix(row, grid.ColIndex(u"Desc"_s), u"krijgt zijn eigen deken"_s);
        grid.DataChanged = true;
        this->answer = DialogResult::Outcome(answer == u"AddAll"_s ? DialogState::AddAll : DialogState::Cancel);
        failSave = fails;
        QVERIFY(edit(f.resOption, row, u"Name"_s));
        failSave = false;
        const QString stored = gDB->Scalar(u"SELECT [Desc] FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentOption}}).toString();
        if (fails) {
            QCOMPARE(dialogs, 0);
            QCOMPARE(reports, 1);
            QVERIFY(reportedKept);
            QCOMPARE(stored, before);
            QVERIFY(grid.DataChanged);
            QCOMPARE(grid.Grid().TextMatrix(row, grid.ColIndex(u"Desc"_s)), u"krijgt zijn eigen deken"_s);
        } else {
            QCOMPARE(dialogs, 1);
            QCOMPARE(stored, u"krijgt zijn eigen deken"_s);
        }
    }
};

QTEST_MAIN(StayEditTest)
#include "StayEdit_test.moc"
