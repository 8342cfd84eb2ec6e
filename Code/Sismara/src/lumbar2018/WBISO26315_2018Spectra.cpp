// The ISO 2631-5:2018 calculator's exposure spectra and band limits (the inputs' transforms,
// their band-limited series, the magnitude class), and the spinal forces that Lumbara's
// transfer functions give from them (displacement and force spectra, the transfer functions
// interpolated onto the exposure's frequencies).
#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include "WBISO26315_2018Impl.h"

#include <Lumbara/Lumbara.h>
#include <Tremdex/FFTSpectrumCalculator.h>
#include <Tremdex/ParallelWork.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <utility>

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
using Complex = std::complex<double>;
using namespace iso2018detail;

namespace {

const double TwoPi = 6.283185307179586;

const char* const InputNames[4] = {"seat/ground", "lumbar/back", "hands", "feet"};

// Band of the normal path and the time step of its band-limited series.
const double NormalLowFrequency = 0.5;
const double NormalHighFrequency = 100.0;
const double NormalTimeStep = 0.01;

// Transfer functions are interpolated from this frequency on; below it they are 0.
const double LowestTransferFrequency = 0.25;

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

// The values of the first frequency at or above `limit` (binary search on ascending values).
int FirstAtOrAbove(const QVector<double>& values, double limit)
{
    return static_cast<int>(std::lower_bound(values.cbegin(), values.cend(), limit) - values.cbegin());
}

} // namespace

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

} // namespace sismara
} // namespace quor
} // namespace dorvan
