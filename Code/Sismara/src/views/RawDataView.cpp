#include <Sismara/views/RawDataView.h>

#include "views/plots/SampledSeries.h"

#include <Sismara/RawData.h>
#include <Sismara/views/PlotSelector.h>
#include <Sismara/views/TabInterface.h>
#include <Tremdex/ParallelWork.h>
#include <Utils/DorvanException.h>

#include <QMap>
#include <QMessageBox>
#include <QPair>
#include <QPointer>
#include <QSignalBlocker>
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

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;

namespace {

// What a page shows of its axis before it is built: the RMS series and statistics for the
// number of averages, and the envelope of its samples.
struct PreparedAxis
{
    int direction = 0;
    RawViewDataSPtr data;
    std::shared_ptr<const SampledEnvelope> envelope;
};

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
            done.Report(1.0);
        }
    });
}

} // namespace

class RawDataViewImpl
{
public:
    // Children of the tab widget; deleted by the view when the recording changes.
    QMap<int, QPointer<TabInterface>> pages;
    QTabWidget* tabs = nullptr;
    QVBoxLayout* layout = nullptr;
    // The raw data handed to the file for its recording, and the raw data the pages show:
    // the two differ until the pages of a new recording are built.
    RawDataSPtr raw;
    AcquisitionDataSPtr recording;
    RawDataSPtr shown;
    // The selections of the recording before, added once the new pages are built.
    QList<QRectF> carried;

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

    // The pages of the recording, from its prepared axes.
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
            const bool ready = prepared != axes.cend() && taken.contains(prepared->direction) &&
                               axis->GetSelections().isEmpty();
            // A new page of new raw data holds no selection: nothing to remove.
            auto* page = new TabInterface(axis, ready);
            if (prepared != axes.cend())
                page->SetSignalEnvelope(prepared->envelope);
            QObject::connect(page, &TabInterface::RawDataSelectionChanged, view, &RawDataView::OnRawDataSelectionChanged);
            QObject::connect(page, &TabInterface::RawDataSelectionsAdded, view, &RawDataView::OnRawDataSelectionsAdded);
            QObject::connect(page, &TabInterface::SelectionRemoved, view, &RawDataView::OnSelectionRemoved);
            QObject::connect(page, &TabInterface::AllSelectionsRemoved, view, &RawDataView::OnAllSelectionsRemoved);
            tabs->addTab(page, AcquisitionData::ACCELERATION_DIRECTION.value(direction));
            pages.insert(direction, page);
        }
        if (pages.isEmpty())
            return;

        const double frequency = recording->GetSamplingFrequency();
        const double samples = recording->GetDataSize();
        TabInterface* first = pages.first();
        QList<QRectF> kept;
        for (QRectF rect : qAsConst(carried)) {
            if (frequency * rect.left() > samples)
                continue;
            if (frequency * rect.right() > samples)
                rect.setRight(samples / frequency);
            kept.append(rect);
        }
        carried.clear();
        // All in one step, as a selection file's: one computation of the statistics per page.
        // Only the selection that crosses the new end can be cut too short.
        if (first->AddSelections(kept) > 0)
            QMessageBox::warning(first, QStringLiteral("Selection error"),
                                 QStringLiteral("Selection must contain at least %1 samples").arg(PlotSelector::MINIMUM_SAMPLES));
    }
};


RawDataView::RawDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : BaseView(title, parent, data)
    , d(new RawDataViewImpl)
{
    if (!data)
        throw kel::utils::DorvanException<std::runtime_error>("The data is null.");
    d->layout = new QVBoxLayout(Content());
    d->tabs = new QTabWidget(this);
    d->layout->addWidget(d->tabs);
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

void RawDataView::OnNewFileOpened(FileAnalysisDataSPtr _data)
{
    // The file the view was built with, handed to it again once it is open: its pages stand,
    // or are being prepared.
    if (_data && _data == GetFileAnalysisData() && d->raw && _data->GetRawData() == d->raw &&
        _data->GetAcquisitionData() == d->recording)
        return;

    // The selections the file's raw data held (an earlier view, or the recording before).
    QList<QRectF> carried;
    const FileAnalysisDataSPtr previous = GetFileAnalysisData();
    if (previous && previous->GetAcquisitionData() && previous->GetRawData()) {
        const AcquisitionDataSPtr recording = previous->GetAcquisitionData();
        for (AcquisitionData::ChannelDirection direction : recording->GetDataDirections())
            if (RawViewDataSPtr axis = previous->GetRawData()->GetRawViewData(direction))
                carried = axis->GetSelections();
    }

    SetFileAnalysisData(_data);
    d->recording = _data ? _data->GetAcquisitionData() : AcquisitionDataSPtr();
    d->raw = boost::make_shared<RawData>(d->recording);
    d->carried = carried;
    if (_data)
        _data->SetRawData(d->raw);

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
    // The pages follow their selections themselves: the view prepares a recording once.
    return ViewInputs::OfRecording(GetFileAnalysisData(), {QVariant::fromValue(quintptr(d->raw.get()))});
}

BaseView::Work RawDataView::PrepareWork()
{
    if (!d->recording || d->shown == d->raw)
        return Work();
    // The axes as they stand, prepared on a copy: the pages take what was prepared once it is
    // done, if their selections are still those of the copy.
    const RawDataSPtr copy = d->raw->Copy();
    QVector<PreparedAxis> axes;
    for (const auto& axis : d->Axes(copy))
        axes.append({axis.first, axis.second, {}});
    const int averages = TabInterface::StoredNumberOfAverages();
    const QPointer<RawDataView> view(this);
    return [view, copy, axes, averages](const ComputationProgress& progress) mutable -> Show {
        Prepare(axes, averages, progress);
        return [view, copy, axes] {
            if (view)
                view->d->BuildPages(view, axes);
        };
    };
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

void RawDataView::OnRawDataSelectionsAdded(QList<QRectF> _newSelections)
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
