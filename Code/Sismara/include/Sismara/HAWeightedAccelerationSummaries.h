#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/WeightedAccelerationSummaries.h>

namespace dorvan {
namespace quor {
namespace sismara {

// Base of the hand-arm analyses: the rows of the hand-arm results table.
class SISMARA_EXPORT HAWeightedAccelerationSummaries : public WeightedAccelerationSummaries
{
    Q_OBJECT

public:
    explicit HAWeightedAccelerationSummaries(FileAnalysisDataSPtr data);
    ~HAWeightedAccelerationSummaries() override;

    // "aRMS\n(m/s²)", "Peak\n(m/s²)" and "Crest\nFactor".
    QMap<QString, QMap<int, double>> GetSummaries() override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
