#pragma once

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/TremdexExport.h>
#include <Utils/UnitValue.h>

#include <QString>

#include <boost/shared_ptr.hpp>

namespace dorvan {
namespace quor {
namespace tremdex {

// One channel of a DataLOG header. The reader and the channel dialog share it: the dialog
// sets `direction` and `unit`, the sample read uses them.
struct TREMDEX_EXPORT DataLOGFileChannelDescriptor
{
    QString title;
    // Bit number 0 to 7 in the recorded mask and the channel id in the recording; -1 for
    // the digital channel.
    int channelNumber = -1;
    unsigned int period = 0;
    int parameter2 = 0;
    int multiplier = 0;
    int offset = 0;
    int exponent = 0;
    int zero = -1;
    // The scaled value of a raw sample 4000.
    double fullScale = 0.0;
    int sampleCount = -1;
    int samplingRate = 0;
    bool isDigital = false;
    dorvan::kel::utils::UnitValue::Unit unit = dorvan::kel::utils::UnitValue::METERSECONDSQUARED;
    AcquisitionData::ChannelDirection direction = AcquisitionData::NO_DIRECTION;

    // Stores the period code and derives the rate: with bit 15 set the low 15 bits are
    // microseconds, else the code counts half-milliseconds; 0 means 5000 Hz and 3 means
    // 2500 Hz. A microsecond period of 0 gives the rate 0.
    void SetPeriod(unsigned int code);
    // "g" (any case) is GRAVITY, "m/s/s" METERSECONDSQUARED, anything else INVALID_UNIT.
    void SetUnit(const QString& text);
};

typedef boost::shared_ptr<DataLOGFileChannelDescriptor> DataLOGFileChannelDescriptorSPtr;

} // namespace tremdex
} // namespace quor
} // namespace dorvan
