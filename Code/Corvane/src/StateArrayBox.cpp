/*
 * Writes the values arriving on input 0 into a StateArray, as new frames at the end or, once
 * SetStaticFrameIndex has chosen one, over a single fixed frame. DoProcess writes nothing if the
 * input is missing or no array is set.
 */
#include <Corvane/StateArray.h>
#include <Corvane/StateArrayBox.h>

#include "BoxInputs.h"

#include <System/BoxIO.h>
#include <Utils/DorvanAssert.h>

namespace dorvan {
namespace kel {
namespace corvane {

struct StateArrayBoxImpl
{
    // Not owned: the box does not delete it, so it must stay alive while the box processes.
    StateArray* array;
    int staticFrameIndex = -1;
};

StateArrayBox::StateArrayBox(StateArray* array)
    : m_Impl(new StateArrayBoxImpl{array})
{
    AddInput(new system::BoxIO(0, 0, -1));
    SetAutoConfigure(true);
}

StateArrayBox::~StateArrayBox() = default;

StateArray* StateArrayBox::GetStateArray()
{
    return m_Impl->array;
}

bool StateArrayBox::SetStateArray(StateArray* array)
{
    m_Impl->array = array;
    return true;
}

bool StateArrayBox::SetStaticFrameIndex(int index)
{
    if (!utils::DorvanAssert(index >= -1, QStringLiteral("StateArrayBox::SetStaticFrameIndex"),
                             QStringLiteral("The index must be -1 (non static) or >= 0"), QString()))
        return false;
    m_Impl->staticFrameIndex = index;
    return true;
}

bool StateArrayBox::AutoConfigure(const system::BoxIO*)
{
    return true;
}

void StateArrayBox::DoProcess()
{
    const QList<QVariant>* input = GetInputBuffer(0);
    if (!HasInput(input, INPUT_MISSING) ||
        !utils::DorvanAssert(m_Impl->array != nullptr, QStringLiteral("DoProcess()"),
                             QStringLiteral("There is no state array to write into.")))
        return;
    StateArray& array = *m_Impl->array;
    const int frame = m_Impl->staticFrameIndex;
    // With a static frame, several values in one input overwrite one another and the last stays.
    for (const QVariant& value : *input) {
        if (frame < 0) {
            array.PushBack(value, 0);
            continue;
        }
        // New frames take the state's default value.
        if (frame >= array.GetSize())
            array.Resize(frame + 1, QVariant());
        // SetValue throws for a frame past the end, so growing comes first.
        array.SetValue(frame, value, 0);
    }
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
