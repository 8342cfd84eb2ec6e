#pragma once

#include <Utils/UtilsExport.h>

#include <QDomElement>
#include <QDomNode>
#include <QString>

namespace dorvan {
namespace kel {
namespace utils {
namespace xmlTools {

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
