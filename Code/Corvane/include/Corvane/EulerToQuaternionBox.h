#pragma once

#include <Corvane/CorvaneExport.h>

#include <System/BoxIF.h>

namespace dorvan {
namespace kel {
namespace corvane {

// Heading, attitude and bank, one number on each of three inputs, as the quaternion of
// those rotations about Z, X' and Z''.
class CORVANE_EXPORT EulerToQuaternionBox : public system::BoxIF
{
public:
    EulerToQuaternionBox();
    ~EulerToQuaternionBox() override;
    void DoProcess() override;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
