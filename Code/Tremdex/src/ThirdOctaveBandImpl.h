#pragma once

#include <Tremdex/SpectrumWorkspace.h>
#include <Tremdex/ThirdOctaveBand.h>

#include <functional>

namespace dorvan {
namespace quor {
namespace tremdex {

class ThirdOctaveBandImpl
{
public:
    // The samples, or their count and the function that writes them.
    QVector<double> samples;
    qint64 count = 0;
    std::function<void(double*)> read;
    unsigned int samplingFrequency = 0;
    int order = 0;                 // <= 0: no band-pass filter
    double lowerFrequency = 0.0;   // Hz, band-pass edge and lowest band centre kept
    double upperFrequency = 0.0;   // Hz, likewise upwards
    WindowFilterCalculator::FilterWindowType windowType = WindowFilterCalculator::NO_WINDOW;
    QVector<QPointF> bands;        // the last Calculate
    SpectrumWorkspace* workspace = nullptr; // not owned; null: buffers of each call's own

    // The samples as one vector, written by `read` when they are not held.
    QVector<double> Samples() const
    {
        if (!read)
            return samples;
        QVector<double> written(static_cast<int>(count));
        if (count > 0)
            read(written.data());
        return written;
    }
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
