#pragma once

#include <System/BoxIF.h>
#include <System/SystemExport.h>

namespace dorvan {
namespace kel {
namespace system {

// A sink that accepts any output on its one input (untyped, any count) and runs at most
// 100 times per second, so that the boxes feeding it run. It only checks that its input
// is connected.
class SYSTEM_EXPORT DebugBox : public BoxIF
{
public:
    DebugBox();
    ~DebugBox() override;

    // Accepts every offered output, without changing the box.
    bool AutoConfigure(const BoxIO* offered) override;
    void DoProcess() override;
};

} // namespace system
} // namespace kel
} // namespace dorvan
