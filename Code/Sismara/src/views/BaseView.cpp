#include <Sismara/views/BaseView.h>

#include "weighted/FrequencyWeightings.h"
#include "jobs/PoolJob.h"
#include "views/TypedNumber.h"
#include "views/ViewContent.h"
#include "views/progress/BusyCursor.h"
#include "views/progress/ComputationBanner.h"

#include <Sismara/jobs/ViewComputations.h>

#include <Utils/TypedNumberBox.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDebug>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <optional>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::TypedNumberBox;

const QString BaseView::RAW_DATA_VIEW = QStringLiteral("Raw Data View");
const QString BaseView::FFT_DATA_VIEW = QStringLiteral("FFT Data View");
const QString BaseView::PSD_DATA_VIEW = QStringLiteral("PSD Data View");

// One table for the whole-body analyses and the views that chart them.
const QVector<double> THIRD_OCTAVE_CENTRE_FREQUENCIES = weightings::WholeBodyBandCentres();

namespace {

// About 17 minutes at 1 kHz, which the slowest view computes in about 100 ms: below it the
// window's thread computes, as fast as it would answer anyway.
std::atomic<qint64> backgroundFromSamples{qint64(1) << 20};

// The first axis, from X to Z, whose offset field on the raw view refuses its text; 0 when none
// does.
int RefusedOffsetAxis(const FileAnalysisDataSPtr& file)
{
    const RawDataSPtr raw = file ? file->GetRawData() : RawDataSPtr();
    if (!raw)
        return 0;
    for (int direction = 1; direction <= 3; ++direction)
        if (const RawViewDataSPtr axis = raw->GetRawViewData(direction))
            if (!axis->GetOffsetRefusal().isEmpty())
                return direction;
    return 0;
}

// The raw view's field of that axis, as another view names it: "the Raw Data View's Y offset".
QString OffsetFieldOf(int direction)
{
    using tremdex::AcquisitionData;
    const QString axis = AcquisitionData::ACCELERATION_DIRECTION.value(AcquisitionData::ChannelDirection(direction));
    return QStringLiteral("the %1's %2 offset").arg(BaseView::RAW_DATA_VIEW, axis);
}

// Why the raw view's offset field of `direction` refuses its text, naming that field as another
// view names it ('The Raw Data View's Y offset "2.500" could be ...'); empty while it does not.
QString OffsetRefusalOf(const FileAnalysisDataSPtr& file, int direction)
{
    const RawDataSPtr raw = file ? file->GetRawData() : RawDataSPtr();
    const RawViewDataSPtr axis = raw ? raw->GetRawViewData(direction) : RawViewDataSPtr();
    const QString refusal = axis ? axis->GetOffsetRefusal() : QString();
    // The field's refusal names it first: "The offset ...".
    const QString the = QStringLiteral("The offset ");
    if (!refusal.startsWith(the))
        return refusal;
    const QString field = OffsetFieldOf(direction);
    return field.left(1).toUpper() + field.mid(1) + QLatin1Char(' ') + refusal.mid(the.size());
}

} // namespace

class BaseViewImpl
{
public:
    FileAnalysisDataSPtr data;
    RecomputeRule rule;
    bool closing = false;
    // Where the subclass lays its widgets out, inside a scroll area that fills the view.
    QWidget* content = nullptr;
    // A computation that lets events run (a progress dialog) is not started again inside.
    bool computing = false;

    // The computation running off the window's thread, if any, and the inputs it was prepared
    // from.
    PoolJob job;
    ViewInputs jobInputs;
    ComputationBanner* banner = nullptr;
    // The inputs whose results are on show (none before the first are shown); a failed
    // computation counts for the rule but shows nothing.
    std::optional<ViewInputs> shown;
    // Why the last failed computation failed, in the user's words, while the rule holds its
    // inputs.
    QString failure;
    // The result widgets dimmed as those of previous settings.
    QList<QPointer<QWidget>> marked;
    // Set by a Show that set inputs of the view from its results (ResultsSetTheirInputs).
    bool resultsSetInputs = false;
    // Why the computation on show gave nothing to show, as the view says it and as a report
    // writes it; empty when it gave results.
    QString nothing;
    QString nothingWritten;
    // The file's announcement of its raw data's changes, which the view follows.
    QMetaObject::Connection rawDataChanges;

    explicit BaseViewImpl(BaseView* view)
        : q(view)
    {
    }

    // The strip, made when the view first has something to say in it: a computation off the
    // window's thread, or results that are not those of the settings on show.
    ComputationBanner* Banner()
    {
        if (!banner) {
            banner = new ComputationBanner(q);
            // A long text leaves the view's own widgets their least height (the plots their axes).
            banner->SetContentsLeast([content = static_cast<ViewContent*>(content)](int width) {
                return content->LeastHeightAt(width);
            });
            QObject::connect(banner, &ComputationBanner::CancelClicked, q, &BaseView::CancelComputation);
            QObject::connect(banner, &ComputationBanner::ComputeClicked, q, &BaseView::ComputeAgain);
        }
        return banner;
    }

    void StartWork(const ViewInputs& inputs, BaseView::Work work)
    {
        jobInputs = inputs;
        Banner();
        job.Start(
            std::move(work), [this, inputs](JobEnd end) { OnWorkFinished(inputs, std::move(end)); }, banner);
        banner->Start();
        emit q->ComputationStarted();
    }

    // The computation's end, on the window's thread: what it gives is shown only if the inputs
    // are still those it was computed from; a failure is taken for its inputs whatever they are
    // now.
    void OnWorkFinished(const ViewInputs& inputs, JobEnd end)
    {
        banner->Stop();
        if (end.Is(JobEnd::Kind::FAILED)) {
            TakeEnd(inputs, end);
        } else if ((end.Is(JobEnd::Kind::RESULT) || end.Is(JobEnd::Kind::NOTHING)) && !closing &&
                   q->Now() == inputs) {
            TakeEnd(inputs, end);
        }
        emit q->ComputationEnded();
        // Inputs changed while it ran: the rule decides again (a cancel by the user with the
        // same inputs leaves the view as it was until it is next asked).
        if (!closing && !rule.IsCurrent(q->Now()) && q->Now() != inputs)
            q->UpdateIfShown();
        q->ShowResultsStanding();
    }

    // Takes the end of the computation of `inputs`, which the rule then holds: shows what it
    // gave (a result, or the nothing it says), or keeps the cause of its failure. The results
    // on show stay where it failed, those of other inputs: the same inputs are not computed
    // again unasked (ComputeAgain), since they would most likely fail the same way. What is on
    // show then belongs to `inputs`, or to the inputs after the Show when it set some of them
    // (ResultsSetTheirInputs).
    void TakeEnd(const ViewInputs& inputs, const JobEnd& end)
    {
        if (end.Is(JobEnd::Kind::CANCELLED))
            return;
        resultsSetInputs = false;
        if (end.Is(JobEnd::Kind::FAILED)) {
            rule.Computed(inputs);
            failure = end.GetText();
            qWarning().noquote() << QStringLiteral("%1: the computation of \"%2\" failed: %3")
                                        .arg(QLatin1String(Q_FUNC_INFO), q->GetTitle(), failure);
            // Also a view computed on the window's thread says that it failed, and offers to
            // compute again (ShowResultsStanding).
            return;
        }
        // Said before the show, which may ask whether the view has values to show.
        nothing = end.Is(JobEnd::Kind::NOTHING) ? end.GetText() : QString();
        nothingWritten = end.Is(JobEnd::Kind::NOTHING) ? end.GetWrittenText() : QString();
        end.TakeShow();
        const bool set = resultsSetInputs;
        resultsSetInputs = false;
        const ViewInputs computed = set ? q->Now() : inputs;
        rule.Computed(computed);
        shown = computed;
    }

    // Stores the file, and follows the changes of its selections from now on (and no longer
    // those of the file before). Queued: the view follows once the edit that announced the
    // change has ended, never from within one (a computation's end that sets an offset), and
    // follows several changes of one edit once.
    void SetData(FileAnalysisDataSPtr file)
    {
        if (file != data) {
            QObject::disconnect(rawDataChanges);
            if (file)
                rawDataChanges = QObject::connect(
                    file.get(), &FileAnalysisData::RawDataChanged, q, [this] { q->OnRawDataChanged(); },
                    Qt::QueuedConnection);
        }
        data = std::move(file);
    }

    // Whether the results on show are those of `inputs`.
    bool Belong(const ViewInputs& inputs) const { return closing || (shown && *shown == inputs); }

    // Whose the results on show are, on show though they are not those of `inUse` (the inputs
    // now, but for a text refused), in words that end "The values shown are those of": of the
    // recording before the one now (imported since), of settings other than those now, or of
    // both. On the same recording settings other than those now are all that can differ.
    QString WhoseValues(const ViewInputs& inUse) const
    {
        if (shown->OfSameRecording(inUse))
            return BaseView::tr("the previous settings");
        return shown->WithSameSettings(inUse) ? BaseView::tr("the previous recording")
                                              : BaseView::tr("the previous recording and settings");
    }
    // Results that do not belong to `inputs` are not computed for them, or their computation
    // failed: the rule holds the inputs of a computation that failed, which is not tried again
    // unasked.
    bool Failed(const ViewInputs& inputs) const { return !Belong(inputs) && rule.IsCurrent(inputs); }

    // Why the results on show are not those of the inputs now, with the field the view waits on
    // said as `problem` says it; empty when they are.
    QString WhyNotCurrent(const std::function<QString()>& problem) const
    {
        const ViewInputs inputs = q->Now();
        if (Belong(inputs))
            return QString();
        if (Failed(inputs))
            return BaseView::tr("The calculation for the current settings failed: %1").arg(failure);
        const QString refused = problem();
        if (!refused.isEmpty())
            return BaseView::NotComputedBecause(refused);
        return BaseView::tr("Not computed for the current settings.");
    }

private:
    BaseView* q;
};

BaseView::BaseView(const QString& title, QWidget* parent, FileAnalysisDataSPtr data)
    : kel::windara::ViewWidget(title, QIcon(), parent, Qt::WindowFlags(), false)
    , d(new BaseViewImpl(this))
{
    d->SetData(std::move(data));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the whole view while the view is at least as large as the content's
    // layout needs, and keeps that minimum (scrolling) below it.
    scroll->setWidgetResizable(true);
    d->content = new ViewContent(scroll);
    scroll->setWidget(d->content);
    layout->addWidget(scroll);
}

BaseView::~BaseView()
{
    QObject::disconnect(d->rawDataChanges);
    // The widgets go after this body, with QWidget's: a field that has the focus ends its editing
    // as they are hidden, and would call the view's slots when none of the view but its QWidget
    // is left.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // A computation still running is cancelled by its job, and reads only what its work captured.
    // The spectrum buffers served the views of the recording; a view that opens later touches
    // new ones.
    if (d->data)
        d->data->ReleaseSpectrumWorkspace();
}

void BaseView::SetClosing()
{
    d->closing = true;
    d->job.Cancel();
}

bool BaseView::IsClosing() const { return d->closing; }

bool BaseView::MayClose() { return true; }

bool BaseView::IsCurrent() const { return d->closing || d->rule.IsCurrent(Now()); }

bool BaseView::HasFailed() const { return !d->closing && d->Failed(Now()); }

QString BaseView::WhyResultsNotCurrent() const { return d->WhyNotCurrent([this] { return InputProblem(); }); }

QString BaseView::WhyResultsNotCurrentNamed() const
{
    return d->WhyNotCurrent([this] { return InputProblemNamed(); });
}

QString BaseView::RefusedFieldNamed() const { return d->closing ? QString() : InputProblemNamed(); }

QString BaseView::RefusedFieldNamedOfAxis(int direction) const
{
    const QString problem = d->closing ? QString() : InputProblem();
    if (problem.isEmpty())
        return QString();
    // Every view takes the raw view's offsets last: a problem that is no offset's is the view's
    // own, which all its values read.
    if (problem != OffsetRefusal())
        return InputProblemNamed();
    return direction >= 1 && direction <= 3 ? OffsetRefusalOf(d->data, direction) : QString();
}

bool BaseView::ShowsResultsOfInputsInUse() const
{
    // As ShowResultsStanding decides which values it dims.
    return !d->closing && d->shown && !InputProblem().isEmpty() && *d->shown == CurrentInputs() &&
           !d->Failed(Now());
}

QString BaseView::NotComputedBecause(const QString& refusal)
{
    return tr("Not computed for the current settings: %1").arg(refusal.left(1).toLower() + refusal.mid(1));
}

QString BaseView::WhyNothingToShow() const { return d->nothing; }

QString BaseView::WrittenWhyNothingToShow() const { return d->nothingWritten; }

FileAnalysisDataSPtr BaseView::GetFileAnalysisData() const { return d->data; }

QWidget* BaseView::Content() const { return d->content; }

void BaseView::SetFileAnalysisData(const FileAnalysisDataSPtr& data) { d->SetData(data); }

void BaseView::OnNewFileOpened(FileAnalysisDataSPtr _fileAnalysisData)
{
    if (d->data && d->data != _fileAnalysisData)
        d->data->ReleaseSpectrumWorkspace();
    d->SetData(std::move(_fileAnalysisData));
    UpdateIfShown();
}

bool BaseView::IsComputing() const { return d->job.IsRunning(); }

void BaseView::CancelComputation() { d->job.Cancel(); }

int BaseView::ComputationPercent() const { return d->job.IsRunning() ? d->job.Percent() : 0; }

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
    const ViewInputs inputs = Now();
    if (d->job.IsRunning()) {
        // One computation at a time: a stale one is stopped, and its end asks the rule again.
        if (d->jobInputs != inputs)
            d->job.Cancel();
        return;
    }
    if (d->rule.IsCurrent(inputs))
        return;
    // Inputs the view cannot compute with are not computed, nor replaced by others: the strip
    // says why until they are mended.
    if (!InputProblem().isEmpty())
        return;
    Work work = PrepareWork();
    if (work && ComputesInBackground()) {
        d->StartWork(inputs, std::move(work));
        return;
    }
    if (!work) {
        d->rule.Computed(inputs);
        d->shown = inputs;
        d->nothing.clear();
        d->nothingWritten.clear();
        return;
    }
    const BusyCursor busy;
    d->computing = true;
    const auto done = qScopeGuard([this] { d->computing = false; });
    // Here, nobody cancels it: it ends as it says, or failed.
    d->TakeEnd(inputs, PoolJob::Run(work, ComputationProgress()));
}

void BaseView::ResultsSetTheirInputs() { d->resultsSetInputs = true; }

void BaseView::ShowResultsStanding()
{
    // The one place that decides whether a view is set aside: its results on show are not those
    // of the inputs now, whichever thread computes it and whatever changed them (a computation
    // that ended without results, or a setting edited and not yet computed). The state ends when
    // the results of the inputs now are on show, or the inputs go back to those of the results.
    const ViewInputs inputs = Now();
    const bool belong = d->Belong(inputs);
    QList<QWidget*> results = belong || !d->shown ? QList<QWidget*>() : ResultWidgets();
    const bool previous = !results.isEmpty();
    ComputationBanner::Standing standing = ComputationBanner::Standing::None;
    const bool failed = d->Failed(inputs);
    const QString problem = belong || failed ? QString() : InputProblem();
    // The fields the strip names, of the part of the view on show.
    const QString refused = problem.isEmpty() ? QString() : RefusalOnShow();
    if (!belong && !d->job.IsRunning())
        standing = failed              ? ComputationBanner::Standing::Failed
                   : problem.isEmpty() ? ComputationBanner::Standing::NotComputed
                   : refused.isEmpty() ? ComputationBanner::Standing::None
                                       : ComputationBanner::Standing::Refused;
    // Results of the inputs in use, only a text refused besides them, may be said to be those.
    const ViewInputs inUse = CurrentInputs();
    const bool onlyRefused = previous && !problem.isEmpty() && *d->shown == inUse;
    QString valuesOf = onlyRefused ? ValuesInUse() : QString();
    if (previous && valuesOf.isEmpty())
        valuesOf = d->WhoseValues(inUse);
    // Then only the values that depend on the text refused are not those of the settings on show.
    if (onlyRefused)
        results = ResultWidgetsOfRefusedFields();
    // A view that never had anything to say has no strip to hide.
    if (d->banner || standing != ComputationBanner::Standing::None || previous)
        d->Banner()->SetStanding(standing, failed ? d->failure : refused, valuesOf);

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
    // A failure of these very inputs is tried again when it is asked for.
    if (!d->job.IsRunning() && d->Failed(Now()))
        d->rule.Forget();
    UpdateInterface();
}

ViewInputs BaseView::CurrentInputs() const { return ViewInputs::OfSelection(d->data, OwnInputs()); }

QVariantList BaseView::OwnInputs() const { return {}; }

QString BaseView::InputProblem() const
{
    const TypedNumberBox* refused = TypedNumberBox::FirstRefused(d->content);
    return refused ? refused->Problem() : QString();
}

QString BaseView::InputProblemNamed() const
{
    const QString problem = InputProblem();
    // The raw view's offset field is named with its view and axis already.
    if (problem.isEmpty() || problem == OffsetRefusal())
        return problem;
    return NamedAsFieldOf(GetTitle(), problem);
}

QString BaseView::NamedAsFieldOf(const QString& owner, const QString& problem, const QString& axis)
{
    const QString the = QStringLiteral("The ");
    if (!problem.startsWith(the))
        return problem;
    const QString field = problem.mid(the.size());
    return axis.isEmpty() ? QStringLiteral("The %1's %2").arg(owner, field)
                          : QStringLiteral("The %1's %2 %3").arg(owner, axis, field);
}

ViewInputs BaseView::Now() const
{
    const ViewInputs inputs = CurrentInputs();
    const QString problem = InputProblem();
    return problem.isEmpty() ? inputs : inputs.Refused(problem);
}

QString BaseView::ValuesInUse() const { return QString(); }

QString BaseView::RefusalOnShow() const { return InputProblem(); }

QString BaseView::OffsetRefusal() const
{
    const int direction = RefusedOffsetAxis(d->data);
    return direction == 0 ? QString() : OffsetRefusalOf(d->data, direction);
}

QString BaseView::OffsetInUse() const
{
    const int direction = RefusedOffsetAxis(d->data);
    if (direction == 0 || InputProblem() != OffsetRefusal())
        return QString();
    const double offset = d->data->GetRawData()->GetRawViewData(direction)->GetOffset();
    return QStringLiteral("%1 in use, %2 m/s²").arg(OffsetFieldOf(direction), TypedNumberText(offset));
}

QList<QWidget*> BaseView::ResultWidgets() const { return {}; }

QList<QWidget*> BaseView::ResultWidgetsOfRefusedFields() const { return ResultWidgets(); }

void BaseView::FollowInputs(QWidget* panel)
{
    if (panel == nullptr)
        return;
    const auto standing = [this] { ShowResultsStanding(); };
    // A number field as soon as it refuses a text or takes one again, once it takes a value, and
    // once its editing ends: the value in use typed again over a refused text, key by key, is
    // no new value, and the first key had the view read another.
    for (TypedNumberBox* box : panel->findChildren<TypedNumberBox*>()) {
        connect(box, &TypedNumberBox::valueChanged, this, standing);
        connect(box, &TypedNumberBox::ProblemChanged, this, standing);
        connect(box, &TypedNumberBox::editingFinished, this, standing);
    }
    // The text too: an editable list's value is typed.
    for (QComboBox* list : panel->findChildren<QComboBox*>()) {
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, standing);
        connect(list, &QComboBox::currentTextChanged, this, standing);
    }
    for (QAbstractSlider* slider : panel->findChildren<QAbstractSlider*>())
        connect(slider, &QAbstractSlider::valueChanged, this, standing);
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, standing);
    // A field of its own, not the one inside a box or a list.
    for (QLineEdit* field : panel->findChildren<QLineEdit*>())
        if (qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr &&
            qobject_cast<QComboBox*>(field->parentWidget()) == nullptr)
            connect(field, &QLineEdit::textChanged, this, standing);
}

void BaseView::UpdateIfShown()
{
    if (isVisible())
        UpdateInterface();
}

void BaseView::OnRawDataChanged()
{
    // Behind another tab too: an offset field that refuses its text is named on the strip the
    // user finds on coming to the view, which computes nothing then.
    if (isVisible())
        UpdateInterface();
    else
        ShowResultsStanding();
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
