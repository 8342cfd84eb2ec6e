#pragma once

#include <Tremdex/ThirdOctaveBand.h>

namespace dorvan {
namespace quor {
namespace tremdex {

class ThirdOctaveBandImpl
{
public:
    QVector<double> samples;
    unsigned int samplingFrequency = 0;
    int order = 0;                 // <= 0: no band-pass filter
    double lowerFrequency = 0.0;   // Hz, band-pass edge and lowest band centre kept
    double upperFrequency = 0.0;   // Hz, likewise upwards
    WindowFilterCalculator::FilterWindowType windowType = WindowFilterCalculator::NO_WINDOW;
    QVector<QPointF> bands;        // the last Calculate
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
