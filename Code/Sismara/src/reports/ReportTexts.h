#pragma once

#include <Tremdex/AcquisitionData.h>

#include <QString>
#include <QStringList>

namespace dorvan {
namespace quor {
namespace sismara {
namespace reporttexts {

// Ends a printed page after a report part.
const QString PAGE_BREAK = QStringLiteral("<p style=\"page-break-after:always !important;\"></p>");

// Numbers a report formats itself: fixed point with two (four) decimals, or Qt's shortest form.
inline QString F2(double value) { return QString::number(value, 'f', 2); }
inline QString F4(double value) { return QString::number(value, 'f', 4); }
inline QString G(double value) { return QString::number(value); }

// "X", "Y", "Z" for 1, 2, 3; empty otherwise.
inline QString DirectionName(int direction)
{
    if (direction < 1 || direction > 3)
        return QString();
    return tremdex::AcquisitionData::ACCELERATION_DIRECTION.value(
        static_cast<tremdex::AcquisitionData::ChannelDirection>(direction));
}

inline QStringList DirectionNames() { return {DirectionName(1), DirectionName(2), DirectionName(3)}; }

// Whether the recording has a channel of that direction: the data of a direction it lacks are
// empty and are not written.
inline bool HasDirection(const tremdex::AcquisitionDataSPtr& recording, int direction)
{
    return recording && recording->GetDataDirections().contains(
                            static_cast<tremdex::AcquisitionData::ChannelDirection>(direction));
}

} // namespace reporttexts
} // namespace sismara
} // namespace quor
} // namespace dorvan
