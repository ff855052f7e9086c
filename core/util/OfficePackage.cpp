/*
 * Holds an Office Open XML package (a zip) in memory as an ordered list of named parts, read whole
 * from a file or from bytes and written back out as a new zip. Parts are keyed by their name
 * without a leading "/", so "/xl/workbook.xml" and "xl/workbook.xml" find the same part. Content
 * types come from the [Content_Types].xml part, parsed again on each call: an Override for the
 * part wins, else a Default for its extension. Open or OpenData fill the list, the setters and
 * MakeDocument change it, and Data, SaveAs and SaveNew write it out with the content-types part
 * first; every failure leaves its Dutch text through fail.
 */
#include "core/util/OfficePackage.h"

#include "core/util/XmlTree.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

using namespace Qt::StringLiterals;

namespace {
// A template package larger than this is refused rather than read into memory.
constexpr qint64 MaxPackageBytes = 256LL * 1024 * 1024;

// Zip entry names carry no leading slash, while PartName attributes and absolute relationship
// targets do: "/word/document.xml" becomes "word/document.xml".
QString partKey(const QString& name) { return name.startsWith(u'/') ? name.mid(1) : name; }

// Template main content types and the document types they become.
const QList<std::pair<QString, QString>>& templateTypes()
{
    // Built once, on first use; macro-enabled templates map to the macro-free document type as
    // well, and MakeDocument then also drops the macro parts so the package matches that type.
    static const QList<std::pair<QString, QString>> t{
        {u"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"_s,
         u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"_s},
        {u"application/vnd.ms-word.template.macroEnabledTemplate.main+xml"_s,
         u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"_s},
        {u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"_s,
         u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"_s},
        {u"application/vnd.ms-excel.template.macroEnabled.main+xml"_s,
         u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"_s},
    };
    return t;
}
}

// Keeps only the last failure's text and answers false, so callers can return its result directly.
bool OfficePackage::fail(const QString& text)
{
    m_error = text;
    return false;
}

bool OfficePackage::Open(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(u"Het bestand %1 kan niet gelezen worden: %2"_s.arg(path, f.errorString()));
    // Only the size on disk is checked here; OpenData checks again against the uncompressed total,
    // which a small zip can far exceed.
    if (f.size() > MaxPackageBytes)
        return fail(u"Het bestand %1 is te groot."_s.arg(path));
    return OpenData(f.readAll());
}

bool OfficePackage::OpenData(const QByteArray& zipBytes)
{
    // Cleared first, so the package held before is gone even when this read fails.
    m_parts.clear();
    m_error.clear();
    // QBuffer needs a non-const byte array to point at.
    QByteArray copy = zipBytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(u"Het bestand is geen geldig Office-bestand (zip-fout %1)."_s.arg(zip.getZipError()));
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        // Folder entries hold no bytes; they are not kept, so Data writes none back.
        if (name.endsWith(u'/'))
            continue;
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::ReadOnly))
            return fail(u"Het deel %1 kan niet gelezen worden (zip-fout %2)."_s.arg(name).arg(part.getZipError()));
        QByteArray bytes;
        char chunk[65536];
        // The total runs over all parts together: three parts of 100 MiB fail during the third,
        // once the sum passes 256 MiB.
        for (qint64 n; (n = part.read(chunk, sizeof chunk)) > 0;) {
            total += n;
            if (total > MaxPackageBytes)
                return fail(u"Het bestand is te groot."_s);
            bytes.append(chunk, n);
        }
        part.close();
        // A damaged part, such as one with a wrong checksum, is reported by QuaZip only when it is
        // closed.
        if (part.getZipError() != UNZ_OK)
            return fail(u"Het deel %1 is beschadigd (zip-fout %2)."_s.arg(name).arg(part.getZipError()));
        m_parts.append({name, bytes});
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK)
        return fail(u"Het bestand is geen geldig Office-bestand (zip-fout %1)."_s.arg(zip.getZipError()));
    // The only check of content: any zip with this part is accepted, and no other part is
    // examined.
    if (indexOf(QString::fromLatin1(ContentTypesPart)) < 0)
        return fail(u"Het bestand is geen Office-bestand: [Content_Types].xml ontbreekt."_s);
    return true;
}

QByteArray OfficePackage::Data() const
{
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    // The content-types part goes first, then the others in the order they were read or added.
    QList<const Entry*> order;
    const int ct = indexOf(QString::fromLatin1(ContentTypesPart));
    if (ct >= 0)
        order << &m_parts[ct];
    for (int i = 0; i < m_parts.size(); ++i)
        if (i != ct)
            order << &m_parts[i];
    for (const Entry* e : order) {
        QuaZipFile part(&zip);
        QuaZipNewInfo info(e->name);
        // Every entry gets the same permissions, owner read-write and read for the others,
        // whatever the source zip had.
        info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Any failing part makes the whole answer empty, which SaveAs and SaveNew report as a
        // failure.
        if (!part.open(QIODevice::WriteOnly, info) || part.write(e->bytes) != e->bytes.size())
            return {};
        part.close();
        if (part.getZipError() != ZIP_OK)
            return {};
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return {};
    return out;
}

// Replaces whatever the file at path holds (FreeFile::Store writes over it).
bool OfficePackage::SaveAs(const QString& path)
{
    const QByteArray bytes = Data();
    if (bytes.isEmpty())
        return fail(u"Het bestand %1 kan niet samengesteld worden."_s.arg(path));
    QString why;
    if (!FreeFile::Store(path, bytes, &why))
        return fail(why);
    return true;
}

// Never writes over a file: FreeFile::Write takes the first name free from counter from on, and
// the answer is that path, or "" with the error kept.
QString OfficePackage::SaveNew(const QString& folder, const QString& name, FreeFile::Shape shape, int from)
{
    const QByteArray bytes = Data();
    if (bytes.isEmpty()) {
        fail(u"Het bestand %1 kan niet samengesteld worden."_s.arg(QDir(folder).filePath(name)));
        return {};
    }
    QString error;
    const QString path = FreeFile::Write(folder, name, shape, bytes, &error, from);
    if (path.isEmpty())
        fail(error);
    return path;
}

// A linear search with an exact, case-sensitive match on the key, unlike ContentType, which
// matches PartName without regard to case.
int OfficePackage::indexOf(const QString& name) const
{
    const QString key = partKey(name);
    for (int i = 0; i < m_parts.size(); ++i)
        if (m_parts[i].name == key)
            return i;
    return -1;
}

QStringList OfficePackage::Parts() const
{
    QStringList names;
    for (const Entry& e : m_parts)
        names << e.name;
    return names;
}

bool OfficePackage::HasPart(const QString& name) const { return indexOf(name) >= 0; }

QByteArray OfficePackage::Part(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QByteArray() : m_parts[i].bytes;
}

// Rewrites the four frame parts; sheet i (counting from 1) is xl/worksheets/sheet{i}.xml under
// rId{i}, and styles take the next id: two sheets give rId1, rId2 and rId3 for styles. The sheet
// and style parts these declare are not made here and are set with SetPart.
void OfficePackage::SetWorkbookFrame(const QStringList& sheetNames, const QString& extra)
{
    const QString head = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"_s;
    const QString ns = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main"_s;
    const QString rel = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships"_s;
    QString overrides, sheetRels, sheets;
    for (int i = 1; i <= sheetNames.size(); ++i) {
        overrides += u"<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                     "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"_s.arg(i);
        sheetRels += u"<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>"_s.arg(i).arg(rel);
        // Names are escaped for the attribute; sheetId and r:id both use i, so they stay in step
        // with the relationships above.
        sheets += u"<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>"_s.arg(sheetNames[i - 1].toHtmlEscaped()).arg(i);
    }
    SetPart(QString::fromLatin1(ContentTypesPart),
            (head + u"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"_s
             + overrides
             + u"<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
               "</Types>"_s)
                .toUtf8());
    SetPart(u"_rels/.rels"_s, (head + u"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                      "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                      "</Relationships>"_s.arg(rel))
                                  .toUtf8());
    SetPart(u"xl/_rels/workbook.xml.rels"_s,
            (head + u"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"_s + sheetRels
             + u"<Relationship Id=\"rId%1\" Type=\"%2/styles\" Target=\"styles.xml\"/></Relationships>"_s.arg(sheetNames.size() + 1).arg(rel))
                .toUtf8());
    // extra is placed as raw XML right after </sheets>, without escaping.
    SetPart(u"xl/workbook.xml"_s,
            (head + u"<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>"_s.arg(ns, rel) + sheets + u"</sheets>"_s + extra + u"</workbook>"_s).toUtf8());
}

// An existing part keeps its place in the order; a new one goes at the end under its slash-free
// key.
void OfficePackage::SetPart(const QString& name, const QByteArray& bytes)
{
    const int i = indexOf(name);
    if (i < 0)
        m_parts.append({partKey(name), bytes});
    else
        m_parts[i].bytes = bytes;
}

void OfficePackage::RemovePart(const QString& name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_parts.removeAt(i);
}

// Answers "" when the content-types part is missing or unparsable. For "word/document.xml", wanted
// is "/word/document.xml" and ext is "xml"; a name without a dot uses the whole name as ext.
QString OfficePackage::ContentType(const QString& name) const
{
    XmlTree types;
    if (!types.Parse(Part(QString::fromLatin1(ContentTypesPart))))
        return {};
    const QString wanted = u'/' + partKey(name);
    const QString ext = name.section(u'.', -1).toLower();
    QString fallback;
    for (const XmlNode* n : types.Root()->Children()) {
        if (n->LocalName() == u"Override" && n->Attribute(u"PartName"_s).compare(wanted, Qt::CaseInsensitive) == 0)
            return n->Attribute(u"ContentType"_s);
        if (n->LocalName() == u"Default" && n->Attribute(u"Extension"_s).toLower() == ext)
            fallback = n->Attribute(u"ContentType"_s);
    }
    // The last Default of that extension counts, since each match replaces the one before.
    return fallback;
}

// Changes the first Override for the part, or adds one at the end of the root; does nothing when
// the content-types part cannot be parsed.
void OfficePackage::SetContentType(const QString& name, const QString& type)
{
    XmlTree types;
    if (!types.Parse(Part(QString::fromLatin1(ContentTypesPart))))
        return;
    const QString wanted = u'/' + partKey(name);
    XmlNode* root = types.Root();
    for (XmlNode* n : root->Children())
        if (n->LocalName() == u"Override" && n->Attribute(u"PartName"_s).compare(wanted, Qt::CaseInsensitive) == 0) {
            n->SetAttribute(u"ContentType"_s, type);
            SetPart(QString::fromLatin1(ContentTypesPart), types.Serialize());
            return;
        }
    XmlNode* o = root->AppendElement(u"Override"_s);
    o->SetAttribute(u"PartName"_s, wanted);
    o->SetAttribute(u"ContentType"_s, type);
    SetPart(QString::fromLatin1(ContentTypesPart), types.Serialize());
}

// Only Overrides are retyped; dropMacros runs even when no type was changed.
void OfficePackage::MakeDocument()
{
    XmlTree types;
    if (!types.Parse(Part(QString::fromLatin1(ContentTypesPart))))
        return;
    bool changed = false;
    for (XmlNode* n : types.Root()->Children()) {
        if (n->LocalName() != u"Override")
            continue;
        for (const auto& [from, to] : templateTypes())
            if (n->Attribute(u"ContentType"_s) == from) {
                n->SetAttribute(u"ContentType"_s, to);
                changed = true;
            }
    }
    if (changed)
        SetPart(QString::fromLatin1(ContentTypesPart), types.Serialize());
    dropMacros();
}

// The names are gathered first, because RemovePart changes the list being walked; ContentType
// parses the content-types part once for each part.
void OfficePackage::dropMacros()
{
    auto isMacro = [](const QString& type) {
        return type.startsWith(u"application/vnd.ms-office.vbaProject"_s) || type == u"application/vnd.ms-word.vbaData+xml"_s;
    };
    QStringList gone;
    for (const Entry& e : std::as_const(m_parts))
        if (isMacro(ContentType(e.name)))
            gone << e.name;
    if (gone.isEmpty())
        return;
    for (const QString& part : std::as_const(gone))
        RemovePart(part);
    // The relationships that point at them: a target is relative to the folder of its source.
    for (int i = 0; i < m_parts.size(); ++i) {
        const QString rels = m_parts[i].name;
        if (!rels.endsWith(u".rels"_s))
            continue;
        XmlTree tree;
        if (!tree.Parse(m_parts[i].bytes))
            continue;
        // For "word/_rels/document.xml.rels" the folder is "word/", for "_rels/.rels" it is "", so
        // target "vbaProject.bin" resolves to "word/vbaProject.bin", and cleanPath settles any
        // "../".
        const QString folder = rels.section(u"_rels/"_s, 0, 0);
        bool dropped = false;
        for (XmlNode* r : tree.Root()->Children()) {
            if (r->LocalName() != u"Relationship")
                continue;
            const QString target = r->Attribute(u"Target"_s);
            const QString part = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : folder + target);
            // Compared without regard to case, as ContentType matches part names.
            if (gone.contains(part, Qt::CaseInsensitive)) {
                r->Remove();
                dropped = true;
            }
        }
        if (dropped)
            m_parts[i].bytes = tree.Serialize();
    }
    // Defaults with a macro type go too, not only the Overrides, and the part is rewritten even
    // when nothing here matched.
    XmlTree types;
    if (!types.Parse(Part(QString::fromLatin1(ContentTypesPart))))
        return;
    for (XmlNode* n : types.Root()->Children())
        if ((n->LocalName() == u"Override" || n->LocalName() == u"Default") && isMacro(n->Attribute(u"ContentType"_s)))
            n->Remove();
    SetPart(QString::fromLatin1(ContentTypesPart), types.Serialize());
}

// Reads the whole stream to its end, so an error anywhere is found; error may be null, and gets
// the reader's message with its line number.
bool OfficePackage::IsWellFormedXml(const QByteArray& xml, QString* error)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    if (r.hasError()) {
        if (error)
            *error = u"%1 (regel %2)"_s.arg(r.errorString()).arg(r.lineNumber());
        return false;
    }
    return true;
}
