// The ISO 2631-5:2018 assessment on long recordings: the spectra and band limits of one
// exposure (1 h at 1 kHz on three axes), and the severe path's series between shocks (1 h of
// seat z at 1120 Hz, zero insertion, and at 1000 Hz, interpolated to 1280 Hz), with shocks
// every 10 s or every second, each one a new selection of the recordings.
#include <Sismara/ExposureData.h>
#include <Sismara/WBISO26315_2018.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <QVector>

#include <cmath>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

constexpr int HOUR = 3600;

AcquisitionDataSPtr Recording(int fs, int shockEverySeconds)
{
    const int n = HOUR * fs;
    QVector<double> z(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / fs;
        z[i] = 2.0 * std::sin(2 * M_PI * 2.3 * t) + 1.2 * std::sin(2 * M_PI * 9.7 * t);
        if (shockEverySeconds > 0) {
            const double u = (std::fmod(t, shockEverySeconds) - 0.5) / 0.02;
            z[i] += 14.0 * std::exp(-u * u);
        }
    }
    AcquisitionDataSPtr recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(fs);
    recording->AddAccelerationData(1, z, AcquisitionData::X_DIRECTION);
    recording->AddAccelerationData(2, z, AcquisitionData::Y_DIRECTION);
    recording->AddAccelerationData(3, z, AcquisitionData::Z_DIRECTION);
    return recording;
}

void BM_ExposureSpectraHour(benchmark::State& state)
{
    const AcquisitionDataSPtr recording = Recording(1000, 0);
    for (auto _ : state) {
        ExposureData exposure;
        exposure.seat = boost::make_shared<RawData>(recording);
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        calculator.CalculateInputSpectra(&exposure);
        calculator.BandLimitInputs(&exposure);
        benchmark::DoNotOptimize(exposure.magnitudeClass);
    }
}
BENCHMARK(BM_ExposureSpectraHour)->Unit(benchmark::kMillisecond);

// Arguments: sampling frequency, seconds between shocks (0: none).
void BM_SevereSeriesHour(benchmark::State& state)
{
    const AcquisitionDataSPtr recording = Recording(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        ExposureData exposure;
        exposure.seat = boost::make_shared<RawData>(recording);
        exposure.lumbar = boost::make_shared<RawData>(recording);
        WBISO26315_2018 calculator{AcquisitionDataSPtr()};
        benchmark::DoNotOptimize(calculator.PrepareSevereConditionSeries(&exposure));
    }
}
BENCHMARK(BM_SevereSeriesHour)
    ->Args({1120, 0})
    ->Args({1120, 10})
    ->Args({1120, 1})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
