// What the window waits for when the user changes the raw data view's page of a full shift (8 h
// at 1 kHz on three axes, 28.8 M samples per axis), each change made as the user makes it in the
// window of an ISO 2631-1 analysis: the four views opened by the view tests' stand-in for the
// mode's controllers, the raw view in front on its X page. While the page's values are computed
// the user clicks between the X and Y tabs, one click every 100 ms, as one who waits does; a
// row ends once the values show and the X page is back in front.
//
// The window's longest wait is measured as WholeJobBenchmark measures it: a timer of 10 ms whose
// calls the event loop makes when it turns; the longest gap between two of them, from just
// before the change until the row ends, is what a click waits for at most.
//
// Rows, each over four rounds: tab_switches (the clicks alone, without a change: the baseline),
// averages_typed (2048, 4096, 512, 1024 typed and Return), selection_dragged (an hour dragged on
// the signal plot), selection_removed (the page's "Remove all the current selections"),
// offset_typed (0.25 and 0 typed and Return), auto_offset (switched on over a selected hour with
// an offset of 0.5 typed),
// sections_table_delete (a row's "Delete" in "Manage Data Sections"), selection_file_opened (a
// selection file of 1,000 selections). What a round needs before its change, and what undoes it,
// is done with the timing paused.
//
//   build/bench/RawViewActionsBenchmark
//   QUOR_BENCH_HOURS=1 build/bench/RawViewActionsBenchmark           (a shorter recording, the
//                                                                     selections scaled to it)
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/bench/RawViewActionsBenchmark
//                                                     (drawn on an X server, as a real screen is)
//
// Counters: longest_wait_ms, the longest over the rounds; longest_wait_cpu_ms, the processor time
// the window's thread spent within it (on a busy machine much of a wait can be the thread ready
// and not running); longest_wait_over_tab_switches, the longest over the baseline's; shown_ms, the
// mean time from the change until the values show.
#include "ControllerStandIn.h"
#include "PlotDriver.h"
#include "ShiftRecording.h"
#include "TestEnvironment.h"

#include <Sismara/spectra/FileAnalysisData.h>
#include <Sismara/views/FFTDataView.h>
#include <Sismara/views/PSDDataView.h>
#include <Sismara/views/RawDataView.h>
#include <Sismara/views/TabInterface.h>
#include <Sismara/views/WBISO2631_1View.h>

#include <Utils/TypedNumberBox.h>

#include <benchmark/benchmark.h>

#include <qwt_plot.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

using namespace dorvan::quor::sismara;
using dorvan::quor::tremdex::AcquisitionData;
using dorvan::quor::tremdex::AcquisitionDataSPtr;

namespace {

constexpr int RATE = quorbench::SHIFT_RATE;

qint64 g_Samples = 0;
double g_TabSwitchesWait = 0.0;
QString g_SelectionFile;

AcquisitionDataSPtr Shift()
{
    auto recording = boost::make_shared<AcquisitionData>();
    recording->SetSamplingFrequency(RATE);
    for (int axis = 0; axis < 3; ++axis) {
        QVector<double> x(static_cast<int>(g_Samples));
        for (int i = 0; i < x.size(); ++i)
            x[i] = quorbench::SeatSample(axis, i);
        recording->AddAccelerationData(axis + 1, x, AcquisitionData::ChannelDirection(axis + 1));
    }
    return recording;
}

// Runs the event loop until `done` holds.
void WaitFor(const std::function<bool()>& done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// The four tabs of an ISO 2631-1 analysis of the shift, the raw view in front with its pages
// built; the other views, which compute only when they are shown, computing nothing.
class OpenShift
{
public:
    OpenShift()
    {
        file->SetAcquisitionData(Shift());
        raw = host.Open(new RawDataView(QStringLiteral("Raw Data View"), file, nullptr));
        for (BaseView* view : {static_cast<BaseView*>(new FFTDataView(QStringLiteral("FFT Data View"), file, nullptr)),
                               static_cast<BaseView*>(new PSDDataView(QStringLiteral("PSD Data View"), file, nullptr)),
                               static_cast<BaseView*>(new WBISO2631_1View(QStringLiteral("Whole Body ISO 2631 - 1 Data View"),
                                                                          file, nullptr))})
            others << host.Open(view);
        host.NewFileOpened(file);
        host.Show(raw);
        for (BaseView* view : qAsConst(others))
            view->CancelComputation();
        WaitFor([this] {
            return !raw->IsComputing() && raw->IsCurrent() &&
                   std::none_of(others.cbegin(), others.cend(), [](BaseView* view) { return view->IsComputing(); });
        });
        page = raw->GetPage(1);
        page->GetSignalPlot()->replot();
    }

    void WaitUntilShown()
    {
        WaitFor([this] { return !raw->IsComputing() && raw->IsCurrent(); });
    }

    void ClickTab(int direction)
    {
        QTabBar* bar = raw->findChild<QTabWidget*>()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(direction - 1).center());
    }

    // The page's number field that its messages name so ("offset", "number of averages").
    dorvan::kel::utils::TypedNumberBox* Field(const QString& name)
    {
        for (auto* field : page->findChildren<dorvan::kel::utils::TypedNumberBox*>())
            if (field->Name() == name)
                return field;
        return nullptr;
    }

    void Type(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Dragged on the X page's signal plot, from `from` to `to` hours of an eight-hour shift (on a
    // shorter recording, the same part of it).
    void Drag(double from, double to)
    {
        const double second = double(g_Samples) / RATE / (8.0 * 3600.0);
        quortest::DragOnPlot(page->GetSignalPlot(), QPointF(from * 3600.0 * second, 0.0),
                             QPointF(to * 3600.0 * second, 0.5));
    }

    QToolButton* ToolButton(const QString& text, bool tip)
    {
        for (QToolButton* button : page->findChildren<QToolButton*>())
            if ((tip ? button->toolTip() : button->text()) == text)
                return button;
        return nullptr;
    }

    QDialog* SectionsDialog()
    {
        for (QDialog* dialog : page->findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Manage Data Sections"))
                return dialog;
        return nullptr;
    }

    // Removes every selection, puts the offset back to 0 and the automatic offset off.
    void Clear()
    {
        if (QDialog* dialog = SectionsDialog())
            dialog->close();
        if (QToolButton* automatic = ToolButton(QStringLiteral("Auto offset"), false); automatic->isChecked())
            automatic->click();
        page->OnRemoveAllSelection();
        Type(Field(QStringLiteral("offset")), QStringLiteral("0"));
        WaitUntilShown();
    }

    viewstest::ControllerStandIn host;
    FileAnalysisDataSPtr file = boost::make_shared<FileAnalysisData>();
    RawDataView* raw = nullptr;
    QList<BaseView*> others;
    TabInterface* page = nullptr;
};

// Opened by the first row that runs, closed before the program ends.
std::unique_ptr<OpenShift> g_Shift;

OpenShift& Shown()
{
    if (!g_Shift)
        g_Shift = std::make_unique<OpenShift>();
    return *g_Shift;
}

struct Waited
{
    double longestMs = 0.0;
    // The processor time the window's thread spent within that longest wait: on a busy machine
    // a wait can be long with the thread ready but not running.
    double longestCpuMs = 0.0;
    double shownMs = 0.0;
};

// The processor time of the calling thread, in milliseconds.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + now.tv_nsec / 1e6;
}

// Makes `change`, then clicks the Y tab or back the X one every 100 ms until the view shows its
// values and the X page is in front again after at least one click each way.
Waited Measure(OpenShift& shift, const std::function<void()>& change)
{
    Waited waited;
    QElapsedTimer sinceBeat;
    double cpuAtBeat = ThreadCpuMs();
    const auto gap = [&] {
        const double wall = sinceBeat.nsecsElapsed() / 1e6;
        const double cpu = ThreadCpuMs();
        if (wall > waited.longestMs) {
            waited.longestMs = wall;
            waited.longestCpuMs = cpu - cpuAtBeat;
        }
        cpuAtBeat = cpu;
        sinceBeat.restart();
    };
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, gap);
    int clicks = 0;
    QTimer clicker;
    clicker.setInterval(100);
    QObject::connect(&clicker, &QTimer::timeout, [&] { shift.ClickTab(++clicks % 2 == 1 ? 2 : 1); });
    QElapsedTimer sinceChange;
    bool shown = false;
    sinceBeat.start();
    beat.start();
    sinceChange.start();
    change();
    clicker.start();
    WaitFor([&] {
        if (!shown && !shift.raw->IsComputing() && shift.raw->IsCurrent()) {
            shown = true;
            waited.shownMs = sinceChange.nsecsElapsed() / 1e6;
        }
        return shown && clicks >= 2 && clicks % 2 == 0;
    });
    clicker.stop();
    gap();
    return waited;
}

// A row: each round prepared (timing paused), changed and measured, then undone (paused).
struct Action
{
    std::function<void(OpenShift&, int round)> prepare;
    std::function<void(OpenShift&, int round)> change;
    bool undo = true;
};

void Run(benchmark::State& state, const Action& action, bool baseline)
{
    OpenShift& shift = Shown();
    double longest = 0.0;
    double longestCpu = 0.0;
    double shownMs = 0.0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (action.prepare) {
            action.prepare(shift, round);
            shift.WaitUntilShown();
        }
        state.ResumeTiming();
        const Waited waited = Measure(shift, [&] {
            if (action.change)
                action.change(shift, round);
        });
        if (waited.longestMs > longest) {
            longest = waited.longestMs;
            longestCpu = waited.longestCpuMs;
        }
        shownMs += waited.shownMs;
        state.PauseTiming();
        if (action.undo)
            shift.Clear();
        ++round;
        state.ResumeTiming();
    }
    if (baseline)
        g_TabSwitchesWait = longest;
    state.counters["longest_wait_ms"] = longest;
    state.counters["longest_wait_cpu_ms"] = longestCpu;
    state.counters["shown_ms"] = shownMs / std::max(1, round);
    if (g_TabSwitchesWait > 0.0)
        state.counters["longest_wait_over_tab_switches"] = longest / g_TabSwitchesWait;
}

void Register(const char* name, const Action& action, bool baseline = false)
{
    benchmark::RegisterBenchmark(name, [action, baseline](benchmark::State& state) { Run(state, action, baseline); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(4)
        ->UseRealTime();
}

void RegisterRows()
{
    Register("tab_switches", Action{{}, {}, false}, true);
    Register("averages_typed", Action{{},
                                      [](OpenShift& shift, int round) {
                                          const int averages[] = {2048, 4096, 512, 1024};
                                          shift.Type(shift.Field(QStringLiteral("number of averages")),
                                                     QString::number(averages[round % 4]));
                                      },
                                      false});
    Register("selection_dragged", Action{{}, [](OpenShift& shift, int) { shift.Drag(2.0, 3.0); }});
    Register("selection_removed", Action{[](OpenShift& shift, int) { shift.Drag(2.0, 3.0); },
                                         [](OpenShift& shift, int) {
                                             shift.ToolButton(QStringLiteral("Remove all the current selections"), true)
                                                 ->click();
                                         }});
    Register("offset_typed", Action{{},
                                    [](OpenShift& shift, int round) {
                                        shift.Type(shift.Field(QStringLiteral("offset")),
                                                   round % 2 == 0 ? QStringLiteral("0.25") : QStringLiteral("0"));
                                    },
                                    false});
    // The offset typed first, for the automatic offset to take it back out.
    Register("auto_offset", Action{[](OpenShift& shift, int) {
                                       shift.Drag(2.0, 3.0);
                                       shift.Type(shift.Field(QStringLiteral("offset")), QStringLiteral("0.5"));
                                   },
                                   [](OpenShift& shift, int) {
                                       shift.ToolButton(QStringLiteral("Auto offset"), false)->click();
                                   }});
    Register("sections_table_delete", Action{[](OpenShift& shift, int) {
                                                 shift.Drag(1.0, 2.0);
                                                 shift.WaitUntilShown();
                                                 shift.Drag(4.0, 5.0);
                                                 shift.page->OpenSectionsDialog();
                                             },
                                             [](OpenShift& shift, int) {
                                                 auto* table = shift.SectionsDialog()->findChild<QTableView*>();
                                                 const QRect cell = table->visualRect(table->model()->index(0, 3));
                                                 QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                                   cell.center());
                                             }});
    Register("selection_file_opened",
             Action{{}, [](OpenShift& shift, int) { shift.page->OpenSelectionFile(g_SelectionFile); }});
}

// A selection file of 1,000 selections of 1.5 s spread over the recording.
bool WriteSelectionFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const double duration = double(g_Samples) / RATE;
    for (int i = 0; i < 1000; ++i)
        file.write(QStringLiteral("%1;0;1.5;1\n").arg(duration * i / 1000, 0, 'g', 10).toLatin1());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The views read the settings: an isolated store, as in the tests.
    quortest::TestEnvironment environment;
    QApplication app(argc, argv);
    g_Samples = qint64(quorbench::ShiftHours() * 3600.0 * RATE);
    QTemporaryDir folder;
    g_SelectionFile = folder.filePath(QStringLiteral("spread.quor_sel"));
    if (!folder.isValid() || !WriteSelectionFile(g_SelectionFile))
        return 1;
    RegisterRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Shift.reset();
    return 0;
}
