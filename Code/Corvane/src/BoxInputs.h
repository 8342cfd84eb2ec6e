#pragma once

#include <Utils/DorvanAssert.h>

#include <QList>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace corvane {

// The inputs of the modelling boxes. A missing input (not connected) is reported and the box
// then writes nothing.

constexpr char INPUT_MISSING[] = "InputList cannot be null.";

// Whether the input has a buffer; a warning when not.
inline bool HasInput(const QList<QVariant>* input, const char* message)
{
    return utils::DorvanAssert(input != nullptr, QStringLiteral("DoProcess()"), QLatin1String(message));
}

// Value i of an input, an invalid value (reading as 0) past its end.
inline QVariant ValueAt(const QList<QVariant>& input, int i)
{
    return i < input.size() ? input.at(i) : QVariant();
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
