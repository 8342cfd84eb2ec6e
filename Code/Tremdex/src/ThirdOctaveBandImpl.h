#pragma once

#include <Tremdex/SpectrumWorkspace.h>
#include <Tremdex/ThirdOctaveBand.h>

#include <Tremdex/ParallelWork.h>

#include <algorithm>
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
    std::function<void(double*, qint64, qint64)> readRange;
    unsigned int samplingFrequency = 0;
    int order = 0;                 // <= 0: no band-pass filter
    double lowerFrequency = 0.0;   // Hz, band-pass edge and lowest band centre kept
    double upperFrequency = 0.0;   // Hz, likewise upwards
    WindowFilterCalculator::FilterWindowType windowType = WindowFilterCalculator::NO_WINDOW;
    QVector<QPointF> bands;        // the last Calculate
    SpectrumWorkspace* workspace = nullptr; // not owned; null: buffers of each call's own
    ComputationProgress progress;           // of the calculation under way

    // The fraction done of the calculation (0 to 1), and the ask.
    void Report(double fraction) const { progress.Report(fraction); }

    // body(first, end) over [0, n) through the piece loop on `threads` threads, the fraction
    // done going from `from` to `to` on the way. `unit` values make one index of the body (a
    // block of a sum), each value some units of work as simple passes cost.
    template <class Body>
    void InStretches(qint64 n, double from, double to, int threads, const Body& body, qint64 unit = 1) const
    {
        const int parts = n * unit < (qint64(1) << 16) ? 1 : std::max(1, threads);
        ParallelForEachPiece(parts, progress.Stage(from, to), n, unit, body);
    }

    // The `count` samples into `destination`, however they are given.
    void ReadInto(double* destination, double from, double to, int threads) const
    {
        if (readRange) {
            InStretches(count, from, to, threads, [this, destination](qint64 first, qint64 end) {
                readRange(destination + first, first, end - first);
            });
        } else if (read) {
            Report(from);
            read(destination);
            Report(to);
        } else {
            const double* given = samples.constData();
            InStretches(count, from, to, threads, [given, destination](qint64 first, qint64 end) {
                std::copy(given + first, given + end, destination + first);
            });
        }
    }
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
