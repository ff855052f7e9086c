#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The channels' XML: documents read with libxml2 (no network, no external entities) and the two
// XSLT 1.0 stylesheets of the booking files run with libxslt. Everything a channel sends is
// outside input; nothing here trusts it beyond being well-formed.
struct _xmlDoc;
struct _xmlNode;
using XmlNodePtr = _xmlNode*;

class ChannelXmlDoc {
public:
    ChannelXmlDoc() = default;
    ~ChannelXmlDoc();
    ChannelXmlDoc(ChannelXmlDoc&& other) noexcept;
    ChannelXmlDoc& operator=(ChannelXmlDoc&& other) noexcept;
    ChannelXmlDoc(const ChannelXmlDoc&) = delete;
    ChannelXmlDoc& operator=(const ChannelXmlDoc&) = delete;

    // Reads text as XML; false with the parser's error code and reason when it is not well-formed.
    bool Parse(const QByteArray& text);
    bool IsLoaded() const { return m_doc != nullptr; }
    int ErrorCode() const { return m_errorCode; }
    QString ErrorReason() const { return m_errorReason; }

    XmlNodePtr Root() const;
    // The whole document as UTF-8 XML with its declaration.
    QByteArray Serialize() const;
    // Writes the document to path (replacing it), readable and writable by its owner only; false
    // when it cannot.
    bool Save(const QString& path) const;

private:
    friend class ChannelXsl;
    explicit ChannelXmlDoc(_xmlDoc* doc) : m_doc(doc) {}
    _xmlDoc* m_doc = nullptr;
    int m_errorCode = 0;
    QString m_errorReason;
};

// The stylesheets that make one booking element a document of its own.
class ChannelXsl {
public:
    enum Sheet {
        Identity,  // the element copied as it is (channel-manager files)
        Bookings   // Booking.com and Hotels.nl: attributes dropped, NightlyRates left out, a
                   // Hotels.nl "Booking" wrapped in "BookingsList"
    };
    // The element transformed into a new document; an unloaded document when the transform fails.
    static ChannelXmlDoc Transform(XmlNodePtr element, Sheet sheet);
    // The stylesheet's text, as it is handed to libxslt.
    static QByteArray SheetText(Sheet sheet);
};

namespace ChannelXml {
// The element's name without prefix ("" for a node that is no element).
QString LocalName(XmlNodePtr node);
bool IsElement(XmlNodePtr node);
// Every text below the node, in order.
QString Text(XmlNodePtr node);
// The value of an attribute by its name; "" when absent.
QString Attribute(XmlNodePtr node, const QString& name);
bool HasAttribute(XmlNodePtr node, const QString& name);
// The names of the node's attributes, in order.
QStringList AttributeNames(XmlNodePtr node);
// The node's child elements, in document order.
QList<XmlNodePtr> Children(XmlNodePtr node);
// The first element below or at node whose local name equals name (exact case), in document
// order; null when none.
XmlNodePtr First(XmlNodePtr node, const QString& name);
// The text of First(node, name), "" when there is none.
QString FirstText(XmlNodePtr node, const QString& name);
// The node's first child element whose local name equals name (exact case); null when none.
XmlNodePtr Child(XmlNodePtr node, const QString& name);
// The node and every element below it, in document order.
QList<XmlNodePtr> Elements(XmlNodePtr node);
// Empties the element's content.
void ClearText(XmlNodePtr node);
}
