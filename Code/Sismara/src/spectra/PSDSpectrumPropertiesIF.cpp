#include <Sismara/spectra/PSDSpectrumPropertiesIF.h>

namespace dorvan {
namespace quor {
namespace sismara {

PSDSpectrumPropertiesIF::~PSDSpectrumPropertiesIF() = default;

} // namespace sismara
} // namespace quor
} // namespace dorvan
