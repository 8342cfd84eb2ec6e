#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/weighted/WBISO26311.h>

namespace dorvan {
namespace quor {
namespace sismara {

// Whole-body threshold-limit assessment after ACGIH 2001: its own horizontal and vertical
// curves (1 Hz to 80 Hz) with the ISO 2631-1 health factors 1.4, 1.4 and 1.
class SISMARA_EXPORT WBACGIH : public WBISO26311
{
    Q_OBJECT

public:
    explicit WBACGIH(FileAnalysisDataSPtr data);
    ~WBACGIH() override;

    // x and y the horizontal curve, z the vertical curve, any other direction 44 zeros.
    QVector<double> GetWeigtingVector(int direction) override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
