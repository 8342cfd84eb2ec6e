// A whole ISO 2631-5:2018 normal-path run on a 30-minute seat recording at 1 kHz (three
// axes), one daily pattern and one year, against a synthetic transfer-function set in the
// exact text layout (the model data of the ISO 2631-5:2018 tests, packed with rcc at start;
// the real data set is not shipped). Its band limiting inverts spectra of 1 + 100 Hz x 1,800,000 / 1000 Hz =
// 180,001 bins, a prime, which one cv::dft took 26 s for; the spinal forces invert 18 more
// of that length.
//
// BM_NormalPathThirtyMinutes: the run, from CalculateLumbarSpine to Done.
// BM_NormalPathCancel: the time from CancelCalculation, called from another thread 300 ms
// into the run (the whole run takes a little over a second), to the run's end with Cancelled
// ("cancel_ms"); labelled "not cancelled" when the run ended before the cancel.
#include "Iso2018ModelData.h"

#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/lumbar2018/PatternData.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/lumbar2018/YearData.h>

#include <TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

constexpr int kRate = 1000;
constexpr int kSamples = 30 * 60 * kRate;

QVector<double> Axis(int axis)
{
    QVector<double> x(kSamples);
    std::uint32_t s = axis;
    for (int j = 0; j < kSamples; ++j) {
        s = 1664525u * s + 1013904223u;
        const double t = double(j) / kRate;
        x[j] = 0.2 * (s / 4294967296.0 - 0.5) + (1.0 + 0.3 * axis) * std::sin(2.0 * M_PI * (1.5 + axis) * t) +
               0.4 * std::sin(2.0 * M_PI * 7.3 * axis * t);
    }
    return x;
}

struct Run
{
    Run()
    {
        AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
        recording->SetSamplingFrequency(kRate);
        for (int axis = 1; axis <= 3; ++axis)
            recording->AddAccelerationData(axis, Axis(axis), static_cast<AcquisitionData::ChannelDirection>(axis));
        exposure.name = QStringLiteral("Seat");
        exposure.postureGroup = QStringLiteral("group2");
        exposure.duration = double(kSamples) / kRate;
        exposure.seat = boost::make_shared<RawData>(recording);
        pattern.name = QStringLiteral("Day");
        pattern.entries.append(qMakePair(&exposure, 8.0 * 3600.0));
        year.year = 2010;
        year.SetHeightAndWeight(1.75, 70.0);
        year.AddPattern(&pattern, 220);
    }

    ExposureData exposure;
    PatternData pattern;
    YearData year;
};

} // namespace

static void BM_NormalPathThirtyMinutes(benchmark::State& state)
{
    QString outcome;
    for (auto _ : state) {
        state.PauseTiming();
        Run run; // fresh records: the exposure keeps its spectra
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        calculator.SetYearOfBirth(1975);
        calculator.SetInputs({{QStringLiteral("Seat"), &run.exposure}}, {{QStringLiteral("Day"), &run.pattern}},
                             {&run.year});
        QObject::connect(&calculator, &WBISO26315_2018::Done, [&outcome](QString risk) { outcome = risk; });
        QObject::connect(&calculator, &WBISO26315_2018::Error, [&outcome](QString error) { outcome = error; });
        state.ResumeTiming();
        calculator.CalculateLumbarSpine();
    }
    state.SetLabel(outcome.toStdString());
}
BENCHMARK(BM_NormalPathThirtyMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_NormalPathCancel(benchmark::State& state)
{
    double cancelMs = 0.0;
    bool cancelled = false;
    for (auto _ : state) {
        Run run;
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        calculator.SetYearOfBirth(1975);
        calculator.SetInputs({{QStringLiteral("Seat"), &run.exposure}}, {{QStringLiteral("Day"), &run.pattern}},
                             {&run.year});
        QObject::connect(&calculator, &WBISO26315_2018::Cancelled, [&cancelled] { cancelled = true; });
        std::chrono::steady_clock::time_point cancelledAt;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancelledAt = std::chrono::steady_clock::now();
            calculator.CancelCalculation();
        });
        calculator.CalculateLumbarSpine();
        const auto ended = std::chrono::steady_clock::now();
        canceller.join();
        cancelMs = std::chrono::duration<double, std::milli>(ended - cancelledAt).count();
    }
    state.counters["cancel_ms"] = cancelMs;
    state.SetLabel(cancelled ? "Cancelled" : "not cancelled");
}
BENCHMARK(BM_NormalPathCancel)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    quortest::TestEnvironment environment; // settings and temporary files of its own
    QCoreApplication app(argc, argv);
    iso2018test::RegisterModelData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
