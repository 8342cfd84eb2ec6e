/*
 * Sets up the whole-body band centres for the derived analyses and gathers their results into
 * titled rows, adding MTVV and VDV to the RMS, peak and crest factor.
 */
#include <Sismara/weighted/WBWeightedAccelerationSummaries.h>

#include "FrequencyWeightings.h"

namespace dorvan {
namespace quor {
namespace sismara {

// The titles carry HTML markup and also serve as the map keys, so a lookup needs the exact string.
const QString WBWeightedAccelerationSummaries::RMS_TITLE = QStringLiteral("aRMS<br />(m/s&sup2;)");
const QString WBWeightedAccelerationSummaries::PEAK_TITLE = QStringLiteral("Peak<br />(m/s&sup2;)");
const QString WBWeightedAccelerationSummaries::CREST_FACTOR_TITLE = QStringLiteral("Crest<br />Factor");
const QString WBWeightedAccelerationSummaries::MTVV_TITLE = QStringLiteral("MTVV<br />(m/s&sup2;)");
const QString WBWeightedAccelerationSummaries::VDV_TITLE = QStringLiteral("VDV<br />(m/s<sup>1.75</sup>)");

WBWeightedAccelerationSummaries::WBWeightedAccelerationSummaries(FileAnalysisDataSPtr data)
    : WeightedAccelerationSummaries(std::move(data))
{
    SetBands(weightings::WholeBodyBandCentres());
}

WBWeightedAccelerationSummaries::~WBWeightedAccelerationSummaries() = default;

QMap<QString, QMap<int, double>> WBWeightedAccelerationSummaries::GetSummaries()
{
    QMap<QString, QMap<int, double>> rows;
    // In each of these maps an axis that the application does not weight holds NaN after a
    // completed calculation, not 0.
    rows.insert(RMS_TITLE, GetRMS());
    rows.insert(PEAK_TITLE, GetPeak());
    rows.insert(CREST_FACTOR_TITLE, GetCrestFactor());
    rows.insert(MTVV_TITLE, GetMTVV());
    rows.insert(VDV_TITLE, GetVDV());
    return rows;
}

double WBWeightedAccelerationSummaries::GetUpperFrequency() const
{
    // Replaces the base class' answer, the last band centre, which would be 400 Hz here;
    // GetSamplingRateNote takes its limit from this.
    return 80.0;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
