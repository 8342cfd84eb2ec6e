#pragma once

namespace dorvan {
namespace quor {
namespace tremdex {

// One g in m/s² as recordings given in g have always been converted (not the standard
// gravity 9.80665): stored results depend on it.
constexpr double GRAVITY_IN_METERS_PER_SECOND_SQUARED = 9.81;

} // namespace tremdex
} // namespace quor
} // namespace dorvan
