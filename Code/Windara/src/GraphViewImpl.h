#pragma once

#include <Windara/CurveData.h>
#include <Windara/CurveStyle.h>
#include <Windara/GraphView.h>

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <vector>

class QScrollBar;
class QTimer;
class QwtLegend;
class QwtPlot;
class QwtPlotGrid;
class QwtPlotItem;
class QwtPlotMarker;
class QwtPlotPicker;

namespace dorvan {
namespace kel {
namespace windara {

class GraphViewZoomer;
class PlotPanner;

// One curve of the view: its node, its plot item (a QwtPlotCurve or a HistogramPlotItem) and
// the buffer it shows. Deleting the item detaches it from the plot.
struct CurveEntry
{
    // Follows the node while rows move around it; the curve goes when the node goes.
    QPersistentModelIndex index;
    std::unique_ptr<QwtPlotItem> item;
    std::unique_ptr<CurveData> data;
    // Changed since the plot was last drawn (new or changed samples, a new curve): the next
    // refresh hands the samples over again (a bar series draws a copy) and redraws. A refresh
    // with nothing stale does nothing.
    bool stale = false;
};

class GraphViewImpl : public QObject
{
    Q_OBJECT

public:
    GraphViewImpl(GraphView* view, int type);
    ~GraphViewImpl() override;

    // Creates a curve for the index (replacing one of the same index) with the next style of
    // the palette.
    bool SetupCurve(const QModelIndex& index, double frequency);
    // The curve of a node, or the end of the curves.
    std::vector<CurveEntry>::iterator FindCurve(const QModelIndex& index);
    // Detaches and frees the curve's item and buffer.
    void RemoveEntry(std::vector<CurveEntry>::iterator entry);
    // The nodes of the curves in QModelIndex order.
    std::vector<QModelIndex> CurveIndexes() const;
    void ApplyAppearance();
    // The curve's item when the index has a curve whose item is the graph type's (a
    // QwtPlotCurve or a HistogramPlotItem); null, reported under `where`, otherwise.
    QwtPlotItem* StylableItem(const QModelIndex& index, const char* where);
    // The item shows what the buffer holds now; nothing is redrawn here.
    void Repoint(CurveEntry& entry);
    // A buffer of the node's rows in row order, rows first..last left out (none when last is
    // below first), so that its sample i is the row that will be row i.
    std::unique_ptr<CurveData> SamplesOf(const QModelIndex& index, double frequency, int first = 0, int last = -1) const;
    // Builds the curve's buffer again from its node's rows (first..last left out: rows about
    // to go) and hands it to the item at once; the plot redraws at the next refresh.
    void Rebuild(CurveEntry& entry, int first = 0, int last = -1);

    // Navigation.
    void UpdateScrollBars(const QRectF& rect);
    // Shows the bar, at the zoom's place within the base, while the zoom covers less than the
    // base along it; its canvas margin grows by the bar's width while it is shown.
    void UpdateScrollBar(QScrollBar* bar, double baseStart, double baseLength, double start, double length,
                         bool fromEnd, int axis, int& margin);
    void LayoutScrollBars();
    void UpdateCornerWidget();
    int Extent(QScrollBar* bar) const;
    // Shows the plot after a zoom that may send no zoomed() signal.
    void ZoomAndShow(int offset);

    int m_Type;
    QwtPlot* m_Plot = nullptr;
    QwtPlotGrid* m_Grid = nullptr;
    QPointer<QwtLegend> m_Legend;
    QwtPlotMarker* m_Marker = nullptr;
    std::vector<CurveEntry> m_Curves;
    // A curve went since the plot was last drawn.
    bool m_CurveRemoved = false;
    int m_StyleIndex = 0;
    std::vector<CurveStyle> m_Palette;
    GraphViewZoomer* m_Zoomer = nullptr;
    PlotPanner* m_Panner = nullptr;
    QwtPlotPicker* m_Picker = nullptr;
    QPixmap m_Image;
    QScrollBar* m_HorizontalBar = nullptr;
    QScrollBar* m_VerticalBar = nullptr;
    QWidget* m_Corner = nullptr;
    // What the bars added to the canvas margins while they are shown.
    int m_TopMargin = 0;
    int m_RightMargin = 0;
    QRectF m_PreviousZoomRect;
    GraphView* m_View;
    std::unique_ptr<QTimer> m_Timer;
    double m_RefreshRate = 5.0;
    double m_YLower;
    double m_YUpper;

public slots:
    void OnZoomChanged(const QRectF& Rect);
    void OnSliderValueChanged(int Value);
    void OnSliderReleased();
    void OnPanChanged(int HOffSet, int VOffSet);
    void OnGraphUpdated();
};

} // namespace windara
} // namespace kel
} // namespace dorvan
