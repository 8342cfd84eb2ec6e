#include <Sismara/WeightedAccelerationSummaries.h>

#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ParallelWork.h>
#include <Tremdex/SpectrumBuffer.h>
#include <Utils/DorvanAssert.h>

#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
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
    tremdex::WindowFilterCalculator::FilterWindowType window = tremdex::WindowFilterCalculator::NO_WINDOW;
    QVector<double> weights;
    QVector<double> centres;
    double fs = 0.0;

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
        return SameSamples(other) && weights == other.weights && centres == other.centres;
    }
    // The band spectrum reads the samples, the band limit and the FFT view's window.
    bool SameBands(const AxisInputs& other) const { return SameSamples(other) && window == other.window; }
};

// One axis as the last Calculate left it: its weighted signal (absolute values) with the
// sums it gives, and its unweighted band spectrum. A window-length change only reads them.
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
    double Doubles() const { return weighted ? double(weighted->Length() + 2) : 0.0; }
};

// The weighted signal of one axis into `axis`: the selected samples written straight into a
// buffer of the padded length M, band-limited, transformed, weighted, transformed back, all
// where they lie. The whole selection is one block: the transform pads it from N to M
// samples, every bin is weighted (the inverse reads bins 0 .. M/2 and takes the upper half as
// their mirror image), and the first N samples are the weighted signal. Weighting fewer bins
// or keeping fewer samples would lose part of the signal's energy.
void ComputeWeightedSignal(int direction, const RawViewData& view, const AxisInputs& inputs,
                           const BandWeighting& weighting, int threads, AxisCache& axis)
{
    axis.ForgetSignal();
    axis.signalInputs = inputs;
    axis.signalKnown = true;
    const qint64 n = view.GetSelectedSampleCount();
    if (n < WeightedAccelerationSummaries::MinimumSampleCount)
        return;
    const double fs = inputs.fs;
    const qint64 m = tremdex::FFTSpectrumCalculator::PaddedLength(n);
    std::unique_ptr<SpectrumBuffer> buffer;
    try {
        buffer.reset(new SpectrumBuffer(m));
    } catch (const std::bad_alloc&) {
        DorvanAssert(false, "WeightedAccelerationSummaries::Calculate",
                     QStringLiteral("Axis %1 is not evaluated: its %2 selected samples are too many to transform")
                         .arg(direction)
                         .arg(n),
                     "", 0);
        return;
    }
    double* a = buffer->Samples();
    view.ReadSelectedData(a);
    if (IsComplete(inputs.band)) {
        const tremdex::ButterworthFilterCalculator filter(static_cast<int>(inputs.band.order), inputs.band.lowCutOff,
                                                          inputs.band.highCutOff);
        if (!filter.CalculateInPlace(a, n, static_cast<int>(fs), 0, 0.0, 0.0))
            return; // refused by the filter, which has logged why
    }
    buffer->ZeroFrom(n);
    buffer->Forward(true, threads);
    const double resolution = fs / m;
    std::complex<double>* bins = buffer->Bins();
    ParallelFor(threads, buffer->BinCount(), [&](qint64 first, qint64 end) {
        for (qint64 position = first; position < end; ++position)
            bins[position] *= weighting.WeightAt(buffer->BinAt(position) * resolution);
    });
    buffer->Inverse(threads);

    // Absolute values, peak and the sums of squares and fourth powers, block by block; the
    // blocks' sums are added in order.
    const qint64 parts = tremdex::SumBlockCount(n);
    std::vector<double> peaks(std::size_t(parts), 0.0);
    std::vector<double> squares(std::size_t(parts), 0.0);
    std::vector<double> fourths(std::size_t(parts), 0.0);
    ParallelFor(threads, parts, [&](qint64 firstPart, qint64 endPart) {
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
    axis.weighted = std::move(buffer);
    axis.evaluated = true;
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
    FileAnalysisDataSPtr file;
    int application = 0;
    QVector<double> bands;
    double windowLength = 1.0;
    QVector<int> finishedDirections;
    QMutex mutex;
    // A Calculate runs; a Calculate called meanwhile (from a receiver of the signals) is
    // remembered and run once the running one has ended.
    bool calculating = false;
    bool calculateAgain = false;

    // Values of the current Calculate.
    double fs = 0.0;
    int window = 0; // samples per time-history window
    QMap<int, double> factors; // k per axis
    double combinedMtvv = 0.0;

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
    // Re-entered from a receiver of DoneCalculating, a second calculation would rebuild the
    // combined history under the running one and the running one's final signal would be
    // lost: it is deferred instead.
    if (d->calculating) {
        qInfo().noquote() << "WeightedAccelerationSummaries::Calculate - called while calculating; "
                             "it runs once the running calculation has ended";
        d->calculateAgain = true;
        return;
    }
    d->calculating = true;
    do {
        d->calculateAgain = false;
        CalculateOnce();
    } while (d->calculateAgain);
    d->calculating = false;
}

void WeightedAccelerationSummaries::CalculateOnce()
{
    {
        QMutexLocker lock(&d->mutex);
        d->finishedDirections.clear();
    }
    d->peak.clear();
    d->rmsTimeHistory.clear();
    d->vdv.clear();
    d->rms.clear();
    d->mtvv.clear();
    d->weightedSpectrum.clear();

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

    CalculateAxes();
    CalculateRunningValues();
    for (int direction = 1; direction <= 3; ++direction) {
        emit DoneCalculating(static_cast<AcquisitionData::ChannelDirection>(direction));

        bool complete = false;
        {
            QMutexLocker lock(&d->mutex);
            d->finishedDirections.append(direction);
            complete = d->finishedDirections.size() == 3;
            if (complete)
                Combine();
        }
        // Emitted without the lock; a Calculate from a receiver runs right after this one.
        if (complete)
            emit DoneCalculatingWeightedValues();
    }
}

void WeightedAccelerationSummaries::CalculateAxes()
{
    const FFTDataSPtr fft = d->file->GetFFTData();
    AxisInputs inputs[3];
    QVector<double> spectrumWeights[3];
    for (int direction = 1; direction <= 3; ++direction) {
        spectrumWeights[direction - 1] = GetWeigtingVector(direction);
        d->factors = GetWeightingValue();
        AxisInputs& in = inputs[direction - 1];
        const RawViewDataSPtr view = d->View(direction);
        in.recording = view ? view->GetAcquisitionData() : AcquisitionDataSPtr();
        in.view = view;
        in.selections = view ? view->GetSelections() : QList<QRectF>();
        in.offset = view ? view->GetOffset() : 0.0;
        in.band = fft->GetButterworthParameters();
        in.window = fft->GetWindowType();
        in.weights = GetWeigtingVector(direction);
        in.centres = d->bands;
        in.fs = d->fs;
    }

    // What is still known from the last Calculate. An axis without weighting is not
    // evaluated and keeps nothing.
    bool needsBands[3];
    bool needsSignal[3];
    for (int i = 0; i < 3; ++i) {
        AxisCache& axis = d->axes[i];
        needsBands[i] = !spectrumWeights[i].isEmpty() && !(axis.bandsKnown && axis.bandInputs.SameBands(inputs[i]));
        needsSignal[i] = !inputs[i].weights.isEmpty() && !(axis.signalKnown && axis.signalInputs.SameSignal(inputs[i]));
        if (needsSignal[i] || inputs[i].weights.isEmpty())
            axis.ForgetSignal();
    }

    // Memory: the band spectrum of an axis takes a buffer of the next power of two beside the
    // weighted signals that are kept, and the evaluation stays within 3.2 axes of samples:
    // a kept signal that would push it above is computed again after the band spectra.
    double largestAxis = 0.0;
    double bandBuffer = 0.0;
    for (int i = 0; i < 3; ++i) {
        const RawViewDataSPtr view = d->View(i + 1);
        const double n = view ? view->GetSelectedSampleCount() : 0.0;
        largestAxis = std::max(largestAxis, n);
        if (needsBands[i] && n > 0)
            bandBuffer = std::max(bandBuffer, std::exp2(std::ceil(std::log2(n))) + 2.0);
    }
    const auto kept = [this]() {
        double doubles = 0.0;
        for (const AxisCache& axis : d->axes)
            doubles += axis.Doubles();
        return doubles;
    };
    for (int i = 2; i >= 0 && bandBuffer > 0.0 && kept() + bandBuffer > 3.2 * largestAxis; --i) {
        if (d->axes[i].weighted) {
            d->axes[i].ForgetSignal();
            needsSignal[i] = true;
        }
    }

    // The band spectra one axis at a time (each takes all threads), from the FFT data.
    for (int direction = 1; direction <= 3; ++direction) {
        const int i = direction - 1;
        AxisCache& axis = d->axes[i];
        if (spectrumWeights[i].isEmpty())
            continue;
        if (needsBands[i]) {
            axis.bands = fft->CalculateThirdOctaveBands(direction);
            axis.bandInputs = inputs[i];
            axis.bandsKnown = true;
            if (axis.bands.isEmpty()) {
                // No samples, or samples the band spectrum refused.
                const RawViewDataSPtr view = d->View(direction);
                DorvanAssert(!view || view->GetSelectedSampleCount() == 0, "WeightedAccelerationSummaries::Calculate",
                             QStringLiteral("Axis %1 has no weighted spectrum: the band spectrum of its %2 selected "
                                            "samples could not be computed")
                                 .arg(direction)
                                 .arg(view ? view->GetSelectedSampleCount() : 0),
                             "", 0);
            }
        }
        // Bands beyond the weighting vector have no weight and are left out.
        QVector<QPointF> weighted = axis.bands;
        if (weighted.size() > spectrumWeights[i].size())
            weighted.resize(spectrumWeights[i].size());
        for (int b = 0; b < weighted.size(); ++b)
            weighted[b].setY(weighted[b].y() * spectrumWeights[i][b]);
        d->weightedSpectrum[direction] = weighted;
    }

    // The weighted signals of the axes side by side, the threads shared among them: each is
    // worked out in the buffer it is kept in, so together they take three axes of samples.
    QVector<int> pending;
    for (int i = 0; i < 3; ++i)
        if (needsSignal[i])
            pending.append(i);
    if (pending.isEmpty())
        return;
    const int threads = tremdex::WorkerThreadCount();
    const int perAxis = std::max(1, (threads + pending.size() - 1) / pending.size());
    ParallelFor(std::min(threads, pending.size()), pending.size(), [&](qint64 first, qint64 end) {
        for (qint64 p = first; p < end; ++p) {
            const int i = pending[int(p)];
            const RawViewDataSPtr view = d->View(i + 1);
            if (!view) {
                d->axes[i].ForgetSignal();
                continue;
            }
            ComputeWeightedSignal(i + 1, *view, inputs[i], BandWeighting(inputs[i].centres, inputs[i].weights),
                                  perAxis, d->axes[i]);
        }
    });
}

void WeightedAccelerationSummaries::CalculateRunningValues()
{
    const double fs = d->fs;
    const int window = d->window;
    const int threads = tremdex::WorkerThreadCount();
    for (int direction = 1; direction <= 3; ++direction) {
        const AxisCache& axis = d->axes[direction - 1];
        const double rms = axis.evaluated ? std::sqrt(axis.squares / axis.n) : 0.0;
        d->peak[direction] = axis.peak;
        d->vdv[direction] = axis.evaluated ? std::pow(axis.fourths, 0.25) : 0.0;
        d->crestFactor[direction] = axis.evaluated ? axis.peak / rms : 0.0;
        d->rms[direction] = rms;
        d->mtvv[direction] = 0.0;
    }

    // Time history: RMS of consecutive windows of J samples starting at 0, J, 2J, ... while
    // j < N - J. The combined history sums the plain squares of the axes, in axis order.
    int longest = 0;
    int points[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const AxisCache& axis = d->axes[i];
        if (!axis.evaluated)
            continue;
        const qint64 n = axis.n;
        points[i] = n > window ? int((n - window - 1) / window + 1) : 0;
        longest = std::max(longest, points[i]);
        d->EnsureHistorySize(i + 1, points[i]);
    }
    d->EnsureHistorySize(SumDirection, longest);
    {
        QPointF* histories[3] = {d->rmsTimeHistory[1].data(), d->rmsTimeHistory[2].data(),
                                 d->rmsTimeHistory[3].data()};
        QPointF* sumHistory = d->rmsTimeHistory[SumDirection].data();
        ParallelFor(threads, longest, [&](qint64 first, qint64 end) {
            for (qint64 index = first; index < end; ++index) {
                const double t = index * d->windowLength;
                for (int i = 0; i < 3; ++i) {
                    if (index >= points[i])
                        continue;
                    const double* a = d->axes[i].weighted->Samples();
                    double s = 0.0;
                    for (qint64 j = index * window; j < (index + 1) * window; ++j)
                        s += a[j] * a[j];
                    sumHistory[index] = QPointF(t, sumHistory[index].y() + s);
                    histories[i][index] = QPointF(t, std::sqrt(s / window));
                }
            }
        });
    }

    // One-second running RMS, a sliding sum over F = trunc(fs) samples for every start
    // j < N - fs, per axis and combined: the combination adds k^2 times each axis' sum, in
    // axis order. The starts are cut into blocks shared among the threads, each block starting
    // its sums afresh (the blocks, not the threads, decide where). Long double keeps the
    // sliding sums' rounding below the data's precision over a full shift.
    const int second = static_cast<int>(std::trunc(fs));
    qint64 starts[3] = {0, 0, 0};
    qint64 allStarts = 0;
    for (int i = 0; i < 3; ++i) {
        const AxisCache& axis = d->axes[i];
        if (axis.evaluated && second >= 1 && axis.n - fs > 0)
            starts[i] = qint64(std::ceil(axis.n - fs));
        allStarts = std::max(allStarts, starts[i]);
    }
    double k2[3];
    for (int i = 0; i < 3; ++i) {
        const double k = d->factors.value(i + 1, 0.0);
        k2[i] = k * k;
    }
    double mtvv[3] = {0.0, 0.0, 0.0};
    double combinedMtvv = 0.0;
    std::mutex merge;
    const auto runBlock = [&](qint64 first, qint64 end) {
        double partMtvv[3] = {0.0, 0.0, 0.0};
        double partCombined = 0.0;
        long double sums[3] = {0.0L, 0.0L, 0.0L};
        for (int i = 0; i < 3; ++i) {
            if (first >= starts[i])
                continue;
            const double* a = d->axes[i].weighted->Samples();
            for (qint64 j = first; j < first + second && j < d->axes[i].n; ++j)
                sums[i] += static_cast<long double>(a[j]) * a[j];
        }
        for (qint64 j = first; j < end; ++j) {
            double combined = 0.0;
            for (int i = 0; i < 3; ++i) {
                if (j >= starts[i])
                    continue;
                const double* a = d->axes[i].weighted->Samples();
                if (j > first) {
                    const qint64 incoming = j + second - 1;
                    sums[i] -= static_cast<long double>(a[j - 1]) * a[j - 1];
                    if (incoming < d->axes[i].n)
                        sums[i] += static_cast<long double>(a[incoming]) * a[incoming];
                }
                const double s = std::max(0.0, static_cast<double>(sums[i]));
                combined += k2[i] * s;
                partMtvv[i] = std::max(partMtvv[i], std::sqrt(s / second));
            }
            partCombined = std::max(partCombined, std::sqrt(combined / second));
        }
        std::lock_guard<std::mutex> lock(merge);
        for (int i = 0; i < 3; ++i)
            mtvv[i] = std::max(mtvv[i], partMtvv[i]);
        combinedMtvv = std::max(combinedMtvv, partCombined);
    };
    ParallelFor(threads, tremdex::SumBlockCount(allStarts), [&](qint64 firstBlock, qint64 endBlock) {
        for (qint64 block = firstBlock; block < endBlock; ++block)
            runBlock(block * tremdex::SumBlockLength, std::min(allStarts, (block + 1) * tremdex::SumBlockLength));
    });
    for (int i = 0; i < 3; ++i)
        d->mtvv[i + 1] = mtvv[i];
    d->combinedMtvv = combinedMtvv;
}

void WeightedAccelerationSummaries::Combine()
{
    const int window = d->window;
    for (QPointF& point : d->rmsTimeHistory[SumDirection])
        point.setY(std::sqrt(point.y() / window));

    const QMap<int, double> factors = GetWeightingValue();
    double rms = 0.0;
    double peak = 0.0;
    double vdv = 0.0;
    for (int direction = 1; direction <= 3; ++direction) {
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

} // namespace sismara
} // namespace quor
} // namespace dorvan
