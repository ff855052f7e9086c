/*
 * Fills a Word document in memory. Open reads the main document part and every header and footer
 * part into XML trees, and takes Word's namespace prefix from the body. Replace, Contains and
 * RemoveFirst join a paragraph's text elements into one string, so a placeholder split across runs
 * is still found; edits then go back into the pieces it spans. InsertTables and FillFormFields
 * build new paragraphs and tables in the body tree. Nothing reaches the package file until SaveAs
 * or SaveNew serialises every part through toPackage.
 */
#include "documents/DocxLetter.h"

#include "documents/PlaceholderMatch.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Elements are matched by this namespace rather than by prefix, so documents with any prefix work.
// Elements that are created get the document's own prefix through q().
const QString W = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s;

// Field instruction text counts as text too, so placeholders inside field codes are found and
// replaced as well.
bool isText(const XmlNode* n) { return n->Is(W, u"t"_s) || n->Is(W, u"instrText"_s); }

// The text elements of a paragraph, in order, without those of paragraphs nested in it.
void collect(const XmlNode* node, QList<XmlNode*>& out)
{
    for (XmlNode* c : node->Children()) {
        // Nested paragraphs are skipped because Descendants visits them on their own. Their text
        // would otherwise be matched twice.
        if (!c->IsElement() || c->Is(W, u"p"_s))
            continue;
        if (isText(c))
            out << c;
        else
            collect(c, out);
    }
}

void setText(XmlNode* t, const QString& text)
{
    for (XmlNode* c : t->Children())
        c->Remove();
    if (!text.isEmpty())
        t->AppendText(text);
    // xml:space="preserve" keeps leading and trailing spaces of the new text. An empty text leaves
    // the element with no children.
    t->SetAttribute(u"xml:space"_s, u"preserve"_s);
}

bool hasSpecial(const QString& s)
{
    for (QChar c : s)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(11))
            return true;
    return false;
}

// Builds the visible text of a paragraph. A tab element becomes a tab, and br or cr becomes a
// newline. Field instructions and nested paragraphs are left out, while any other element, such as
// a run or a hyperlink, is searched recursively.
QString paragraphText(const XmlNode* node)
{
    QString s;
    for (const XmlNode* c : node->Children()) {
        if (!c->IsElement())
            continue;
        if (c->Is(W, u"t"_s))
            s += c->InnerText();
        else if (c->Is(W, u"tab"_s))
            s += u'\t';
        else if (c->Is(W, u"br"_s) || c->Is(W, u"cr"_s))
            s += u'\n';
        else if (!c->Is(W, u"instrText"_s) && !c->Is(W, u"p"_s))
            s += paragraphText(c);
    }
    return s;
}

// A table row becomes one line, with its cells joined by " | ". A cell's own paragraphs are joined
// by newlines inside it. Other elements, such as the body or content controls, are searched for
// paragraphs and tables.
void plainText(const XmlNode* node, QStringList& lines)
{
    for (const XmlNode* c : node->Children()) {
        if (c->Is(W, u"p"_s)) {
            lines << paragraphText(c);
        } else if (c->Is(W, u"tbl"_s)) {
            for (const XmlNode* tr : c->Children()) {
                if (!tr->Is(W, u"tr"_s))
                    continue;
                QStringList cells;
                for (const XmlNode* tc : tr->Children())
                    if (tc->Is(W, u"tc"_s)) {
                        QStringList inner;
                        plainText(tc, inner);
                        cells << inner.join(u'\n');
                    }
                lines << cells.join(u" | "_s);
            }
        } else if (c->IsElement()) {
            plainText(c, lines);
        }
    }
}

// Replaces matches in one paragraph (right to left, so earlier offsets hold); the value lands in
// the text element where the match begins.
int replaceInParagraph(XmlNode* p, const QString& what, const QString& value, bool wholeWord, bool firstOnly)
{
    QList<XmlNode*> texts;
    collect(p, texts);
    if (texts.isEmpty())
        return 0;
    // starts[i] is the offset of text element i in the joined string, and parts holds the texts
    // being edited.
    QList<qsizetype> starts;
    QString all;
    QStringList parts;
    for (XmlNode* t : texts) {
        starts << all.size();
        parts << t->InnerText();
        all += parts.last();
    }
    const QList<qsizetype> matches = PlaceholderMatch::FindAll(all, what, wholeWord, firstOnly);
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        const qsizetype a = *m, b = *m + what.size();
        // For each match this finds the text element holding its first character (first) and the
        // one holding its last (last). A match that ends exactly at an element's end belongs to
        // that element.
        int first = 0, last = 0;
        for (int i = 0; i < texts.size(); ++i) {
            const qsizetype s = starts[i], e = s + parts[i].size();
            if (s <= a && a < e)
                first = i;
            if (s < b && b <= e)
                last = i;
        }
        // Every element the match spans loses its covered characters, and only the first one
        // receives the value. With "{Na" and "me}" matching "{Name}", the first becomes the value
        // and the second becomes empty.
        for (int i = first; i <= last; ++i) {
            const qsizetype s = starts[i];
            QString t = parts[i];
            const qsizetype from = qMax<qsizetype>(a - s, 0), to = qMin<qsizetype>(b - s, t.size());
            t = t.left(from) + (i == first ? value : QString()) + t.mid(to);
            parts[i] = t;
        }
    }
    if (matches.isEmpty())
        return 0;
    // Only the elements whose text changed are rewritten, so untouched runs keep their XML as it
    // was.
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i]->InnerText() != parts[i])
            setText(texts[i], parts[i]);
    return int(matches.size());
}
}

// When the body uses the default namespace, m_w is empty and names stay unprefixed.
QString DocxLetter::q(const QString& local) const { return m_w.isEmpty() ? local : m_w + u':' + local; }

XmlNode* DocxLetter::newElement(XmlNode* parent, int index, const QString& local)
{
    return parent->InsertElement(index, q(local), W);
}

bool DocxLetter::Open(const QString& path)
{
    m_parts.clear();
    m_error.clear();
    if (!m_package.Open(path)) {
        m_error = m_package.ErrorText();
        return false;
    }
    // The body is listed first, so m_parts.front() is always the body once Open succeeds. Header
    // and footer parts follow in package order.
    QStringList names{u"word/document.xml"_s};
    static const QRegularExpression side(u"^word/(header|footer)\\d*\\.xml$"_s);
    for (const QString& n : m_package.Parts())
        if (side.match(n).hasMatch())
            names << n;
    for (const QString& n : names) {
        auto part = std::make_unique<Part>();
        part->name = n;
        // One missing or unparsable part fails the whole open and leaves no parts loaded.
        if (!m_package.HasPart(n) || !part->tree.Parse(m_package.Part(n))) {
            m_error = u"Het sjabloon %1 is geen geldig Word-document (%2): %3"_s.arg(path, n, part->tree.ErrorText());
            m_parts.clear();
            return false;
        }
        m_parts.push_back(std::move(part));
    }
    m_w = m_parts.front()->tree.PrefixOf(W);
    return true;
}

int DocxLetter::Replace(const QString& placeholder, const QString& value, bool wholeWord)
{
    if (placeholder.isEmpty())
        return 0;
    int count = 0;
    for (auto& part : m_parts) {
        for (XmlNode* p : part->tree.Root()->Descendants(W, u"p"_s)) {
            const int n = replaceInParagraph(p, placeholder, value, wholeWord, false);
            if (n == 0)
                continue;
            count += n;
            // The split below runs only when the value has a tab or break, and then over every
            // text element of the paragraph that holds one.
            if (!hasSpecial(value))
                continue;
            // Tabs and line breaks become Word's own elements in the run.
            QList<XmlNode*> texts;
            collect(p, texts);
            for (XmlNode* t : texts) {
                const QString text = t->InnerText();
                if (!hasSpecial(text))
                    continue;
                // Field instruction text gets spaces in place of tabs and breaks instead of being
                // split into tab and break elements.
                if (t->Is(W, u"instrText"_s)) {
                    setText(t, QString(text).replace(QRegularExpression(u"[\\t\\r\\n\\x{000B}]"_s), u" "_s));
                    continue;
                }
                splitText(t);
            }
        }
        // A simple field keeps its instruction in an attribute (a link's address, a file name).
        for (XmlNode* field : part->tree.Root()->Descendants(W, u"fldSimple"_s)) {
            const QString name = field->Name();
            // The attribute name reuses the element's own prefix: a w:fldSimple element has its
            // instruction in w:instr.
            const QString instr = (name.contains(u':') ? name.section(u':', 0, 0) + u':' : QString()) + u"instr"_s;
            QString text = field->Attribute(instr);
            const QList<qsizetype> matches = PlaceholderMatch::FindAll(text, placeholder, wholeWord);
            if (matches.isEmpty())
                continue;
            const QString flat = QString(value).replace(QRegularExpression(u"[\\t\\r\\n\\x{000B}]"_s), u" "_s);
            // Matches are replaced from the right, so earlier offsets stay valid when the value's
            // length differs from the placeholder's.
            for (auto m = matches.crbegin(); m != matches.crend(); ++m)
                text.replace(*m, placeholder.size(), flat);
            field->SetAttribute(instr, text);
            count += int(matches.size());
        }
    }
    return count;
}

bool DocxLetter::Contains(const QString& text) const
{
    // The text is searched one paragraph at a time across its runs, in the body, headers and
    // footers. Text spanning two paragraphs is not found.
    for (const auto& part : m_parts)
        for (XmlNode* p : part->tree.Root()->Descendants(W, u"p"_s)) {
            QList<XmlNode*> texts;
            collect(p, texts);
            QString all;
            for (XmlNode* t : texts)
                all += t->InnerText();
            if (all.contains(text, Qt::CaseInsensitive))
                return true;
        }
    return false;
}

bool DocxLetter::RemoveFirst(const QString& text)
{
    for (auto& part : m_parts)
        for (XmlNode* p : part->tree.Root()->Descendants(W, u"p"_s))
            if (replaceInParagraph(p, text, QString(), false, true) > 0)
                return true;
    return false;
}

bool DocxLetter::InsertTables(const QString& marker, const QList<LetterTable>& tables)
{
    if (m_parts.empty())
        return false;
    XmlNode* found = nullptr;
    // Only the body is searched for the marker, and only its first occurrence is removed.
    for (XmlNode* p : m_parts.front()->tree.Root()->Descendants(W, u"p"_s))
        if (replaceInParagraph(p, marker, QString(), false, true) > 0) {
            found = p;
            break;
        }
    if (!found)
        return false;
    XmlNode* parent = found->Parent();
    int at = found->IndexInParent();
    // After the marker is removed, a paragraph with no text, drawing, picture or field character
    // is dropped and the tables take its place. Otherwise the tables go right after it.
    const bool emptyNow = paragraphText(found).trimmed().isEmpty() && found->Descendants(W, u"drawing"_s).isEmpty()
        && found->Descendants(W, u"pict"_s).isEmpty() && found->Descendants(W, u"fldChar"_s).isEmpty();
    if (emptyNow)
        found->Remove();
    else
        ++at;
    // A blank paragraph separates consecutive tables. A non-empty caption gets its own paragraph
    // directly above its table.
    for (int i = 0; i < tables.size(); ++i) {
        if (i > 0)
            insertParagraph(parent, at++, QString());
        if (!tables[i].caption.isEmpty())
            insertParagraph(parent, at++, tables[i].caption);
        insertTable(parent, at++, tables[i]);
    }
    const QList<XmlNode*> siblings = parent->Children();
    int next = at;
    // Text nodes are skipped. If the next element is not a paragraph, or nothing follows, a blank
    // paragraph is inserted, so the last table is always followed by a paragraph.
    while (next < siblings.size() && !siblings[next]->IsElement())
        ++next;
    if (next >= siblings.size() || !siblings[next]->Is(W, u"p"_s))
        insertParagraph(parent, at, QString());
    return true;
}

void DocxLetter::fillRun(XmlNode* run, const QString& text)
{
    XmlNode* t = newElement(run, -1, u"t"_s);
    setText(t, text);
    if (hasSpecial(text))
        splitText(t);
}

void DocxLetter::splitText(XmlNode* t)
{
    const QString text = t->InnerText();
    XmlNode* run = t->Parent();
    int at = t->IndexInParent();
    QString piece;
    const auto flush = [&] {
        if (!piece.isEmpty())
            setText(newElement(run, at++, u"t"_s), piece);
        piece.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR directly followed by LF is dropped, so CR-LF yields a single break.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        // "a\tb" becomes a text "a", a tab element and a text "b", inserted where the original
        // element stood. That element is then removed.
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(11)) {
            flush();
            newElement(run, at++, c == u'\t' ? u"tab"_s : u"br"_s);
        } else {
            piece += c;
        }
    }
    flush();
    t->Remove();
}

void DocxLetter::insertParagraph(XmlNode* parent, int index, const QString& text)
{
    XmlNode* p = newElement(parent, index, u"p"_s);
    // An empty text gives a paragraph with no run.
    if (!text.isEmpty())
        fillRun(newElement(p, -1, u"r"_s), text);
}

void DocxLetter::insertTable(XmlNode* parent, int index, const LetterTable& table)
{
    const auto attr = [&](XmlNode* n, const QString& local, const QString& value) { n->SetAttribute(q(local), value); };
    XmlNode* tbl = newElement(parent, index, u"tbl"_s);
    XmlNode* pr = newElement(tbl, -1, u"tblPr"_s);
    XmlNode* width = newElement(pr, -1, u"tblW"_s);
    // pct widths count in fiftieths of a percent, so 5000 is the full text width. Other fits leave
    // the width automatic.
    attr(width, u"w"_s, table.fit == LetterTable::FitWindow ? u"5000"_s : u"0"_s);
    attr(width, u"type"_s, table.fit == LetterTable::FitWindow ? u"pct"_s : u"auto"_s);
    if (table.centred)
        attr(newElement(pr, -1, u"jc"_s), u"val"_s, u"center"_s);
    XmlNode* borders = newElement(pr, -1, u"tblBorders"_s);
    for (const QString& side : {u"top"_s, u"left"_s, u"bottom"_s, u"right"_s, u"insideH"_s, u"insideV"_s}) {
        XmlNode* b = newElement(borders, -1, side);
        attr(b, u"val"_s, u"single"_s);
        attr(b, u"sz"_s, u"4"_s);
        attr(b, u"space"_s, u"0"_s);
        attr(b, u"color"_s, u"auto"_s);
    }
    // Only FitNone fixes the column widths. Both other fits let Word autofit.
    attr(newElement(pr, -1, u"tblLayout"_s), u"type"_s, table.fit == LetterTable::FitNone ? u"fixed"_s : u"autofit"_s);
    // A table fitted to the window shares what its fixed columns leave of the text width out
    // over its columns without a width; elsewhere such a column starts an inch wide.
    int loose = 0, fixed = 0;
    for (int c = 0; c < table.Columns(); ++c) {
        // A given width is multiplied by 20 to count in twips.
        if (table.widths.value(c) > 0)
            fixed += table.widths.value(c) * 20;
        else
            ++loose;
    }
    // Example: a text width of 9000 with one fixed column of 100 (2000 twips) and two loose
    // columns gives 3500 twips each. No share falls below 720. Other fits give each loose column
    // 1440.
    const int share = table.fit == LetterTable::FitWindow && loose > 0 ? qMax(720, (textWidthTwips() - fixed) / loose) : 1440;
    const auto twips = [&](int column) { return table.widths.value(column) > 0 ? table.widths.value(column) * 20 : share; };
    XmlNode* grid = newElement(tbl, -1, u"tblGrid"_s);
    for (int c = 0; c < table.Columns(); ++c)
        attr(newElement(grid, -1, u"gridCol"_s), u"w"_s, QString::number(twips(c)));
    for (int r = 0; r < table.rows.size(); ++r) {
        XmlNode* tr = newElement(tbl, -1, u"tr"_s);
        // The first row is marked as a header row, which Word repeats when the table runs onto a
        // new page.
        if (r == 0)
            newElement(newElement(tr, -1, u"trPr"_s), -1, u"tblHeader"_s);
        int column = 0;
        for (const LetterCell& cell : table.rows[r]) {
            XmlNode* tc = newElement(tr, -1, u"tc"_s);
            XmlNode* tcPr = newElement(tc, -1, u"tcPr"_s);
            int w = 0;
            // A cell's width is the sum of the columns it spans. A span of 2 over columns of 1440
            // and 2000 gives 3440.
            for (int s = 0; s < cell.span; ++s)
                w += twips(column + s);
            column += cell.span;
            XmlNode* tcW = newElement(tcPr, -1, u"tcW"_s);
            attr(tcW, u"w"_s, QString::number(w));
            attr(tcW, u"type"_s, u"dxa"_s);
            if (cell.span > 1)
                attr(newElement(tcPr, -1, u"gridSpan"_s), u"val"_s, QString::number(cell.span));
            if (cell.middle)
                attr(newElement(tcPr, -1, u"vAlign"_s), u"val"_s, u"center"_s);
            XmlNode* p = newElement(tc, -1, u"p"_s);
            // Any other alignment value leaves the paragraph with its default alignment.
            if (cell.align == LetterCell::Centre || cell.align == LetterCell::Right || cell.align == LetterCell::Left)
                attr(newElement(newElement(p, -1, u"pPr"_s), -1, u"jc"_s), u"val"_s,
                     cell.align == LetterCell::Centre ? u"center"_s : cell.align == LetterCell::Right ? u"right"_s : u"left"_s);
            if (!cell.text.isEmpty())
                fillRun(newElement(p, -1, u"r"_s), cell.text);
        }
    }
}

int DocxLetter::textWidthTwips() const
{
    // The body's last section with a page size: page width less the left and right margins.
    int width = 11906 - 2 * 1417;
    if (m_parts.empty())
        return width;
    const XmlNode* section = nullptr;
    // The last section with a page size is used. Margins that are missing count as 0.
    for (const XmlNode* s : m_parts.front()->tree.Root()->Descendants(W, u"sectPr"_s))
        if (s->Child(u"pgSz"_s))
            section = s;
    if (!section)
        return width;
    const XmlNode* size = section->Child(u"pgSz"_s);
    const XmlNode* margins = section->Child(u"pgMar"_s);
    bool ok = false;
    const int page = size ? size->Attribute(q(u"w"_s)).toInt(&ok) : 0;
    if (!ok || page <= 0)
        return width;
    const int left = margins ? margins->Attribute(q(u"left"_s)).toInt() : 0;
    const int right = margins ? margins->Attribute(q(u"right"_s)).toInt() : 0;
    width = page - left - right;
    // A result of 720 twips or less falls back to the default width, as does a missing or invalid
    // page width.
    return width > 720 ? width : 11906 - 2 * 1417;
}

QStringList DocxLetter::FormFieldNames() const
{
    QStringList names;
    if (m_parts.empty())
        return names;
    // Only the body is searched. A field without a name element is left out, and one whose name
    // has no val adds an empty name.
    for (XmlNode* ff : m_parts.front()->tree.Root()->Descendants(W, u"ffData"_s))
        if (XmlNode* n = ff->Child(u"name"_s))
            names << n->Attribute(q(u"val"_s));
    return names;
}

void DocxLetter::FillFormFields(const std::function<FieldValue(const QString& name)>& fill)
{
    if (m_parts.empty())
        return;
    // The runs of the body in order; a form field is begin (with its name), code, separate,
    // result runs, end.
    const QList<XmlNode*> runs = m_parts.front()->tree.Root()->Descendants(W, u"r"_s);
    struct Field {
        QString name;
        XmlNode* separate = nullptr;
        QList<XmlNode*> result;
        bool inResult = false;
    };
    QList<Field> fields;
    int depth = 0;
    Field current;
    // The depth counts nested begin and end pairs, so fields inside a field's code or result are
    // passed over. Only top-level fields that have both a name and a separate run are kept. Their
    // result runs are those between separate and end.
    for (XmlNode* r : runs) {
        XmlNode* fc = r->Child(u"fldChar"_s);
        const QString type = fc ? fc->Attribute(q(u"fldCharType"_s)) : QString();
        if (type == u"begin") {
            if (++depth == 1) {
                current = Field();
                if (XmlNode* ff = fc->Child(u"ffData"_s))
                    if (XmlNode* n = ff->Child(u"name"_s))
                        current.name = n->Attribute(q(u"val"_s));
            }
        } else if (type == u"separate") {
            if (depth == 1) {
                current.separate = r;
                current.inResult = true;
            }
        } else if (type == u"end") {
            if (depth == 1 && !current.name.isEmpty() && current.separate)
                fields << current;
            depth = qMax(0, depth - 1);
        } else if (depth == 1 && current.inResult) {
            current.result << r;
        }
    }
    QList<XmlNode*> emptied;  // paragraphs of fields that became tables
    for (const Field& f : fields) {
        const FieldValue v = fill(f.name);
        if (!v.set)
            continue;
        bool placed = false;
        // The old result's text, tabs and breaks are cleared. Other run content, such as
        // formatting, stays.
        for (XmlNode* r : f.result)
            for (XmlNode* c : r->Children())
                if (c->Is(W, u"t"_s) || c->Is(W, u"tab"_s) || c->Is(W, u"br"_s))
                    c->Remove();
        // A table answer leaves the field's result empty and places the tables after the field's
        // paragraph.
        const QString text = v.tables.isEmpty() ? v.text : QString();
        // The new text goes into the first result run. A field with no result gets a new run right
        // after its separate run.
        if (!f.result.isEmpty()) {
            fillRun(f.result.first(), text);
            placed = true;
        }
        if (!placed) {
            XmlNode* run = f.separate->Parent()->InsertElement(f.separate->IndexInParent() + 1, q(u"r"_s), W);
            fillRun(run, text);
        }
        if (!v.tables.isEmpty()) {
            XmlNode* p = f.separate;
            while (p && !p->Is(W, u"p"_s))
                p = p->Parent();
            if (p) {
                // A marker paragraph is inserted after the field's paragraph, and InsertTables
                // then finds its first occurrence in the body and replaces it with the tables.
                const QString marker = u"\u0002"_s;
                insertParagraph(p->Parent(), p->IndexInParent() + 1, marker);
                InsertTables(marker, v.tables);
                if (!emptied.contains(p))
                    emptied << p;
            }
        }
    }
    // A field's paragraph that holds nothing else now gives its place to the table, so no empty
    // line stands above it.
    for (XmlNode* p : std::as_const(emptied))
        if (paragraphText(p).trimmed().isEmpty() && p->Descendants(W, u"drawing"_s).isEmpty()
            && p->Descendants(W, u"pict"_s).isEmpty())
            p->Remove();
}

QString DocxLetter::PlainText() const
{
    QStringList lines;
    // Only the body is included. Headers and footers are left out.
    if (!m_parts.empty())
        plainText(m_parts.front()->tree.Root(), lines);
    return lines.join(u'\n');
}

void DocxLetter::toPackage()
{
    // Every part, changed or not, is serialised back into the package before MakeDocument.
    for (const auto& part : m_parts)
        m_package.SetPart(part->name, part->tree.Serialize());
    m_package.MakeDocument();
}

bool DocxLetter::SaveAs(const QString& path)
{
    toPackage();
    if (!m_package.SaveAs(path)) {
        m_error = m_package.ErrorText();
        return false;
    }
    return true;
}

QString DocxLetter::SaveNew(const QString& folder, const QString& name, FreeFile::Shape shape, QString* error, int from)
{
    toPackage();
    const QString path = m_package.SaveNew(folder, name, shape, from);
    // On failure the path is empty and m_error takes the package's error text. When error is
    // given, it receives m_error in either case.
    if (path.isEmpty())
        m_error = m_package.ErrorText();
    if (error)
        *error = m_error;
    return path;
}
