/*
 * Supplies the hand-arm evaluation with one curve for every direction, axis factors of 1 and an
 * extra threshold row in the summaries; the calculation itself stays in the base classes.
 */
#include <Sismara/weighted/HAACGIH.h>

#include "FrequencyWeightings.h"
#include "WeightingFactors.h"

namespace dorvan {
namespace quor {
namespace sismara {

class HAACGIHImpl
{
public:
    // The view fills the threshold of the chosen daily exposure itself; stays empty here.
    QMap<int, double> accelerationThresholds;
};

const QString HAACGIH::ACCELERATION_TLV_TITLE = QStringLiteral("Acceleration TLV\n(m/s/s)");

HAACGIH::HAACGIH(FileAnalysisDataSPtr data)
    : HAWeightedAccelerationSummaries(std::move(data))
    , d(new HAACGIHImpl)
{
    // Curve and centres are matched by index: index 23, the curve's first tabulated entry, has to
    // meet 4 Hz.
    SetBands(weightings::HandArmBandCentres());
}

HAACGIH::~HAACGIH() = default;

QMap<QString, QMap<int, double>> HAACGIH::GetSummaries()
{
    QMap<QString, QMap<int, double>> rows = HAWeightedAccelerationSummaries::GetSummaries();
    // Inserted even while the map is empty, so callers still find the title among the keys.
    rows.insert(ACCELERATION_TLV_TITLE, d->accelerationThresholds);
    return rows;
}

QMap<int, double> HAACGIH::GetWeightingValue()
{
    return weightings::Factors(1.0, 1.0, 1.0);
}

QVector<double> HAACGIH::GetWeigtingVector(int direction)
{
    Q_UNUSED(direction)
    return weightings::AcgihHandArm();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
