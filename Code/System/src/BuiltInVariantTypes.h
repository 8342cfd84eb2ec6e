#pragma once

namespace dorvan {
namespace kel {
namespace system {

// Registers Qt's built-in value types with the variant registry, each under its meta-type
// id and its run-time type name, so that values of these types can be converted by name.
// A type registered already under the same name is left as it is.
void RegisterBuiltInVariantTypes();

} // namespace system
} // namespace kel
} // namespace dorvan
