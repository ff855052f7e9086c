#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "core/util/OfficePackage.h"
#include "core/util/XlsxWorkbook.h"
#include "reservation/SuiteCard.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/LetterFixture.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QVariant field(const QList<SuiteCard::Field>& fields, const QString& name)
{
    for (const SuiteCard::Field& f : fields)
        if (f.name == name)
            return f.value;
    return {};
}
// The cell a defined name of the workbook points at.
QVariant named(const XlsxWorkbook& wb, const QString& name)
{
    for (const XlsxWorkbook::DefinedName& n : wb.DefinedNames()) {
        QString sheet, cell;
        if (n.name == name && XlsxWorkbook::SplitRef(n.ref, sheet, cell))
            return wb.Cell(sheet, cell);
    }
    return u"<no name>"_s;
}
}

// The suite card: its data row, the shipped template filled and read back, names listed on the
// data sheet, and the export that saves and opens the workbook.
class SuiteCardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    QTemporaryDir dir;

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        env->db().Execute(u"UPDATE tblAnimals SET AnimalRemarks = :r, AnimalAltitude = 55 WHERE AnimalID = :id"_s,
                          {{u":r"_s, u"Bijt soms\r\nNiet aaien"_s}, {u":id"_s, f.dogMax}});
        env->ClearMessages();
    }
    void cleanup() { env.reset(); }

    // The row of an animal of the reservation; none for an animal without a stay in it.
    void data()
    {
        const auto row = SuiteCard::Data(env->db(), f.resConfirmed, f.dogMax);
        QVERIFY(row);
        QCOMPARE(row->size(), 29);
        QCOMPARE(row->first().name, u"ResNum"_s);
        QCOMPARE(row->last().name, u"KooiType"_s);
        QCOMPARE(field(*row, u"AnimalName"_s).toString(), u"Max"_s);
        QCOMPARE(field(*row, u"Kooi"_s).toString(), u"Kooi 1"_s);
        QCOMPARE(field(*row, u"DateFrom"_s).toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
        QCOMPARE(field(*row, u"AnimalSex"_s).toBool(), true);
        QCOMPARE(field(*row, u"AnimalAltitude"_s).toLongLong(), 55);
        QVERIFY(!field(*row, u"AnimalVaccinationDate1"_s).isValid());
        QVERIFY(!SuiteCard::Data(env->db(), f.resConfirmed, f.catMinou));
    }

    // The program's own template filled from the row, saved as a workbook that opens again with
    // every name's cell holding its value.
    void shippedTemplateFilled()
    {
        const QString templ = SuiteCard::EnsureTemplate(dir.filePath(u"docs"_s));
        QVERIFY(!templ.isEmpty());
        QCOMPARE(SuiteCard::FindTemplate(dir.filePath(u"docs"_s)), templ);
        XlsxWorkbook wb = XlsxWorkbook::Open(templ);
        QCOMPARE(wb.DefinedNames().size(), 29);
        const auto row = SuiteCard::Data(env->db(), f.resConfirmed, f.dogMax);
        QVERIFY(SuiteCard::Fill(wb, *row).isEmpty());
        const QString out = dir.filePath(u"kaart.xlsx"_s);
        wb.SaveAs(out);

        const XlsxWorkbook back = XlsxWorkbook::Open(out);
        QCOMPARE(named(back, u"AnimalName"_s).toString(), u"Max"_s);
        QCOMPARE(named(back, u"Kooi"_s).toString(), u"Kooi 1"_s);
        QCOMPARE(named(back, u"AnimalRemarks"_s).toString(), u"Bijt soms\nNiet aaien"_s);
        QCOMPARE(named(back, u"AnimalAltitude"_s).toDouble(), 55.0);
        QCOMPARE(named(back, u"AnimalSex"_s).toBool(), true);
        QCOMPARE(named(back, u"DateFrom"_s).toDouble(), XlsxWorkbook::DateSerial(QDateTime(QDate(2026, 12, 14), QTime(12, 0))));
        QCOMPARE(named(back, u"DateFrom"_s).toDouble(), 46370.5);
        QVERIFY(!named(back, u"AnimalVaccination1"_s).isValid());
        QVERIFY(back.Package().Part(u"[Content_Types].xml"_s).contains("spreadsheetml.sheet.main+xml"));
    }

    // The card as a spreadsheet program prints it, read back by an independent reader: one page
    // (fit to page), each label top-aligned like its value, a long street and long remarks
    // wrapped inside their cells with their rows grown.
    void cardPrintsOnOnePage()
    {
        QString remarks;
        for (int i = 1; remarks.size() < 400; ++i)
            remarks += u"Krijgt zijn pil om %1 uur met wat kaas erbij, "_s.arg(i);
        QString street = u"Grote Steenweg"_s;
        for (int i = 1; street.size() < 120; ++i)
            street += u" deel%1"_s.arg(i);
        street = street.left(120);
        env->db().Execute(u"UPDATE tblAnimals SET AnimalRemarks = :r WHERE AnimalID = :id"_s, {{u":r"_s, remarks}, {u":id"_s, f.dogMax}});
        env->db().Execute(u"UPDATE tblCustomers SET Street = :s WHERE ID = :id"_s, {{u":s"_s, street}, {u":id"_s, f.custJanssens}});
        XlsxWorkbook wb = XlsxWorkbook::Open(SuiteCard::EnsureTemplate(dir.filePath(u"docs"_s)));
        QVERIFY(SuiteCard::Fill(wb, *SuiteCard::Data(env->db(), f.resConfirmed, f.dogMax)).isEmpty());
        const QString out = dir.filePath(u"kaart-print.xlsx"_s);
        wb.SaveAs(out);

        QProcess py;
        py.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import sys, openpyxl\n"
                                                   "ws = openpyxl.load_workbook(sys.argv[1])['Suitekaart']\n"
                                                   "p = ws.page_setup\n"
                                                   "print(ws.sheet_properties.pageSetUpPr.fitToPage, p.fitToWidth, p.fitToHeight)\n"
                                                   "for c in ('A5', 'B5', 'A30', 'B30'):\n"
                                                   "    print(c, ws[c].alignment.vertical, ws[c].alignment.wrap_text)\n"
                                                   "print(ws.row_dimensions[5].height, ws.row_dimensions[30].height)\n"_s,
                                     out});
        QVERIFY(py.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
        QVERIFY2(py.exitCode() == 0 && lines.size() == 6, qPrintable(QString::fromUtf8(py.readAllStandardError()) + lines.join(u'|')));
        QCOMPARE(lines[0], u"True 1 1"_s);
        QCOMPARE(lines[1], u"A5 top None"_s);
        QCOMPARE(lines[2], u"B5 top True"_s);
        QCOMPARE(lines[3], u"A30 top None"_s);
        QCOMPARE(lines[4], u"B30 top True"_s);
        const QStringList heights = lines[5].split(u' ');
        // 120 characters in a column of 32: four lines; 400 characters: at least twelve.
        QVERIFY2(heights.value(0).toDouble() >= 4 * 15 && heights.value(1).toDouble() >= 12 * 15, qPrintable(lines[5]));
    }

    // A hotel's template: a name for a field the card does not have, a broken name, and a data
    // sheet that lists the fields without a name (after what it holds already).
    void namesListedOnDataSheet()
    {
        // Made from the shipped card: most names taken away, one renamed, a list begun.
        QString templ;
        {
            XlsxWorkbook made = XlsxWorkbook::Open(SuiteCard::EnsureTemplate(dir.filePath(u"docs"_s)));
            for (const XlsxWorkbook::DefinedName& n : made.DefinedNames())
                made.RemoveDefinedName(n.name);
            made.AddDefinedName(u"AnimalName"_s, u"Suitekaart!$A$1"_s);
            made.AddDefinedName(u"Kooi"_s, u"Suitekaart!$B$2"_s);
            made.AddDefinedName(u"Onbekend"_s, u"Suitekaart!$C$3"_s);
            made.AddDefinedName(u"AnimalColor"_s, u"Suitekaart!#REF!"_s);
            made.SetCell(u"TavoData"_s, u"A1"_s, u"Velden"_s);
            made.SetCell(u"TavoData"_s, u"A2"_s, u"ResNum"_s);
            templ = dir.filePath(u"eigen.xlsx"_s);
            made.SaveAs(templ);
        }
        XlsxWorkbook wb = XlsxWorkbook::Open(templ);
        const auto row = SuiteCard::Data(env->db(), f.resConfirmed, f.dogMax);
        QVERIFY(SuiteCard::Fill(wb, *row).isEmpty());
        QCOMPARE(wb.Cell(u"Suitekaart"_s, u"A1"_s).toString(), u"Max"_s);
        QCOMPARE(wb.Cell(u"Suitekaart"_s, u"B2"_s).toString(), u"Kooi 1"_s);
        QVERIFY(!wb.Cell(u"Suitekaart"_s, u"C3"_s).isValid());
        // ResNum stood in the list already; FirstName is the first field added, in row 3.
        QCOMPARE(wb.Cell(u"TavoData"_s, u"A2"_s).toString(), u"ResNum"_s);
        QCOMPARE(wb.Cell(u"TavoData"_s, u"A3"_s).toString(), u"FirstName"_s);
        QCOMPARE(wb.Cell(u"TavoData"_s, u"A4"_s).toString(), u"LastName"_s);
        QVERIFY(!wb.Cell(u"TavoData"_s, u"B3"_s).isValid());
        QCOMPARE(wb.LastRow(u"TavoData"_s, 1), 2 + 29 - 3);
        bool chipNamed = false;
        for (const XlsxWorkbook::DefinedName& n : wb.DefinedNames())
            if (n.name == u"AnimalChip"_s) {
                QString sheet, cell;
                QVERIFY(XlsxWorkbook::SplitRef(n.ref, sheet, cell));
                QCOMPARE(sheet, u"TavoData"_s);
                QCOMPARE(wb.Cell(sheet, u"A"_s + cell.mid(1)).toString(), u"AnimalChip"_s);
                chipNamed = true;
            }
        QVERIFY(chipNamed);

        // The next card fills the names the first one added.
        wb.SaveAs(dir.filePath(u"eigen2.xlsx"_s));
        XlsxWorkbook second = XlsxWorkbook::Open(dir.filePath(u"eigen2.xlsx"_s));
        QVERIFY(SuiteCard::Fill(second, *row).isEmpty());
        QCOMPARE(named(second, u"AnimalChip"_s).toString(), u"981000000000001"_s);
    }

    // The button's road: the workbook saved and opened with the user's application; an animal
    // without a stay in the reservation is refused with the message.
    void exportOpensWorkbook()
    {
        const QString base = gBasePath;
        gBasePath = dir.path();
        DesktopRecorder desktop(dir.filePath(u"Documenten"_s));
        const QString written = SuiteCard::Export(env->db(), f.resConfirmed, f.dogMax);
        QVERIFY(!written.isEmpty());
        QCOMPARE(desktop.opened, QStringList{QUrl::fromLocalFile(written).toString()});
        QVERIFY(QFileInfo(written).dir().absolutePath() == QDir(SuiteCard::OutputFolder()).absolutePath());
        QCOMPARE(named(XlsxWorkbook::Open(written), u"AnimalName"_s).toString(), u"Max"_s);
        QVERIFY(QFile::exists(dir.filePath(u"docs/SuiteKaart.xlsx"_s)));
        QFile::remove(written);

        desktop.opened.clear();
        QVERIFY(SuiteCard::Export(env->db(), f.resConfirmed, f.catMinou).isEmpty());
        QVERIFY(desktop.opened.isEmpty());
        QCOMPARE(env->Messages().last(), u"Onvoldoende gegevens om de Suitekaart te kunnen opmaken"_s);
        gBasePath = base;
    }

    // The hotel's template is the one filled, a macro template too (its macros left out of the
    // card); one that cannot be filled is named and no other layout takes its place; a name the
    // template breaks is defined once; each card gets a file of its own, even two animals of one
    // name carded in the same second, each with its own chip.
    void hotelTemplates_data()
    {
        QTest::addColumn<QString>("file");     // the template's name in the docs folder
        QTest::addColumn<QString>("kind");     // "xltx", "xltm", "binary"
        QTest::addColumn<bool>("brokenChip");  // AnimalChip points at #REF! and a TavoData sheet lists names
        QTest::newRow("macro template") << u"SuiteKaart.xltm"_s << u"xltm"_s << false;
        QTest::newRow("macro template, other case") << u"suitekaart.XLTM"_s << u"xltm"_s << false;
        QTest::newRow("template with a broken name") << u"SuiteKaart.xltx"_s << u"xltx"_s << true;
        QTest::newRow("old binary template") << u"SuiteKaart.xlt"_s << u"binary"_s << false;
    }
    void hotelTemplates()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(bool, brokenChip);
        QTemporaryDir home;
        const QString base = gBasePath;
        gBasePath = home.path();
        const QString docs = QDir(home.path()).filePath(u"docs"_s);
        QVERIFY(QDir().mkpath(docs));
        const QString templ = QDir(docs).filePath(file);
        if (kind == u"binary"_s) {
            QFile bin(templ);
            QVERIFY(bin.open(QIODevice::WriteOnly));
            bin.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
        } else {
            // The hotel's own layout: the program's card with a mark of its own.
            QTemporaryDir made;
            XlsxWorkbook wb = XlsxWorkbook::Open(SuiteCard::EnsureTemplate(made.path()));
            wb.SetCell(u"Suitekaart"_s, u"D1"_s, u"Hotel de Kat"_s);
            if (brokenChip) {
                wb.RemoveDefinedName(u"AnimalChip"_s);
                wb.AddDefinedName(u"AnimalChip"_s, u"Suitekaart!#REF!"_s);
            }
            OfficePackage p = wb.Package();
            const bool macro = kind == u"xltm"_s;
            p.SetContentType(u"xl/workbook.xml"_s, macro ? u"application/vnd.ms-excel.template.macroEnabled.main+xml"_s
                                                         : u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"_s);
            if (macro) {
                p.SetPart(u"xl/vbaProject.bin"_s, QByteArray("macro code", 10));
                p.SetContentType(u"xl/vbaProject.bin"_s, u"application/vnd.ms-office.vbaProject"_s);
                QByteArray rels = p.Part(u"xl/_rels/workbook.xml.rels"_s);
                rels.replace("</Relationships>", "<Relationship Id=\"rIdVba\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
                                                 "Target=\"vbaProject.bin\"/></Relationships>");
                p.SetPart(u"xl/_rels/workbook.xml.rels"_s, rels);
            }
            QVERIFY(p.SaveAs(templ));
        }
        DesktopRecorder desktop(home.filePath(u"Documenten"_s));
        // A second Max of the same customer in the same stay, carded in the same second.
        const qint64 max2 = env->db().Insert(u"tblAnimals"_s, {{u"OwnerID"_s, f.custJanssens}, {u"AnimalName"_s, u"Max"_s}, {u"AnimalChip"_s, u"981000000000002"_s}});
        env->db().Execute(u"UPDATE tblRents SET AnimalCount = 2 WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedK1}});
        env->db().Insert(u"tblRentAnimalLink"_s, {{u"RentID"_s, f.rentConfirmedK1}, {u"AnimalID"_s, max2}, {u"OwnFood"_s, 0}});
        const QDateTime pinned = Clock::Now();
        Clock::SetNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)));
        env->ClearMessages();
        const QString first = SuiteCard::Export(env->db(), f.resConfirmed, f.dogMax);
        const QString second = SuiteCard::Export(env->db(), f.resConfirmed, max2);
        const QString again = SuiteCard::Export(env->db(), f.resConfirmed, f.dogMax);
        Clock::SetNow(pinned);
        gBasePath = base;
        // No other layout is ever written beside the hotel's template.
        QCOMPARE(QDir(docs).entryList(QDir::Files), QStringList{file});
        if (kind == u"binary"_s) {
            QVERIFY(first.isEmpty() && second.isEmpty() && again.isEmpty());
            QVERIFY(desktop.opened.isEmpty());
            QCOMPARE(env->Messages().size(), 3);
            QVERIFY2(env->Messages().first().contains(u"kan niet ingevuld worden"_s) && env->Messages().first().contains(file),
                     qPrintable(env->Messages().first()));
            return;
        }
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
        QCOMPARE(QSet<QString>({first, second, again}).size(), 3);
        QCOMPARE(desktop.opened.size(), 3);
        const QList<std::pair<QString, QString>> cards{{first, u"981000000000001"_s}, {second, u"981000000000002"_s}, {again, u"981000000000001"_s}};
        for (const auto& [path, chip] : cards) {
            XlsxWorkbook card = XlsxWorkbook::Open(path);
            QCOMPARE(card.Cell(u"Suitekaart"_s, u"D1"_s).toString(), u"Hotel de Kat"_s);
            QCOMPARE(named(card, u"AnimalName"_s).toString(), u"Max"_s);
            QCOMPARE(named(card, u"AnimalChip"_s).toString(), brokenChip ? QString() : chip);
            // Every name once per scope; a card is a plain workbook without the template's macros.
            QStringList names;
            for (const XlsxWorkbook::DefinedName& n : card.DefinedNames())
                names << n.name + u"@"_s + QString::number(n.localSheet);
            QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
            OfficePackage p;
            QVERIFY(p.Open(path));
            QCOMPARE(p.ContentType(u"xl/workbook.xml"_s), u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"_s);
            QVERIFY(!p.HasPart(u"xl/vbaProject.bin"_s));
            QVERIFY(!p.Part(u"xl/_rels/workbook.xml.rels"_s).contains("vbaProject"));
            QVERIFY(!p.Part(u"[Content_Types].xml"_s).contains("vbaProject"));
        }
        for (const QString& path : {first, second, again})
            QFile::remove(path);
    }
};

QTEST_MAIN(SuiteCardTest)
#include "SuiteCard_test.moc"
