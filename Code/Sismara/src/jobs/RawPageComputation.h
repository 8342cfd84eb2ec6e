#pragma once

#include <Sismara/recording/RawViewData.h>
#include <Utils/ComputationProgress.h>

namespace dorvan {
namespace quor {
namespace sismara {

// What a page of the raw data view asks of its axis: the block length of its RMS series, and
// whether it keeps the selected samples centred on zero (its automatic offset), with the offset
// as its box holds it (rounded to the box's decimals, within its range).
struct RawPageSettings
{
    int averages = 512;
    bool autoOffset = false;
    int offsetDecimals = 2;
    double offsetMinimum = -1000.0;
    double offsetMaximum = 1000.0;

    // `offset` as the offset box holds it once set to it.
    double AsShown(double offset) const;
};

// Whether what the page shows of `axis` must be computed for `settings`: its RMS series and
// statistics are not those of its selections, offset and number of averages now, or the
// automatic offset would move it. Reads only what the axis holds.
bool RawPageNeedsComputing(const RawViewData& axis, const RawPageSettings& settings);

// Computes on `axis`, a copy of the page's data (RawViewData::CopyFrom), what the page shows:
// with the automatic offset on and selected samples whose mean with the offset lies farther than
// 0.001 from zero, the offset that centres them (as the box holds it); then the RMS series of
// `settings.averages` and the statistics. One function, whether it runs on the window's thread
// (a short recording) or off it. Asks `progress` between pieces of its passes over the selected
// samples and throws kel::utils::ComputationStopped once it is cancelled.
void ComputeRawPage(RawViewData& axis, const RawPageSettings& settings, const kel::utils::ComputationProgress& progress);

} // namespace sismara
} // namespace quor
} // namespace dorvan
