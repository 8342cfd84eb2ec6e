#include <Sismara/WBISO26315_2018.h>

#include "BandLimitedResampler.h"

#include <Lumbara/Lumbara.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/WindowFilterCalculator.h>
#include <Utils/DorvanException.h>
#include <Utils/IIRFilters.h>

#include <QMetaType>
#include <QRectF>

#include <algorithm>
#include <functional>
#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

using lumbara::BSK;
using lumbara::BSKData;
using lumbara::BSKDirectionData;
using lumbara::BSKDiskLevelData;
using lumbara::Lumbara;
using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;
using tremdex::FFTSpectrumCalculator;
using tremdex::WindowFilterCalculator;
using Complex = std::complex<double>;
typedef kel::utils::DorvanException<std::runtime_error> CalculationError;

namespace {

// Registered when the library is loaded, under both names that queued connections may use.
struct RegisterCalculationResults
{
    RegisterCalculationResults()
    {
        qRegisterMetaType<WBISO26315_2018::CalculationResults>("WBISO26315_2018::CalculationResults");
        qRegisterMetaType<WBISO26315_2018::CalculationResults>(
            "dorvan::quor::sismara::WBISO26315_2018::CalculationResults");
    }
} registerCalculationResults;

const double OneSixth = 0.16666666666666666;
const double TwoPi = 6.283185307179586;

const int DiscLevels = 6;
const char* const DiscLevelNames[DiscLevels] = {"T12/L1", "L1/L2", "L2/L3", "L3/L4", "L4/L5", "L5/S1"};
// End-plate area of each disc level, mm²: forces in N over them give stresses in MPa.
const double EndPlateAreas[DiscLevels] = {1460.0, 1520.0, 1580.0, 1590.0, 1600.0, 1550.0};

const char* const InputNames[4] = {"seat/ground", "lumbar/back", "hands", "feet"};

// Band of the normal path and the time step of its band-limited series.
const double NormalLowFrequency = 0.5;
const double NormalHighFrequency = 100.0;
const double NormalTimeStep = 0.01;

// Transfer functions are interpolated from this frequency on; below it they are 0.
const double LowestTransferFrequency = 0.25;

// Ultimate strength of the lumbar spine by age, MPa (normal path).
const double StrengthAtBirth = 6.765024;
const double StrengthLossPerYear = 0.067184;

// Severe path.
const double SevereFilterRate = 1280.0;
const double SevereSeriesRate = 256.0;
const double SevereLowFrequency = 0.01;
const double SevereHighFrequency = 80.0;
const int SevereDecimation = 5;
// At 1120 samples per second a zero after every 7 samples gives 1280 per second.
const double ZeroInsertionRate = 1120.0;
const int ZeroInsertionGroup = 7;
const double SegmentDoseFactor = 1.07;
const double DefaultReferenceArea = 0.00116; // m²
const double StrengthAtAgeZero = 6.75; // MPa
const double Gravity = 9.81;

const QString EmptyInputText = QStringLiteral("The exposure, patter or year doesn't contain any data.");
const QString NormalResultMessage =
    QStringLiteral("A risk factor < 0.8 indicates a low risk.\nA risk factor >= 0.8 and < 1.2 indicates a moderate "
                   "risk.\nA risk factor >= 1.2 indicates a high risk.");
const QString SevereResultMessage = QStringLiteral("The value is the percentage of the risk of injury.");

[[noreturn]] void Fail(const QString& text)
{
    throw CalculationError(text.toStdString());
}

double SixthPower(double value)
{
    const double square = value * value;
    return square * square * square;
}

RawDataSPtr InputRecording(const ExposureData* exposure, int input)
{
    switch (input) {
    case 0: return exposure->seat;
    case 1: return exposure->lumbar;
    case 2: return exposure->hands;
    case 3: return exposure->feet;
    default: return RawDataSPtr();
    }
}

// Group number 1 .. 5 of the exposure's posture group.
int PostureGroupNumber(const ExposureData* exposure)
{
    static const QStringList groups = {QStringLiteral("group1"), QStringLiteral("group2"), QStringLiteral("group3"),
                                       QStringLiteral("group4"), QStringLiteral("group5")};
    const int index = groups.indexOf(exposure->postureGroup);
    if (index < 0)
        Fail(QStringLiteral("The exposure %1 has an unknown posture group \"%2\".")
                 .arg(exposure->name, exposure->postureGroup));
    return index + 1;
}

// Load case of Lumbara's tables: the weight class, the BMI class and the magnitude class.
int TransferFunctionCase(const YearData* year, const ExposureData* exposure)
{
    return 3 * (year->weightClass + 5 * year->bmiClass - 6) + exposure->magnitudeClass;
}

const BSKData& InputTable(const BSK& bsk, int input)
{
    switch (input) {
    case 0: return bsk.input1;
    case 1: return bsk.input2;
    case 2: return bsk.input3;
    default: return bsk.input4;
    }
}

const BSKDirectionData& DirectionTable(const BSKData& data, int direction)
{
    switch (direction) {
    case 1: return data.direction1;
    case 2: return data.direction2;
    default: return data.direction3;
    }
}

const BSKDiskLevelData& LevelTable(const BSKDirectionData& data, int level)
{
    switch (level) {
    case 0: return data.disc1;
    case 1: return data.disc2;
    case 2: return data.disc3;
    case 3: return data.disc4;
    case 4: return data.disc5;
    default: return data.disc6;
    }
}

// A table that a missing or cut file left short would be read past its end.
bool IsComplete(const BSKDirectionData& table)
{
    if (table.frequencies.size() < 2)
        return false;
    const int count = table.frequencies.size();
    for (int level = 0; level < DiscLevels; ++level) {
        const BSKDiskLevelData& data = LevelTable(table, level);
        if (data.component1.size() < count || data.component2.size() < count || data.component3.size() < count)
            return false;
    }
    return true;
}

// Whether each value is at least the one before it; a NaN among two or more values fails.
bool Ascends(const QVector<double>& values)
{
    for (int i = 1; i < values.size(); ++i) {
        if (!(values[i] >= values[i - 1]))
            return false;
    }
    return true;
}

// Samples between two asks of the run where it copies or filters a recording: a few
// milliseconds of work on one core.
constexpr qint64 AskedStretch = qint64(1) << 18;

// body(first, end) over [0, count) a stretch of `stretch` at a time, `wanted` asked after each
// stretch; false, the rest left undone, once it said no. The first write to fresh memory is a
// page fault (some 10 microseconds a page on the virtual machines this is measured on), so a
// loop that fills a new vector of a full shift needs the asks as much as one that computes.
template <class Body>
bool InStretches(qint64 count, const tremdex::StillWanted& wanted, const Body& body, qint64 stretch = AskedStretch)
{
    for (qint64 first = 0; first < count; first += stretch) {
        body(first, std::min(count, first + stretch));
        if (wanted && !wanted())
            return false;
    }
    return true;
}

// Values [0, count) of `values` in a vector of their own, with `count - values.size()` zeros
// after them when `count` is larger; copied a stretch at a time (InStretches), left short once
// `wanted` said no.
template <class T>
QVector<T> HeadAsked(const QVector<T>& values, int count, const tremdex::StillWanted& wanted)
{
    QVector<T> head;
    head.reserve(count);
    InStretches(count, wanted, [&](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            head.append(i < values.size() ? values[int(i)] : T());
    });
    return head;
}

// The samples in a vector of their own, copied a stretch at a time, `wanted` asked between the
// stretches (a full shift's axis is fresh memory of some hundred megabytes); left short once
// it said no.
std::vector<double> CopyAsked(const QVector<double>& samples, const tremdex::StillWanted& wanted)
{
    std::vector<double> copy;
    copy.reserve(std::size_t(samples.size()));
    InStretches(samples.size(), wanted, [&](qint64 first, qint64 end) {
        copy.insert(copy.end(), samples.cbegin() + first, samples.cbegin() + end);
    });
    return copy;
}

// The samples cut to an even count: the same vector when the count is even, else a copy of
// all but the last, made a stretch at a time, `wanted` asked between the stretches; left short
// once it said no.
QVector<double> EvenCount(const QVector<double>& samples, const tremdex::StillWanted& wanted)
{
    if (samples.size() % 2 == 0)
        return samples;
    return HeadAsked(samples, samples.size() - 1, wanted);
}

// FFTSpectrumCalculator::IFFT of the spectrum, bit for bit, asking `wanted` between pieces of
// its work: empty once it said no.
QVector<double> InverseTransform(const QVector<Complex>& spectrum, const tremdex::StillWanted& wanted)
{
    return FFTSpectrumCalculator().IFFTFromLowerHalf(spectrum, spectrum.size(), wanted);
}

// `count` samples from `samples` on brought to 1280 per second, as ResampleTo1280, a fresh
// vector at every rate, made in asked stretches; empty once `wanted` said no.
QVector<double> ResampledTo1280(const double* samples, int count, double samplingFrequency,
                                const tremdex::StillWanted& wanted)
{
    QVector<double> result;
    if (samplingFrequency == SevereFilterRate || samplingFrequency == ZeroInsertionRate) {
        // The method's own step at 1120 Hz: x0 .. x6, 0, x7 .. x13, 0, ..., a zero after
        // each group of seven that more samples follow.
        const bool insert = samplingFrequency == ZeroInsertionRate;
        result.reserve(insert ? count + count / ZeroInsertionGroup : count);
        if (!InStretches(count, wanted, [&](qint64 first, qint64 end) {
                for (qint64 i = first; i < end; ++i) {
                    if (insert && i > 0 && i % ZeroInsertionGroup == 0)
                        result.append(0.0);
                    result.append(samples[i]);
                }
            }))
            return {};
        return result;
    }
    // Zero insertion is an 8/7 rate change only at 1120 Hz; any other rate is interpolated
    // onto the 1280 Hz time base.
    if (!BandLimitedResampler(samplingFrequency, SevereFilterRate).Resample(samples, count, result, 1, wanted))
        return {};
    return result;
}

// Asks over many segments by the values walked, not once per segment (a recording with many
// shocks has millions of short ones): `ask` runs once an AskedStretch of values has gone by.
class AskedOverSegments
{
public:
    template <class Ask>
    void Walked(qint64 values, const Ask& ask)
    {
        m_Since += values;
        if (m_Since >= AskedStretch) {
            m_Since = 0;
            ask();
        }
    }

private:
    qint64 m_Since = 0;
};

// The values in reverse order, swapped in asked stretches; false, half done, once `wanted` said
// no.
bool ReverseAsked(QVector<double>& values, const tremdex::StillWanted& wanted)
{
    double* data = values.data();
    const qint64 n = values.size();
    return InStretches(n / 2, wanted, [data, n](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            std::swap(data[i], data[n - 1 - i]);
    });
}

// The values of the first frequency at or above `limit` (binary search on ascending values).
int FirstAtOrAbove(const QVector<double>& values, double limit)
{
    return static_cast<int>(std::lower_bound(values.cbegin(), values.cend(), limit) - values.cbegin());
}

} // namespace

const double WBISO26315_2018::SEVERE_THRESHOLD = 9.81;

class WBISO26315_2018Impl
{
public:
    WBISO26315_2018::Exposures exposures;
    WBISO26315_2018::Patterns patterns;
    WBISO26315_2018::Years years;
    int yearOfBirth = 0;
    double taperingBeginning = 0.0;
    double taperingEnd = 0.0;
    double referenceArea = 0.0;
    bool male = true;
    double additionalMassOverPelvis = 0.0;
    double percentOfMassToUse = 0.0;
    bool useSevereConditions = false;
    double maximumRiskFactor = 0.0;
    WBISO26315_2018::CalculationResults riskFactors;
    QMap<QString, WBISO26315_2018::SpectrumTable> displacementCache;
    QMap<QString, WBISO26315_2018::SpectrumTable> forceCache;
    // Set from the GUI thread while the worker runs; it only ever goes from false to true, so
    // relaxed ordering suffices.
    std::atomic<bool> cancel{false};
    // An ask said no (the run's thread only).
    bool stopped = false;
    ComputationProgress* progress = nullptr;
};

WBISO26315_2018::WBISO26315_2018(const AcquisitionDataSPtr&)
    : d(new WBISO26315_2018Impl)
{
}

WBISO26315_2018::~WBISO26315_2018() = default;

void WBISO26315_2018::SetYearOfBirth(int year)
{
    d->yearOfBirth = year;
}

void WBISO26315_2018::SetTaperingInSecondsBeginning(double seconds)
{
    d->taperingBeginning = seconds;
}

void WBISO26315_2018::SetTaperingInSecondsEnd(double seconds)
{
    d->taperingEnd = seconds;
}

void WBISO26315_2018::SetIsMaleOrFemale(bool male)
{
    d->male = male;
}

void WBISO26315_2018::SetAdditionalMassOverPelvis(double kilograms)
{
    d->additionalMassOverPelvis = kilograms;
}

void WBISO26315_2018::SetPercentOfMassToUse(double fraction)
{
    d->percentOfMassToUse = fraction;
}

void WBISO26315_2018::SetUseSevereConditions(bool use)
{
    d->useSevereConditions = use;
}

void WBISO26315_2018::SetInputs(const Exposures& exposures, const Patterns& patterns, const Years& years)
{
    d->exposures = exposures;
    d->patterns = patterns;
    d->years = years;
}

WBISO26315_2018::Exposures WBISO26315_2018::GetExposures() const
{
    return d->exposures;
}

WBISO26315_2018::Patterns WBISO26315_2018::GetPatterns() const
{
    return d->patterns;
}

WBISO26315_2018::Years WBISO26315_2018::GetYears() const
{
    return d->years;
}

WBISO26315_2018::CalculationResults WBISO26315_2018::GetRiskFactors() const
{
    return d->riskFactors;
}

double WBISO26315_2018::GetMaximumRiskFactor() const
{
    return d->maximumRiskFactor;
}

void WBISO26315_2018::CancelCalculation()
{
    d->cancel.store(true, std::memory_order_relaxed);
}

void WBISO26315_2018::SetProgress(ComputationProgress* progress)
{
    d->progress = progress;
}

WBISO26315_2018::CalculationCancelled::CalculationCancelled()
    : std::runtime_error("The calculation was cancelled.")
{
}

namespace {

WBISO26315_2018::AskSeam& AskSeamOfTests()
{
    static WBISO26315_2018::AskSeam seam;
    return seam;
}

} // namespace

void WBISO26315_2018::SetAskSeam(AskSeam seam)
{
    AskSeamOfTests() = std::move(seam);
}

bool WBISO26315_2018::GoOn() const
{
    if (const AskSeam& seam = AskSeamOfTests())
        seam();
    if (d->cancel.load(std::memory_order_relaxed) || (d->progress && !d->progress->GoOn()))
        d->stopped = true;
    return !d->stopped;
}

tremdex::StillWanted WBISO26315_2018::Wanted() const
{
    return [this] { return GoOn(); };
}

void WBISO26315_2018::CheckCancel() const
{
    if (!GoOn())
        throw CalculationCancelled();
}

void WBISO26315_2018::ThrowIfStopped() const
{
    if (d->stopped)
        throw CalculationCancelled();
}

// ---- Run and severity test

bool WBISO26315_2018::IsSevereExposure(const AcquisitionDataSPtr& recording) const
{
    if (!recording)
        Fail(QStringLiteral("The exposure is null."));
    const QVector<double> z = recording->GetDataByDirection(AcquisitionData::Z_DIRECTION);
    if (z.isEmpty())
        Fail(QStringLiteral("The exposure doesn't contain a Z direction."));
    const double fs = recording->GetSamplingFrequency();
    // A full shift's filters take a second or so on one core: they run a stretch at a time
    // in a copy of their own, the run asked between the stretches (the bits of the filters
    // run at once).
    std::vector<double> filtered = CopyAsked(z, Wanted());
    ThrowIfStopped();
    using kel::utils::Filter;
    const auto goOn = [this](double) { return GoOn(); };
    if (!kel::utils::CreateButterworthFilterInPlace(Filter::HIGH_PASS, 2, 0.4, 0.0, fs, filtered.data(),
                                                    filtered.size(), AskedStretch, goOn))
        return false;
    ThrowIfStopped();
    if (!kel::utils::CreateButterworthFilterInPlace(Filter::LOW_PASS, 2, 100.0, 0.0, fs, filtered.data(),
                                                    filtered.size(), AskedStretch, goOn))
        return false;
    ThrowIfStopped();
    // The signed maximum: a large negative excursion alone is not a severe shock.
    return *std::max_element(filtered.cbegin(), filtered.cend()) > SEVERE_THRESHOLD;
}

bool WBISO26315_2018::ValidateExposures(const Exposures& exposures) const
{
    bool severe = false;
    for (auto it = exposures.cbegin(); it != exposures.cend(); ++it) {
        const ExposureData* exposure = it.value();
        const AcquisitionDataSPtr recording =
            exposure && exposure->seat ? exposure->seat->GetAcquisitionData() : AcquisitionDataSPtr();
        if (!recording)
            Fail(QStringLiteral("The exposure %1 doesn't contain a seat/ground.").arg(exposure ? exposure->name : it.key()));
        if (recording->GetDataByDirection(AcquisitionData::Z_DIRECTION).isEmpty())
            Fail(QStringLiteral("The exposure %1 doesn't contain a Z direction for the seat/ground exposure.")
                     .arg(exposure->name));
        // Every exposure is tested, also after a severe one, so that each is checked.
        if (IsSevereExposure(recording))
            severe = true;
    }
    return severe;
}

void WBISO26315_2018::CalculateLumbarSpine()
{
    try {
        const bool severe = ValidateExposures(d->exposures);
        if (!severe && !d->useSevereConditions)
            CalculateNormalConditions(d->exposures, d->patterns, d->years);
        else
            CalculateSevereConditions(d->exposures, d->patterns, d->years);
    } catch (const CalculationCancelled&) {
        emit Cancelled();
    } catch (const std::exception& error) {
        const QString text = QString::fromStdString(error.what());
        qWarning("%s", qPrintable(QStringLiteral("WBISO26315_2018::CalculateLumbarSpine - %1").arg(text)));
        emit Error(text);
    } catch (...) {
        // Whatever went wrong, the caller's thread waits for a final signal.
        const QString text = QStringLiteral("The calculation failed.");
        qWarning("%s", qPrintable(QStringLiteral("WBISO26315_2018::CalculateLumbarSpine - %1").arg(text)));
        emit Error(text);
    }
}

// ---- Exposure spectra and band limits

void WBISO26315_2018::CalculateInputSpectra(ExposureData* exposure)
{
    for (int input = 0; input < 4; ++input) {
        const RawDataSPtr raw = InputRecording(exposure, input);
        const AcquisitionDataSPtr recording = raw ? raw->GetAcquisitionData() : AcquisitionDataSPtr();
        if (!recording)
            continue;
        if (!exposure->inputSpectra.value(input).isEmpty())
            continue;

        if (recording->GetDataSize() < 2)
            Fail(QStringLiteral("The %1 recording of the exposure %2 holds fewer than two samples.")
                     .arg(QLatin1String(InputNames[input]), exposure->name));

        QVector<QVector<Complex>> spectra;
        int transformLength = 0;
        int transformed = 0;
        for (int direction = 1; direction <= 3; ++direction) {
            CheckCancel();
            // An even count, so that the kept half is exactly half the transform.
            QVector<double> samples = EvenCount(
                recording->GetDataByDirection(static_cast<AcquisitionData::ChannelDirection>(direction)), Wanted());
            ThrowIfStopped();
            const int m = samples.size();
            // The forward transform's lower half, bit for bit that of FFT, in half the memory
            // (a shift-long recording has a spectrum of some hundred megabytes).
            double resolution = 0.0;
            int paddedLength = 0;
            QVector<Complex> spectrum =
                FFTSpectrumCalculator().FFTLowerHalf(std::move(samples), 0.0, resolution, paddedLength, Wanted());
            ThrowIfStopped();
            if (m > 0 && spectrum.isEmpty())
                Fail(QStringLiteral("The %1 recording of the exposure %2 is too long to be transformed.")
                         .arg(QLatin1String(InputNames[input]), exposure->name));
            // Cut in place: a squeeze would copy the whole half spectrum into fresh memory in
            // one go for the few bins of padding it gives back.
            spectrum.resize(std::min(spectrum.size(), m / 2));
            spectra.append(spectrum);
            transformLength = paddedLength;
            transformed = m;
        }

        // The bins of a transform padded to M samples lie fs / M apart. The rate as the step
        // between the recording's first two timestamps, 1 / fs, gives it back (not always fs
        // to the last bit).
        const double fs = 1.0 / (1.0 / recording->GetSamplingFrequency());
        QVector<double> frequencies;
        frequencies.reserve(transformed / 2);
        InStretches(transformed / 2, Wanted(), [&](qint64 first, qint64 end) {
            for (qint64 k = first; k < end; ++k)
                frequencies.append(transformLength > 0 ? fs / transformLength * int(k) : 0.0);
        });
        ThrowIfStopped();
        exposure->inputSpectra[input] = spectra;
        exposure->inputFrequencies[input] = frequencies;
        exposure->transformLengths[input] = transformLength;
        exposure->transformedSampleCounts[input] = transformed;
    }
}

namespace {

// Each step asks `wanted` and is followed by `throwIfStopped`, which ends the run once an ask
// said no.
void BandLimit(ExposureData* exposure, double low, double high, double timeStep, const tremdex::StillWanted& wanted,
               const std::function<void()>& throwIfStopped)
{
    const auto checkCancel = [&] {
        wanted();
        throwIfStopped();
    };
    for (int input = 0; input < 4; ++input) {
        if (!exposure->bandLimitedFrequencies.value(input).isEmpty() && !exposure->bandLimitedSeries.value(input).isEmpty())
            continue;
        const QVector<double> frequencies = exposure->inputFrequencies.value(input);
        if (frequencies.isEmpty())
            continue;
        const QVector<QVector<Complex>> spectra = exposure->inputSpectra.value(input);

        // The first frequency at or above the upper limit is kept; without one the vectors
        // grow by a zero.
        const int kept = 1 + FirstAtOrAbove(frequencies, high);
        // Everything up to the first frequency at or above the lower limit is removed, that
        // one included.
        const int lowest = std::min(FirstAtOrAbove(frequencies, low), kept - 1);

        // The kept values only, copied in asked stretches (resizing a shared vector would copy
        // all of it into fresh memory first).
        checkCancel();
        const QVector<double> limitedFrequencies = HeadAsked(frequencies, kept, wanted); // a value added is 0
        throwIfStopped();

        QVector<QVector<Complex>> limitedSpectra;
        QVector<QVector<double>> series;
        series.append(QVector<double>());
        for (const QVector<Complex>& full : spectra) {
            checkCancel();
            QVector<Complex> spectrum = HeadAsked(full, kept, wanted); // values added are 0
            throwIfStopped();
            for (int k = 0; k <= lowest; ++k)
                spectrum[k] = Complex();
            limitedSpectra.append(spectrum);
            checkCancel();
            series.append(InverseTransform(spectrum, wanted));
            throwIfStopped();
        }
        const int samples = series.size() > 1 ? series[1].size() : 0;
        QVector<double> time;
        time.reserve(samples);
        InStretches(samples, wanted, [&](qint64 first, qint64 end) {
            for (qint64 j = first; j < end; ++j)
                time.append(j * timeStep);
        });
        throwIfStopped();
        series[0] = time;

        exposure->bandLimitedSpectra[input] = limitedSpectra;
        exposure->bandLimitedFrequencies[input] = limitedFrequencies;
        exposure->bandLimitedSeries[input] = series;
        if (input == 0)
            exposure->magnitudeClass = WBISO26315_2018::GetMagnitudeClass(
                limitedSpectra, exposure->transformLengths.value(0), exposure->transformedSampleCounts.value(0));
    }
}

} // namespace

void WBISO26315_2018::BandLimitInputs(ExposureData* exposure)
{
    BandLimit(exposure, NormalLowFrequency, NormalHighFrequency, NormalTimeStep, Wanted(), [this] { ThrowIfStopped(); });
}

void WBISO26315_2018::BandLimitInputs(ExposureData* exposure, double low, double high)
{
    const double step = 1.0 / (2.0 * high);
    BandLimit(exposure, low, high, step, Wanted(), [this] { ThrowIfStopped(); });
}

int WBISO26315_2018::GetMagnitudeClass(const QVector<QVector<Complex>>& spectra, int transformLength,
                                       int sampleCount)
{
    double largest = 0.0;
    for (const QVector<Complex>& spectrum : spectra) {
        // Parseval: the mean square over the transform's M samples is the sum of |X_k|² over
        // all M bins of the 1/M-scaled transform. Bins 1 .. M/2 - 1 stand for themselves and
        // their mirror image M - k; 0 and M/2 have none. The signal lasted sampleCount
        // samples, the rest of the M is padding.
        double sum = 0.0;
        for (int k = 0; k < spectrum.size(); ++k) {
            const double power = std::norm(spectrum[k]);
            const bool unpaired = k == 0 || 2 * k == transformLength;
            sum += unpaired ? power : 2.0 * power;
        }
        const double rms = sampleCount > 0 ? std::sqrt(sum * transformLength / sampleCount) : 0.0;
        if (rms > largest)
            largest = rms;
    }
    if (largest < 0.65)
        return 1;
    if (largest > 1.35)
        return 3;
    return 2;
}

// ---- Normal path

void WBISO26315_2018::FindHalfWavePeaks(const QVector<double>& series, QVector<double>& negativePeaks,
                                        QVector<double>& positivePeaks, double& mean)
{
    FindHalfWavePeaks(series.constData(), series.size(), negativePeaks, positivePeaks, mean);
}

void WBISO26315_2018::FindHalfWavePeaks(const double* series, int count, QVector<double>& negativePeaks,
                                        QVector<double>& positivePeaks, double& mean)
{
    negativePeaks.clear();
    positivePeaks.clear();
    mean = 0.0;
    if (count <= 0)
        return;
    double sum = 0.0;
    for (int j = 0; j < count; ++j)
        sum += series[j];
    mean = sum / count;
    if (count == 1) {
        negativePeaks.append(series[0]);
        positivePeaks.append(series[0]);
        return;
    }

    // The extreme of the running half wave starts afresh at each change of sign, so each
    // half wave reports its own peak. A value exactly at the mean belongs to the run it
    // interrupts: the sign that counts is that of the last value off the mean.
    double extreme = series[0] - mean;
    int sign = extreme > 0.0 ? 1 : extreme < 0.0 ? -1 : 0;
    for (int j = 1; j < count; ++j) {
        const double value = series[j] - mean;
        const int valueSign = value > 0.0 ? 1 : value < 0.0 ? -1 : 0;
        if (valueSign == 0)
            continue;
        if (sign == 0) {
            sign = valueSign;
            extreme = value;
        } else if (valueSign == sign) {
            if (sign > 0 ? value > extreme : value < extreme)
                extreme = value;
        } else {
            (sign > 0 ? positivePeaks : negativePeaks).append(extreme);
            sign = valueSign;
            extreme = value;
        }
    }
}

void WBISO26315_2018::CalculateNormalConditions(const Exposures& exposures, const Patterns& patterns,
                                                const Years& years)
{
    try {
        emit Progress(0);
        if (exposures.isEmpty() || patterns.isEmpty() || years.isEmpty()) {
            // A run must end with a final signal: the caller's thread waits for one.
            emit Error(EmptyInputText);
            return;
        }

        for (ExposureData* exposure : exposures) {
            CheckCancel();
            CalculateInputSpectra(exposure);
            BandLimitInputs(exposure);
        }
        CheckCancel();
        emit Progress(5);

        // Ultimate strength by the subject's age in each year, the age counted as the year
        // of life the subject is in.
        QMap<int, double> strengths;
        for (const YearData* year : years)
            strengths[year->year] = StrengthAtBirth - StrengthLossPerYear * (year->year - d->yearOfBirth + 1);
        CheckCancel();
        emit Progress(10);

        if (!Lumbara::s_Instance)
            Fail(QStringLiteral("The static forces of the lumbar spine cannot be read: the Lumbara module is not started."));
        const QVector<QVector<double>> staticForces =
            Lumbara::s_Instance->LoadStaticForces(QStringLiteral(":/Transferfunctions/static_forces"));

        QList<QMap<int, double>> yearTerms;
        for (int yearIndex = 0; yearIndex < years.size(); ++yearIndex) {
            YearData* year = years[yearIndex];
            CheckCancel();
            QMap<int, QVector<double>> staticStress;
            QVector<int> days;
            QList<QMap<int, double>> patternDoses;
            for (const auto& patternEntry : year->entries) {
                PatternData* pattern = patternEntry.first;
                CheckCancel();
                days.append(patternEntry.second);
                QMap<int, double> accumulator;
                if (pattern) {
                    for (const auto& exposureEntry : pattern->entries) {
                        ExposureData* exposure = exposureEntry.first;
                        const double duration = exposureEntry.second;
                        CheckCancel();
                        if (!exposure)
                            continue;

                        // The six rows of static forces of the posture group, BMI class and
                        // weight class, one per disc level.
                        const int group = PostureGroupNumber(exposure);
                        const int bmiClass = year->bmiClass == 1 ? 1 : 2;
                        const int firstRow = 60 * (group - 1) + 30 * (bmiClass - 1) + 6 * (year->weightClass - 1);
                        if (year->weightClass < 1 || year->weightClass > 5 || firstRow + DiscLevels > staticForces.size())
                            Fail(QStringLiteral("The static forces of the lumbar spine could not be read."));
                        QVector<QVector<double>> rows;
                        for (int level = 0; level < DiscLevels; ++level) {
                            if (staticForces[firstRow + level].size() < 3)
                                Fail(QStringLiteral("The static forces of the lumbar spine could not be read."));
                            rows.append(staticForces[firstRow + level]);
                        }

                        SeriesTable forces = CalculateSpinalForces(year, pattern, exposure);
                        for (int level = 0; level < DiscLevels; ++level) {
                            CheckCancel();
                            for (int component = 1; component <= 3; ++component) {
                                QVector<double>& series = forces[level][component];
                                if (series.isEmpty())
                                    continue;
                                double sum = 0.0;
                                for (double value : series)
                                    sum += value;
                                const double mean = sum / series.size();
                                for (double& value : series)
                                    value = rows[level][component - 1] + (value - mean);
                            }
                        }

                        for (int level = 0; level < DiscLevels; ++level) {
                            CheckCancel();
                            QVector<double> negative;
                            QVector<double> positive;
                            double mean = 0.0;
                            FindHalfWavePeaks(forces[level][3], negative, positive, mean);
                            const double inverseArea = 1.0 / EndPlateAreas[level];
                            QVector<double> stress(3);
                            for (int c = 0; c < 3; ++c)
                                stress[c] = rows[level][c] * inverseArea;
                            staticStress[level] = stress;
                            double sum = 0.0;
                            for (double peak : negative)
                                sum += std::pow(-peak * inverseArea, 6.0);
                            const double root = std::pow(sum, OneSixth);
                            accumulator[level] += SixthPower(root) * (duration / exposure->duration);
                        }
                    }
                }
                QMap<int, double> dose;
                for (auto it = accumulator.cbegin(); it != accumulator.cend(); ++it)
                    dose[it.key()] = std::pow(it.value(), OneSixth);
                patternDoses.append(dose);
            }

            const int totalDays = year->totalDays;
            QMap<int, double> daily;
            if (totalDays > 0) {
                for (int p = 0; p < patternDoses.size(); ++p) {
                    CheckCancel();
                    const QMap<int, double>& dose = patternDoses[p];
                    for (auto it = dose.cbegin(); it != dose.cend(); ++it)
                        daily[it.key()] += SixthPower(it.value()) * (static_cast<double>(days[p]) / totalDays);
                }
            }

            const double strength = strengths.value(year->year);
            QMap<int, double> terms;
            for (auto it = daily.cbegin(); it != daily.cend(); ++it) {
                const int level = it.key();
                const double annual = std::pow(static_cast<double>(totalDays), OneSixth) * std::pow(it.value(), OneSixth);
                const double staticZ = staticStress.value(level, QVector<double>(3, 0.0)).value(2);
                // A spine whose strength does not exceed the static stress has no margin left
                // for the dynamic one: the ratio would be infinite or change sign.
                if (!(strength > staticZ))
                    Fail(QStringLiteral("In %1 the strength of the lumbar spine (%2 MPa) does not exceed the static "
                                        "stress at %3 (%4 MPa).")
                             .arg(year->year)
                             .arg(strength)
                             .arg(QLatin1String(DiscLevelNames[level]))
                             .arg(staticZ));
                terms[level] = SixthPower(annual / (strength - staticZ));
            }
            yearTerms.append(terms);
            CheckCancel();
            emit Progress(static_cast<int>(((static_cast<double>(yearIndex + 1) / years.size()) * 0.8 + 0.1) * 100));
        }

        QMap<int, double> sums;
        for (int k = 0; k < yearTerms.size(); ++k) {
            for (auto it = yearTerms[k].cbegin(); it != yearTerms[k].cend(); ++it)
                sums[it.key()] += it.value();
            CheckCancel();
            emit Progress(static_cast<int>(((static_cast<double>(k + 1) / yearTerms.size()) * 0.05 + 0.9) * 100));
        }

        d->maximumRiskFactor = 0.0;
        d->riskFactors.clear();
        for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
            const double r = std::pow(it.value(), OneSixth);
            d->riskFactors[it.key()] = r;
            if (r > d->maximumRiskFactor)
                d->maximumRiskFactor = r;
        }
        emit Progress(100);
        QStringList texts;
        for (int level = 0; level < DiscLevels; ++level)
            texts.append(FormatRiskFactor(d->riskFactors.value(level, 0.0)));
        emit Done(FormatRiskFactor(d->maximumRiskFactor), texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
                  NormalResultMessage);
    } catch (const CalculationCancelled&) {
        emit Cancelled();
    }
}

QString WBISO26315_2018::FormatRiskFactor(double riskFactor)
{
    // Truncated, not rounded: 0.9999 must not read as 1.
    return QStringLiteral("%1").arg(std::trunc(riskFactor * 1000.0) / 1000.0, 0, 'g', 6, QLatin1Char(' '));
}

QString WBISO26315_2018::FormatProbability(double probability)
{
    return QStringLiteral("%1 %").arg(std::trunc(1000.0 * probability) / 10.0, 0, 'g', 6);
}

// ---- Spinal forces from the transfer functions

WBISO26315_2018::SeriesTable WBISO26315_2018::CalculateSpinalForces(YearData* year, PatternData*,
                                                                    ExposureData* exposure)
{
    CalculateDisplacementSpectra(exposure);
    const SpectrumTable spectra = CalculateSpinalForceSpectra(year, exposure);
    SeriesTable series;
    for (int level = 0; level < DiscLevels; ++level) {
        for (int component = 1; component <= 3; ++component) {
            CheckCancel();
            series[level][component] = InverseTransform(spectra.value(level).value(component), Wanted());
            ThrowIfStopped();
        }
    }
    return series;
}

WBISO26315_2018::SpectrumTable WBISO26315_2018::CalculateDisplacementSpectra(ExposureData* exposure)
{
    auto cached = d->displacementCache.constFind(exposure->name);
    if (cached != d->displacementCache.constEnd())
        return cached.value();

    // Every input is read on the seat/ground frequencies, so every input must have been
    // recorded like the seat/ground one: same frequencies, same length.
    const QVector<double> frequencies = exposure->bandLimitedFrequencies.value(0);
    if (frequencies.isEmpty())
        Fail(QStringLiteral("The exposure %1 has no seat/ground spectrum.").arg(exposure->name));
    SpectrumTable result;
    for (int input = 0; input < 4; ++input) {
        const QVector<QVector<Complex>> spectra = exposure->bandLimitedSpectra.value(input);
        if (spectra.isEmpty())
            continue;
        const QVector<double> inputFrequencies = exposure->bandLimitedFrequencies.value(input);
        bool matches = inputFrequencies.size() == frequencies.size();
        for (int k = 0; matches && k < frequencies.size(); ++k)
            matches = std::abs(inputFrequencies[k] - frequencies[k]) <= 1e-9 * std::max(1.0, std::abs(frequencies[k]));
        for (const QVector<Complex>& spectrum : spectra)
            matches = matches && spectrum.size() >= frequencies.size();
        if (!matches)
            Fail(QStringLiteral("The %1 recording of the exposure %2 differs from its seat/ground recording in "
                                "sampling frequency or length.")
                     .arg(QLatin1String(InputNames[input]), exposure->name));

        for (int position = 0; position < spectra.size(); ++position) {
            const QVector<Complex>& acceleration = spectra[position];
            QVector<Complex> displacement;
            displacement.reserve(frequencies.size());
            // Double integration: divide by (i omega)² = -omega²; 0 Hz has no displacement.
            CheckCancel();
            InStretches(frequencies.size(), Wanted(), [&](qint64 first, qint64 end) {
                for (qint64 j = first; j < end; ++j) {
                    const double omega = TwoPi * frequencies[int(j)];
                    displacement.append(j == 0 ? Complex() : acceleration[int(j)] / Complex(-omega * omega, 0.0));
                }
            });
            ThrowIfStopped();
            result[input][position + 1] = displacement;
        }
    }
    d->displacementCache.insert(exposure->name, result);
    return result;
}

WBISO26315_2018::SpectrumTable WBISO26315_2018::CalculateSpinalForceSpectra(YearData* year, ExposureData* exposure)
{
    const int loadCase = TransferFunctionCase(year, exposure);
    const QString key = QStringLiteral("%1_%2").arg(loadCase).arg(exposure->name);
    auto cached = d->forceCache.constFind(key);
    if (cached != d->forceCache.constEnd())
        return cached.value();

    PostureGroupNumber(exposure);
    if (!Lumbara::s_Instance)
        Fail(QStringLiteral("The transfer functions of the lumbar spine cannot be read: the Lumbara module is not "
                            "started."));
    const BSK bsk = Lumbara::s_Instance->LoadBSK(exposure->postureGroup, loadCase);

    const QVector<double> frequencies = exposure->bandLimitedFrequencies.value(0);
    const SpectrumTable displacements = CalculateDisplacementSpectra(exposure);
    auto require = [&](int input, int direction) {
        const BSKDirectionData& table = DirectionTable(InputTable(bsk, input), direction);
        if (!IsComplete(table))
            Fail(QStringLiteral("The transfer functions of %1, case %2 are missing or incomplete.")
                     .arg(exposure->postureGroup)
                     .arg(loadCase));
        // The interpolation finds each frequency's place in the table by halving it.
        if (!Ascends(table.frequencies))
            Fail(QStringLiteral("The frequencies of the transfer functions of %1, case %2 do not ascend.")
                     .arg(exposure->postureGroup)
                     .arg(loadCase));
    };
    require(0, 3);

    SpectrumTable result;
    for (auto input = displacements.cbegin(); input != displacements.cend(); ++input) {
        for (int direction = 1; direction <= 3; ++direction) {
            // A recording without this axis adds nothing.
            if (!input.value().contains(direction))
                continue;
            require(input.key(), direction);
            const QVector<double> tableFrequencies = GetTransferFunctionFrequencies(bsk, input.key(), direction);
            for (int level = 0; level < DiscLevels; ++level) {
                const ComponentSpectra transfer = GetTransferFunctions(bsk, input.key(), direction, level);
                CheckCancel();
                ComponentSpectra products = ApplyTransferFunctions(transfer, tableFrequencies,
                                                                   input.value().value(direction), frequencies, Wanted());
                ThrowIfStopped();
                for (int component = 1; component <= 3; ++component) {
                    QVector<Complex>& product = products[component];
                    product[0] = transfer.value(component).value(0);
                    QVector<Complex>& sum = result[level][component];
                    // Added in asked stretches; the first product to zeros, grown as written.
                    if (sum.isEmpty()) {
                        sum.reserve(product.size());
                        InStretches(product.size(), Wanted(), [&](qint64 first, qint64 end) {
                            for (qint64 n = first; n < end; ++n)
                                sum.append(Complex() + product[int(n)]);
                        });
                    } else {
                        const int count = std::min(product.size(), sum.size());
                        Complex* summed = sum.data();
                        const Complex* added = product.constData();
                        InStretches(count, Wanted(), [summed, added](qint64 first, qint64 end) {
                            for (qint64 n = first; n < end; ++n)
                                summed[n] += added[n];
                        });
                    }
                    ThrowIfStopped();
                }
            }
        }
    }
    // The static (0 Hz) value is that of the seat/ground z transfer function alone.
    for (int level = 0; level < DiscLevels; ++level) {
        const ComponentSpectra seatZ = GetTransferFunctions(bsk, 0, 3, level);
        for (int component = 1; component <= 3; ++component) {
            QVector<Complex>& sum = result[level][component];
            if (sum.isEmpty())
                sum = QVector<Complex>(frequencies.size());
            if (!sum.isEmpty())
                sum[0] = seatZ.value(component).value(0);
        }
    }
    d->forceCache.insert(key, result);
    return result;
}

WBISO26315_2018::ComponentSpectra WBISO26315_2018::GetTransferFunctions(const BSK& bsk, int input, int direction,
                                                                        int level)
{
    const BSKDiskLevelData& data = LevelTable(DirectionTable(InputTable(bsk, input), direction), level);
    ComponentSpectra result;
    result[1] = data.component1;
    result[2] = data.component2;
    result[3] = data.component3;
    return result;
}

QVector<double> WBISO26315_2018::GetTransferFunctionFrequencies(const BSK& bsk, int input, int direction)
{
    return DirectionTable(InputTable(bsk, input), direction).frequencies;
}

WBISO26315_2018::ComponentSpectra WBISO26315_2018::ApplyTransferFunctions(const ComponentSpectra& transferFunctions,
                                                                          const QVector<double>& tableFrequencies,
                                                                          const QVector<Complex>& displacement,
                                                                          const QVector<double>& exposureFrequencies,
                                                                          const tremdex::StillWanted& stillWanted)
{
    if (displacement.size() < exposureFrequencies.size())
        throw std::invalid_argument("A displacement spectrum is shorter than its frequencies.");
    ComponentSpectra result;
    for (int component = 1; component <= 3; ++component) {
        const QVector<Complex> interpolated = InterpolateTransferFunction(
            tableFrequencies, exposureFrequencies, transferFunctions.value(component), stillWanted);
        if (interpolated.size() != exposureFrequencies.size())
            return {}; // stopped
        QVector<Complex> product;
        product.reserve(interpolated.size());
        if (!InStretches(interpolated.size(), stillWanted, [&](qint64 first, qint64 end) {
                for (qint64 n = first; n < end; ++n)
                    product.append(interpolated[int(n)] * displacement[int(n)]);
            }))
            return {};
        result[component] = product;
    }
    return result;
}

QVector<Complex> WBISO26315_2018::InterpolateTransferFunction(const QVector<double>& tableFrequencies,
                                                              const QVector<double>& exposureFrequencies,
                                                              const QVector<Complex>& transferFunction,
                                                              const tremdex::StillWanted& stillWanted)
{
    if (tableFrequencies.size() < 2 || transferFunction.size() < tableFrequencies.size())
        throw std::invalid_argument("A transfer function is shorter than its frequencies.");
    const int count = exposureFrequencies.size();
    const double highest = tableFrequencies.last();
    const int first = FirstAtOrAbove(exposureFrequencies, LowestTransferFrequency);
    const int end = FirstAtOrAbove(exposureFrequencies, highest);
    // Grown as it is written (fresh memory is touched between the asks). The values within the
    // table's frequencies are asked every 2^20 / table size, each a search of the table; the
    // zeros around them every AskedStretch.
    QVector<Complex> result;
    result.reserve(count);
    const int piece = std::max(1, (1 << 20) / tableFrequencies.size());
    for (int i = 0; i < count; ++i) {
        const bool inTable = i >= first && i < end;
        if ((inTable ? (i - first) % piece == piece - 1 : i % AskedStretch == AskedStretch - 1) && stillWanted
            && !stillWanted())
            return {};
        const double x = exposureFrequencies[i];
        const int a = inTable ? FindLowerIndex(x, tableFrequencies) : -1;
        // Only below the table's first frequency is there no value below x; the table starts
        // at 0 Hz, under the 0.25 Hz from which it is read.
        if (a < 0 || a + 1 >= tableFrequencies.size()) {
            result.append(Complex());
            continue;
        }
        const double share = (x - tableFrequencies[a]) / (tableFrequencies[a + 1] - tableFrequencies[a]);
        result.append(transferFunction[a] + (transferFunction[a + 1] - transferFunction[a]) * share);
    }
    return result;
}

int WBISO26315_2018::FindLowerIndex(double x, const QVector<double>& values)
{
    // On ascending values the differences x - value fall from one value to the next, so the
    // smallest positive one is that of the last value below x. Rounded, it may also be that of
    // values before it (equal ones, or ones far below a large x): the first of those counts.
    // An infinite difference (x infinite, or the subtraction overflowing) is never the smallest.
    const auto begin = values.cbegin();
    const auto below = std::lower_bound(begin, values.cend(), x);
    if (below == begin)
        return -1;
    const double smallest = x - *(below - 1);
    if (!(smallest < std::numeric_limits<double>::infinity()))
        return -1;
    return static_cast<int>(
        std::partition_point(begin, below, [x, smallest](double value) { return x - value > smallest; }) - begin);
}

// ---- Severe path

double WBISO26315_2018::InjuryProbability(double riskFactor, bool male)
{
    const double scale = male ? 1.613 : 0.959;
    const double shape = male ? 2.799 : 3.709;
    const double probability = 1.0 - std::exp(-std::pow(riskFactor / scale, shape));
    return std::isnan(probability) ? 0.0 : probability;
}

QVector<double> WBISO26315_2018::ResampleTo1280(const QVector<double>& samples, double samplingFrequency,
                                                const tremdex::StillWanted& stillWanted)
{
    if (samplingFrequency == SevereFilterRate)
        return samples;
    return ResampledTo1280(samples.constData(), samples.size(), samplingFrequency, stillWanted);
}

QVector<QVector<double>> WBISO26315_2018::SegmentSeries::ToVectors() const
{
    QVector<QVector<double>> segments;
    segments.reserve(Count());
    for (int s = 0; s < Count(); ++s)
        segments.append(values.mid(Start(s), Size(s)));
    return segments;
}

WBISO26315_2018::SegmentSeries WBISO26315_2018::SegmentSeries::FromVectors(const QVector<QVector<double>>& segments)
{
    SegmentSeries series;
    series.ends.reserve(segments.size());
    for (const QVector<double>& segment : segments) {
        series.values.append(segment);
        series.EndSegment();
    }
    return series;
}

WBISO26315_2018::SegmentTable WBISO26315_2018::PrepareSevereConditionSeries(ExposureData* exposure)
{
    SegmentTable table;
    table[0] = PrepareSevereSegments(exposure).ToVectors();
    return table;
}

WBISO26315_2018::SegmentSeries WBISO26315_2018::PrepareSevereSegments(ExposureData* exposure)
{
    const RawDataSPtr seat = exposure->seat;
    const AcquisitionDataSPtr recording = seat ? seat->GetAcquisitionData() : AcquisitionDataSPtr();
    if (!recording)
        Fail(QStringLiteral("The exposure %1 doesn't contain a seat/ground.").arg(exposure->name));
    const RawViewDataSPtr z = seat->GetRawViewData(AcquisitionData::Z_DIRECTION);
    // Every sample, not only the selected ones: the recordings keep the selections of an
    // earlier run, and samples cut out of the timeline would shift every time below.
    QVector<double> x = z->GetData();
    const double offset = z->GetOffset();
    if (offset != 0.0) {
        // A copy of its own with the offset, made in asked stretches (a shift's axis is some
        // hundred megabytes of fresh memory).
        const QVector<double> recorded = x;
        x = QVector<double>();
        x.reserve(recorded.size());
        InStretches(recorded.size(), Wanted(), [&](qint64 first, qint64 end) {
            for (qint64 i = first; i < end; ++i)
                x.append(recorded[int(i)] + offset);
        });
        ThrowIfStopped();
    }
    CheckCancel();
    const double fs = recording->GetSamplingFrequency();
    if (!(fs > 0.0))
        Fail(QStringLiteral("The exposure %1 has no sampling frequency.").arg(exposure->name));

    // The runs at or below the threshold, each up to, not including, the sample that ends it;
    // the run after the last shock ends with the recording.
    struct Run
    {
        int first;
        int end;
    };
    // A recording with a shock every few samples has millions of runs: they are kept in blocks
    // (no reallocation of them all at once) and scanned and listed in asked stretches.
    // Read through constData: a write access to the vector, shared with the recording, would
    // copy all of it first.
    const double* samples = x.constData();
    std::deque<Run> runs;
    const int n = x.size();
    int first = 0;
    bool below = n > 0 && samples[0] < SEVERE_THRESHOLD;
    InStretches(n, Wanted(), [&](qint64 begin, qint64 end) {
        for (int i = int(begin); i < int(end); ++i) {
            if (samples[i] <= SEVERE_THRESHOLD) {
                if (!below)
                    first = i;
                below = true;
            } else if (below) {
                runs.push_back({first, i});
                below = false;
            }
        }
    });
    ThrowIfStopped();
    if (below && n > 0)
        runs.push_back({first, n});
    if (runs.empty())
        runs.push_back({0, n});

    {
        // The runs become selections of the seat's z axis and of the other recordings, all at
        // once: one by one, each would cost a pass over every selected sample. The list (a
        // block for each run) is given back before the runs are filtered, so that a Cancel
        // there does not wait for it.
        QList<QRectF> selections;
        selections.reserve(int(runs.size()));
        InStretches(qint64(runs.size()), Wanted(), [&](qint64 begin, qint64 end) {
            for (qint64 r = begin; r < end; ++r)
                selections.append(QRectF(QPointF(runs[std::size_t(r)].first / fs, 0.0),
                                         QPointF(runs[std::size_t(r)].end / fs, 0.0)));
        }, qint64(1) << 16);
        ThrowIfStopped();
        CheckCancel();
        z->AddSelections(selections, Wanted());
        ThrowIfStopped();
        for (const RawDataSPtr& other : {exposure->lumbar, exposure->hands, exposure->feet}) {
            CheckCancel();
            if (other)
                other->AddSelections(selections, Wanted());
            ThrowIfStopped();
        }
    }

    // Every fifth value of each run at 1280 per second, and its last one; reserved, not
    // touched, so that growing it copies nothing.
    SegmentSeries segments;
    const double estimate = double(n) * SevereFilterRate / fs / SevereDecimation + 4.0 * double(runs.size()) + 16.0;
    if (estimate < double(std::numeric_limits<int>::max() / 2))
        segments.values.reserve(int(estimate));
    segments.ends.reserve(int(runs.size()));
    using kel::utils::Filter;
    for (const Run& run : runs) {
        CheckCancel();
        // Read where it lies: a copy of the run first would be one more pass over fresh memory.
        QVector<double> segment = ResampledTo1280(x.constData() + run.first, run.end - run.first, fs, Wanted());
        ThrowIfStopped();
        // Band-pass forward and backward, twice: no phase shift. A stretch at a time, the run
        // asked between them (a shift's passes take a second or so on one core).
        for (int pass = 0; pass < 2; ++pass) {
            if (!kel::utils::CreateButterworthFilterInPlace(
                    Filter::BAND_PASS, 2, SevereLowFrequency, SevereHighFrequency, SevereFilterRate, segment.data(),
                    std::size_t(segment.size()), AskedStretch, [this](double) { return GoOn(); }))
                segment.clear(); // refused, as the filter's vector form gives nothing
            ThrowIfStopped();
            ReverseAsked(segment, Wanted());
            ThrowIfStopped();
        }
        // Down to 256 per second: every fifth value, and the last one.
        InStretches(segment.size(), Wanted(), [&](qint64 begin, qint64 end) {
            for (int i = int(begin); i < int(end); ++i) {
                if (i % SevereDecimation == 0 || i == segment.size() - 1)
                    segments.values.append(segment[i]);
            }
        });
        ThrowIfStopped();
        segments.EndSegment();
    }

    WindowFilterCalculator windows;
    double* values = segments.values.data();
    AskedOverSegments asks;
    for (int s = 0; s < segments.Count(); ++s) {
        const int size = segments.Size(s);
        asks.Walked(size, [this] { CheckCancel(); });
        if (size == 0)
            continue;
        double* segment = values + segments.Start(s);
        double sum = 0.0;
        for (int i = 0; i < size; ++i)
            sum += segment[i];
        const double mean = sum / size;
        for (int i = 0; i < size; ++i)
            segment[i] -= mean;
        if (d->taperingBeginning > 0.0) {
            const int count = static_cast<int>(std::min<double>(size, d->taperingBeginning * SevereSeriesRate));
            const QVector<double> window = windows.CalculateWindow(count, WindowFilterCalculator::BLACKMAN_HARRIS);
            for (int i = 0; i < count; ++i)
                segment[i] *= window[i];
        }
        if (d->taperingEnd > 0.0) {
            const int start = static_cast<int>(std::max(0.0, size - d->taperingEnd * SevereSeriesRate));
            const int count = size - start;
            const QVector<double> window = windows.CalculateWindow(count, WindowFilterCalculator::BLACKMAN_HARRIS);
            for (int i = 0; i < count; ++i)
                segment[start + i] *= window[i];
        }
    }
    return segments;
}

namespace {

// The spine's response to the seat's vertical acceleration, a recursive filter at 256 samples
// per second, from rest, on each segment of `series` into `filtered`; `sinceAsked` counts the
// values since `stillWanted` was last asked, some 2^16 values between two asks (24 products a
// value), counted over the segments (a recording with many shocks has millions of short ones).
// False, `filtered` left short, once it said no.
bool FilterSegments(const WBISO26315_2018::SegmentSeries& series, WBISO26315_2018::SegmentSeries& filtered,
                    int& sinceAsked, const tremdex::StillWanted& stillWanted)
{
    static const double a[12] = {1.0,         -3.3232176,  4.25612615,  -1.98041727, -1.48873547, 3.32951129,
                                 -2.94907214, 1.65340341,  -0.6356778,  0.16751942,  -0.02807698, 0.00234873};
    static const double b[12] = {-0.00000571, 0.00002001,  0.0013739,   0.01454192, 0.02515231, -0.01424205,
                                 -0.04426284, -0.00888851, 0.01771572,  0.01021642, 0.00203074, 0.00005598};
    // Reserved, not touched: fresh memory is touched as it is written, between the asks.
    filtered.values.reserve(series.values.size());
    filtered.ends.reserve(series.Count());
    for (int s = 0; s < series.Count(); ++s) {
        const double* x = series.Data(s);
        const int size = series.Size(s);
        const int start = filtered.values.size();
        for (int i = 0; i < size; ++i) {
            if (++sinceAsked == (1 << 16)) {
                sinceAsked = 0;
                if (stillWanted && !stillWanted())
                    return false;
            }
            const double* y = filtered.values.constData() + start;
            const int reach = std::min(i, 11);
            double value = 0.0;
            for (int j = 0; j <= reach; ++j)
                value += b[j] * x[i - j];
            for (int j = 1; j <= reach; ++j)
                value -= a[j] * y[i - j];
            filtered.values.append(value);
        }
        filtered.EndSegment();
    }
    return true;
}

} // namespace

WBISO26315_2018::SegmentSeries WBISO26315_2018::ApplySevereConditionFilter(const SegmentSeries& series,
                                                                           const tremdex::StillWanted& stillWanted)
{
    SegmentSeries filtered;
    int sinceAsked = 0;
    if (!FilterSegments(series, filtered, sinceAsked, stillWanted))
        return {};
    return filtered;
}

WBISO26315_2018::SegmentTable WBISO26315_2018::ApplySevereConditionFilter(const SegmentTable& series,
                                                                          const tremdex::StillWanted& stillWanted)
{
    SegmentTable result;
    int sinceAsked = 0;
    for (auto it = series.cbegin(); it != series.cend(); ++it) {
        SegmentSeries filtered;
        if (!FilterSegments(SegmentSeries::FromVectors(it.value()), filtered, sinceAsked, stillWanted))
            return {};
        result[it.key()] = filtered.ToVectors();
    }
    return result;
}

void WBISO26315_2018::CalculateSevereConditions(const Exposures& exposures, const Patterns& patterns,
                                                const Years& years)
{
    try {
        emit Progress(0);
        if (exposures.isEmpty() || patterns.isEmpty() || years.isEmpty()) {
            emit Progress(100);
            emit Error(EmptyInputText);
            return;
        }

        QMap<ExposureData*, SegmentSeries> prepared;
        for (ExposureData* exposure : exposures) {
            CheckCancel();
            CalculateInputSpectra(exposure);
            BandLimitInputs(exposure, SevereLowFrequency, SevereHighFrequency);
            prepared[exposure] = PrepareSevereSegments(exposure);
        }
        emit Progress(5);

        QMap<ExposureData*, SegmentSeries> spine;
        for (auto it = prepared.cbegin(); it != prepared.cend(); ++it) {
            CheckCancel();
            spine[it.key()] = ApplySevereConditionFilter(it.value(), Wanted());
            ThrowIfStopped();
        }

        // Dose of each exposure and the time its segments cover.
        struct ExposureDose
        {
            double dose;
            double seconds;
        };
        QMap<const ExposureData*, ExposureDose> exposureDoses;
        int index = 0;
        for (ExposureData* exposure : exposures) {
            CheckCancel();
            emit Progress(static_cast<int>((0.6 * index / exposures.size() + 0.1) * 100));
            ++index;
            double dose = 0.0;
            qint64 samples = 0;
            AskedOverSegments asks;
            // The peaks' vectors keep their room from one segment to the next.
            QVector<double> negative;
            QVector<double> positive;
            const SegmentSeries& segments = spine[exposure];
            for (int s = 0; s < segments.Count(); ++s) {
                const int size = segments.Size(s);
                asks.Walked(size, [this] { CheckCancel(); });
                double mean = 0.0;
                FindHalfWavePeaks(segments.Data(s), size, negative, positive, mean);
                double sum = 0.0;
                for (double peak : negative)
                    sum += SixthPower(peak);
                const double segmentDose = negative.isEmpty() ? 0.0 : std::pow(sum, OneSixth);
                dose += SegmentDoseFactor * segmentDose;
                samples += size;
            }
            exposureDoses.insert(exposure, {dose, samples / SevereSeriesRate});
        }

        QMap<const PatternData*, double> patternDoses;
        index = 0;
        for (const PatternData* pattern : patterns) {
            CheckCancel();
            emit Progress(static_cast<int>((0.2 * index / patterns.size() + 0.7) * 100));
            ++index;
            if (!pattern)
                continue;
            double sum = 0.0;
            for (const auto& entry : pattern->entries) {
                auto dose = exposureDoses.constFind(entry.first);
                if (dose == exposureDoses.constEnd())
                    continue;
                sum += SixthPower(dose->dose) * entry.second / dose->seconds;
            }
            patternDoses.insert(pattern, std::pow(sum, OneSixth));
        }

        const double area = d->referenceArea == 0.0 ? DefaultReferenceArea : d->referenceArea;
        const double share = d->percentOfMassToUse == 0.0 ? (d->male ? 0.49 : 0.45) : d->percentOfMassToUse;
        const double strengthLossPerYear = d->male ? 0.052 : 0.039;

        Years sorted = years;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const YearData* a, const YearData* b) { return a->year < b->year; });
        double sum = 0.0;
        index = 0;
        for (const YearData* year : sorted) {
            CheckCancel();
            emit Progress(static_cast<int>((0.1 * index / sorted.size() + 0.9) * 100));
            ++index;
            // Stress per m/s² of vertical acceleration, MPa.
            const double k = (year->weight + d->additionalMassOverPelvis) * share / area * 1e-6;
            const int age = year->year - d->yearOfBirth;
            const double margin = StrengthAtAgeZero - strengthLossPerYear * age - Gravity * k;
            for (const auto& entry : year->entries) {
                auto dose = patternDoses.constFind(entry.first);
                if (dose == patternDoses.constEnd())
                    continue;
                // Strength used up by the static load leaves no margin: the ratio below would
                // be infinite or change sign.
                if (!(margin > 0.0))
                    Fail(QStringLiteral("In %1 the strength of the lumbar spine (%2 MPa) does not exceed the static "
                                        "stress (%3 MPa).")
                             .arg(year->year)
                             .arg(StrengthAtAgeZero - strengthLossPerYear * age)
                             .arg(Gravity * k));
                const double term = std::pow(static_cast<double>(entry.second), OneSixth) * dose.value() * k / margin;
                sum += SixthPower(term);
            }
        }
        const double riskFactor = std::pow(sum, OneSixth);
        const double probability = InjuryProbability(riskFactor, d->male);
        d->maximumRiskFactor = probability;
        emit Progress(100);
        const QString text = FormatProbability(probability);
        emit Done(text, text, text, text, text, text, text, SevereResultMessage);
    } catch (const CalculationCancelled&) {
        emit Cancelled();
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
