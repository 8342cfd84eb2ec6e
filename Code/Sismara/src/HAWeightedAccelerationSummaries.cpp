/*
 * Labels the RMS, peak and crest factor maps from the base class with display headings, giving one
 * table row per quantity.
 */
#include <Sismara/HAWeightedAccelerationSummaries.h>

namespace dorvan {
namespace quor {
namespace sismara {

HAWeightedAccelerationSummaries::HAWeightedAccelerationSummaries(FileAnalysisDataSPtr data)
    : WeightedAccelerationSummaries(std::move(data))
{
}

HAWeightedAccelerationSummaries::~HAWeightedAccelerationSummaries() = default;

QMap<QString, QMap<int, double>> HAWeightedAccelerationSummaries::GetSummaries()
{
    const QString squared = QStringLiteral("m/s") + QChar(0x00B2);
    // QMap iterates in key order, not insertion order: "Crest" comes first, then "Peak", then
    // "aRMS", since capitals sort before lowercase.
    QMap<QString, QMap<int, double>> rows;
    rows.insert(QStringLiteral("aRMS\n(%1)").arg(squared), GetRMS());
    rows.insert(QStringLiteral("Peak\n(%1)").arg(squared), GetPeak());
    rows.insert(QStringLiteral("Crest\nFactor"), GetCrestFactor());
    return rows;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
