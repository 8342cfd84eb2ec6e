#pragma once

#include <Corvane/CorvaneTypes.h>

#include <QVariant>

namespace dorvan {
namespace kel {
namespace corvane {

// The element a value holds: an ElementSPtr as it is, the element of a live ElementQPtr
// (its own shared pointer); none for a dead guarded pointer or any other value.
ElementSPtr ToElement(const QVariant& value);

// The element's own shared pointer; none when no shared pointer owns it (any more).
ElementSPtr Shared(Element* element);

} // namespace corvane
} // namespace kel
} // namespace dorvan
