#include <Sismara/WeightedAccelerationSummaries.h>

#include <Tremdex/ButterworthFilterCalculator.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Utils/DorvanAssert.h>

#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;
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

    // Weights of the bins 0 .. count - 1 at the frequencies k * resolution, in one pass.
    template <class Apply>
    void ForEachBin(int count, double resolution, Apply apply) const
    {
        std::size_t band = 0;
        for (int k = 0; k < count; ++k) {
            const double f = k * resolution;
            double weight = 0.0;
            if (!m_Bands.empty() && f >= m_Bands.front().lower && f <= m_Top) {
                while (band + 1 < m_Bands.size() && f >= m_Bands[band + 1].lower)
                    ++band;
                weight = m_Bands[band].weight;
            }
            apply(k, weight);
        }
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
    // Per window start j, the sum over the axes of k^2 times the sum of squares of the
    // weighted samples j .. j + fs - 1: the combined one-second running RMS squared, times fs.
    QVector<double> combinedRunningSums;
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

    AcquisitionDataSPtr Recording() const
    {
        if (!file)
            return AcquisitionDataSPtr();
        if (file->GetAcquisitionData())
            return file->GetAcquisitionData();
        return file->GetRawData() ? file->GetRawData()->GetAcquisitionData() : AcquisitionDataSPtr();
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
    d->combinedRunningSums = QVector<double>(length, 0.0);

    for (int direction = 1; direction <= 3; ++direction) {
        CalculateWeightedSpectrum(direction, GetWeigtingVector(direction));
        CalculateDirection(direction);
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

void WeightedAccelerationSummaries::CalculateWeightedSpectrum(int direction, const QVector<double>& weights)
{
    if (weights.isEmpty())
        return;
    QVector<QPointF> bands = d->file->GetFFTData()->CalculateThirdOctaveBands(direction);
    if (bands.isEmpty()) {
        // No samples, or samples the band spectrum refused (too many to transform).
        const RawDataSPtr raw = d->file->GetRawData();
        const RawViewDataSPtr view = raw ? raw->GetRawViewData(direction) : RawViewDataSPtr();
        const int n = view ? view->GetSelectedData().size() : 0;
        DorvanAssert(n == 0, "WeightedAccelerationSummaries::Calculate",
                     QStringLiteral("Axis %1 has no weighted spectrum: the band spectrum of its %2 selected samples "
                                    "could not be computed")
                         .arg(direction)
                         .arg(n),
                     "", 0);
    }
    // Bands beyond the weighting vector have no weight and are left out.
    if (bands.size() > weights.size())
        bands.resize(weights.size());
    for (int i = 0; i < bands.size(); ++i)
        bands[i].setY(bands[i].y() * weights[i]);
    d->weightedSpectrum[direction] = bands;
}

void WeightedAccelerationSummaries::CalculateDirection(int direction)
{
    const QMap<int, double> factors = GetWeightingValue();
    const QVector<double> weights = GetWeigtingVector(direction);
    d->peak[direction] = 0.0;
    d->vdv[direction] = 0.0;
    d->crestFactor[direction] = 0.0;
    d->rms[direction] = 0.0;
    d->mtvv[direction] = 0.0;
    if (weights.isEmpty())
        return;

    const RawDataSPtr raw = d->file->GetRawData();
    const RawViewDataSPtr view = raw ? raw->GetRawViewData(direction) : RawViewDataSPtr();
    if (!view)
        return;
    QVector<double> samples = view->GetSelectedData();
    const int n = samples.size();
    if (n < MinimumSampleCount)
        return;
    const double fs = d->fs;

    // Band limiting with the file's FFT band limit; an incomplete band limit (an order, a
    // cut-off of 0, or the cut-offs reversed) switches it off, as in the FFT view.
    const ButterworthParameters band = d->file->GetFFTData()->GetButterworthParameters();
    if (band.order > 0 && band.lowCutOff > 0 && band.highCutOff > 0 && band.lowCutOff < band.highCutOff) {
        const tremdex::ButterworthFilterCalculator filter(static_cast<int>(band.order), band.lowCutOff,
                                                          band.highCutOff);
        samples = filter.Calculate(samples, static_cast<int>(fs), 0, 0.0, 0.0);
        if (samples.isEmpty())
            return; // refused by the filter, which has logged why
    }

    // Frequency weighting of the whole selection as one block. The transform pads it from N
    // to M samples; every one of the M bins is weighted (bin M - k like bin k), the inverse
    // runs over M, and the first N samples are the weighted signal. Weighting fewer bins or
    // keeping fewer samples would lose part of the signal's energy.
    //
    // The inverse reads bins 0 .. M/2 only and takes the upper half as their mirror image, so
    // only the lower half is computed and weighted: the same results as the full spectrum,
    // in half its memory. The samples and the half spectrum are handed over, so that each is
    // let go as soon as it has been read.
    const tremdex::FFTSpectrumCalculator transform;
    double resolution = 0.0;
    int m = 0;
    QVector<std::complex<double>> spectrum = transform.FFTLowerHalf(std::move(samples), fs, resolution, m);
    if (!DorvanAssert(!spectrum.isEmpty(), "WeightedAccelerationSummaries::Calculate",
                      QStringLiteral("Axis %1 is not evaluated: its %2 selected samples are too many to transform")
                          .arg(direction)
                          .arg(n),
                      "", 0))
        return;
    {
        std::complex<double>* bins = spectrum.data();
        BandWeighting(d->bands, weights).ForEachBin(m / 2 + 1, resolution,
                                                    [bins](int k, double weight) { bins[k] *= weight; });
    }
    QVector<double> weighted = transform.IFFTFromLowerHalf(std::move(spectrum), m);
    if (!DorvanAssert(weighted.size() >= n, "WeightedAccelerationSummaries::Calculate",
                      QStringLiteral("Axis %1 is not evaluated: its weighted signal could not be computed").arg(direction),
                      "", 0))
        return;
    double* a = weighted.data();

    double peak = 0.0;
    double squares = 0.0;
    double fourths = 0.0;
    for (int i = 0; i < n; ++i) {
        const double value = std::abs(a[i]);
        a[i] = value;
        peak = std::max(peak, value);
        const double square = value * value;
        squares += square;
        fourths += square * square;
    }
    fourths /= fs;

    // One-second running RMS, a sliding sum over F = trunc(fs) samples for every start
    // j < N - fs. Long double keeps the sliding sum's rounding below the data's precision
    // over a full shift.
    const double k = factors.value(direction, 0.0);
    const int second = static_cast<int>(std::trunc(fs));
    double mtvv = 0.0;
    if (second >= 1 && n - fs > 0) {
        if (d->combinedRunningSums.size() < n)
            d->combinedRunningSums.resize(n);
        double* combined = d->combinedRunningSums.data();
        long double sum = 0.0L;
        for (int i = 0; i < second && i < n; ++i)
            sum += static_cast<long double>(a[i]) * a[i];
        for (int j = 0; j < n - fs; ++j) {
            if (j > 0) {
                const int incoming = j + second - 1;
                sum -= static_cast<long double>(a[j - 1]) * a[j - 1];
                if (incoming < n)
                    sum += static_cast<long double>(a[incoming]) * a[incoming];
            }
            const double s = std::max(0.0, static_cast<double>(sum));
            combined[j] += k * k * s;
            mtvv = std::max(mtvv, std::sqrt(s / second));
        }
    }

    // Time history: RMS of consecutive windows of J samples starting at 0, J, 2J, ... while
    // j < N - J. The combined history sums the plain squares of the axes.
    const int window = d->window;
    const int points = n > window ? (n - window - 1) / window + 1 : 0;
    d->EnsureHistorySize(direction, points);
    d->EnsureHistorySize(SumDirection, points);
    QVector<QPointF>& history = d->rmsTimeHistory[direction];
    QVector<QPointF>& sumHistory = d->rmsTimeHistory[SumDirection];
    for (int index = 0; index < points; ++index) {
        const int start = index * window;
        double s = 0.0;
        for (int i = start; i < start + window; ++i)
            s += a[i] * a[i];
        const double t = index * d->windowLength;
        sumHistory[index] = QPointF(t, sumHistory[index].y() + s);
        history[index] = QPointF(t, std::sqrt(s / window));
    }

    const double rms = std::sqrt(squares / n);
    d->peak[direction] = peak;
    d->vdv[direction] = std::pow(fourths, 0.25);
    d->crestFactor[direction] = peak / rms;
    d->rms[direction] = rms;
    d->mtvv[direction] = mtvv;
}

void WeightedAccelerationSummaries::Combine()
{
    const int second = static_cast<int>(std::trunc(d->fs));
    const int window = d->window;
    for (QPointF& point : d->rmsTimeHistory[SumDirection])
        point.setY(std::sqrt(point.y() / window));

    double mtvv = 0.0;
    for (double sum : d->combinedRunningSums)
        mtvv = std::max(mtvv, std::sqrt(sum / second));
    // The running sums are needed by nothing else and weigh as much as an axis.
    d->combinedRunningSums = QVector<double>();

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
    d->mtvv[SumDirection] = mtvv;
    AddCombinedResults();
}

void WeightedAccelerationSummaries::AddCombinedResults()
{
}

void WeightedAccelerationSummaries::SetFileAnalysisData(const FileAnalysisDataSPtr& data)
{
    d->file = data;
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
