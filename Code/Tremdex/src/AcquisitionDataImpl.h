/*
 * Plain storage for one recording: acceleration channels in a map that iterates in ascending key
 * order, and digital samples with a frequency of their own.
 */
#pragma once

#include <Tremdex/AcquisitionData.h>

namespace dorvan {
namespace quor {
namespace tremdex {

struct AccelerationChannel
{
    AcquisitionData::ChannelDirection direction = AcquisitionData::NO_DIRECTION;
    QVector<double> samples;
};

class AcquisitionDataImpl
{
public:
    double samplingFrequency = 0.0;
    QMap<int, AccelerationChannel> channels;
    QVector<short> digitalSamples;
    unsigned int digitalFrequency = 0;
    QString title;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
