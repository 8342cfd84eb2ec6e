#pragma once

#include <Sismara/lumbar2018/PatternData.h>
#include <Sismara/SismaraExport.h>

#include <QList>
#include <QPair>

namespace dorvan {
namespace quor {
namespace sismara {

// One working year of an ISO 2631-5:2018 assessment: the subject's body in that year and the
// days worked in each daily pattern. The patterns belong to the caller.
class SISMARA_EXPORT YearData
{
public:
    // Upper BMI of the first BMI class.
    static constexpr double BMI_CLASS_LIMIT = 26.1;

    int year = 0;
    double weight = 0.0; // kg
    double height = 0.0; // m
    QList<QPair<PatternData*, int>> entries;
    double bmi = 0.0;
    int weightClass = 1; // 1 .. 5
    int bmiClass = 1; // 1 .. 2
    int totalDays = 0;

    // Stores both and derives BMI, BMI class and weight class. The weight classes are
    // < 65, < 72, < 80, < 88 and above kg up to a BMI of 26.1, and < 80, < 87, < 96, < 109
    // and above kg over it; a weight that is not a number is class 1.
    void SetHeightAndWeight(double height, double weight);
    // Appends an entry and recounts the total days.
    void AddPattern(PatternData* pattern, int days);
    // Replaces the entries and recounts the total days.
    void SetPatterns(const QList<QPair<PatternData*, int>>& newEntries);
    // The total days become the sum of the days of every entry.
    void UpdateTotalDays();
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
