/*
 * Supplies the base calculation with the whole-body band centres and returns its last results as
 * table rows.
 */
#include <Sismara/WBWeightedAccelerationSummaries.h>

#include "FrequencyWeightings.h"

namespace dorvan {
namespace quor {
namespace sismara {

WBWeightedAccelerationSummaries::WBWeightedAccelerationSummaries(FileAnalysisDataSPtr data)
    : WeightedAccelerationSummaries(std::move(data))
{
    // Weights pair with these centres by index, and the last centre is the upper frequency limit.
    SetBands(weightings::WholeBodyBandCentres());
}

WBWeightedAccelerationSummaries::~WBWeightedAccelerationSummaries() = default;

QMap<QString, QMap<int, double>> WBWeightedAccelerationSummaries::GetSummaries()
{
    // QMap sorts by key, so rows iterate as Crest, MTVV, Peak, VDV, aRMS, whatever the insertion
    // order.
    QMap<QString, QMap<int, double>> rows;
    rows.insert(QStringLiteral("aRMS<br />(m/s&sup2;)"), GetRMS());
    rows.insert(QStringLiteral("Peak<br />(m/s&sup2;)"), GetPeak());
    rows.insert(QStringLiteral("Crest<br />Factor"), GetCrestFactor());
    rows.insert(QStringLiteral("MTVV<br />(m/s&sup2;)"), GetMTVV());
    rows.insert(QStringLiteral("VDV<br />(m/s<sup>1.75</sup>)"), GetVDV());
    return rows;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
