/*
 * Checks the package layer that reads and writes zip-based Office files and the XML tree used to
 * edit their parts. A template package is built in memory, saved to disk, opened again and
 * compared part by part and by content type. Data-driven cases then feed `OpenData` bytes that are
 * no valid package and a missing path, and each must fail with an error text. The tree cases check
 * that parsing then serializing gives back the same bytes, that edits come out escaped and well
 * formed, and that bad XML is refused.
 */
#include "core/util/OfficePackage.h"
#include "core/util/XmlTree.h"
#include "tests/support/TestDb.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
// WordprocessingML namespace, used both to look up the prefix bound to it and to find and create
// elements in it.
const QString W = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s;

// Builds the content-types part with defaults for `.rels` and `.xml` and one override for the main
// part, so a caller chooses between the template and the document main type.
QByteArray contentTypes(const QString& mainType)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/word/document.xml\" ContentType=\""_s
            + mainType + u"\"/></Types>"_s)
        .toUtf8();
}

// Holds what a faithful round trip must keep: CRLF after the declaration, a text of one blank
// under `xml:space`, escaped entities, a comment and a prefixed attribute.
const QByteArray documentXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
    "<w:p><w:r><w:t xml:space=\"preserve\"> </w:t></w:r><w:r><w:t>a &amp; b &lt; c</w:t></w:r></w:p>"
    "<!-- kept --><w:p w:rsidR=\"00A1\"/></w:body></w:document>";

// A small template package: content types, a relationship part and the main part.
OfficePackage templatePackage()
{
    OfficePackage pkg;
    pkg.SetPart(u"[Content_Types].xml"_s,
                contentTypes(u"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"_s));
    pkg.SetPart(u"_rels/.rels"_s, "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    pkg.SetPart(u"word/document.xml"_s, documentXml);
    return pkg;
}
}

// The zip + XML layer under the letters and the spreadsheet templates.
class OfficePackageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // A package written and read back has the same parts, content types first, and a template
    // becomes a document of its kind.
    void writesAndReadsBackAValidPackage()
    {
        QTemporaryDir dir;
        OfficePackage pkg = templatePackage();
        pkg.SetPart(u"word/extra.xml"_s, "<x/>");
        pkg.SetContentType(u"word/extra.xml"_s, u"application/x-test+xml"_s);
        // Turns the template's main content type into the document one, which is checked after
        // reading back.
        pkg.MakeDocument();
        const QString path = dir.filePath(u"brief.docx"_s);
        QVERIFY2(pkg.SaveAs(path), qPrintable(pkg.ErrorText()));

        OfficePackage back;
        QVERIFY2(back.Open(path), qPrintable(back.ErrorText()));
        // The part list read back must put the content-types part first.
        QCOMPARE(back.Parts(), (QStringList{u"[Content_Types].xml"_s, u"_rels/.rels"_s, u"word/document.xml"_s, u"word/extra.xml"_s}));
        QCOMPARE(back.Part(u"word/document.xml"_s), documentXml);
        // The same lookup works with a leading slash here and without one below.
        QCOMPARE(back.ContentType(u"/word/document.xml"_s),
                 u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"_s);
        QCOMPARE(back.ContentType(u"word/extra.xml"_s), u"application/x-test+xml"_s);
        QCOMPARE(back.ContentType(u"word/other.xml"_s), u"application/xml"_s);  // the extension's default
        for (const QString& part : back.Parts())
            QVERIFY2(OfficePackage::IsWellFormedXml(back.Part(part)), qPrintable(part));

        back.RemovePart(u"word/extra.xml"_s);
        QVERIFY(!back.HasPart(u"word/extra.xml"_s));
        QVERIFY(back.Part(u"word/extra.xml"_s).isEmpty());
    }

    void refusesWhatIsNoPackage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Starts with the zip local-header signature, but nothing valid follows it.
        QTest::newRow("no zip") << QByteArray("PK\x03\x04 no zip at all");
        QTest::newRow("empty") << QByteArray();
        OfficePackage noTypes;
        noTypes.SetPart(u"word/document.xml"_s, documentXml);
        // A well-formed zip that lacks `[Content_Types].xml`.
        QTest::newRow("no content types") << noTypes.Data();
        // One byte flipped in the middle of the main part's compressed data (after its local
        // header: 30 bytes, the name and the extra field).
        QByteArray damaged = templatePackage().Data();
        // The name follows the 30-byte fixed local header, so the header starts 30 bytes before
        // it: a name found at 100 puts the header at 70.
        const qsizetype header = damaged.indexOf("word/document.xml") - 30;
        // Reads a little-endian 16-bit field at the given offset.
        const auto u16 = [&](qsizetype at) { return qsizetype(quint8(damaged[at])) | qsizetype(quint8(damaged[at + 1])) << 8; };
        // The compressed size is the 32-bit field at offset 18, read as two 16-bit halves with the
        // high half shifted by 16.
        const qsizetype compressed = u16(header + 18) | u16(header + 20) << 16;
        // Data starts after the fixed header, the name (length at offset 26) and the extra field
        // (length at 28); flipping a byte halfway into the data damages the stream itself, not the
        // headers.
        damaged[header + 30 + u16(header + 26) + u16(header + 28) + compressed / 2] ^= 0x55;
        QTest::newRow("damaged part") << damaged;
    }
    void refusesWhatIsNoPackage()
    {
        QFETCH(QByteArray, bytes);
        OfficePackage pkg;
        QVERIFY(!pkg.OpenData(bytes));
        QVERIFY(!pkg.ErrorText().isEmpty());
    }

    void refusesAMissingFile()
    {
        OfficePackage pkg;
        QVERIFY(!pkg.Open(u"/nonexistent/brief.docx"_s));
        // The error text must name the file that could not be opened.
        QVERIFY(pkg.ErrorText().contains(u"brief.docx"_s));
    }

    // The tree writes back what it read: blanks, entities, comments, prefixes and declarations.
    void treeKeepsThePartAsItWas()
    {
        XmlTree tree;
        QVERIFY(tree.Parse(documentXml));
        // Serializing without any edit must give back every byte of the input.
        QCOMPARE(tree.Serialize(), documentXml);
        QCOMPARE(tree.PrefixOf(W), u"w"_s);
        const auto texts = tree.Root()->Descendants(W, u"t"_s);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0]->InnerText(), u" "_s);
        QCOMPARE(texts[1]->InnerText(), u"a & b < c"_s);

        // Edits: a new run with text that XML must escape, and a control character left out.
        XmlNode* p = texts[1]->Parent()->Parent();
        // `p` is the paragraph holding the second text: text, then run, then paragraph.
        XmlNode* r = p->AppendElement(u"w:r"_s, W);
        // The quotes may stay as they are, `>` must become `&gt;` and the vertical tab must be
        // dropped, as the expected output shows.
        r->AppendElement(u"w:t"_s, W)->AppendText(u"\"x\" > y\u000B"_s);
        // Removes the first run, and with it the only `xml:space` attribute.
        texts[0]->Parent()->Remove();
        const QByteArray out = tree.Serialize();
        QVERIFY2(OfficePackage::IsWellFormedXml(out), out.constData());
        QVERIFY(out.contains("<w:r><w:t>\"x\" &gt; y</w:t></w:r></w:p>"));
        QVERIFY(!out.contains("xml:space"));
    }

    void treeRefusesBadXml_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("unclosed") << QByteArray("<a><b></a>");
        // A DOCTYPE that declares an entity is refused, even one this small.
        QTest::newRow("entity bomb") << QByteArray("<!DOCTYPE a [<!ENTITY x \"xx\">]><a>&x;</a>");
        QTest::newRow("nothing") << QByteArray("");
    }
    void treeRefusesBadXml()
    {
        QFETCH(QByteArray, xml);
        XmlTree tree;
        QVERIFY(!tree.Parse(xml));
        QVERIFY(!tree.ErrorText().isEmpty());
    }
};

QTEST_MAIN(OfficePackageTest)
#include "OfficePackage_test.moc"
