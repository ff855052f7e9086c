/*
 * Builds a printable card for one animal's stay in a reservation and opens it for the user. Export
 * drives everything: Data reads the fields with one query, EnsureTemplate finds the hotel's
 * template or writes the program's own card into the docs folder, and Fill writes each field into
 * the workbook cell defined under its name. A field without such a name is listed on the
 * "TavoData" sheet instead. The filled workbook is saved under a new name in a folder below the
 * system temp folder and handed to the desktop to open. Each failure is shown to the user, and
 * Export then returns an empty path.
 */
#include "reservation/SuiteCard.h"

#include "core/app/DesktopOpen.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/util/FreeFile.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "core/util/OfficePackage.h"
#include "core/util/XlsxWorkbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// Used both as the caption of the message boxes and as the source passed to the error handler.
const QString kTitle = u"frmRes: CopyToExcelSuiteCard"_s;
const QString kDataSheet = u"TavoData"_s;
// The program's own card, written into the docs folder when the hotel has no template.
const QString kOwnTemplate = u"SuiteKaart.xlsx"_s;

// The kind decides which recordset reader Data uses. Only Text marks a field whose absent value
// Fill skips.
enum class Kind { Text, Memo, Number, Bool, Date };
struct Column {
    const char* name;
    Kind kind;
};
// The card's fields in their fixed order.
const Column kColumns[] = {{"ResNum", Kind::Text},           {"FirstName", Kind::Text},
                           {"LastName", Kind::Text},         {"Street", Kind::Text},
                           {"Place", Kind::Text},            {"EMail", Kind::Text},
                           {"Telephone", Kind::Text},        {"DateFrom", Kind::Date},
                           {"DateTo", Kind::Date},           {"AnimalName", Kind::Text},
                           {"AnimalBirthdate", Kind::Date},  {"AnimalMedicines", Kind::Memo},
                           {"AnimalRemarks", Kind::Memo},    {"AnimalHairSize", Kind::Bool},
                           {"AnimalAltitude", Kind::Number}, {"AnimalRaceName", Kind::Text},
                           {"AnimalSex", Kind::Bool},        {"AnimalCastrated", Kind::Bool},
                           {"AnimalChip", Kind::Text},       {"AnimalVaccinationDate1", Kind::Date},
                           {"AnimalVaccination1", Kind::Text}, {"AnimalVaccinationDate2", Kind::Date},
                           {"AnimalVaccination2", Kind::Text}, {"AnimalVaccinationDate3", Kind::Date},
                           {"AnimalVaccination3", Kind::Text}, {"AnimalColor", Kind::Text},
                           {"OwnFood", Kind::Bool},          {"Kooi", Kind::Text},
                           {"KooiType", Kind::Text}};


// A wrapping cell's row grows to show the whole text: its lines worked out from the column's
// width in characters (word by word), 15 points a line.
void growForText(XlsxWorkbook& wb, const QString& sheet, const QString& cell, const QString& text)
{
    // Nothing is grown for empty text, for a cell reference that does not parse, or for a cell
    // that does not wrap.
    int column = 0, row = 0;
    if (text.isEmpty() || !XlsxWorkbook::ParseCell(cell, column, row) || !wb.CellWraps(sheet, cell))
        return;
    // Characters per line, taken as the column width times 1.1 and kept at least 1 so the loops
    // below always end. For example, the own card's width 32 gives 35 characters.
    const int room = std::max(1, int(wb.ColumnWidth(sheet, column) * 1.1));
    int lines = 0;
    // Each paragraph starts a new line, so an empty paragraph between two breaks still counts as
    // one line.
    for (const QString& paragraph : text.split(u'\n')) {
        int used = 0;
        ++lines;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // A word after another on the same line also needs the space before it.
            const int need = int(word.size()) + (used > 0 ? 1 : 0);
            // The word does not fit beside the words already on the line, so it starts a fresh
            // line.
            if (used > 0 && used + need > room) {
                ++lines;
                used = 0;
            }
            // After a wrap, used is 0 again, so only the word's own length is counted.
            used += used > 0 ? need : int(word.size());
            // For example, with a room of 35 an 80-character word gives used 80, then 45, then 10:
            // two extra lines.
            while (used > room) {  // a word longer than the line breaks inside itself
                ++lines;
                used -= room;
            }
        }
    }
    // The height is 15 points a line. For example, three lines ask for 45 points.
    wb.GrowRow(sheet, row, lines * 15.0);
}

// A file name part from data: letters, digits, '-' and '_' only.
QString safePart(const QString& s)
{
    // isLetterOrNumber keeps accented and other non-ASCII letters. The result may be empty when
    // nothing qualifies.
    QString out;
    for (const QChar c : s)
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            out += c;
    // Capped at 40 characters so that the output file name stays bounded.
    return out.left(40);
}
}

namespace SuiteCard {
// Answers none when the query gives no row. The inner joins make that happen when the customer,
// stay, animal link, cage or cage type is missing. Race and animal type are left joins, so a
// missing race only leaves that field empty. Only the first row is read: the earliest stay (then
// lowest rent ID) of that animal in the reservation.
std::optional<QList<Field>> Data(Database& db, qint64 resId, qint64 animalId)
{
    Recordset rs = db.Open(
        u"SELECT tblReservations.ResNum, tblCustomers.FirstName, tblCustomers.LastName, tblCustomers.Street, tblCustomers.Place, "
        "tblCustomers.EMail, tblCustomers.Telephone, tblRents.DateFrom, tblRents.DateTo, tblAnimals.AnimalName, "
        "tblAnimals.AnimalBirthdate, tblAnimals.AnimalMedicines, tblAnimals.AnimalRemarks, tblAnimals.AnimalHairSize, "
        "tblAnimals.AnimalAltitude, tblAnimalRace.AnimalRaceName, tblAnimals.AnimalSex, tblAnimals.AnimalCastrated, "
        "tblAnimals.AnimalChip, tblAnimals.AnimalVaccinationDate1, tblAnimals.AnimalVaccination1, tblAnimals.AnimalVaccinationDate2, "
        "tblAnimals.AnimalVaccination2, tblAnimals.AnimalVaccinationDate3, tblAnimals.AnimalVaccination3, tblAnimals.AnimalColor, "
        "tblRentAnimalLink.OwnFood, tblCages.Name AS Kooi, tblCageTypes.Type AS KooiType "
        "FROM tblReservations INNER JOIN tblCustomers ON tblReservations.CustID = tblCustomers.ID "
        "INNER JOIN tblRents ON tblRents.ResID = tblReservations.ID "
        "INNER JOIN tblRentAnimalLink ON tblRentAnimalLink.RentID = tblRents.ID "
        "INNER JOIN tblAnimals ON tblAnimals.AnimalID = tblRentAnimalLink.AnimalID "
        "LEFT JOIN tblAnimalRace ON tblAnimalRace.AnimalRaceID = tblAnimals.AnimalRaceID "
        "LEFT JOIN tblAnimalTypes ON tblAnimalTypes.AnimalTypeID = tblAnimals.AnimalTypeID "
        "INNER JOIN tblCages ON tblCages.ID = tblRents.ItemID "
        "INNER JOIN tblCageTypes ON tblCageTypes.CageTypeID = tblCages.CageTypeID "
        "WHERE tblReservations.ID = :pResID AND tblAnimals.AnimalID = :pAnimalID "
        "ORDER BY tblRents.DateFrom, tblRents.ID"_s,
        {{u":pResID"_s, resId}, {u":pAnimalID"_s, animalId}});
    if (rs.IsEOF())
        return std::nullopt;
    QList<Field> out;
    for (const Column& c : kColumns) {
        const QString name = QString::fromLatin1(c.name);
        // text is true only for Kind::Text, so only those fields are skipped by Fill when empty.
        // Fields of the other kinds are passed on even without a value.
        Field f{name, {}, c.kind == Kind::Text};
        // A NULL column leaves the value invalid.
        if (!rs.IsNull(name)) {
            switch (c.kind) {
            case Kind::Text:
            case Kind::Memo: f.value = rs.Text(name); break;
            case Kind::Number: f.value = rs.Long(name); break;
            case Kind::Bool: f.value = rs.Bool(name); break;
            case Kind::Date: {
                const QDateTime d = rs.Date(name);
                // An invalid stored date is treated the same as NULL.
                if (d.isValid())
                    f.value = d;
                break;
            }
            }
        }
        out.append(f);
    }
    return out;
}

// The '?' stands for the optional last character of the template's extension. Export only shows
// this pattern in the status bar.
QString TemplatePattern(const QString& docsFolder) { return QDir(docsFolder).filePath(u"SuiteKaart.xlt?"_s); }

QString FindTemplate(const QString& docsFolder)
{
    const QDir dir(docsFolder);
    // The list is sorted by name, so "first" below means first in alphabetical order.
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // The hotel's template: "SuiteKaart.xlt" and at most one character more, the fillable kinds
    // first (a macro template's macros are left out of the card); the program's own card only
    // when the hotel has none.
    static const QRegularExpression hotels(u"^SuiteKaart\\.xlt.?$"_s, QRegularExpression::CaseInsensitiveOption);
    QStringList matching;
    for (const QString& f : files)
        if (hotels.match(f).hasMatch())
            matching << f;
    // ".xltx" wins over ".xltm", which wins over any other match such as a plain ".xlt".
    for (const QString& preferred : {u".xltx"_s, u".xltm"_s})
        for (const QString& f : std::as_const(matching))
            if (f.endsWith(preferred, Qt::CaseInsensitive))
                return dir.filePath(f);
    if (!matching.isEmpty())
        return dir.filePath(matching.first());
    // The program's own "SuiteKaart.xlsx" is chosen only when no template matched. An empty answer
    // means there is neither.
    for (const QString& f : files)
        if (f.compare(kOwnTemplate, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return QString();
}

// Answers the template to fill, or empty when the folder cannot be made or the own card can
// neither be written nor found.
QString EnsureTemplate(const QString& docsFolder)
{
    if (const QString t = FindTemplate(docsFolder); !t.isEmpty())
        return t;
    if (!QDir().mkpath(docsFolder))
        return QString();
    // The program's own card: labels in column A, the named cells beside them, styled for
    // dates, yes/no and long texts; an empty sheet "TavoData" lists names a card lacks.
    enum Style { Plain = 0, Label = 1, Title = 2, Day = 3, Moment = 4, YesNo = 5, Male = 6, Wrap = 7 };
    // The value cell sits at (row, col) and gets a defined name equal to field. A label, when
    // given, goes in column A of the same row.
    struct Slot {
        int row;
        int col;
        const char* label;  // nullptr: beside the previous one
        const char* field;
        Style style;
    };
    // The slots must stay in ascending row order with equal rows adjacent, because the loop below
    // closes a row element each time the row changes.
    const Slot cardLayout[] = {{3, 2, "Reservatie", "ResNum", Plain},
                               {4, 2, "Klant", "FirstName", Plain},
                               {4, 3, nullptr, "LastName", Plain},
                               {5, 2, "Adres", "Street", Plain},
                               {6, 2, "Plaats", "Place", Plain},
                               {7, 2, "Telefoon", "Telephone", Plain},
                               {8, 2, "E-mail", "EMail", Plain},
                               {10, 2, "Kooi", "Kooi", Plain},
                               {10, 3, nullptr, "KooiType", Plain},
                               {11, 2, "Van", "DateFrom", Moment},
                               {12, 2, "Tot", "DateTo", Moment},
                               {14, 2, "Naam", "AnimalName", Label},
                               {15, 2, "Ras", "AnimalRaceName", Plain},
                               {16, 2, "Geboren", "AnimalBirthdate", Day},
                               {17, 2, "Sexe", "AnimalSex", Male},
                               {18, 2, "Gecastreerd", "AnimalCastrated", YesNo},
                               {19, 2, "Chip", "AnimalChip", Plain},
                               {20, 2, "Kleur", "AnimalColor", Plain},
                               {21, 2, "Schofthoogte", "AnimalAltitude", Plain},
                               {22, 2, "Langharig", "AnimalHairSize", YesNo},
                               {23, 2, "Eten zelf meegebracht", "OwnFood", YesNo},
                               {25, 2, "Vaccinatie 1", "AnimalVaccination1", Plain},
                               {25, 3, nullptr, "AnimalVaccinationDate1", Day},
                               {26, 2, "Vaccinatie 2", "AnimalVaccination2", Plain},
                               {26, 3, nullptr, "AnimalVaccinationDate2", Day},
                               {27, 2, "Vaccinatie 3", "AnimalVaccination3", Plain},
                               {27, 3, nullptr, "AnimalVaccinationDate3", Day},
                               {29, 2, "Medicijnen", "AnimalMedicines", Wrap},
                               {30, 2, "Bemerkingen", "AnimalRemarks", Wrap}};
    // Writes an inline-string cell with its text escaped for XML.
    auto text = [](const QString& ref, const QString& t, int style) {
        return u"<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t>%3</t></is></c>"_s.arg(ref).arg(style).arg(t.toHtmlEscaped());
    };
    // Row 1 holds only the title, in the Title style.
    QString rows = u"<row r=\"1\">"_s + text(u"A1"_s, u"Suitekaart"_s, Title) + u"</row>"_s;
    QString names;
    // open is the row whose element is currently open; 0 means none is open yet.
    int open = 0;
    for (const Slot& s : cardLayout) {
        if (s.row != open) {
            if (open != 0)
                rows += u"</row>"_s;
            // Rows 29 and up (medicines, remarks) get a fixed height of 45 points. That is three
            // lines at the same 15 points a line that growForText uses.
            rows += (s.row >= 29 ? u"<row r=\"%1\" ht=\"45\" customHeight=\"1\">"_s : u"<row r=\"%1\">"_s).arg(s.row);
            open = s.row;
        }
        if (s.label)
            rows += text(u"A"_s + QString::number(s.row), QString::fromUtf8(s.label), Label);
        // The value cell is left empty but styled. Fill later finds it through the defined name
        // made just below.
        rows += u"<c r=\"%1%2\" s=\"%3\"/>"_s.arg(XlsxWorkbook::ColumnName(s.col)).arg(s.row).arg(int(s.style));
        // For example, the slot {4, 3, nullptr, "LastName"} gives cell C4 and the name LastName
        // referring to column 3, row 4 of sheet "Suitekaart".
        names += u"<definedName name=\"%1\">%2</definedName>"_s.arg(QString::fromLatin1(s.field),
                                                                     XlsxWorkbook::MakeRef(u"Suitekaart"_s, s.col, s.row));
    }
    // The last row is closed here, since cardLayout is not empty and so a row is always open after
    // the loop.
    rows += u"</row>"_s;
    const QString ns = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main"_s;
    const QString head = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"_s;
    OfficePackage p;
    // Sheet order matters: sheet1.xml and sheet2.xml below are the card and the empty data sheet.
    p.SetWorkbookFrame({u"Suitekaart"_s, u"TavoData"_s}, u"<definedNames>%1</definedNames><calcPr calcId=\"0\"/>"_s.arg(names));
    // The eight cellXfs entries follow the Style enum's order, so a Style value is the cell's s
    // index. For example, YesNo = 5 picks format 166, which shows any non-zero value one way and
    // zero the other.
    p.SetPart(u"xl/styles.xml"_s,
              (head + u"<styleSheet xmlns=\"%1\"><numFmts count=\"4\">"
                      "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy hh:mm\"/>"
                      "<numFmt numFmtId=\"166\" formatCode=\"&quot;Ja&quot;;&quot;Ja&quot;;&quot;Neen&quot;\"/>"
                      "<numFmt numFmtId=\"167\" formatCode=\"&quot;M&quot;;&quot;M&quot;;&quot;V&quot;\"/></numFmts>"
                      "<fonts count=\"3\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                      "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"16\"/><name val=\"Calibri\"/></font></fonts>"
                      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                      "<cellXfs count=\"8\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
                      "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\"><alignment vertical=\"top\"/></xf>"
                      "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
                      "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyAlignment=\"1\"><alignment horizontal=\"left\" vertical=\"top\"/></xf>"
                      "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyAlignment=\"1\"><alignment horizontal=\"left\" vertical=\"top\"/></xf>"
                      "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyAlignment=\"1\"><alignment horizontal=\"left\" vertical=\"top\"/></xf>"
                      "<xf numFmtId=\"167\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyAlignment=\"1\"><alignment horizontal=\"left\" vertical=\"top\"/></xf>"
                      "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
                      "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>"_s.arg(ns)).toUtf8());
    // Column A is 22 wide and B to C are 32 wide. These widths are what growForText reads back
    // through ColumnWidth when wrapping text.
    p.SetPart(u"xl/worksheets/sheet1.xml"_s,
              (head + u"<worksheet xmlns=\"%1\"><sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr><cols><col min=\"1\" max=\"1\" width=\"22\" customWidth=\"1\"/>"
                      "<col min=\"2\" max=\"3\" width=\"32\" customWidth=\"1\"/></cols><sheetData>%2</sheetData>"
                      "<pageMargins left=\"0.5\" right=\"0.5\" top=\"0.6\" bottom=\"0.6\" header=\"0.3\" footer=\"0.3\"/>"
                      "<pageSetup paperSize=\"9\" orientation=\"portrait\" fitToWidth=\"1\" fitToHeight=\"1\"/></worksheet>"_s.arg(ns, rows)).toUtf8());
    // An empty data sheet, so Fill has somewhere to list fields that the card gives no cell.
    p.SetPart(u"xl/worksheets/sheet2.xml"_s, (head + u"<worksheet xmlns=\"%1\"><sheetData/></worksheet>"_s.arg(ns)).toUtf8());
    // Never over a card put there since the look (another desk's, the user's own): that one serves.
    const QString path = QDir(docsFolder).filePath(kOwnTemplate);
    const QByteArray bytes = p.Data();
    // When StoreNew fails but a file now exists at the path (for example made by another desk
    // meanwhile), that file is used as the template.
    if (bytes.isEmpty() || (!FreeFile::StoreNew(path, bytes, nullptr) && !QFileInfo(path).isFile()))
        return QString();
    return path;
}

// Answers one line per field or sheet that could not be written. A failure on one field does not
// stop the others.
QStringList Fill(XlsxWorkbook& wb, const QList<Field>& fields)
{
    QStringList problems;
    const QList<XlsxWorkbook::DefinedName> names = wb.DefinedNames();
    const bool hasData = wb.SheetNames().contains(kDataSheet);
    int listLength = 0;
    if (hasData)
        listLength = std::max(1, wb.LastRow(kDataSheet, 1));
    QStringList cardSheets;
    for (const Field& f : fields) {
        QString sheet, cell;
        bool found = false;
        for (const XlsxWorkbook::DefinedName& n : names) {
            // A name whose reference does not split into sheet and cell counts as not found. The
            // field then goes to the data sheet, which replaces the broken name.
            if (n.name == f.name && XlsxWorkbook::SplitRef(n.ref, sheet, cell)) {
                found = true;
                break;
            }
        }
        try {
            if (found) {
                // An absent text field leaves whatever the template holds in that cell.
                if (f.text && !f.value.isValid())
                    continue;
                QVariant v = f.value;
                // "\r\n" is replaced first, so it becomes a single break and not two.
                if (v.typeId() == QMetaType::QString)
                    v = v.toString().replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
                wb.SetCell(sheet, cell, v);
                if (v.typeId() == QMetaType::QString)
                    growForText(wb, sheet, cell, v.toString());
                // Only sheets that received a field, other than the data sheet, are fitted to one
                // page below.
                if (sheet != kDataSheet && !cardSheets.contains(sheet))
                    cardSheets << sheet;
            } else if (hasData) {
                bool listed = false;
                int free = 0;
                // The scan runs one row past the list so that a free row is found even when rows 1
                // to listLength are all taken. For example, with A1 to A3 filled and listLength 3,
                // free becomes 4.
                for (int row = 1; row <= listLength + 1; ++row) {
                    const QString a = wb.Cell(kDataSheet, u"A"_s + QString::number(row)).toString();
                    if (row <= listLength && a == f.name) {
                        listed = true;
                        break;
                    }
                    if (a.isEmpty() && free == 0)
                        free = row;
                }
                // A name already listed is not listed twice. Without a free row the field is
                // skipped.
                if (listed || free == 0)
                    continue;
                wb.SetCell(kDataSheet, u"A"_s + QString::number(free), f.name);
                // A name the template defines with a broken reference makes way: every name is
                // defined once in the card's workbook.
                wb.RemoveDefinedName(f.name);
                // The name now refers to column B of the row where the field was listed.
                wb.AddDefinedName(f.name, XlsxWorkbook::MakeRef(kDataSheet, 2, free));
                // The list length grows so the next field's scan sees this entry.
                ++listLength;
            }
        } catch (const XlsxWorkbook::Error& e) {
            // The problem is reported under the field's name and the loop moves on to the next
            // field.
            problems << f.name + u": "_s + e.text;
        }
    }
    // The card is one page for the staff, whatever the template's own print set-up says.
    for (const QString& sheet : std::as_const(cardSheets)) {
        try {
            // Each card sheet is fitted separately, so one failure leaves the others fitted.
            wb.FitToOnePage(sheet);
        } catch (const XlsxWorkbook::Error& e) {
            problems << sheet + u": "_s + e.text;
        }
    }
    return problems;
}

QString OutputFolder()
{
    // A fixed folder under the system temp location. Export creates it when it is missing.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(u"TavoDierenHotel"_s);
}

// Answers the saved card's path, or empty on any failure. Each failure path except an empty
// template is shown to the user.
QString Export(Database& db, qint64 resId, qint64 animalId)
{
    std::optional<QList<Field>> fields;
    try {
        fields = Data(db, resId, animalId);
    } catch (const DbError& e) {
        // A database failure is both shown and logged, and no card is made.
        Global::HandleError(e.number, e.description, kTitle, kTitle, QString(), Global::ModeDialogAndLog);
        return QString();
    }
    // No row at all: the user gets an information box instead of an empty card.
    if (!fields) {
        Msg::Box(u"Onvoldoende gegevens om de Suitekaart te kunnen opmaken"_s, QString(), Msg::Ok, Msg::Information);
        return QString();
    }
    const QString docs = QDir(gBasePath).filePath(u"docs"_s);
    Global::SetStatusText(TemplatePattern(docs));
    const QString templ = EnsureTemplate(docs);
    // An empty template path ends the export without a message of its own.
    if (templ.isEmpty())
        return QString();
    QString resNum, animalName;
    // These two values only go into the output file name.
    for (const Field& f : *fields) {
        if (f.name == u"ResNum"_s)
            resNum = f.value.toString();
        else if (f.name == u"AnimalName"_s)
            animalName = f.value.toString();
    }
    std::optional<XlsxWorkbook> opened;
    try {
        opened = XlsxWorkbook::Open(templ);
    } catch (const XlsxWorkbook::Error& e) {
        // The hotel's own layout or none: another layout would print the wrong card.
        Msg::Box(u"De sjabloon %1 kan niet ingevuld worden; er werd geen suitekaart gemaakt.\n%2"_s.arg(QDir::toNativeSeparators(templ), e.text),
                 kTitle, Msg::Ok, Msg::Critical);
        return QString();
    }
    try {
        XlsxWorkbook& wb = *opened;
        const QStringList problems = Fill(wb, *fields);
        // Problems are shown as a warning, but the card is still saved and opened.
        if (!problems.isEmpty())
            Msg::Box(problems.join(u"\n"_s), kTitle, Msg::Ok, Msg::Warning);
        const QDir out(OutputFolder());
        // mkpath(".") creates the output folder itself, with any missing parents.
        if (!out.mkpath(u"."_s))
            throw XlsxWorkbook::Error(u"De map %1 kan niet gemaakt worden."_s.arg(out.path()));
        // safePart strips the parts, so for example "12/A" becomes "12A" and "Rex Jr." becomes
        // "RexJr". The animal ID and a timestamp to the second follow.
        const QString name = u"SuiteKaart_%1_%2_%3_%4"_s.arg(safePart(resNum), safePart(animalName), QString::number(animalId),
                                                             Clock::Now().toString(u"yyyyMMdd-HHmmss"_s));
        // Made here and now under a name of its own, so no other card (of this desk or another)
        // is written over: "..._2.xlsx" when the name is taken.
        const QString path = wb.SaveNew(out.path(), name + u".xlsx"_s, FreeFile::Shape::Underscore);
        // A card that cannot be opened stays saved, and its path is still returned.
        if (!DesktopOpen::OpenFile(path))
            Msg::Box(u"De suitekaart is bewaard als %1, maar kon niet geopend worden."_s.arg(QDir::toNativeSeparators(path)), kTitle);
        return path;
    } catch (const XlsxWorkbook::Error& e) {
        // This catches any workbook error while filling or saving, including the folder failure
        // thrown above.
        Msg::Box(e.text, kTitle, Msg::Ok, Msg::Critical);
    }
    return QString();
}
}
