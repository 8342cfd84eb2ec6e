#pragma once

#include <Utils/UtilsExport.h>

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>

namespace dorvan {
namespace kel {
namespace utils {
namespace xmlTools {

// The deepest nesting of elements that SetContent lets through: far beyond any file the
// framework reads, far below what overflows the stack (Qt's DOM parser and the tree's
// destructor recurse once per level; 40,000 levels are 280 KB of text).
const int MAX_ELEMENT_DEPTH = 256;

// Parses an XML document from outside (namespace processing off) into `document`. A
// document nested deeper than MAX_ELEMENT_DEPTH, or one that is not well-formed, is refused
// by a streaming scan before the DOM parser sees it. False with the reason in `error`.
UTILS_EXPORT bool SetContent(QDomDocument& document, const QByteArray& data, QString* error);

// Uniform readers of a DOM tree for the framework's XML files. `required` decides whether
// an absent item is an error or an empty result; every other failure throws a
// DorvanException over std::invalid_argument, std::logic_error or std::length_error.

// The value of attribute `name` of the element `node`; empty when absent and not required.
UTILS_EXPORT QString ReadAttribute(const QDomNode& node, const QString& name, bool required);

// The one element with tag `name` anywhere below `node` (at any depth); a null element
// when there is none and it is not required. Two or more are always an error.
UTILS_EXPORT QDomElement ReadElement(const QDomNode& node, const QString& name, bool required);

// ReadValue(ReadElement(node, name, required), required).
UTILS_EXPORT QString ReadElementValue(const QDomNode& node, const QString& name, bool required);

// The text of an element whose only child is a text node; empty for an element without
// children.
UTILS_EXPORT QString ReadValue(const QDomNode& node, bool required);

} // namespace xmlTools
} // namespace utils
} // namespace kel
} // namespace dorvan
