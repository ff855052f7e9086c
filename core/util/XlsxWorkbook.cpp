/*
 * Opens a spreadsheet package, edits cells and sheet layout in parsed XML trees, and writes the
 * result as a new workbook document. FromPackage copies the OfficePackage and follows the root
 * relationship to the workbook part. It then reads the workbook's relationships for the styles
 * part, the shared strings (read into m_shared, never written back) and each sheet's part. Sheet
 * XML is parsed on first use and cached per part; every later read or edit works on that cached
 * tree, and Package serializes the workbook and the cached sheets into a copy of the package.
 * Failures are thrown as XlsxWorkbook::Error.
 */
#include "core/util/XlsxWorkbook.h"

#include "core/util/XmlTree.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Throws Error when the part cannot be parsed or has no root element, so callers never see an
// empty tree.
std::unique_ptr<XmlTree> parse(const QByteArray& xml, const QString& part)
{
    auto tree = std::make_unique<XmlTree>();
    if (!tree->Parse(xml) || !tree->Root())
        throw XlsxWorkbook::Error(u"Het werkboek is beschadigd (%1 kan niet gelezen worden)."_s.arg(part));
    return tree;
}

// The part a relationship's target names, from the folder of the part that refers to it.
QString resolve(const QString& fromFolder, const QString& target)
{
    // A leading slash names a part from the package root; otherwise the target is relative to the
    // folder, and cleanPath folds "..": from "xl", "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(fromFolder.isEmpty() ? target : fromFolder + u'/' + target);
}

QString folderOf(const QString& part)
{
    // "xl/workbook.xml" gives "xl"; a part at the root gives "".
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; "a.xml" at the root gives
    // "_rels/a.xml.rels".
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + u"_rels/"_s + file + u".rels"_s;
}

QList<XmlNode*> children(const XmlNode* parent, const QString& local)
{
    QList<XmlNode*> out;
    // A null parent gives an empty list, so callers chain Child() lookups without checking them.
    // Matching is on the local name, whatever the prefix.
    if (parent)
        for (XmlNode* c : parent->Children())
            if (c->IsElement() && c->LocalName() == local)
                out << c;
    return out;
}

// A new element named like its parent's (with the parent's prefix and namespace), at an index
// (-1: at the end).
XmlNode* newElement(XmlNode* parent, int index, const QString& local)
{
    const QString name = parent->Name();
    // Under "x:row" a "c" becomes "x:c", so new elements share the sheet's prefix and namespace.
    const QString qname = name.contains(u':') ? name.section(u':', 0, 0) + u':' + local : local;
    return index < 0 ? parent->AppendElement(qname, parent->NamespaceUri()) : parent->InsertElement(index, qname, parent->NamespaceUri());
}

void clearChildren(XmlNode* e)
{
    for (XmlNode* c : e->Children())
        c->Remove();
}

// A string item's text: its plain text, or its rich-text runs joined (phonetic hints left out).
QString itemText(const XmlNode* si)
{
    if (!si)
        return {};
    // A plain t wins over runs; phonetic rPh elements are never read, because only the t of each r
    // is taken.
    if (const XmlNode* t = si->Child(u"t"_s))
        return t->InnerText();
    QString s;
    for (const XmlNode* r : children(si, u"r"_s))
        if (const XmlNode* t = r->Child(u"t"_s))
            s += t->InnerText();
    return s;
}

QString cleanText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')
            out += c;
    return out;
}
}

XlsxWorkbook::XlsxWorkbook() = default;
XlsxWorkbook::XlsxWorkbook(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook& XlsxWorkbook::operator=(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook::~XlsxWorkbook() = default;

// --- Cells --------------------------------------------------------------------------------------

QString XlsxWorkbook::ShiftFormula(const QString& formula, int rows, int columns)
{
    // A reference: an optional $, one to three letters, an optional $ and a row number, neither
    // part of a longer name nor a function's or sheet's name.
    static const QRegularExpression ref(u"(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]{1,7})(?![A-Za-z0-9_.(!])"_s);
    // Walks the formula one character at a time, copying everything but cell references, which are
    // shifted unless their $ fixes them: "A1+$B$2" moved 2 rows and 1 column gives "B3+$B$2".
    QString out;
    qsizetype i = 0;
    const qsizetype n = formula.size();
    while (i < n) {
        const QChar c = formula[i];
        // Texts and quoted sheet names are left as they are.
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            // A doubled quote stays inside the text or sheet name, so "'It''s'!A1" keeps the name
            // whole; an unclosed quote copies to the end.
            while (j < n && !(formula[j] == c && (j + 1 >= n || formula[j + 1] != c)))
                j += formula[j] == c ? 2 : 1;
            out += formula.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        // A reference can only start after a character that cannot belong to a name; the lookahead
        // in ref then rejects anything followed by "(", "!" or a name character, such as LOG10( or
        // a sheet name.
        const bool startsName = i == 0 || !(formula[i - 1].isLetterOrNumber() || formula[i - 1] == u'_' || formula[i - 1] == u'.');
        const QRegularExpressionMatch m = startsName ? ref.match(formula, i, QRegularExpression::NormalMatch,
                                                                  QRegularExpression::AnchorAtOffsetMatchOption)
                                                     : QRegularExpressionMatch();
        if (!m.hasMatch()) {
            out += c;
            ++i;
            continue;
        }
        int column = 0, row = 0;
        // A match beyond the sheet's limits (e.g. column "ZZZ") is copied unchanged.
        if (!ParseCell(m.captured(2) + m.captured(4), column, row)) {
            out += m.captured(0);
            i += m.capturedLength(0);
            continue;
        }
        if (m.captured(1).isEmpty())
            column += columns;
        if (m.captured(3).isEmpty())
            row += rows;
        // A reference moved above row 1 or left of column A becomes "#REF!".
        out += column >= 1 && row >= 1 ? m.captured(1) + ColumnName(column) + m.captured(3) + QString::number(row) : u"#REF!"_s;
        i += m.capturedLength(0);
    }
    return out;
}

void XlsxWorkbook::unshareFormula(XmlNode* sheetData, const QString& si, const QString& formula, int column, int row)
{
    // Each cell that used the shared formula gets it as its own, moved to its place.
    for (XmlNode* r : children(sheetData, u"row"_s))
        for (XmlNode* c : children(r, u"c"_s)) {
            XmlNode* f = c->Child(u"f"_s);
            // The dependent cells carry t="shared", the same si and no formula text; the anchor
            // cell that holds the text is passed over.
            if (!f || f->Attribute(u"t"_s) != u"shared"_s || f->Attribute(u"si"_s) != si || !f->InnerText().isEmpty())
                continue;
            int col = 0, rowOf = 0;
            if (!ParseCell(c->Attribute(u"r"_s), col, rowOf))
                continue;
            f->RemoveAttribute(u"t"_s);
            f->RemoveAttribute(u"si"_s);
            f->RemoveAttribute(u"ref"_s);
            // Each dependent gets the formula moved by its distance from the anchor: the anchor at
            // B2 and a dependent at B5 shift rows by 3.
            f->AppendText(ShiftFormula(formula, rowOf - row, col - column));
        }
}

bool XlsxWorkbook::ParseCell(const QString& cell, int& column, int& row)
{
    // Accepts lowercase and $ signs: "$b$3" reads as column 2, row 3.
    static const QRegularExpression re(u"^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"_s);
    const QRegularExpressionMatch m = re.match(cell.trimmed());
    if (!m.hasMatch())
        return false;
    column = 0;
    for (const QChar c : m.captured(1).toUpper())
        column = column * 26 + (c.unicode() - 'A' + 1);
    row = m.captured(2).toInt();
    // column and row are written even when the cell is past the sheet's limits and false is
    // returned.
    return column >= 1 && column <= 16384 && row >= 1 && row <= 1048576;
}

QString XlsxWorkbook::ColumnName(int column)
{
    QString s;
    while (column > 0) {
        // 28 gives r = 1 ("B") and then 1 gives r = 0 ("A"): "AB". A column of 0 or below gives
        // "".
        const int r = (column - 1) % 26;
        s.prepend(QChar(u'A' + r));
        column = (column - 1) / 26;
    }
    return s;
}

bool XlsxWorkbook::SplitRef(const QString& ref, QString& sheet, QString& cell)
{
    QString r = ref.trimmed();
    if (r.startsWith(u'='))
        r = r.mid(1);
    // lastIndexOf finds the last "!"; a bang at position 0 means there is no sheet name. "='My
    // ''s'!$B$3:$C$4" gives sheet "My 's" and cell "B3", the range's first corner only.
    if (r.contains(u"#REF!"_s))
        return false;
    const int bang = r.lastIndexOf(u'!');
    if (bang <= 0)
        return false;
    sheet = r.left(bang);
    if (sheet.size() >= 2 && sheet.startsWith(u'\'') && sheet.endsWith(u'\''))
        sheet = sheet.mid(1, sheet.size() - 2).replace(u"''"_s, u"'"_s);
    cell = r.mid(bang + 1).section(u':', 0, 0);
    int c = 0, row = 0;
    if (!ParseCell(cell, c, row))
        return false;
    cell = ColumnName(c) + QString::number(row);
    return true;
}

QString XlsxWorkbook::MakeRef(const QString& sheet, int column, int row)
{
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_.]*$"_s);
    // A name that is not plain letters, digits, "_" and "." is quoted, with its quotes doubled;
    // the cell is always absolute: "Sheet1!$A$1".
    const QString s = plain.match(sheet).hasMatch() ? sheet : u"'"_s + QString(sheet).replace(u"'"_s, u"''"_s) + u"'"_s;
    return s + u"!$"_s + ColumnName(column) + u"$"_s + QString::number(row);
}

double XlsxWorkbook::DateSerial(const QDateTime& dt)
{
    const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(dt.date()));
    // Whole days from the epoch plus the fraction of a day: noon adds 0.5, and an invalid time
    // adds nothing.
    const double time = dt.time().isValid() ? dt.time().msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return days + time;
}

// --- Opening ------------------------------------------------------------------------------------

XlsxWorkbook XlsxWorkbook::Open(const QString& path)
{
    OfficePackage package;
    if (!package.Open(path))
        throw Error(u"Het werkboek %1 kan niet geopend worden: %2"_s.arg(QFileInfo(path).fileName(), package.ErrorText()));
    return FromPackage(package);
}

XlsxWorkbook XlsxWorkbook::FromPackage(const OfficePackage& package)
{
    XlsxWorkbook w;
    // A copy of the package; edits live in the trees until Package writes them into another copy.
    w.m_package = package;
    if (!package.HasPart(u"_rels/.rels"_s))
        throw Error(u"Het bestand is geen werkboek."_s);
    const auto rels = parse(package.Part(u"_rels/.rels"_s), u"_rels/.rels"_s);
    // When several officeDocument relationships exist, the last one wins.
    for (const XmlNode* r : children(rels->Root(), u"Relationship"_s))
        if (r->Attribute(u"Type"_s).endsWith(u"/officeDocument"_s))
            w.m_workbookPart = resolve(QString(), r->Attribute(u"Target"_s));
    // A workbook or template, also one with macros (its macros are never run, nor carried into a
    // document made from it).
    const QString type = package.ContentType(w.m_workbookPart);
    if (w.m_workbookPart.isEmpty() || !package.HasPart(w.m_workbookPart)
        || !(type.contains(u"spreadsheetml"_s) || type.startsWith(u"application/vnd.ms-excel."_s)))
        throw Error(u"Het bestand is geen werkboek."_s);
    w.m_workbook = parse(package.Part(w.m_workbookPart), w.m_workbookPart);

    // Relationship ids to part names; the sheets below look up their parts here.
    QMap<QString, QString> targets;
    const QString wbRels = relsOf(w.m_workbookPart);
    if (package.HasPart(wbRels)) {
        const auto d = parse(package.Part(wbRels), wbRels);
        for (const XmlNode* r : children(d->Root(), u"Relationship"_s)) {
            const QString target = resolve(folderOf(w.m_workbookPart), r->Attribute(u"Target"_s));
            targets.insert(r->Attribute(u"Id"_s), target);
            if (r->Attribute(u"Type"_s).endsWith(u"/styles"_s) && package.HasPart(target))
                w.m_stylesPart = target;
            if (r->Attribute(u"Type"_s).endsWith(u"/sharedStrings"_s) && package.HasPart(target)) {
                const auto sst = parse(package.Part(target), target);
                for (const XmlNode* si : children(sst->Root(), u"si"_s))
                    w.m_shared << itemText(si);
            }
        }
    }
    for (const XmlNode* s : children(w.m_workbook->Root()->Child(u"sheets"_s), u"sheet"_s)) {
        QString rid;
        // The relationship id is taken as r:id or, failing that, id.
        for (const QString& a : {u"r:id"_s, u"id"_s})
            if (rid.isEmpty())
                rid = s->Attribute(a);
        const QString name = s->Attribute(u"name"_s);
        w.m_sheets << name;
        // A sheet whose id has no relationship maps to "", which sheetPart later refuses.
        w.m_sheetParts.insert(name, targets.value(rid));
    }
    return w;
}

QStringList XlsxWorkbook::SheetNames() const { return m_sheets; }

QList<XlsxWorkbook::DefinedName> XlsxWorkbook::DefinedNames() const
{
    QList<DefinedName> out;
    for (const XmlNode* n : children(m_workbook->Root()->Child(u"definedNames"_s), u"definedName"_s)) {
        bool ok = false;
        const int local = n->Attribute(u"localSheetId"_s).toInt(&ok);
        // A name without localSheetId is workbook-wide and gets -1.
        out.append({n->Attribute(u"name"_s), n->InnerText().trimmed(), ok ? local : -1});
    }
    return out;
}

void XlsxWorkbook::AddDefinedName(const QString& name, const QString& ref)
{
    XmlNode* root = m_workbook->Root();
    XmlNode* names = root->Child(u"definedNames"_s);
    if (!names) {
        // Its place in the workbook is after the sheets and before the calculation settings.
        int index = -1;
        for (const char* tag : {"calcPr", "oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
                                "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"}) {
            if (const XmlNode* before = root->Child(QString::fromLatin1(tag))) {
                index = before->IndexInParent();
                break;
            }
        }
        names = newElement(root, index, u"definedNames"_s);
    }
    // An existing name of the same name is kept; this adds another element beside it.
    XmlNode* n = newElement(names, -1, u"definedName"_s);
    n->SetAttribute(u"name"_s, name);
    n->AppendText(ref);
}

bool XlsxWorkbook::RemoveDefinedName(const QString& name)
{
    bool removed = false;
    // Removes every definedName of that name, whatever its localSheetId.
    for (XmlNode* n : children(m_workbook->Root()->Child(u"definedNames"_s), u"definedName"_s))
        if (n->Attribute(u"name"_s) == name) {
            n->Remove();
            removed = true;
        }
    return removed;
}

// --- Sheets -------------------------------------------------------------------------------------

QString XlsxWorkbook::sheetPart(const QString& sheet) const
{
    const QString part = m_sheetParts.value(sheet);
    if (part.isEmpty() || !m_package.HasPart(part))
        throw Error(u"Het werkblad \"%1\" bestaat niet in het werkboek."_s.arg(sheet));
    return part;
}

XmlTree& XlsxWorkbook::sheetTree(const QString& sheet) const
{
    const QString part = sheetPart(sheet);
    auto it = m_sheetTrees.find(part);
    if (it == m_sheetTrees.end())
        it = m_sheetTrees.emplace(part, parse(m_package.Part(part), part)).first;
    return *it->second;
}

void XlsxWorkbook::SetCell(const QString& sheet, const QString& cell, const QVariant& value)
{
    int col = 0, row = 0;
    if (!ParseCell(cell, col, row))
        throw Error(u"\"%1\" is geen cel."_s.arg(cell));
    // ref is the normalised form ("$b$3" becomes "B3") written into a new cell's r.
    const QString ref = ColumnName(col) + QString::number(row);
    XmlNode* data = sheetTree(sheet).Root()->Child(u"sheetData"_s);
    if (!data)
        throw Error(u"Het werkblad \"%1\" is beschadigd."_s.arg(sheet));

    // The row, added in its place when missing.
    XmlNode* r = nullptr;
    int rowIndex = -1;
    for (XmlNode* e : children(data, u"row"_s)) {
        const int n = e->Attribute(u"r"_s).toInt();
        if (n == row) {
            r = e;
            break;
        }
        // Rows are kept in ascending r: a missing row goes before the first row numbered above it,
        // or at the end.
        if (n > row) {
            rowIndex = e->IndexInParent();
            break;
        }
    }
    if (!r) {
        r = newElement(data, rowIndex, u"row"_s);
        r->SetAttribute(u"r"_s, QString::number(row));
    }
    // The cell, likewise.
    XmlNode* c = nullptr;
    int cellIndex = -1;
    for (XmlNode* e : children(r, u"c"_s)) {
        int ec = 0, er = 0;
        // A cell whose r cannot be parsed has column 0 and is passed over.
        ParseCell(e->Attribute(u"r"_s), ec, er);
        if (ec == col) {
            c = e;
            break;
        }
        if (ec > col) {
            cellIndex = e->IndexInParent();
            break;
        }
    }
    if (!c) {
        c = newElement(r, cellIndex, u"c"_s);
        c->SetAttribute(u"r"_s, ref);
    }
    // spans may no longer cover the row's cells once one is added, so it is dropped.
    r->RemoveAttribute(u"spans"_s);
    // A shared formula written over in its first cell lives on in the cells that use it.
    if (XmlNode* f = c->Child(u"f"_s); f && f->Attribute(u"t"_s) == u"shared"_s && !f->InnerText().isEmpty())
        unshareFormula(data, f->Attribute(u"si"_s), f->InnerText(), col, row);
    // The value, formula and inline text go, but the style attribute s stays; a null or invalid
    // value leaves the styled cell empty.
    clearChildren(c);
    c->RemoveAttribute(u"t"_s);

    auto v = [&](const QString& text) { newElement(c, -1, u"v"_s)->AppendText(text); };
    if (!value.isValid() || value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Bool:
        c->SetAttribute(u"t"_s, u"b"_s);
        v(value.toBool() ? u"1"_s : u"0"_s);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        v(QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // 15 significant digits, the precision a number cell holds.
        v(QString::number(value.toDouble(), 'g', 15));
        break;
    case QMetaType::QDate:
        // A date is stored as its serial at midnight.
        v(QString::number(DateSerial(QDateTime(value.toDate(), QTime(0, 0))), 'g', 15));
        break;
    case QMetaType::QDateTime:
        v(QString::number(DateSerial(value.toDateTime()), 'g', 15));
        break;
    default: {
        c->SetAttribute(u"t"_s, u"inlineStr"_s);
        XmlNode* t = newElement(newElement(c, -1, u"is"_s), -1, u"t"_s);
        // preserve keeps leading and trailing blanks in the text.
        t->SetAttribute(u"xml:space"_s, u"preserve"_s);
        t->AppendText(cleanText(value.toString()));
    }
    }
}

QVariant XlsxWorkbook::Cell(const QString& sheet, const QString& cell) const
{
    int col = 0, row = 0;
    if (!ParseCell(cell, col, row))
        return {};
    const QString ref = ColumnName(col) + QString::number(row);
    for (const XmlNode* r : children(sheetTree(sheet).Root()->Child(u"sheetData"_s), u"row"_s)) {
        if (r->Attribute(u"r"_s).toInt() != row)
            continue;
        for (const XmlNode* c : children(r, u"c"_s)) {
            // Rows and cells are matched by their r attributes; a cell without r is never found.
            if (c->Attribute(u"r"_s).compare(ref, Qt::CaseInsensitive) != 0)
                continue;
            const QString t = c->Attribute(u"t"_s);
            const XmlNode* vn = c->Child(u"v"_s);
            const QString v = vn ? vn->InnerText() : QString();
            if (t == u"inlineStr"_s)
                return itemText(c->Child(u"is"_s));
            if (t == u"s"_s)
                return m_shared.value(v.toInt());
            if (t == u"b"_s)
                return v == u"1"_s;
            // str is a formula's text result and e an error value; both come back as text.
            if (t == u"str"_s || t == u"e"_s)
                return v;
            if (v.isEmpty())
                return {};
            // Numbers, dates included, come back as doubles; a date gives its serial.
            return v.toDouble();
        }
    }
    return {};
}

int XlsxWorkbook::LastRow(const QString& sheet, int column) const
{
    int last = 0;
    for (const XmlNode* r : children(sheetTree(sheet).Root()->Child(u"sheetData"_s), u"row"_s)) {
        const int row = r->Attribute(u"r"_s).toInt();
        // Each row's cell is looked up through Cell. The answer is the highest row whose value in
        // the column is not empty, or 0 when there is none.
        const QVariant v = Cell(sheet, ColumnName(column) + QString::number(row));
        if (v.isValid() && !v.toString().isEmpty())
            last = std::max(last, row);
    }
    return last;
}

// --- Saving -------------------------------------------------------------------------------------

namespace {
XmlNode* rowNode(XmlNode* data, int row)
{
    for (XmlNode* e : children(data, u"row"_s))
        if (e->Attribute(u"r"_s).toInt() == row)
            return e;
    return nullptr;
}

// Inserts a sheet element before the first child that must follow it (the worksheet's order).
XmlNode* sheetElement(XmlNode* root, const QString& local, const QStringList& after)
{
    if (XmlNode* e = root->Child(local))
        return e;
    int at = -1;
    for (XmlNode* c : root->Children())
        if (c->IsElement() && after.contains(c->LocalName())) {
            at = c->IndexInParent();
            break;
        }
    return newElement(root, at, local);
}
}

bool XlsxWorkbook::CellWraps(const QString& sheet, const QString& cell) const
{
    int col = 0, row = 0;
    if (m_stylesPart.isEmpty() || !ParseCell(cell, col, row))
        return false;
    const XmlNode* r = rowNode(sheetTree(sheet).Root()->Child(u"sheetData"_s), row);
    QString style;
    for (const XmlNode* c : children(r, u"c"_s)) {
        int ec = 0, er = 0;
        if (ParseCell(c->Attribute(u"r"_s), ec, er) && ec == col)
            style = c->Attribute(u"s"_s);
    }
    // Without a cell style, a row style counts only when customFormat is "1".
    if (style.isEmpty() && r && r->Attribute(u"customFormat"_s) == u"1")
        style = r->Attribute(u"s"_s);
    bool ok = false;
    const int index = style.toInt(&ok);
    if (!ok)
        return false;
    // The styles part is parsed on each call and is not kept.
    const auto styles = parse(m_package.Part(m_stylesPart), m_stylesPart);
    const QList<XmlNode*> xfs = children(styles->Root()->Child(u"cellXfs"_s), u"xf"_s);
    if (index < 0 || index >= xfs.size())
        return false;
    const XmlNode* alignment = xfs[index]->Child(u"alignment"_s);
    return alignment && (alignment->Attribute(u"wrapText"_s) == u"1" || alignment->Attribute(u"wrapText"_s) == u"true");
}

double XlsxWorkbook::ColumnWidth(const QString& sheet, int column) const
{
    const XmlNode* root = sheetTree(sheet).Root();
    for (const XmlNode* c : children(root->Child(u"cols"_s), u"col"_s))
        if (c->Attribute(u"min"_s).toInt() <= column && column <= c->Attribute(u"max"_s).toInt()) {
            bool ok = false;
            const double w = c->Attribute(u"width"_s).toDouble(&ok);
            if (ok && w > 0)
                return w;
        }
    if (const XmlNode* f = root->Child(u"sheetFormatPr"_s)) {
        bool ok = false;
        const double w = f->Attribute(u"defaultColWidth"_s).toDouble(&ok);
        if (ok && w > 0)
            return w;
    }
    return 8.43;
}

double XlsxWorkbook::RowHeight(const QString& sheet, int row) const
{
    const XmlNode* root = sheetTree(sheet).Root();
    bool ok = false;
    if (const XmlNode* r = rowNode(root->Child(u"sheetData"_s), row)) {
        const double h = r->Attribute(u"ht"_s).toDouble(&ok);
        if (ok && h > 0)
            return h;
    }
    if (const XmlNode* f = root->Child(u"sheetFormatPr"_s)) {
        const double h = f->Attribute(u"defaultRowHeight"_s).toDouble(&ok);
        if (ok && h > 0)
            return h;
    }
    return 15;
}

void XlsxWorkbook::GrowRow(const QString& sheet, int row, double points)
{
    // Only grows a row; a row with no row element is left as it is.
    if (points <= RowHeight(sheet, row))
        return;
    XmlNode* r = rowNode(sheetTree(sheet).Root()->Child(u"sheetData"_s), row);
    if (!r)
        return;
    r->SetAttribute(u"ht"_s, QString::number(points, 'g', 6));
    // customHeight keeps the height set here from being recomputed from the contents.
    r->SetAttribute(u"customHeight"_s, u"1"_s);
}

void XlsxWorkbook::FitToOnePage(const QString& sheet)
{
    if (!m_sheetParts.contains(sheet))
        throw Error(u"Het werkblad \"%1\" bestaat niet."_s.arg(sheet));
    XmlNode* root = sheetTree(sheet).Root();
    // Elements in the order the worksheet keeps them.
    const QStringList afterSheetPr{u"dimension"_s, u"sheetViews"_s, u"sheetFormatPr"_s, u"cols"_s, u"sheetData"_s};
    // sheetPr goes before the first of these elements when it is missing.
    XmlNode* pr = sheetElement(root, u"sheetPr"_s, afterSheetPr);
    XmlNode* fit = pr->Child(u"pageSetUpPr"_s);
    if (!fit) {
        // pageSetUpPr follows tabColor and outlinePr.
        int at = -1;
        const QList<XmlNode*> kids = pr->Children();
        for (XmlNode* c : kids)
            if (c->IsElement() && c->LocalName() != u"tabColor" && c->LocalName() != u"outlinePr") {
                at = c->IndexInParent();
                break;
            }
        fit = newElement(pr, at, u"pageSetUpPr"_s);
    }
    fit->SetAttribute(u"fitToPage"_s, u"1"_s);
    const QStringList afterPageSetup{u"headerFooter"_s, u"rowBreaks"_s, u"colBreaks"_s, u"customProperties"_s, u"cellWatches"_s,
                                     u"ignoredErrors"_s, u"smartTags"_s, u"drawing"_s, u"legacyDrawing"_s, u"legacyDrawingHF"_s,
                                     u"picture"_s, u"oleObjects"_s, u"controls"_s, u"webPublishItems"_s, u"tableParts"_s, u"extLst"_s};
    if (!root->Child(u"pageMargins"_s)) {
        // Margins in inches are set only when the sheet has none, so existing margins are kept.
        XmlNode* m = sheetElement(root, u"pageMargins"_s, QStringList{u"pageSetup"_s} + afterPageSetup);
        for (const auto& [side, inches] : {std::pair{u"left"_s, u"0.5"_s}, {u"right"_s, u"0.5"_s}, {u"top"_s, u"0.6"_s},
                                           {u"bottom"_s, u"0.6"_s}, {u"header"_s, u"0.3"_s}, {u"footer"_s, u"0.3"_s}})
            m->SetAttribute(side, inches);
    }
    XmlNode* setup = sheetElement(root, u"pageSetup"_s, afterPageSetup);
    // An existing paper size is kept.
    if (setup->Attribute(u"paperSize"_s).isEmpty())
        setup->SetAttribute(u"paperSize"_s, u"9"_s);
    setup->SetAttribute(u"fitToWidth"_s, u"1"_s);
    setup->SetAttribute(u"fitToHeight"_s, u"1"_s);
}

OfficePackage XlsxWorkbook::Package() const
{
    OfficePackage p = m_package;
    // Formulas that read the filled cells are worked out again when the workbook opens.
    if (XmlNode* calc = m_workbook->Root()->Child(u"calcPr"_s))
        calc->SetAttribute(u"fullCalcOnLoad"_s, u"1"_s);
    p.SetPart(m_workbookPart, m_workbook->Serialize());
    // Only sheets that were read or edited are in the cache; untouched sheet parts stay as they
    // were.
    for (const auto& [part, tree] : m_sheetTrees)
        p.SetPart(part, tree->Serialize());

    // The formula chain names cells whose formulas may be gone: the application rebuilds it.
    const QString wbRels = relsOf(m_workbookPart);
    if (p.HasPart(wbRels)) {
        const auto d = parse(p.Part(wbRels), wbRels);
        for (XmlNode* r : children(d->Root(), u"Relationship"_s)) {
            if (!r->Attribute(u"Type"_s).endsWith(u"/calcChain"_s))
                continue;
            const QString chain = resolve(folderOf(m_workbookPart), r->Attribute(u"Target"_s));
            r->Remove();
            // The calcChain relationship, its part and its content-type override are all removed,
            // so the package names no missing part.
            p.RemovePart(chain);
            const QString types = QString::fromLatin1(OfficePackage::ContentTypesPart);
            const auto t = parse(p.Part(types), types);
            for (XmlNode* o : children(t->Root(), u"Override"_s))
                if (o->Attribute(u"PartName"_s) == u"/"_s + chain)
                    o->Remove();
            p.SetPart(types, t->Serialize());
        }
        p.SetPart(wbRels, d->Serialize());
    }
    // A template becomes a workbook document, and macro parts are left out.
    p.MakeDocument();
    return p;
}

void XlsxWorkbook::SaveAs(const QString& path) const
{
    OfficePackage p = Package();
    if (!p.SaveAs(path))
        throw Error(u"Het werkboek %1 kan niet geschreven worden: %2"_s.arg(QFileInfo(path).fileName(), p.ErrorText()));
}

QString XlsxWorkbook::SaveNew(const QString& folder, const QString& name, FreeFile::Shape shape) const
{
    OfficePackage p = Package();
    // The counter starts from the default of OfficePackage::SaveNew.
    const QString path = p.SaveNew(folder, name, shape);
    if (path.isEmpty())
        throw Error(u"Het werkboek %1 kan niet geschreven worden: %2"_s.arg(name, p.ErrorText()));
    return path;
}
