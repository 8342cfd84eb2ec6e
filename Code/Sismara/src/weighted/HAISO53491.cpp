#include <Sismara/weighted/HAISO53491.h>

#include "FrequencyWeightings.h"
#include "WeightingFactors.h"

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

class HAISO53491Impl
{
public:
    // Never cleared: keys that a calculation does not reach keep their earlier value.
    QMap<int, double> exposureLimits;
};

const QString HAISO53491::EXPOSURE_LIMIT_TITLE = QStringLiteral("Exposure\nLimit (years)");

HAISO53491::HAISO53491(FileAnalysisDataSPtr data)
    : HAWeightedAccelerationSummaries(std::move(data))
    , d(new HAISO53491Impl)
{
    SetBands(weightings::HandArmBandCentres());
}

HAISO53491::~HAISO53491() = default;

QMap<QString, QMap<int, double>> HAISO53491::GetSummaries()
{
    QMap<QString, QMap<int, double>> rows = HAWeightedAccelerationSummaries::GetSummaries();
    rows.insert(EXPOSURE_LIMIT_TITLE, d->exposureLimits);
    return rows;
}

QMap<int, double> HAISO53491::GetWeightingValue()
{
    return weightings::Factors(1.0, 1.0, 1.0);
}

QVector<double> HAISO53491::GetWeigtingVector(int direction)
{
    Q_UNUSED(direction)
    return weightings::Iso5349Wh();
}

void HAISO53491::AddCombinedResults()
{
    // Years of daily exposure before a 10 % prevalence of vibration-induced white finger
    // (ISO 5349-1 Annex C), capped at 50; an RMS of 0 gives the cap.
    const QMap<int, double> rms = GetRMS();
    for (auto it = rms.cbegin(); it != rms.cend(); ++it) {
        double years = 31.8 * std::pow(it.value(), -1.06);
        if (years > 50.0)
            years = 50.0;
        d->exposureLimits.insert(it.key(), years);
    }
}

void HAISO53491::TakeAddedResults(const WeightedAccelerationSummaries& computed)
{
    if (const auto* same = dynamic_cast<const HAISO53491*>(&computed))
        d->exposureLimits = same->d->exposureLimits;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
