// The ISO 2631-1 evaluation of a full shift: three axes of 8 hours at 1 kHz (28.8 M samples
// each), health application, default band limit. tools/weighted_acceleration_benchmark.py
// does the same band limit, frequency-domain weighting, RMS and VDV with numpy on the same
// samples for a side-by-side figure.
//
// Also the ISO 5349-1 evaluation of 8 hours of hand-arm data at 5 kHz (144 M samples per axis)
// with its one-third-octave spectrum, whose transform of 2^28 values is worked out in a
// buffer outside Qt's vectors.
//
// Counters: "peak_MB" is the resident memory the evaluation adds at its peak (the recording
// itself excluded), "axes_in_flight" that figure in units of one axis's samples.
#include "AnalysisFile.h"
#include "PeakMemory.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/weighted/HAISO53491.h>
#include <Sismara/weighted/WBISO26311.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <QRectF>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

constexpr int kShiftSamples = 8 * 3600 * 1000;
constexpr int kSamplingFrequency = 1000;
constexpr int kHandArmShiftSamples = 8 * 3600 * 5000;
constexpr int kHandArmSamplingFrequency = 5000;

// Per axis: noise s / 2^32 - 0.5 from the 32-bit linear congruential sequence seeded with
// the axis number, plus two tones.
QVector<double> Axis(int axis, int samples, int samplingFrequency)
{
    const double tones[3][4] = {{4.0, 1.0, 31.5, 0.25}, {2.0, 0.8, 12.5, 0.3}, {5.0, 1.2, 63.0, 0.2}};
    const double* tone = tones[axis - 1];
    QVector<double> x(samples);
    std::uint32_t s = axis;
    for (int j = 0; j < samples; ++j) {
        s = 1664525u * s + 1013904223u;
        const double t = double(j) / samplingFrequency;
        x[j] = (s / 4294967296.0 - 0.5) + tone[1] * std::sin(2.0 * M_PI * tone[0] * t) +
               tone[3] * std::sin(2.0 * M_PI * tone[2] * t);
    }
    return x;
}

FileAnalysisDataSPtr Recording(int samples, int samplingFrequency)
{
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(samplingFrequency);
    for (int axis = 1; axis <= 3; ++axis)
        recording->AddAccelerationData(axis, Axis(axis, samples, samplingFrequency),
                                       static_cast<AcquisitionData::ChannelDirection>(axis));
    return quorbench::FileOf(recording);
}

FileAnalysisDataSPtr Shift()
{
    static const FileAnalysisDataSPtr file = Recording(kShiftSamples, kSamplingFrequency);
    return file;
}

// The ISO 2631-1 health evaluation of `file` at every iteration, with its peak memory in megabytes
// and in axes of the shift; returns the last evaluation's combined aRMS.
double EvaluateHealth(benchmark::State& state, const FileAnalysisDataSPtr& file)
{
    double peakMB = 0.0;
    double rms4 = 0.0;
    for (auto _ : state) {
        WBISO26311 analysis(file);
        analysis.SetApplication(WBISO26311::HealthSeatSurface);
        const quorbench::PeakMemory memory;
        analysis.Calculate();
        peakMB = std::max(peakMB, memory.Megabytes());
        rms4 = analysis.GetRMS().value(4);
    }
    const double axisMB = kShiftSamples * sizeof(double) / 1048576.0;
    state.counters["peak_MB"] = peakMB;
    state.counters["axes_in_flight"] = peakMB / axisMB;
    return rms4;
}

} // namespace

static void BM_Iso2631HealthEvaluation(benchmark::State& state)
{
    state.counters["rms4"] = EvaluateHealth(state, Shift());
    state.SetItemsProcessed(int64_t(state.iterations()) * 3 * kShiftSamples);
}
BENCHMARK(BM_Iso2631HealthEvaluation)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same shift with a selection of all but its first and last minute and an offset on every
// axis: the selected samples are no longer the recording's own vectors.
static void BM_Iso2631HealthEvaluationOfASelectionWithOffset(benchmark::State& state)
{
    const FileAnalysisDataSPtr file = quorbench::FileOf(Shift()->GetAcquisitionData());
    file->GetRawData()->AddSelection(QRectF(QPointF(60.0, 0.0), QPointF(8 * 3600 - 60.0, 1.0)));
    for (int axis = 1; axis <= 3; ++axis)
        file->GetRawData()->GetRawViewData(axis)->SetOffset(0.01 * axis);
    EvaluateHealth(state, file);
}
BENCHMARK(BM_Iso2631HealthEvaluationOfASelectionWithOffset)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same shift with eight sections of 45 minutes, one in every hour, minutes apart: each is
// weighted with the minute of recording around it, in a segment of its own, and the joined
// weighted signal is kept in a buffer of the selected samples (the ratio to
// BM_Iso2631HealthEvaluationOfASelectionWithOffset, whose one section lies in one segment with
// the whole recording around it, is the cost of cutting the stretches apart).
static void BM_Iso2631HealthEvaluationOfSectionsApart(benchmark::State& state)
{
    const FileAnalysisDataSPtr file = quorbench::FileOf(Shift()->GetAcquisitionData());
    QVector<QRectF> sections;
    for (int hour = 0; hour < 8; ++hour)
        sections << QRectF(QPointF(hour * 3600.0 + 300.0, 0.0), QPointF(hour * 3600.0 + 3000.0, 1.0));
    file->GetRawData()->AddSelections(sections);
    EvaluateHealth(state, file);
}
BENCHMARK(BM_Iso2631HealthEvaluationOfSectionsApart)->Unit(benchmark::kMillisecond)->Iterations(1);

// A new window length on an evaluated shift: only the time histories are worked out again
// (the ratio to BM_Iso2631HealthEvaluation is the saving).
static void BM_Iso2631WindowLengthChange(benchmark::State& state)
{
    WBISO26311 analysis(Shift());
    analysis.SetApplication(WBISO26311::HealthSeatSurface);
    analysis.Calculate();
    double window = 1.0;
    for (auto _ : state) {
        window = window == 1.0 ? 2.0 : 1.0;
        analysis.SetWindowLength(window);
        analysis.Calculate();
        benchmark::DoNotOptimize(analysis.GetRMSTimeHistory());
    }
}
BENCHMARK(BM_Iso2631WindowLengthChange)->Unit(benchmark::kMillisecond)->Iterations(3);

// The share of the evaluation spent on its weighted one-third-octave spectra: the FFT data's
// band spectrum of each axis (band limit and power-of-two amplitude spectrum), which the
// numpy side does not compute.
static void BM_ThirdOctaveBandsOfThreeAxes(benchmark::State& state)
{
    const FileAnalysisDataSPtr file = Shift();
    for (auto _ : state)
        for (int axis = 1; axis <= 3; ++axis)
            benchmark::DoNotOptimize(file->GetFFTData()->CalculateThirdOctaveBands(axis));
    state.SetItemsProcessed(int64_t(state.iterations()) * 3 * kShiftSamples);
}
BENCHMARK(BM_ThirdOctaveBandsOfThreeAxes)->Unit(benchmark::kMillisecond)->Iterations(1);

// A full shift of hand-arm data at 5 kHz (3.5 GB of samples, built on first use), on one
// thread and on all (argument 0). Counters as above, plus "spectrum_bands": the bands of the
// x axis's weighted spectrum (0: refused).
static void BM_Iso5349HandArmShiftAt5kHz(benchmark::State& state)
{
    const int threads = state.range(0) > 0 ? int(state.range(0)) : QThread::idealThreadCount();
    qputenv("QUOR_THREADS", QByteArray::number(threads));
    state.counters["threads"] = threads;
    static const FileAnalysisDataSPtr file = Recording(kHandArmShiftSamples, kHandArmSamplingFrequency);
    double peakMB = 0.0;
    double rms4 = 0.0;
    int bands = 0;
    for (auto _ : state) {
        HAISO53491 analysis(file);
        const quorbench::PeakMemory memory;
        analysis.Calculate();
        peakMB = std::max(peakMB, memory.Megabytes());
        rms4 = analysis.GetRMS().value(4);
        bands = analysis.GetWeightedSpectrum().value(1).size();
    }
    const double axisMB = kHandArmShiftSamples * sizeof(double) / 1048576.0;
    state.counters["peak_MB"] = peakMB;
    state.counters["axes_in_flight"] = peakMB / axisMB;
    state.counters["rms4"] = rms4;
    state.counters["spectrum_bands"] = bands;
    state.SetItemsProcessed(int64_t(state.iterations()) * 3 * kHandArmShiftSamples);
}
BENCHMARK(BM_Iso5349HandArmShiftAt5kHz)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
