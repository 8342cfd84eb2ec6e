#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace dorvan {
namespace kel {
namespace utils {
namespace types {

// The timestamp of one frame of a time-sampled value. Signals spell it
// "kel::utils::types::TimeStamp", the alias under which Utils registers it.
typedef quint64 TimeStamp;

} // namespace types
} // namespace utils
} // namespace kel
} // namespace dorvan
