#include <Sismara/views/WBISO2631_1View.h>

#include "views/TypedNumber.h"
#include "views/plots/PlotRoom.h"
#include "views/plots/ReadOutText.h"
#include "views/plots/ReadableScales.h"

#include <Sismara/weighted/WBISO26311.h>
#include <Sismara/views/ISO263111997PropertiesWidgets.h>

#include <QGroupBox>
#include <QTabWidget>

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_engine.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// ISO 2631-1:1997 Annex B, Figure B.1: the bounds of the health-guidance caution zones,
// (exposure duration in hours, frequency-weighted acceleration in m/s²). Blue: equation
// (B.1), a·t^(1/2) constant, flat below 10 min; red: equation (B.2), a·t^(1/4) constant.
struct CautionCurve
{
    QVector<QPointF> points;
    Qt::GlobalColor colour;
};
const CautionCurve CAUTION_CURVES[] = {
    {{{0.01, 3.9}, {0.166667, 3.9}, {24, 0.25}}, Qt::blue},
    {{{0.01, 6.262}, {0.166667, 6.262}, {24, 0.497}}, Qt::blue},
    {{{0.01, 3.21}, {24, 0.3813}}, Qt::red},
    {{{0.01, 5.42}, {24, 0.63}}, Qt::red},
};

// The point under the cursor with four decimals, as Qwt's tracker writes it ("0.5000, 1.2000"),
// but written the user's way ("0,5000; 1,2000" under German): Qwt writes it with a point.
class CautionZonePicker : public QwtPlotPicker
{
public:
    using QwtPlotPicker::QwtPlotPicker;

protected:
    QwtText trackerTextF(const QPointF& position) const override
    {
        return QwtText(NumberText(position.x(), 'f', 4) + readout::Parting() + NumberText(position.y(), 'f', 4));
    }
};

QwtPlot* CreateCautionZonePlot(QWidget* parent)
{
    auto* plot = new QwtPlot(parent);
    TakeRoomLeft(plot);
    auto* picker = new CautionZonePicker(plot->canvas());
    picker->setTrackerMode(QwtPicker::AlwaysOn);
    plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("Exposure Duration (hour)"));
    plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("wRMS (m/s/s)"));
    TurnLabelsAlong(plot, QwtPlot::yLeft);
    plot->setCanvasBackground(Qt::white);
    plot->setTitle(QStringLiteral("Caution Zone"));
    plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot->setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine(10));
    for (const CautionCurve& zone : CAUTION_CURVES) {
        auto* curve = new QwtPlotCurve(QString());
        curve->setPen(QPen(zone.colour, 0, Qt::SolidLine));
        curve->setSamples(zone.points);
        curve->attach(plot);
    }
    return plot;
}

} // namespace

class WBISO2631_1ViewImpl
{
public:
    explicit WBISO2631_1ViewImpl(QObject* buttonParent)
        : properties(buttonParent)
    {
    }

    ISO263111997PropertiesWidgets properties;
    QwtPlot* cautionZone = nullptr;
};

WBISO2631_1View::WBISO2631_1View(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : WBBasedView(title, data, parent)
    , d(new WBISO2631_1ViewImpl(parent))
{
    SetAlgorithm(new WBISO26311(data), new WBISO26311(FileAnalysisDataSPtr()));

    InsertSelector({d->properties.CreateSeatedGroup(), d->properties.CreateStandingGroup(),
                    d->properties.CreateRecumbentGroup()});
    connect(&d->properties, &ISO263111997PropertiesWidgets::PropertyChanged, this,
            &WBISO2631_1View::OnApplicationChanged);

    // Parented to the view, so it lives while its tab is away; SetApplication shows the tab.
    d->cautionZone = CreateCautionZonePlot(this);
    d->cautionZone->hide();

    SetApplication(d->properties.GetApplication());
}

WBISO2631_1View::~WBISO2631_1View() = default;

void WBISO2631_1View::SetApplication(int application)
{
    if (GetWeightedAccelerationSummaries())
        GetWeightedAccelerationSummaries()->SetApplication(application);
    QTabWidget* tabs = GetRightTabWidget();
    const int index = tabs->indexOf(d->cautionZone);
    if (application == WBISO26311::HealthSeatSurface && index < 0)
        tabs->insertTab(1, d->cautionZone, QStringLiteral("Caution Zone"));
    else if (application != WBISO26311::HealthSeatSurface && index >= 0)
        tabs->removeTab(index);
}

QString WBISO2631_1View::GetApplication() const
{
    return d->properties.GetApplicationName();
}

QWidget* WBISO2631_1View::GetCautionZoneWidget() const
{
    return d->cautionZone;
}

void WBISO2631_1View::OnNewFileOpened(FileAnalysisDataSPtr _data)
{
    SetApplication(d->properties.GetApplication());
    // The file is handed over before anything is calculated: a calculation here would
    // still read the previous recording.
    WBBasedView::OnNewFileOpened(_data);
}

void WBISO2631_1View::OnApplicationChanged()
{
    SetApplication(d->properties.GetApplication());
    UpdateIfShown();
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
