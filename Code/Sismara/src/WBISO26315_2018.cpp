#include <Sismara/WBISO26315_2018.h>

#include "BandLimitedResampler.h"

#include <Lumbara/Lumbara.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ParallelWork.h>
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
#include <mutex>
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

// What a value costs where the run copies, fills or walks a recording, in units of work
// (Utils/ParallelWork.h): a copy into fresh memory with its page faults, some 8 units, so that
// a piece is some 2^18 values, a few milliseconds on one core. The first write to fresh memory
// is a page fault (some 10 microseconds a page on the virtual machines this is measured on),
// so a loop that fills a new vector of a full shift needs the asks as much as one that
// computes.
constexpr qint64 ValueCost = 8;

// body(first, end) over [0, count) through the piece loop, a value ValueCost units.
template <class Body>
void InPieces(qint64 count, const ComputationProgress& progress, const Body& body)
{
    tremdex::ForEachPiece(progress, count, ValueCost, body);
}

// Values [0, count) of `values` in a vector of their own, with `count - values.size()` zeros
// after them when `count` is larger; copied a piece at a time.
template <class T>
QVector<T> HeadAsked(const QVector<T>& values, int count, const ComputationProgress& progress)
{
    QVector<T> head;
    head.reserve(count);
    InPieces(count, progress, [&](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i)
            head.append(i < values.size() ? values[int(i)] : T());
    });
    return head;
}

// The samples in a vector of their own, copied a piece at a time (a full shift's axis is fresh
// memory of some hundred megabytes).
std::vector<double> CopyAsked(const QVector<double>& samples, const ComputationProgress& progress)
{
    std::vector<double> copy;
    copy.reserve(std::size_t(samples.size()));
    InPieces(samples.size(), progress, [&](qint64 first, qint64 end) {
        copy.insert(copy.end(), samples.cbegin() + first, samples.cbegin() + end);
    });
    return copy;
}

// The samples cut to an even count: the same vector when the count is even, else a copy of
// all but the last, made a piece at a time.
QVector<double> EvenCount(const QVector<double>& samples, const ComputationProgress& progress)
{
    if (samples.size() % 2 == 0)
        return samples;
    return HeadAsked(samples, samples.size() - 1, progress);
}

// FFTSpectrumCalculator::IFFT of the spectrum, bit for bit, asking between pieces of its work.
QVector<double> InverseTransform(const QVector<Complex>& spectrum, const ComputationProgress& progress)
{
    return FFTSpectrumCalculator().IFFTFromLowerHalf(spectrum, spectrum.size(), progress);
}

// `count` samples from `samples` on brought to 1280 per second, as ResampleTo1280, a fresh
// vector at every rate, made a piece at a time.
QVector<double> ResampledTo1280(const double* samples, int count, double samplingFrequency,
                                const ComputationProgress& progress)
{
    QVector<double> result;
    if (samplingFrequency == SevereFilterRate || samplingFrequency == ZeroInsertionRate) {
        // The method's own step at 1120 Hz: x0 .. x6, 0, x7 .. x13, 0, ..., a zero after
        // each group of seven that more samples follow.
        const bool insert = samplingFrequency == ZeroInsertionRate;
        result.reserve(insert ? count + count / ZeroInsertionGroup : count);
        InPieces(count, progress, [&](qint64 first, qint64 end) {
            for (qint64 i = first; i < end; ++i) {
                if (insert && i > 0 && i % ZeroInsertionGroup == 0)
                    result.append(0.0);
                result.append(samples[i]);
            }
        });
        return result;
    }
    // Zero insertion is an 8/7 rate change only at 1120 Hz; any other rate is interpolated
    // onto the 1280 Hz time base.
    BandLimitedResampler(samplingFrequency, SevereFilterRate).Resample(samples, count, result, 1, progress);
    return result;
}

// The values in reverse order, swapped a piece at a time.
void ReverseAsked(QVector<double>& values, const ComputationProgress& progress)
{
    double* data = values.data();
    const qint64 n = values.size();
    InPieces(n / 2, progress, [data, n](qint64 first, qint64 end) {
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
    // The run of CalculateLumbarSpine(), which CancelCalculation cancels from any thread: made
    // with the calculator, never replaced.
    const ComputationProgress own;
    // The progress of the run under way (own, or the one CalculateLumbarSpine was given), and
    // of its current step: the share of the run between two of the values Progress emits.
    // The run's thread only.
    ComputationProgress run = own;
    // The share of the run of the step under way: the run's steps (the methods below, which
    // tests also call one by one) report within it, each part of a step in its own stage.
    ComputationProgress step = own;
    // Guards `run` between the run's thread, which sets it as the run starts, and
    // CancelCalculation.
    std::mutex running;
};

namespace {

// Makes `stage` the step of the run while it lives, and the former step again after.
class StepOf
{
public:
    StepOf(WBISO26315_2018Impl& run, const ComputationProgress& stage)
        : m_Run(run)
        , m_Former(run.step)
    {
        run.step = stage;
    }
    ~StepOf() { m_Run.step = m_Former; }
    StepOf(const StepOf&) = delete;
    StepOf& operator=(const StepOf&) = delete;

private:
    WBISO26315_2018Impl& m_Run;
    const ComputationProgress m_Former;
};

} // namespace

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
    d->own.Cancel();
    ComputationProgress running;
    {
        const std::lock_guard<std::mutex> lock(d->running);
        running = d->run;
    }
    running.Cancel();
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
    const ComputationProgress step = d->step;
    std::vector<double> filtered = CopyAsked(z, step.Stage(0.0, 0.2));
    using kel::utils::Filter;
    if (!kel::utils::CreateButterworthFilterInPlace(Filter::HIGH_PASS, 2, 0.4, 0.0, fs, filtered.data(),
                                                    filtered.size(), step.Stage(0.2, 0.6)))
        return false;
    if (!kel::utils::CreateButterworthFilterInPlace(Filter::LOW_PASS, 2, 100.0, 0.0, fs, filtered.data(),
                                                    filtered.size(), step.Stage(0.6, 1.0)))
        return false;
    // The signed maximum: a large negative excursion alone is not a severe shock.
    return *std::max_element(filtered.cbegin(), filtered.cend()) > SEVERE_THRESHOLD;
}

bool WBISO26315_2018::ValidateExposures(const Exposures& exposures) const
{
    bool severe = false;
    const ComputationProgress step = d->step;
    int index = 0;
    for (auto it = exposures.cbegin(); it != exposures.cend(); ++it) {
        const StepOf exposureStep(*d, step.Stage(index++, exposures.size()));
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
    CalculateLumbarSpine(d->own);
}

void WBISO26315_2018::CalculateLumbarSpine(const ComputationProgress& progress)
{
    {
        const std::lock_guard<std::mutex> lock(d->running);
        d->run = progress;
    }
    // A CancelCalculation before the run began reaches it too.
    if (d->own.IsCancelled())
        progress.Cancel();
    try {
        // The check of the exposures (their filters over every sample) a tenth of the run.
        bool severe = false;
        {
            const StepOf validation(*d, progress.Stage(0.0, 0.1));
            severe = ValidateExposures(d->exposures);
        }
        const StepOf path(*d, progress.Stage(0.1, 1.0));
        if (!severe && !d->useSevereConditions)
            CalculateNormalConditions(d->exposures, d->patterns, d->years);
        else
            CalculateSevereConditions(d->exposures, d->patterns, d->years);
    } catch (const tremdex::ComputationStopped&) {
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

        // Each input a quarter of the step, each direction's transform a quarter of that, its
        // frequencies the last.
        const ComputationProgress inputDone = d->step.Stage(input, 4);
        QVector<QVector<Complex>> spectra;
        int transformLength = 0;
        int transformed = 0;
        for (int direction = 1; direction <= 3; ++direction) {
            d->run.Ask();
            const ComputationProgress directionDone = inputDone.Stage(direction - 1, 4);
            // An even count, so that the kept half is exactly half the transform.
            QVector<double> samples =
                EvenCount(recording->GetDataByDirection(static_cast<AcquisitionData::ChannelDirection>(direction)),
                          directionDone.Stage(0.0, 0.1));
            const int m = samples.size();
            // The forward transform's lower half, bit for bit that of FFT, in half the memory
            // (a shift-long recording has a spectrum of some hundred megabytes).
            double resolution = 0.0;
            int paddedLength = 0;
            QVector<Complex> spectrum =
                FFTSpectrumCalculator().FFTLowerHalf(std::move(samples), 0.0, resolution, paddedLength,
                                                     directionDone.Stage(0.1, 1.0));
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
        InPieces(transformed / 2, inputDone.Stage(3, 4), [&](qint64 first, qint64 end) {
            for (qint64 k = first; k < end; ++k)
                frequencies.append(transformLength > 0 ? fs / transformLength * int(k) : 0.0);
        });
        exposure->inputSpectra[input] = spectra;
        exposure->inputFrequencies[input] = frequencies;
        exposure->transformLengths[input] = transformLength;
        exposure->transformedSampleCounts[input] = transformed;
    }
}

namespace {

// Each input a quarter of the run's step; within it, the frequencies a twentieth, each spectrum
// (its copy a fifth, its inverse transform the rest) an equal share, the time axis the last
// twentieth.
void BandLimit(ExposureData* exposure, double low, double high, double timeStep, WBISO26315_2018Impl& run)
{
    const auto checkCancel = [&run] { run.run.Ask(); };
    for (int input = 0; input < 4; ++input) {
        const ComputationProgress inputDone = run.step.Stage(input, 4);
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
        const QVector<double> limitedFrequencies =
            HeadAsked(frequencies, kept, inputDone.Stage(0.0, 0.05)); // a value added is 0

        QVector<QVector<Complex>> limitedSpectra;
        QVector<QVector<double>> series;
        series.append(QVector<double>());
        for (int position = 0; position < spectra.size(); ++position) {
            const QVector<Complex>& full = spectra[position];
            const ComputationProgress spectrumDone = inputDone.Stage(0.05 + 0.9 * position / spectra.size(),
                                                                     0.05 + 0.9 * (position + 1) / spectra.size());
            checkCancel();
            QVector<Complex> spectrum = HeadAsked(full, kept, spectrumDone.Stage(0.0, 0.2)); // values added are 0
            for (int k = 0; k <= lowest; ++k)
                spectrum[k] = Complex();
            limitedSpectra.append(spectrum);
            checkCancel();
            series.append(InverseTransform(spectrum, spectrumDone.Stage(0.2, 1.0)));
        }
        const int samples = series.size() > 1 ? series[1].size() : 0;
        QVector<double> time;
        time.reserve(samples);
        InPieces(samples, inputDone.Stage(0.95, 1.0), [&](qint64 first, qint64 end) {
            for (qint64 j = first; j < end; ++j)
                time.append(j * timeStep);
        });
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
    BandLimit(exposure, NormalLowFrequency, NormalHighFrequency, NormalTimeStep, *d);
}

void WBISO26315_2018::BandLimitInputs(ExposureData* exposure, double low, double high)
{
    const double step = 1.0 / (2.0 * high);
    BandLimit(exposure, low, high, step, *d);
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

        // The exposures' spectra and band limits three tenths of the path, the years the rest.
        const ComputationProgress step = d->step;
        int exposureIndex = 0;
        for (ExposureData* exposure : exposures) {
            d->run.Ask();
            const ComputationProgress exposureDone = step.Stage(0.0, 0.3).Stage(exposureIndex++, exposures.size());
            {
                const StepOf spectra(*d, exposureDone.Stage(0.0, 0.6));
                CalculateInputSpectra(exposure);
            }
            const StepOf limits(*d, exposureDone.Stage(0.6, 1.0));
            BandLimitInputs(exposure);
        }
        d->run.Ask();
        emit Progress(5);

        // Ultimate strength by the subject's age in each year, the age counted as the year
        // of life the subject is in.
        QMap<int, double> strengths;
        for (const YearData* year : years)
            strengths[year->year] = StrengthAtBirth - StrengthLossPerYear * (year->year - d->yearOfBirth + 1);
        d->run.Ask();
        emit Progress(10);

        if (!Lumbara::s_Instance)
            Fail(QStringLiteral("The static forces of the lumbar spine cannot be read: the Lumbara module is not started."));
        const QVector<QVector<double>> staticForces =
            Lumbara::s_Instance->LoadStaticForces(QStringLiteral(":/Transferfunctions/static_forces"));

        QList<QMap<int, double>> yearTerms;
        for (int yearIndex = 0; yearIndex < years.size(); ++yearIndex) {
            YearData* year = years[yearIndex];
            d->run.Ask();
            const ComputationProgress yearDone = step.Stage(0.3, 1.0).Stage(yearIndex, years.size());
            QMap<int, QVector<double>> staticStress;
            QVector<int> days;
            QList<QMap<int, double>> patternDoses;
            int patternIndex = 0;
            for (const auto& patternEntry : year->entries) {
                PatternData* pattern = patternEntry.first;
                d->run.Ask();
                const ComputationProgress patternDone = yearDone.Stage(patternIndex++, year->entries.size());
                days.append(patternEntry.second);
                QMap<int, double> accumulator;
                if (pattern) {
                    int entryIndex = 0;
                    for (const auto& exposureEntry : pattern->entries) {
                        ExposureData* exposure = exposureEntry.first;
                        const double duration = exposureEntry.second;
                        d->run.Ask();
                        const ComputationProgress entryDone = patternDone.Stage(entryIndex++, pattern->entries.size());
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

                        SeriesTable forces;
                        {
                            const StepOf spinalForces(*d, entryDone.Stage(0.0, 0.9));
                            forces = CalculateSpinalForces(year, pattern, exposure);
                        }
                        for (int level = 0; level < DiscLevels; ++level) {
                            d->run.Ask();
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
                            d->run.Ask();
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
                    d->run.Ask();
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
            d->run.Ask();
            emit Progress(static_cast<int>(((static_cast<double>(yearIndex + 1) / years.size()) * 0.8 + 0.1) * 100));
        }

        QMap<int, double> sums;
        for (int k = 0; k < yearTerms.size(); ++k) {
            for (auto it = yearTerms[k].cbegin(); it != yearTerms[k].cend(); ++it)
                sums[it.key()] += it.value();
            d->run.Ask();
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
    } catch (const tremdex::ComputationStopped&) {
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
    // The displacement spectra a tenth of the step, the force spectra two fifths, the inverse
    // transforms, each an equal share, the rest.
    const ComputationProgress step = d->step;
    {
        const StepOf displacements(*d, step.Stage(0.0, 0.1));
        CalculateDisplacementSpectra(exposure);
    }
    SpectrumTable spectra;
    {
        const StepOf forces(*d, step.Stage(0.1, 0.5));
        spectra = CalculateSpinalForceSpectra(year, exposure);
    }
    const ComputationProgress inverses = step.Stage(0.5, 1.0);
    SeriesTable series;
    for (int level = 0; level < DiscLevels; ++level) {
        for (int component = 1; component <= 3; ++component) {
            d->run.Ask();
            series[level][component] = InverseTransform(spectra.value(level).value(component),
                                                        inverses.Stage(level * 3 + component - 1, 3 * DiscLevels));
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
    const ComputationProgress step = d->step;
    for (int input = 0; input < 4; ++input) {
        const QVector<QVector<Complex>> spectra = exposure->bandLimitedSpectra.value(input);
        if (spectra.isEmpty())
            continue;
        const ComputationProgress inputDone = step.Stage(input, 4);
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
            d->run.Ask();
            InPieces(frequencies.size(), inputDone.Stage(position, spectra.size()), [&](qint64 first, qint64 end) {
                for (qint64 j = first; j < end; ++j) {
                    const double omega = TwoPi * frequencies[int(j)];
                    displacement.append(j == 0 ? Complex() : acceleration[int(j)] / Complex(-omega * omega, 0.0));
                }
            });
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

    // Each input, direction and level an equal share of the step: the transfer functions
    // applied seven tenths of it, the three sums the rest.
    const ComputationProgress step = d->step;
    int parts = 0;
    for (auto input = displacements.cbegin(); input != displacements.cend(); ++input)
        for (int direction = 1; direction <= 3; ++direction)
            parts += input.value().contains(direction) ? DiscLevels : 0;
    int part = 0;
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
                d->run.Ask();
                const ComputationProgress partDone = step.Stage(part++, parts);
                ComponentSpectra products = ApplyTransferFunctions(transfer, tableFrequencies,
                                                                   input.value().value(direction), frequencies,
                                                                   partDone.Stage(0.0, 0.7));
                for (int component = 1; component <= 3; ++component) {
                    const ComputationProgress summing = partDone.Stage(0.7, 1.0).Stage(component - 1, 3);
                    QVector<Complex>& product = products[component];
                    product[0] = transfer.value(component).value(0);
                    QVector<Complex>& sum = result[level][component];
                    // Added in asked stretches; the first product to zeros, grown as written.
                    if (sum.isEmpty()) {
                        sum.reserve(product.size());
                        InPieces(product.size(), summing, [&](qint64 first, qint64 end) {
                            for (qint64 n = first; n < end; ++n)
                                sum.append(Complex() + product[int(n)]);
                        });
                    } else {
                        const int count = std::min(product.size(), sum.size());
                        Complex* summed = sum.data();
                        const Complex* added = product.constData();
                        InPieces(count, summing, [summed, added](qint64 first, qint64 end) {
                            for (qint64 n = first; n < end; ++n)
                                summed[n] += added[n];
                        });
                    }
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
                                                                          const ComputationProgress& progress)
{
    if (displacement.size() < exposureFrequencies.size())
        throw std::invalid_argument("A displacement spectrum is shorter than its frequencies.");
    ComponentSpectra result;
    for (int component = 1; component <= 3; ++component) {
        const ComputationProgress part = progress.Stage(component - 1, 3);
        const QVector<Complex> interpolated = InterpolateTransferFunction(
            tableFrequencies, exposureFrequencies, transferFunctions.value(component), part.Stage(0.0, 0.8));
        QVector<Complex> product;
        product.reserve(interpolated.size());
        InPieces(interpolated.size(), part.Stage(0.8, 1.0), [&](qint64 first, qint64 end) {
            for (qint64 n = first; n < end; ++n)
                product.append(interpolated[int(n)] * displacement[int(n)]);
        });
        result[component] = product;
    }
    return result;
}

QVector<Complex> WBISO26315_2018::InterpolateTransferFunction(const QVector<double>& tableFrequencies,
                                                              const QVector<double>& exposureFrequencies,
                                                              const QVector<Complex>& transferFunction,
                                                              const ComputationProgress& progress)
{
    if (tableFrequencies.size() < 2 || transferFunction.size() < tableFrequencies.size())
        throw std::invalid_argument("A transfer function is shorter than its frequencies.");
    const int count = exposureFrequencies.size();
    const double highest = tableFrequencies.last();
    const int first = FirstAtOrAbove(exposureFrequencies, LowestTransferFrequency);
    const int end = FirstAtOrAbove(exposureFrequencies, highest);
    // Grown as it is written (fresh memory is touched between the asks). Each value within the
    // table's frequencies is a search of the table, halving it: about as much work as a value
    // copied.
    QVector<Complex> result;
    result.reserve(count);
    tremdex::PieceCounter counter(progress);
    for (int i = 0; i < count; ++i) {
        const bool inTable = i >= first && i < end;
        counter.Count(ValueCost, double(i) / count);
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
                                                const ComputationProgress& progress)
{
    if (samplingFrequency == SevereFilterRate)
        return samples;
    return ResampledTo1280(samples.constData(), samples.size(), samplingFrequency, progress);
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
    // The offset's copy a twentieth of the step, the scan for shocks a twentieth, the
    // selections a fifth, the runs' filtering most of the rest, the segments' tapering the
    // last twentieth.
    const ComputationProgress step = d->step;
    if (offset != 0.0) {
        // A copy of its own with the offset, made in asked stretches (a shift's axis is some
        // hundred megabytes of fresh memory).
        const QVector<double> recorded = x;
        x = QVector<double>();
        x.reserve(recorded.size());
        InPieces(recorded.size(), step.Stage(0.0, 0.05), [&](qint64 first, qint64 end) {
            for (qint64 i = first; i < end; ++i)
                x.append(recorded[int(i)] + offset);
        });
    }
    d->run.Ask();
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
    InPieces(n, step.Stage(0.05, 0.1), [&](qint64 begin, qint64 end) {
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
        // A run: a list node of its own, some 32 units of work.
        tremdex::ForEachPiece(step.Stage(0.1, 0.12), qint64(runs.size()), 32, [&](qint64 begin, qint64 end) {
            for (qint64 r = begin; r < end; ++r)
                selections.append(QRectF(QPointF(runs[std::size_t(r)].first / fs, 0.0),
                                         QPointF(runs[std::size_t(r)].end / fs, 0.0)));
        });
        d->run.Ask();
        z->AddSelections(selections, step.Stage(0.12, 0.18));
        int others = 0;
        for (const RawDataSPtr& other : {exposure->lumbar, exposure->hands, exposure->feet}) {
            d->run.Ask();
            if (other)
                other->AddSelections(selections, step.Stage(0.18, 0.3).Stage(others, 3));
            ++others;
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
    // Each run its share of the progress by its samples.
    const ComputationProgress runsDone = step.Stage(0.3, 0.95);
    for (const Run& run : runs) {
        const ComputationProgress part = runsDone.Stage(double(run.first) / std::max(1, n), double(run.end) / std::max(1, n));
        // Read where it lies: a copy of the run first would be one more pass over fresh memory.
        QVector<double> segment =
            ResampledTo1280(x.constData() + run.first, run.end - run.first, fs, part.Stage(0.0, 0.3));
        // Band-pass forward and backward, twice: no phase shift. A piece at a time, the run
        // asked between them (a shift's passes take a second or so on one core).
        for (int pass = 0; pass < 2; ++pass) {
            const ComputationProgress passDone = part.Stage(0.3 + 0.3 * pass, 0.6 + 0.3 * pass);
            if (!kel::utils::CreateButterworthFilterInPlace(Filter::BAND_PASS, 2, SevereLowFrequency,
                                                            SevereHighFrequency, SevereFilterRate, segment.data(),
                                                            std::size_t(segment.size()), passDone.Stage(0.0, 0.8)))
                segment.clear(); // refused, as the filter's vector form gives nothing
            ReverseAsked(segment, passDone.Stage(0.8, 1.0));
        }
        // Down to 256 per second: every fifth value, and the last one.
        InPieces(segment.size(), part.Stage(0.9, 1.0), [&](qint64 begin, qint64 end) {
            for (int i = int(begin); i < int(end); ++i) {
                if (i % SevereDecimation == 0 || i == segment.size() - 1)
                    segments.values.append(segment[i]);
            }
        });
        segments.EndSegment();
    }

    WindowFilterCalculator windows;
    double* values = segments.values.data();
    // Asked by the values walked, not once per segment (a recording with many shocks has
    // millions of short ones).
    tremdex::PieceCounter counter(step.Stage(0.95, 1.0));
    for (int s = 0; s < segments.Count(); ++s) {
        const int size = segments.Size(s);
        counter.Count(ValueCost * size, double(s + 1) / segments.Count());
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
// per second, from rest, on each segment of `series` into `filtered`; the work is counted for
// `progress` over the segments (a recording with many shocks has millions of short ones), 24
// products a value, some 32 units of work.
void FilterSegments(const WBISO26315_2018::SegmentSeries& series, WBISO26315_2018::SegmentSeries& filtered,
                    const ComputationProgress& progress)
{
    tremdex::PieceCounter counter(progress);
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
            if ((i & 255) == 255)
                counter.Count(32 * 256, double(start + i) / std::max(1, series.values.size()));
            const double* y = filtered.values.constData() + start;
            const int reach = std::min(i, 11);
            double value = 0.0;
            for (int j = 0; j <= reach; ++j)
                value += b[j] * x[i - j];
            for (int j = 1; j <= reach; ++j)
                value -= a[j] * y[i - j];
            filtered.values.append(value);
        }
        counter.Count(32 * (size & 255), double(start + size) / std::max(1, series.values.size()));
        filtered.EndSegment();
    }
}

} // namespace

WBISO26315_2018::SegmentSeries WBISO26315_2018::ApplySevereConditionFilter(const SegmentSeries& series,
                                                                           const ComputationProgress& progress)
{
    SegmentSeries filtered;
    FilterSegments(series, filtered, progress);
    return filtered;
}

WBISO26315_2018::SegmentTable WBISO26315_2018::ApplySevereConditionFilter(const SegmentTable& series,
                                                                          const ComputationProgress& progress)
{
    SegmentTable result;
    int index = 0;
    for (auto it = series.cbegin(); it != series.cend(); ++it) {
        SegmentSeries filtered;
        FilterSegments(SegmentSeries::FromVectors(it.value()), filtered, progress.Stage(index++, series.size()));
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

        // The exposures' spectra, band limits and segments six tenths of the path, the spine's
        // filter a fifth, the doses the rest.
        const ComputationProgress step = d->step;
        QMap<ExposureData*, SegmentSeries> prepared;
        int exposureIndex = 0;
        for (ExposureData* exposure : exposures) {
            d->run.Ask();
            const ComputationProgress exposureDone = step.Stage(0.0, 0.6).Stage(exposureIndex++, exposures.size());
            {
                const StepOf spectra(*d, exposureDone.Stage(0.0, 0.4));
                CalculateInputSpectra(exposure);
            }
            {
                const StepOf limits(*d, exposureDone.Stage(0.4, 0.6));
                BandLimitInputs(exposure, SevereLowFrequency, SevereHighFrequency);
            }
            const StepOf segments(*d, exposureDone.Stage(0.6, 1.0));
            prepared[exposure] = PrepareSevereSegments(exposure);
        }
        emit Progress(5);

        QMap<ExposureData*, SegmentSeries> spine;
        exposureIndex = 0;
        for (auto it = prepared.cbegin(); it != prepared.cend(); ++it) {
            d->run.Ask();
            spine[it.key()] =
                ApplySevereConditionFilter(it.value(), step.Stage(0.6, 0.8).Stage(exposureIndex++, prepared.size()));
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
            d->run.Ask();
            emit Progress(static_cast<int>((0.6 * index / exposures.size() + 0.1) * 100));
            ++index;
            double dose = 0.0;
            qint64 samples = 0;
            // Asked by the values walked, not once per segment (a recording with many shocks
            // has millions of short ones).
            tremdex::PieceCounter counter(step.Stage(0.8, 1.0).Stage(index - 1, exposures.size()));
            // The peaks' vectors keep their room from one segment to the next.
            QVector<double> negative;
            QVector<double> positive;
            const SegmentSeries& segments = spine[exposure];
            for (int s = 0; s < segments.Count(); ++s) {
                const int size = segments.Size(s);
                counter.Count(ValueCost * size, double(s + 1) / segments.Count());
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
            d->run.Ask();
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
            d->run.Ask();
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
    } catch (const tremdex::ComputationStopped&) {
        emit Cancelled();
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
