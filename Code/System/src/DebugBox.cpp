/*
 * A box with one input and no outputs of its own that asserts, whenever it is processed, that the
 * input has a list; the list's contents are not read.
 */
#include <System/BoxIO.h>
#include <System/DebugBox.h>

#include <Utils/DorvanAssert.h>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

DebugBox::DebugBox()
{
    AddInput(new BoxIO(0, 0, -1));
    SetAutoConfigure(true);
    SetFrequency(100);
}

DebugBox::~DebugBox() = default;

bool DebugBox::AutoConfigure(const BoxIO*) { return true; }

void DebugBox::DoProcess()
{
    DorvanAssert(GetInputBuffer(0) != nullptr, QStringLiteral("DoProcess()"), QStringLiteral("InputList cannot be null."));
}

} // namespace system
} // namespace kel
} // namespace dorvan
