#pragma once

#include <QArrayData>
#include <QString>
#include <QtGlobal>

#include <limits>

namespace dorvan {
namespace quor {
namespace tremdex {
namespace detail {

// Qt 5 keeps a container's allocation size in an int: a QVector's header and elements
// together stay below 2^31 bytes, and a larger one throws std::bad_alloc. 8 hours of
// hand-arm data at 5 kHz (144 M samples) still fit as doubles, but their complex spectrum
// (2.3 GB) does not. The calculators check the sizes of their results against these limits
// before they allocate anything, and refuse what would not fit.

// The largest number of T a QVector can hold.
template <class T>
constexpr qint64 MaxVectorSize()
{
    // QArrayData::allocate: the header, padded to T's alignment when that is stricter.
    constexpr qint64 header = qint64(sizeof(QArrayData)) +
                              (alignof(T) > alignof(QArrayData) ? qint64(alignof(T) - alignof(QArrayData)) : 0);
    return (qint64(std::numeric_limits<int>::max()) - header) / qint64(sizeof(T));
}

template <class T>
constexpr bool FitsInVector(qint64 count)
{
    return count >= 0 && count <= MaxVectorSize<T>();
}

// The text of a refusal: "The input of <n> samples is too long: its <what> of <count> values
// would exceed the largest vector (<max> values)".
template <class T>
QString TooLongText(qint64 samples, const char* what, qint64 count)
{
    return QStringLiteral("The input of %1 samples is too long: its %2 of %3 values would exceed the largest "
                          "vector (%4 values)")
        .arg(samples)
        .arg(QLatin1String(what))
        .arg(count)
        .arg(MaxVectorSize<T>());
}

} // namespace detail
} // namespace tremdex
} // namespace quor
} // namespace dorvan
