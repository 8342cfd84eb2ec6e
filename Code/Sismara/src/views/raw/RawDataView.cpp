#include <Sismara/views/RawDataView.h>

#include "jobs/RawPageComputation.h"
#include "views/NoteArea.h"
#include "views/NoticeLine.h"
#include "views/WrappedLabel.h"
#include "views/WrappedToolTip.h"
#include "views/plots/SampledSeries.h"
#include "views/raw/NoteBesideTabsLayout.h"

#include <Sismara/recording/RawData.h>
#include <Sismara/views/TabInterface.h>
#include <Tremdex/ParallelWork.h>
#include <Utils/DorvanException.h>
#include <Utils/TypedNumberBox.h>

#include <QLabel>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>

namespace dorvan {
namespace quor {
namespace sismara {

using kel::utils::TypedNumberBox;
using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;

namespace {

// What a page shows of its axis before it is built: the RMS series and statistics for the
// number of averages, and the envelopes of its samples and of its RMS series.
struct PreparedAxis
{
    int direction = 0;
    RawViewDataSPtr data;
    std::shared_ptr<const SampledEnvelope> envelope;
    std::shared_ptr<const SampledEnvelope> rmsEnvelope;
};

// What a built page shows of its axis, computed again after a change of its selections, offset,
// number of averages or automatic offset: on a copy of its data, for the page's settings, with
// the envelope of the new RMS series.
struct RecomputedAxis
{
    int direction = 0;
    RawViewDataSPtr copy;
    RawPageSettings settings;
    std::shared_ptr<const SampledEnvelope> rmsEnvelope;
};

// The RMS series of computed data, and its envelope.
std::shared_ptr<const SampledEnvelope> RmsEnvelope(const RawViewData& data)
{
    const QVector<QVector<double>> series = data.GetRMSData();
    return SampledEnvelope::Of(series.isEmpty() ? QVector<double>() : series.first());
}

// Each axis a pass for its block-RMS series, one for its statistics and one for its envelope,
// the axes side by side: the largest part of opening a long recording into the view.
void Prepare(QVector<PreparedAxis>& axes, int averages, const ComputationProgress& progress)
{
    // Detached here, before the threads write into it. Each axis its share of the progress.
    PreparedAxis* const prepared = axes.data();
    const int count = std::max(1, axes.size());
    tremdex::ParallelFor(std::min(tremdex::WorkerThreadCount(), count), axes.size(), [&](qint64 first, qint64 end) {
        for (qint64 i = first; i < end; ++i) {
            const ComputationProgress done = progress.Stage(int(i), count);
            PreparedAxis& axis = prepared[i];
            axis.data->SetNumberOfAverages(averages);
            axis.data->ComputeRMS(done.Stage(0.0, 0.45));
            axis.data->UpdateStatistics(done.Stage(0.45, 0.9));
            axis.envelope = SampledEnvelope::Of(axis.data->GetData());
            axis.rmsEnvelope = RmsEnvelope(*axis.data);
            done.Report(1.0);
        }
    });
}

// The tabs X, Y and Z with half the room above and below their letters that the style gives a
// tab: each pixel of the bar's height is one the two plots under it, at their least height in a
// window of 700 pixels, have not to give the view's strip.
class CompactTabs : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabVSpace ? size / 2 : size;
    }
};

} // namespace

class RawDataViewImpl
{
public:
    // Children of the tab widget; deleted by the view when the recording changes.
    QMap<int, QPointer<TabInterface>> pages;
    QTabWidget* tabs = nullptr;
    QVBoxLayout* layout = nullptr;
    // The file's raw data for its recording, and the raw data the pages show: the two differ
    // until the pages of a new recording are built.
    RawDataSPtr raw;
    AcquisitionDataSPtr recording;
    RawDataSPtr shown;
    // The raw data's note on their selections (RawData::GetSelectionsNote), in its area beside the
    // pages' tabs; hidden when none.
    QLabel* noteLine = nullptr;
    NoteArea* noteArea = nullptr;

    // The axes of the recording, each once.
    QList<QPair<int, RawViewDataSPtr>> Axes(const RawDataSPtr& data) const
    {
        QList<QPair<int, RawViewDataSPtr>> axes;
        QList<RawViewDataSPtr> seen;
        for (AcquisitionData::ChannelDirection direction : recording->GetDataDirections())
            if (RawViewDataSPtr axis = data->GetRawViewData(direction))
                if (!seen.contains(axis)) {
                    seen.append(axis);
                    axes.append(qMakePair(int(direction), axis));
                }
        return axes;
    }

    // The pages of the recording, from its prepared axes. They show the selections the raw data
    // hold: those carried over from the recording before, given them when it was accepted, and
    // any made since.
    void BuildPages(RawDataView* view, const QVector<PreparedAxis>& axes)
    {
        shown = raw;
        // The axes whose RMS series and statistics are those prepared: what was prepared on a
        // copy is taken over when the copy still holds the same selections.
        QList<int> taken;
        for (const PreparedAxis& prepared : axes) {
            const RawViewDataSPtr axis = raw->GetRawViewData(prepared.direction);
            if (axis != prepared.data && axis->GetRevision() == prepared.data->GetRevision())
                axis->CopyFrom(*prepared.data);
            if (axis == prepared.data || axis->GetRevision() == prepared.data->GetRevision())
                taken.append(prepared.direction);
        }
        for (AcquisitionData::ChannelDirection direction : recording->GetDataDirections()) {
            if (pages.contains(direction))
                continue;
            const RawViewDataSPtr axis = raw->GetRawViewData(direction);
            auto prepared = std::find_if(axes.cbegin(), axes.cend(), [direction](const PreparedAxis& a) {
                return a.direction == int(direction);
            });
            const bool ready = prepared != axes.cend() && taken.contains(prepared->direction);
            auto* page = new TabInterface(axis, ready,
                                          prepared != axes.cend() ? prepared->envelope
                                                                  : std::shared_ptr<const SampledEnvelope>());
            if (prepared != axes.cend() && ready)
                page->ShowStatistics(prepared->rmsEnvelope);
            QObject::connect(page, &TabInterface::StatisticsWanted, view, [view] { view->UpdateInterface(); });
            // A number field of the page that refuses its text sets the view's values aside at
            // once, saying which and why; mended, they are those of the settings again, also when
            // the value in use is typed again (which the first of its keys is not).
            for (TypedNumberBox* field : page->findChildren<TypedNumberBox*>()) {
                QObject::connect(field, &TypedNumberBox::ProblemChanged, view, [view] { view->ShowResultsStanding(); });
                QObject::connect(field, &TypedNumberBox::editingFinished, view, [view] { view->ShowResultsStanding(); });
            }
            QObject::connect(page, &TabInterface::RawDataSelectionChanged, view, &RawDataView::OnRawDataSelectionChanged);
            QObject::connect(page, &TabInterface::RawDataSelectionsAdded, view, &RawDataView::OnRawDataSelectionsAdded);
            QObject::connect(page, &TabInterface::SelectionRemoved, view, &RawDataView::OnSelectionRemoved);
            QObject::connect(page, &TabInterface::AllSelectionsRemoved, view, &RawDataView::OnAllSelectionsRemoved);
            tabs->addTab(page, AcquisitionData::ACCELERATION_DIRECTION.value(direction));
            pages.insert(direction, page);
        }
        SayNote();
    }

    // What the raw data say of how their selections came to be (carried over from the recording
    // before, read from a selection file), beside the pages' tabs; hidden when nothing.
    void SayNote()
    {
        const QString note = raw ? raw->GetSelectionsNote() : QString();
        noticeline::Say(noteLine, note);
        noteArea->setVisible(!note.isEmpty());
        noteArea->updateGeometry();
        // The whole note in the tooltip too, wrapped to the screen (WrappedToolTip).
        noteLine->setToolTip(note);
    }

    // Gives the pages what was computed for them: true when it set an automatic offset.
    bool ShowStatistics(const QVector<RecomputedAxis>& axes)
    {
        bool offsetSet = false;
        for (const RecomputedAxis& axis : axes) {
            TabInterface* page = pages.value(axis.direction);
            if (page == nullptr)
                continue;
            const RawViewDataSPtr data = page->GetRawViewData();
            // The automatic offset, found with the statistics: every analysis reads it as well.
            if (data->GetOffset() != axis.copy->GetOffset()) {
                data->SetOffset(axis.copy->GetOffset(), RawViewData::Recompute::LATER);
                offsetSet = true;
            }
            if (data->TakeStatistics(*axis.copy))
                page->ShowStatistics(axis.rmsEnvelope);
        }
        return offsetSet;
    }
};


RawDataView::RawDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : BaseView(title, parent, data)
    , d(new RawDataViewImpl)
{
    if (!data)
        throw kel::utils::DorvanException<std::runtime_error>("The data is null.");
    d->layout = new QVBoxLayout(Content());
    // Above and below, the view's tab and the pages' frame them.
    d->layout->setContentsMargins(9, 0, 9, 0);
    // What a variant of the view puts above the pages (RawDataViewISO26315_2004) stands close on
    // their tabs: every pixel between is one the plots give up.
    d->layout->setSpacing(2);
    // Wrapped to its width, a file's long name within it, never setting the width: a long line
    // pushed the statistics and the selection buttons out of the window, and a word-wrapped label
    // cut the name at the page's edge.
    auto* note = new WrappedLabel;
    d->noteLine = note;
    d->noteLine->setObjectName(QStringLiteral("SelectionsNote"));
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    d->noteLine->setSizePolicy(policy);
    new WrappedToolTip(d->noteLine);
    d->tabs = new QTabWidget(Content());
    // The application's style but for the tabs' height; deleted with the bar.
    auto* compact = new CompactTabs;
    compact->setParent(d->tabs->tabBar());
    d->tabs->tabBar()->setStyle(compact);
    // Made after the tab widget, whose row it shares: it stands over it.
    d->noteArea = new NoteArea(note, Content());
    d->noteArea->hide();
    // The note in the tabs' row, beside X, Y and Z: above them, its lines took the height the
    // plots and the view's strip need in a window of 700 pixels, and the view scrolled the RMS
    // plot's axis and the note's first line, the file's name, out of sight.
    d->layout->addLayout(new NoteBesideTabsLayout(d->noteArea, d->tabs));
    // The strip speaks of the page on show (RefusalOnShow).
    connect(d->tabs, &QTabWidget::currentChanged, this, [this] { ShowResultsStanding(); });
    RawDataView::OnNewFileOpened(data);
}

RawDataView::~RawDataView() = default;

QVBoxLayout* RawDataView::GetLayout() const { return d->layout; }

RawViewDataSPtr RawDataView::GetRawViewData(int direction) const
{
    const TabInterface* page = d->pages.value(direction);
    return page != nullptr ? page->GetRawViewData() : RawViewDataSPtr();
}

TabInterface* RawDataView::GetPage(int direction) const { return d->pages.value(direction); }

QString RawDataView::RefusedFieldNamedOf(int direction, bool rms) const
{
    const TabInterface* page = d->pages.value(direction);
    if (page == nullptr)
        return QString();
    QString problem = page->OffsetProblem();
    if (problem.isEmpty() && rms)
        problem = page->AveragesProblem();
    if (problem.isEmpty())
        return QString();
    return NamedAsFieldOf(GetTitle(), problem,
                          AcquisitionData::ACCELERATION_DIRECTION.value(AcquisitionData::ChannelDirection(direction)));
}

void RawDataView::OnNewFileOpened(FileAnalysisDataSPtr _data)
{
    // The file the view was built with, handed to it again once it is open: its pages stand,
    // or are being prepared.
    if (_data && _data == GetFileAnalysisData() && d->raw && _data->GetRawData() == d->raw &&
        _data->GetAcquisitionData() == d->recording)
        return;

    const FileAnalysisDataSPtr previous = GetFileAnalysisData();
    SetFileAnalysisData(_data);
    d->recording = _data ? _data->GetAcquisitionData() : AcquisitionDataSPtr();
    // The file's raw data: given it with the selections of the recording before when it was
    // accepted, or made by an earlier view of it. A file that has none yet (one not opened
    // through the import) takes them here, by the same rule, from the file the view showed.
    if (_data) {
        _data->CarrySelectionsFrom(previous.get());
        d->raw = _data->GetRawData();
    } else {
        d->raw = boost::make_shared<RawData>(d->recording);
    }
    d->SayNote();

    d->tabs->clear();
    for (const QPointer<TabInterface>& page : qAsConst(d->pages))
        delete page.data();
    d->pages.clear();
    d->shown.reset();
    // The pages are built at once; those of a long recording once their axes are prepared off
    // the window's thread, shown or not, so that they are ready when the page comes to the front.
    UpdateInterface();
}

ViewInputs RawDataView::CurrentInputs() const
{
    // The raw data handed to the file with their selections and offsets, and each page's number
    // of averages and automatic offset (those a new page starts with, before the pages are built).
    QVariantList own{QVariant::fromValue(quintptr(d->raw.get()))};
    if (d->recording) {
        for (AcquisitionData::ChannelDirection direction : d->recording->GetDataDirections()) {
            if (const TabInterface* page = d->pages.value(direction)) {
                const RawPageSettings settings = page->ComputationSettings();
                own << settings.averages << settings.autoOffset;
            } else {
                own << TabInterface::StoredNumberOfAverages() << TabInterface::StoredAutoOffset();
            }
        }
    }
    return ViewInputs::OfSelection(GetFileAnalysisData(), own);
}

QList<QWidget*> RawDataView::ResultWidgets() const
{
    // Those of the pages whose values are not of their settings now: all of a page to be
    // computed, and of a page with a number typed that it refuses the values that depend on
    // that number (the others are those of the settings on show).
    QList<QWidget*> results;
    for (const QPointer<TabInterface>& page : qAsConst(d->pages)) {
        if (page == nullptr)
            continue;
        if (RawPageNeedsComputing(*page->GetRawViewData(), page->ComputationSettings()))
            results << page->ResultWidgets();
        else
            results << page->ResultWidgetsOfRefusedFields();
    }
    return results;
}

QString RawDataView::InputProblemNamed() const
{
    const QString problem = InputProblem();
    for (auto page = d->pages.cbegin(); page != d->pages.cend(); ++page) {
        const TypedNumberBox* refused = page.value() ? TypedNumberBox::FirstRefused(page.value()) : nullptr;
        if (refused != nullptr && refused->Problem() == problem)
            return NamedAsFieldOf(
                GetTitle(), problem,
                AcquisitionData::ACCELERATION_DIRECTION.value(AcquisitionData::ChannelDirection(page.key())));
    }
    return BaseView::InputProblemNamed();
}

QString RawDataView::RefusalOnShow() const
{
    const auto* shown = qobject_cast<const TabInterface*>(d->tabs->currentWidget());
    if (shown == nullptr)
        return BaseView::RefusalOnShow();
    const auto refusals = [](const TabInterface* page) {
        QStringList problems{page->OffsetProblem(), page->AveragesProblem()};
        problems.removeAll(QString());
        return problems;
    };
    QStringList fields = refusals(shown);
    if (RawPageNeedsComputing(*shown->GetRawViewData(), shown->ComputationSettings())) {
        for (auto page = d->pages.cbegin(); page != d->pages.cend(); ++page) {
            if (page.value() == nullptr || page.value() == shown)
                continue;
            const QString axis = AcquisitionData::ACCELERATION_DIRECTION.value(AcquisitionData::ChannelDirection(page.key()));
            for (const QString& problem : refusals(page.value()))
                fields << NamedAsFieldOf(QStringLiteral("%1 page").arg(axis), problem);
        }
        // A field of the view's own, beside the pages (a variant's inputs above them).
        const QString problem = InputProblem();
        bool ofPage = false;
        for (const QPointer<TabInterface>& page : qAsConst(d->pages))
            ofPage = ofPage || (page != nullptr && refusals(page).contains(problem));
        if (!ofPage)
            fields << problem;
    }
    // One sentence: "The offset "abc" is not a number; the number of averages ...".
    for (int i = 0; i < fields.size(); ++i) {
        while (fields[i].endsWith(QLatin1Char('.')))
            fields[i].chop(1);
        if (i > 0)
            fields[i] = fields[i].left(1).toLower() + fields[i].mid(1);
    }
    return fields.isEmpty() ? QString() : fields.join(QStringLiteral("; ")) + QLatin1Char('.');
}

BaseView::Work RawDataView::PrepareWork()
{
    if (!d->recording)
        return Work();
    if (d->shown == d->raw)
        return RecomputeWork();
    // The axes as they stand, prepared on a copy: the pages take what was prepared once it is
    // done, if their selections are still those of the copy.
    const RawDataSPtr copy = d->raw->Copy();
    QVector<PreparedAxis> axes;
    for (const auto& axis : d->Axes(copy))
        axes.append({axis.first, axis.second, {}, {}});
    const int averages = TabInterface::StoredNumberOfAverages();
    const QPointer<RawDataView> view(this);
    return [view, copy, axes, averages](const ComputationProgress& progress) mutable {
        Prepare(axes, averages, progress);
        return JobEnd::Result([view, copy, axes] {
            if (view)
                view->d->BuildPages(view, axes);
        });
    };
}

BaseView::Work RawDataView::RecomputeWork()
{
    // The pages whose values are not of their settings now, each on a copy of its data: the user
    // goes on editing the pages meanwhile.
    QVector<RecomputedAxis> axes;
    for (auto page = d->pages.cbegin(); page != d->pages.cend(); ++page) {
        if (page.value() == nullptr)
            continue;
        const RawViewDataSPtr data = page.value()->GetRawViewData();
        const RawPageSettings settings = page.value()->ComputationSettings();
        if (!RawPageNeedsComputing(*data, settings))
            continue;
        RecomputedAxis axis;
        axis.direction = page.key();
        axis.copy = boost::make_shared<RawViewData>(data->GetAcquisitionData(), page.key());
        axis.copy->CopyFrom(*data);
        axis.settings = settings;
        axes.append(axis);
    }
    if (axes.isEmpty())
        return Work();
    const QPointer<RawDataView> view(this);
    return [view, axes](const ComputationProgress& progress) mutable {
        for (int i = 0; i < axes.size(); ++i) {
            RecomputedAxis& axis = axes[i];
            ComputeRawPage(*axis.copy, axis.settings, progress.Stage(i, axes.size()));
            axis.rmsEnvelope = RmsEnvelope(*axis.copy);
        }
        return JobEnd::Result([view, axes] {
            // The offset set there is one of the results, found from the selections they are of.
            if (view && view->d->ShowStatistics(axes))
                view->ResultsSetTheirInputs();
        });
    };
}

void RawDataView::OnRawDataChanged()
{
    // The note goes once the selections it speaks of change, and a selection file's comes with
    // the selections it read.
    d->SayNote();
    BaseView::OnRawDataChanged();
}

void RawDataView::OnRawDataSelectionChanged(QRectF _newSelection)
{
    for (const QPointer<TabInterface>& page : qAsConst(d->pages)) {
        if (page == nullptr || page == sender())
            continue;
        const QSignalBlocker blocker(page.data());
        page->RawDataWasPicked(_newSelection);
    }
}

void RawDataView::OnRawDataSelectionsAdded(QVector<QRectF> _newSelections)
{
    for (const QPointer<TabInterface>& page : qAsConst(d->pages)) {
        if (page == nullptr || page == sender())
            continue;
        const QSignalBlocker blocker(page.data());
        page->AddSelections(_newSelections);
    }
}

void RawDataView::OnAllSelectionsRemoved()
{
    for (const QPointer<TabInterface>& page : qAsConst(d->pages)) {
        if (page == nullptr || page == sender())
            continue;
        const QSignalBlocker blocker(page.data());
        page->OnRemoveAllSelection();
    }
}

void RawDataView::OnSelectionRemoved(QRectF _newSelection)
{
    for (const QPointer<TabInterface>& page : qAsConst(d->pages)) {
        if (page == nullptr || page == sender())
            continue;
        const QSignalBlocker blocker(page.data());
        page->OnSelectionRemoved(_newSelection);
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
