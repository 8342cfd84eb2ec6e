#include <Tremdex/ThirdOctaveBand.h>

#include <Tremdex/ButterworthFilterCalculator.h>

#include "LargeBuffer.h"
#include "RealDft.h"
#include "ThirdOctaveBandImpl.h"
#include "VectorLimits.h"
#include "WatchedWork.h"
#include "WindowFunctions.h"

#include <Tremdex/ParallelWork.h>
#include <Tremdex/SpectrumBuffer.h>
#include <Tremdex/SpectrumWorkspace.h>

#include <Utils/DorvanAssert.h>
#include <Utils/FailureCause.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {

using kel::utils::DorvanAssert;
using detail::Complex;

namespace {

// Nominal one-third-octave centre frequencies (Hz), the labels of the bands. The amplitude
// spectrum uses all 50; the density bands start at 0.1 Hz, index 7.
constexpr double kBandCentres[] = {0.02, 0.025, 0.032, 0.04, 0.05, 0.063, 0.08, 0.1,  0.125, 0.16,
                                   0.2,  0.25,  0.315, 0.4,  0.5,  0.63,  0.8,  1,    1.25,  1.6,
                                   2,    2.5,   3.15,  4,    5,    6.3,   8,    10,   12.5,  16,
                                   20,   25,    31.5,  40,   50,   63,    80,   100,  125,   160,
                                   200,  250,   315,   400,  500,  630,   800,  1000, 1250,  1600};
constexpr int kAmplitudeBandCount = 50;
constexpr int kFirstDensityBand = 7;
constexpr int kDensityBandCount = kAmplitudeBandCount - kFirstDensityBand; // 43
// The band number of the first centre: 0.02 Hz is the nominal label of 10^(-17/10) Hz.
constexpr int kFirstBandNumber = -17;

// The lower edge of band b (0 .. 49) and, for b + 1, its upper edge: the exact base-ten
// one-third-octave edges of IEC 61260-1, 10^((n - 1/2)/10) Hz for band number n, whose exact
// centre 10^(n/10) Hz the nominal centre labels. Neighbouring bands share their edge (the same
// expression gives both), so the bands leave no gap and do not overlap: a band holds the
// frequencies f with lower <= f < upper. Nominal centres times 2^(+-1/6) would not meet
// (6.3 Hz ends at 7.07 Hz, 8 Hz starts at 7.13 Hz) and a tone between them would vanish.
double BandEdge(int b)
{
    return std::pow(10.0, (kFirstBandNumber + b - 0.5) / 10.0);
}

enum GraphStyle
{
    BANDS = 0,
    NARROW_BAND = 1
};

// The first of `count` points, read through frequency(k) rising with k, whose frequency is not
// below `edge` (`count` when there is none).
template <class Frequency>
qint64 FirstNotBelow(qint64 count, const Frequency& frequency, double edge)
{
    qint64 first = 0;
    qint64 span = count;
    while (span > 0) {
        const qint64 step = span / 2;
        if (frequency(first + step) < edge) {
            first += step + 1;
            span -= step + 1;
        } else {
            span = step;
        }
    }
    return first;
}

// Integrates narrow-band density points into the 43 bands: the sum of the values whose
// frequency lies in [lower, upper) of the band (BandEdge), times the frequency resolution,
// which is the mean square in the band. Each point counts for one band at most, so the bands
// add up to the density's mean square over the range they cover. The `count` points are read
// through frequency(k), rising with k, and value(k): they need not be held. Each band's sum is
// taken in the order of its points, so the bands may be shared among `threads`.
template <class Frequency, class Value>
QVector<QPointF> DensityBands(qint64 count, const Frequency& frequency, const Value& value, int threads)
{
    QVector<QPointF> bands(kDensityBandCount);
    QPointF* out = bands.data();
    ParallelFor(threads, kDensityBandCount, [&](qint64 firstBand, qint64 endBand) {
        for (qint64 b = firstBand; b < endBand; ++b) {
            const int band = kFirstDensityBand + int(b);
            const double lower = BandEdge(band);
            const double upper = BandEdge(band + 1);
            const qint64 first = FirstNotBelow(count, frequency, lower);
            double sum = 0.0;
            for (qint64 k = first; k < count && frequency(k) < upper; ++k)
                sum += value(k);
            if (count >= 2)
                sum *= frequency(1) - frequency(0);
            out[b] = QPointF(kBandCentres[band], sum);
        }
    });
    return bands;
}

QVector<QPointF> ChooseStyle(const QVector<QPointF>& points, int graphStyle)
{
    if (graphStyle == NARROW_BAND)
        return points;
    const QPointF* p = points.constData();
    return DensityBands(
        points.size(), [p](qint64 k) { return p[k].x(); }, [p](qint64 k) { return p[k].y(); }, 1);
}

double SquareSum(const double* values, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += values[i] * values[i];
    return sum;
}

// The window sums a workspace keeps for the next axis of the same length: the density's
// symmetric window's energy, the amplitude bands' periodic window's mean and mean square. The
// windows themselves are worked out where they are applied, a value at a time: a window kept
// beside the samples would take as much memory as an axis.
enum WindowKind
{
    SYMMETRIC_WINDOW = 1,
    PERIODIC_WINDOW = 2
};

quint64 WindowKey(WindowKind kind, WindowFilterCalculator::FilterWindowType type, qint64 n)
{
    return (quint64(n) << 8) | (quint64(kind) << 4) | quint64(quint32(type) & 0xF);
}

// `count` sums over the window kept in the workspace under `key`, or worked out by `compute`
// into `sums` and kept there.
template <class Compute>
void KeptSums(SpectrumWorkspace* workspace, quint64 key, double* sums, int count, const Compute& compute)
{
    double* room = nullptr;
    bool kept = false;
    if (workspace) {
        try {
            room = workspace->Kept(key, count, kept);
        } catch (const std::bad_alloc&) {
            room = nullptr; // worked out each time
        }
    }
    if (kept) {
        std::copy(room, room + count, sums);
        return;
    }
    compute(sums);
    if (room)
        std::copy(sums, sums + count, room);
}

// detail::ApplyPeriodicWindowInPlace, to the bit: the window's mean summed block by block,
// the blocks' sums added in order, then each sample times its window value over the mean.
// `power` becomes the mean square of the factors the samples were multiplied by (the window
// over its mean), which the band powers are divided by; 1 when no window applies.
void ApplyPeriodicWindow(double* samples, qint64 n, WindowFilterCalculator::FilterWindowType type,
                         const ThirdOctaveBandImpl& d, double from, double to, int threads, double& power)
{
    power = 1.0;
    const detail::CosineSum* coefficients = detail::PeriodicCoefficients(type);
    if (!coefficients || n <= 1) {
        d.Report(to);
        return;
    }
    const auto value = [type, coefficients, n](qint64 i) {
        return detail::PeriodicValue(type, *coefficients, i <= n / 2 ? i : n - i, n);
    };
    const double middle = from + (to - from) / 2;
    double means[2] = {0.0, 0.0}; // of w and of w^2
    KeptSums(d.workspace, WindowKey(PERIODIC_WINDOW, type, n), means, 2, [&](double* mean) {
        std::vector<double> sums(std::size_t(SumBlockCount(n)), 0.0);
        std::vector<double> squares(sums.size(), 0.0);
        // Pieces are whole blocks, a window value a sum of cosines (some 16 units of work).
        d.InStretches(qint64(sums.size()), from, middle, threads, [&](qint64 first, qint64 end) {
            for (qint64 block = first; block < end; ++block) {
                double sum = 0.0;
                double square = 0.0;
                for (qint64 i = block * SumBlockLength; i < std::min(n, (block + 1) * SumBlockLength); ++i) {
                    const double w = value(i);
                    sum += w;
                    square += w * w;
                }
                sums[std::size_t(block)] = sum;
                squares[std::size_t(block)] = square;
            }
        }, 16 * SumBlockLength);
        double sum = 0.0;
        double square = 0.0;
        for (std::size_t block = 0; block < sums.size(); ++block) {
            sum += sums[block];
            square += squares[block];
        }
        mean[0] = sum / n;
        mean[1] = square / n;
    });
    const double gain = means[0];
    power = means[1] / (gain * gain);
    d.InStretches(n, middle, to, threads, [samples, gain, &value](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            samples[i] = samples[i] * value(i) / gain;
    }, 16);
}

// Value i of detail::SymmetricWindow over n samples, to the bit.
class SymmetricValue
{
public:
    SymmetricValue(WindowFilterCalculator::FilterWindowType type, qint64 n)
        : m_Coefficients(n == 1 ? nullptr : detail::SymmetricCoefficients(type))
        , m_Period(n - 1)
    {
    }
    double operator()(qint64 i) const
    {
        if (!m_Coefficients)
            return 1.0;
        return detail::CosineValue(*m_Coefficients, i <= m_Period / 2 ? i : m_Period - i, m_Period);
    }

private:
    const detail::CosineSum* m_Coefficients;
    const qint64 m_Period;
};

// The symmetric window's sum of squares over n samples, taken in order as SquareSum takes it;
// its values are worked out a piece at a time by `threads` (a value a sum of cosines, some 16
// units of work).
void SymmetricEnergy(const SymmetricValue& value, qint64 n, const ThirdOctaveBandImpl& d, double from, double to,
                     int threads, double& energy)
{
    constexpr qint64 ValueCost = 16;
    std::vector<double> stretch(std::size_t(std::min(n, kel::utils::PieceLength(ValueCost))));
    double sum = 0.0;
    ForEachPiece(d.progress.Stage(from, to), n, ValueCost, [&](qint64 first, qint64 last) {
        const qint64 count = last - first;
        double* w = stretch.data();
        ParallelFor(count < (qint64(1) << 16) ? 1 : threads, count, [w, first, &value](qint64 begin, qint64 end) {
            for (qint64 i = begin; i < end; ++i)
                w[i] = value(first + i);
        });
        for (qint64 i = 0; i < count; ++i)
            sum += w[i] * w[i];
    });
    energy = sum;
}

// Memory for `count` doubles with unspecified values: from the workspace when there is one,
// else held by `own`.
double* WorkValues(SpectrumWorkspace* workspace, detail::LargeBuffer& own, qint64 count, int threads)
{
    if (workspace)
        return workspace->Values(count);
    own = detail::AllocateLargeBuffer(count, threads);
    return own.get();
}

// The one-sided periodogram of n > 0 windowed samples zero-padded to a power of two `padded`,
// 2|X_k|^2 / (fs sum w^2), halved at 0 and fs/2, as points or as bands; `windowEnergy` is the
// window's sum of squares. `spectrum` holds padded / 2 + 1 bins and must not overlap
// `windowed`. Only the lower half of the spectrum is computed: the upper half of a real
// signal's mirrors it. The bands are integrated straight from the bins, with no list of
// points between (for a full shift 16 M points, 256 MB). The transform reports to `progress`
// and asks through it.
QVector<QPointF> Periodogram(const double* windowed, int n, double windowEnergy, double samplingFrequency,
                             qint64 padded, int graphStyle, Complex* spectrum, int threads,
                             const ComputationProgress& progress)
{
    const qint64 half = padded / 2;
    detail::ForwardLowerHalf(windowed, n, padded, false, spectrum, threads, detail::SplitTransformFrom,
                             progress.Stage(0.0, 0.9));
    const double scale = 2.0 / (n * samplingFrequency * (windowEnergy / n));
    const auto value = [spectrum, scale, half](qint64 k) {
        const Complex bin = spectrum[k];
        double value = (bin.real() * bin.real() + bin.imag() * bin.imag()) * scale;
        if (k == 0 || k == half) // DC and Nyquist have no mirror image to fold in
            value *= 0.5;
        return value;
    };
    const auto frequency = [samplingFrequency, padded](qint64 k) { return k * samplingFrequency / padded; };
    if (graphStyle == BANDS) {
        QVector<QPointF> bands = DensityBands(half + 1, frequency, value, threads);
        progress.Report(1.0);
        return bands;
    }
    // A piece of points at a time, asked between them: a full shift's 16 M points are 256 MB
    // of fresh memory, which costs far more than the points to write the first time (a page
    // fault every 256 points: some 2 units a point, with the point itself).
    QVector<QPointF> points;
    points.reserve(int(half + 1));
    ForEachPiece(progress.Stage(0.9, 1.0), half + 1, 2, [&](qint64 from, qint64 to) {
        points.resize(int(to));
        QPointF* out = points.data();
        ParallelFor(to - from < (qint64(1) << 16) ? 1 : threads, to - from, [&](qint64 first, qint64 end) {
            for (qint64 k = from + first; k < from + end; ++k)
                out[k] = QPointF(frequency(k), value(k));
        });
    });
    return points;
}

// The 50 amplitude bands from the transform in `buffer` (none: every band reads 0) of `samples`
// samples zero-padded to its length P, multiplied by factors whose mean square is
// `windowPower`. A band reads the RMS of what lies in it: the square root of the power of its
// bins, 2|X_k|^2 / (N P) (|X_k|^2 / (N P) at 0 and fs/2, which have no mirror image), over the
// window's power. Padding spreads a tone over P/N times as many bins, each N/P times as
// strong, so the sum does not depend on it; for broadband content no single bin would (its
// share of the band falls as the recording grows). The bins are read through the piece loop,
// reported to `progress` and asked between pieces.
QVector<QPointF> Bands(const SpectrumBuffer* buffer, qint64 samples, double windowPower,
                       unsigned int samplingFrequency, double lowerFrequency, double upperFrequency, int threads,
                       const ComputationProgress& progress)
{
    const qint64 p = buffer ? buffer->Length() : 0;
    const qint64 binCount = buffer ? p / 2 + 1 : 0;
    const double resolution = buffer ? double(samplingFrequency) / p : 0.0;

    // firstBin[b]: the first bin whose frequency k fs / P is not below the band's lower edge;
    // band b holds the bins firstBin[b] .. firstBin[b + 1] - 1.
    qint64 firstBin[kAmplitudeBandCount + 1];
    for (int b = 0; b <= kAmplitudeBandCount; ++b)
        firstBin[b] = FirstNotBelow(binCount, [resolution](qint64 k) { return k * resolution; }, BandEdge(b));
    std::vector<double> power(kAmplitudeBandCount, 0.0);
    if (buffer && samples > 0) {
        const std::complex<double>* bins = buffer->Bins();
        // The bins lie out of frequency order. Each block of positions sums its bins' powers per
        // band in position order, and the blocks' sums are added in block order: the result
        // does not depend on how many threads share the blocks.
        constexpr qint64 block = qint64(1) << 16;
        const qint64 blocks = (binCount + block - 1) / block;
        std::vector<double> partial(std::size_t(blocks) * kAmplitudeBandCount, 0.0);
        const auto readBlocks = [&](qint64 firstBlock, qint64 endBlock) {
            for (qint64 at = firstBlock; at < endBlock; ++at) {
                double* sums = partial.data() + at * kAmplitudeBandCount;
                for (qint64 position = at * block; position < std::min(binCount, (at + 1) * block); ++position) {
                    const qint64 k = buffer->BinAt(position);
                    const int b = int(std::upper_bound(firstBin, firstBin + kAmplitudeBandCount + 1, k) - firstBin) - 1;
                    if (b < 0 || b >= kAmplitudeBandCount)
                        continue;
                    const std::complex<double> bin = bins[position];
                    const double square = bin.real() * bin.real() + bin.imag() * bin.imag();
                    sums[b] += (k == 0 || 2 * k == p) ? square : 2.0 * square;
                }
            }
        };
        // A bin: its place, its band among 51 edges and its power, some 8 units of work.
        ParallelForEachPiece(threads, progress, blocks, 8 * block, readBlocks);
        for (qint64 at = 0; at < blocks; ++at)
            for (int b = 0; b < kAmplitudeBandCount; ++b)
                power[std::size_t(b)] += partial[std::size_t(at * kAmplitudeBandCount + b)];
        const double scale = 1.0 / (double(samples) * double(p) * windowPower);
        for (double& value : power)
            value *= scale;
    }

    QVector<QPointF> bands(kAmplitudeBandCount);
    for (int b = 0; b < kAmplitudeBandCount; ++b) {
        const double centre = kBandCentres[b];
        // Bands outside the band limit read 0; a centre on either edge keeps its value.
        const bool outside = centre < lowerFrequency || centre > upperFrequency;
        bands[b] = QPointF(centre, outside ? 0.0 : std::sqrt(power[std::size_t(b)]));
    }
    return bands;
}

} // namespace

ThirdOctaveBand::ThirdOctaveBand(const QVector<double>& samples, unsigned int samplingFrequency, int order,
                                 double lowerFrequency, double upperFrequency,
                                 WindowFilterCalculator::FilterWindowType windowType)
    : ThirdOctaveBand(samples.size(), std::function<void(double*)>(), samplingFrequency, order, lowerFrequency,
                      upperFrequency, windowType)
{
    d->samples = samples;
}

ThirdOctaveBand::ThirdOctaveBand(qint64 count, std::function<void(double*)> read, unsigned int samplingFrequency,
                                 int order, double lowerFrequency, double upperFrequency,
                                 WindowFilterCalculator::FilterWindowType windowType)
    : d(new ThirdOctaveBandImpl)
{
    d->count = count;
    d->read = std::move(read);
    d->samplingFrequency = samplingFrequency;
    d->order = order;
    d->lowerFrequency = lowerFrequency;
    d->upperFrequency = (upperFrequency == 0.0 && order > 0) ? double(samplingFrequency / 2) : upperFrequency;
    d->windowType = windowType;
}

ThirdOctaveBand::ThirdOctaveBand(qint64 count, std::function<void(double*, qint64, qint64)> read,
                                 unsigned int samplingFrequency, int order, double lowerFrequency,
                                 double upperFrequency, WindowFilterCalculator::FilterWindowType windowType)
    : ThirdOctaveBand(count, std::function<void(double*)>(), samplingFrequency, order, lowerFrequency,
                      upperFrequency, windowType)
{
    d->readRange = std::move(read);
}

ThirdOctaveBand::~ThirdOctaveBand() = default;

QVector<QPointF> ThirdOctaveBand::Calculate()
{
    return kel::utils::EmptyWhenItFails([this] { return Calculate(ComputationProgress()); });
}

QVector<QPointF> ThirdOctaveBand::Calculate(const ComputationProgress& progress)
{
    d->progress = progress;
    d->bands.clear();
    const qint64 n = d->count;
    // The amplitude spectrum of the samples zero-padded to P, the next power of two (as
    // FFTSpectrumCalculator::CalculateAmplitude), computed where the samples are filtered
    // and windowed: one buffer of P + 2 doubles, which for 8 hours at 5 kHz exceeds the
    // largest QVector. The fractions reported are rough shares of the time on a long recording.
    const qint64 p = n > 0 ? detail::NextPowerOfTwo(n) : 0;
    std::unique_ptr<SpectrumBuffer> own;
    SpectrumBuffer* buffer = nullptr;
    const int threads = WorkerThreadCount();
    if (n > 0) {
        try {
            if (d->workspace) {
                buffer = &d->workspace->Transform(p);
            } else {
                own.reset(new SpectrumBuffer(p));
                buffer = own.get();
            }
        } catch (const std::bad_alloc&) {
            DorvanAssert(false, QStringLiteral("ThirdOctaveBand::Calculate"),
                         QStringLiteral("There is not enough memory for the band spectrum of %1 samples (%2 values)")
                             .arg(n)
                             .arg(p + 2));
            throw;
        }
        d->ReadInto(buffer->Samples(), 0.0, 0.1, threads);
    }
    if (buffer && d->order > 0 && d->lowerFrequency > 0.0 && d->upperFrequency > 0.0
        && d->lowerFrequency < d->upperFrequency) {
        // Zeros for order and cut-offs: the calculator's defaults apply. An order above its
        // limit leaves no samples, and every band reads 0.
        ButterworthFilterCalculator butterworth(d->order, d->lowerFrequency, d->upperFrequency);
        const bool filtered = butterworth.CalculateInPlace(buffer->Samples(), n, int(d->samplingFrequency), 0, 0.0,
                                                           0.0, progress.Stage(0.1, 0.35));
        if (!filtered) {
            buffer = nullptr;
            own.reset();
        }
    }
    double windowPower = 1.0;
    if (buffer) {
        if (d->windowType != WindowFilterCalculator::NO_WINDOW)
            ApplyPeriodicWindow(buffer->Samples(), n, d->windowType, *d, 0.35, 0.5, threads, windowPower);
        buffer->ZeroFrom(n, threads, progress.Stage(0.5, 0.55));
        buffer->Forward(false, threads, progress.Stage(0.55, 0.9));
    }
    QVector<QPointF> bands = Bands(buffer, n, windowPower, d->samplingFrequency, d->lowerFrequency, d->upperFrequency,
                                   threads, progress.Stage(0.9, 1.0));
    d->bands = bands;
    return bands;
}

qint64 ThirdOctaveBand::PaddedLength(qint64 samples)
{
    return samples > 0 ? detail::NextPowerOfTwo(samples) : 0;
}

QVector<QPointF> ThirdOctaveBand::AmplitudeBands(const SpectrumBuffer* transformed, qint64 samples,
                                                 double windowPower, unsigned int samplingFrequency,
                                                 double lowerFrequency, double upperFrequency, int threads,
                                                 const ComputationProgress& progress)
{
    return Bands(transformed, samples, windowPower, samplingFrequency, lowerFrequency, upperFrequency, threads,
                 progress);
}

QVector<QPointF> ThirdOctaveBand::CalculatePSD(bool scale, int graphStyle)
{
    return kel::utils::EmptyWhenItFails([&] { return CalculatePSD(scale, graphStyle, ComputationProgress()); });
}

QVector<QPointF> ThirdOctaveBand::CalculatePSD(bool /*scale*/, int graphStyle, const ComputationProgress& progress)
{
    // As CalculatePSD3 of the samples and the window of WindowFilterCalculator::CalculateWindow,
    // with the same checks and the same results, but computed in two long buffers: the samples,
    // windowed where they lie, in one; the bins in the other. The window is worked out a value
    // at a time where it is applied, never held; with a workspace, its buffers serve, and the
    // window's energy is kept for the next calculation of the same length and window (the
    // next axis).
    d->progress = progress;
    const qint64 count = d->count;
    if (count <= 0)
        return {};
    if (!DorvanAssert(detail::FitsInVector<double>(count), QStringLiteral("WindowFilterCalculator::CalculateWindow"),
                      detail::TooLongText<double>(count, "window", count)))
        throw std::length_error("window");
    const int n = int(count);
    const double samplingFrequency = d->samplingFrequency;
    if ((graphStyle != BANDS && graphStyle != NARROW_BAND) || samplingFrequency <= 0.0)
        return {};
    const int threads = WorkerThreadCount();
    detail::LargeBuffer ownWindowed;
    std::unique_ptr<SpectrumBuffer> ownBins;
    double* windowed = nullptr;
    SpectrumBuffer* bins = nullptr;
    const qint64 padded = detail::NextPowerOfTwo(n);
    // Checked before the buffers are taken, not after the window's energy as CalculatePSD3
    // does: only a window of two samples can have none, and it fits.
    if (!DorvanAssert(detail::FitsInVector<QPointF>(padded / 2 + 1), QStringLiteral("ThirdOctaveBand::CalculatePSD3"),
                      detail::TooLongText<QPointF>(n, "density", padded / 2 + 1)))
        throw std::length_error("density");
    try {
        windowed = WorkValues(d->workspace, ownWindowed, n, threads);
        if (d->workspace) {
            bins = &d->workspace->Transform(padded);
        } else {
            ownBins.reset(new SpectrumBuffer(padded));
            bins = ownBins.get();
        }
    } catch (const std::bad_alloc&) {
        DorvanAssert(false, QStringLiteral("ThirdOctaveBand::CalculatePSD"),
                     QStringLiteral("There is not enough memory for the density of %1 samples").arg(n));
        throw;
    }

    const SymmetricValue window(d->windowType, n);
    double windowEnergy = 0.0;
    KeptSums(d->workspace, WindowKey(SYMMETRIC_WINDOW, d->windowType, n), &windowEnergy, 1,
             [&](double* energy) { SymmetricEnergy(window, n, *d, 0.0, 0.15, threads, *energy); });
    if (!(windowEnergy > 0.0))
        return {};
    const double* samples = d->samples.constData();
    if (d->read || d->readRange) {
        d->ReadInto(windowed, 0.15, 0.25, threads);
        samples = windowed;
    }
    d->InStretches(n, 0.25, 0.35, threads, [windowed, samples, &window](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            windowed[i] = samples[i] * window(i);
    }, 16);
    return Periodogram(windowed, n, windowEnergy, samplingFrequency, padded, graphStyle, bins->Bins(), threads,
                       progress.Stage(0.35, 1.0));
}

QVector<QPointF> ThirdOctaveBand::ApplyWelchPSD(int segmentLength, int overlap, int averages, bool scale,
                                                int graphStyle)
{
    return kel::utils::EmptyWhenItFails(
        [&] { return ApplyWelchPSD(segmentLength, overlap, averages, scale, graphStyle, ComputationProgress()); });
}

QVector<QPointF> ThirdOctaveBand::ApplyWelchPSD(int segmentLength, int overlap, int averages, bool /*scale*/,
                                                int graphStyle, const ComputationProgress& progress)
{
    const QVector<double> window = WindowFilterCalculator().CalculateWindow(segmentLength, d->windowType);
    if (!d->read && !d->readRange)
        return CalculateWelchPSD(d->samples, window, d->samplingFrequency, segmentLength, overlap, averages,
                                 graphStyle, progress);
    // Read a piece at a time, asked between the pieces, into memory that the read is the
    // first to write (a full shift's read takes a good part of a second on one thread, and as
    // long again to set the memory to zero first).
    d->progress = progress;
    QVector<double> samples = detail::NewUnsetVector(d->count);
    d->ReadInto(samples.data(), 0.0, 0.2, WorkerThreadCount());
    return CalculateWelchPSD(samples, window, d->samplingFrequency, segmentLength, overlap, averages, graphStyle,
                             progress.Stage(0.2, 1.0));
}

QVector<QPointF> ThirdOctaveBand::CalculatePSD3(const QVector<double>& samples, const QVector<double>& window,
                                                double samplingFrequency, int graphStyle)
{
    const int n = samples.size();
    if (graphStyle != BANDS && graphStyle != NARROW_BAND)
        return {};
    if (n == 0 || samplingFrequency <= 0.0 || window.size() < n)
        return {};
    const double windowEnergy = SquareSum(window.constData(), n);
    if (!(windowEnergy > 0.0))
        return {};

    const qint64 padded = detail::NextPowerOfTwo(n);
    const qint64 half = padded / 2;
    if (!DorvanAssert(detail::FitsInVector<QPointF>(half + 1), QStringLiteral("ThirdOctaveBand::CalculatePSD3"),
                      detail::TooLongText<QPointF>(n, "density", half + 1)))
        return {};
    const int threads = WorkerThreadCount();
    // Each value of either buffer is written before it is read.
    const detail::LargeBuffer windowed = detail::AllocateLargeBuffer(n, threads);
    const detail::LargeBuffer bins = detail::AllocateLargeBuffer(2 * (half + 1), threads);
    const double* x = samples.constData();
    const double* w = window.constData();
    double* product = windowed.get();
    ParallelFor(threads, n, [x, w, product](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            product[i] = x[i] * w[i];
    });
    return Periodogram(windowed.get(), n, windowEnergy, samplingFrequency, padded, graphStyle,
                       reinterpret_cast<Complex*>(bins.get()), threads, ComputationProgress());
}

QVector<QPointF> ThirdOctaveBand::CalculateWelchPSD(const QVector<double>& samples, const QVector<double>& window,
                                                    double samplingFrequency, int segmentLength, int overlap,
                                                    int averages, int graphStyle)
{
    return CalculateWelchPSD(samples, window, samplingFrequency, segmentLength, overlap, averages, graphStyle,
                             ComputationProgress());
}

QVector<QPointF> ThirdOctaveBand::CalculateWelchPSD(const QVector<double>& samples, const QVector<double>& window,
                                                    double samplingFrequency, int segmentLength, int overlap,
                                                    int averages, int graphStyle, const ComputationProgress& progress)
{
    const int n = samples.size();
    const int length = segmentLength;
    if (graphStyle != BANDS && graphStyle != NARROW_BAND)
        return {};
    if (n == 0 || samplingFrequency <= 0.0 || length < 1 || n < length || overlap >= length)
        return {};
    if (window.size() < length)
        return {};
    const double meanSquareWindow = SquareSum(window.constData(), window.size()) / window.size();
    if (!(meanSquareWindow > 0.0))
        return {};

    const qint64 step = qint64(length) - overlap;
    qint64 segments = (qint64(n) - overlap) / step;
    if (averages > 0)
        segments = std::min<qint64>(segments, averages);
    segments = std::min<qint64>(segments, (n - length) / step + 1); // only segments that fit

    const qint64 paddedLength = detail::NextPowerOfTwo(length);
    if (!DorvanAssert(detail::FitsInVector<QPointF>(paddedLength / 2 + 1), QStringLiteral("ThirdOctaveBand::CalculateWelchPSD"),
                      detail::TooLongText<QPointF>(length, "density", paddedLength / 2 + 1)))
        return {};
    const int padded = int(paddedLength);
    const int half = padded / 2;
    std::vector<double> power(half + 1, 0.0);

    // The segments' powers are summed in blocks of about a million values (8 MB) of rows,
    // whatever the segment length, in order within each block, and the blocks' sums are added
    // in block order: the blocks do not depend on the number of threads, so neither does the
    // result. The blocks are shared among the threads a round at a time.
    //
    // A block goes through the transform a few rows at a time, in a work buffer of about
    // 256 kB that each thread keeps for the whole call: the sums take the rows in the same
    // order, so the bits are those of whole blocks, while the buffers stay in the cache and no
    // thread faults in megabytes of fresh memory (with whole blocks, eight threads were slower
    // than one).
    const qint64 blockRows = std::min<qint64>(segments, std::max(1, (1 << 20) / padded));
    const int chunkRows = int(std::min<qint64>(blockRows, std::max(1, (1 << 15) / padded)));
    const qint64 blocks = (segments + blockRows - 1) / blockRows;
    const int threads = int(std::min<qint64>(WorkerThreadCount(), blocks));
    auto chunkBuffers = std::vector<std::vector<double>>(size_t(threads));
    auto blockPowers = std::vector<std::vector<double>>(size_t(threads));
    const double* x = samples.constData();
    const double* w = window.constData();
    // A round, a block on each thread, is a piece of its own: a block's values each go through
    // a transform and a sum, some 16 units of work, a million of them.
    const qint64 rounds = (blocks + threads - 1) / threads;
    ForEachPiece(progress.Stage(0.0, 0.95), rounds, 16 * blockRows * padded, [&](qint64 firstRound, qint64 endRound) {
    for (qint64 round = firstRound * threads; round < std::min(blocks, endRound * threads); round += threads) {
        const int inRound = int(std::min<qint64>(threads, blocks - round));
        ParallelFor(inRound, inRound, [&](qint64 firstSlot, qint64 endSlot) {
            for (qint64 slot = firstSlot; slot < endSlot; ++slot) {
                const qint64 taken = (round + slot) * blockRows;
                const int rows = int(std::min(blockRows, segments - taken));
                // Sized by the thread that uses them, on their first round.
                std::vector<double>& chunk = chunkBuffers[size_t(slot)];
                chunk.resize(size_t(chunkRows) * padded);
                std::vector<double>& sum = blockPowers[size_t(slot)];
                sum.assign(size_t(half) + 1, 0.0);
                for (int first = 0; first < rows; first += chunkRows) {
                    const int inChunk = std::min(chunkRows, rows - first);
                    for (int r = 0; r < inChunk; ++r) {
                        const double* segment = x + (taken + first + r) * step;
                        double* row = chunk.data() + size_t(r) * padded;
                        // Each segment's own mean comes out before its window. A zero that
                        // drifts (a DC-coupled sensor's, with temperature over a shift)
                        // leaves every segment its local offset from the recording's mean,
                        // which the window would spread over the lowest bins, hundreds of
                        // times the vibration there. A segment without one is unchanged.
                        double sum = 0.0;
                        for (int i = 0; i < length; ++i)
                            sum += segment[i];
                        const double mean = sum / length;
                        for (int i = 0; i < length; ++i)
                            row[i] = w[i] * (segment[i] - mean);
                        std::fill(row + length, row + padded, 0.0);
                    }
                    detail::ForwardRealRowsInPlace(chunk.data(), inChunk, padded);
                    for (int r = 0; r < inChunk; ++r) {
                        const double* row = chunk.data() + size_t(r) * padded;
                        sum[0] += row[0] * row[0];
                        for (int k = 1; k < half; ++k)
                            sum[size_t(k)] += row[2 * k - 1] * row[2 * k - 1] + row[2 * k] * row[2 * k];
                        if (half > 0)
                            sum[size_t(half)] += row[padded - 1] * row[padded - 1];
                    }
                }
            }
        });
        for (int slot = 0; slot < inRound; ++slot)
            for (int k = 0; k <= half; ++k)
                power[size_t(k)] += blockPowers[size_t(slot)][size_t(k)];
    }
    });

    const double scale = 2.0 / (length * samplingFrequency * meanSquareWindow) / double(segments);
    QVector<QPointF> points(half + 1);
    for (int k = 0; k <= half; ++k) {
        double value = power[k] * scale;
        if (k == 0 || k == half)
            value *= 0.5;
        points[k] = QPointF(k * samplingFrequency / padded, value);
    }
    QVector<QPointF> density = ChooseStyle(points, graphStyle);
    progress.Report(1.0);
    return density;
}

void ThirdOctaveBand::SetWorkspace(SpectrumWorkspace* workspace)
{
    d->workspace = workspace;
}

QVector<QPointF> ThirdOctaveBand::GetThirdOctaveBand()
{
    return d->bands;
}

int ThirdOctaveBand::GetLowerFrequency() const
{
    return int(d->lowerFrequency);
}

int ThirdOctaveBand::GetUpperFrequency() const
{
    return int(d->upperFrequency);
}

int ThirdOctaveBand::GetOrder() const
{
    return d->order;
}

WindowFilterCalculator::FilterWindowType ThirdOctaveBand::GetWindowType()
{
    return d->windowType;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
