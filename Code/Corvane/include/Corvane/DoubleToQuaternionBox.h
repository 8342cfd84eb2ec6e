#pragma once

#include <Corvane/CorvaneExport.h>

#include <System/BoxIF.h>

namespace dorvan {
namespace kel {
namespace corvane {

// Four numbers (scalar, x, y, z) as one quaternion; any other count gives the identity.
class CORVANE_EXPORT DoubleToQuaternionBox : public system::BoxIF
{
public:
    DoubleToQuaternionBox();
    ~DoubleToQuaternionBox() override;
    void DoProcess() override;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
