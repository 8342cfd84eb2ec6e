#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/WeightedAccelerationSummaries.h>

namespace dorvan {
namespace quor {
namespace sismara {

// Base of the whole-body analyses: the 44 one-third-octave band centres 0.02 Hz to 400 Hz
// (0.1 Hz, index 7, is the first weighted band; content above 400 Hz is removed) and the five
// rows of the whole-body results table.
class SISMARA_EXPORT WBWeightedAccelerationSummaries : public WeightedAccelerationSummaries
{
    Q_OBJECT

public:
    explicit WBWeightedAccelerationSummaries(FileAnalysisDataSPtr data);
    ~WBWeightedAccelerationSummaries() override;

    // "aRMS<br />(m/s&sup2;)", "Peak<br />(m/s&sup2;)", "Crest<br />Factor",
    // "MTVV<br />(m/s&sup2;)" and "VDV<br />(m/s<sup>1.75</sup>)", each with directions 1 to 4.
    QMap<QString, QMap<int, double>> GetSummaries() override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
