/*
 * Exercises the day report window frmReports on a fresh test database holding the fixture hotel,
 * whose day is 12/12/2026, usually with a user logged in. The window is driven through its slots,
 * keys and widgets: a search and Enter or a double-click that open a reservation through the
 * swapped-in hook, date changes and activation, header-click sorting on every column of every list
 * (the list window's extra lists included), the rights that enable buttons and decide the first
 * list, and copying and printing. The helpers add stays, read grid columns and whole rows, and log
 * in a user with chosen rights. cleanup resets the global user after each test so that one test's
 * log-in does not carry into the next.
 */
#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/modTempDB.h"
#include "core/settings/MParams.h"
#include "reports/ExtraLists.h"
#include "reports/ui/frmLists.h"
#include "reports/ui/frmReports.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/GridTexts.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QtTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Builds a time on a December 2026 day: at(12) is midnight at the start of the fixture's day, and
// at(12, 12) is its noon.
QDateTime at(int d, int h = 0) { return QDateTime(QDate(2026, 12, d), QTime(h, 0)); }

// Inserts a reservation in state "R" with a single one-animal rent in the given cage over the same
// span, and returns the reservation's ID.
qint64 stay(Database& db, qint64 cust, qint64 cage, const QDateTime& from, const QDateTime& to)
{
    const qint64 r = db.Insert(u"tblReservations"_s, {{u"CustID"_s, cust}, {u"ResState"_s, u"R"_s}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}});
    db.Insert(u"tblRents"_s, {{u"ResID"_s, r}, {u"ItemID"_s, cage}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}, {u"AnimalCount"_s, 1}});
    return r;
}

// Gives the named field's cells as stored values turned to text, not as the grid displays them, in
// the current row order; the sort and date tests compare these lists.
QStringList column(const frmReports& w, const QString& field)
{
    QStringList out;
    const int c = w.Rows().FieldIndex(field);
    for (int r = 0; r < w.Data1->Model()->rowCount(); ++r)
        out << w.Data1->Model()->Value(r, c).toString();
    return out;
}

// Returns the first column that is not hidden and whose header caption equals caption, or -1 when
// there is none.
int visibleColumn(const frmReports& w, const QString& caption)
{
    for (int c = 0; c < w.DBGrid1->model()->columnCount(); ++c)
        if (!w.DBGrid1->isColumnHidden(c) && w.DBGrid1->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    return -1;
}

// Logs in a new user holding only the rights of the codes.
void logInWith(Database& db, const QStringList& codes)
{
    // This log-in is done for the rights rows it leaves in tblRights, which the RightCode lookup
    // below reads; the new user Carla then holds only the listed codes, and an empty list leaves
    // her with none.
    LogIn(db, u"Bart"_s);  // the rights rows
    const qint64 user = db.Insert(u"tblUsers"_s, {{u"Name"_s, u"Carla"_s}, {u"LoginName"_s, u"CA"_s}, {u"Password"_s, QString()}});
    for (const QString& code : codes) {
        const qint64 right = db.Scalar(u"SELECT RightID FROM tblRights WHERE RightCode = :c"_s, {{u":c"_s, code}}).toLongLong();
        db.Insert(u"tblUserRights"_s, {{u"UserID"_s, user}, {u"RightID"_s, right}});
    }
    // Only the name of the global user is set here; the rights the window checks are the
    // tblUserRights rows inserted above.
    gUser.SetName(u"Carla"_s);
}

// The fixture hotel with rows in every list of the report window and of the list window's
// choice box, on and around its day 12/12/2026: stays in the cat cages, reservations without a
// stay and cancelled ones, channel bookings, options past their date, booking dates and methods,
// agencies, veterinarians and payments of the day.
void fillEveryList(Database& db, const FixtureHotel& f)
{
    // Two stays in the cat cages around the day: the first runs from the 11th to the 13th, and the
    // second arrives on the 12th.
    stay(db, f.custJanssens, f.cageC1, at(11), at(13));
    stay(db, f.custPeeters, f.cageC2, at(12), at(14));
    // Inserts a reservation and adds ResState "R" only when the extra values carry no ResState of
    // their own, so cancelled ("C") and option ("O") rows do not get the field twice. The extra
    // values go after the base ones.
    const auto reservation = [&](qint64 cust, const char* num, const QDateTime& from, const QDateTime& to, Params more) {
        Params values{{u"CustID"_s, cust}, {u"ResNum"_s, QString::fromLatin1(num)}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}};
        if (std::none_of(more.begin(), more.end(), [](const auto& v) { return v.first == u"ResState"_s; }))
            values.append({u"ResState"_s, u"R"_s});
        values += more;
        return db.Insert(u"tblReservations"_s, values);
    };
    // Two reservations without a rent, one with a mail booking method, then two cancelled ones
    // with cancel numbers, one before the day and one after it.
    reservation(f.custPeeters, "R000801", at(18), at(19), {{u"ResRemark"_s, u"Zonder kooi"_s}, {u"RegistrationType"_s, u"Mail"_s}});
    reservation(f.custDupont, "R000802", at(22), at(24), {{u"ResRemark"_s, u"Nog te plaatsen"_s}});
    reservation(f.custPeeters, "R000803", at(5), at(7), {{u"CancelNum"_s, u"C000803"_s}, {u"ResState"_s, u"C"_s}});
    reservation(f.custJanssens, "R000804", at(25), at(27), {{u"CancelNum"_s, u"C000804"_s}, {u"ResState"_s, u"C"_s}});
    // Each rent of the three fixture reservations gets a booking ID built from its own rent ID;
    // rent 7, for example, becomes "B-7".
    db.Execute(u"UPDATE tblRents SET BookingID = 'B-' || CAST(ID AS TEXT) WHERE ResID IN (:a, :b, :c)"_s,
               {{u":a"_s, f.resCheckedIn}, {u":b"_s, f.resConfirmed}, {u":c"_s, f.resOption}});
    const qint64 vetA = db.Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"Dierenkliniek Noord"_s}, {u"FirmaCity"_s, u"Gent"_s}});
    const qint64 vetB = db.Insert(u"tblVeterinarian"_s, {{u"FirmaNaam"_s, u"Praktijk Aster"_s}, {u"FirmaCity"_s, u"Aalst"_s}});
    db.Insert(u"tblTCompanies"_s, {{u"Name"_s, u"Reizen Zon"_s}, {u"City"_s, u"Brugge"_s}, {u"Korting"_s, 5}});
    db.Insert(u"tblTCompanies"_s, {{u"Name"_s, u"Dierentrip"_s}, {u"City"_s, u"Leuven"_s}, {u"Korting"_s, 2}});
    // One row per fixture reservation, giving its agency, veterinarian, booking day and method.
    // For each row ResDate is set to 09:00 and OptionDate to midnight of the booking day, so
    // bookedOn 13 gives ResDate 13/12/2026 09:00.
    const struct {
        qint64 id;
        const char* company;
        qint64 vet;
        int bookedOn;
        const char* method;
    } booked[] = {{f.resConfirmed, "Reizen Zon", vetA, 12, "Telefoon"},
                  {f.resOption, "Dierentrip", vetB, 13, "Telefoon"},
                  {f.resCheckedIn, "Reizen Zon", vetB, 2, "Mail"},
                  {f.resCheckedOut, "Dierentrip", vetA, 1, "Mail"}};
    for (const auto& b : booked)
        db.Execute(u"UPDATE tblReservations SET TCompany = :pCompany, FirmaID = :pVet, ResDate = :pBooked, RegistrationType = :pMethod, "
                   "OptionDate = :pOption WHERE ID = :pID"_s,
                   {{u":pCompany"_s, QString::fromLatin1(b.company)}, {u":pVet"_s, b.vet}, {u":pBooked"_s, at(b.bookedOn, 9)},
                    {u":pMethod"_s, QString::fromLatin1(b.method)}, {u":pOption"_s, at(b.bookedOn)}, {u":pID"_s, b.id}});
    // Sets the option's OptionDate back to the 10th, two days before the fixture's day, so it is
    // an option past its date.
    db.Execute(u"UPDATE tblReservations SET OptionDate = :pOption WHERE ID = :pID"_s, {{u":pOption"_s, at(10)}, {u":pID"_s, f.resOption}});
    // A second option, R000805, with its option date on the 11th (also past) and booked by mail at
    // 15:00 on the 12th. It gets a two-animal rent in cage K1 with SubTotal 40 and TimeTotal 2.
    const qint64 option2 = reservation(f.custDupont, "R000805", at(28), at(30),
                                       {{u"ResState"_s, u"O"_s}, {u"OptionDate"_s, at(11)}, {u"ResDate"_s, at(12, 15)}, {u"RegistrationType"_s, u"Mail"_s}});
    db.Insert(u"tblRents"_s, {{u"ResID"_s, option2}, {u"ItemID"_s, f.cageK1}, {u"DateFrom"_s, at(28)}, {u"DateTo"_s, at(30)}, {u"AnimalCount"_s, 2},
                              {u"SubTotal"_s, 40.0}, {u"TimeTotal"_s, 2}});
    // A single extra on the staff's list beside the option's daily one.
    db.Insert(u"tblHires"_s, {{u"ResID"_s, f.resOption}, {u"ItemID"_s, f.itemBrush}, {u"Name1"_s, u"Wassen"_s}, {u"DateFrom"_s, at(20)},
                              {u"TimeTotal"_s, 1.0}, {u"Price"_s, 9.0}, {u"SubTotal"_s, 9.0}, {u"Props"_s, 32}, {u"Desc"_s, u"Shampoo"_s}});
    // Two payments dated the 12th with different payment types, for the payments of the day.
    db.Insert(u"tblPayments"_s, {{u"ResID"_s, f.resCheckedIn}, {u"Type"_s, u"Cash"_s}, {u"Date"_s, at(12)}, {u"Total"_s, 30.0}});
    db.Insert(u"tblPayments"_s, {{u"ResID"_s, f.resConfirmed}, {u"Type"_s, u"Bancontact"_s}, {u"Date"_s, at(12)}, {u"Total"_s, 12.5}});
}

// Every row of the grid as one text, in no order.
QStringList rowsOf(const CDataControl& data)
{
    // Joins each row's values with '|' and sorts the texts, so two results compare equal whenever
    // they hold the same rows, in any order; everyColumnSorts uses this to check that a sort kept
    // the rows.
    QStringList out;
    const RecordsetModel* m = data.Model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->Value(r, c).toString();
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

// Gives column c in the current row order, so that an ascending result can be compared with a
// reversed descending one.
QStringList valuesOf(const CDataControl& data, int c)
{
    QStringList out;
    for (int r = 0; r < data.Model()->rowCount(); ++r)
        out << data.Model()->Value(r, c).toString();
    return out;
}

// While an Opened is alive, each reservation frmReports asks to open is recorded as its ID and tab
// instead. The tests declare it before the window, so it is destroyed after the window and the
// hook is cleared for the next test.
struct Opened {
    QList<QPair<qint64, QString>> calls;
    Opened()
    {
        frmReports::Hook().openReservation = [this](qint64 id, const QString& tab) { calls.append({id, tab}); };
    }
    ~Opened() { frmReports::Hook().openReservation = {}; }
};
}  // namespace

class frmReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // Replaces the global user with a default CUser after each test, so rights from one log-in do
    // not reach the next test.
    void cleanup() { gUser = CUser(); }

    // Typing a search and Enter runs the search; Enter (or a double-click) on a row opens its
    // reservation on the customer page; the web list keeps the editor's page.
    void searchAndOpen()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        Opened opened;
        frmReports w;
        w.show();
        // At the start the window shows the list of the fixture's day, where only the checked-in
        // reservation appears.
        QCOMPARE(column(w, u"ResID"_s), QStringList({QString::number(f.resCheckedIn)}));  // today's list at the start
        QCOMPARE(w.DBGrid1->model()->headerData(visibleColumn(w, u"Kooi"_s), Qt::Horizontal).toString(), u"Kooi"_s);
        // "Factuur 1" and Enter run the Search report, which here matches only the checked-out
        // reservation.
        QTest::keyClicks(w.txtSearch, u"Factuur 1"_s);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        QCOMPARE(w.m_Report_ID, DayReport::Search);
        QVERIFY(w.cmdOpen[DayReport::Search]->font().bold());
        QCOMPARE(column(w, u"ResID"_s), QStringList({QString::number(f.resCheckedOut)}));
        w.SelectRow(0);
        // Enter on the selected row opens that reservation on the customer page, "picCust".
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
        QCOMPARE(opened.calls, (QList<QPair<qint64, QString>>{{f.resCheckedOut, u"picCust"_s}}));

        // With a booking ID on its rent, the option is the only row on the Web list; a
        // double-click there passes an empty tab, so the editor keeps its page.
        db.Execute(u"UPDATE tblRents SET BookingID = 'B-1' WHERE ResID = :r"_s, {{u":r"_s, f.resOption}});
        w.cmdOpen_Click(DayReport::Web);
        QCOMPARE(column(w, u"ResID"_s), QStringList({QString::number(f.resOption)}));
        w.SelectRow(0);
        w.DBGrid1_DblClick();
        QCOMPARE(opened.calls.last(), qMakePair(f.resOption, QString()));
    }

    // A picked date runs the report of that day; the list of yesterday shows the checked-out stay.
    void dateAndActivation()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        // A stay that ends at noon on the 12th and is set to state "U" must be missing from the
        // list of the 12th and present on the list of the 11th.
        const qint64 gone = stay(db, f.custPeeters, f.cageC1, at(10), at(12, 12));
        db.Execute(u"UPDATE tblReservations SET ResState = 'U' WHERE ID = :r"_s, {{u":r"_s, gone}});
        frmReports w;
        QVERIFY(!column(w, u"ResID"_s).contains(QString::number(gone)));
        w.dtDate->setDate(QDate(2026, 12, 11));
        QVERIFY(column(w, u"ResID"_s).contains(QString::number(gone)));
        // Activation runs the report again and keeps the row.
        w.SelectRow(int(column(w, u"ResID"_s).indexOf(QString::number(gone))));
        // This stay is added after the list has run, so it can only appear because Form_Activate
        // runs the query again. The current row is then checked by its value, so it must still
        // hold the same reservation even if rows moved.
        const qint64 later = stay(db, f.custPeeters, f.cageK1, at(11), at(11, 12));
        w.Form_Activate();
        QVERIFY(column(w, u"ResID"_s).contains(QString::number(later)));
        QCOMPARE(column(w, u"ResID"_s).value(w.CurrentRow()), QString::number(gone));
    }

    // A header click sorts, a second one the other way; the meal marks and the cleaning list's
    // arrival word do not sort.
    void headerClicks()
    {
        TestEnv env;
        modTempDB::CreateTempDatabase();
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        MParams::LoadParams();
        stay(db, f.custJanssens, f.cageC1, at(11), at(13));
        stay(db, f.custPeeters, f.cageC2, at(12), at(14));
        frmReports w;
        // The first of the two clicks is checked against this starting direction, and the second
        // must give exactly the reverse order.
        gSortDirection = u"ASC"_s;
        const int name = w.Rows().FieldIndex(u"LastName"_s);
        w.DBGrid1_HeadClick(name);
        const QStringList first = column(w, u"LastName"_s);
        w.DBGrid1_HeadClick(name);
        QStringList reversed = column(w, u"LastName"_s);
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(reversed, first);
        // The two stays have different last names, so a real sort must change the order.
        QVERIFY(first != column(w, u"LastName"_s));

        w.cmdOpen[DayReport::Meals]->click();
        QCOMPARE(w.m_Report_ID, DayReport::Meals);
        const QString source = w.Data1->RecordSource;
        // A click on the meal mark "Ochtend" must leave the SQL unchanged, while clicks on Name
        // and AnimalType change it, and the three rows stay.
        w.DBGrid1_HeadClick(w.Rows().FieldIndex(u"Ochtend"_s));
        QCOMPARE(w.Data1->RecordSource, source);
        w.DBGrid1_HeadClick(w.Rows().FieldIndex(u"Name"_s));
        w.DBGrid1_HeadClick(w.Rows().FieldIndex(u"AnimalType"_s));
        QVERIFY(w.Data1->RecordSource != source);
        QCOMPARE(w.Rows().RecordCount(), 3);

        w.cmdOpen[DayReport::Cleaning]->click();
        // The cleaning list has three rows. A click on Info, the arrival word, leaves the SQL as
        // it was, and a click on DateTo sorts with no message and no row lost.
        QCOMPARE(column(w, u"Lakens"_s).size(), 3);
        const QString cleaning = w.Data1->RecordSource;
        w.DBGrid1_HeadClick(w.Rows().FieldIndex(u"Info"_s));
        QCOMPARE(w.Data1->RecordSource, cleaning);
        w.DBGrid1_HeadClick(w.Rows().FieldIndex(u"DateTo"_s));
        QCOMPARE(column(w, u"Lakens"_s).size(), 3);
        QVERIFY(env.Messages().isEmpty());
    }

    // Every column of every list of the report window, and of the extra lists of the list
    // window, sorts on a header click and the other way on a second: the same rows, no message,
    // the list's SQL ordered as asked; a column sorted by itself shows its values in reverse.
    // The meal marks, the cleaning list's arrival word and the cross-tab do not sort.
    void everyColumnSorts_data()
    {
        QTest::addColumn<bool>("listWindow");
        QTest::addColumn<int>("report");     // a fixed report; -1: the entry of the choice box
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QDate>("day");
        const QDate day(2026, 12, 12);
        // One row per fixed report from Reservations to Meals, named by its caption with the white
        // space simplified.
        for (int r = DayReport::Reservations; r <= DayReport::Meals; ++r)
            QTest::addRow("%s", qPrintable(DayReport::Caption(r).simplified())) << false << r << QString() << day;
        // The report catalogue is built with the methods "Mail" and "Telefoon" that fillEveryList
        // uses. The partner entry is left out because it keeps the list as it was, and the extras
        // of the day run on the 20th, the day of the option's extra.
        for (const ExtraLists::Entry& e : ExtraLists::ReportsCatalogue({u"Mail"_s, u"Telefoon"_s}))
            if (e.code != ExtraLists::Partner)
                QTest::addRow("Extra Lijsten: %s", qPrintable(e.text))
                    << false << -1 << e.text << (e.code == ExtraLists::ExtrasOfDay ? QDate(2026, 12, 20) : day);
        // The list window's entries, without the partner entry and without "NIS Statistiek", which
        // opens the month statistics and leaves the list as it was.
        for (const ExtraLists::Entry& e : ExtraLists::ListsCatalogue())
            if (e.code != ExtraLists::Partner && e.code != ExtraLists::Nis)
                QTest::addRow("Lijsten: %s", qPrintable(e.text)) << true << -1 << e.text << day;
    }
    void everyColumnSorts()
    {
        QFETCH(bool, listWindow);
        QFETCH(int, report);
        QFETCH(QString, entry);
        QFETCH(QDate, day);
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        modTempDB::CreateTempDatabase(db);
        LogIn(db);
        MParams::LoadParams();
        fillEveryList(db, f);

        std::unique_ptr<frmReports> reports;
        std::unique_ptr<frmLists> lists;
        CDataControl* data = nullptr;
        std::function<void(int)> click;
        std::function<std::optional<QString>(const QString&)> expression;
        if (listWindow) {
            lists = std::make_unique<frmLists>();
            // The period starts on the day and has no end date.
            lists->SetPeriod({day, std::nullopt});
            lists->ComboExtras->setCurrentIndex(lists->ComboExtras->findText(entry));
            QVERIFY(lists->ComboExtras->currentIndex() >= 0);
            lists->ComboExtras_Click();
            data = lists->Data1;
            // The lambdas capture the unique_ptrs by reference; these stay alive until the end of
            // this function, after the last click.
            click = [&](int c) { lists->DBGrid1_HeadClick(c); };
            // The list window's extras take their sort expressions as DayReport::ExtraList, while
            // the report window asks with whatever report is current.
            expression = [](const QString& field) { return DayReports::SortExpression(DayReport::ExtraList, field); };
        } else {
            reports = std::make_unique<frmReports>();
            reports->dtDate->setDate(day);
            // The Search report filters on the box's text; the single "e" has to match at least
            // the two rows checked below.
            if (report == DayReport::Search)
                reports->txtSearch->setText(u"e"_s);
            if (report >= 0) {
                reports->cmdOpen_Click(report);
                QCOMPARE(reports->m_Report_ID, report);
            } else {
                reports->ComboExtras->setCurrentIndex(reports->ComboExtras->findText(entry));
                QVERIFY(reports->ComboExtras->currentIndex() >= 0);
                reports->ComboExtras_Click();
            }
            data = reports->Data1;
            click = [&](int c) { reports->DBGrid1_HeadClick(c); };
            expression = [&](const QString& field) { return DayReports::SortExpression(reports->m_Report_ID, field); };
        }
        // The cross-tab by method may have an empty RecordSource and never sorts, so no sort
        // expression is asked for it.
        const bool crossTab = !listWindow && reports->ExtraCode() == ExtraLists::MethodCrossTab;
        QVERIFY(crossTab || !data->RecordSource.isEmpty());
        QVERIFY(env.Messages().isEmpty());
        const QStringList rows = rowsOf(*data);
        // Only the Month report may be empty; every other list needs at least two rows, so that a
        // sort can show.
        QVERIFY2(rows.size() >= (report == DayReport::Month ? 0 : 2), qPrintable(QString::number(rows.size())));
        for (int c = 0; c < data->Model()->columnCount(); ++c) {
            const QString field = data->Model()->FieldName(c);
            // No expression means the column does not sort, and the click must leave the SQL as it
            // was. An empty expression means the column sorts on its own values, so the descending
            // values must be the exact reverse of the ascending ones. Any other expression sorts
            // on something else, so only the rows and the ASC or DESC ending are checked.
            const std::optional<QString> by = crossTab ? std::nullopt : expression(field);
            const QString before = data->RecordSource;
            // Reset for each column, so that its first click is expected to end the SQL in ASC and
            // its second in DESC.
            gSortDirection = u"ASC"_s;
            click(c);
            if (!by) {
                QCOMPARE(data->RecordSource, before);
                continue;
            }
            QVERIFY2(data->RecordSource.endsWith(u" ASC"_s), qPrintable(field + u": "_s + data->RecordSource));
            QCOMPARE(rowsOf(*data), rows);
            const QStringList ascending = valuesOf(*data, c);
            click(c);
            QVERIFY2(data->RecordSource.endsWith(u" DESC"_s), qPrintable(field + u": "_s + data->RecordSource));
            QCOMPARE(rowsOf(*data), rows);
            if (by->isEmpty()) {
                QStringList descending = valuesOf(*data, c);
                std::reverse(descending.begin(), descending.end());
                QVERIFY2(descending == ascending, qPrintable(field + u": "_s + ascending.join(u',')));
            }
            QVERIFY2(env.Messages().isEmpty(), qPrintable(field + u": "_s + env.Messages().join(u" / "_s)));
        }
    }

    // The day's marks show whole in a window at its own size: a departure in the morning on the
    // list of the day, a cage left that day on the cleaning list.
    void marksShowWhole_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("mark");
        // The mark each list must show whole for the stays made below.
        QTest::newRow("Reservatie Lijst") << DayReport::Reservations << u"UIT (AM)"_s;
        QTest::newRow("Kuisploeg Lijst") << DayReport::Cleaning << u"UIT"_s;
    }
    void marksShowWhole()
    {
        QFETCH(int, report);
        QFETCH(QString, mark);
        TestEnv env;
        modTempDB::CreateTempDatabase();
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        LogIn(db);
        MParams::LoadParams();
        // The first stay departs at the very start of the 12th, a morning departure. The second
        // arrives at noon. The third, in cage K1, arrives and leaves on the same day, which makes
        // it a cage left that day.
        stay(db, f.custJanssens, f.cageC1, at(9, 12), at(12));
        stay(db, f.custPeeters, f.cageC2, at(12, 12), at(14));
        stay(db, f.custPeeters, f.cageK1, at(12), at(12, 12));
        frmReports w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cmdOpen[report]->click();
        QCOMPARE(w.m_Report_ID, report);
        QVERIFY2(column(w, u"Info"_s).contains(mark), qPrintable(column(w, u"Info"_s).join(u',')));
        // CutTexts lists the cell texts that do not fit their cells; there must be none.
        const QStringList cut = CutTexts(w.DBGrid1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u" | "_s)));
    }

    // The rights enable the buttons; without "RESERVATIONS" a double-click opens nothing.
    void rights()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        // Bart lacks the rights for these buttons: the Web button is hidden, the first action
        // button is off, and a double-click opens nothing.
        LogIn(db, u"Bart"_s);
        Opened opened;
        frmReports w;
        w.show();
        QVERIFY(!w.cmdOpen[DayReport::Reservations]->isEnabled());
        QVERIFY(!w.cmdOpen[DayReport::Rooming]->isEnabled());
        QVERIFY(!w.cmdOpen[DayReport::Problems]->isEnabled());
        QVERIFY(!w.cmdOpen[DayReport::Cleaning]->isEnabled());
        QVERIFY(!w.cmdOpen[DayReport::Web]->isVisible());
        QVERIFY(!w.cmdDo[0]->isEnabled());
        w.SelectRow(0);
        w.DBGrid1_DblClick();
        QVERIFY(opened.calls.isEmpty());
        // After logging in as Anna, EnableDisableMenus reads the rights again on the same window
        // without recreating it.
        LogIn(db, u"Anna"_s);
        w.EnableDisableMenus();
        QVERIFY(w.cmdOpen[DayReport::Problems]->isEnabled());
        QVERIFY(w.cmdOpen[DayReport::Meals]->isEnabled());
        QVERIFY(!w.cmdOpen[DayReport::Cleaning]->isEnabled());
        QVERIFY(w.cmdDo[1]->isEnabled());
        QVERIFY(w.cmdOpen[DayReport::Reservations]->isEnabled());
    }

    void rightsDecideTheLists_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<int>("first");     // the list the view opens on; -1: none
        QTest::addColumn<bool>("searches");  // the search and the extra lists run
        // No right: no list at all. ROOMGIRL: only the cleaning list, with no search. STATISTICS:
        // the Web list first, and searching is allowed. RESERVATIONS: the reservation list.
        QTest::newRow("no right") << QStringList() << -1 << false;
        QTest::newRow("cleaning only") << QStringList{u"ROOMGIRL"_s} << DayReport::Cleaning << false;
        QTest::newRow("statistics only") << QStringList{u"STATISTICS"_s} << DayReport::Web << true;
        QTest::newRow("reservations") << QStringList{u"RESERVATIONS"_s} << DayReport::Reservations << true;
    }
    // The view opens on the first list the user may see, or on none; a search typed with Enter,
    // an extra list and a report whose button is off run only for those who may see them.
    void rightsDecideTheLists()
    {
        QFETCH(QStringList, rights);
        QFETCH(int, first);
        QFETCH(bool, searches);
        TestEnv env;
        modTempDB::CreateTempDatabase();
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        MParams::LoadParams();
        logInWith(db, rights);
        frmReports w;
        w.show();
        if (first < 0) {
            // With no list the grid is empty, copy and print are off, and no report button is
            // bold.
            QCOMPARE(w.Rows().RecordCount(), 0);
            QVERIFY(!w.cmdPrintReport->isEnabled());
            QVERIFY(!w.cmdCopy->isEnabled());
            QVERIFY(std::none_of(std::begin(w.cmdOpen), std::end(w.cmdOpen), [](QPushButton* b) { return b->font().bold(); }));
        } else {
            QCOMPARE(w.m_Report_ID, first);
            QVERIFY(w.cmdOpen[first]->font().bold());
        }
        const QString before = w.Data1->RecordSource;
        if (first != DayReport::Reservations) {
            // Without the reservations right, the button's slot must not replace the SQL, and
            // neither must a report reset followed by an activation.
            w.cmdOpen_Click(DayReport::Reservations);
            QCOMPARE(w.Data1->RecordSource, before);
            // After a log-in the view goes back to the reservation list, as far as the user may see it.
            w.ResetReport();
            w.Form_Activate();
            QCOMPARE(w.Data1->RecordSource, before);
        }

        QTest::keyClicks(w.txtSearch, u"Factuur 1"_s);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        // The search runs only for users allowed to search; otherwise the SQL stays as it was.
        QCOMPARE(w.m_Report_ID == DayReport::Search, searches);
        if (searches)
            QCOMPARE(column(w, u"ResID"_s), QStringList({QString::number(f.resCheckedOut)}));
        else
            QCOMPARE(w.Data1->RecordSource, before);

        // Choosing the first entry sets an extra code only for those allowed to see the extra
        // lists; otherwise ExtraCode stays negative.
        w.ComboExtras->setCurrentIndex(0);
        w.ComboExtras_Click();
        QCOMPARE(w.ExtraCode() >= 0, searches);
    }

    // The list copied with its visible columns, and printed under the date; an empty list
    // prints nothing.
    void copyAndPrint()
    {
        TestEnv env;
        Database& db = env.db();
        FixtureHotel::Build(db);
        LogIn(db);
        frmReports w;
        // The copy is tab-separated text that starts with the visible captions and ends with the
        // "Data is in Clipboard !" message.
        w.cmdCopy->click();
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(u"Info\tKooi\tFamilienaam"_s), qPrintable(copied));
        QVERIFY(copied.contains(u"DUPONT"_s));
        QCOMPARE(env.Messages().last(), u"Data is in Clipboard !"_s);

        // One fake printer named "Rapporten"; the capture records what is printed, so the date
        // header and a customer name can be found in it.
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{u"Rapporten"_s}});
        w.cmdPrintReport->click();
        QVERIFY(capture.Recording());
        QVERIFY(capture.Recording()->FindText(u"Datum   zaterdag 12 dec 2026"_s));
        QVERIFY(capture.Recording()->FindText(u"DUPONT"_s));
        // A day with no rows makes printing show the "no data" message instead.
        w.dtDate->setDate(QDate(2030, 1, 1));
        w.cmdPrintReport->click();
        QCOMPARE(env.Messages().last(), u"Geen gegevens om af te drukken!"_s);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(frmReportsTest)
#include "frmReports_test.moc"
