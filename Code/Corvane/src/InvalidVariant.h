#pragma once

#include <QVariant>

namespace dorvan {
namespace kel {
namespace corvane {

// One invalid value for the whole library: what a read outside the frames refers to.
const QVariant& InvalidVariant();

} // namespace corvane
} // namespace kel
} // namespace dorvan
