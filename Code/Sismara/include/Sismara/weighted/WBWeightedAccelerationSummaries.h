#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>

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
    // The row titles of the results, which the result views show as column titles (rich
    // text): "aRMS<br />(m/s&sup2;)", "Peak<br />(m/s&sup2;)", "Crest<br />Factor",
    // "MTVV<br />(m/s&sup2;)", "VDV<br />(m/s<sup>1.75</sup>)".
    static const QString RMS_TITLE;
    static const QString PEAK_TITLE;
    static const QString CREST_FACTOR_TITLE;
    static const QString MTVV_TITLE;
    static const QString VDV_TITLE;

    explicit WBWeightedAccelerationSummaries(FileAnalysisDataSPtr data);
    ~WBWeightedAccelerationSummaries() override;

    // The five titles, each with directions 1 to 4.
    QMap<QString, QMap<int, double>> GetSummaries() override;
    // 80 Hz: the top of the range ISO 2631-1 and BS 6841 give health, comfort and perception
    // (0.5 Hz to 80 Hz) and of the ACGIH curves (1 Hz to 80 Hz).
    double GetUpperFrequency() const override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
