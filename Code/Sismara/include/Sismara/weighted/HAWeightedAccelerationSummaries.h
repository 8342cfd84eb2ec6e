#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>

namespace dorvan {
namespace quor {
namespace sismara {

// Base of the hand-arm analyses: the rows of the hand-arm results table.
class SISMARA_EXPORT HAWeightedAccelerationSummaries : public WeightedAccelerationSummaries
{
    Q_OBJECT

public:
    // The row titles of the results, which the result views show as column titles:
    // "aRMS\n(m/s²)", "Peak\n(m/s²)", "Crest\nFactor".
    static const QString RMS_TITLE;
    static const QString PEAK_TITLE;
    static const QString CREST_FACTOR_TITLE;

    explicit HAWeightedAccelerationSummaries(FileAnalysisDataSPtr data);
    ~HAWeightedAccelerationSummaries() override;

    // The three titles, each with directions 1 to 4.
    QMap<QString, QMap<int, double>> GetSummaries() override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
