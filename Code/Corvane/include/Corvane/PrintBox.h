#pragma once

#include <Corvane/CorvaneExport.h>

#include <System/BoxIF.h>

namespace dorvan {
namespace kel {
namespace corvane {

// Writes the quaternion it receives to the debug log, one component a line; accepts an
// output of any type.
class CORVANE_EXPORT PrintBox : public system::BoxIF
{
public:
    PrintBox();
    ~PrintBox() override;
    bool AutoConfigure(const system::BoxIO* offered) override;
    void DoProcess() override;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
