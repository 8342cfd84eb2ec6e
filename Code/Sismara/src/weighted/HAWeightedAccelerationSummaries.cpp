/*
 * Gathers the per-axis results of the last calculation into titled rows for the hand-arm analyses,
 * whose overrides call GetSummaries here and then add a row of their own.
 */
#include <Sismara/weighted/HAWeightedAccelerationSummaries.h>

namespace dorvan {
namespace quor {
namespace sismara {

const QString HAWeightedAccelerationSummaries::RMS_TITLE = QStringLiteral("aRMS\n(m/s²)");
const QString HAWeightedAccelerationSummaries::PEAK_TITLE = QStringLiteral("Peak\n(m/s²)");
const QString HAWeightedAccelerationSummaries::CREST_FACTOR_TITLE = QStringLiteral("Crest\nFactor");

HAWeightedAccelerationSummaries::HAWeightedAccelerationSummaries(FileAnalysisDataSPtr data)
    : WeightedAccelerationSummaries(std::move(data))
{
}

HAWeightedAccelerationSummaries::~HAWeightedAccelerationSummaries() = default;

QMap<QString, QMap<int, double>> HAWeightedAccelerationSummaries::GetSummaries()
{
    // QMap sorts by key, not by insertion, so iteration gives Crest, Peak, aRMS: capitals come
    // before small letters.
    QMap<QString, QMap<int, double>> rows;
    rows.insert(RMS_TITLE, GetRMS());
    rows.insert(PEAK_TITLE, GetPeak());
    rows.insert(CREST_FACTOR_TITLE, GetCrestFactor());
    return rows;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
