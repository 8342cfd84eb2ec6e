// The ISO 2631-5:2018 assessment on long recordings: the spectra and band limits of one
// exposure (1 h at 1 kHz on three axes), and the severe path's series between shocks (1 h of
// seat z at 1120 Hz, zero insertion, and at 1000 Hz, interpolated to 1280 Hz), with shocks
// every 10 s or every second, each one a new selection of the recordings. Then one repaint of
// a result plot of the view after a run on a full shift (8 h at 1 kHz: 28.8 M points on each
// of the X, Y and Z curves), as the view builds it, beside the same plot drawn through every
// point (the "every_point" baseline).
//
//   build/bench/LumbarSpine2018Benchmark [--benchmark_filter=Plot]
#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/lumbar2018/WBISO26315_2018.h>
#include <Sismara/views/WBISO26315_2018View.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QPixmap>
#include <QTabWidget>
#include <QVector>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <memory>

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
        benchmark::DoNotOptimize(calculator.PrepareSevereSegments(&exposure));
    }
}
BENCHMARK(BM_SevereSeriesHour)
    ->Args({1120, 0})
    ->Args({1120, 10})
    ->Args({1120, 1})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond);

// The band-limited series of one site after a run on `hours` at 1 kHz: the time base and three
// curves of a few tones.
const QVector<QVector<double>>& SiteSeries(int hours)
{
    static QMap<int, QVector<QVector<double>>> made;
    if (made.contains(hours))
        return made[hours];
    const int n = hours * HOUR * 1000;
    QVector<QVector<double>> series(4, QVector<double>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.001;
        series[0][i] = t;
        series[1][i] = 0.4 * std::sin(2 * M_PI * 1.3 * t) + 0.1 * std::sin(2 * M_PI * 17.0 * t);
        series[2][i] = 0.3 * std::sin(2 * M_PI * 2.1 * t + 0.5);
        series[3][i] = 1.2 * std::sin(2 * M_PI * 4.7 * t) + 0.6 * std::sin(2 * M_PI * 0.2 * t);
    }
    made.insert(hours, series);
    return made[hours];
}

// One replot of the plot's canvas into a picture of its size, as a repaint on the screen.
void Repaint(QwtPlot* plot)
{
    plot->replot();
    benchmark::DoNotOptimize(plot->canvas()->grab());
}

// Arguments: hours; 1 for the baseline that draws every point.
void BM_ResultPlotRepaint(benchmark::State& state)
{
    const int hours = static_cast<int>(state.range(0));
    const bool everyPoint = state.range(1) != 0;
    const QVector<QVector<double>>& series = SiteSeries(hours);
    std::unique_ptr<QWidget> page;
    QwtPlot* plot = nullptr;
    if (everyPoint) {
        page = std::make_unique<QwtPlot>();
        plot = static_cast<QwtPlot*>(page.get());
        plot->setCanvasBackground(QBrush(Qt::white));
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 1; i <= 3; ++i) {
            auto* curve = new QwtPlotCurve;
            curve->setRawSamples(series[0].constData(), series[i].constData(), series[0].size());
            curve->setPen(QPen(colours[i - 1]));
            curve->attach(plot);
        }
    } else {
        ExposureData exposure;
        exposure.bandLimitedSeries.insert(0, series);
        auto* sites = WBISO26315_2018View::CreateExposurePlots(exposure);
        page.reset(sites);
        plot = qobject_cast<QwtPlot*>(sites->widget(0));
    }
    // Shown, as in the view: the tab widget lays its page out at its size.
    page->resize(1000, 600);
    page->show();
    QApplication::processEvents();
    // The first drawing finds what the later ones reuse (the extremes of each block).
    Repaint(plot);
    if (qEnvironmentVariableIsSet("QUOR_EVIDENCE_DIR")) {
        const QString folder = qEnvironmentVariable("QUOR_EVIDENCE_DIR");
        QDir().mkpath(folder);
        plot->grab().save(QStringLiteral("%1/iso2018-result-plot-%2h-%3.png")
                              .arg(folder)
                              .arg(hours)
                              .arg(everyPoint ? QStringLiteral("every-point") : QStringLiteral("column-per-pixel")));
    }
    for (auto _ : state)
        Repaint(plot);
    state.SetLabel(everyPoint ? "every_point" : "column_per_pixel");
}
BENCHMARK(BM_ResultPlotRepaint)->Args({1, 1})->Args({1, 0})->Args({8, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResultPlotRepaint)->Args({8, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
