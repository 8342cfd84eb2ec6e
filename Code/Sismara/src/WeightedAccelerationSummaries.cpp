#include <Sismara/WeightedAccelerationSummaries.h>

#include <Sismara/SamplingRateNote.h>

#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ParallelWork.h>
#include <Tremdex/SpectrumBuffer.h>
#include <Tremdex/SpectrumWorkspace.h>
#include <Tremdex/ThirdOctaveBand.h>
#include <Utils/DorvanAssert.h>

#include <QEvent>
#include <QScopeGuard>
#include <QThread>
#include <QtDebug>

#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;
using tremdex::ParallelFor;
using tremdex::SpectrumBuffer;
using kel::utils::DorvanAssert;

namespace {

// The first band centre that the frequency weighting reads: 0.1 Hz in the whole-body list.
const int FirstWeightedBand = 7;

// Spectral content below this frequency is removed by every weighting.
const double LowestWeightedFrequency = 0.1;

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

// An incomplete band limit (an order, a cut-off of 0, or the cut-offs reversed) switches it
// off, as in the FFT view.
bool IsComplete(const ButterworthParameters& band)
{
    return band.order > 0 && band.lowCutOff > 0 && band.highCutOff > 0 && band.lowCutOff < band.highCutOff;
}

bool operator==(const ButterworthParameters& a, const ButterworthParameters& b)
{
    return a.order == b.order && a.lowCutOff == b.lowCutOff && a.highCutOff == b.highCutOff;
}

// Exactly the same time ranges (QRectF's == forgives a relative 1e-12, which can move a
// range's first sample).
bool SameEdges(const QList<QRectF>& a, const QList<QRectF>& b)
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
    QList<QRectF> selections;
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

// The upper band limit that the band spectrum uses: 0 with an order stands for half the
// sampling frequency there.
double BandSpectrumUpper(const ButterworthParameters& band, double fs)
{
    return (band.highCutOff == 0.0 && static_cast<int>(band.order) > 0) ? double(static_cast<unsigned int>(fs) / 2)
                                                                        : band.highCutOff;
}

// The band spectrum of `samples` band-limited samples in `transformed` (their unscaled,
// unwindowed transform zero-padded to its length; null: a band limit that left none, and every
// band reads 0), as the FFT view values its bands: bands outside the band limit read 0.
QVector<QPointF> BandsOf(const SpectrumBuffer* transformed, qint64 samples, const AxisInputs& inputs, int threads)
{
    return tremdex::ThirdOctaveBand::AmplitudeBands(transformed, samples, 1.0, static_cast<unsigned int>(inputs.fs),
                                                    inputs.band.lowCutOff, BandSpectrumUpper(inputs.band, inputs.fs),
                                                    threads);
}

// Band-limits `n` samples at `a` in place from rest, with the complete band limit of `inputs`,
// a piece at a time, reported to `progress` and asked between. False when the filter refuses
// the band limit (it has logged why).
bool BandLimit(const AxisInputs& inputs, double* a, qint64 n, const ComputationProgress& progress)
{
    const tremdex::ButterworthFilterCalculator filter(static_cast<int>(inputs.band.order), inputs.band.lowCutOff,
                                                      inputs.band.highCutOff);
    return filter.CalculateInPlace(a, n, static_cast<int>(inputs.fs), 0, 0.0, 0.0, progress);
}

// The selected samples of `view` into `a`, each selected stretch's mean taken out
// (RawViewData::ReadMeanFreeData), then band-limited from rest when the band limit is complete.
// Every weighting passes nothing at 0 Hz, so a constant (gravity on a DC-coupled sensor's
// vertical axis, a zero drift, the offset) must change no result; left in, the band limit would
// turn it into a step, and the zero-padded transform into edges, which the weighting passes.
// `threads` read a part each: a full shift's buffer is fresh memory, whose first writing costs
// more than the copy. False when the filter refuses the band limit (it has logged why).
bool ReadBandLimited(const RawViewData& view, const AxisInputs& inputs, double* a, qint64 n, int threads,
                     const ComputationProgress& progress)
{
    const QVector<double> means = view.GetSelectionMeans(threads, progress.Stage(0.0, 0.2));
    InPieces(n < (qint64(1) << 20) ? 1 : threads, progress.Stage(0.2, 0.4), n, FreshValueCost,
             [&view, &means, a](qint64 begin, qint64 end) { view.ReadMeanFreeData(a + begin, begin, end - begin, means); });
    if (!IsComplete(inputs.band))
        return true;
    return BandLimit(inputs, a, n, progress.Stage(0.4, 1.0));
}

// The samples of the axis around each selected stretch that its weighted signal is worked out
// with, on either side, in seconds. A stretch band-limited and weighted on its own starts
// from rest: a steady vibration would show there a start-up it never had (a sine's crest
// factor 2 instead of 1.41), and the transform's edges ring into the stretch from both ends.
// Evaluated as a measurement window on a signal that was band-limited and weighted with the
// recording around it, as by an instrument already running, the stretch gives what the same
// stretch cut from the whole recording's weighted signal gives. The weighting is a step
// function of frequency whose impulse response falls off only as 1/t: 60 s, six periods of
// the lowest weighted band (0.1 Hz), bring broadband content crowding a band edge within
// 0.6 % of an endless recording's values, a steady tone within 0.01 %. Where the recording
// starts or ends there is nothing to settle on.
const double ContextSeconds = 60.0;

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

// The stretches of the axis' selection, each widened by the context on both sides within the
// `size` samples of the axis; stretches whose widened ranges meet share one segment, so no
// sample is weighted twice and the segments together are at most the axis.
std::vector<Segment> SegmentsOf(const RawViewData& view, qint64 size, double fs)
{
    const QVector<qint64> starts = view.GetSelectionSampleStarts();
    const QVector<qint64> counts = view.GetSelectionSampleCounts();
    const qint64 context = qint64(std::ceil(ContextSeconds * fs));
    std::vector<Segment> segments;
    for (int k = 0; k < starts.size() && k < counts.size(); ++k) {
        if (counts[k] <= 0)
            continue;
        const Stretch stretch{starts[k], counts[k]};
        const qint64 first = std::max<qint64>(0, stretch.first - context);
        const qint64 end = std::min(size, stretch.first + stretch.count + context);
        if (!segments.empty() && first <= segments.back().end) {
            segments.back().end = std::max(segments.back().end, end);
            segments.back().stretches.push_back(stretch);
        } else {
            segments.push_back({first, end, {stretch}});
        }
    }
    return segments;
}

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

// Weights the transform in `buffer` (bins of its length M, times 1/scale) bin by bin, each
// multiplied by its weight and `scale`, and transforms it back: its first N samples are then
// the weighted signal. The whole of them is one block: every bin is weighted (the inverse reads
// bins 0 .. M/2 and takes the upper half as their mirror image). Weighting fewer bins or
// keeping fewer samples would lose part of the signal's energy.
void WeightTransform(SpectrumBuffer& buffer, double fs, double scale, const BandWeighting& weighting, int threads,
                     const ComputationProgress& progress)
{
    const double resolution = fs / buffer.Length();
    std::complex<double>* bins = buffer.Bins();
    const SpectrumBuffer& spectrum = buffer;
    // A bin: its frequency, its band's weight found among the bands, a complex product.
    InPieces(threads, progress.Stage(0.0, 0.15), buffer.BinCount(), 16, [&](qint64 begin, qint64 end) {
        for (qint64 position = begin; position < end; ++position)
            bins[position] *= weighting.WeightAt(spectrum.BinAt(position) * resolution) * scale;
    });
    buffer.Inverse(threads, progress.Stage(0.15, 1.0));
}

// Weights the band-limited samples at buffer[0, n) in the buffer: zero-padded to its length,
// transformed (scaled), weighted and transformed back.
void WeightBins(SpectrumBuffer& buffer, qint64 n, double fs, const BandWeighting& weighting, int threads,
                const ComputationProgress& progress)
{
    buffer.ZeroFrom(n, threads, progress.Stage(0.0, 0.05));
    buffer.Forward(true, threads, progress.Stage(0.05, 0.5));
    WeightTransform(buffer, fs, 1.0, weighting, threads, progress.Stage(0.5, 1.0));
}

// The axis' weighted signal from the first N samples of `buffer`: kept as absolute values
// with their peak and sums, the buffer cut to them.
void KeepWeightedSignal(std::unique_ptr<SpectrumBuffer> buffer, qint64 n, double fs, int threads, AxisCache& axis,
                        const ComputationProgress& progress)
{
    // Absolute values, peak and the sums of squares and fourth powers, block by block; the
    // blocks' sums are added in order.
    double* a = buffer->Samples();
    const qint64 parts = tremdex::SumBlockCount(n);
    std::vector<double> peaks(std::size_t(parts), 0.0);
    std::vector<double> squares(std::size_t(parts), 0.0);
    std::vector<double> fourths(std::size_t(parts), 0.0);
    InPieces(threads, progress, parts, SimpleValueCost * tremdex::SumBlockLength, [&](qint64 firstPart, qint64 endPart) {
        for (qint64 part = firstPart; part < endPart; ++part) {
            double peak = 0.0;
            double square2 = 0.0;
            double square4 = 0.0;
            const qint64 end = std::min(n, (part + 1) * tremdex::SumBlockLength);
            for (qint64 i = part * tremdex::SumBlockLength; i < end; ++i) {
                const double value = std::abs(a[i]);
                a[i] = value;
                peak = std::max(peak, value);
                const double square = value * value;
                square2 += square;
                square4 += square * square;
            }
            peaks[std::size_t(part)] = peak;
            squares[std::size_t(part)] = square2;
            fourths[std::size_t(part)] = square4;
        }
    });
    for (qint64 part = 0; part < parts; ++part) {
        axis.peak = std::max(axis.peak, peaks[std::size_t(part)]);
        axis.squares += squares[std::size_t(part)];
        axis.fourths += fourths[std::size_t(part)];
    }
    axis.fourths /= fs;
    axis.n = n;
    // Only the N samples are read from here on.
    buffer->Shrink(n);
    axis.weighted = std::move(buffer);
    axis.evaluated = true;
}

// A buffer of `length` samples: the transform buffer of `workspace` when there is one (its
// memory already touched), else a new one. Null when there is no memory for it.
std::unique_ptr<SpectrumBuffer> NewBuffer(int direction, qint64 n, qint64 length, tremdex::SpectrumWorkspace* workspace)
{
    try {
        if (workspace)
            return workspace->TakeTransform(length);
        return std::unique_ptr<SpectrumBuffer>(new SpectrumBuffer(length));
    } catch (const std::bad_alloc&) {
        DorvanAssert(false, "WeightedAccelerationSummaries::Calculate",
                     QStringLiteral("Axis %1 is not evaluated: its %2 selected samples are too many to transform")
                         .arg(direction)
                         .arg(n),
                     "", 0);
        return nullptr;
    }
}

// The weighted signal of one axis whose whole is selected into `axis`: its samples, their mean
// taken out, band-limited, transformed zero-padded to M, weighted bin by bin and transformed
// back. With `bands`, the band spectrum is read from that transform before the weighting: the
// unwindowed transform of the whole selection, in which every selected moment counts alike as
// it does in the weighted RMS (a window, the FFT view's for instance, would weigh the middle of
// the recording and all but ignore its ends). A band limit the filter refuses leaves the axis
// not evaluated and every band at 0; a buffer that cannot be had leaves `bands` as it was.
void ComputeWeightedSignal(int direction, const RawViewData& view, const AxisInputs& inputs,
                           const BandWeighting& weighting, GateTicket& ticket, int threads, AxisCache& axis,
                           tremdex::SpectrumWorkspace* workspace, QVector<QPointF>* bands,
                           const ComputationProgress& progress)
{
    axis.ForgetSignal();
    axis.signalInputs = inputs;
    axis.signalKnown = true;
    const qint64 n = view.GetSelectedSampleCount();
    if (n < WeightedAccelerationSummaries::MinimumSampleCount)
        return;
    const double fs = inputs.fs;
    const qint64 m = tremdex::FFTSpectrumCalculator::PaddedLength(n);
    ticket.Acquire(double(m + 2));
    std::unique_ptr<SpectrumBuffer> buffer = NewBuffer(direction, n, m, workspace);
    if (!buffer)
        return;
    // The fractions are the shares of the time on one core for a full shift.
    if (!ReadBandLimited(view, inputs, buffer->Samples(), n, ticket.Share(threads), progress.Stage(0.0, 0.25))) {
        if (bands)
            *bands = BandsOf(nullptr, n, inputs, ticket.Share(threads));
        return;
    }
    buffer->ZeroFrom(n, ticket.Share(threads), progress.Stage(0.25, 0.27));
    buffer->Forward(false, ticket.Share(threads), progress.Stage(0.27, 0.5));
    if (bands)
        *bands = BandsOf(buffer.get(), n, inputs, ticket.Share(threads));
    WeightTransform(*buffer, fs, 1.0 / double(m), weighting, ticket.Share(threads), progress.Stage(0.52, 0.92));
    KeepWeightedSignal(std::move(buffer), n, fs, ticket.Share(threads), axis, progress.Stage(0.92, 1.0));
    ticket.ShrinkTo(double(n + 2), true);
}

// The band spectrum of an axis whose whole is selected, as ComputeWeightedSignal reads it, for
// an axis whose weighted signal is not worked out (too few samples, or known to be refused).
QVector<QPointF> ComputeBands(const RawViewData& view, const AxisInputs& inputs, GateTicket& ticket, int threads,
                              const ComputationProgress& progress)
{
    const qint64 n = view.GetSelectedSampleCount();
    if (n <= 0)
        return {};
    const qint64 m = tremdex::FFTSpectrumCalculator::PaddedLength(n);
    ticket.Acquire(double(m + 2));
    std::unique_ptr<SpectrumBuffer> buffer;
    try {
        buffer.reset(new SpectrumBuffer(m));
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!ReadBandLimited(view, inputs, buffer->Samples(), n, ticket.Share(threads), progress.Stage(0.0, 0.5)))
        return BandsOf(nullptr, n, inputs, ticket.Share(threads));
    buffer->ZeroFrom(n, ticket.Share(threads), progress.Stage(0.5, 0.55));
    buffer->Forward(false, ticket.Share(threads), progress.Stage(0.55, 0.95));
    QVector<QPointF> bands = BandsOf(buffer.get(), n, inputs, ticket.Share(threads));
    progress.Report(1.0);
    return bands;
}

// Copies the axis' samples x[first, first + count) to `a` with their mean taken out, `threads`
// sharing the work. A constant (gravity on a DC-coupled vertical axis, a zero offset) must
// change no result, and a band limit started from rest would turn it into a step. The view's
// offset is not added: the mean would take it out again.
void ReadCentred(const double* x, qint64 first, qint64 count, double* a, int threads,
                 const ComputationProgress& progress)
{
    const qint64 parts = tremdex::SumBlockCount(count);
    std::vector<long double> sums(std::size_t(parts), 0.0L);
    const int shared = count < (qint64(1) << 20) ? 1 : threads;
    InPieces(shared, progress.Stage(0.0, 0.7), parts, FreshValueCost * tremdex::SumBlockLength,
             [&](qint64 firstPart, qint64 endPart) {
        for (qint64 part = firstPart; part < endPart; ++part) {
            long double sum = 0.0L;
            const qint64 end = std::min(count, (part + 1) * tremdex::SumBlockLength);
            for (qint64 i = part * tremdex::SumBlockLength; i < end; ++i) {
                a[i] = x[first + i];
                sum += a[i];
            }
            sums[std::size_t(part)] = sum;
        }
    });
    long double total = 0.0L;
    for (const long double sum : sums)
        total += sum;
    const double mean = count > 0 ? static_cast<double>(total / count) : 0.0;
    InPieces(shared, progress.Stage(0.7, 1.0), count, SimpleValueCost, [a, mean](qint64 begin, qint64 end) {
        for (qint64 i = begin; i < end; ++i)
            a[i] -= mean;
    });
}

// An axis whose selection leaves samples of the axis out, worked out a segment at a time (its
// stretches with the context around them, SegmentsOf): each segment has its mean taken out and
// is band-limited from rest in the buffer that `buffer(segment)` gives (room for its samples),
// then `use(segment, samples)` takes what it needs of it. False when the filter refuses the
// band limit (it has logged why).
template <class Buffer, class Use>
bool ForEachBandLimitedSegment(const QVector<double>& samples, const std::vector<Segment>& segments,
                               const AxisInputs& inputs, int threads, const ComputationProgress& progress,
                               const Buffer& buffer, const Use& use)
{
    const bool limit = IsComplete(inputs.band);
    // Each segment its share of the progress by its length; of a segment's share, the reading
    // a fifth, the band limit a fifth and the use the rest.
    qint64 total = 0;
    for (const Segment& segment : segments)
        total += segment.end - segment.first;
    qint64 done = 0;
    for (const Segment& segment : segments) {
        const qint64 length = segment.end - segment.first;
        const ComputationProgress part =
            progress.Stage(double(done) / double(total), double(done + length) / double(total));
        done += length;
        double* a = buffer(segment);
        ReadCentred(samples.constData(), segment.first, length, a, threads, part.Stage(0.0, 0.2));
        if (limit && !BandLimit(inputs, a, length, part.Stage(0.2, 0.4)))
            return false;
        use(segment, a, part.Stage(0.4, 1.0));
    }
    return true;
}

// The band spectrum of an axis whose selection leaves samples of the axis out: its stretches as
// its weighted signal cuts them from the band-limited segments (ForEachBandLimitedSegment),
// joined in selection order in `joined`, zero-padded to M and transformed as one, unwindowed:
// every selected moment counts alike, as in the weighted RMS. A single segment is band-limited
// in `joined` itself (room for the segment and for M), its stretches moved to its front;
// several are band-limited in turn in `work` (room for the longest), `joined` having room for
// M. False when the filter refuses the band limit (it has logged why): every band then reads 0.
bool GatherBandsInContext(const QVector<double>& samples, const std::vector<Segment>& segments, qint64 n,
                          const AxisInputs& inputs, SpectrumBuffer& joined, double* work, int threads,
                          QVector<QPointF>& bands, const ComputationProgress& progress)
{
    const bool alone = segments.size() == 1;
    double* out = joined.Samples();
    qint64 written = 0;
    const bool limited = ForEachBandLimitedSegment(
        samples, segments, inputs, threads, progress.Stage(0.0, 0.6), [&](const Segment&) { return alone ? out : work; },
        [&](const Segment& segment, const double* limitedSamples, const ComputationProgress& part) {
            // Within one buffer each stretch moves towards its front, past what is already there.
            for (const Stretch& stretch : segment.stretches) {
                std::memmove(out + written, limitedSamples + (stretch.first - segment.first),
                             std::size_t(stretch.count) * sizeof(double));
                written += stretch.count;
            }
            part.Report(1.0);
        });
    if (!limited) {
        bands = BandsOf(nullptr, n, inputs, threads);
        return false;
    }
    // The joined stretches stay where they are.
    joined.Reset(tremdex::FFTSpectrumCalculator::PaddedLength(n));
    joined.ZeroFrom(written, threads, progress.Stage(0.6, 0.62));
    joined.Forward(false, threads, progress.Stage(0.62, 1.0));
    bands = BandsOf(&joined, written, inputs, threads);
    return true;
}

// The weighted signal of one axis whose selection leaves samples of the axis out, into `axis`:
// each segment is band-limited (ForEachBandLimitedSegment) and weighted as one, and its
// stretches are cut out of it and joined in selection order, as the selected samples are. A
// single segment is worked out in the buffer that keeps the signal, its stretches moved to its
// front; several take one more buffer, as long as the longest, in turn. With `bands`, the band
// spectrum is gathered first in the same buffers (GatherBandsInContext), which the segments are
// then read into again: no buffer of the selection's length is held beside them. A band limit
// the filter refuses leaves every band at 0; a buffer that cannot be had leaves `bands` as it
// was.
void ComputeWeightedSignalInContext(int direction, const RawViewData& view, const AxisInputs& inputs,
                                    const BandWeighting& weighting, GateTicket& ticket, int threads,
                                    AxisCache& axis, tremdex::SpectrumWorkspace* workspace,
                                    QVector<QPointF>* bands, const ComputationProgress& progress)
{
    axis.ForgetSignal();
    axis.signalInputs = inputs;
    axis.signalKnown = true;
    const qint64 n = view.GetSelectedSampleCount();
    if (n < WeightedAccelerationSummaries::MinimumSampleCount)
        return;
    const double fs = inputs.fs;
    // The recording's vector is shared, not copied.
    const QVector<double> samples = view.GetData();
    const std::vector<Segment> segments = SegmentsOf(view, samples.size(), fs);
    qint64 longest = 0;
    for (const Segment& segment : segments)
        longest = std::max(longest, tremdex::FFTSpectrumCalculator::PaddedLength(segment.end - segment.first));
    const bool alone = segments.size() == 1;
    // Several segments keep the signal in a buffer that can also hold the joined stretches
    // padded to M (M of the selection is no longer than that of a single segment around it).
    const qint64 keptLength = alone ? longest : tremdex::FFTSpectrumCalculator::PaddedLength(n);
    ticket.Acquire(double(keptLength + 2) + (alone ? 0.0 : double(longest + 2)));
    std::unique_ptr<SpectrumBuffer> kept = NewBuffer(direction, n, keptLength, workspace);
    if (!kept)
        return;
    std::unique_ptr<SpectrumBuffer> work;
    if (!alone) {
        work = NewBuffer(direction, n, longest, nullptr);
        if (!work)
            return;
    }
    const int share = ticket.Share(threads);
    if (bands) {
        if (!GatherBandsInContext(samples, segments, n, inputs, *kept, work ? work->Samples() : nullptr, share, *bands,
                                  progress.Stage(0.0, 0.3)))
            return;
        kept->Reset(keptLength);
    }
    SpectrumBuffer& buffer = alone ? *kept : *work;
    double* out = kept->Samples();
    qint64 written = 0;
    const ComputationProgress segmentsDone = progress.Stage(bands ? 0.3 : 0.0, 0.95);
    const bool limited = ForEachBandLimitedSegment(
        samples, segments, inputs, share, segmentsDone,
        [&](const Segment& segment) {
            if (!alone)
                buffer.Reset(tremdex::FFTSpectrumCalculator::PaddedLength(segment.end - segment.first));
            return buffer.Samples();
        },
        [&](const Segment& segment, const double*, const ComputationProgress& part) {
            WeightBins(buffer, segment.end - segment.first, fs, weighting, share, part);
            // Within one buffer each stretch moves towards its front, past what is already there.
            const double* weighted = buffer.Samples();
            for (const Stretch& stretch : segment.stretches) {
                std::memmove(out + written, weighted + (stretch.first - segment.first),
                             std::size_t(stretch.count) * sizeof(double));
                written += stretch.count;
            }
        });
    if (!limited)
        return;
    work.reset();
    KeepWeightedSignal(std::move(kept), written, fs, share, axis, progress.Stage(0.95, 1.0));
    ticket.ShrinkTo(double(written + 2), true);
}

// The band spectrum of an axis whose selection leaves samples of the axis out, as
// ComputeWeightedSignalInContext gathers it, for an axis whose weighted signal is not worked out
// (too few samples, or known to be refused). Empty when a buffer cannot be had.
QVector<QPointF> ComputeBandsInContext(const RawViewData& view, const AxisInputs& inputs, GateTicket& ticket,
                                       int threads, const ComputationProgress& progress)
{
    const qint64 n = view.GetSelectedSampleCount();
    if (n <= 0)
        return {};
    const QVector<double> samples = view.GetData();
    const std::vector<Segment> segments = SegmentsOf(view, samples.size(), inputs.fs);
    qint64 longest = 0;
    for (const Segment& segment : segments)
        longest = std::max(longest, segment.end - segment.first);
    const bool alone = segments.size() == 1;
    const qint64 m = tremdex::FFTSpectrumCalculator::PaddedLength(n);
    const qint64 joinedLength = alone ? std::max(longest, m) : m;
    ticket.Acquire(double(joinedLength + 2) + (alone ? 0.0 : double(longest)));
    std::unique_ptr<SpectrumBuffer> joined;
    std::unique_ptr<double[]> work;
    try {
        joined.reset(new SpectrumBuffer(joinedLength));
        if (!alone)
            work.reset(new double[std::size_t(longest)]);
    } catch (const std::bad_alloc&) {
        return {};
    }
    QVector<QPointF> bands;
    GatherBandsInContext(samples, segments, n, inputs, *joined, work.get(), ticket.Share(threads), bands, progress);
    return bands;
}

} // namespace

const int WeightedAccelerationSummaries::MinimumSampleCount;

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

    void EnsureHistorySize(int key, int points)
    {
        QVector<QPointF>& history = rmsTimeHistory[key];
        if (history.size() < points)
            history.resize(points);
    }
};

WeightedAccelerationSummaries::WeightedAccelerationSummaries(FileAnalysisDataSPtr data)
    : QObject(nullptr)
    , d(new WeightedAccelerationSummariesImpl)
{
    d->file = std::move(data);
}

WeightedAccelerationSummaries::~WeightedAccelerationSummaries() = default;

void WeightedAccelerationSummaries::Calculate()
{
    Calculate(ComputationProgress());
}

void WeightedAccelerationSummaries::Calculate(const ComputationProgress& progress)
{
    // Re-entered from a receiver of DoneCalculating, a second calculation would rebuild the
    // combined history under the running one and the running one's final signal would be
    // lost: it is deferred instead.
    if (d->calculating) {
        qInfo().noquote() << "WeightedAccelerationSummaries::Calculate - called while calculating; "
                             "it runs once the running calculation has ended";
        d->calculateAgain = true;
        return;
    }
    // Cleared on every way out: an exception that a caller catches (a failed allocation on a
    // long recording, a receiver that throws) must not leave every later Calculate deferred
    // behind a calculation that no longer runs.
    struct Running
    {
        WeightedAccelerationSummariesImpl& d;
        explicit Running(WeightedAccelerationSummariesImpl& impl)
            : d(impl)
        {
            d.calculating = true;
        }
        ~Running()
        {
            d.calculating = false;
            d.calculateAgain = false;
        }
    } running(*d);
    do {
        d->calculateAgain = false;
        CalculateOnce(progress);
    } while (d->calculateAgain);
}

void WeightedAccelerationSummaries::CalculateQuietly(const ComputationProgress& progress)
{
    d->quiet = true;
    const auto loud = qScopeGuard([this] { d->quiet = false; });
    Calculate(progress);
}

void WeightedAccelerationSummaries::CalculateOnce(const ComputationProgress& progress)
{
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        d->finishedDirections.clear();
    }
    d->peak.clear();
    d->rmsTimeHistory.clear();
    d->vdv.clear();
    d->rms.clear();
    d->mtvv.clear();
    d->weightedSpectrum.clear();
    d->bandSpectrum.clear();

    if (!d->file || !d->file->GetFFTData() || !d->file->GetPSDData())
        return;

    const AcquisitionDataSPtr recording = d->Recording();
    d->fs = recording ? recording->GetSamplingFrequency() : 0.0;
    const int length = recording ? static_cast<int>(recording->GetDataSize()) : 0;
    if (!DorvanAssert(d->fs >= 1.0, "WeightedAccelerationSummaries::Calculate",
                      "The recording has no sampling frequency", "", 0))
        return;
    // One window length in samples for the axes and for their combination.
    const double window = std::trunc(std::trunc(d->fs) * d->windowLength);
    if (!DorvanAssert(window >= 1.0, "WeightedAccelerationSummaries::Calculate",
                      "The window is shorter than one sample", "", 0))
        return;
    if (!DorvanAssert(window <= std::numeric_limits<int>::max(), "WeightedAccelerationSummaries::Calculate",
                      "The window is too long", "", 0))
        return;
    d->window = static_cast<int>(window);

    const int points = length / d->window;
    for (int key = 1; key <= SumDirection; ++key)
        d->rmsTimeHistory[key] = QVector<QPointF>(points, QPointF(0.0, 0.0));
    for (int direction = 1; direction <= 3; ++direction)
        d->mtvv[direction] = 0.0;
    // The combined running sums are not kept past the calculation, cancelled or not.
    const auto release = qScopeGuard([this] {
        d->combinedSums.clear();
        d->combinedSums.shrink_to_fit();
    });
    progress.Report(0.0);
    try {
        // Each axis' time history and running RMS are made from its weighted signal as soon as
        // it is worked out.
        CalculateAxes(progress.Stage(0.0, 0.95));
        CalculateCombinedMtvv(progress.Stage(0.95, 1.0));
    } catch (const tremdex::ComputationStopped&) {
        // Cancelled within an axis: what its cache holds was not worked out to its end.
        d->ForgetAxes();
        throw;
    }
    for (int direction = 1; direction <= 3; ++direction) {
        if (!d->weighted[direction - 1]) {
            // Not a measurement of no vibration: no value at all, which is said "n/a".
            const double none = std::numeric_limits<double>::quiet_NaN();
            for (QMap<int, double>* values : {&d->peak, &d->vdv, &d->crestFactor, &d->rms, &d->mtvv})
                values->insert(direction, none);
            QVector<QPointF>& history = d->rmsTimeHistory[direction];
            for (int i = 0; i < history.size(); ++i)
                history[i] = QPointF(i * d->windowLength, none);
            continue;
        }
        const AxisCache& axis = d->axes[direction - 1];
        const double rms = axis.evaluated ? std::sqrt(axis.squares / axis.n) : 0.0;
        d->peak[direction] = axis.peak;
        d->vdv[direction] = axis.evaluated ? std::pow(axis.fourths, 0.25) : 0.0;
        d->crestFactor[direction] = axis.evaluated ? axis.peak / rms : 0.0;
        d->rms[direction] = rms;
    }
    for (int direction = 1; direction <= 3; ++direction) {
        if (!d->quiet)
            emit DoneCalculating(static_cast<AcquisitionData::ChannelDirection>(direction));

        bool complete = false;
        {
            const std::lock_guard<std::mutex> lock(d->mutex);
            d->finishedDirections.append(direction);
            complete = d->finishedDirections.size() == 3;
            if (complete)
                Combine();
        }
        // Emitted without the lock; a Calculate from a receiver runs right after this one.
        if (complete && !d->quiet)
            emit DoneCalculatingWeightedValues();
    }
}

void WeightedAccelerationSummaries::CalculateAxes(const ComputationProgress& progress)
{
    const FFTDataSPtr fft = d->file->GetFFTData();
    AxisInputs inputs[3];
    QVector<double> spectrumWeights[3];
    RawViewDataSPtr views[3];
    qint64 counts[3];
    for (int direction = 1; direction <= 3; ++direction) {
        spectrumWeights[direction - 1] = GetWeigtingVector(direction);
        d->factors = GetWeightingValue();
        AxisInputs& in = inputs[direction - 1];
        const RawViewDataSPtr view = d->View(direction);
        views[direction - 1] = view;
        counts[direction - 1] = view ? view->GetSelectedSampleCount() : 0;
        in.recording = view ? view->GetAcquisitionData() : AcquisitionDataSPtr();
        in.view = view;
        in.selections = view ? view->GetSelections() : QList<QRectF>();
        in.offset = view ? view->GetOffset() : 0.0;
        in.band = fft->GetButterworthParameters();
        in.weights = GetWeigtingVector(direction);
        in.centres = d->bands;
        in.fs = d->fs;
        in.context = view && counts[direction - 1] < qint64(view->GetData().size());
        // A weighting of zeros (ISO 2631-1's y under the pelvis) assesses the axis no more than
        // none does: the axis is not evaluated, and has no spectrum and no values.
        d->weighted[direction - 1] = WeightsAnything(in.weights);
        if (!d->weighted[direction - 1]) {
            in.weights.clear();
            spectrumWeights[direction - 1].clear();
        }
    }

    // Memory: the evaluation stays within 3.2 axes of samples. An axis' weighted signal takes a
    // buffer of the next length M with no prime factor above 5, cut to the N samples its running
    // values read; the combined running sums take one axis. A selection that leaves samples of
    // the axis out is weighted in segments (its stretches with a minute around each, at most the
    // axis): a buffer of the longest segment's M, and one of N's M besides where there are
    // several; its band spectrum is gathered in the same buffers first.
    double largestAxis = 0.0;
    for (int i = 0; i < 3; ++i)
        largestAxis = std::max(largestAxis, double(counts[i]));
    const double limit = 3.2 * largestAxis;
    const auto evaluated = [&](int i) {
        return !inputs[i].weights.isEmpty() && views[i] && counts[i] >= MinimumSampleCount;
    };

    // An axis' band spectrum comes from the band limiting of its weighted signal, where that is
    // worked out: an axis whose whole is selected reads it from the transform its weighted signal
    // is weighted in; a selection that leaves samples out, weighted in segments with the samples
    // around it, gathers its stretches from the band-limited segments.
    bool bandsWithSignal[3];
    for (int i = 0; i < 3; ++i)
        bandsWithSignal[i] = evaluated(i);

    // What is still known from the last Calculate. An axis without weighting is not
    // evaluated and keeps nothing.
    bool needsBands[3];
    bool needsSignal[3];
    for (int i = 0; i < 3; ++i) {
        AxisCache& axis = d->axes[i];
        needsBands[i] = !spectrumWeights[i].isEmpty() && !(axis.bandsKnown && axis.bandInputs.SameBands(inputs[i]));
        // A weighted signal is not kept past its axis' running values: it is worked out again
        // unless the axis is known not to be evaluated.
        needsSignal[i] = !inputs[i].weights.isEmpty()
                         && !(axis.signalKnown && !axis.evaluated && axis.signalInputs.SameSignal(inputs[i]));
        if (needsSignal[i] || inputs[i].weights.isEmpty())
            axis.ForgetSignal();
    }

    // The work: band spectra on their own first, side by side, each waiting for its turn and
    // for room (the threads are shared among those running); then each axis in turn, its band
    // spectrum with its weighted signal where they share one transform, its running values
    // taken from the weighted signal, which is then let go: no more than one axis' weighted
    // signal is ever held. The axes are worked out in order, and the combined running values
    // add up in that order.
    std::vector<int> bandsAlone;
    for (int i = 0; i < 3; ++i)
        if (needsBands[i] && views[i] && !(needsSignal[i] && bandsWithSignal[i]))
            bandsAlone.push_back(i);

    QVector<QPointF> bands[3];
    const int threads = tremdex::WorkerThreadCount();
    // The recording's spectrum workspace, when free: its transform buffer, touched by the
    // spectrum views already, becomes the first weighted signal's; its other buffers go before
    // the running sums are made. The band spectra computed on their own would need buffers
    // beside it: it lets every buffer go first.
    const SpectrumWorkspaceLoan loan(d->file->GetSpectrumWorkspace());
    tremdex::SpectrumWorkspace* workspace = loan.Get();
    if (bandsAlone.empty()) {
        workspace->ReleaseAllButTransform();
    } else {
        workspace->Release();
        workspace = nullptr;
    }
    // The shares of the progress: the band spectra on their own, the combined sums, then each
    // axis (its weighted signal, then its running values).
    const double alone = bandsAlone.empty() ? 0.0 : 0.1 * double(bandsAlone.size());
    const ComputationProgress bandsDone = progress.Stage(0.0, alone);
    const ComputationProgress sumsDone = progress.Stage(alone, alone + 0.02);
    const auto axisDone = [&progress, alone](int i) {
        const double from = alone + 0.02;
        return progress.Stage(from + (1.0 - from) * i / 3.0, from + (1.0 - from) * (i + 1) / 3.0);
    };
    {
        MemoryGate gate(limit, 0.0);
        // Every piece of work takes its turn in the gate, also once the calculation stopped:
        // the turns after it would wait for it.
        std::atomic<bool> stopped{false};
        ParallelFor(std::min<int>(threads, int(bandsAlone.size())), qint64(bandsAlone.size()),
                    [&](qint64 first, qint64 end) {
                        for (qint64 w = first; w < end; ++w) {
                            const int i = bandsAlone[std::size_t(w)];
                            GateTicket ticket(gate, int(w));
                            if (stopped)
                                continue;
                            const ComputationProgress part = bandsDone.Stage(int(w), int(bandsAlone.size()));
                            try {
                                bands[i] = inputs[i].context
                                               ? ComputeBandsInContext(*views[i], inputs[i], ticket, threads, part)
                                               : ComputeBands(*views[i], inputs[i], ticket, threads, part);
                            } catch (const tremdex::ComputationStopped&) {
                                stopped = true;
                            }
                        }
                    });
        if (stopped)
            throw tremdex::ComputationStopped();
    }

    // The sums of the combined one-second running RMS, one per start, as long as the longest
    // axis that may be evaluated needs.
    const int second = static_cast<int>(std::trunc(d->fs));
    qint64 starts = 0;
    for (int i = 0; i < 3; ++i)
        if (evaluated(i) && counts[i] >= second)
            starts = std::max(starts, counts[i] - second + 1);
    d->combinedSums.clear();
    d->combinedSums.shrink_to_fit();
    // A shift's sums are fresh memory, slow to write the first time: they are set to 0 a piece
    // at a time.
    d->combinedSums.reserve(std::size_t(starts));
    InPieces(1, sumsDone, starts, FreshValueCost, [this](qint64 begin, qint64 end) {
        d->combinedSums.insert(d->combinedSums.end(), std::size_t(end - begin), 0.0);
    });
    for (int i = 0; i < 3; ++i) {
        const ComputationProgress axisProgress = axisDone(i);
        if (needsSignal[i]) {
            MemoryGate gate(limit, double(starts));
            GateTicket ticket(gate, 0);
            const BandWeighting weighting(inputs[i].centres, inputs[i].weights);
            if (!views[i])
                d->axes[i].ForgetSignal();
            else if (inputs[i].context)
                ComputeWeightedSignalInContext(i + 1, *views[i], inputs[i], weighting, ticket, threads, d->axes[i],
                                               workspace, needsBands[i] ? &bands[i] : nullptr,
                                               axisProgress.Stage(0.0, 0.8));
            else
                ComputeWeightedSignal(i + 1, *views[i], inputs[i], weighting, ticket, threads, d->axes[i], workspace,
                                      needsBands[i] ? &bands[i] : nullptr, axisProgress.Stage(0.0, 0.8));
            // Each weighted signal is cut to its samples and let go: the next has a buffer of
            // its own.
            if (views[i])
                workspace = nullptr;
        }
        if (d->axes[i].evaluated)
            CalculateRunningValues(i + 1, axisProgress.Stage(0.8, 1.0));
        d->axes[i].weighted.reset();
        axisProgress.Report(1.0);
    }

    for (int direction = 1; direction <= 3; ++direction) {
        const int i = direction - 1;
        AxisCache& axis = d->axes[i];
        if (spectrumWeights[i].isEmpty())
            continue;
        if (needsBands[i]) {
            // A weighted signal that could not be had gave no band spectrum: it is tried on its own.
            if (bands[i].isEmpty() && counts[i] > 0 && needsSignal[i] && bandsWithSignal[i]) {
                MemoryGate gate(limit, 0.0);
                GateTicket ticket(gate, 0);
                const ComputationProgress asked = progress.Stage(1.0, 1.0);
                bands[i] = inputs[i].context ? ComputeBandsInContext(*views[i], inputs[i], ticket, threads, asked)
                                             : ComputeBands(*views[i], inputs[i], ticket, threads, asked);
            }
            axis.bands = bands[i];
            axis.bandInputs = inputs[i];
            axis.bandsKnown = true;
            if (axis.bands.isEmpty()) {
                // No samples, or too many to transform.
                DorvanAssert(counts[i] == 0, "WeightedAccelerationSummaries::Calculate",
                             QStringLiteral("Axis %1 has no weighted spectrum: the band spectrum of its %2 selected "
                                            "samples could not be computed")
                                 .arg(direction)
                                 .arg(counts[i]),
                             "", 0);
            }
        }
        // Bands beyond the weighting vector have no weight and are left out; the unweighted band
        // spectrum stays in the axis' cache.
        QVector<QPointF> weighted = axis.bands;
        if (weighted.size() > spectrumWeights[i].size())
            weighted.resize(spectrumWeights[i].size());
        for (int b = 0; b < weighted.size(); ++b)
            weighted[b].setY(weighted[b].y() * spectrumWeights[i][b]);
        d->weightedSpectrum[direction] = weighted;
        d->bandSpectrum[direction] = axis.bands.mid(0, weighted.size());
    }
}

void WeightedAccelerationSummaries::CalculateRunningValues(int direction, const ComputationProgress& progress)
{
    const AxisCache& axis = d->axes[direction - 1];
    const double* a = axis.weighted->Samples();
    const qint64 n = axis.n;
    const double fs = d->fs;
    const int window = d->window;
    const int threads = tremdex::WorkerThreadCount();

    // Time history: RMS of consecutive windows of J samples starting at 0, J, 2J, ..., every
    // window that ends within the N samples, the last one included. The combined history sums
    // the plain squares of the axes, in axis order.
    const int points = window >= 1 && n >= window ? int(n / window) : 0;
    d->EnsureHistorySize(direction, points);
    d->EnsureHistorySize(SumDirection, points);
    {
        QPointF* history = d->rmsTimeHistory[direction].data();
        QPointF* sumHistory = d->rmsTimeHistory[SumDirection].data();
        // A window's samples each a square and a sum.
        InPieces(threads, progress.Stage(0.0, 0.3), points, SimpleValueCost * window, [&](qint64 first, qint64 end) {
            {
                for (qint64 index = first; index < end; ++index) {
                    const double t = index * d->windowLength;
                    double s = 0.0;
                    for (qint64 j = index * window; j < (index + 1) * window; ++j)
                        s += a[j] * a[j];
                    sumHistory[index] = QPointF(t, sumHistory[index].y() + s);
                    history[index] = QPointF(t, std::sqrt(s / window));
                }
            }
        });
    }

    // One-second running RMS, a sliding sum over F = trunc(fs) samples for every start
    // j <= N - F (every window that ends within the samples, the last one included); the
    // combination adds k^2 times the axis' sum to the combined sums. The starts are cut into
    // blocks shared among the threads, each block starting its sum afresh (the blocks, not the
    // threads, decide where). Long double keeps the sliding sums' rounding below the data's
    // precision over a full shift.
    const int second = static_cast<int>(std::trunc(fs));
    const qint64 starts = second >= 1 && n >= second ? n - second + 1 : 0;
    DorvanAssert(qint64(d->combinedSums.size()) >= starts, "WeightedAccelerationSummaries::Calculate",
                 "The combined running sums are too short", "", 0);
    const double k = d->factors.value(direction, 0.0);
    const double k2 = k * k;
    double* combined = d->combinedSums.data();
    double mtvv = 0.0;
    std::mutex merge;
    const auto runBlock = [&](qint64 first, qint64 end) {
        long double sum = 0.0L;
        for (qint64 j = first; j < first + second && j < n; ++j)
            sum += static_cast<long double>(a[j]) * a[j];
        double part = 0.0;
        for (qint64 j = first; j < end; ++j) {
            if (j > first) {
                const qint64 incoming = j + second - 1;
                sum -= static_cast<long double>(a[j - 1]) * a[j - 1];
                if (incoming < n)
                    sum += static_cast<long double>(a[incoming]) * a[incoming];
            }
            const double s = std::max(0.0, static_cast<double>(sum));
            combined[j] += k2 * s;
            part = std::max(part, std::sqrt(s / second));
        }
        std::lock_guard<std::mutex> lock(merge);
        mtvv = std::max(mtvv, part);
    };
    // A start: a long double sum's step in and out, a square root and a maximum.
    InPieces(threads, progress.Stage(0.3, 1.0), tremdex::SumBlockCount(starts), LongSumValueCost * tremdex::SumBlockLength,
             [&](qint64 firstBlock, qint64 endBlock) {
        for (qint64 block = firstBlock; block < endBlock; ++block) {
            runBlock(block * tremdex::SumBlockLength, std::min(starts, (block + 1) * tremdex::SumBlockLength));
        }
    });
    d->mtvv[direction] = mtvv;
}

void WeightedAccelerationSummaries::CalculateCombinedMtvv(const ComputationProgress& progress)
{
    const int second = static_cast<int>(std::trunc(d->fs));
    const double* combined = d->combinedSums.data();
    const qint64 starts = qint64(d->combinedSums.size());
    double largest = 0.0;
    std::mutex merge;
    // A start: a square root (some 8 units) and a maximum.
    InPieces(tremdex::WorkerThreadCount(), progress, starts, 8, [&](qint64 first, qint64 end) {
        double part = 0.0;
        for (qint64 j = first; j < end; ++j)
            part = std::max(part, std::sqrt(combined[j] / second));
        std::lock_guard<std::mutex> lock(merge);
        largest = std::max(largest, part);
    });
    d->combinedMtvv = largest;
}

void WeightedAccelerationSummaries::Combine()
{
    const QMap<int, double> factors = GetWeightingValue();
    bool combined = false;
    for (int direction = 1; direction <= 3; ++direction)
        combined = combined || factors.value(direction, 0.0) != 0.0;
    if (!combined) {
        // No combined value is defined: a sum of zeros (or the history's plain sum of squares)
        // would read as a result.
        const double none = std::numeric_limits<double>::quiet_NaN();
        for (QPointF& point : d->rmsTimeHistory[SumDirection])
            point.setY(none);
        for (QMap<int, double>* values : {&d->rms, &d->peak, &d->crestFactor, &d->vdv, &d->mtvv})
            values->insert(SumDirection, none);
        AddCombinedResults();
        return;
    }
    const int window = d->window;
    for (QPointF& point : d->rmsTimeHistory[SumDirection])
        point.setY(std::sqrt(point.y() / window));
    double rms = 0.0;
    double peak = 0.0;
    double vdv = 0.0;
    for (int direction = 1; direction <= 3; ++direction) {
        // An axis the application does not weight adds nothing (its values are no numbers).
        if (!d->weighted[direction - 1])
            continue;
        const double k = factors.value(direction, 0.0);
        const double k2 = k * k;
        rms += k2 * d->rms.value(direction) * d->rms.value(direction);
        peak += k2 * d->peak.value(direction) * d->peak.value(direction);
        vdv += k2 * k2 * std::pow(d->vdv.value(direction), 4.0);
    }
    d->rms[SumDirection] = std::sqrt(rms);
    d->peak[SumDirection] = std::sqrt(peak);
    d->crestFactor[SumDirection] = d->peak[SumDirection] / d->rms[SumDirection];
    d->vdv[SumDirection] = std::pow(vdv, 0.25);
    d->mtvv[SumDirection] = d->combinedMtvv;
    AddCombinedResults();
}

void WeightedAccelerationSummaries::AddCombinedResults()
{
}

void WeightedAccelerationSummaries::TakeResults(const WeightedAccelerationSummaries& computed)
{
    // The results only, each as `computed` holds it (a result that its last calculation did not
    // reach included): the values are shared until either analysis changes them.
    const WeightedAccelerationSummariesImpl& from = *computed.d;
    d->peak = from.peak;
    d->rmsTimeHistory = from.rmsTimeHistory;
    d->vdv = from.vdv;
    d->crestFactor = from.crestFactor;
    d->rms = from.rms;
    d->mtvv = from.mtvv;
    d->weightedSpectrum = from.weightedSpectrum;
    d->bandSpectrum = from.bandSpectrum;
    std::copy(std::begin(from.weighted), std::end(from.weighted), std::begin(d->weighted));
    d->fs = from.fs;
    TakeAddedResults(computed);
}

void WeightedAccelerationSummaries::TakeAddedResults(const WeightedAccelerationSummaries&)
{
}

namespace {

// Taken by a thread that lets an analysis go and by the deletion on the analysis' own thread:
// the deletion is handed over through Qt's event queue, whose lock a thread sanitizer does not
// see, and the calculation's last writes would be taken for data shared without a lock.
std::mutex& DeletionHandover()
{
    static std::mutex handover;
    return handover;
}

} // namespace

void WeightedAccelerationSummaries::DeleteOnItsThread(WeightedAccelerationSummaries* analysis)
{
    if (analysis->thread() == QThread::currentThread()) {
        delete analysis;
        return;
    }
    {
        const std::lock_guard<std::mutex> handing(DeletionHandover());
    }
    analysis->deleteLater();
}

bool WeightedAccelerationSummaries::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete) {
        const std::lock_guard<std::mutex> taking(DeletionHandover());
    }
    return QObject::event(event);
}

double WeightedAccelerationSummaries::GetUpperFrequency() const
{
    return d->bands.isEmpty() ? 0.0 : d->bands.last();
}

QString WeightedAccelerationSummaries::GetSamplingRateNote() const
{
    return SamplingRateNote(d->fs, GetUpperFrequency());
}

void WeightedAccelerationSummaries::SetFileAnalysisData(const FileAnalysisDataSPtr& data)
{
    d->file = data;
    // What was kept of the last file's axes would only hold its memory.
    d->ForgetAxes();
}

FileAnalysisDataSPtr WeightedAccelerationSummaries::GetFileAnalysisData() const
{
    return d->file;
}

void WeightedAccelerationSummaries::SetApplication(int application)
{
    d->application = application;
}

int WeightedAccelerationSummaries::GetApplication() const
{
    return d->application;
}

void WeightedAccelerationSummaries::SetBands(const QVector<double>& bands)
{
    d->bands = bands;
}

void WeightedAccelerationSummaries::SetWindowLength(double seconds)
{
    d->windowLength = seconds;
}

QMap<int, double> WeightedAccelerationSummaries::GetPeak() const { return d->peak; }
QMap<int, double> WeightedAccelerationSummaries::GetRMS() const { return d->rms; }
QMap<int, double> WeightedAccelerationSummaries::GetCrestFactor() const { return d->crestFactor; }
QMap<int, double> WeightedAccelerationSummaries::GetVDV() const { return d->vdv; }
QMap<int, double> WeightedAccelerationSummaries::GetMTVV() const { return d->mtvv; }
QMap<int, QVector<QPointF>> WeightedAccelerationSummaries::GetRMSTimeHistory() const { return d->rmsTimeHistory; }
QMap<int, QVector<QPointF>> WeightedAccelerationSummaries::GetWeightedSpectrum() const { return d->weightedSpectrum; }
QMap<int, QVector<QPointF>> WeightedAccelerationSummaries::GetBandSpectrum() const { return d->bandSpectrum; }

bool WeightedAccelerationSummaries::IsAxisWeighted(int direction) const
{
    return direction < 1 || direction > 3 || d->weighted[direction - 1];
}

bool WeightedAccelerationSummaries::WeightsAnything(const QVector<double>& weighting)
{
    return std::any_of(weighting.cbegin(), weighting.cend(), [](double weight) { return weight != 0.0; });
}

qint64 WeightedAccelerationSummaries::HeldWeightedSamples() const
{
    qint64 samples = 0;
    for (const AxisCache& axis : d->axes)
        samples += axis.weighted ? axis.weighted->Length() : 0;
    return samples;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
