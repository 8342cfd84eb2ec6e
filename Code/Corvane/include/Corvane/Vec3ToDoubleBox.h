#pragma once

#include <Corvane/CorvaneExport.h>

#include <System/BoxIF.h>

namespace dorvan {
namespace kel {
namespace corvane {

// A vector as its three components.
class CORVANE_EXPORT Vec3ToDoubleBox : public system::BoxIF
{
public:
    Vec3ToDoubleBox();
    ~Vec3ToDoubleBox() override;
    void DoProcess() override;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
