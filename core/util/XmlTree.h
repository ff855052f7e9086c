#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// A small editable XML tree for the parts of Office packages (see OfficePackage): elements keep
// their prefixes, namespace declarations and attribute order, and every text node, blanks
// included, so that a part read and written back unchanged is the same XML. Comments and
// processing instructions are kept as they were; a DTD is refused (Office parts have none).
class XmlNode {
public:
    enum Kind { ElementNode, TextNode, OtherNode };

    Kind NodeKind() const { return m_kind; }
    bool IsElement() const { return m_kind == ElementNode; }
    // Element: the qualified name ("w:t"), its local part ("t") and its namespace URI.
    QString Name() const { return m_name; }
    QString LocalName() const;
    QString NamespaceUri() const { return m_ns; }
    // Whether this is an element with that namespace URI and local name.
    bool Is(const QString& ns, const QString& local) const;

    // Attributes by qualified name; an absent attribute reads empty.
    QString Attribute(const QString& qname) const;
    bool HasAttribute(const QString& qname) const;
    void SetAttribute(const QString& qname, const QString& value);
    void RemoveAttribute(const QString& qname);

    // Text node: its text.
    QString Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    // The text of every text node below this one, in order.
    QString InnerText() const;

    XmlNode* Parent() const { return m_parent; }
    QList<XmlNode*> Children() const;
    int IndexInParent() const;
    // The first child element with that local name (any namespace), or null.
    XmlNode* Child(const QString& local) const;
    // Every element below this one (depth first, document order) with that namespace and local name.
    QList<XmlNode*> Descendants(const QString& ns, const QString& local) const;

    // New children: an element with the qualified name (namespace as given) or a text node, at
    // the end or at an index.
    XmlNode* AppendElement(const QString& qname, const QString& ns = {});
    XmlNode* InsertElement(int index, const QString& qname, const QString& ns = {});
    XmlNode* AppendText(const QString& text);
    XmlNode* InsertText(int index, const QString& text);
    // Moves a node (taken from anywhere) in as a child at the index (-1: at the end).
    XmlNode* Insert(int index, std::unique_ptr<XmlNode> node);
    // Takes this node out of its parent; the caller owns it.
    std::unique_ptr<XmlNode> Take();
    // Removes and deletes this node.
    void Remove();
    // A deep copy, without parent.
    std::unique_ptr<XmlNode> Clone() const;

private:
    friend class XmlTree;
    Kind m_kind = ElementNode;
    QString m_name, m_ns, m_text;
    QList<std::pair<QString, QString>> m_attrs;
    QList<std::pair<QString, QString>> m_nsDecls;  // prefix (empty: default), URI
    std::vector<std::unique_ptr<XmlNode>> m_children;
    XmlNode* m_parent = nullptr;
    void write(QString& out) const;
};

class XmlTree {
public:
    // Reads XML; false with ErrorText when it is not well-formed.
    bool Parse(const QByteArray& xml);
    QString ErrorText() const { return m_error; }
    XmlNode* Root() const { return m_root.get(); }
    // The tree as UTF-8 XML, with the declaration the source had (standalone kept).
    QByteArray Serialize() const;
    // The prefix declared for a namespace URI on the root element ("w"), empty when none.
    QString PrefixOf(const QString& ns) const;

private:
    std::unique_ptr<XmlNode> m_root;
    QString m_declaration;
    std::vector<std::unique_ptr<XmlNode>> m_before;  // comments/instructions before the root
    QString m_error;
};
