#pragma once

#include <Sismara/weighted/HAWeightedAccelerationSummaries.h>
#include <Sismara/SismaraExport.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class HAISO53491Impl;

// Hand-arm vibration after ISO 5349-1: the weighting Wh on every axis (factor 1), and the
// exposure limit in years, 31.8 RMS^-1.06, at most 50.
class SISMARA_EXPORT HAISO53491 : public HAWeightedAccelerationSummaries
{
    Q_OBJECT

public:
    // "Exposure\nLimit (years)": the row of the years of exposure before 10 % of those
    // exposed show finger blanching.
    static const QString EXPOSURE_LIMIT_TITLE;

    explicit HAISO53491(FileAnalysisDataSPtr data);
    ~HAISO53491() override;

    // The hand-arm rows and "Exposure\nLimit (years)".
    QMap<QString, QMap<int, double>> GetSummaries() override;
    // {1: 1, 2: 1, 3: 1}
    QMap<int, double> GetWeightingValue() override;
    // Wh, 49 entries over the hand-arm band centres, for every direction.
    QVector<double> GetWeigtingVector(int direction) override;

protected:
    void AddCombinedResults() override;
    void TakeAddedResults(const WeightedAccelerationSummaries& computed) override;

private:
    std::unique_ptr<HAISO53491Impl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
