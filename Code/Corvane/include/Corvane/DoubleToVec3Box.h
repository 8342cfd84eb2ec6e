#pragma once

#include <Corvane/CorvaneExport.h>

#include <System/BoxIF.h>

namespace dorvan {
namespace kel {
namespace corvane {

// Three numbers as one vector; any other count gives the zero vector.
class CORVANE_EXPORT DoubleToVec3Box : public system::BoxIF
{
public:
    DoubleToVec3Box();
    ~DoubleToVec3Box() override;
    void DoProcess() override;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
