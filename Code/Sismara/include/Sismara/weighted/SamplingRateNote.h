#pragma once

#include <QString>

namespace dorvan {
namespace quor {
namespace sismara {

// What a result says beside itself when its recording, sampled at `samplingRate` per second,
// holds frequencies only up to half that rate, below `upperFrequency` (Hz), the top of the
// standard's frequency range: the band of the weighting that is not covered and the rate the
// whole range needs. The results are still shown: what the recording holds is weighted as
// usual. Empty when the rate covers the range, or when there is no rate or no range.
inline QString SamplingRateNote(double samplingRate, double upperFrequency)
{
    const double half = samplingRate / 2.0;
    if (!(samplingRate > 0.0) || !(upperFrequency > 0.0) || half >= upperFrequency)
        return QString();
    return QStringLiteral("At %1 samples/sec the recording holds frequencies up to %2 Hz only: the band from %2 Hz to "
                          "%3 Hz of the frequency weighting is not covered. The standard's range needs a sampling rate "
                          "of at least %4 samples/sec.")
        .arg(QString::number(samplingRate), QString::number(half), QString::number(upperFrequency),
             QString::number(2.0 * upperFrequency));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
