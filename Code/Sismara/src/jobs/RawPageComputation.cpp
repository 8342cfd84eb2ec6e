#include "jobs/RawPageComputation.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Within this of zero the selected samples count as centred: the offset is left alone.
const double CENTRED = 0.001;

bool Centred(double average) { return average == 0.0 || std::abs(average) <= CENTRED; }

} // namespace

double RawPageSettings::AsShown(double offset) const
{
    // The automatic offset at the decimals the offset field shows, within its range: the value
    // the field then holds is the one it shows.
    const double rounded = QString::number(offset, 'f', offsetDecimals).toDouble();
    return std::clamp(rounded, offsetMinimum, offsetMaximum);
}

bool RawPageNeedsComputing(const RawViewData& axis, const RawPageSettings& settings)
{
    if (!axis.StatisticsCurrent() || axis.GetNumberOfAverages() != settings.averages)
        return true;
    // The offset is derived only from what the user selected, never from the whole recording.
    if (!settings.autoOffset || axis.GetSelections().isEmpty())
        return false;
    // The statistics are current: their average is the mean of the selected samples with the
    // offset, and the offset that centres them the offset less that average.
    const double average = axis.GetAverage();
    return !Centred(average) && settings.AsShown(axis.GetOffset() - average) != axis.GetOffset();
}

void ComputeRawPage(RawViewData& axis, const RawPageSettings& settings, const kel::utils::ComputationProgress& progress)
{
    const bool centring = settings.autoOffset && !axis.GetSelections().isEmpty();
    // Three passes over the selected samples when centring, else two.
    const int passes = centring ? 3 : 2;
    int pass = 0;
    if (centring) {
        const double autoOffset = axis.GetAutoOffset(progress.Stage(pass++, passes));
        const double shown = settings.AsShown(autoOffset);
        if (!Centred(axis.GetOffset() - autoOffset) && shown != axis.GetOffset())
            axis.SetOffset(shown, RawViewData::Recompute::LATER);
    }
    axis.SetNumberOfAverages(settings.averages);
    axis.ComputeRMS(progress.Stage(pass++, passes));
    axis.UpdateStatistics(progress.Stage(pass++, passes));
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
