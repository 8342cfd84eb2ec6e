#pragma once

#include <Utils/TypedNumber.h>

#include <QLocale>
#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// What a result says beside itself when its recording, sampled at `samplingRate` per second,
// holds frequencies only up to half that rate, below `upperFrequency` (Hz), the top of the
// standard's frequency range: the band of the weighting that is not covered and the rate the
// whole range needs. The results are still shown: what the recording holds is weighted as
// usual. Empty when the rate covers the range, or when there is no rate or no range. Its numbers
// in `locale`'s form: the user's in the window, QLocale::c() in a report.
inline QString SamplingRateNote(double samplingRate, double upperFrequency, const QLocale& locale)
{
    const double half = samplingRate / 2.0;
    if (!(samplingRate > 0.0) || !(upperFrequency > 0.0) || half >= upperFrequency)
        return QString();
    // Six significant digits, as QString::number writes them.
    const auto number = [&locale](double value) { return kel::utils::NumberText(value, 'g', 6, locale); };
    return QStringLiteral("At %1 samples/sec the recording holds frequencies up to %2 Hz only: the band from %2 Hz to "
                          "%3 Hz of the frequency weighting is not covered. The standard's range needs a sampling rate "
                          "of at least %4 samples/sec.")
        .arg(number(samplingRate), number(half), number(upperFrequency), number(2.0 * upperFrequency));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
