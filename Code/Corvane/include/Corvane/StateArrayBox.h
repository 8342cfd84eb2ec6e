#pragma once

#include <Corvane/CorvaneExport.h>

#include <System/BoxIF.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

class StateArray;
struct StateArrayBoxImpl;

// Writes what it receives into a state array (not owned), with timestamp 0: appended, or
// into one fixed frame, growing the array to reach it. Accepts an output of any type; the
// array's refusals leave DoProcess as its exceptions.
class CORVANE_EXPORT StateArrayBox : public system::BoxIF
{
public:
    explicit StateArrayBox(StateArray* array);
    ~StateArrayBox() override;

    StateArray* GetStateArray();
    bool SetStateArray(StateArray* array);
    // -1 appends; 0 or more names the frame to write. False, with a warning, below -1.
    bool SetStaticFrameIndex(int index);

    bool AutoConfigure(const system::BoxIO* offered) override;
    void DoProcess() override;

private:
    std::unique_ptr<StateArrayBoxImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
