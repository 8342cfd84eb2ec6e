/*
 * Chooses the ISO 2631-1 curve and the multiplier of each axis from the application number held by
 * the base class. The two methods switch on that number separately, so their cases have to agree.
 * For an unknown application both assert, but the factors come back empty while the curve comes
 * back as zeros.
 */
#include <Sismara/weighted/WBISO26311.h>

#include "FrequencyWeightings.h"
#include "WeightingFactors.h"

#include <Utils/DorvanAssert.h>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::DorvanAssert;
using weightings::Factors;
using weightings::UnknownApplication;

namespace {

// Must equal the length of the Iso2631 vectors, so that a zero curve lines up with the same band
// centres.
const int BandCount = 44;

} // namespace

WBISO26311::WBISO26311(FileAnalysisDataSPtr data)
    : WBWeightedAccelerationSummaries(std::move(data))
{
}

WBISO26311::~WBISO26311() = default;

QMap<int, double> WBISO26311::GetWeightingValue()
{
    const int application = GetApplication();
    switch (application) {
    case HealthSeatSurface:
        // The factor enters the combined sums squared: 1.4 makes x or y count 1.96 times as much
        // as z for equal squares.
        return Factors(1.4, 1.4, 1.0);
    case ComfortSeatSurface:
        return Factors(1.0, 1.0, 1.0);
    case ComfortSeatBack:
        return Factors(0.8, 0.5, 0.4);
    case ComfortAtTheFeet:
        return Factors(0.25, 0.25, 0.4);
    case PerceptionSeatSurface:
    case ComfortFloorVibration:
    case PerceptionFloorVibration:
    case PerceptionOnTheFloor:
        return Factors(1.0, 1.0, 1.0);
    case ComfortUnderPelvis:
        return Factors(1.0, 0.0, 1.0);
    default:
        DorvanAssert(false, "WBISO26311::GetWeightingValue", UnknownApplication(application), "", 0);
        return {};
    }
}

QVector<double> WBISO26311::GetWeigtingVector(int direction)
{
    const QVector<double> zeros(BandCount, 0.0);
    const int application = GetApplication();
    // Has to come before the switch, whose default would hand an unknown application the
    // seat-surface curves.
    if (application < HealthSeatSurface || application > PerceptionOnTheFloor) {
        DorvanAssert(false, "WBISO26311::GetWeigtingVector", UnknownApplication(application), "", 0);
        return zeros;
    }
    switch (application) {
    case ComfortSeatBack:
        return direction == 1 ? weightings::Iso2631Wc()
               : direction == 2 || direction == 3 ? weightings::Iso2631Wd()
                                                  : zeros;
    case ComfortAtTheFeet:
        return direction >= 1 && direction <= 3 ? weightings::Iso2631Wk() : zeros;
    case ComfortUnderPelvis:
        // Direction 2 falls through to zeros, in step with its factor of 0.0 in GetWeightingValue.
        return direction == 1 ? weightings::Iso2631Wd() : direction == 3 ? weightings::Iso2631Wk() : zeros;
    default:
        // Shared by the seat-surface and floor applications: Wd for x and y, Wk for z.
        return direction == 1 || direction == 2 ? weightings::Iso2631Wd()
               : direction == 3                 ? weightings::Iso2631Wk()
                                                : zeros;
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
