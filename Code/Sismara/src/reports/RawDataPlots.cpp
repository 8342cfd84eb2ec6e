#include "reports/RawDataPlots.h"

#include "reports/ReportPictures.h"
#include "views/plots/PlotTitles.h"
#include "views/plots/ReadableScales.h"
#include "views/plots/SampledCurve.h"
#include "views/plots/SampledSeries.h"

#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_shapeitem.h>

namespace dorvan {
namespace quor {
namespace sismara {
namespace rawdataplots {

namespace {

// Every curve of a picture is a SampledCurve: a shift's tenths or a one-sample RMS series hold
// millions of points for a picture a few hundred pixels wide, which it draws a pixel column at
// a time, as the raw view does.
std::unique_ptr<QwtPlot> CurvePlot(const QString& title, SampledSeries* series, const QString& amplitudeTitle,
                                   int pageWidth)
{
    auto plot = std::make_unique<QwtPlot>();
    plot->setTitle(title);
    // The title right above the axes, as in the raw view: the space Qwt leaves under a title
    // is length the value axis needs for its own title.
    plot->plotLayout()->setSpacing(1);
    plot->setMinimumSize(pageWidth, 200);
    reportpictures::TitleAxes(plot.get(), plottitles::Time(), amplitudeTitle);
    KeepScalesReadable(plot.get());
    auto* curve = new SampledCurve;
    curve->setTitle(QString());
    curve->SetSeries(series);
    curve->attach(plot.get());
    return plot;
}

} // namespace

std::unique_ptr<QwtPlot> VibrationPlot(const QVector<double>& tenths, const SelectedSampleTimes& times,
                                       const QVector<QRectF>& selections, const QString& amplitudeTitle,
                                       int pageWidth)
{
    SampledSeries* series = tenths.isEmpty() ? nullptr : new SampledSeries(tenths, times, 10);
    std::unique_ptr<QwtPlot> plot = CurvePlot(QStringLiteral("Accelerometer"), series, amplitudeTitle, pageWidth);
    const QRectF bounds = series != nullptr ? series->boundingRect() : QRectF();
    for (const QRectF& selection : selections) {
        auto* shape = new QwtPlotShapeItem(QString());
        shape->setRect(series != nullptr ? QRectF(selection.left(), bounds.top(), selection.width(), bounds.height())
                                         : selection);
        shape->setVisible(true);
        shape->attach(plot.get());
    }
    return plot;
}

std::unique_ptr<QwtPlot> RmsPlot(const QVector<double>& rms, const SelectedSampleTimes& times, int blockSize,
                                 const QString& amplitudeTitle, int pageWidth)
{
    SampledSeries* series = rms.isEmpty() || blockSize < 1 ? nullptr : new SampledSeries(rms, times, blockSize);
    return CurvePlot(QStringLiteral("RMS"), series, amplitudeTitle, pageWidth);
}

} // namespace rawdataplots
} // namespace sismara
} // namespace quor
} // namespace dorvan
