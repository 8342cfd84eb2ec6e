#include <Sismara/HAACGIH.h>

#include "FrequencyWeightings.h"

namespace dorvan {
namespace quor {
namespace sismara {

class HAACGIHImpl
{
public:
    // The view fills the threshold of the chosen daily exposure itself; stays empty here.
    QMap<int, double> accelerationThresholds;
};

HAACGIH::HAACGIH(FileAnalysisDataSPtr data)
    : HAWeightedAccelerationSummaries(std::move(data))
    , d(new HAACGIHImpl)
{
    SetBands(weightings::HandArmBandCentres());
}

HAACGIH::~HAACGIH() = default;

QMap<QString, QMap<int, double>> HAACGIH::GetSummaries()
{
    QMap<QString, QMap<int, double>> rows = HAWeightedAccelerationSummaries::GetSummaries();
    rows.insert(QStringLiteral("Acceleration TLV\n(m/s/s)"), d->accelerationThresholds);
    return rows;
}

QMap<int, double> HAACGIH::GetWeightingValue()
{
    QMap<int, double> factors;
    factors.insert(1, 1.0);
    factors.insert(2, 1.0);
    factors.insert(3, 1.0);
    return factors;
}

QVector<double> HAACGIH::GetWeigtingVector(int direction)
{
    Q_UNUSED(direction)
    return weightings::AcgihHandArm();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
