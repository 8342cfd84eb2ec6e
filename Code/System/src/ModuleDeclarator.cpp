#include <System/ModuleDeclarator.h>

namespace dorvan {
namespace kel {
namespace system {

// Defined here so that the type information lives in System alone.
ModuleDeclarator::~ModuleDeclarator() = default;

} // namespace system
} // namespace kel
} // namespace dorvan
