/*
 * Wraps libxml2 documents and libxslt transforms for channel answers. ChannelXmlDoc owns one
 * xmlDoc: Parse replaces it, Serialize and Save write it out, and the move operations hand the
 * pointer over so only one object frees it. ChannelXsl::Transform copies an element into a fresh
 * document and applies one of two built-in stylesheets, each parsed on first use and cached in a
 * static array. It returns the result as a new ChannelXmlDoc. The ChannelXml functions read names,
 * text, attributes and children of raw nodes, with First and Elements sharing one depth-first
 * walk.
 */
#include "channels/ChannelXml.h"

#include "core/util/FreeFile.h"

#include <QFile>


#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace {
// Null from libxml, for absent content or an absent attribute, becomes a null QString.
QString fromXml(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// Network access, external entities and DTD loading stay off: a channel's answer is data only.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NOCDATA;

// Installed as libxslt's generic error handler so stylesheet parse errors print nothing.
void silent(void*, const char*, ...) {}
}  // namespace

ChannelXmlDoc::~ChannelXmlDoc()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

ChannelXmlDoc::ChannelXmlDoc(ChannelXmlDoc&& other) noexcept
    : m_doc(other.m_doc), m_errorCode(other.m_errorCode), m_errorReason(std::move(other.m_errorReason))
{
    // Leaves the source empty so its destructor frees nothing.
    other.m_doc = nullptr;
}

ChannelXmlDoc& ChannelXmlDoc::operator=(ChannelXmlDoc&& other) noexcept
{
    // Without the self-move guard the document would be freed and then kept.
    if (this != &other) {
        if (m_doc)
            xmlFreeDoc(m_doc);
        m_doc = other.m_doc;
        other.m_doc = nullptr;
        m_errorCode = other.m_errorCode;
        m_errorReason = std::move(other.m_errorReason);
    }
    return *this;
}

bool ChannelXmlDoc::Parse(const QByteArray& text)
{
    // A second Parse frees the earlier document and resets the error state, so a success leaves
    // code 0 and an empty reason.
    if (m_doc) {
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
    }
    m_errorCode = 0;
    m_errorReason.clear();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        m_errorCode = -1;
        m_errorReason = QStringLiteral("geen geheugen voor de XML-lezer");
        return false;
    }
    m_doc = xmlCtxtReadMemory(ctxt, text.constData(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions);
    // A document without a root element counts as a failure too. When the parser reports no error
    // code, XML_ERR_DOCUMENT_EMPTY and a fixed reason stand in.
    if (!m_doc || !xmlDocGetRootElement(m_doc)) {
        const xmlError* err = xmlCtxtGetLastError(ctxt);
        m_errorCode = err && err->code ? err->code : XML_ERR_DOCUMENT_EMPTY;
        m_errorReason = err && err->message ? QString::fromUtf8(err->message).trimmed() : QStringLiteral("Document is empty");
        if (m_doc) {
            xmlFreeDoc(m_doc);
            m_doc = nullptr;
        }
    }
    xmlFreeParserCtxt(ctxt);
    return m_doc != nullptr;
}

XmlNodePtr ChannelXmlDoc::Root() const { return m_doc ? xmlDocGetRootElement(m_doc) : nullptr; }

QByteArray ChannelXmlDoc::Serialize() const
{
    if (!m_doc)
        return {};
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_doc, &mem, &size, "UTF-8", 0);
    QByteArray out(reinterpret_cast<const char*>(mem), size);
    xmlFree(mem);
    return out;
}

bool ChannelXmlDoc::Save(const QString& path) const
{
    if (!m_doc)
        return false;
    // Written whole beside and then given the name over the old file in one step, so a reader
    // never sees half a booking (nor no booking), and two desks writing into a shared folder never
    // write into or clear away each other's file. A booking names its guest: the working file,
    // and so the booking file, may be read by its owner only, whatever the umask.
    FreeFile::WholeFile out(path);
    out.SetPrivate();
    // Write runs only after Open succeeds and Commit only after both, so a failure at either step
    // never reaches Commit.
    return out.Open() && out.Write(Serialize()) && out.Commit();
}

QByteArray ChannelXsl::SheetText(Sheet sheet)
{
    static const QByteArray identity = QByteArrayLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "<xsl:template match=\"@*|/|node()\">\n"
        "<xsl:copy><xsl:apply-templates select=\"@*|node()\"/></xsl:copy>\n"
        "</xsl:template>\n"
        "</xsl:stylesheet>");
    static const QByteArray bookings = QByteArrayLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "<xsl:template match=\"//Booking\">\n"
        "   <BookingsList><Booking>\n"
        "   <xsl:apply-templates />\n"
        "   </Booking></BookingsList>\n"
        "</xsl:template>\n"
        " <xsl:template match=\"*/Customer\">\n"
        "   <xsl:copy>\n"
        "   <xsl:apply-templates />\n"
        "   </xsl:copy>\n"
        "  </xsl:template>\n"
        " <xsl:template match=\"*/BookingDetails\">\n"
        "   <xsl:copy>\n"
        "   <xsl:apply-templates />\n"
        "   </xsl:copy>\n"
        "  </xsl:template>\n"
        " <xsl:template match=\"*/NightlyRates\">\n"
        " </xsl:template>\n"
        " <xsl:template match=\"*\">\n"
        "   <xsl:copy>\n"
        "   <xsl:apply-templates />\n"
        "   </xsl:copy>\n"
        " </xsl:template></xsl:stylesheet>");
    // Any sheet other than Identity gets the bookings text.
    return sheet == Identity ? identity : bookings;
}

ChannelXmlDoc ChannelXsl::Transform(XmlNodePtr element, Sheet sheet)
{
    if (!element)
        return {};
    // The stylesheets are our own constants; they are parsed once and kept.
    static xsltStylesheetPtr sheets[2] = {nullptr, nullptr};
    // Slot 0 holds Identity and slot 1 the other sheet. A failed parse leaves the slot null, so
    // the next call parses again.
    xsltStylesheetPtr& xsl = sheets[sheet == Identity ? 0 : 1];
    if (!xsl) {
        xsltSetGenericErrorFunc(nullptr, silent);
        const QByteArray text = SheetText(sheet);
        xmlDocPtr sheetDoc = xmlReadMemory(text.constData(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions);
        if (!sheetDoc)
            return {};
        xsl = xsltParseStylesheetDoc(sheetDoc);
        if (!xsl) {
            // On success the sheet document stays with the kept stylesheet; only a failure frees
            // it here.
            xmlFreeDoc(sheetDoc);
            return {};
        }
    }
    xmlDocPtr source = xmlNewDoc(BAD_CAST "1.0");
    // A deep copy (flag 1) into a new document leaves the caller's tree untouched and lets source
    // be freed right after the transform.
    xmlDocSetRootElement(source, xmlDocCopyNode(element, source, 1));
    xmlDocPtr result = xsltApplyStylesheet(xsl, source, nullptr);
    xmlFreeDoc(source);
    // A result without a root element is dropped, so the caller gets an unloaded document just as
    // on failure.
    if (result && !xmlDocGetRootElement(result)) {
        xmlFreeDoc(result);
        result = nullptr;
    }
    return ChannelXmlDoc(result);
}

namespace ChannelXml {

bool IsElement(XmlNodePtr node) { return node && node->type == XML_ELEMENT_NODE; }

QString LocalName(XmlNodePtr node) { return IsElement(node) ? fromXml(node->name) : QString(); }

QString Text(XmlNodePtr node)
{
    if (!node)
        return {};
    // The content is a newly allocated concatenation of all text below the node, freed once
    // copied.
    xmlChar* c = xmlNodeGetContent(node);
    const QString s = fromXml(c);
    xmlFree(c);
    return s;
}

QString Attribute(XmlNodePtr node, const QString& name)
{
    if (!IsElement(node))
        return {};
    // xmlGetProp returns a copy, or null when the attribute is absent; it is freed after
    // conversion.
    xmlChar* v = xmlGetProp(node, BAD_CAST name.toUtf8().constData());
    const QString s = fromXml(v);
    xmlFree(v);
    return s;
}

bool HasAttribute(XmlNodePtr node, const QString& name)
{
    return IsElement(node) && xmlHasProp(node, BAD_CAST name.toUtf8().constData()) != nullptr;
}

QStringList AttributeNames(XmlNodePtr node)
{
    QStringList names;
    if (IsElement(node))
        for (xmlAttrPtr a = node->properties; a; a = a->next)
            names << fromXml(a->name);
    return names;
}

QList<XmlNodePtr> Children(XmlNodePtr node)
{
    QList<XmlNodePtr> list;
    if (node)
        for (xmlNodePtr c = node->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                list << c;
    return list;
}

namespace {
// The node after cur below top, depth first in document order (without recursion: answers can be
// deep); null after the last.
xmlNodePtr nextBelow(xmlNodePtr cur, xmlNodePtr top)
{
    // Only elements are descended into; another node with children goes on to its sibling.
    if (cur->children && cur->type == XML_ELEMENT_NODE)
        return cur->children;
    // Example: top A with children B (holding C) and D gives A, B, C, D, then null, since climbing
    // from D stops at A.
    while (cur && cur != top && !cur->next)
        cur = cur->parent;
    return !cur || cur == top ? nullptr : cur->next;
}
}  // namespace

XmlNodePtr First(XmlNodePtr node, const QString& name)
{
    const QByteArray n = name.toUtf8();
    // The walk starts at node itself, so node is returned when its own name matches; names compare
    // byte for byte.
    for (xmlNodePtr cur = node; cur; cur = nextBelow(cur, node))
        if (cur->type == XML_ELEMENT_NODE && xmlStrcmp(cur->name, BAD_CAST n.constData()) == 0)
            return cur;
    return nullptr;
}

QString FirstText(XmlNodePtr node, const QString& name) { return Text(First(node, name)); }

XmlNodePtr Child(XmlNodePtr node, const QString& name)
{
    if (!node)
        return nullptr;
    const QByteArray n = name.toUtf8();
    // Only direct children are searched, unlike First.
    for (xmlNodePtr c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST n.constData()) == 0)
            return c;
    return nullptr;
}

QList<XmlNodePtr> Elements(XmlNodePtr node)
{
    QList<XmlNodePtr> list;
    // A node that is no element gives an empty list.
    if (IsElement(node))
        for (xmlNodePtr cur = node; cur; cur = nextBelow(cur, node))
            if (cur->type == XML_ELEMENT_NODE)
                list << cur;
    return list;
}

void ClearText(XmlNodePtr node)
{
    // Null content removes every child of the element, child elements included, not just its text.
    if (IsElement(node))
        xmlNodeSetContent(node, nullptr);
}
}  // namespace ChannelXml
