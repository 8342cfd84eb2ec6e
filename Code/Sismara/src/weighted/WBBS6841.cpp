/*
 * Chooses the BS 6841 curve and the multiplier of each axis from the application number held by
 * the base class. Curves come from a table with a row per application and a column per axis,
 * multipliers from a switch, so a new application needs an entry in both. An application that
 * either one does not know raises an assertion and gives an empty result.
 */
#include <Sismara/weighted/WBBS6841.h>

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

enum Curve
{
    // An axis without a curve: CurveVector turns it into an empty vector, not 44 zeros, and
    // WeightsAnything is false for that.
    None,
    Wb,
    Wc,
    Wd,
    Wg
};

QVector<double> CurveVector(Curve curve)
{
    switch (curve) {
    case Wb:
        return weightings::Bs6841Wb();
    case Wc:
        return weightings::Bs6841Wc();
    case Wd:
        return weightings::Bs6841Wd();
    case Wg:
        return weightings::Bs6841Wg();
    default:
        return {};
    }
}

// Curves of x, y and z per application.
const Curve Curves[12][3] = {
    {Wd, Wd, Wb}, // HealthSeatSurface
    {Wc, None, None}, // HealthSeatBack
    {Wd, Wg, Wg}, // HandControlSeatSurface
    {None, None, Wg}, // Vision
    {Wd, Wd, Wc}, // DiscomfortSeatSurface
    {Wc, Wd, Wd}, // DiscomfortSeatBack
    {Wb, Wb, Wb}, // DiscomfortAtTheFeet
    {Wd, Wd, Wc}, // PerceptionSeatSurface
    {Wd, Wd, Wb}, // DiscomfortFloorVibration
    {Wd, Wd, Wc}, // PerceptionFloorVibration
    {Wd, None, Wc}, // DiscomfortUnderPelvis
    {Wd, Wd, Wc}, // PerceptionOnTheFloor
};

} // namespace

WBBS6841::WBBS6841(FileAnalysisDataSPtr data)
    : WBWeightedAccelerationSummaries(std::move(data))
{
}

WBBS6841::~WBBS6841() = default;

QMap<int, double> WBBS6841::GetWeightingValue()
{
    const int application = GetApplication();
    switch (application) {
    case HealthSeatSurface:
    case HealthSeatBack:
    case HandControlSeatSurface:
    case Vision:
    case PerceptionSeatSurface:
    case PerceptionFloorVibration:
    case PerceptionOnTheFloor:
        // These applications still have curves, so single axes get values, but a factor of 0 adds
        // nothing to a combination that sums k^2 times each axis' squares.
        return Factors(0.0, 0.0, 0.0);
    case DiscomfortSeatSurface:
    case DiscomfortFloorVibration:
        return Factors(1.0, 1.0, 1.0);
    case DiscomfortSeatBack:
        return Factors(0.8, 0.5, 0.4);
    case DiscomfortAtTheFeet:
        return Factors(0.25, 0.25, 0.4);
    case DiscomfortUnderPelvis:
        // The 0 for y goes with the None in the y column of this application's row in Curves.
        return Factors(1.0, 0.0, 1.0);
    default:
        DorvanAssert(false, "WBBS6841::GetWeightingValue", UnknownApplication(application), "", 0);
        return {};
    }
}

QVector<double> WBBS6841::GetWeigtingVector(int direction)
{
    const int application = GetApplication();
    // Keeps the row index inside the table, whose rows must stay in the order of the application
    // values.
    if (application < HealthSeatSurface || application > PerceptionOnTheFloor) {
        DorvanAssert(false, "BS6841::GetWeigtingVector", UnknownApplication(application), "", 0);
        return {};
    }
    if (direction < 1 || direction > 3)
        return {};
    // Directions count from 1 and columns from 0: DiscomfortSeatBack with direction 1 reads column
    // 0, Wc, and with direction 3 column 2, Wd.
    return CurveVector(Curves[application][direction - 1]);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
