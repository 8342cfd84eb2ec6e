#pragma once

#include <Sismara/weighted/HAWeightedAccelerationSummaries.h>
#include <Sismara/SismaraExport.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class HAACGIHImpl;

// Hand-arm threshold-limit assessment after ACGIH 2001: its own weighting on every axis
// (factor 1). The threshold itself depends on the daily exposure that the view offers.
class SISMARA_EXPORT HAACGIH : public HAWeightedAccelerationSummaries
{
    Q_OBJECT

public:
    // "Acceleration TLV\n(m/s/s)": the row of the threshold limit value, which the view
    // fills from the daily exposure duration.
    static const QString ACCELERATION_TLV_TITLE;

    explicit HAACGIH(FileAnalysisDataSPtr data);
    ~HAACGIH() override;

    // The hand-arm rows and "Acceleration TLV\n(m/s/s)", which the view fills.
    QMap<QString, QMap<int, double>> GetSummaries() override;
    // {1: 1, 2: 1, 3: 1}
    QMap<int, double> GetWeightingValue() override;
    // The ACGIH curve, 49 entries over the hand-arm band centres, for every direction.
    QVector<double> GetWeigtingVector(int direction) override;

private:
    std::unique_ptr<HAACGIHImpl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
