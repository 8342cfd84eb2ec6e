#include <Sismara/views/TabInterface.h>

#include "jobs/RawPageComputation.h"
#include "views/raw/RawPagePlots.h"
#include "views/raw/RawPageSectionsDialog.h"
#include "views/raw/RawPageSelectionFiles.h"
#include "views/raw/RawPageStatistics.h"
#include "views/raw/TabInterfaceImpl.h"
#include "views/tables/SectionsTableModel.h"

#include <Sismara/recording/SelectionRule.h>

#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

const QString TabInterface::NUMBER_OF_AVERAGES_KEY = QStringLiteral("/Properties/RawDataView/NumberOfAverages");
const QString TabInterface::AUTO_OFFSET_KEY = QStringLiteral("/Properties/RawDataView/AutoOffset");
const QString TabInterface::OVERLAY_DIGITAL_KEY = QStringLiteral("/Properties/RawDataView/OverlayDigital");
const QString TabInterface::OVERLAY_DIGITAL_COLOR_KEY = QStringLiteral("/Properties/RawDataView/OverlayDigitalColor");
const QString TabInterface::LAST_SELECTION_DIR_KEY = QStringLiteral("/Properties/RawDataView/LastSelectionDirPath");

TabInterfaceImpl::~TabInterfaceImpl() = default;

double TabInterfaceImpl::Duration() const
{
    return samplingFrequency > 0 ? double(data->GetData().size()) / samplingFrequency : 0.0;
}

qint64 TabInterfaceImpl::SelectedSampleCount() const
{
    // The length of the selected data is their count over the sampling frequency: read back
    // without copying the samples.
    const tremdex::AcquisitionDataSPtr recording = data->GetAcquisitionData();
    const double frequency = recording ? recording->GetSamplingFrequency() : 0.0;
    return qint64(std::llround(data->GetLength() * frequency));
}

int TabInterface::StoredNumberOfAverages()
{
    // As the averages box shows it: the RMS series of a new recording's axes is computed with
    // this number before the box exists.
    return std::clamp(QSettings().value(NUMBER_OF_AVERAGES_KEY, 512).toInt(), RawPageStatistics::MINIMUM_AVERAGES,
                      RawPageStatistics::MAXIMUM_AVERAGES);
}

bool TabInterface::StoredAutoOffset() { return QSettings().value(AUTO_OFFSET_KEY, false).toBool(); }

TabInterface::TabInterface(RawViewDataSPtr data, bool statisticsReady, std::shared_ptr<const SampledEnvelope> envelope)
    : QWidget(nullptr)
    , d(new TabInterfaceImpl)
{
    d->plots.reset(new RawPagePlots(this, d.get()));
    d->statistics.reset(new RawPageStatistics(this, d.get()));
    d->sections.reset(new RawPageSectionsDialog(this, d.get()));
    d->files.reset(new RawPageSelectionFiles(this, d.get()));
    d->data = std::move(data);
    d->statisticsReady = statisticsReady;
    d->signalEnvelope = std::move(envelope);
    const tremdex::AcquisitionDataSPtr recording = d->data ? d->data->GetAcquisitionData() : tremdex::AcquisitionDataSPtr();
    if (recording) {
        d->samplingFrequency = SelectionRule::WholeFrequency(recording->GetSamplingFrequency());
        d->digitalSamples = recording->GetDigitalChannelData();
        d->digitalFrequency = recording->GetDigitalChannelFrenquency();
        for (int i = 0; i < d->digitalSamples.size(); ++i)
            if (i == 0 || d->digitalSamples[i] != d->digitalSamples[i - 1])
                d->digitalRuns.append(qMakePair(i, d->digitalSamples[i]));
    }

    auto* grid = new QGridLayout(this);
    // The page's tab frames it: the two plots and their statistics take its height, which the
    // view's strip shares with them.
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
    d->plots->BuildSignalPlot();
    grid->addWidget(d->signalPlot, 0, 0);
    d->statistics->BuildStatistics();
    d->plots->BuildRmsPlot();
    grid->addWidget(d->rmsPlot, 1, 0);
    d->statistics->BuildRmsStatistics();
    // The selections the data hold are the user's: shown as they are, the data left alone.
    for (const QRectF& rect : d->data->GetSelections())
        AppendSelection(rect);
    d->sectionsModel->SelectionsChanged();

    d->averages->setValue(StoredNumberOfAverages());
    if (StoredAutoOffset())
        d->autoOffset->click();
    // Data prepared by the view are computed for the stored number of averages already; others
    // are computed here, with the number the box shows (a stored 1 is the box's own value and
    // raises no change: the data must follow the box all the same).
    if (!d->statisticsReady || !d->data->StatisticsCurrent() ||
        d->data->GetNumberOfAverages() != rawpage::WholeValue(d->averages)) {
        d->data->SetNumberOfAverages(rawpage::WholeValue(d->averages));
        d->data->ComputeRMS();
        d->data->UpdateStatistics();
    }
    d->building = false;
    ShowStatistics();
    d->statisticsReady = false;
}

TabInterface::~TabInterface()
{
    // The data outlive the page (another analysis opened over the same recording builds pages of
    // its own on them, showing the offset in use): a text the page's box refused goes with it.
    if (d->data)
        d->data->SetOffsetRefusal(QString());
    // The read-outs are installed on canvases that the plots delete after this body.
    if (d->signalPlot != nullptr && d->signalReadOut)
        d->signalPlot->canvas()->removeEventFilter(d->signalReadOut.get());
    if (d->rmsPlot != nullptr && d->rmsReadOut)
        d->rmsPlot->canvas()->removeEventFilter(d->rmsReadOut.get());
}

RawViewDataSPtr TabInterface::GetRawViewData() const { return d->data; }

void TabInterface::SetSignalEnvelope(std::shared_ptr<const SampledEnvelope> envelope)
{
    if (SampledSeries* series = d->signalCurve->Series())
        series->SetEnvelope(std::move(envelope));
}

QwtPlot* TabInterface::GetSignalPlot() const { return d->signalPlot; }

QwtPlot* TabInterface::GetRmsPlot() const { return d->rmsPlot; }

QVector<QRectF> TabInterface::GetSelections() const
{
    QVector<QRectF> rects;
    for (const SelectionItem& item : d->selections)
        rects.append(item.rect);
    return rects;
}

QString TabInterface::GetSelectionFile() const { return d->selectionFile; }

QString TabInterface::UpdateAxisTitles(RawViewDataSPtr data) { return d->plots->UpdateAxisTitles(std::move(data)); }

// ------------------------------------------------------------------ refresh

void TabInterface::Refresh()
{
    if (d->building)
        return;
    d->plots->UpdateSignalPlot();
    // Data whose values are those of the page's settings (computed elsewhere, or unchanged) are
    // shown as they are.
    if (!RawPageNeedsComputing(*d->data, ComputationSettings()))
        ShowStatistics();
    // The view computes what is no longer current, on the window's thread or off it, and shows it
    // through ShowStatistics. A page that mirrors another's change has its signals blocked: the
    // page that made the change asks once for every page.
    emit StatisticsWanted();
}

RawPageSettings TabInterface::ComputationSettings() const
{
    RawPageSettings settings;
    settings.averages = rawpage::WholeValue(d->averages);
    settings.autoOffset = d->autoOffset->isChecked();
    settings.offsetDecimals = d->offset->decimals();
    settings.offsetMinimum = d->offset->minimum();
    settings.offsetMaximum = d->offset->maximum();
    return settings;
}

void TabInterface::ShowStatistics(std::shared_ptr<const SampledEnvelope> rmsEnvelope)
{
    d->statistics->ShowStatistics(std::move(rmsEnvelope));
}

QList<QWidget*> TabInterface::ResultWidgets() const
{
    QList<QWidget*> results{d->minimum, d->maximum,    d->average,    d->start,      d->end,
                            d->length,  d->rmsPlot,    d->rms,        d->rmsMinimum, d->rmsMaximum,
                            d->rmsDeviation};
    // A veil over no warning would only grey the room it keeps.
    if (!d->averagesWarning->text().isEmpty())
        results << d->averagesWarning;
    return results;
}

QList<QWidget*> TabInterface::ResultWidgetsOfRefusedFields() const
{
    QList<QWidget*> results;
    const bool offset = !d->offset->Problem().isEmpty();
    if (offset)
        results << d->minimum << d->maximum << d->average;
    // The block RMS is of the samples with the offset added, in blocks of the number of averages.
    if (offset || !d->averages->Problem().isEmpty()) {
        results << d->rmsPlot << d->rms << d->rmsMinimum << d->rmsMaximum << d->rmsDeviation;
        if (!d->averagesWarning->text().isEmpty())
            results << d->averagesWarning;
    }
    return results;
}

QString TabInterface::OffsetProblem() const { return d->offset->Problem(); }

QString TabInterface::AveragesProblem() const { return d->averages->Problem(); }

void TabInterface::OnOffsetChanged(double _value)
{
    // Every analysis reads the new offset at once; the page's statistics follow (Refresh).
    d->data->SetOffset(_value, RawViewData::Recompute::LATER);
    Refresh();
}

void TabInterface::OnNumberAvgChanged(int)
{
    // The box holds the number asked for; the data take it with the RMS series computed for it.
    Refresh();
}

void TabInterface::OnAutoOffset(bool)
{
    // On, the selected samples are centred; off, the offset stays as it is. Either way the view
    // hears of it: a computation that centres them is no longer wanted once it is off.
    Refresh();
}

// ------------------------------------------------------------------ selections

TabInterface::Fit TabInterface::ClampToRecording(QRectF& rect) const
{
    const double duration = d->Duration();
    rect = rect.normalized();
    // A rectangle without finite edges bounds no stretch of the recording.
    if (!std::isfinite(rect.left()) || !std::isfinite(rect.right()) || rect.right() < 0.0 || rect.left() > duration)
        return Fit::OUTSIDE;
    if (rect.left() < 0.0)
        rect.setLeft(0.0);
    if (rect.right() > duration)
        rect.setRight(duration);
    if (SelectionRule::SampleCount(rect.left(), rect.right(), d->samplingFrequency) < SelectionRule::MINIMUM_SAMPLES)
        return Fit::TOO_SHORT;
    return Fit::INSIDE;
}

void TabInterface::AppendSelection(const QRectF& rect)
{
    const QRectF bounds = d->signalCurve->boundingRect();
    auto* shape = new QwtPlotShapeItem;
    shape->setRect(QRectF(rect.left(), bounds.top(), rect.width(), bounds.height()));
    // Over the signal and see-through: on a dense signal an outline alone cannot be seen.
    shape->setBrush(QColor(40, 110, 220, 70));
    shape->setZ(d->signalCurve->z() + 1.0);
    shape->attach(d->signalPlot);
    const int id = d->nextItemId++;
    d->selections.append(SelectionItem{id, rect, shape});
}

void TabInterface::RawDataWasPicked(QRectF _pickedRect)
{
    if (!d->data || d->signalPlot == nullptr) {
        qWarning("Essential components not initialized");
        return;
    }
    QRectF rect = _pickedRect;
    const Fit fit = ClampToRecording(rect);
    if (fit == Fit::OUTSIDE)
        return;
    if (fit == Fit::TOO_SHORT) {
        QMessageBox::warning(this, QStringLiteral("Selection error"),
                             QStringLiteral("Selection must contain at least %1 samples").arg(PlotSelector::MINIMUM_SAMPLES));
        return;
    }
    AppendSelection(rect);
    if (d->sectionsModel != nullptr)
        d->sectionsModel->SelectionsChanged();
    const QVector<QRectF> before = d->data->GetSelections();
    {
        // Announced below, once the other pages hold it too.
        const QSignalBlocker blocker(d->data->Announcer());
        d->data->AddSelection(rect, RawViewData::Recompute::LATER);
    }
    const bool changed = d->data->GetSelections() != before;
    // The other pages take it first: the statistics of every page are then computed in one go.
    emit RawDataSelectionChanged(rect);
    Refresh();
    if (changed)
        AnnounceChange();
}

QVector<QRectF> TabInterface::AddSelections(const QVector<QRectF>& rects)
{
    if (!d->data || d->signalPlot == nullptr) {
        qWarning("Essential components not initialized");
        return {};
    }
    // Each selection added alone would merge all of them and compute the statistics of all
    // selected samples again, on every page: a file of a thousand selections froze the window
    // for seconds. Here that happens once.
    QVector<QRectF> added;
    QVector<QRectF> tooShort;
    for (QRectF rect : rects) {
        const Fit fit = ClampToRecording(rect);
        if (fit == Fit::TOO_SHORT)
            tooShort.append(rect);
        else if (fit == Fit::INSIDE)
            added.append(rect);
    }
    if (added.isEmpty())
        return tooShort;
    for (const QRectF& rect : qAsConst(added))
        AppendSelection(rect);
    // The table's rows once for all of them: a row at a time rebuilt the whole table for each
    // selection of a file.
    if (d->sectionsModel != nullptr)
        d->sectionsModel->SelectionsChanged();
    const QVector<QRectF> before = d->data->GetSelections();
    {
        const QSignalBlocker blocker(d->data->Announcer());
        d->data->AddSelections(added, RawViewData::Recompute::LATER);
    }
    const bool changed = d->data->GetSelections() != before;
    emit RawDataSelectionsAdded(added);
    Refresh();
    if (changed)
        AnnounceChange();
    return tooShort;
}

void TabInterface::RemoveSelectionItem(int index, bool updatePlot)
{
    const SelectionItem item = d->selections.at(index);
    d->selections.removeAt(index);
    if (d->sectionsModel != nullptr)
        d->sectionsModel->SelectionsChanged();
    item.shape->detach();
    delete item.shape;
    if (updatePlot)
        d->plots->UpdateSignalPlot();
}

void TabInterface::OnSelectionRemoved(QRectF _pickedRect)
{
    for (int i = 0; i < d->selections.size(); ++i) {
        const QRectF rect = d->selections[i].rect;
        if (rect.left() == _pickedRect.left() && rect.right() == _pickedRect.right()) {
            RemoveSelectionAt(i);
            return;
        }
    }
    Refresh();
}

void TabInterface::RemoveSelectionAt(int index)
{
    const QRectF rect = d->selections[index].rect;
    const QVector<QRectF> before = d->data->GetSelections();
    {
        // Announced below, once the other pages removed it too: a listener that recomputed
        // at once would find the axes disagreeing.
        const QSignalBlocker blocker(d->data->Announcer());
        RemoveFromData(rect, index);
    }
    const bool changed = d->data->GetSelections() != before;
    // Every page analyses the same stretches: the others remove it as well, or the "Sum" of
    // the axes would add up different spans.
    emit SelectionRemoved(rect);
    RemoveSelectionItem(index, false);
    Refresh();
    if (changed)
        AnnounceChange();
}

void TabInterface::RemoveFromData(const QRectF& rect, int removedIndex)
{
    // The page keeps its selections as added, the data keep them merged: removing one
    // selection's stretch from the data must give back what the page's other selections
    // still cover (one that overlaps it, or the same stretch added twice), or the analyses
    // would read less than the page shows as selected.
    QVector<QRectF> stillCovered;
    for (int i = 0; i < d->selections.size(); ++i) {
        const QRectF& other = d->selections[i].rect;
        if (i != removedIndex && other.left() <= rect.right() && rect.left() <= other.right())
            stillCovered.append(other);
    }
    if (stillCovered.isEmpty()) {
        d->data->RemoveSelection(rect, RawViewData::Recompute::LATER);
        return;
    }
    const QVector<QRectF> before = d->data->GetSelections();
    {
        const QSignalBlocker blocker(d->data->Announcer());
        d->data->RemoveSelection(rect, RawViewData::Recompute::LATER);
        d->data->AddSelections(stillCovered, RawViewData::Recompute::LATER);
    }
    // One change for the two steps (nothing while the caller holds the data's signals).
    if (d->data->GetSelections() != before)
        emit d->data->Announcer()->PropertyChanged();
}

void TabInterface::OnRemoveAllSelection()
{
    if (d->selections.isEmpty()) {
        Refresh();
        return;
    }
    for (const SelectionItem& item : qAsConst(d->selections)) {
        item.shape->detach();
        delete item.shape;
    }
    d->selections.clear();
    if (d->sectionsModel != nullptr)
        d->sectionsModel->SelectionsChanged();
    // The data hold the selections merged and in order: one removal of their whole span is
    // one computation of the statistics, where one per selection cost a pass each.
    const QVector<QRectF> held = d->data->GetSelections();
    if (!held.isEmpty()) {
        const QSignalBlocker blocker(d->data->Announcer());
        d->data->RemoveSelection(QRectF(QPointF(held.first().left(), 0.0), QPointF(held.last().right(), 1.0)),
                                 RawViewData::Recompute::LATER);
    }
    emit AllSelectionsRemoved();
    Refresh();
    AnnounceChange();
}

void TabInterface::AnnounceChange()
{
    // One change for the addition or removal this page was asked for, once every page made it;
    // the pages that mirror it are called with their signals blocked and stay silent.
    if (!signalsBlocked())
        emit d->data->Announcer()->PropertyChanged();
}

// ------------------------------------------------------------------ plot tools

void TabInterface::OnContextMenuRequested()
{
    QWidget* canvas = d->signalPlot->canvas();
    const QPoint pixel = canvas->mapFromGlobal(QCursor::pos());
    const double x = d->signalPlot->invTransform(QwtPlot::xBottom, pixel.x());
    int found = -1;
    for (int i = 0; i < d->selections.size(); ++i) {
        const QRectF& rect = d->selections[i].rect;
        if (rect.left() < x && x < rect.right() && (found < 0 || rect.left() > d->selections[found].rect.left()))
            found = i;
    }
    if (found >= 0) {
        QMenu menu(this);
        QAction* remove = menu.addAction(QStringLiteral("Remove Selection"));
        const int id = d->selections[found].id;
        if (menu.exec(QCursor::pos()) == remove) {
            const int index = d->IndexOf(id);
            if (index >= 0) {
                RemoveSelectionAt(index);
                return;
            }
        }
    }
    Refresh();
}

// ------------------------------------------------------------------ sections table

void TabInterface::OpenSectionsDialog() { d->sections->OpenSectionsDialog(); }

void TabInterface::OnAddClicked() { d->sections->OnAddClicked(); }

// ------------------------------------------------------------------ selection files

void TabInterface::OnOpenSelection() { d->files->OnOpenSelection(); }

bool TabInterface::OpenSelectionFile(const QString& path) { return d->files->OpenSelectionFile(path); }

void TabInterface::OnSaveSelection() { d->files->OnSaveSelection(); }

void TabInterface::OnSaveAsSelection() { d->files->OnSaveAsSelection(); }

bool TabInterface::WriteSelectionFile(const QString& path) { return d->files->WriteSelectionFile(path); }

// ------------------------------------------------------------------ events

void TabInterface::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    d->signalPlot->replot();
    d->rmsPlot->replot();
}

void TabInterface::keyPressEvent(QKeyEvent* event) { event->accept(); }

void TabInterface::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void TabInterface::wheelEvent(QWheelEvent* event) { event->accept(); }

} // namespace sismara
} // namespace quor
} // namespace dorvan
