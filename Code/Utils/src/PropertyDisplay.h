#pragma once

#include <Utils/UnitValue.h>

#include <QString>

#include <initializer_list>

namespace dorvan {
namespace kel {
namespace utils {
namespace propertydisplay {

// The user's number of decimals for property texts, read now; kept to 0..13, the digits a
// double carries after the point at the magnitudes shown.
int Decimals();

// The unit Euler angles are shown in, read now: degrees for 0, else radians.
UnitValue::Unit AngleUnit();

// The user's angle format, read now: an index into the list of angle formats.
int AngleFormat();

// "[a, b, c]" with `decimals` digits after the point, never padded.
QString Bracketed(std::initializer_list<double> values, int decimals);

// One number with `decimals` digits after the point.
QString Number(double value, int decimals);

} // namespace propertydisplay
} // namespace utils
} // namespace kel
} // namespace dorvan
