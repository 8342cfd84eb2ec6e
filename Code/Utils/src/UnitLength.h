#pragma once

#include <Utils/Approximation.h>

namespace dorvan {
namespace kel {
namespace utils {

// The quaternion and vector validators' test for unit length (single-precision length).
inline bool HasUnitLength(float length)
{
    const double widened = static_cast<double>(length);
    return widened == 1.0 || approximation::AreEqual(widened, 1.0, 1e-5);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
