/*
 * Tests the guest register: GuestRegisterList's filtered and sorted query, the export it builds
 * with one column per child, the semicolon text and the workbook written from it, and the
 * frmRegistrationOverview window that ties them together. Register inserts a reservation, stay,
 * police record and children for each person on a fresh fixture database; names runs the query,
 * catalogue supplies the captions, and Opened captures requests to open a reservation. Workbooks
 * are read back by python3 with openpyxl, so those tests need both installed. cleanup resets the
 * logged-in user after each test so rights set by one test do not reach the next.
 */
#include "core/app/CUser.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/ui/DateBox.h"
#include "core/ui/modCampColumns.h"
#include "reports/GuestRegisterList.h"
#include "reports/ui/frmRegistrationOverview.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Month before day here: at(3, 31, 12) is 31 March 2026 at noon.
QDateTime at(int m, int d, int h = 0) { return QDateTime(QDate(2026, m, d), QTime(h, 0)); }

// Adds people to one customer and cage; next numbers the police records 1, 2, 3 in insertion
// order, which the export shows under Nr.
struct Register {
    Database& db;
    qint64 cust;
    qint64 cage;
    int next = 1;
    // A stay with one registered person (and its children); answers the PoliceID.
    qint64 person(const QDateTime& from, const QDateTime& to, const QString& name, const QString& given, const QStringList& children = {},
                  qint64* resOut = nullptr)
    {
        // Each person gets a reservation and a stay of their own, both with the same dates.
        const qint64 res = db.Insert(u"tblReservations"_s, {{u"CustID"_s, cust}, {u"ResState"_s, u"R"_s}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}});
        const qint64 rent = db.Insert(u"tblRents"_s, {{u"ResID"_s, res}, {u"ItemID"_s, cage}, {u"DateFrom"_s, from}, {u"DateTo"_s, to}});
        // Every record shares the birth date 17 May 1980, nationality BE and the company number,
        // so a test that needs another birth date overwrites it afterwards.
        const qint64 id = db.Insert(u"tblPolice"_s, {{u"ResID"_s, res},
                                                     {u"ForRentID"_s, rent},
                                                     {u"SequenceNumber"_s, next++},
                                                     {u"Name"_s, name},
                                                     {u"GivenNames"_s, given},
                                                     {u"DateOfBirth"_s, QDate(1980, 5, 17)},
                                                     {u"Nationality"_s, u"BE"_s},
                                                     {u"CompanyNumber"_s, u"0123.456.789"_s}});
        // A child row carries the parent's name and the child's given name; the export joins them,
        // as in "Aerts Kind01".
        for (const QString& c : children)
            db.Insert(u"tblPoliceChildern"_s, {{u"PoliceID"_s, id}, {u"ForRentID"_s, rent}, {u"Name"_s, name}, {u"GivenNames"_s, c}});
        if (resOut)
            *resOut = res;
        return id;
    }
};

// Runs the query with its parameters and reads the Name field of each row in query order.
QStringList names(Database& db, const GuestRegisterList::Filter& f, const QString& sort = QString(), bool desc = false)
{
    const ReportQuery q = GuestRegisterList::Query(db, f, sort, desc);
    Recordset rs = db.Open(q.sql, q.params);
    QStringList out;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        out << rs.Text(u"Name"_s);
    return out;
}

// Captions, widths and formats come from modCamp::GetColumnCaption with no owner passed.
GuestRegisterList::CaptionLookup catalogue()
{
    return [](const QString& field, double& width, QString& format) { return modCamp::GetColumnCaption(nullptr, field, width, format); };
}

// Swaps the window's reservation-open hook for one that records each (ID, tab) pair; the
// destructor empties the hook again when the test ends.
struct Opened {
    QList<QPair<qint64, QString>> calls;
    Opened()
    {
        frmRegistrationOverview::Hook().openReservation = [this](qint64 id, const QString& tab) { calls.append({id, tab}); };
    }
    ~Opened() { frmRegistrationOverview::Hook().openReservation = {}; }
};
}  // namespace

class GuestRegisterListTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    // Runs after every test, so a LogIn in one test leaves no rights behind.
    void cleanup() { gUser = CUser(); }

    // The filter: names from their start without regard to case, the stay between the dates; a
    // stay leaving at noon on the last day is not within it.
    void filter()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        Register reg{db, f.custJanssens, f.cageK1};
        // Ends at 00:00 on 31 March, so it lies within March.
        reg.person(at(3, 1), at(3, 31), u"Aerts"_s, u"An"_s);
        reg.person(at(3, 2, 12), at(3, 31, 12), u"Baert"_s, u"Bo"_s);   // leaves at noon on 31 March
        reg.person(at(2, 28), at(3, 5), u"Claes"_s, u"Cas"_s);          // arrives in February
        reg.person(at(3, 10), at(3, 12), u"De Jan"_s, u"Dirk"_s);
        reg.person(at(3, 10), at(3, 12), u"Janssens"_s, u"Jef"_s);

        GuestRegisterList::Filter march;
        march.from = QDate(2026, 3, 1);
        march.to = QDate(2026, 3, 31);
        // Baert leaves at noon on the last day and Claes arrives in February, so both are out.
        QCOMPARE(names(db, march), QStringList({u"Aerts"_s, u"De Jan"_s, u"Janssens"_s}));
        GuestRegisterList::Filter jan;
        // Matches from the start only: Janssens, not De Jan.
        jan.name = u"jAn"_s;
        QCOMPARE(names(db, jan), QStringList({u"Janssens"_s}));
        jan.name = u"*jan"_s;  // a wildcard in front finds it anywhere
        QCOMPARE(names(db, jan), QStringList({u"De Jan"_s, u"Janssens"_s}));
        GuestRegisterList::Filter quote;
        // An apostrophe in the text finds nothing and does not break the query.
        quote.givenNames = u"D'"_s;
        QCOMPARE(names(db, quote), QStringList());
        // Spaces and a lone wildcard count as no condition.
        QVERIFY(!GuestRegisterList::HasConditions(GuestRegisterList::Filter{u" * "_s, QString(), QDate(), QDate()}));
        // Sorted on Name descending, the last name alphabetically comes first.
        QCOMPARE(names(db, {}, u"Name"_s, true).first(), u"Janssens"_s);
        // DateFrom ascending puts Claes, who arrived on 28 February, first.
        QCOMPARE(names(db, {}, u"DateFrom"_s).first(), u"Claes"_s);
    }

    // The export: captions in row 1, rows from row 3; each child in a column of its own, moving
    // the following fields along, past column Z, and without children their column stays empty;
    // read back by an independent reader.
    void exportWorkbook()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        Register reg{db, f.custJanssens, f.cageK1};
        QStringList kids;
        // Two digits with a leading zero, Kind01 to Kind20, so the last child's cell is easy to
        // check.
        for (int i = 1; i <= 20; ++i)
            kids << u"Kind%1"_s.arg(i, 2, 10, QLatin1Char(u'0'));
        reg.person(at(3, 1), at(3, 4), u"Aerts"_s, u"An"_s, kids);
        // Quotes in a value test the text export's doubling of quotes.
        reg.person(at(3, 2), at(3, 6), u"Baert"_s, u"Bo \"B\""_s);
        const GuestRegisterList::Export data = GuestRegisterList::BuildExport(db, {}, catalogue());
        QCOMPARE(data.captions, QStringList({u"Nr."_s, u"Naam"_s, u"Voornaam"_s, u"Van"_s, u"Tot"_s, u"Geboorteplaats"_s, u"Geboortedatum"_s,
                                             u"Nationaliteit"_s, u"ID kaart"_s, u"Rijksregister"_s, u"Kinderen"_s, u"Ondernemingsnummer"_s}));
        QCOMPARE(data.rows.size(), 2);
        // Ten fields before the children, twenty children and the company number: 31 cells, while
        // the captions stay at 12.
        QCOMPARE(data.rows[0].size(), 10 + 20 + 1);
        QCOMPARE(data.rows[0][10].toString(), u"Aerts Kind01"_s);
        QCOMPARE(data.rows[0].last().toString(), u"0123.456.789"_s);
        QCOMPARE(data.rows[1].size(), 12);  // no children: their column stays empty, the company number in its own
        // Index 10 is the Kinderen column, left null; the company number keeps index 11.
        QVERIFY(data.rows[1][10].isNull());
        QCOMPARE(data.rows[1][11].toString(), u"0123.456.789"_s);

        const QString text = GuestRegisterList::ExportText(data);
        const QStringList lines = text.split(u"\r\n"_s);
        // A caption line and two rows, with no line break after the last row.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(u"\"Nr.\";\"Naam\";\"Voornaam\";\"Van\""_s));
        // Every cell in quotes and separated by semicolons, embedded quotes doubled, dates as
        // month/day/year without leading zeros, and empty fields as "".
        QCOMPARE(lines[2], u"\"2\";\"Baert\";\"Bo \"\"B\"\"\";\"3/2/2026\";\"3/6/2026\";\"\";\"5/17/1980\";\"BE\";\"\";\"\";\"\";\"0123.456.789\""_s);

        QTemporaryDir dir;
        QString path;
        // An empty answer means success; path receives the written file.
        QCOMPARE(GuestRegisterList::WriteWorkbook(data, dir.path(), u"register.xlsx"_s, &path), QString());
        QProcess py;
        // Prints three lines of cells for the checks below; A2 is read to prove row 2 stays empty.
        py.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import sys, openpyxl\n"
                                                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                   "print(ws['A1'].value, ws['L1'].value, ws['A2'].value, ws['A3'].value, ws['B3'].value)\n"
                                                   "print(ws['D3'].value.date(), ws['K3'].value, ws['AD3'].value, ws['AE3'].value)\n"
                                                   "print(ws['K4'].value, ws['L4'].value, ws.max_column, ws.column_dimensions['AE'].width > 12)\n"_s,
                                     path});
        // Waits at most 30 seconds for the reader.
        QVERIFY(py.waitForFinished(30000));
        const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
        // On failure the message shows the reader's error output and what it printed.
        QVERIFY2(py.exitCode() == 0 && out.size() == 3, qPrintable(QString::fromUtf8(py.readAllStandardError()) + out.join(u'|')));
        QCOMPARE(out[0], u"Nr. Ondernemingsnummer None 1 Aerts"_s);
        // Column K holds the first child and AD the twentieth, past column Z; the company number
        // moves on to AE.
        QCOMPARE(out[1], u"2026-03-01 Aerts Kind01 Aerts Kind20 0123.456.789"_s);
        // Baert's K4 is empty; there are 31 columns in all, and AE's width is above 12.
        QCOMPARE(out[2], u"None 0123.456.789 31 True"_s);
    }

    // A birth date is exported whenever one is stored, whatever its year; only the zero date
    // (30/12/1899, an old database's empty date) leaves the cell empty. A day before March 1900,
    // which a spreadsheet's day numbers cannot hold, goes into the workbook as its text.
    void exportKeepsOldBirthDates()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        Register reg{db, f.custJanssens, f.cageK1};
        // Each case's text is the semicolon export's cell and sheet is the value openpyxl reads
        // back.
        const struct {
            const char* name;
            QDate born;
            const char* text;   // the text export's cell
            const char* sheet;  // the workbook's cell as read back
        } cases[] = {{"Aerts", QDate(1899, 1, 1), "1/1/1899", "01/01/1899"},
                     {"Baert", QDate(1900, 12, 29), "12/29/1900", "1900-12-29"},
                     {"Claes", QDate(1899, 12, 30), "", "None"},
                     {"Dams", QDate(1901, 2, 3), "2/3/1901", "1901-02-03"}};
        for (const auto& c : cases) {
            const qint64 id = reg.person(at(3, 1), at(3, 4), QString::fromLatin1(c.name), u"X"_s);
            // Overwrites the fixed birth date set by person with the case's date at midnight.
            db.Execute(u"UPDATE tblPolice SET DateOfBirth = :pD WHERE PoliceID = :pId"_s, {{u":pD"_s, QDateTime(c.born, QTime(0, 0))}, {u":pId"_s, id}});
        }
        const GuestRegisterList::Export data = GuestRegisterList::BuildExport(db, {}, catalogue());
        // A 0-based index into the captions; with no children the rows line up with the captions.
        const int born = int(data.captions.indexOf(u"Geboortedatum"_s));
        QVERIFY(born >= 0);
        const QStringList lines = GuestRegisterList::ExportText(data).split(u"\r\n"_s);
        QTemporaryDir dir;
        QString path;
        QCOMPARE(GuestRegisterList::WriteWorkbook(data, dir.path(), u"register.xlsx"_s, &path), QString());
        QProcess py;
        // Prints the name and birth cell of rows 3 to 6, the four people in insertion order; a
        // date cell prints as its date, other values as they are. The column goes in 1-based, as
        // born + 1.
        py.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import sys, openpyxl\n"
                                                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                   "for r in range(3, 7):\n"
                                                   "    v = ws.cell(row=r, column=int(sys.argv[2])).value\n"
                                                   "    print(ws.cell(row=r, column=2).value, v.date() if hasattr(v, 'date') else v)\n"_s,
                                     path, QString::number(born + 1)});
        QVERIFY(py.waitForFinished(30000));
        const QStringList sheet = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
        QVERIFY2(py.exitCode() == 0 && sheet.size() == 4, qPrintable(QString::fromUtf8(py.readAllStandardError()) + sheet.join(u'|')));
        for (int i = 0; i < 4; ++i) {
            const auto& c = cases[i];
            // lines[0] is the caption line, so person i sits on line i + 1; column 1 is Naam.
            const QStringList cells = lines[i + 1].split(u';');
            QCOMPARE(cells.value(1), u"\"%1\""_s.arg(QString::fromLatin1(c.name)));
            // For example 1 January 1899 gives "1/1/1899" in the text but the text "01/01/1899" in
            // the workbook, and 30 December 1899 gives "" and None.
            QCOMPARE(cells.value(born), u"\"%1\""_s.arg(QString::fromLatin1(c.text)));
            QCOMPARE(sheet[i], u"%1 %2"_s.arg(QString::fromLatin1(c.name), QString::fromLatin1(c.sheet)));
        }
    }

    // The window: typing a name and Enter filters, "Wis Filter " clears; a header click sorts,
    // a second click the other way; a double-click opens the reservation for those with the right;
    // an export without rows says so, and without a spreadsheet program the text goes to the clipboard.
    void window()
    {
        TestEnv env;
        Database& db = env.db();
        const FixtureHotel f = FixtureHotel::Build(db);
        Register reg{db, f.custJanssens, f.cageK1};
        qint64 resBaert = 0;
        // Aerts has one child, Kim, whom the clipboard check finds.
        reg.person(at(3, 1), at(3, 4), u"Aerts"_s, u"An"_s, {u"Kim"_s});
        reg.person(at(3, 2), at(3, 6), u"Baert"_s, u"Bo"_s, {}, &resBaert);
        LogIn(db, u"Bart"_s);  // no rights
        Opened opened;
        QTemporaryDir docs;
        DesktopOpen::SetDocumentsFolder(docs.path());
        QStringList launched;
        // The launcher records each file it is asked to open and answers false, so the window
        // takes the no-program path.
        DesktopOpen::SetLauncher({[&](const QUrl& url) {
                                      launched << url.toLocalFile();
                                      return false;  // no spreadsheet program
                                  },
                                  {}});

        frmRegistrationOverview w;
        w.show();
        // Unfiltered, the window lists both people; column 0 of the grid is hidden.
        QCOMPARE(w.Rows().RecordCount(), 2);
        QVERIFY(w.DBGrid1->isColumnHidden(0));
        QTest::keyClicks(w.txtZoek[0], u"bae"_s);
        // Enter runs the filter; the clear button cmdSearch[1] becomes enabled once a filter is
        // set.
        QTest::keyClick(w.txtZoek[0], Qt::Key_Return);
        QCOMPARE(w.Rows().RecordCount(), 1);
        QVERIFY(w.cmdSearch[1]->isEnabled());
        w.SelectRow(0);
        // Without the right, a double-click opens nothing.
        w.DBGrid1_DblClick();
        QVERIFY(opened.calls.isEmpty());
        // After LogIn without a name, the same double-click asks for Baert's reservation on the
        // picAnimal tab.
        LogIn(db);
        w.DBGrid1_DblClick();
        QCOMPARE(opened.calls.value(0), (QPair<qint64, QString>(resBaert, u"picAnimal"_s)));

        // Clearing shows both rows again, empties the name box and disables the clear button.
        w.cmdSearch[1]->click();
        QCOMPARE(w.Rows().RecordCount(), 2);
        QVERIFY(w.txtZoek[0]->text().isEmpty());
        QVERIFY(!w.cmdSearch[1]->isEnabled());
        const int nameCol = w.Rows().FieldIndex(u"Name"_s);
        // The first header click sorts ascending, bringing Aerts to the current row; the second
        // reverses it so Baert is model row 0.
        w.DBGrid1_HeadClick(nameCol);
        QCOMPARE(w.Rows().Text(u"Name"_s), u"Aerts"_s);
        w.DBGrid1_HeadClick(nameCol);
        QCOMPARE(w.Data1->Model()->Value(0, nameCol).toString(), u"Baert"_s);

        // The export still writes a file, which the launcher is asked to open; when that fails the
        // text goes to the clipboard and the user is told.
        w.cmdExport->click();
        QCOMPARE(launched.size(), 1);
        QVERIFY(QFileInfo::exists(launched[0]));
        QCOMPARE(env.Messages().last(), u"Data in Klembord"_s);
        const QStringList lines = QGuiApplication::clipboard()->text().split(u"\r\n"_s);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(u";\"Kinderen\";\"Ondernemingsnummer\""_s));
        QVERIFY(lines[1].endsWith(u";\"Aerts Kim\";\"0123.456.789\""_s));
        // Baert's empty Kinderen cell keeps the company number under its own caption.
        QVERIFY(lines[2].endsWith(u";\"\";\"0123.456.789\""_s));
        QCOMPARE(lines[2].count(u';'), lines[0].count(u';'));  // no children: every field under its caption

        // With the date check set to 1 January 2030, no stay qualifies.
        w.chkDate[0]->setChecked(true);
        w.DatePicker[0]->setDate(QDate(2030, 1, 1));
        w.cmdSearch[0]->click();
        QCOMPARE(w.Rows().RecordCount(), 0);
        // An export with no rows only shows a message.
        w.cmdExport->click();
        QCOMPARE(env.Messages().last(), u"Géén gegevens voor export"_s);
        // Clears the launcher and documents folder set for this test.
        DesktopOpen::SetLauncher({});
        DesktopOpen::SetDocumentsFolder(QString());
    }
};

QTEST_MAIN(GuestRegisterListTest)
#include "GuestRegisterList_test.moc"
