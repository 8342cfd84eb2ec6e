#include <Sismara/views/WBACGIHView.h>

#include <Sismara/weighted/WBACGIH.h>
#include <Sismara/views/BandBars.h>
#include <Sismara/views/ThresholdLimitCurves.h>
#include <Sismara/views/WBACGIHPropertiesWidgets.h>

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>

#include <limits>

namespace dorvan {
namespace quor {
namespace sismara {

class WBACGIHViewImpl
{
public:
    WBACGIHPropertiesWidgets properties;
    QVector<QVector<double>> xyCurves;
    QVector<QVector<double>> zCurves;
    QMap<int, QwtPlotHistogram*> thresholds;
};

WBACGIHView::WBACGIHView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : WBBasedView(title, data, parent)
    , d(new WBACGIHViewImpl)
{
    SetAlgorithm(new WBACGIH(data), new WBACGIH(FileAnalysisDataSPtr()));
    d->xyCurves = ThresholdLimitCurves::Read(ThresholdLimitCurves::Locate(ThresholdLimitCurves::XY_FILE));
    d->zCurves = ThresholdLimitCurves::Read(ThresholdLimitCurves::Locate(ThresholdLimitCurves::Z_FILE));
    for (int direction = 1; direction <= 3; ++direction) {
        GetDirectionPlot(direction)->setAxisTitle(QwtPlot::yLeft, QStringLiteral("Unweighted aRMS and TLV (m/s²)"));
        auto* bars = new QwtPlotHistogram(QString());
        bars->setZ(0); // under the weighted bars
        bars->setPen(QPen(Qt::green, 0, Qt::SolidLine));
        bars->attach(GetDirectionPlot(direction));
        d->thresholds.insert(direction, bars);
    }
    connect(&d->properties, &WBACGIHPropertiesWidgets::PropertyChanged, this, &WBACGIHView::OnTLVChanged);
    InsertSelector(d->properties.CreateThresholdWidget());
}

WBACGIHView::~WBACGIHView() = default;

QString WBACGIHView::GetTotalDailyExposureDuration() const
{
    return d->properties.GetThresholdText();
}

QVector<QwtIntervalSample> WBACGIHView::DirectionBars(int direction) const
{
    // The TLVs limit the band accelerations as they are (their curves have the inverse shape of
    // the weighting): beside them stand the band RMS values before the weighting, over the
    // bands the standard weights. The weighted ones would count the weighting twice and
    // overstate the margin to the limit by the inverse of the weight (4-fold on x at 8 Hz).
    WeightedAccelerationSummaries* analysis = GetWeightedAccelerationSummaries();
    if (analysis == nullptr)
        return {};
    QVector<QPointF> bands = analysis->GetBandSpectrum().value(direction);
    const QVector<double> weights = analysis->GetWeigtingVector(direction);
    for (int i = 0; i < bands.size(); ++i)
        if (weights.value(i) == 0.0)
            bands[i].setY(std::numeric_limits<double>::quiet_NaN());
    return BandBars::FromInnerPoints(bands);
}

void WBACGIHView::OnTLVChanged()
{
    const int duration = d->properties.GetThreshold();
    for (int direction = 1; direction <= 3; ++direction) {
        const QVector<QVector<double>>& curves = direction == 3 ? d->zCurves : d->xyCurves;
        // No curve for a stored duration that the list does not hold.
        const QVector<double> curve = duration >= 0 && duration < curves.size() ? curves[duration] : QVector<double>();
        d->thresholds[direction]->setSamples(
            BandBars::OverCentres(curve, THIRD_OCTAVE_CENTRE_FREQUENCIES, ThresholdLimitCurves::FIRST_BAND));
        GetDirectionPlot(direction)->replot();
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
