#pragma once

namespace dorvan {
namespace kel {
namespace utils {
namespace types {

// Tags that mark a validator's constructor argument as a lower or an upper bound, so
// that (min, max, noMin) and (min, max, noMax) are different constructors.
struct MinType
{
};
struct MaxType
{
};

template <class Kind, class T>
struct Bound
{
    explicit Bound(const T& bound)
        : value(bound)
    {
    }

    T value;
};

} // namespace types
} // namespace utils
} // namespace kel
} // namespace dorvan
