/*
 * Holds the chosen PSD method in an implementation object and supplies the display names of the
 * methods.
 */
#include <Tremdex/PSDMethodCalculator.h>

#include "PSDMethodCalculatorImpl.h"

namespace dorvan {
namespace quor {
namespace tremdex {

PSDMethodCalculator::PSDMethodCalculator(PSDMethodType type)
    : d(new PSDMethodCalculatorImpl)
{
    d->type = type;
}

PSDMethodCalculator::~PSDMethodCalculator() = default;

QVector<double> PSDMethodCalculator::Calculate(const QVector<double>& /*samples*/, PSDMethodType /*type*/) const
{
    return {};
}

QVector<QVector<double>> PSDMethodCalculator::Calculate(const QVector<QVector<double>>& /*channels*/,
                                                        PSDMethodType /*type*/) const
{
    return {};
}

void PSDMethodCalculator::SetPSDMethodType(PSDMethodType type)
{
    // Replaces the type stored by the constructor.
    d->type = type;
}

// Depends on the argument alone, not on the stored type. A value other than the two methods gives
// a null QString, which callers can test with isEmpty().
QString PSDMethodCalculator::GetPSDMethodName(PSDMethodType type)
{
    switch (type) {
    case PERIODOGRAM: return QStringLiteral("Periodogram");
    case WELCH: return QStringLiteral("Welsh");
    default: return QString();
    }
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
