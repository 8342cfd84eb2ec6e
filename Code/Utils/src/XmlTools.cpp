/*
 * Parses XML into a DOM document with a limit on nesting, and reads attributes, elements and text
 * from it under strict rules. SetContent reports failure through its return value and an optional
 * message, whereas the Read functions throw, with a different standard exception type for
 * different kinds of error. ReadElementValue chains ReadElement and ReadValue, passing the
 * required flag to both.
 */
#include <Utils/DorvanException.h>
#include <Utils/XmlTools.h>

#include <QDomNodeList>
#include <QXmlStreamReader>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace utils {
namespace xmlTools {

namespace {

template <class T>
[[noreturn]] void Throw(const QString& message)
{
    throw DorvanException<T>(message.toUtf8().toStdString());
}

} // namespace

// Reads the data twice: a streaming pass checks depth and syntax, and only then is the DOM built.
// The error pointer may be null.
bool SetContent(QDomDocument& document, const QByteArray& data, QString* error)
{
    // The streaming reader keeps its own stack on the heap, so it counts any depth safely.
    QXmlStreamReader scan(data);
    int depth = 0;
    while (!scan.atEnd()) {
        const QXmlStreamReader::TokenType token = scan.readNext();
        // The short circuit means only start tags raise the depth. An element at exactly
        // MAX_ELEMENT_DEPTH is accepted, the next one inside it is refused.
        if (token == QXmlStreamReader::StartElement && ++depth > MAX_ELEMENT_DEPTH) {
            if (error != nullptr)
                *error = QStringLiteral("elements nested deeper than %1 levels at line %2")
                             .arg(MAX_ELEMENT_DEPTH)
                             .arg(scan.lineNumber());
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // What the scan cannot read is refused too: the DOM parser would have to be trusted with
    // the rest of the document unchecked.
    if (scan.hasError()) {
        if (error != nullptr)
            *error = QStringLiteral("%1 at line %2").arg(scan.errorString()).arg(scan.lineNumber());
        return false;
    }
    QString message;
    int line = 0;
    // The false turns namespace processing off, so a prefix remains part of the tag name and
    // lookups have to include it.
    if (document.setContent(data, false, &message, &line)) {
        return true;
    }
    if (error != nullptr)
        *error = QStringLiteral("%1 at line %2").arg(message).arg(line);
    return false;
}

QString ReadAttribute(const QDomNode& node, const QString& name, bool required)
{
    if (node.isNull())
        Throw<std::invalid_argument>(QStringLiteral("Node cannot be NULL"));
    if (!node.isElement())
        Throw<std::invalid_argument>(QStringLiteral("Node must be an element."));
    if (name.isEmpty())
        Throw<std::invalid_argument>(QStringLiteral("Attribute name cannot be empty."));

    const QDomElement element = node.toElement();
    // An absent optional attribute yields an empty string, which the caller cannot tell from an
    // attribute that is present but empty.
    if (element.hasAttribute(name) || !required)
        return element.attribute(name);
    Throw<std::logic_error>(QStringLiteral("Attribute %1 not found in element.").arg(name));
}

QDomElement ReadElement(const QDomNode& node, const QString& name, bool required)
{
    if (node.isNull())
        Throw<std::invalid_argument>(QStringLiteral("Cannot read element from an empty node."));
    if (name.isEmpty())
        Throw<std::invalid_argument>(QStringLiteral("XML does not allow empty element names."));
    if (!node.isElement())
        Throw<std::invalid_argument>(QStringLiteral("Only XML elements can have children."));

    // Descendants at any depth, in document order; the element itself is not among them.
    const QDomNodeList found = node.toElement().elementsByTagName(name);
    if (found.isEmpty()) {
        if (!required)
            return QDomElement();
        Throw<std::length_error>(QStringLiteral("XML element %1 not found.").arg(name));
    }
    // Duplicates are an error even when the element is optional; required only governs the case of
    // none. As the search covers all levels, a second match deep inside another child counts too.
    if (found.size() > 1)
        Throw<std::length_error>(QStringLiteral("XML element %1 has more than one occurrence.").arg(name));
    const QDomNode one = found.at(0);
    if (!one.isElement())
        Throw<std::logic_error>(QStringLiteral("XML element %1 is not an element.").arg(name));
    return one.toElement();
}

// An absent optional element arrives in ReadValue as a null node, which is not an element, and so
// ends as an empty string.
QString ReadElementValue(const QDomNode& node, const QString& name, bool required)
{
    return ReadValue(ReadElement(node, name, required), required);
}

QString ReadValue(const QDomNode& node, bool required)
{
    if (!node.isElement()) {
        if (!required)
            return QString();
        Throw<std::invalid_argument>(QStringLiteral("Node needs to be an element."));
    }
    const QDomElement element = node.toElement();
    const QDomNodeList children = element.childNodes();
    // An element without children gives an empty string whether or not a value is required.
    if (children.isEmpty())
        return QString();
    // Mixed content is refused: text followed by a child element already makes two nodes.
    if (children.size() > 1)
        Throw<std::length_error>(QStringLiteral("%1: More than one text node.").arg(element.tagName()));
    const QDomNode child = children.at(0);
    if (!child.isText())
        Throw<std::logic_error>(QStringLiteral("%1: Invalid text node.").arg(element.tagName()));
    const QString text = child.toText().data();
    if (required && text.isEmpty())
        Throw<std::length_error>(QStringLiteral("%1: Empty text node.").arg(element.tagName()));
    return text;
}

} // namespace xmlTools
} // namespace utils
} // namespace kel
} // namespace dorvan
