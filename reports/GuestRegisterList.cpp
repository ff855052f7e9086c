/*
 * Builds the guest register overview from tblPolice persons joined to their stays in tblRents,
 * each with a count of their children. Query turns a Filter and a sort field into bound SQL over
 * the fixed field list. BuildExport runs that query in register-number order, asks the caller's
 * caption lookup which columns to keep and which are dates, and lays each person out as a row with
 * one cell per child. ExportText and WriteWorkbook both take that Export: the first renders it as
 * quoted ";" text, the second as a one-sheet workbook written to a new file.
 */
#include "reports/GuestRegisterList.h"

#include "core/util/OfficePackage.h"
#include "core/util/XlsxWorkbook.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace GuestRegisterList {
namespace {

// The fields in the order kBase selects them. Query hands them on as the list's columns and
// BuildExport walks them to pick the export's columns, so a new field also needs its place in
// kBase and, unless it is a tblPolice field, in sortExpression.
const QStringList kFields{u"ResID"_s,        u"SequenceNumber"_s, u"Name"_s,        u"GivenNames"_s,     u"DateFrom"_s,
                          u"DateTo"_s,       u"PlaceOfBirth"_s,   u"DateOfBirth"_s, u"Nationality"_s,    u"CardNumber"_s,
                          u"NationalNumber"_s, u"Childern"_s,     u"CompanyNumber"_s, u"PoliceID"_s};

// Each person is joined to the stay its ForRentID points to. The derived table T2 counts children
// per PoliceID, and the LEFT JOIN leaves Childern NULL for a person without any. There is no WHERE
// or ORDER BY here because where() and Query append them.
const QString kBase =
    u"SELECT tblRents.ResID AS ResID, tblPolice.SequenceNumber, tblPolice.Name, tblPolice.GivenNames, "
    "tblRents.DateFrom, tblRents.DateTo, tblPolice.PlaceOfBirth, tblPolice.DateOfBirth, tblPolice.Nationality, "
    "tblPolice.CardNumber, tblPolice.NationalNumber, T2.Childern, tblPolice.CompanyNumber, tblPolice.PoliceID "
    "FROM (tblPolice INNER JOIN tblRents ON tblPolice.ForRentID = tblRents.ID) "
    "LEFT JOIN (SELECT tblPoliceChildern.PoliceID AS PoliceID, COUNT(tblPoliceChildern.Name) AS Childern "
    "FROM tblPoliceChildern GROUP BY tblPoliceChildern.PoliceID) T2 ON tblPolice.PoliceID = T2.PoliceID"_s;

// The expression a field sorts by.
QString sortExpression(const QString& field)
{
    // The caller's text is only compared here, without regard to case. What goes into the SQL is
    // the list's own spelling with its table, so "datefrom" sorts by tblRents.DateFrom.
    for (const QString& f : kFields)
        if (f.compare(field, Qt::CaseInsensitive) == 0) {
            if (f == u"ResID" || f == u"DateFrom" || f == u"DateTo")
                return u"tblRents."_s + f;
            if (f == u"Childern")
                return u"T2.Childern"_s;
            return u"tblPolice."_s + f;
        }
    // An empty or unknown field falls back to the register number.
    return u"tblPolice.SequenceNumber"_s;
}

// A blank box, or a lone "*" with spaces around it ignored, sets no condition for that box.
bool boxMatchesAll(const QString& text) { return text.trimmed().isEmpty() || text.trimmed() == u"*"; }

// Builds the WHERE clause and appends the named parameters it uses to params. The conditions are
// joined with AND, and an empty filter yields an empty text, so kBase runs unfiltered.
QString where(const Database& db, const Filter& f, Params& params)
{
    QStringList conditions;
    if (!boxMatchesAll(f.name)) {
        // The trimmed text goes through LikePattern and gets a trailing "%", so it matches names
        // that start with it: "Jans" finds "Janssens".
        params.append({u":pName"_s, LikePattern(f.name.trimmed()) + u"%"_s});
        conditions << u"("_s + db.CiLike(u"tblPolice.Name"_s, u":pName"_s) + u")"_s;
    }
    if (!boxMatchesAll(f.givenNames)) {
        params.append({u":pGiven"_s, LikePattern(f.givenNames.trimmed()) + u"%"_s});
        conditions << u"("_s + db.CiLike(u"tblPolice.GivenNames"_s, u":pGiven"_s) + u")"_s;
    }
    // from bounds the arrival and to bounds the departure, both inclusive and passed as
    // DbDateText. Either one may be set alone.
    if (f.from.isValid()) {
        params.append({u":pFrom"_s, DbDateText(f.from)});
        conditions << u"(tblRents.DateFrom >= :pFrom)"_s;
    }
    if (f.to.isValid()) {
        params.append({u":pTo"_s, DbDateText(f.to)});
        conditions << u"(tblRents.DateTo <= :pTo)"_s;
    }
    return conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
}

// Every field is quoted and an embedded quote is doubled, so a value holding ";" or a line break
// stays one field: He said "hi" becomes "He said ""hi""". A date is written month first without
// leading zeros, and a null or invalid value gives "".
QString csvField(const QVariant& v)
{
    QString text;
    if (v.typeId() == QMetaType::QDate)
        text = v.toDate().toString(u"M/d/yyyy"_s);
    else if (v.isValid() && !v.isNull())
        text = v.toString();
    text.replace(u'"', u"\"\""_s);
    return u"\""_s + text + u"\""_s;
}
}  // namespace

// Mirrors the four tests in where(), so this is true exactly when where() would add a condition.
bool HasConditions(const Filter& f) { return !boxMatchesAll(f.name) || !boxMatchesAll(f.givenNames) || f.from.isValid() || f.to.isValid(); }

ReportQuery Query(const Database& db, const Filter& filter, const QString& sortField, bool descending)
{
    ReportQuery q;
    q.columns = kFields;
    // PoliceID as the last sort key breaks ties between persons with equal sort values.
    q.sql = kBase + where(db, filter, q.params) + u" ORDER BY "_s + sortExpression(sortField) + (descending ? u" DESC"_s : u" ASC"_s)
            + u", tblPolice.PoliceID"_s;
    return q;
}

// Runs Query with its defaults (register number, ascending), then picks the columns and turns each
// person into a row. A DbError from either Open passes to the caller.
Export BuildExport(Database& db, const Filter& filter, const CaptionLookup& captions)
{
    const ReportQuery q = Query(db, filter);
    Recordset rs = db.Open(q.sql, q.params);
    Export out;
    struct Col {
        QString field;
        bool date = false;
    };
    QList<Col> cols;
    for (const QString& field : kFields) {
        double width = -1;
        QString format;
        // Without a lookup, every field keeps its name as caption, the width stays -1 and the
        // format stays empty. In that case no column is hidden and none is treated as a date.
        QString caption = captions ? captions(field, width, format) : field;
        // CompanyNumber and SequenceNumber take fixed captions. Because the width test sits in the
        // same else-if chain, they stay in the export even when the catalogue hides them.
        if (field == u"CompanyNumber")
            caption = u"Ondernemingsnummer"_s;
        else if (field == u"SequenceNumber")
            caption = u"Nr."_s;
        else if (width == 0)
            continue;
        // Only the "Short Date" display format makes a column a date column; all other columns
        // export the stored value as it comes.
        cols.append({field, format == u"Short Date"});
        out.captions << caption;
    }
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (const Col& c : cols) {
            if (c.date) {
                const QDateTime d = rs.Date(c.field);
                // Only the zero date (30/12/1899) stands for none: a person born in 1899 or
                // 1900 keeps the birth date.
                row << (d.isValid() && d.date() != QDate(1899, 12, 30) ? QVariant(d.date()) : QVariant());
            } else if (c.field == u"Childern") {
                // Without children the column stays empty and the fields after it keep their places.
                if (rs.IsNull(c.field) || rs.Text(c.field).isEmpty()) {
                    row << QVariant();
                    continue;
                }
                // A person with children gets one cell per child, "Name GivenNames" in name order,
                // in place of the count. With two children the row is one cell longer and every
                // later field moves one column right, so rows can be longer than the captions.
                // This runs one query per person with children.
                Recordset kids = db.Open(u"SELECT Name, GivenNames FROM tblPoliceChildern WHERE PoliceID = :pId ORDER BY Name, GivenNames"_s,
                                         {{u":pId"_s, rs.Long(u"PoliceID"_s)}});
                for (kids.MoveFirst(); !kids.IsEOF(); kids.MoveNext())
                    row << kids.Text(u"Name"_s) + u" "_s + kids.Text(u"GivenNames"_s);
            } else {
                // A null value is stored as an invalid QVariant, which both csvField and
                // WriteWorkbook write as an empty field.
                const QVariant v = rs.Value(c.field);
                row << (v.isNull() ? QVariant() : v);
            }
        }
        out.rows << row;
    }
    return out;
}

// Lines are joined by CR LF, so the text ends without a line break. A row lengthened by children
// simply has more fields than the caption line.
QString ExportText(const Export& data)
{
    QStringList lines;
    QStringList head;
    for (const QString& c : data.captions)
        head << csvField(c);
    lines << head.join(u';');
    for (const QVariantList& row : data.rows) {
        QStringList fields;
        for (const QVariant& v : row)
            fields << csvField(v);
        lines << fields.join(u';');
    }
    return lines.join(u"\r\n"_s);
}

QString WriteWorkbook(const Export& data, const QString& folder, const QString& name, QString* path)
{
    // Written as a package of our own: the spreadsheet library's zip functions carry the same
    // names as those of the zip library the rest of the program uses, and one process cannot hold both.
    const auto clean = [](QString text) {
        // Control characters other than tab, LF and CR are not allowed in XML 1.0 text, so they
        // are dropped before the text is escaped for the sheet's markup.
        text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
        return text.toHtmlEscaped();
    };
    // Holds the longest text seen per column, in characters. grow extends the list first, so a
    // column index never runs past its end.
    QList<int> widths;
    const auto grow = [&widths](int col, int chars) {
        while (widths.size() <= col)
            widths << 0;
        widths[col] = std::max(widths[col], chars);
    };
    // These numbers are positions in the cellXfs list of xl/styles.xml below: 0 is plain, 1 is
    // number format 164 (dd/mm/yyyy), and 2 is the bold font. Reordering that list changes what
    // each style shows.
    enum Style { Plain = 0, Day = 1, Caption = 2 };
    const auto textCell = [&](const QString& ref, const QString& text, int style) {
        // Text goes in as an inline string, so the package needs no shared-strings part.
        // xml:space="preserve" keeps leading and trailing spaces.
        return u"<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>"_s.arg(ref).arg(style).arg(clean(text));
    };
    QString sheetRows = u"<row r=\"1\">"_s;
    for (int c = 0; c < data.captions.size(); ++c) {
        sheetRows += textCell(XlsxWorkbook::ColumnName(c + 1) + u"1"_s, data.captions[c], Caption);
        grow(c, int(data.captions[c].size()));
    }
    sheetRows += u"</row>"_s;
    for (int r = 0; r < data.rows.size(); ++r) {
        // Data rows start at row 3 (r = 0 gives "3"), leaving row 2 empty under the captions.
        const QString rowNumber = QString::number(r + 3);
        sheetRows += u"<row r=\"%1\">"_s.arg(rowNumber);
        const QVariantList& values = data.rows[r];
        for (int c = 0; c < values.size(); ++c) {
            const QVariant& v = values[c];
            const QString ref = XlsxWorkbook::ColumnName(c + 1) + rowNumber;
            // An empty cell writes nothing but still registers its column. A column that is empty
            // everywhere therefore gets a width entry, which the clamp below raises to 6.
            if (!v.isValid() || v.isNull()) {
                grow(c, 0);
            } else if (v.typeId() == QMetaType::QDate && v.toDate() < QDate(1900, 3, 1)) {
                // A spreadsheet's day numbers hold no day before March 1900 (none before 1900 at
                // all): such a date goes in as the text the day style would show.
                sheetRows += textCell(ref, v.toDate().toString(u"dd/MM/yyyy"_s), Plain);
                grow(c, 10);
            } else if (v.typeId() == QMetaType::QDate) {
                // Other dates become the day serial number with the Day style, so the sheet shows
                // dd/mm/yyyy yet sorts them as days.
                sheetRows += u"<c r=\"%1\" s=\"%2\"><v>%3</v></c>"_s.arg(ref).arg(int(Day)).arg(XlsxWorkbook::DateSerial(QDateTime(v.toDate(), QTime(0, 0))));
                grow(c, 10);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) {
                // Numbers are written with up to 15 significant digits, and the column width is
                // taken from the value's own text.
                sheetRows += u"<c r=\"%1\"><v>%2</v></c>"_s.arg(ref, QString::number(v.toDouble(), 'g', 15));
                grow(c, int(v.toString().size()));
            } else {
                const QString text = v.toString();
                sheetRows += textCell(ref, text, Plain);
                grow(c, int(text.size()));
            }
        }
        sheetRows += u"</row>"_s;
    }
    QString cols;
    // Width is the longest text plus 2, held between 6 and 80: "Nr." (3 characters) gives 6, a
    // 20-character name gives 22, and a 100-character remark gives 80.
    for (int c = 0; c < widths.size(); ++c)
        cols += u"<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>"_s.arg(c + 1).arg(std::clamp(widths[c] + 2, 6, 80));
    // The cols element is left out when there are neither captions nor cells.
    if (!cols.isEmpty())
        cols = u"<cols>"_s + cols + u"</cols>"_s;

    const QString head = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"_s;
    const QString ns = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main"_s;
    OfficePackage p;
    // One sheet named "Registratieoverzicht"; the styles part and the sheet1 part below fill it.
    p.SetWorkbookFrame({u"Registratieoverzicht"_s});
    p.SetPart(u"xl/styles.xml"_s,
              (head + u"<styleSheet xmlns=\"%1\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
                      "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                      "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                      "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                      "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
                      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>"_s.arg(ns))
                  .toUtf8());
    p.SetPart(u"xl/worksheets/sheet1.xml"_s,
              (head + u"<worksheet xmlns=\"%1\">%2<sheetData>%3</sheetData></worksheet>"_s.arg(ns, cols, sheetRows)).toUtf8());
    *path = p.SaveNew(folder, name, FreeFile::Shape::Bracket);
    // SaveNew answers an empty path when it could not write. That case becomes the message naming
    // the intended file, with the package's ErrorText.
    if (path->isEmpty())
        return u"De werkmap '%1' kan niet bewaard worden: %2"_s.arg(QDir(folder).filePath(name), p.ErrorText());
    return QString();
}
}  // namespace GuestRegisterList
