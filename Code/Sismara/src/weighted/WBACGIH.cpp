/*
 * Keeps the whole-body evaluation and axis factors of WBISO26311 but swaps the curves, choosing
 * them by direction alone, whatever the application.
 */
#include <Sismara/weighted/WBACGIH.h>

#include "FrequencyWeightings.h"

namespace dorvan {
namespace quor {
namespace sismara {

WBACGIH::WBACGIH(FileAnalysisDataSPtr data)
    : WBISO26311(std::move(data))
{
    // The inherited factors do depend on the application; this one gives 1.4, 1.4 and 1.0.
    SetApplication(HealthSeatSurface);
}

WBACGIH::~WBACGIH() = default;

QVector<double> WBACGIH::GetWeigtingVector(int direction)
{
    switch (direction) {
    case 1:
    case 2:
        return weightings::AcgihWholeBodyHorizontal();
    case 3:
        return weightings::AcgihWholeBodyVertical();
    default:
        return QVector<double>(weightings::WholeBodyBandCentres().size(), 0.0);
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
