// The numerics of the weighted-acceleration summaries: an axis' samples read centred and
// band-limited, transformed, weighted bin by bin and transformed back (the whole selection or
// a segment at a time), its band spectrum, the peak and sums of its weighted signal, its time
// history and running RMS, the combined running values and the combination of the axes.
#include <Sismara/weighted/WeightedAccelerationSummaries.h>

#include "WeightedAccelerationSummariesImpl.h"

#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ThirdOctaveBand.h>
#include <Utils/DorvanAssert.h>

#include <algorithm>
#include <cmath>
#include <complex>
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

using kel::utils::DorvanAssert;

using namespace summariesdetail;

namespace {

// An incomplete band limit (an order, a cut-off of 0, or the cut-offs reversed) switches it
// off, as in the FFT view.
bool IsComplete(const ButterworthParameters& band)
{
    return band.order > 0 && band.lowCutOff > 0 && band.highCutOff > 0 && band.lowCutOff < band.highCutOff;
}

// The upper band limit that the band spectrum uses: 0 with an order stands for half the
// sampling frequency there.
double BandSpectrumUpper(const ButterworthParameters& band, double fs)
{
    return (band.highCutOff == 0.0 && static_cast<int>(band.order) > 0) ? double(static_cast<unsigned int>(fs) / 2)
                                                                        : band.highCutOff;
}

// The band spectrum of `samples` band-limited samples in `transformed` (their unscaled,
// unwindowed transform zero-padded to its length; null: a band limit that left none, and every
// band reads 0), as the FFT view values its bands: bands outside the band limit read 0. The
// bins are read a piece at a time, reported to `progress`.
QVector<QPointF> BandsOf(const SpectrumBuffer* transformed, qint64 samples, const AxisInputs& inputs, int threads,
                         const ComputationProgress& progress)
{
    return tremdex::ThirdOctaveBand::AmplitudeBands(transformed, samples, 1.0, static_cast<unsigned int>(inputs.fs),
                                                    inputs.band.lowCutOff, BandSpectrumUpper(inputs.band, inputs.fs),
                                                    threads, progress);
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
    // The shares of the time on one core for a full shift into a buffer not written before.
    const QVector<double> means = view.GetSelectionMeans(threads, progress.Stage(0.0, 0.3));
    InPieces(n < (qint64(1) << 20) ? 1 : threads, progress.Stage(0.3, 0.75), n, FreshValueCost,
             [&view, &means, a](qint64 begin, qint64 end) { view.ReadMeanFreeData(a + begin, begin, end - begin, means); });
    if (!IsComplete(inputs.band))
        return true;
    return BandLimit(inputs, a, n, progress.Stage(0.75, 1.0));
}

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

} // namespace

namespace summariesdetail {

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
    // The fractions are the shares of the time on one core for a full shift (some 2.4 s): the
    // reading and band limiting a fifth, each transform about a third, the band spectrum and
    // the weighting of the bins some 0.1 s each. The padding is short: transform lengths lie
    // close together.
    if (!ReadBandLimited(view, inputs, buffer->Samples(), n, ticket.Share(threads), progress.Stage(0.0, 0.2))) {
        if (bands)
            *bands = BandsOf(nullptr, n, inputs, ticket.Share(threads), progress.Stage(0.2, 1.0));
        return;
    }
    buffer->ZeroFrom(n, ticket.Share(threads), progress.Stage(0.2, 0.205));
    buffer->Forward(false, ticket.Share(threads), progress.Stage(0.205, 0.565));
    if (bands)
        *bands = BandsOf(buffer.get(), n, inputs, ticket.Share(threads), progress.Stage(0.565, 0.605));
    WeightTransform(*buffer, fs, 1.0 / double(m), weighting, ticket.Share(threads), progress.Stage(0.605, 0.98));
    KeepWeightedSignal(std::move(buffer), n, fs, ticket.Share(threads), axis, progress.Stage(0.98, 1.0));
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
    std::unique_ptr<SpectrumBuffer> buffer(new SpectrumBuffer(m));
    // As the weighted signal's shares.
    if (!ReadBandLimited(view, inputs, buffer->Samples(), n, ticket.Share(threads), progress.Stage(0.0, 0.33)))
        return BandsOf(nullptr, n, inputs, ticket.Share(threads), progress.Stage(0.33, 1.0));
    buffer->ZeroFrom(n, ticket.Share(threads), progress.Stage(0.33, 0.34));
    buffer->Forward(false, ticket.Share(threads), progress.Stage(0.34, 0.93));
    return BandsOf(buffer.get(), n, inputs, ticket.Share(threads), progress.Stage(0.93, 1.0));
}

} // namespace summariesdetail

namespace {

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
// then `use(segment, samples)` takes what it needs of it, in the share `used` of the segment's
// progress. False when the filter refuses the band limit (it has logged why).
template <class Buffer, class Use>
bool ForEachBandLimitedSegment(const QVector<double>& samples, const std::vector<Segment>& segments,
                               const AxisInputs& inputs, int threads, const ComputationProgress& progress,
                               double used, const Buffer& buffer, const Use& use)
{
    const bool limit = IsComplete(inputs.band);
    // Each segment its share of the progress by its length; of a segment's share, the use
    // `used`, the reading and the band limit half of the rest each.
    const double read = (1.0 - used) / 2.0;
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
        ReadCentred(samples.constData(), segment.first, length, a, threads, part.Stage(0.0, read));
        if (limit && !BandLimit(inputs, a, length, part.Stage(read, 1.0 - used)))
            return false;
        use(segment, a, part.Stage(1.0 - used, 1.0));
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
    // The shares of the time on one core for a full shift: the segments' reading and band
    // limiting a quarter, their stretches' moves a few hundredths of that; the transform over
    // two thirds, the bands the rest.
    const bool limited = ForEachBandLimitedSegment(
        samples, segments, inputs, threads, progress.Stage(0.0, 0.24), 0.05,
        [&](const Segment&) { return alone ? out : work; },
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
        bands = BandsOf(nullptr, n, inputs, threads, progress.Stage(0.24, 1.0));
        return false;
    }
    // The joined stretches stay where they are.
    joined.Reset(tremdex::FFTSpectrumCalculator::PaddedLength(n));
    joined.ZeroFrom(written, threads, progress.Stage(0.24, 0.25));
    joined.Forward(false, threads, progress.Stage(0.25, 0.93));
    bands = BandsOf(&joined, written, inputs, threads, progress.Stage(0.93, 1.0));
    return true;
}

} // namespace

namespace summariesdetail {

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
    // The shares of the time on one core for a full shift: the band spectrum a third; of the
    // rest, the segments' weighting (two transforms) four fifths of each segment's share.
    if (bands) {
        if (!GatherBandsInContext(samples, segments, n, inputs, *kept, work ? work->Samples() : nullptr, share, *bands,
                                  progress.Stage(0.0, 0.35)))
            return;
        kept->Reset(keptLength);
    }
    SpectrumBuffer& buffer = alone ? *kept : *work;
    double* out = kept->Samples();
    qint64 written = 0;
    const ComputationProgress segmentsDone = progress.Stage(bands ? 0.35 : 0.0, 0.98);
    const bool limited = ForEachBandLimitedSegment(
        samples, segments, inputs, share, segmentsDone, 0.8,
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
    KeepWeightedSignal(std::move(kept), written, fs, share, axis, progress.Stage(0.98, 1.0));
    ticket.ShrinkTo(double(written + 2), true);
}

// The band spectrum of an axis whose selection leaves samples of the axis out, as
// ComputeWeightedSignalInContext gathers it, for an axis whose weighted signal is not worked out
// (too few samples, or known to be refused). Throws std::bad_alloc when a buffer cannot be had.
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
    joined.reset(new SpectrumBuffer(joinedLength));
    if (!alone)
        work.reset(new double[std::size_t(longest)]);
    QVector<QPointF> bands;
    GatherBandsInContext(samples, segments, n, inputs, *joined, work.get(), ticket.Share(threads), bands, progress);
    return bands;
}

} // namespace summariesdetail

void WeightedAccelerationSummaries::CalculateRunningValues(int direction, const ComputationProgress& progress)
{
    const AxisCache& axis = d->axes[direction - 1];
    const double* a = axis.weighted->Samples();
    const qint64 n = axis.n;
    const double fs = d->fs;
    const int window = d->window;
    const int threads = tremdex::WorkerThreadCount();

    // Time history: RMS of consecutive windows of J samples starting at 0, J, 2J, ..., every
    // window that ends within the N samples, the last one included, into the points that
    // Calculate placed at their windows' times (no more of them than the shortest axis has). The
    // combined history sums the plain squares of the axes, in axis order.
    const int points = int(std::min<qint64>(window >= 1 ? n / window : 0, d->rmsTimeHistory[direction].size()));
    {
        QPointF* history = d->rmsTimeHistory[direction].data();
        QPointF* sumHistory = d->rmsTimeHistory[SumDirection].data();
        // A window's samples each a square and a sum.
        InPieces(threads, progress.Stage(0.0, 0.3), points, SimpleValueCost * window, [&](qint64 first, qint64 end) {
            {
                for (qint64 index = first; index < end; ++index) {
                    double s = 0.0;
                    for (qint64 j = index * window; j < (index + 1) * window; ++j)
                        s += a[j] * a[j];
                    sumHistory[index].ry() += s;
                    history[index].setY(std::sqrt(s / window));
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

} // namespace sismara
} // namespace quor
} // namespace dorvan
