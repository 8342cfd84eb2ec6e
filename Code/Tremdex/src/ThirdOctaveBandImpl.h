#pragma once

#include <Tremdex/SpectrumWorkspace.h>
#include <Tremdex/ThirdOctaveBand.h>

#include <Tremdex/ParallelWork.h>

#include <algorithm>
#include <atomic>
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
    std::function<bool(double)> progress;   // null: never stopped
    double done = 0.0;                      // the fraction last reported
    bool stopped = false;

    // The samples are read, windowed and summed this many at a time, a call to `progress`
    // before each stretch: a few milliseconds of work on all threads, a few tens on one.
    static constexpr qint64 Stretch = qint64(1) << 21;

    // At the start of each calculation.
    void Start()
    {
        done = 0.0;
        stopped = false;
    }

    // Reports `fraction` done (never less than already reported); false once told to stop.
    bool GoOn(double fraction)
    {
        if (stopped)
            return false;
        done = std::max(done, std::min(1.0, fraction));
        if (progress && !progress(done))
            stopped = true;
        return !stopped;
    }

    // body(first, end) over [0, n) in parts shared among `threads`, each part a piece at a
    // time, the pieces of all the parts together a stretch of values; the fraction done goes
    // from `from` to `to` on the way, told by the calling thread's part after each of its pieces
    // (the others look at its answer after each of theirs), so the threads meet only once.
    // False when stopped. `unit` values make one index of the body (a block of a sum): the
    // pieces and the share of the threads are counted in values.
    template <class Body>
    bool InStretches(qint64 n, double from, double to, int threads, const Body& body, qint64 unit = 1)
    {
        if (!GoOn(from))
            return false;
        const int parts = n * unit < (qint64(1) << 16) ? 1 : std::max(1, threads);
        const qint64 piece = std::max<qint64>(1, Stretch / unit / parts);
        std::atomic<bool> stop{false};
        ParallelFor(parts, n, [&](qint64 begin, qint64 end) {
            for (qint64 first = begin; first < end && !stop.load(std::memory_order_relaxed); first += piece) {
                const qint64 last = std::min(end, first + piece);
                body(first, last);
                // Part 0 runs on the calling thread, the only one that tells.
                if (begin == 0 && last < end && !GoOn(from + (to - from) * double(last) / double(end)))
                    stop.store(true, std::memory_order_relaxed);
            }
        });
        if (stop.load())
            return false;
        return GoOn(to);
    }

    // The `count` samples into `destination`, however they are given. False when stopped.
    bool ReadInto(double* destination, double from, double to, int threads)
    {
        if (readRange)
            return InStretches(count, from, to, threads, [this, destination](qint64 first, qint64 end) {
                readRange(destination + first, first, end - first);
            });
        if (read) {
            if (!GoOn(from))
                return false;
            read(destination);
            return GoOn(to);
        }
        const double* given = samples.constData();
        return InStretches(count, from, to, threads, [given, destination](qint64 first, qint64 end) {
            std::copy(given + first, given + end, destination + first);
        });
    }
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
