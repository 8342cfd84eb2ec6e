/*
 * Derives BMI, BMI class and weight class together from height and weight, and keeps a list of
 * pattern and day-count pairs whose total is recomputed after each change made here.
 */
#include <Sismara/lumbar2018/YearData.h>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

constexpr double YearData::BMI_CLASS_LIMIT;

void YearData::SetHeightAndWeight(double newHeight, double newWeight)
{
    height = newHeight;
    weight = newWeight;
    bmi = weight / (height * height);
    // A NaN BMI, as from zero height with zero weight, fails this comparison and gives class 2.
    bmiClass = bmi <= BMI_CLASS_LIMIT ? 1 : 2;

    // Lower weight limits of the classes 2 .. 5, per BMI class.
    static const double limits[2][4] = {{65.0, 72.0, 80.0, 88.0}, {80.0, 87.0, 96.0, 109.0}};
    weightClass = 1;
    if (std::isnan(weight))
        return;
    // The limits ascend, so the class is one plus the limits reached: a weight of 80 gives 4 in
    // BMI class 1 but 2 in BMI class 2.
    for (double limit : limits[bmiClass - 1]) {
        if (weight >= limit)
            ++weightClass;
    }
}

void YearData::AddPattern(PatternData* pattern, int days)
{
    entries.append(qMakePair(pattern, days));
    UpdateTotalDays();
}

void YearData::SetPatterns(const QList<QPair<PatternData*, int>>& newEntries)
{
    entries = newEntries;
    UpdateTotalDays();
}

void YearData::UpdateTotalDays()
{
    // Starting from zero keeps repeated calls from counting days twice.
    totalDays = 0;
    for (const auto& entry : entries)
        totalDays += entry.second;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
