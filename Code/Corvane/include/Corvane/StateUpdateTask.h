#pragma once

#include <Corvane/CorvaneTypes.h>

#include <QVariant>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

struct StateUpdateTaskImpl;

// One staged write into a frame of a state array: the constructor stages the value with a
// derived timestamp, Apply makes it visible with its signals, Revert drops it. The task
// holds no value of its own: it applies whatever is staged for its frame when it runs.
class CORVANE_EXPORT StateUpdateTask
{
public:
    // Throws DorvanException<std::invalid_argument> for a null array, an index past the
    // frames, a value not of the array's exact type (no conversion is tried), and whatever
    // the array refuses when staging.
    StateUpdateTask(StateArraySPtr array, int index, const QVariant& value);
    StateUpdateTask(const StateUpdateTask& other);
    StateUpdateTask& operator=(const StateUpdateTask& other);
    ~StateUpdateTask();

    void Apply();
    void Revert();

private:
    std::unique_ptr<StateUpdateTaskImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
