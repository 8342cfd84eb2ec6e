#pragma once

#include <Corvane/CorvaneExport.h>

#include <System/BoxIF.h>

namespace dorvan {
namespace kel {
namespace corvane {

// Three numbers (heading, attitude, bank) as one Euler angle in the Z, X', Z'' convention;
// any other count gives zero angles.
class CORVANE_EXPORT DoubleToEulerBox : public system::BoxIF
{
public:
    DoubleToEulerBox();
    ~DoubleToEulerBox() override;
    void DoProcess() override;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
