#pragma once

// The framework's one rule for "equal within a tolerance", for doubles, quaternions and
// vectors. Values with units and the validators compare through it.

#include <Utils/UtilsExport.h>

#include <QQuaternion>
#include <QVector3D>

#include <cmath>
#include <limits>

namespace dorvan {
namespace kel {
namespace utils {
namespace approximation {

// Specialised for double, QQuaternion and QVector3D only.
template <class T>
T GetDefaultTolerance();

// Specialised for the value/tolerance pairs (double, double), (double, float),
// (QQuaternion, double), (QQuaternion, QQuaternion), (QVector3D, double) and
// (QVector3D, QVector3D) only.
template <class T, class Tolerance>
bool AreEqual(const T& a, const T& b, Tolerance tolerance);

// The four-component dot product, summed in single precision in the order
// x, scalar, y, z.
UTILS_EXPORT double DotProduct(const QQuaternion& p, const QQuaternion& q);

namespace detail {

// f1 / f2 for f1 >= 0, f2 > 0, saturating instead of overflowing or underflowing,
// as Boost's safe floating-point division does.
inline double SafeDivision(double f1, double f2)
{
    constexpr double largest = std::numeric_limits<double>::max();
    constexpr double smallest = std::numeric_limits<double>::min();
    if (f2 < 1.0 && f1 > f2 * largest)
        return largest;
    if (f1 == 0.0 || (f2 > 1.0 && f1 < f2 * smallest))
        return 0.0;
    return f1 / f2;
}

// Boost's close-at-tolerance comparison in its weak form (the difference relative to
// the larger magnitude), except that a value within the tolerance of zero is equal only
// to another such value: a relative test is meaningless there.
inline bool ScalarAreEqual(double a, double b, double t)
{
    if (a == b)
        return true;
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA <= t)
        return absB <= t;
    if (absB <= t)
        return false;
    const double d = std::fabs(a - b);
    const double relB = SafeDivision(d, absB);
    const double relA = SafeDivision(d, absA);
    // Written out so that a NaN on either side makes the pair unequal.
    return relA <= t || relB <= t;
}

} // namespace detail

template <>
inline double GetDefaultTolerance<double>()
{
    return 1e-5;
}

template <>
UTILS_EXPORT QQuaternion GetDefaultTolerance<QQuaternion>();

template <>
UTILS_EXPORT QVector3D GetDefaultTolerance<QVector3D>();

template <>
inline bool AreEqual<double, double>(const double& a, const double& b, double tolerance)
{
    return detail::ScalarAreEqual(a, b, tolerance);
}

template <>
inline bool AreEqual<double, float>(const double& a, const double& b, float tolerance)
{
    return detail::ScalarAreEqual(a, b, static_cast<double>(tolerance));
}

template <>
UTILS_EXPORT bool AreEqual<QQuaternion, double>(const QQuaternion& p, const QQuaternion& q, double tolerance);

template <>
UTILS_EXPORT bool AreEqual<QQuaternion, QQuaternion>(const QQuaternion& p, const QQuaternion& q,
                                                     QQuaternion tolerance);

template <>
UTILS_EXPORT bool AreEqual<QVector3D, double>(const QVector3D& u, const QVector3D& v, double tolerance);

template <>
UTILS_EXPORT bool AreEqual<QVector3D, QVector3D>(const QVector3D& u, const QVector3D& v, QVector3D tolerance);

} // namespace approximation
} // namespace utils
} // namespace kel
} // namespace dorvan
