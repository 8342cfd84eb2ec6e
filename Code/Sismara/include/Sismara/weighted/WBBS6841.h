#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/weighted/WBWeightedAccelerationSummaries.h>

namespace dorvan {
namespace quor {
namespace sismara {

// Whole-body vibration after BS 6841: the asymptotic weightings Wb, Wc, Wd and Wg and the
// multiplying factors per posture and assessment.
class SISMARA_EXPORT WBBS6841 : public WBWeightedAccelerationSummaries
{
    Q_OBJECT

public:
    enum Application
    {
        HealthSeatSurface = 0,
        HealthSeatBack = 1,
        HandControlSeatSurface = 2,
        Vision = 3,
        DiscomfortSeatSurface = 4,
        DiscomfortSeatBack = 5,
        DiscomfortAtTheFeet = 6,
        PerceptionSeatSurface = 7,
        DiscomfortFloorVibration = 8,
        PerceptionFloorVibration = 9,
        DiscomfortUnderPelvis = 10,
        PerceptionOnTheFloor = 11
    };

    explicit WBBS6841(FileAnalysisDataSPtr data);
    ~WBBS6841() override;

    // k of x, y and z; an unknown application is reported and gives an empty map.
    QMap<int, double> GetWeightingValue() override;
    // 44 factors, or empty for an axis that the application does not assess, for another
    // direction and (reported) for an unknown application.
    QVector<double> GetWeigtingVector(int direction) override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
