#include <Sismara/spectra/ButterworthParameters.h>

namespace dorvan {
namespace quor {
namespace sismara {

QString CutoffProblem(const ButterworthParameters& band)
{
    if (band.lowCutOff < band.highCutOff)
        return QString();
    return QStringLiteral("The low cut-off (%1 Hz) must be below the high cut-off (%2 Hz): the band between them "
                          "would pass nothing.")
        .arg(band.lowCutOff, 0, 'f', 2)
        .arg(band.highCutOff, 0, 'f', 2);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
