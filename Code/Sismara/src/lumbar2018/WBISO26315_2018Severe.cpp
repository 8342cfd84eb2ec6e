// The ISO 2631-5:2018 calculator's severe path: the seat's series brought to 1280 and 256
// samples per second in segments, the spine's response filter on them, and the doses that give
// the probability of an injury.
#include <Sismara/lumbar2018/WBISO26315_2018.h>

#include "lumbar2004/BandLimitedResampler.h"
#include "WBISO26315_2018Impl.h"

#include <Tremdex/ParallelWork.h>
#include <Tremdex/WindowFilterCalculator.h>
#include <Utils/IIRFilters.h>
#include <Utils/TypedNumber.h>

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;
using tremdex::WindowFilterCalculator;
using namespace iso2018detail;

namespace {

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

const QString SevereResultMessage = QStringLiteral("The value is the percentage of the risk of injury.");

// What brings a series of `samplingFrequency` to 1280 per second when zero insertion does not
// (null at 1120 and 1280 Hz). Made once for all the runs between a recording's shocks: the
// resampler works out its weights when it is made (from 1000 Hz over a thousand, each of two
// cosines and a sine), and a recording with a shock every few samples has millions of runs.
std::unique_ptr<BandLimitedResampler> ResamplerTo1280(double samplingFrequency)
{
    if (samplingFrequency == SevereFilterRate || samplingFrequency == ZeroInsertionRate)
        return nullptr;
    return std::make_unique<BandLimitedResampler>(samplingFrequency, SevereFilterRate);
}

// `count` samples from `samples` on brought to 1280 per second, as ResampleTo1280, a fresh
// vector at every rate, made a piece at a time; `resampler` is ResamplerTo1280's for the rate.
QVector<double> ResampledTo1280(const double* samples, int count, double samplingFrequency,
                                const BandLimitedResampler* resampler, const ComputationProgress& progress)
{
    QVector<double> result;
    if (!resampler) {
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
    resampler->Resample(samples, count, result, 1, progress);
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

} // namespace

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
    const std::unique_ptr<BandLimitedResampler> resampler = ResamplerTo1280(samplingFrequency);
    return ResampledTo1280(samples.constData(), samples.size(), samplingFrequency, resampler.get(), progress);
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
        QVector<QRectF> selections;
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
    const std::unique_ptr<BandLimitedResampler> resampler = ResamplerTo1280(fs);
    // Each run its share of the progress by its samples.
    const ComputationProgress runsDone = step.Stage(0.3, 0.95);
    for (const Run& run : runs) {
        const ComputationProgress part = runsDone.Stage(double(run.first) / std::max(1, n), double(run.end) / std::max(1, n));
        // Read where it lies: a copy of the run first would be one more pass over fresh memory.
        QVector<double> segment =
            ResampledTo1280(x.constData() + run.first, run.end - run.first, fs, resampler.get(), part.Stage(0.0, 0.3));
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
                    Fail([&](const QLocale& locale) {
                        return QStringLiteral("In %1 the strength of the lumbar spine (%2 MPa) does not exceed the "
                                              "static stress (%3 MPa).")
                            .arg(QString::number(year->year),
                                 kel::utils::NumberText(StrengthAtAgeZero - strengthLossPerYear * age, 'g', 6, locale),
                                 kel::utils::NumberText(Gravity * k, 'g', 6, locale));
                    });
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
