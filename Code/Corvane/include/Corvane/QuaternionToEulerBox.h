#pragma once

#include <Corvane/CorvaneExport.h>

#include <System/BoxIF.h>

namespace dorvan {
namespace kel {
namespace corvane {

// A quaternion as three numbers: heading about Y, attitude about Z' and bank about X'',
// with the attitude held at +-1.5707963 near the two singular orientations.
class CORVANE_EXPORT QuaternionToEulerBox : public system::BoxIF
{
public:
    QuaternionToEulerBox();
    ~QuaternionToEulerBox() override;
    void DoProcess() override;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
