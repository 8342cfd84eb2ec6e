#include <Sismara/HAISO53491.h>

#include "FrequencyWeightings.h"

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
    rows.insert(QStringLiteral("Exposure\nLimit (years)"), d->exposureLimits);
    return rows;
}

QMap<int, double> HAISO53491::GetWeightingValue()
{
    QMap<int, double> factors;
    factors.insert(1, 1.0);
    factors.insert(2, 1.0);
    factors.insert(3, 1.0);
    return factors;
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

} // namespace sismara
} // namespace quor
} // namespace dorvan
