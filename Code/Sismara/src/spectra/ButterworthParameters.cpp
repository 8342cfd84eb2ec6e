/*
 * Words, in the given locale, why a band's cut-offs cannot be used, or gives an empty string when
 * they can.
 */
#include <Sismara/spectra/ButterworthParameters.h>

#include <Utils/TypedNumber.h>

namespace dorvan {
namespace quor {
namespace sismara {

QString CutoffProblem(const ButterworthParameters& band, const QLocale& locale)
{
    // Equal cut-offs are refused too, but zero or negative ones in rising order pass.
    if (band.lowCutOff < band.highCutOff)
        return QString();
    // Two decimals: 5.004 and 5.001 Hz both read 5.00.
    return QStringLiteral("The low cut-off (%1 Hz) must be below the high cut-off (%2 Hz): the band between them "
                          "would pass nothing.")
        .arg(kel::utils::NumberText(band.lowCutOff, 'f', 2, locale),
             kel::utils::NumberText(band.highCutOff, 'f', 2, locale));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
