// The ISO 2631-5:2018 view's results: the result tabs cleared and filled, the plots of each
// exposure, the risk factor and the segments shown, and the run's end when it was cancelled or
// failed.
#include <Sismara/views/WBISO26315_2018View.h>

#include "views/iso2018/WBISO26315_2018ViewImpl.h"

#include "views/iso2018/PairedSeries.h"
#include "views/TypedNumber.h"
#include "views/plots/PlotRoom.h"
#include "views/plots/SampledCurve.h"
#include "views/plots/SampledSeries.h"

#include <Sismara/lumbar2018/ExposureData.h>
#include <Sismara/views/MouseMoveGrabber.h>

#include <QLocale>
#include <QMessageBox>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

const QStringList SITES{QStringLiteral("Ground/Seat"), QStringLiteral("Lumbar/Back"), QStringLiteral("Hands"),
                        QStringLiteral("Feet")};

// A result label holds the text the calculation wrote, which a report writes as it is.
const char* const WRITTEN_TEXT = "writtenText";

// A result as the calculation writes it, with a point (a risk factor "0.456", a probability
// "12.3 %"), written the user's way ("0,456", "12,3 %" under German); a text that is no such
// number as it is. Six significant digits, as the calculation writes them, so that the digits
// are the same.
QString ShownResult(const QString& written)
{
    const QString percent = QStringLiteral(" %");
    const bool isPercent = written.endsWith(percent);
    bool number = false;
    const double value = QLocale::c().toDouble(isPercent ? written.chopped(percent.size()) : written, &number);
    return number ? NumberText(value, 'g', 6) + (isPercent ? percent : QString()) : written;
}

void ShowResult(QLabel* label, const QString& written)
{
    label->setText(ShownResult(written));
    label->setProperty(WRITTEN_TEXT, written);
    label->setAlignment(Qt::AlignLeft);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Results

void WBISO26315_2018ViewImpl::RemoveResultTabs()
{
    // The plots hold their series: the pages go with the tabs.
    while (resultTabs->count() > 0) {
        QWidget* page = resultTabs->widget(0);
        resultTabs->removeTab(0);
        delete page;
    }
}

void WBISO26315_2018ViewImpl::ClearResults()
{
    RemoveResultTabs();
    message->clear();
    rFactor->clear();
    for (QLabel* segment : segments)
        segment->clear();
}

void WBISO26315_2018ViewImpl::ShowSegments(bool shown)
{
    for (int level = 0; level < 6; ++level) {
        segments[level]->setVisible(shown);
        segmentHeaders[level]->setVisible(shown);
    }
}

QTabWidget* WBISO26315_2018View::CreateExposurePlots(const ExposureData& exposure)
{
    QTabWidget* sites = nullptr;
    for (auto site = exposure.bandLimitedSeries.cbegin(); site != exposure.bandLimitedSeries.cend(); ++site) {
        const QVector<QVector<double>>& series = site.value();
        if (series.isEmpty() || series.first().isEmpty())
            continue;
        auto* plot = new QwtPlot;
        TakeRoomLeft(plot);
        plot->setCanvasBackground(QBrush(Qt::white));
        const QVector<double>& abscissa = series.first();
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue};
        // The calculation's time base starts at 0 in even steps: a curve over it draws one
        // column per pixel, so a plot of a whole shift redraws as fast as one of a minute.
        const double step = abscissa.size() >= 2 ? abscissa[1] - abscissa[0] : 0.0;
        const bool sampled = step > 0.0 && abscissa[0] == 0.0;
        QVector<QwtPlotCurve*> curves;
        // X, Y and Z: at most three curves.
        for (int i = 1; i < series.size() && i <= 3; ++i) {
            QwtPlotCurve* curve = nullptr;
            if (sampled) {
                auto* sampledCurve = new SampledCurve;
                sampledCurve->SetSeries(new SampledSeries(series[i].mid(0, abscissa.size()), 1.0 / step));
                curve = sampledCurve;
            } else {
                curve = new QwtPlotCurve(QString());
                curve->setData(new PairedSeries(abscissa, series[i]));
            }
            curve->setPen(QPen(colours[i - 1]));
            curve->attach(plot);
            curves.append(curve);
        }
        plot->canvas()->setMouseTracking(true);
        // Samples per second of the read-out; 0 when the abscissa has no step.
        const double factor =
            abscissa.size() >= 2 && abscissa[1] != abscissa[0] ? 1.0 / (abscissa[1] - abscissa[0]) : 0.0;
        auto* grabber = new MouseMoveGrabber(plot, curves,
                                             QVector<QString>{QStringLiteral("X"), QStringLiteral("Y"),
                                                              QStringLiteral("Z")}
                                                 .mid(0, curves.size()),
                                             factor);
        grabber->setParent(plot);
        plot->canvas()->installEventFilter(grabber);
        if (sites == nullptr)
            sites = new QTabWidget;
        sites->addTab(plot, SITES.value(site.key()));
    }
    return sites;
}

void WBISO26315_2018View::OnCalculationDone(QString _riskFactor, QString _riskFactorT12L1, QString _riskFactorL1L2,
                                            QString _riskFactorL2L3, QString _riskFactorL3L4, QString _riskFactorL4L5,
                                            QString _riskFactorL5S1, QString _message)
{
    if (d->lastRun) {
        // The exposure map is ordered by name.
        for (ExposureData* exposure : qAsConst(d->lastRun->exposures))
            if (QWidget* sites = CreateExposurePlots(*exposure))
                d->resultTabs->addTab(sites, exposure->name);
    }
    const QString texts[] = {_riskFactorT12L1, _riskFactorL1L2, _riskFactorL2L3,
                             _riskFactorL3L4,  _riskFactorL4L5, _riskFactorL5S1};
    ShowResult(d->rFactor, _riskFactor);
    for (int level = 0; level < 6; ++level)
        ShowResult(d->segments[level], texts[level]);
    d->message->setText(_message);
    emit CalculationTerminated();
}

QString WBISO26315_2018View::GetWrittenRFactor() const
{
    return d->rFactor->text().isEmpty() ? QString() : d->rFactor->property(WRITTEN_TEXT).toString();
}

void WBISO26315_2018View::OnCalculationCancelled() { emit CalculationTerminated(); }

void WBISO26315_2018View::OnCalculationError(QString _msg)
{
    emit CalculationTerminated();
    QMessageBox::critical(nullptr, tr("Error"), _msg);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
