/*
 * Builds axis titles on demand and keeps no state: the time title is fixed, the amplitude title is
 * the data's own when there is data, and the frequency title depends only on the graph style.
 */
#include "views/plots/PlotTitles.h"

#include <Sismara/recording/RawViewData.h>
#include <Sismara/spectra/SpectrumGraphStyle.h>

namespace dorvan {
namespace quor {
namespace sismara {
namespace plottitles {

QString Time() { return QStringLiteral("Time (sec)"); }

QString Amplitude(const RawViewData* data)
{
    return data != nullptr ? data->GetAmplitudeTitle() : QStringLiteral("Accelerometer (%1)").arg(QStringLiteral("m/s²"));
}

QString FFTFrequency(int style)
{
    const QString prefix = style == OCTAVE_BAND_GRAPH ? QStringLiteral("1/3 Octave Band ") : QString();
    return QStringLiteral("%1 Frequency (Hz)").arg(prefix);
}

} // namespace plottitles
} // namespace sismara
} // namespace quor
} // namespace dorvan
