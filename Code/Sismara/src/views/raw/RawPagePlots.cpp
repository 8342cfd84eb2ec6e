#include "views/raw/RawPagePlots.h"

#include "views/plots/PlotRoom.h"
#include "views/plots/PlotTitles.h"
#include "views/plots/ReadableScales.h"
#include "views/raw/TabInterfaceImpl.h"

#include <Sismara/recording/SelectedSampleTimes.h>
#include <Sismara/views/TabInterface.h>

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

#include <QAction>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// Pixels between a plot's title and its axes (Qwt leaves 5).
const int TITLE_SPACING = 1;

QwtPlot* NewPlot(const QString& title, QWidget* parent)
{
    auto* plot = new QwtPlot(title, parent);
    plot->setCanvasBackground(Qt::white);
    plot->setAxisTitle(QwtPlot::xBottom, plottitles::Time());
    plot->setAxisTitle(QwtPlot::yLeft, plottitles::Amplitude(nullptr));
    TurnLabelsAlong(plot, QwtPlot::yLeft);
    TakeRoomLeft(plot);
    // The title right above the axes: the two plots of a page stand at their least height in a
    // window of 700 pixels, and the space Qwt leaves under a title is height the view's strip
    // needs.
    plot->plotLayout()->setSpacing(TITLE_SPACING);
    plot->canvas()->setMouseTracking(true);
    return plot;
}

} // namespace

void RawPagePlots::BuildSignalPlot()
{
    d->signalPlot = NewPlot(QStringLiteral("Raw Data"), q);
    QwtPlot* plot = d->signalPlot;
    d->signalCurve = new SampledCurve;
    d->signalCurve->attach(plot);
    d->signalReadOut.reset(new MouseMoveGrabber(plot, d->signalCurve, QString(), d->samplingFrequency));
    plot->canvas()->installEventFilter(d->signalReadOut.get());

    QSettings settings;
    if (!d->digitalSamples.isEmpty() && settings.value(TabInterface::OVERLAY_DIGITAL_KEY, false).toBool()) {
        QColor colour(settings.value(TabInterface::OVERLAY_DIGITAL_COLOR_KEY).toString());
        if (!colour.isValid())
            colour = Qt::green;
        d->overlayCurve = new QwtPlotCurve;
        d->overlayCurve->setPen(QPen(colour, 0, Qt::SolidLine));
        d->overlayCurve->attach(plot);
    }

    // Plot tools: the rectangle picker, wheel zoom, reset key, context menu.
    d->selector = new PlotSelector(plot->canvas(), int(d->samplingFrequency));
    d->selector->setStateMachine(new QwtPickerDragRectMachine);
    d->selector->setRubberBand(QwtPicker::RectRubberBand);
    // A click without a drag picks a rectangle of no width: no attempt at a selection, and no
    // box telling the user it is too short.
    QObject::connect(d->selector, qOverload<const QRectF&>(&QwtPlotPicker::selected), q, [page = q](const QRectF& rect) {
        if (rect.width() != 0.0)
            page->RawDataWasPicked(rect);
    });
    d->zoomer = new WheelZoomer(plot, d->Duration(), q);
    plot->canvas()->installEventFilter(d->zoomer);
    plot->canvas()->setFocusPolicy(Qt::WheelFocus);
    auto* reset = new QAction(plot);
    reset->setShortcut(QKeySequence(Qt::Key_H));
    plot->addAction(reset);
    QObject::connect(reset, &QAction::triggered, q, [this] { ResetZoom(); });
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(plot, &QWidget::customContextMenuRequested, q, &TabInterface::OnContextMenuRequested);

    // The time axis spans the recording, as H shows it; autoscaled, it would end at the tick
    // after the recording's end (35 s for a recording of 30.8 s).
    plot->setAxisScale(QwtPlot::xBottom, 0.0, d->Duration());
    UpdateSignalPlot();
}

void RawPagePlots::BuildRmsPlot()
{
    d->rmsPlot = NewPlot(QStringLiteral("RMS"), q);
    d->rmsCurve = new SampledCurve;
    d->rmsCurve->attach(d->rmsPlot);
    // The time axis of the signal above.
    d->rmsPlot->setAxisScale(QwtPlot::xBottom, 0.0, d->Duration());
    // The block nearest the cursor: blocks lie at their times in the recording, with the gaps
    // between the selection's sections, so no factor turns a time into a block.
    d->rmsReadOut.reset(new MouseMoveGrabber(d->rmsPlot, d->rmsCurve, QString(), 0.0));
    d->rmsPlot->canvas()->installEventFilter(d->rmsReadOut.get());
}

QString RawPagePlots::UpdateAxisTitles(RawViewDataSPtr data)
{
    const QString title = plottitles::Amplitude(data.get());
    for (QwtPlot* plot : {d->signalPlot, d->rmsPlot}) {
        // Redrawn only when the title changes: every refresh sets it, and a plot drawn again for
        // nothing costs the window a drawing of its shapes and curves.
        if (plot == nullptr || plot->axisTitle(QwtPlot::yLeft).text() == title)
            continue;
        plot->setAxisTitle(QwtPlot::yLeft, title);
        rawpage::Replot(plot);
    }
    return title;
}

void RawPagePlots::UpdateSignalPlot()
{
    // The series keeps the recording's own vector and its block extremes; an offset only
    // moves it.
    SampledSeries* series = d->signalCurve->Series();
    if (series == nullptr && d->samplingFrequency > 0) {
        series = new SampledSeries(d->data->GetData(), d->samplingFrequency, d->data->GetOffset());
        // Without a selection the statistics' extremes are the signal's: a page behind
        // another then scales its plot without a pass over its samples.
        if (d->statisticsReady && d->data->GetSelections().isEmpty())
            series->SetExtremes(d->data->GetMinimum() - d->data->GetOffset(), d->data->GetMaximum() - d->data->GetOffset());
        if (d->signalEnvelope)
            series->SetEnvelope(std::move(d->signalEnvelope));
        d->signalCurve->SetSeries(series);
    }
    else if (series != nullptr && series->Offset() != d->data->GetOffset()) {
        series->SetOffset(d->data->GetOffset());
        d->signalCurve->itemChanged();
        d->FitSelectionShapes();
    }

    if (d->overlayCurve != nullptr) {
        // The height of the shown maximum, as the statistics showed it before this refresh.
        const double shownMaximum = d->maximum != nullptr ? d->maximum->text().toDouble() : 0.0;
        const short first = d->digitalSamples.isEmpty() ? 0 : d->digitalSamples.first();
        const double period = d->digitalFrequency > 0 ? 1.0 / d->digitalFrequency : 0.0;
        QVector<QPointF> points;
        points.reserve(2 * d->digitalRuns.size());
        for (int run = 0; run < d->digitalRuns.size(); ++run) {
            // Clamped to 16 bits: a large maximum must not wrap the overlay round.
            const double height = std::trunc(std::abs(double(d->digitalRuns[run].second) - first) * shownMaximum);
            const double y = std::max(-32768.0, std::min(32767.0, height));
            const int begin = d->digitalRuns[run].first;
            const int end = run + 1 < d->digitalRuns.size() ? d->digitalRuns[run + 1].first - 1 : d->digitalSamples.size() - 1;
            // The first and last sample of a run: the lines between equal samples are one line.
            points.append(QPointF(begin * period, y));
            if (end != begin)
                points.append(QPointF(end * period, y));
        }
        d->overlayCurve->setSamples(points);
    }
    UpdateAxisTitles(d->data);
    rawpage::Replot(d->signalPlot);
}

void RawPagePlots::UpdateRmsGraph(std::shared_ptr<const SampledEnvelope> envelope)
{
    if (d->rmsPlot == nullptr)
        return;
    d->averagesWarning->clear();
    const int blockSize = d->data->GetRMSBlockSize();
    const QVector<QVector<double>> series = d->data->GetRMSData();
    // The series on show is kept when it is this one (a refresh that changed nothing of it): it
    // keeps its envelope. A new series is computed for every change of the selections.
    SampledSeries* shown = d->rmsCurve->Series();
    const bool same = shown != nullptr && !series.isEmpty() && shown->Values().constData() == series.first().constData() &&
                      shown->Values().size() == series.first().size() && shown->Step() == blockSize;
    if (same && envelope) {
        shown->SetEnvelope(std::move(envelope));
    } else if (!same) {
        SampledSeries* rms = nullptr;
        if (d->samplingFrequency > 0 && !series.isEmpty()) {
            // Each block where its first sample was taken, on the time axis of the signal plot
            // above (the page's whole-number sampling frequency).
            const SelectedSampleTimes times(d->samplingFrequency, d->data->GetSelectionSampleStarts(),
                                            d->data->GetSelectionSampleCounts());
            rms = new SampledSeries(series.first(), times, blockSize);
            // Found with the series off the window's thread: the graph of a series as long as
            // the recording (one average) then draws without a pass over it.
            rms->SetEnvelope(std::move(envelope));
        }
        d->rmsCurve->SetSeries(rms);
    }
    rawpage::Replot(d->rmsPlot);
    d->rms->setText(rawpage::Fixed(d->data->GetRMS()));
    d->rmsMinimum->setText(rawpage::Fixed(d->data->GetRMSMinimum()));
    d->rmsMaximum->setText(rawpage::Fixed(d->data->GetRMSMaximum()));
    d->rmsDeviation->setText(rawpage::Fixed(d->data->GetRMSStandardDeviation()));
    const qint64 selected = d->SelectedSampleCount();
    if (blockSize >= selected)
        d->averagesWarning->setText(
            QStringLiteral("The number of samples (%1) needs to be greater than the number of averages (%2). Change "
                           "the number of averages or select more data.")
                .arg(selected)
                .arg(blockSize));
    UpdateAxisTitles(d->data);
}

void RawPagePlots::ResetZoom()
{
    d->signalPlot->setAxisScale(QwtPlot::xBottom, 0.0, d->Duration());
    d->signalPlot->setAxisAutoScale(QwtPlot::yLeft, true);
    rawpage::Replot(d->signalPlot);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
