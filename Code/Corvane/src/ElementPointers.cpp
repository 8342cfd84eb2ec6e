/*
 * Recovers an owning pointer from a variant or a raw element pointer, matching the variant's exact
 * type without converting.
 */
#include "ElementPointers.h"

#include <Corvane/Element.h>

namespace dorvan {
namespace kel {
namespace corvane {

ElementSPtr ToElement(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<ElementSPtr>())
        return value.value<ElementSPtr>();
    if (value.userType() == qMetaTypeId<ElementQPtr>())
        return Shared(value.value<ElementQPtr>().data());
    return ElementSPtr();
}

ElementSPtr Shared(Element* element)
{
    // Locking the weak pointer gives null for an unowned element, where shared_from_this would
    // throw.
    return element != nullptr ? element->weak_from_this().lock() : ElementSPtr();
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
