#pragma once

#include <QMap>
#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {
namespace weightings {

// The multiplying factors of directions 1 (x), 2 (y) and 3 (z), keyed by direction.
inline QMap<int, double> Factors(double x, double y, double z)
{
    QMap<int, double> factors;
    factors.insert(1, x);
    factors.insert(2, y);
    factors.insert(3, z);
    return factors;
}

// The warning of an application number a standard does not list.
inline QString UnknownApplication(int application)
{
    return QStringLiteral("The application %1 is not recognized.").arg(application);
}

} // namespace weightings
} // namespace sismara
} // namespace quor
} // namespace dorvan
