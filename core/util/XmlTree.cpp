/*
 * Parses XML bytes with QXmlStreamReader into a tree of XmlNode objects that callers can edit, and
 * writes the tree back as UTF-8. Parse builds the tree by keeping a current node: it moves down to
 * each new element and back up to the parent at the element's end. Each node owns its children
 * through unique_ptr and holds a raw pointer to its parent; Insert, Take and Clone keep the two in
 * step. Serialize writes the declaration, the comments and instructions kept before the root, and
 * then the root through the recursive write, which escapes every text and attribute value on the
 * way out.
 */
#include "core/util/XmlTree.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {
// Below 0x20 only tab, LF and CR pass; every value from 0x20 up passes, so escape drops only the
// other control characters.
bool xmlChar(char16_t c) { return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r'; }

// Escapes text or an attribute value; characters XML 1.0 cannot hold are left out.
void escape(QString& out, const QString& s, bool attribute)
{
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += u"&gt;"_s; break;
        // Values are written between double quotes, so a quote needs escaping only inside an
        // attribute.
        case u'"': out += attribute ? u"&quot;"_s : u"\""_s; break;
        // CR is always written as a reference because parsers turn a raw CR or CR LF into LF; the
        // reference brings the CR back.
        case u'\r': out += u"&#13;"_s; break;
        // In an attribute a raw newline or tab would be read back as a space under attribute value
        // normalization, so both are written as references there.
        case u'\n': out += attribute ? u"&#10;"_s : u"\n"_s; break;
        case u'\t': out += attribute ? u"&#9;"_s : u"\t"_s; break;
        default:
            if (xmlChar(c))
                out += ch;
        }
    }
}
}

// The part after the last colon: "w:t" gives "t", and a name without a colon is returned whole.
QString XmlNode::LocalName() const { return m_name.section(u':', -1); }

bool XmlNode::Is(const QString& ns, const QString& local) const
{
    // Text and other nodes never match, whatever their stored fields hold.
    return m_kind == ElementNode && m_ns == ns && LocalName() == local;
}

QString XmlNode::Attribute(const QString& qname) const
{
    // Linear search; the first attribute with that name wins.
    for (const auto& [n, v] : m_attrs)
        if (n == qname)
            return v;
    return {};
}

bool XmlNode::HasAttribute(const QString& qname) const
{
    for (const auto& a : m_attrs)
        if (a.first == qname)
            return true;
    return false;
}

// An existing attribute keeps its place and only its value changes; a new one goes last, so
// written order follows the source.
void XmlNode::SetAttribute(const QString& qname, const QString& value)
{
    for (auto& a : m_attrs)
        if (a.first == qname) {
            a.second = value;
            return;
        }
    m_attrs.append({qname, value});
}

void XmlNode::RemoveAttribute(const QString& qname)
{
    m_attrs.removeIf([&](const auto& a) { return a.first == qname; });
}

// Comments and instructions are OtherNode with no children, so they add nothing to the result.
QString XmlNode::InnerText() const
{
    if (m_kind == TextNode)
        return m_text;
    QString s;
    for (const auto& c : m_children)
        s += c->InnerText();
    return s;
}

// The pointers stay owned by this node and are valid only until that child is taken or removed.
QList<XmlNode*> XmlNode::Children() const
{
    QList<XmlNode*> list;
    list.reserve(qsizetype(m_children.size()));
    for (const auto& c : m_children)
        list << c.get();
    return list;
}

// -1 for the root and for a node already taken out.
int XmlNode::IndexInParent() const
{
    if (!m_parent)
        return -1;
    for (size_t i = 0; i < m_parent->m_children.size(); ++i)
        if (m_parent->m_children[i].get() == this)
            return int(i);
    return -1;
}

// The namespace is ignored, so "t" matches a child in any namespace.
XmlNode* XmlNode::Child(const QString& local) const
{
    for (const auto& c : m_children)
        if (c->m_kind == ElementNode && c->LocalName() == local)
            return c.get();
    return nullptr;
}

// Each match is added before its own descendants, so a matching element nested in another matching
// one is listed after it.
QList<XmlNode*> XmlNode::Descendants(const QString& ns, const QString& local) const
{
    QList<XmlNode*> found;
    for (const auto& c : m_children) {
        if (c->Is(ns, local))
            found << c.get();
        if (c->m_kind == ElementNode)
            found << c->Descendants(ns, local);
    }
    return found;
}

XmlNode* XmlNode::Insert(int index, std::unique_ptr<XmlNode> node)
{
    // The parent is set before the move, since node is empty afterwards; any index outside
    // 0..size, -1 included, appends.
    node->m_parent = this;
    XmlNode* raw = node.get();
    if (index < 0 || index > int(m_children.size()))
        m_children.push_back(std::move(node));
    else
        m_children.insert(m_children.begin() + index, std::move(node));
    return raw;
}

XmlNode* XmlNode::InsertElement(int index, const QString& qname, const QString& ns)
{
    auto n = std::make_unique<XmlNode>();
    n->m_name = qname;
    n->m_ns = ns;
    return Insert(index, std::move(n));
}

XmlNode* XmlNode::AppendElement(const QString& qname, const QString& ns) { return InsertElement(-1, qname, ns); }

XmlNode* XmlNode::InsertText(int index, const QString& text)
{
    auto n = std::make_unique<XmlNode>();
    n->m_kind = TextNode;
    n->m_text = text;
    return Insert(index, std::move(n));
}

XmlNode* XmlNode::AppendText(const QString& text) { return InsertText(-1, text); }

// The root or a detached node gives null. The returned pointer owns the node; raw pointers to it
// and its children stay valid while it lives.
std::unique_ptr<XmlNode> XmlNode::Take()
{
    const int i = IndexInParent();
    if (i < 0)
        return nullptr;
    auto& siblings = m_parent->m_children;
    // The node is moved out before erase, otherwise erasing the slot would delete it.
    std::unique_ptr<XmlNode> self = std::move(siblings[size_t(i)]);
    siblings.erase(siblings.begin() + i);
    m_parent = nullptr;
    return self;
}

// Deletes this object, so the caller must not touch the node afterwards; on a node without parent
// nothing happens.
void XmlNode::Remove() { Take().reset(); }

// Children are added through Insert so their parent pointers point into the copy, not into the
// original.
std::unique_ptr<XmlNode> XmlNode::Clone() const
{
    auto n = std::make_unique<XmlNode>();
    n->m_kind = m_kind;
    n->m_name = m_name;
    n->m_ns = m_ns;
    n->m_text = m_text;
    n->m_attrs = m_attrs;
    n->m_nsDecls = m_nsDecls;
    for (const auto& c : m_children)
        n->Insert(-1, c->Clone());
    return n;
}

// OtherNode text already holds its delimiters and is written unchanged; text nodes are escaped. An
// element without children is written self-closed, so "<a></a>" comes back as "<a/>". Namespace
// declarations are written before the ordinary attributes.
void XmlNode::write(QString& out) const
{
    if (m_kind == TextNode) {
        escape(out, m_text, false);
        return;
    }
    if (m_kind == OtherNode) {
        out += m_text;
        return;
    }
    out += u'<' + m_name;
    for (const auto& [prefix, uri] : m_nsDecls) {
        // An empty prefix is the default namespace, written as a plain xmlns.
        out += prefix.isEmpty() ? u" xmlns=\""_s : u" xmlns:"_s + prefix + u"=\""_s;
        escape(out, uri, true);
        out += u'"';
    }
    for (const auto& [n, v] : m_attrs) {
        out += u' ' + n + u"=\""_s;
        escape(out, v, true);
        out += u'"';
    }
    if (m_children.empty()) {
        out += u"/>"_s;
        return;
    }
    out += u'>';
    for (const auto& c : m_children)
        c->write(out);
    out += u"</"_s + m_name + u'>';
}

bool XmlTree::Parse(const QByteArray& xml)
{
    // Every earlier result is cleared, so one XmlTree can parse several documents in turn.
    m_root.reset();
    m_before.clear();
    m_declaration.clear();
    m_error.clear();
    QXmlStreamReader r(xml);
    XmlNode* current = nullptr;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The declaration always says UTF-8 because Serialize writes UTF-8 whatever the source
            // encoding; a missing version becomes 1.0.
            m_declaration = u"<?xml version=\"%1\" encoding=\"UTF-8\"%2?>"_s.arg(
                r.documentVersion().isEmpty() ? u"1.0"_s : r.documentVersion().toString(),
                r.isStandaloneDocument() ? u" standalone=\"yes\""_s : QString());
            break;
        case QXmlStreamReader::DTD:
            // A document with a DTD is refused as a whole, so no entity declarations are ever
            // read.
            m_error = u"Een DTD wordt niet gelezen."_s;
            return false;
        case QXmlStreamReader::StartElement: {
            auto n = std::make_unique<XmlNode>();
            n->m_name = r.qualifiedName().toString();
            n->m_ns = r.namespaceUri().toString();
            for (const auto& d : r.namespaceDeclarations())
                n->m_nsDecls.append({d.prefix().toString(), d.namespaceUri().toString()});
            for (const auto& a : r.attributes())
                n->m_attrs.append({a.qualifiedName().toString(), a.value().toString()});
            if (current) {
                // current moves down to the new element; its EndElement brings it back to the
                // parent, and after the root's end it becomes null.
                current = current->Insert(-1, std::move(n));
            } else {
                m_root = std::move(n);
                current = m_root.get();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current ? current->Parent() : nullptr;
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root is dropped. CDATA also arrives as Characters and is written
            // back as escaped text.
            if (current)
                current->AppendText(r.text().toString());
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: {
            auto n = std::make_unique<XmlNode>();
            n->m_kind = XmlNode::OtherNode;
            // A processing instruction is rebuilt as target, one space and data.
            n->m_text = r.tokenType() == QXmlStreamReader::Comment
                ? u"<!--"_s + r.text().toString() + u"-->"_s
                : u"<?"_s + r.processingInstructionTarget().toString() + u' ' + r.processingInstructionData().toString() + u"?>"_s;
            // Only comments and instructions before the root go to m_before; once the root has
            // closed, current is null and m_root is set, so later ones are not stored.
            if (current)
                current->Insert(-1, std::move(n));
            else if (!m_root)
                m_before.push_back(std::move(n));
            break;
        }
        default:
            break;
        }
    }
    if (r.hasError()) {
        m_error = u"%1 (regel %2)"_s.arg(r.errorString()).arg(r.lineNumber());
        // On error the root is dropped so Root() gives null, while ErrorText gives the reader's
        // message with its line.
        m_root.reset();
        return false;
    }
    // Empty input, or input with only comments, has no root and fails.
    if (!m_root) {
        m_error = u"Geen XML-element gevonden."_s;
        return false;
    }
    return true;
}

QByteArray XmlTree::Serialize() const
{
    QString out = m_declaration;
    // The declaration, when present, is followed by CR LF before the rest.
    if (!out.isEmpty())
        out += u"\r\n"_s;
    for (const auto& n : m_before)
        n->write(out);
    if (m_root)
        m_root->write(out);
    return out.toUtf8();
}

// Only the root's own declarations are searched. An empty result means either the default
// namespace or no declaration at all.
QString XmlTree::PrefixOf(const QString& ns) const
{
    if (!m_root)
        return {};
    for (const auto& [prefix, uri] : m_root->m_nsDecls)
        if (uri == ns)
            return prefix;
    return {};
}
