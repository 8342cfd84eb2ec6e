/*
 * Wraps one staged write to a StateArray: construction stages the value, Apply moves it into its
 * frame, Revert drops it.
 */
#include <Corvane/StateArray.h>
#include <Corvane/StateUpdateTask.h>

#include "CorvaneErrors.h"

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

struct StateUpdateTaskImpl
{
    int index;
    StateArraySPtr array;
};

StateUpdateTask::StateUpdateTask(StateArraySPtr array, int index, const QVariant& value)
{
    if (!array)
        Throw<std::invalid_argument>(QStringLiteral("State array should not be NULL."));
    if (index >= array->GetSize())
        Throw<std::invalid_argument>(QStringLiteral("Invalid index value."));
    // Stricter than SetCachedValue, which converts: an int for a double state is refused here.
    if (value.userType() != array->GetStateType().GetType())
        Throw<std::invalid_argument>(QStringLiteral("Invalid value type."));
    m_Impl.reset(new StateUpdateTaskImpl{index, array});
    array->SetCachedValue(index, value, StateArray::DERIVED_TIMESTAMP);
}

// Copies refer to the same array and index, hence to the same staged write: once one is applied or
// reverted, the other finds nothing left.
StateUpdateTask::StateUpdateTask(const StateUpdateTask& other)
    : m_Impl(new StateUpdateTaskImpl(*other.m_Impl))
{
}

StateUpdateTask& StateUpdateTask::operator=(const StateUpdateTask& other)
{
    *m_Impl = *other.m_Impl;
    return *this;
}

StateUpdateTask::~StateUpdateTask() = default;

void StateUpdateTask::Apply()
{
    m_Impl->array->ApplyCache(m_Impl->index);
}

void StateUpdateTask::Revert()
{
    m_Impl->array->ClearCache(m_Impl->index);
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
