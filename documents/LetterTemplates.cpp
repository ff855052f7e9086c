/*
 * Builds the program's default letter templates as word-processor template packages and writes
 * them into a folder. The defaults() list pairs each kind's file prefix with its paragraphs:
 * letterhead, address block, body with placeholders, closing. documentXml turns paragraphs into
 * the document body, and MakeTemplate wraps that body with styles, content types and relationships
 * into one OfficePackage. IsDefault recognises an installed default by comparing its document part
 * byte for byte with freshly generated XML, so any change to these texts or to the markup makes
 * copies installed earlier count as the hotel's own. InstallDefaults writes a kind only when
 * OfKind finds no file of that kind in the folder.
 */
#include "documents/LetterTemplates.h"

#include "core/util/OfficePackage.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace LetterTemplates {
namespace {
// The texts go into XML element content, so <, >, & and " in a paragraph are escaped rather than
// read as markup.
QString escaped(const QString& s) { return s.toHtmlEscaped(); }

// prefix ends in "_": InstallDefaults appends "nl.dotx" to it for the file name, and drops the "_"
// to get the base that OfKind matches.
struct Default {
    const char* prefix;
    QStringList paragraphs;
};

// The hotel's letterhead at the top of every letter; the data fills it from the company settings.
QStringList letterhead()
{
    // The two empty strings at the end become empty paragraphs that separate the letterhead from
    // whatever follows it.
    return {u"# HotelNameParam"_s, u"HotelAddress1Param"_s, u"HotelAddress2Param"_s, u"HotelTelParam"_s,
            u"HotelEmailParam"_s, u"HotelVatParam"_s, u"HotelBankParam"_s, QString(), QString()};
}

// The customer's address and the date line under the letterhead; the gift voucher kind uses the
// letterhead alone.
QStringList addressBlock()
{
    return letterhead() + QStringList{u"CustomerNameParam"_s, u"CustomerStreetParam"_s, u"CustomerCityParam"_s, u"CustomerCountryParam"_s, QString(),
            u"Datum: DateNowParam"_s, QString()};
}

QList<Default> defaults()
{
    // The shared closing, appended by four of the five kinds.
    const QStringList closing{QString(), u"Met vriendelijke groeten,"_s, QString(), u"HotelNameParam"_s, u"EMailOfParam"_s};
    QList<Default> d;
    // Each placeholder keeps its exact spelling inside the Dutch text; RoomDetailsTableParam
    // stands alone in its own paragraph because that paragraph is where a room table goes.
    d.append({"be_temp_", addressBlock() + QStringList{
        u"# Bevestiging van reservatie ReservationNumberParam"_s, QString(),
        u"Beste CustFirstNameParam,"_s, QString(),
        u"Hartelijk dank voor uw reservatie. Wij bevestigen het verblijf van uw dieren in ons dierenhotel "
        "van DateFromParam (aankomst vanaf TimeFromParam) tot DateToParam (vertrek tot TimeToParam)."_s, QString(),
        u"RoomDetailsTableParam"_s, QString(),
        u"Totaal te betalen: TotalToPayParam DiscountTotalParam"_s,
        u"Reeds betaald: BetaaldVoorschotParam"_s,
        u"Gevraagd voorschot: VoorschotParam, te storten op rekening BankAccountParam met vermelding van ReservationNumberParam."_s,
        QString(), u"Uw dieren:"_s, u"AnimalDetailsTableParam"_s} + closing});
    d.append({"op_temp_", addressBlock() + QStringList{
        u"# Optie op reservatie ReservationNumberParam"_s, QString(),
        u"Beste CustFirstNameParam,"_s, QString(),
        u"Wij houden voor uw dieren een plaats vrij van DateFromParam tot DateToParam. Deze optie blijft geldig "
        "tot OptionDateParam. Bevestig uw reservatie vóór die datum door het voorschot van VoorschotParam te storten "
        "op rekening BankAccountParam met vermelding van ReservationNumberParam."_s, QString(),
        u"RoomDetailsTableParam"_s, QString(),
        u"Totaal: TotalToPayParam DiscountTotalParam"_s, QString(),
        u"Uw dieren:"_s, u"AnimalDetailsTableParam"_s} + closing});
    d.append({"an_temp_", addressBlock() + QStringList{
        u"# Annulering van reservatie ReservationNumberParam"_s, QString(),
        u"Beste CustFirstNameParam,"_s, QString(),
        u"Wij bevestigen de annulering van uw reservatie van DateFromParam tot DateToParam "
        "(annuleringsnummer CancelNumberParam)."_s, QString(),
        u"RoomDetailsTableParam"_s, QString(),
        u"Wij hopen uw dieren later alsnog te mogen verwelkomen."_s} + closing});
    d.append({"hy_temp_", addressBlock() + QStringList{
        u"# Overzicht van uw verblijven"_s, QString(),
        u"Beste CustFirstNameParam,"_s, QString(),
        u"Hieronder vindt u de verblijven van uw dieren in ons dierenhotel."_s, QString(),
        u"RoomDetailsTableParam"_s, QString(),
        u"Totaal van alle verblijven: TotalToPayParam"_s} + closing});
    d.append({"gift_temp_", letterhead() + QStringList{
        u"# Cadeaubon CBNbrParam"_s, QString(),
        u"Deze cadeaubon is aangeboden aan:"_s, u"CBNameParam"_s, QString(),
        u"Waarde: CBValueParam"_s, u"Geldig tot en met: CBDueDateParam"_s, QString(),
        u"De bon is in te ruilen bij een verblijf in ons dierenhotel."_s, QString(), u"Met vriendelijke groeten,"_s, QString(),
        u"HotelNameParam"_s}});
    return d;
}
}

namespace {
// Each string becomes one w:p: an empty string gives an empty paragraph, and a leading "# " is
// stripped and its run made bold at w:sz 24, which is 12 pt in half-points. IsDefault compares
// against this exact output.
QString documentXml(const QStringList& paragraphs)
{
    QString body;
    for (const QString& p : paragraphs) {
        if (p.isEmpty()) {
            body += u"<w:p/>"_s;
            continue;
        }
        const bool bold = p.startsWith(u"# "_s);
        const QString text = bold ? p.mid(2) : p;
        body += u"<w:p><w:r>"_s + (bold ? u"<w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr>"_s : QString())
            + u"<w:t xml:space=\"preserve\">"_s + escaped(text) + u"</w:t></w:r></w:p>"_s;
    }
    // The section properties set the page size and margins in twentieths of a point.
    const QString document =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"_s
        + body
        + u"<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
          "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
          "</w:sectPr></w:body></w:document>"_s;
    return document;
}
}

// Answers the bytes of a five-part package. The main part is declared with the template content
// type, so the file opens as a template rather than a plain document.
QByteArray MakeTemplate(const QStringList& paragraphs)
{
    const QString document = documentXml(paragraphs);
    // Document defaults: Arial at 21 half-points (10.5 pt), language nl-BE, no space after
    // paragraphs, and line spacing 264/240 = 1.1.
    const QString styles =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults>"
        "<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/><w:sz w:val=\"21\"/>"
        "<w:lang w:val=\"nl-BE\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"264\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
        "</w:docDefaults></w:styles>"_s;
    OfficePackage pkg;
    pkg.SetPart(u"[Content_Types].xml"_s,
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/>"
                "<Override PartName=\"/word/styles.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                "</Types>");
    pkg.SetPart(u"_rels/.rels"_s,
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"word/document.xml\"/></Relationships>");
    // This relationship is what connects the document part to styles.xml; without it the style
    // defaults would not apply.
    pkg.SetPart(u"word/_rels/document.xml.rels"_s,
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/></Relationships>");
    pkg.SetPart(u"word/document.xml"_s, document.toUtf8());
    pkg.SetPart(u"word/styles.xml"_s, styles.toUtf8());
    return pkg.Data();
}

// Example with base "gift_temp": "gift_temp_nl.dotx" matches, because its name begins with
// "gift_temp_". "gift_temp2.docx" does not match, and neither does "gift_temp" with no extension.
// Only the text after the last dot is taken as the extension.
bool OfKind(const QString& fileName, const QString& base)
{
    static const QStringList extensions{u".dot"_s, u".dotx"_s, u".docx"_s, u".rtf"_s};
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || !extensions.contains(fileName.mid(dot), Qt::CaseInsensitive))
        return false;
    const QString name = fileName.left(dot);
    return name.compare(base, Qt::CaseInsensitive) == 0 || name.startsWith(base + u'_', Qt::CaseInsensitive);
}

// Only .dotx files that open as a package and have a document part qualify. The styles part is not
// compared.
bool IsDefault(const QString& path)
{
    if (!path.endsWith(u".dotx"_s, Qt::CaseInsensitive))
        return false;
    OfficePackage pkg;
    if (!pkg.Open(path) || !pkg.HasPart(u"word/document.xml"_s))
        return false;
    const QByteArray document = pkg.Part(u"word/document.xml"_s);
    for (const Default& d : defaults())
        if (document == documentXml(d.paragraphs).toUtf8())
            return true;
    return false;
}

// When the folder cannot be made, the function answers an empty list and leaves *error untouched.
QStringList InstallDefaults(const QString& folder, QString* error)
{
    QStringList written;
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return written;
    // The folder is listed once, before the loop. A template that another desk writes later is
    // caught by the failed store and the existence check below.
    const QStringList present = dir.entryList(QDir::Files);
    for (const Default& d : defaults()) {
        const QString prefix = QString::fromLatin1(d.prefix);
        // Every name the search tries for the kind: with or without a language, any extension.
        const QString base = prefix.chopped(1);
        const QString path = dir.filePath(prefix + u"nl.dotx"_s);
        // The program's own template left empty by a write that failed on a full disk before
        // such writes were checked is no template: it is written again.
        const bool leftEmpty = QFileInfo(path).isFile() && QFileInfo(path).size() == 0;
        // Any file of the kind counts, under any language or extension, except that empty file.
        const bool has = std::any_of(present.begin(), present.end(), [&](const QString& f) {
            return OfKind(f, base) && !(leftEmpty && f == QFileInfo(path).fileName());
        });
        if (has)
            continue;
        // The empty file is removed first, because the store below never writes over an existing
        // file.
        if (leftEmpty)
            QFile::remove(path);
        // Never over a template put there since the look; one not written whole is not left
        // behind, so that the next letter writes it again.
        QString why;
        // written collects the full paths of the templates stored. Only the first failure is kept
        // in *error, and only when the file is still missing afterwards.
        if (FreeFile::StoreNew(path, MakeTemplate(d.paragraphs), &why))
            written << path;
        else if (!QFileInfo::exists(path) && error && error->isEmpty())
            *error = why;  // one another desk wrote at the same moment serves as well
    }
    return written;
}
}
