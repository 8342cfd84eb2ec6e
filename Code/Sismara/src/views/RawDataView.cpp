#include <Sismara/views/RawDataView.h>

#include <Sismara/RawData.h>
#include <Sismara/views/PlotSelector.h>
#include <Sismara/views/TabInterface.h>
#include <Utils/DorvanException.h>

#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QtConcurrent/QtConcurrentMap>
#include <QVBoxLayout>

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace dorvan {
namespace quor {
namespace sismara {

using tremdex::AcquisitionData;
using tremdex::AcquisitionDataSPtr;

class RawDataViewImpl
{
public:
    // Children of the tab widget; deleted by the view when the recording changes.
    QMap<int, QPointer<TabInterface>> pages;
    QTabWidget* tabs = nullptr;
    QVBoxLayout* layout = nullptr;
};

RawDataView::RawDataView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : BaseView(title, parent, data)
    , d(new RawDataViewImpl)
{
    if (!data)
        throw kel::utils::DorvanException<std::runtime_error>("The data is null.");
    d->layout = new QVBoxLayout(this);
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
    const AcquisitionDataSPtr recording = _data ? _data->GetAcquisitionData() : AcquisitionDataSPtr();
    const RawDataSPtr raw = boost::make_shared<RawData>(recording);
    if (_data)
        _data->SetRawData(raw);

    d->tabs->clear();
    for (const QPointer<TabInterface>& page : qAsConst(d->pages))
        delete page.data();
    d->pages.clear();
    if (!recording)
        return;

    // The block-RMS series and statistics of the new axes side by side: each is a pass over a
    // direction's samples, the largest part of opening a long recording into the view.
    QList<RawViewDataSPtr> axes;
    for (AcquisitionData::ChannelDirection direction : recording->GetDataDirections())
        if (RawViewDataSPtr axis = raw->GetRawViewData(direction))
            if (!axes.contains(axis))
                axes.append(axis);
    const int averages = TabInterface::StoredNumberOfAverages();
    QtConcurrent::blockingMap(axes, [averages](const RawViewDataSPtr& axis) {
        axis->SetNumberOfAverages(averages);
        axis->ComputeRMS();
        axis->UpdateStatistics();
    });

    for (AcquisitionData::ChannelDirection direction : recording->GetDataDirections()) {
        if (d->pages.contains(direction))
            continue;
        // A new page of new raw data holds no selection: nothing to remove.
        auto* page = new TabInterface(raw->GetRawViewData(direction), true);
        connect(page, &TabInterface::RawDataSelectionChanged, this, &RawDataView::OnRawDataSelectionChanged);
        connect(page, &TabInterface::RawDataSelectionsAdded, this, &RawDataView::OnRawDataSelectionsAdded);
        connect(page, &TabInterface::SelectionRemoved, this, &RawDataView::OnSelectionRemoved);
        connect(page, &TabInterface::AllSelectionsRemoved, this, &RawDataView::OnAllSelectionsRemoved);
        d->tabs->addTab(page, AcquisitionData::ACCELERATION_DIRECTION.value(direction));
        d->pages.insert(direction, page);
    }
    if (d->pages.isEmpty())
        return;

    const double frequency = recording->GetSamplingFrequency();
    const double samples = recording->GetDataSize();
    TabInterface* first = d->pages.first();
    QList<QRectF> kept;
    for (QRectF rect : qAsConst(carried)) {
        if (frequency * rect.left() > samples)
            continue;
        if (frequency * rect.right() > samples)
            rect.setRight(samples / frequency);
        kept.append(rect);
    }
    // All in one step, as a selection file's: one computation of the statistics per page.
    // Only the selection that crosses the new end can be cut too short.
    if (first->AddSelections(kept) > 0)
        QMessageBox::warning(first, QStringLiteral("Selection error"),
                             QStringLiteral("Selection must contain at least %1 samples").arg(PlotSelector::MINIMUM_SAMPLES));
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
