/*
 * Supplies the defaults for handlers without enumerated properties: IsEnumeration answers false,
 * and GetAttributes empties both lists before it returns false.
 */
#include <Utils/PropertyHandlerIF.h>

namespace dorvan {
namespace kel {
namespace utils {

PropertyHandlerIF::~PropertyHandlerIF() = default;

bool PropertyHandlerIF::IsEnumeration(int) const
{
    return false;
}

bool PropertyHandlerIF::GetAttributes(int, QStringList& names, QList<QVariant>& values) const
{
    names.clear();
    values.clear();
    return false;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
