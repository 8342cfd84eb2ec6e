// What the parts of the weighted-acceleration summaries share: the private state, an axis'
// inputs and cache, the band weighting, the piece loop and its costs, the segments of a
// selection and the memory gate that the evaluation's work waits at, and the functions that one
// part defines and another calls.
#pragma once

#include <Sismara/weighted/WeightedAccelerationSummaries.h>

#include <Tremdex/ParallelWork.h>
#include <Tremdex/SpectrumBuffer.h>
#include <Tremdex/SpectrumWorkspace.h>

#include <QVector>
#include <QRectF>

#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;
using tremdex::SpectrumBuffer;

namespace summariesdetail {

// The first band centre that the frequency weighting reads: 0.1 Hz in the whole-body list.
inline const int FirstWeightedBand = 7;

// Spectral content below this frequency is removed by every weighting.
inline const double LowestWeightedFrequency = 0.1;

// A one-third-octave weighting applied as a step function of frequency. Every frequency
// belongs to exactly one band, the boundaries lying at the geometric means of neighbouring
// nominal centres; the nominal edges fc 2^(+-1/6) would leave gaps (6.3 Hz ends at 7.07 Hz,
// 8 Hz starts at 7.13 Hz) and overlaps (1 Hz reaches 1.122 Hz, 1.25 Hz starts at 1.114 Hz).
// Below the first band (and below 0.1 Hz) and above the last band centre the weight is 0.
class BandWeighting
{
public:
    BandWeighting(const QVector<double>& centres, const QVector<double>& weights)
    {
        for (int j = FirstWeightedBand; j < centres.size() && j < weights.size(); ++j) {
            const double centre = centres[j];
            if (!(centre > 0.0))
                continue; // an unused entry of the list
            const double lower = m_Bands.empty() ? std::max(LowestWeightedFrequency, centre * std::pow(2.0, -1.0 / 6.0))
                                                 : std::sqrt(m_Top * centre);
            m_Bands.push_back({lower, weights[j]});
            m_Top = centre;
        }
    }

    // The weight at frequency f: that of the last band whose lower boundary is at or below f.
    double WeightAt(double f) const
    {
        if (m_Bands.empty() || !(f >= m_Bands.front().lower && f <= m_Top))
            return 0.0;
        const auto after = std::upper_bound(m_Bands.cbegin(), m_Bands.cend(), f,
                                            [](double value, const Band& band) { return value < band.lower; });
        return (after - 1)->weight;
    }

private:
    struct Band
    {
        double lower;
        double weight;
    };
    std::vector<Band> m_Bands;
    double m_Top = 0.0;
};

// What a value costs in the passes below, in units of work (Utils/ParallelWork.h): a weight or
// an absolute value with its sums some 2 units, a long double sum some 8, a value written to
// fresh memory some 32 (a page of 512 values is a fault of the operating system, some 10
// microseconds or more on the virtual machines this is measured on).
const qint64 SimpleValueCost = 2;
const qint64 LongSumValueCost = 8;
const qint64 FreshValueCost = 32;

// The passes that share their values among `threads` (the first's range on the calling
// thread): the piece loop on them, each index `unitsPerIndex` units of work.
template <class Body>
void InPieces(int threads, const ComputationProgress& progress, qint64 count, qint64 unitsPerIndex, const Body& body)
{
    tremdex::ParallelForEachPiece(threads, progress, count, unitsPerIndex, body);
}

// Exactly the same time ranges (QRectF's == forgives a relative 1e-12, which can move a
// range's first sample).
inline bool SameEdges(const QVector<QRectF>& a, const QVector<QRectF>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const QRectF& x, const QRectF& y) {
        return x.left() == y.left() && x.right() == y.right();
    });
}

// Everything an axis' weighted signal and band spectrum are computed from. The recording and
// the axis' view are held weakly: a cache must not keep a closed file's samples alive.
struct AxisInputs
{
    boost::weak_ptr<AcquisitionData> recording;
    boost::weak_ptr<RawViewData> view;
    QVector<QRectF> selections;
    double offset = 0.0;
    ButterworthParameters band;
    QVector<double> weights;
    QVector<double> centres;
    double fs = 0.0;
    // The selection leaves samples of the axis out: its weighted signal and band spectrum are
    // worked out with the samples around its stretches (see SegmentsOf).
    bool context = false;

    bool SameSamples(const AxisInputs& other) const
    {
        const AcquisitionDataSPtr data = recording.lock();
        const RawViewDataSPtr axis = view.lock();
        return data && axis && data == other.recording.lock() && axis == other.view.lock()
               && SameEdges(selections, other.selections) && offset == other.offset && band == other.band
               && fs == other.fs;
    }
    // The weighted signal reads the samples, the band limit and the weighting.
    bool SameSignal(const AxisInputs& other) const
    {
        return SameSamples(other) && weights == other.weights && centres == other.centres && context == other.context;
    }
    // The band spectrum reads the samples and the band limit; never the FFT view's window.
    bool SameBands(const AxisInputs& other) const { return SameSamples(other) && context == other.context; }
};

// One axis as the last Calculate left it: the sums its weighted signal gave, and its
// unweighted band spectrum. The weighted signal (absolute values) is held only while the
// axis' running values are taken from it.
struct AxisCache
{
    AxisInputs signalInputs;
    bool signalKnown = false;
    bool evaluated = false; // false: fewer than MinimumSampleCount samples, or refused
    std::unique_ptr<SpectrumBuffer> weighted;
    qint64 n = 0;
    double peak = 0.0;
    double squares = 0.0;
    double fourths = 0.0; // the sum of a^4, divided by fs

    AxisInputs bandInputs;
    bool bandsKnown = false;
    QVector<QPointF> bands;

    void ForgetSignal()
    {
        signalKnown = false;
        evaluated = false;
        weighted.reset();
        n = 0;
        peak = squares = fourths = 0.0;
    }
};

// One stretch of an axis' selection: its first sample and its number of samples in the axis.
struct Stretch
{
    qint64 first;
    qint64 count;
};

// Samples [first, end) of an axis, band-limited and weighted as one, and the selected
// stretches cut out of them afterwards.
struct Segment
{
    qint64 first;
    qint64 end;
    std::vector<Stretch> stretches;
};

// Memory of the evaluation's work, in doubles: each piece of work waits for its turn (the
// order planned) and for room beside what is held, unless nothing else runs.
class MemoryGate
{
public:
    MemoryGate(double limit, double held)
        : m_Limit(limit)
        , m_Held(held)
    {
    }

    void Acquire(int turn, double doubles)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return turn == m_Turn && (m_Held + doubles <= m_Limit || m_Running == 0); });
        m_Held += doubles;
        ++m_Turn;
        ++m_Running;
        m_Changed.notify_all();
    }
    // A piece of work that ends without acquiring lets the next one have its turn.
    void Pass(int turn)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return turn == m_Turn; });
        ++m_Turn;
        m_Changed.notify_all();
    }
    void Release(double doubles)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held -= doubles;
        m_Changed.notify_all();
    }
    void Finish()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_Running;
        m_Changed.notify_all();
    }
    // The threads a piece of work may use now: its share of all.
    int Share(int threads) const { return std::max(1, threads / std::max(1, m_Running.load())); }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    const double m_Limit;
    double m_Held;
    int m_Turn = 0;
    std::atomic<int> m_Running{0};
};

// The doubles a piece of work holds in the gate, given back as it shrinks and when it ends
// (what it keeps excepted).
class GateTicket
{
public:
    GateTicket(MemoryGate& gate, int turn)
        : m_Gate(gate)
        , m_Turn(turn)
    {
    }
    ~GateTicket()
    {
        if (!m_Acquired) {
            m_Gate.Pass(m_Turn);
            return;
        }
        m_Gate.Release(m_Held - m_Kept);
        m_Gate.Finish();
    }
    GateTicket(const GateTicket&) = delete;
    GateTicket& operator=(const GateTicket&) = delete;

    void Acquire(double doubles)
    {
        m_Gate.Acquire(m_Turn, doubles);
        m_Acquired = true;
        m_Held = doubles;
    }
    // Now holds `doubles`, all of which stay held after the work.
    void ShrinkTo(double doubles, bool kept)
    {
        m_Gate.Release(m_Held - doubles);
        m_Held = doubles;
        m_Kept = kept ? doubles : 0.0;
    }
    int Share(int threads) const { return m_Gate.Share(threads); }

private:
    MemoryGate& m_Gate;
    const int m_Turn;
    bool m_Acquired = false;
    double m_Held = 0.0;
    double m_Kept = 0.0;
};

// The memory plan (WeightedAccelerationSummariesPlan.cpp).
std::vector<Segment> SegmentsOf(const RawViewData& view, qint64 size, double fs);
std::unique_ptr<SpectrumBuffer> NewBuffer(int direction, qint64 n, qint64 length, tremdex::SpectrumWorkspace* workspace);

// The per-axis computation (WeightedAccelerationSummariesNumerics.cpp).
void ComputeWeightedSignal(int direction, const RawViewData& view, const AxisInputs& inputs,
                           const BandWeighting& weighting, GateTicket& ticket, int threads, AxisCache& axis,
                           tremdex::SpectrumWorkspace* workspace, QVector<QPointF>* bands,
                           const ComputationProgress& progress);
QVector<QPointF> ComputeBands(const RawViewData& view, const AxisInputs& inputs, GateTicket& ticket, int threads,
                              const ComputationProgress& progress);
void ComputeWeightedSignalInContext(int direction, const RawViewData& view, const AxisInputs& inputs,
                                    const BandWeighting& weighting, GateTicket& ticket, int threads,
                                    AxisCache& axis, tremdex::SpectrumWorkspace* workspace,
                                    QVector<QPointF>* bands, const ComputationProgress& progress);
QVector<QPointF> ComputeBandsInContext(const RawViewData& view, const AxisInputs& inputs, GateTicket& ticket,
                                       int threads, const ComputationProgress& progress);

} // namespace summariesdetail

using summariesdetail::AxisCache;

class WeightedAccelerationSummariesImpl
{
public:
    QMap<int, double> peak;
    QMap<int, QVector<QPointF>> rmsTimeHistory;
    QMap<int, double> vdv;
    QMap<int, double> crestFactor;
    QMap<int, double> rms;
    QMap<int, double> mtvv;
    QMap<int, QVector<QPointF>> weightedSpectrum;
    // The band spectrum each weighted spectrum is made of, before its weighting factors.
    QMap<int, QVector<QPointF>> bandSpectrum;
    // Per axis 1 to 3 (index 0 to 2), whether the last Calculate's application weights it.
    bool weighted[3] = {true, true, true};
    FileAnalysisDataSPtr file;
    int application = 0;
    QVector<double> bands;
    double windowLength = 1.0;
    QVector<int> finishedDirections;
    std::mutex mutex;
    // A Calculate runs; a Calculate called meanwhile (from a receiver of the signals) is
    // remembered and run once the running one has ended.
    bool calculating = false;
    bool calculateAgain = false;
    // Calculating without signals (CalculateQuietly).
    bool quiet = false;

    // Values of the current Calculate.
    double fs = 0.0;
    int window = 0; // samples per time-history window
    QMap<int, double> factors; // k per axis
    double combinedMtvv = 0.0;

    // Per start of a one-second window, the sum of k^2 times each axis' running sum of
    // squares, added in axis order; held only while Calculate runs.
    std::vector<double> combinedSums;

    // Axes 1 to 3 (index 0 to 2) as the last Calculate left them.
    AxisCache axes[3];

    AcquisitionDataSPtr Recording() const
    {
        if (!file)
            return AcquisitionDataSPtr();
        if (file->GetAcquisitionData())
            return file->GetAcquisitionData();
        return file->GetRawData() ? file->GetRawData()->GetAcquisitionData() : AcquisitionDataSPtr();
    }

    RawViewDataSPtr View(int direction) const
    {
        const RawDataSPtr raw = file ? file->GetRawData() : RawDataSPtr();
        return raw ? raw->GetRawViewData(direction) : RawViewDataSPtr();
    }

    void ForgetAxes()
    {
        for (AxisCache& axis : axes) {
            axis.ForgetSignal();
            axis.bandsKnown = false;
            axis.bands.clear();
        }
    }
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
