// How free an idle graph view leaves the event loop: a 10 ms timer counts its ticks over 3 s
// of nothing happening, first with no view at all (the baseline), then beside a shown curve
// plot of one curve of 1 M samples that nobody changes. A view that redrew on every refresh
// whether or not anything changed kept the loop busy; one at rest should leave it almost
// untouched.
//
//   build/bench/GraphViewIdleBenchmark [--benchmark_filter=...]
//
// Counters: ticks, the timer's ticks in the 3 s (about 300 when the loop is free);
// baseline_ticks, the same without the view, measured in the same run; ratio, the two over
// each other.
#include <Windara/GraphView.h>

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <memory>

using dorvan::kel::windara::GraphView;

namespace {

const int SAMPLES = 1000 * 1000;
const int SAMPLE_ROLE = Qt::UserRole + 1;
const int IDLE_MS = 3000;
const int TICK_MS = 10;

// One curve node of SAMPLES rows, each computed when asked: a million rows without a million
// items.
class SignalModel : public QAbstractItemModel
{
public:
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        if (column != 0 || row < 0)
            return QModelIndex();
        if (!parent.isValid())
            return row == 0 ? createIndex(0, 0, quintptr(0)) : QModelIndex();
        if (parent.internalId() == 0 && row < SAMPLES)
            return createIndex(row, 0, quintptr(1));
        return QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        return child.isValid() && child.internalId() == 1 ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        if (!parent.isValid())
            return 1;
        return parent.internalId() == 0 ? SAMPLES : 0;
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (index.internalId() == 0)
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("Acceleration")) : QVariant();
        if (role != SAMPLE_ROLE && role != Qt::DisplayRole)
            return QVariant();
        const double t = index.row() / 1000.0;
        return 3.0 * std::sin(2.0 * M_PI * 4.0 * t) + std::sin(2.0 * M_PI * 31.0 * t);
    }
};

// The ticks of a 10 ms timer while the event loop runs IDLE_MS.
int TicksWhileIdle()
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    QEventLoop loop;
    QTimer::singleShot(IDLE_MS, &loop, &QEventLoop::quit);
    timer.start(TICK_MS);
    loop.exec();
    return ticks;
}

void BM_IdleGraphView(benchmark::State& state)
{
    SignalModel model;
    int baseline = 0;
    int ticks = 0;
    for (auto _ : state) {
        baseline = TicksWhileIdle();
        auto view = std::make_unique<GraphView>(GraphView::CurvePlot);
        view->setModel(&model);
        view->resize(900, 500);
        view->show();
        view->ChangeGraphType(GraphView::CurvePlot);
        // Drawn once, as a user opening it would see it, before it rests.
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        ticks = TicksWhileIdle();
        if (view->GetNumCurve() != 1)
            state.SkipWithError("the curve was not found");
    }
    state.counters["ticks"] = ticks;
    state.counters["baseline_ticks"] = baseline;
    state.counters["ratio"] = baseline > 0 ? double(ticks) / baseline : 0.0;
}
BENCHMARK(BM_IdleGraphView)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
