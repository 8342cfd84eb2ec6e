#pragma once

#include <QObject>

namespace dorvan {
namespace kel {
namespace utils {

// A number kept inside a range, with the rules of Qt's spin boxes: a value is clamped into
// the range, a new minimum above the maximum raises the maximum with it (and the other way
// round), and a range given upside down keeps only its minimum. Each setter says whether
// the value moved, so that the manager can announce it.
template <class T>
struct RangedValue
{
    T value;
    T minimum;
    T maximum;

    bool SetValue(T v)
    {
        return Store(Clamp(v));
    }

    bool SetMinimum(T v)
    {
        minimum = v;
        if (maximum < minimum)
            maximum = minimum;
        return Store(Clamp(value));
    }

    bool SetMaximum(T v)
    {
        maximum = v;
        if (minimum > maximum)
            minimum = maximum;
        return Store(Clamp(value));
    }

    bool SetRange(T low, T high)
    {
        minimum = low;
        maximum = high < low ? low : high;
        return Store(Clamp(value));
    }

private:
    T Clamp(T v) const
    {
        if (v < minimum)
            return minimum;
        if (v > maximum)
            return maximum;
        return v;
    }

    bool Store(T v)
    {
        if (v == value)
            return false;
        value = v;
        return true;
    }
};

} // namespace utils
} // namespace kel
} // namespace dorvan

namespace dorvan {
namespace kel {
namespace utils {

class QtProperty;

// Runs `change` on one property's range and announces what moved: the range first, so
// that editors take the new bounds before the clamped value.
template <class Manager, class T, class Change>
void ChangeRange(Manager* manager, QtProperty* property, RangedValue<T>& data, Change change)
{
    const T oldMinimum = data.minimum;
    const T oldMaximum = data.maximum;
    const bool moved = change(data);
    if (data.minimum != oldMinimum || data.maximum != oldMaximum)
        emit manager->rangeChanged(property, data.minimum, data.maximum);
    if (moved) {
        emit manager->propertyChanged(property);
        emit manager->valueChanged(property, data.value);
    }
}

} // namespace utils
} // namespace kel
} // namespace dorvan
