// Opening a full shift (8 h at 1 kHz on three axes, 28.8 M samples per axis) into the raw data
// view, beside reading it alone, in the same run; then what the user waits for once it is
// open: the redraw after a wheel zoom and after a drag, a dragged hour's selection, and a
// selection file of a thousand selections beside the same selections picked one at a time. The
// recording is a DataLOG file generated into a temporary folder at start and deleted at the end.
//
//   build/bench/RawViewBenchmark [--benchmark_filter=...]
//   QUOR_BENCH_HOURS=1 build/bench/RawViewBenchmark       (a shorter recording)
//
// Counters: ratio, the open's mean time over the reader's (the reader alone runs first);
// peak_ratio, the highest resident memory above the memory in use before, over the X, Y and
// Z samples as doubles.
#include "PeakMemory.h"
#include "ShiftRecording.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Tremdex/DataLOGFile.h>

#include <benchmark/benchmark.h>

#include <qwt_plot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <boost/make_shared.hpp>

#include <cmath>
#include <memory>
#include <vector>

using namespace dorvan::quor::sismara;
using namespace dorvan::quor::tremdex;

namespace {

constexpr int RATE = quorbench::SHIFT_RATE;

QString g_File;
qint64 g_Samples = 0;
double g_ReadSeconds = 0.0;

AcquisitionDataSPtr Read()
{
    DataLOGFile file;
    const QVector<DataLOGFileChannelDescriptorSPtr> header = file.ReadHeader(g_File);
    if (header.size() != 3)
        return AcquisitionDataSPtr();
    for (int axis = 0; axis < 3; ++axis)
        header[axis]->direction = AcquisitionData::ChannelDirection(axis + 1);
    if (file.ReadData() != DataLOGFile::OPENING_SUCCESS)
        return AcquisitionDataSPtr();
    return file.GetData();
}

double SamplesMB() { return 3.0 * double(g_Samples) * sizeof(double) / (1024.0 * 1024.0); }

// The view as a user's window shows it: shown, its pages built (a long recording's axes are
// prepared off the window's thread), laid out, every plot painted once.
std::unique_ptr<RawDataView> OpenView(const AcquisitionDataSPtr& recording)
{
    auto file = boost::make_shared<FileAnalysisData>();
    file->SetAcquisitionData(recording);
    std::unique_ptr<RawDataView> view(new RawDataView(QStringLiteral("Raw Data"), file, nullptr));
    view->resize(1400, 900);
    view->show();
    QApplication::processEvents();
    while (view->IsComputing())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    benchmark::DoNotOptimize(view->grab());
    return view;
}

void BM_ReaderAlone(benchmark::State& state)
{
    for (auto _ : state) {
        quorbench::PeakMemory peak;
        QElapsedTimer timer;
        timer.start();
        AcquisitionDataSPtr recording = Read();
        g_ReadSeconds += timer.nsecsElapsed() / 1e9 / 3.0;
        if (!recording || recording->GetDataSize() != g_Samples)
            state.SkipWithError("the read failed");
        state.counters["peak_ratio"] = peak.Megabytes() / SamplesMB();
    }
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Read, statistics of every page, first draw of the whole window.
void BM_OpenIntoRawView(benchmark::State& state)
{
    double total = 0.0;
    for (auto _ : state) {
        quorbench::PeakMemory peak;
        QElapsedTimer timer;
        timer.start();
        AcquisitionDataSPtr recording = Read();
        if (!recording) {
            state.SkipWithError("the read failed");
            break;
        }
        std::unique_ptr<RawDataView> view = OpenView(recording);
        total += timer.nsecsElapsed() / 1e9;
        state.counters["peak_ratio"] = peak.Megabytes() / SamplesMB();
    }
    // Mean over mean, of the same number of rounds.
    state.counters["ratio"] = g_ReadSeconds > 0.0 ? total / double(state.iterations()) / g_ReadSeconds : 0.0;
}
BENCHMARK(BM_OpenIntoRawView)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

class OpenShift
{
public:
    OpenShift()
        : view(OpenView(Read()))
        , page(view->GetPage(1))
        , plot(page->GetSignalPlot())
    {
    }

    std::unique_ptr<RawDataView> view;
    TabInterface* page;
    QwtPlot* plot;
};

// A Control-wheel notch over the middle of the shift, then the signal plot painted.
void BM_RedrawAfterWheelZoom(benchmark::State& state)
{
    OpenShift shift;
    QWidget* canvas = shift.plot->canvas();
    const QPoint middle(canvas->width() / 2, canvas->height() / 2);
    int notch = 0;
    for (auto _ : state) {
        // In, in, out, out: the view swings between the whole shift and two thirds of it.
        const bool in = (notch++ % 4) < 2;
        QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, in ? 120 : -120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        benchmark::DoNotOptimize(shift.plot->grab());
    }
}
BENCHMARK(BM_RedrawAfterWheelZoom)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// The time axis dragged to another hour (a pan), then the signal plot painted.
void BM_RedrawAfterPan(benchmark::State& state)
{
    OpenShift shift;
    int hour = 0;
    for (auto _ : state) {
        const double start = 3600.0 * (hour++ % 7);
        shift.plot->setAxisScale(QwtPlot::xBottom, start, start + 3600.0);
        shift.plot->replot();
        benchmark::DoNotOptimize(shift.plot->grab());
    }
}
BENCHMARK(BM_RedrawAfterPan)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// An hour selected by dragging on page X: mirrored to Y and Z, every page's statistics and
// RMS series, the plots redrawn; then removed again (not timed).
void BM_DragAnHour(benchmark::State& state)
{
    OpenShift shift;
    // The third hour of a shift (on a shorter recording, its middle half).
    const double duration = double(g_Samples) / RATE;
    const QRectF hour = duration >= 3 * 3600.0 ? QRectF(7200.0, -1.0, 3600.0, 2.0)
                                                : QRectF(duration / 4, -1.0, duration / 2, 2.0);
    for (auto _ : state) {
        shift.page->RawDataWasPicked(hour);
        benchmark::DoNotOptimize(shift.plot->grab());
        state.PauseTiming();
        shift.page->OnRemoveAllSelection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragAnHour)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A selection file of 1,000 selections of 1.5 s spread over the recording, opened on page X:
// read, clamped, added on every page, statistics and RMS series, plots redrawn. The baseline
// runs first: the same selections added one at a time, as dragging them would, each
// mirrored and computed on its own. Counter ratio: the file's open over the baseline.
constexpr int FILE_SELECTIONS = 1000;
double g_OneByOneSeconds = 0.0;

QVector<QRectF> SpreadSelections()
{
    const double duration = double(g_Samples) / RATE;
    QVector<QRectF> rects;
    for (int i = 0; i < FILE_SELECTIONS; ++i)
        rects.append(QRectF(duration * i / FILE_SELECTIONS, 0.0, 1.5, 1.0));
    return rects;
}

void BM_PickSelectionsOneByOne(benchmark::State& state)
{
    OpenShift shift;
    const QVector<QRectF> rects = SpreadSelections();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QRectF& rect : rects)
            shift.page->RawDataWasPicked(rect);
        benchmark::DoNotOptimize(shift.plot->grab());
        g_OneByOneSeconds = timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        shift.page->OnRemoveAllSelection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickSelectionsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Argument 0: onto a page without selections; 1: onto a page that holds the file's
// selections already (they go first).
void BM_OpenSelectionFile(benchmark::State& state)
{
    OpenShift shift;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("spread.quor_sel"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("could not write the selection file");
        return;
    }
    for (const QRectF& rect : SpreadSelections())
        file.write(QString("%1;0;%2;1\n").arg(rect.left(), 0, 'g', 10).arg(rect.width()).toLatin1());
    file.close();
    const bool holding = state.range(0) == 1;
    if (holding)
        shift.page->OpenSelectionFile(path);
    double total = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        shift.page->OpenSelectionFile(path);
        benchmark::DoNotOptimize(shift.plot->grab());
        total += timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (shift.page->GetSelections().size() != FILE_SELECTIONS)
            state.SkipWithError("the file's selections were not all added");
        if (!holding)
            shift.page->OnRemoveAllSelection();
        state.ResumeTiming();
    }
    state.counters["ratio"] = g_OneByOneSeconds > 0.0 ? total / double(state.iterations()) / g_OneByOneSeconds : 0.0;
}
BENCHMARK(BM_OpenSelectionFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double hours = quorbench::ShiftHours();
    g_Samples = qint64(hours * 3600.0 * RATE);
    QTemporaryDir folder;
    g_File = folder.filePath(QStringLiteral("shift.log"));
    if (!folder.isValid() || quorbench::WriteDataLOGShift(g_File, g_Samples) == 0) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(g_File));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
