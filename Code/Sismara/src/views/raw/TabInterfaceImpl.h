#pragma once

// The state a raw data page (TabInterface) shares with the helpers that do its jobs: its plots
// (RawPagePlots), its statistics panel (RawPageStatistics), the "Manage Data Sections" dialog
// (RawPageSectionsDialog) and its selection files (RawPageSelectionFiles).

#include "views/plots/SampledCurve.h"
#include "views/plots/SampledSeries.h"

#include <Sismara/recording/RawViewData.h>
#include <Sismara/views/MouseMoveGrabber.h>
#include <Sismara/views/PlotSelector.h>
#include <Sismara/views/WheelZoomer.h>
#include <Sismara/weighted/SummaryText.h>
#include <Utils/TypedNumberBox.h>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_shapeitem.h>

#include <QDialog>
#include <QLabel>
#include <QPair>
#include <QPushButton>
#include <QString>
#include <QTableView>
#include <QToolButton>
#include <QVector>

#include <cmath>
#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class RawPagePlots;
class RawPageSectionsDialog;
class RawPageSelectionFiles;
class RawPageStatistics;
class SectionsTableModel;

namespace rawpage {

// The value in use of a whole-number field.
inline int WholeValue(const kel::utils::TypedNumberBox* box) { return static_cast<int>(std::lround(box->value())); }

// Two decimals, written the user's way ("0,18" under German); a value that rounds to zero reads
// 0.00, whatever its sign.
inline QString Fixed(double value) { return TwoDecimals(value, QLocale()); }

// A plot that is not shown is replotted once it is (TabInterface::showEvent): a page behind
// another costs no pass over its samples.
inline void Replot(QwtPlot* plot)
{
    if (plot->isVisible())
        plot->replot();
}

} // namespace rawpage

// One selection as the page shows it: the clamped rectangle and its shape on the signal plot.
struct SelectionItem
{
    int id;
    QRectF rect;
    QwtPlotShapeItem* shape;
};

class TabInterfaceImpl
{
public:
    RawViewDataSPtr data;
    quint32 samplingFrequency = 0;
    QVector<short> digitalSamples;
    quint32 digitalFrequency = 0;
    // Runs of equal digital samples: first index and value, one entry per run.
    QVector<QPair<int, short>> digitalRuns;

    QwtPlot* signalPlot = nullptr;
    QwtPlot* rmsPlot = nullptr;
    SampledCurve* signalCurve = nullptr;
    SampledCurve* rmsCurve = nullptr;
    QwtPlotCurve* overlayCurve = nullptr;
    std::unique_ptr<MouseMoveGrabber> signalReadOut;
    std::unique_ptr<MouseMoveGrabber> rmsReadOut;
    PlotSelector* selector = nullptr;
    WheelZoomer* zoomer = nullptr;

    QLabel* minimum = nullptr;
    QLabel* maximum = nullptr;
    QLabel* average = nullptr;
    QLabel* length = nullptr;
    QLabel* start = nullptr;
    QLabel* end = nullptr;
    QPushButton* sectionsButton = nullptr;
    kel::utils::TypedNumberBox* offset = nullptr;
    QToolButton* autoOffset = nullptr;
    kel::utils::TypedNumberBox* averages = nullptr;
    QLabel* rms = nullptr;
    QLabel* rmsMinimum = nullptr;
    QLabel* rmsMaximum = nullptr;
    QLabel* rmsDeviation = nullptr;
    QLabel* averagesWarning = nullptr;

    QVector<SelectionItem> selections;
    int nextItemId = 0;
    QString selectionFile;

    QDialog* sectionsDialog = nullptr;
    QTableView* sectionsTable = nullptr;
    SectionsTableModel* sectionsModel = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* closeButton = nullptr;

    // The envelope of the signal given at construction, for the series made on the first drawing.
    std::shared_ptr<const SampledEnvelope> signalEnvelope;

    // While the page is being built, changes do not refresh: it refreshes once at the end.
    bool building = true;
    // Built on data whose statistics are current for the stored number of averages and no
    // selection: the first refresh only shows them, and the signal's extremes are theirs.
    bool statisticsReady = false;

    // The page's helpers, made by TabInterface before it builds the page.
    std::unique_ptr<RawPagePlots> plots;
    std::unique_ptr<RawPageStatistics> statistics;
    std::unique_ptr<RawPageSectionsDialog> sections;
    std::unique_ptr<RawPageSelectionFiles> files;

    ~TabInterfaceImpl();

    // The recording's length in seconds (0 without a sampling frequency).
    double Duration() const;
    qint64 SelectedSampleCount() const;

    qint64 SampleCount() const
    {
        const SampledSeries* series = signalCurve != nullptr ? signalCurve->Series() : nullptr;
        return series != nullptr ? qint64(series->size()) : 0;
    }

    int IndexOf(int id) const
    {
        for (int i = 0; i < selections.size(); ++i)
            if (selections[i].id == id)
                return i;
        return -1;
    }

    // A selection's shading spans the signal's height, which an offset moves: each shape is
    // fitted again, or it would shade (and keep the amplitude axis over) where the signal was.
    void FitSelectionShapes()
    {
        const QRectF bounds = signalCurve->boundingRect();
        for (const SelectionItem& item : qAsConst(selections))
            item.shape->setRect(QRectF(item.rect.left(), bounds.top(), item.rect.width(), bounds.height()));
    }
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
