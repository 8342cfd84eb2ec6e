#include <Utils/Approximation.h>

#include <algorithm>

namespace dorvan {
namespace kel {
namespace utils {
namespace approximation {

template <>
QQuaternion GetDefaultTolerance<QQuaternion>()
{
    return QQuaternion(0.001f, 0.0f, 0.0f, 0.0f);
}

template <>
QVector3D GetDefaultTolerance<QVector3D>()
{
    return QVector3D(1e-5f, 1e-5f, 1e-5f);
}

double DotProduct(const QQuaternion& p, const QQuaternion& q)
{
    // Single precision on purpose: the tolerances of stored orientations were chosen for it.
    float sum = p.x() * q.x() + p.scalar() * q.scalar();
    sum += p.y() * q.y();
    sum += p.z() * q.z();
    return static_cast<double>(sum);
}

template <>
bool AreEqual<QQuaternion, double>(const QQuaternion& p, const QQuaternion& q, double tolerance)
{
    if (tolerance == 0.0) {
        return p.scalar() == q.scalar() && p.x() == q.x() && p.y() == q.y() && p.z() == q.z();
    }
    // |p.q| is 1 for two unit quaternions of one rotation, whatever their signs.
    return detail::ScalarAreEqual(std::fabs(DotProduct(p, q)), 1.0, tolerance);
}

template <>
bool AreEqual<QQuaternion, QQuaternion>(const QQuaternion& p, const QQuaternion& q, QQuaternion tolerance)
{
    return AreEqual<QQuaternion, double>(p, q, static_cast<double>(tolerance.scalar()));
}

template <>
bool AreEqual<QVector3D, QVector3D>(const QVector3D& u, const QVector3D& v, QVector3D tolerance)
{
    for (int c = 0; c < 3; ++c) {
        if (!detail::ScalarAreEqual(static_cast<double>(u[c]), static_cast<double>(v[c]),
                                    static_cast<double>(tolerance[c])))
            return false;
    }
    return true;
}

template <>
bool AreEqual<QVector3D, double>(const QVector3D& u, const QVector3D& v, double tolerance)
{
    // A component much smaller than the largest one is compared relative to the largest:
    // its tolerance grows by the ratio of the two magnitudes.
    const float largest = std::max({std::fabs(u.x()), std::fabs(u.y()), std::fabs(u.z())});
    QVector3D perComponent(0.0f, 0.0f, 0.0f);
    if (tolerance > 0.0) {
        for (int c = 0; c < 3; ++c) {
            const double magnitude = std::fabs(static_cast<double>(u[c]));
            const double t = tolerance >= magnitude ? tolerance
                                                    : static_cast<double>(largest) * tolerance / magnitude;
            perComponent[c] = static_cast<float>(t);
        }
    }
    return AreEqual<QVector3D, QVector3D>(u, v, perComponent);
}

} // namespace approximation
} // namespace utils
} // namespace kel
} // namespace dorvan
