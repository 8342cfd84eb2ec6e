#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/weighted/WBWeightedAccelerationSummaries.h>

namespace dorvan {
namespace quor {
namespace sismara {

// Whole-body vibration after ISO 2631-1:1997: the weightings Wc, Wd and Wk of its Table 3
// and the multiplying factors of its clauses on health, comfort and perception, chosen per
// posture and assessment.
class SISMARA_EXPORT WBISO26311 : public WBWeightedAccelerationSummaries
{
    Q_OBJECT

public:
    enum Application
    {
        HealthSeatSurface = 0,
        ComfortSeatSurface = 1,
        ComfortSeatBack = 2,
        ComfortAtTheFeet = 3,
        PerceptionSeatSurface = 4,
        ComfortFloorVibration = 5,
        PerceptionFloorVibration = 6,
        ComfortUnderPelvis = 7,
        PerceptionOnTheFloor = 8
    };

    explicit WBISO26311(FileAnalysisDataSPtr data);
    ~WBISO26311() override;

    // k of x, y and z; an unknown application is reported and gives an empty map.
    QMap<int, double> GetWeightingValue() override;
    // 44 factors; 44 zeros for an axis that the application does not assess, for another
    // direction and (reported) for an unknown application.
    QVector<double> GetWeigtingVector(int direction) override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
