#include <Sismara/views/BaseView.h>

#include "BusyCursor.h"
#include "ComputationBanner.h"
#include "FrequencyWeightings.h"
#include "PoolJob.h"

#include <Sismara/views/ViewComputations.h>

#include <QDebug>
#include <QFutureWatcher>
#include <QIcon>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <atomic>
#include <exception>
#include <optional>

namespace dorvan {
namespace quor {
namespace sismara {

const QString BaseView::RAW_DATA_VIEW = QStringLiteral("Raw Data View");
const QString BaseView::FFT_DATA_VIEW = QStringLiteral("FFT Data View");
const QString BaseView::PSD_DATA_VIEW = QStringLiteral("PSD Data View");

// One table for the whole-body analyses and the views that chart them.
const QVector<double> THIRD_OCTAVE_CENTRE_FREQUENCIES = weightings::WholeBodyBandCentres();

namespace {

// About 17 minutes at 1 kHz, which the slowest view computes in about 100 ms: below it the
// window's thread computes, as fast as it would answer anyway.
std::atomic<qint64> backgroundFromSamples{qint64(1) << 20};

// How a computation off the window's thread ended: what shows its results (empty when it was
// cancelled), or what went wrong.
struct Outcome
{
    std::function<void()> show;
    QString error;
};

} // namespace

class BaseViewImpl
{
public:
    FileAnalysisDataSPtr data;
    RecomputeRule rule;
    bool closing = false;
    // A computation that lets events run (a progress dialog) is not started again inside.
    bool computing = false;

    // The computation running off the window's thread, if any: the inputs it was prepared
    // from, its progress and the watcher that brings its outcome back.
    struct Running
    {
        ViewInputs inputs;
        std::shared_ptr<ComputationProgress> progress;
        std::shared_ptr<PoolJobOutcome<Outcome>> outcome = std::make_shared<PoolJobOutcome<Outcome>>();
        std::unique_ptr<QFutureWatcher<void>> watcher;
    };
    std::unique_ptr<Running> running;
    ComputationBanner* banner = nullptr;
    QTimer poll;
    // The inputs whose results are on show (none before the first are shown); a refused or
    // failed computation counts for the rule but shows nothing.
    std::optional<ViewInputs> shown;
    // The result widgets dimmed as those of previous settings.
    QList<QPointer<QWidget>> marked;

    void Cancel()
    {
        if (running)
            running->progress->Cancel();
    }
};

BaseView::BaseView(const QString& title, QWidget* parent, FileAnalysisDataSPtr data)
    : kel::windara::ViewWidget(title, QIcon(), parent, Qt::WindowFlags(), false)
    , d(new BaseViewImpl)
{
    d->data = std::move(data);
}

BaseView::~BaseView()
{
    // The worker reads only what its work captured; its outcome goes with the watcher.
    d->Cancel();
    // The spectrum buffers served the views of the recording; a view that opens later touches
    // new ones.
    if (d->data)
        d->data->ReleaseSpectrumWorkspace();
}

void BaseView::SetClosing()
{
    d->closing = true;
    d->Cancel();
}

bool BaseView::IsClosing() const { return d->closing; }

bool BaseView::IsCurrent() const { return d->closing || d->rule.IsCurrent(CurrentInputs()); }

FileAnalysisDataSPtr BaseView::GetFileAnalysisData() const { return d->data; }

void BaseView::SetFileAnalysisData(const FileAnalysisDataSPtr& data) { d->data = data; }

void BaseView::OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData)
{
    if (d->data && d->data != _fileAnalysisData)
        d->data->ReleaseSpectrumWorkspace();
    d->data = std::move(_fileAnalysisData);
    UpdateIfShown();
}

bool BaseView::IsComputing() const { return d->running != nullptr; }

void BaseView::CancelComputation() { d->Cancel(); }

int BaseView::ComputationPercent() const { return d->running ? d->running->progress->Percent() : 0; }

void BaseView::SetBackgroundFromSamples(qint64 samples) { backgroundFromSamples = samples; }

qint64 BaseView::BackgroundFromSamples() { return backgroundFromSamples; }

bool BaseView::ComputesInBackground() const
{
    const tremdex::AcquisitionDataSPtr recording = d->data ? d->data->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
    return recording && recording->GetDataSize() >= backgroundFromSamples;
}

BaseView::Work BaseView::PrepareWork() { return Work(); }

void BaseView::UpdateInterface()
{
    if (d->closing || d->computing)
        return;
    // Whatever follows (a computation started, stopped, done, or none needed), the view then
    // says whether what it shows is of the inputs now.
    const auto standing = qScopeGuard([this] { ShowResultsStanding(); });
    // Taken before the work: an input edited while it runs makes the view stale again.
    const ViewInputs inputs = CurrentInputs();
    if (d->running) {
        // One computation at a time: a stale one is stopped, and its end asks the rule again.
        if (d->running->inputs != inputs)
            d->Cancel();
        return;
    }
    if (d->rule.IsCurrent(inputs))
        return;
    if (ComputesInBackground()) {
        if (Work work = PrepareWork()) {
            StartWork(inputs, std::move(work));
            return;
        }
    }
    {
        const BusyCursor busy;
        d->computing = true;
        const auto done = qScopeGuard([this] { d->computing = false; });
        Compute();
    }
    d->rule.Computed(inputs);
    d->shown = inputs;
}

void BaseView::StartWork(const ViewInputs& inputs, Work work)
{
    auto running = std::make_unique<BaseViewImpl::Running>();
    running->inputs = inputs;
    running->progress = std::make_shared<ComputationProgress>();
    running->watcher = std::make_unique<QFutureWatcher<void>>();
    ViewComputations::Register(running->progress);
    connect(running->watcher.get(), &QFutureWatcher<void>::finished, this, &BaseView::OnWorkFinished);
    const std::shared_ptr<ComputationProgress> progress = running->progress;
    running->watcher->setFuture(StartPoolJob<Outcome>([work = std::move(work), progress] {
        // Exceptions stop at the thread's edge: the window reports them.
        Outcome outcome;
        try {
            if (progress->GoOn())
                outcome.show = work(*progress);
        } catch (const std::exception& e) {
            outcome.error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            outcome.error = QStringLiteral("unknown error");
        }
        return outcome;
    }, running->outcome));
    d->running = std::move(running);

    if (!d->banner) {
        d->banner = new ComputationBanner(this);
        connect(d->banner, &ComputationBanner::CancelClicked, this, &BaseView::CancelComputation);
        connect(d->banner, &ComputationBanner::ComputeClicked, this, &BaseView::ComputeAgain);
        d->poll.setInterval(50);
        connect(&d->poll, &QTimer::timeout, this, [this] { d->banner->SetPercent(ComputationPercent()); });
    }
    d->banner->Start();
    d->poll.start();
    emit ComputationStarted();
}

void BaseView::OnWorkFinished()
{
    if (!d->running)
        return;
    const std::unique_ptr<BaseViewImpl::Running> run = std::move(d->running);
    d->poll.stop();
    d->banner->Stop();
    const Outcome outcome = run->outcome->Take();
    const bool cancelled = run->progress->IsCancelled();
    if (!outcome.error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("%1: the computation of \"%2\" failed: %3")
                                    .arg(QLatin1String(Q_FUNC_INFO), GetTitle(), outcome.error);
        // The same inputs would fail again.
        if (!cancelled)
            d->rule.Computed(run->inputs);
    } else if (!cancelled && !d->closing && outcome.show && CurrentInputs() == run->inputs) {
        outcome.show();
        d->rule.Computed(run->inputs);
        d->shown = run->inputs;
    }
    emit ComputationEnded();
    // Inputs changed while it ran: the rule decides again (a cancel by the user with the same
    // inputs leaves the view as it was until it is next asked).
    if (!d->closing && !d->rule.IsCurrent(CurrentInputs()) && CurrentInputs() != run->inputs)
        UpdateIfShown();
    ShowResultsStanding();
}

void BaseView::ShowResultsStanding()
{
    // Only a computation off the window's thread leaves a view between two settings.
    if (!d->banner)
        return;
    const ViewInputs inputs = CurrentInputs();
    const bool belong = d->closing || (d->shown && *d->shown == inputs);
    const QList<QWidget*> results = belong || !d->shown ? QList<QWidget*>() : ResultWidgets();
    const bool previous = !results.isEmpty();
    ComputationBanner::Standing standing = ComputationBanner::Standing::None;
    if (!belong && !d->running) {
        // The rule holds the inputs of a computation that failed: it is not tried again unasked.
        standing = d->rule.IsCurrent(inputs) ? ComputationBanner::Standing::Failed
                                             : ComputationBanner::Standing::NotComputed;
    }
    d->banner->SetStanding(standing, previous);

    QList<QWidget*> unmark;
    for (const QPointer<QWidget>& widget : qAsConst(d->marked))
        if (widget && !results.contains(widget))
            unmark << widget;
    ComputationBanner::MarkAsPrevious(unmark, false);
    ComputationBanner::MarkAsPrevious(results, true);
    d->marked.clear();
    for (QWidget* widget : results)
        d->marked << widget;
}

void BaseView::ComputeAgain()
{
    if (d->running)
        return;
    // A failure of these very inputs is tried again when the user asks for it.
    const ViewInputs inputs = CurrentInputs();
    if (d->rule.IsCurrent(inputs) && !(d->shown && *d->shown == inputs))
        d->rule.Forget();
    UpdateInterface();
}

ViewInputs BaseView::CurrentInputs() const { return ViewInputs::OfSelection(d->data, OwnInputs()); }

QVariantList BaseView::OwnInputs() const { return {}; }

void BaseView::Compute() {}

QList<QWidget*> BaseView::ResultWidgets() const { return {}; }

void BaseView::UpdateIfShown()
{
    if (isVisible())
        UpdateInterface();
}

void BaseView::showEvent(QShowEvent* event)
{
    kel::windara::ViewWidget::showEvent(event);
    // After the show, so that the view is drawn (with its former content) before the work.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            UpdateInterface();
    });
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
