#include "GraphViewImpl.h"

#include "GraphViewZoomer.h"

#include <Windara/HistogramPlotItem.h>
#include <Windara/PlotPanner.h>

#include <Utils/DorvanAssert.h>

#include <QAbstractItemModel>
#include <QFrame>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_text.h>

#include <algorithm>
#include <limits>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {

const int SCROLL_RANGE = 10000;

QPen GridPen(const QColor& colour) { return QPen(colour, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin); }

bool FuzzyEqual(const QRectF& a, const QRectF& b)
{
    return qFuzzyCompare(a.left(), b.left()) && qFuzzyCompare(a.top(), b.top()) && qFuzzyCompare(a.right(), b.right())
        && qFuzzyCompare(a.bottom(), b.bottom());
}

// 10 symbols in 6 colours each, for the curves in the order they are set up.
std::vector<CurveStyle> StylePalette()
{
    const QwtSymbol::Style symbols[] = {QwtSymbol::XCross,   QwtSymbol::Ellipse, QwtSymbol::Rect,  QwtSymbol::Diamond,
                                        QwtSymbol::Triangle, QwtSymbol::DTriangle, QwtSymbol::Cross, QwtSymbol::Star1,
                                        QwtSymbol::Star2,    QwtSymbol::Hexagon};
    const Qt::GlobalColor colours[] = {Qt::darkCyan, Qt::green, Qt::darkYellow, Qt::blue, Qt::darkMagenta, Qt::red};
    std::vector<CurveStyle> palette;
    for (QwtSymbol::Style symbol : symbols) {
        for (Qt::GlobalColor colour : colours)
            palette.emplace_back(symbol, QPen(Qt::black), QSize(5, 5), QColor(colour), 200, 1, QwtPlotCurve::Sticks);
    }
    return palette;
}

} // namespace

GraphViewImpl::GraphViewImpl(GraphView* view, int type)
    : m_Type(type)
    , m_Palette(StylePalette())
    , m_View(view)
    , m_YLower(std::numeric_limits<double>::infinity())
    , m_YUpper(-std::numeric_limits<double>::infinity())
{
}

GraphViewImpl::~GraphViewImpl()
{
    // Plot items detach themselves; the plot, a child of the view, outlives this object.
    delete m_Marker;
    delete m_Grid;
}

bool GraphViewImpl::SetupCurve(const QModelIndex& index, double frequency)
{
    if (!DorvanAssert(m_Type != GraphView::None, "SetupCurve()", "Cannot setup curve if no graph type is set."))
        return false;

    const auto existing = FindCurve(index);
    if (existing != m_Curves.end())
        RemoveEntry(existing);

    CurveEntry entry;
    entry.index = index;
    entry.stale = true;
    // The rows already under the node are samples too: the buffer starts with them, so that
    // its sample i is the node's row i, the one a change of row i updates.
    entry.data = SamplesOf(index, frequency);
    const QString title = index.data(Qt::DisplayRole).toString();
    if (m_Type == GraphView::CurvePlot) {
        auto* curve = new QwtPlotCurve(title);
        curve->setRawSamples(entry.data->GetXData(), entry.data->GetYData(), entry.data->GetCount());
        entry.item.reset(curve);
    } else {
        auto* bars = new HistogramPlotItem(title);
        bars->SetSamples(entry.data->GetXData(), entry.data->GetYData(), entry.data->GetCount());
        entry.item.reset(bars);
    }
    entry.item->attach(m_Plot);
    m_Curves.push_back(std::move(entry));

    if (m_StyleIndex == static_cast<int>(m_Palette.size()))
        m_StyleIndex = 0;
    const CurveStyle& style = m_Palette[static_cast<size_t>(m_StyleIndex)];
    ++m_StyleIndex;
    return m_View->SetCurveStyle(index, style);
}

std::vector<CurveEntry>::iterator GraphViewImpl::FindCurve(const QModelIndex& index)
{
    // An invalid index is no node: a curve whose node went must never match it.
    if (!index.isValid())
        return m_Curves.end();
    return std::find_if(m_Curves.begin(), m_Curves.end(),
                        [&index](const CurveEntry& entry) { return entry.index == index; });
}

void GraphViewImpl::RemoveEntry(std::vector<CurveEntry>::iterator entry)
{
    // The item goes first: it must not be drawn from a freed buffer.
    entry->item.reset();
    entry->data.reset();
    m_Curves.erase(entry);
    m_CurveRemoved = true;
}

std::vector<QModelIndex> GraphViewImpl::CurveIndexes() const
{
    std::vector<QModelIndex> indexes;
    for (const CurveEntry& entry : m_Curves)
        indexes.push_back(entry.index);
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

QwtPlotItem* GraphViewImpl::StylableItem(const QModelIndex& index, const char* where)
{
    const auto entry = FindCurve(index);
    if (!DorvanAssert(entry != m_Curves.end(), where, "Invalid curve specified"))
        return nullptr;
    QwtPlotItem* item = entry->item.get();
    switch (m_Type) {
    case GraphView::CurvePlot:
        return DorvanAssert(dynamic_cast<QwtPlotCurve*>(item) != nullptr, where, "Invalid plot item") ? item : nullptr;
    case GraphView::BarChart:
        return DorvanAssert(dynamic_cast<HistogramPlotItem*>(item) != nullptr, where, "Invalid plot item") ? item
                                                                                                          : nullptr;
    default:
        DorvanAssert(false, where, "Unsupported curve type.");
        return nullptr;
    }
}

void GraphViewImpl::Repoint(CurveEntry& entry)
{
    if (!entry.item || !entry.data)
        return;
    const CurveData& data = *entry.data;
    // Handing over samples announces a change, which would redraw the plot at once.
    const bool autoReplot = m_Plot->autoReplot();
    m_Plot->setAutoReplot(false);
    if (auto* curve = dynamic_cast<QwtPlotCurve*>(entry.item.get()))
        curve->setRawSamples(data.GetXData(), data.GetYData(), data.GetCount());
    else if (auto* bars = dynamic_cast<HistogramPlotItem*>(entry.item.get()))
        bars->SetSamples(data.GetXData(), data.GetYData(), data.GetCount());
    m_Plot->setAutoReplot(autoReplot);
}

std::unique_ptr<CurveData> GraphViewImpl::SamplesOf(const QModelIndex& index, double frequency, int first,
                                                    int last) const
{
    std::unique_ptr<CurveData> data(new CurveData(m_View->model(), index, frequency));
    if (QAbstractItemModel* model = m_View->model()) {
        const int rows = model->rowCount(index);
        for (int row = 0; row < rows; ++row) {
            if (row < first || row > last)
                data->AddDataToSArray(model->index(row, 0, index));
        }
    }
    return data;
}

void GraphViewImpl::Rebuild(CurveEntry& entry, int first, int last)
{
    if (!entry.data)
        return;
    const std::unique_ptr<CurveData> old = std::move(entry.data);
    entry.data = SamplesOf(entry.index, old->GetFrequency(), first, last);
    // A curve draws its buffer in place: it must have the new one before the old one goes.
    Repoint(entry);
    entry.stale = true;
}

void GraphViewImpl::ApplyAppearance()
{
    switch (m_Type) {
    case GraphView::None:
        m_Plot->setAxisTitle(QwtPlot::yLeft, QwtText());
        m_Plot->setAxisTitle(QwtPlot::xBottom, QwtText());
        m_Plot->setTitle(QwtText());
        break;
    case GraphView::CurvePlot:
        m_Plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("Y Axis"));
        m_Plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("X Axis"));
        m_Plot->setTitle(QStringLiteral("Curve Plot"));
        m_Plot->setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
        // A bar chart shown before leaves its minor lines on.
        m_Grid->enableXMin(false);
        m_Grid->enableYMin(false);
        m_Grid->setMajorPen(GridPen(Qt::gray));
        break;
    case GraphView::BarChart:
        m_Plot->setTitle(QStringLiteral("Histogram"));
        m_Plot->setAxisTitle(QwtPlot::yLeft, QStringLiteral("Y Axis"));
        m_Plot->setAxisTitle(QwtPlot::xBottom, QStringLiteral("X Axis"));
        m_Plot->setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
        m_Grid->enableXMin(true);
        m_Grid->enableYMin(true);
        m_Grid->setMajorPen(GridPen(Qt::black));
        m_Grid->setMinorPen(GridPen(Qt::gray));
        break;
    default:
        break;
    }
}

// ---- Refresh ---------------------------------------------------------------------------

void GraphViewImpl::OnGraphUpdated()
{
    // While zoomed in the user's view stays as it is.
    if (!m_HorizontalBar->isHidden() || !m_VerticalBar->isHidden())
        return;
    // Redrawing a large curve takes long: a view that nothing changed stays as drawn, and
    // leaves the event loop to the user.
    bool changed = m_CurveRemoved;
    for (CurveEntry& curve : m_Curves) {
        if (curve.stale) {
            Repoint(curve);
            curve.stale = false;
            changed = true;
        }
    }
    if (!changed)
        return;
    m_CurveRemoved = false;
    // Redraws, then takes the scales drawn as the zoom base.
    m_Zoomer->setZoomBase(true);
}

// ---- Navigation ------------------------------------------------------------------------

int GraphViewImpl::Extent(QScrollBar* bar) const
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, bar);
}

void GraphViewImpl::UpdateScrollBar(QScrollBar* bar, double baseStart, double baseLength, double start,
                                    double length, bool fromEnd, int axis, int& margin)
{
    QwtPlotLayout* layout = m_Plot->plotLayout();
    if (baseStart >= start && baseStart + baseLength <= start + length) {
        if (!bar->isHidden()) {
            bar->hide();
            layout->setCanvasMargin(layout->canvasMargin(axis) - margin, axis);
            margin = 0;
        }
        return;
    }
    // The bar shows the zoom; it moves it only when the user moves it.
    const QSignalBlocker blocker(bar);
    bar->setPalette(m_Plot->palette());
    bar->setMaximum(int((baseLength - length) * (SCROLL_RANGE / baseLength)));
    const int page = int(length * (SCROLL_RANGE / baseLength));
    bar->setPageStep(page);
    bar->setSingleStep(page / 15);
    const double span = baseLength - length;
    const double offset = span > 0.0 ? (start - baseStart) / span : 0.0;
    bar->setValue(int((fromEnd ? 1.0 - offset : offset) * (bar->maximum() - bar->minimum())));
    if (bar->isHidden()) {
        bar->show();
        bar->raise();
        margin = Extent(bar);
        layout->setCanvasMargin(layout->canvasMargin(axis) + margin, axis);
    }
}

void GraphViewImpl::UpdateScrollBars(const QRectF& rect)
{
    const QRectF base = m_Zoomer->zoomBase();
    // Along the canvas' top edge; the vertical one along its right edge, its slider at the top
    // for the largest y.
    UpdateScrollBar(m_HorizontalBar, base.x(), base.width(), rect.x(), rect.width(), false, QwtPlot::xTop,
                    m_TopMargin);
    UpdateScrollBar(m_VerticalBar, base.y(), base.height(), rect.y(), rect.height(), true, QwtPlot::yRight,
                    m_RightMargin);
}

void GraphViewImpl::LayoutScrollBars()
{
    // The bars are children of the view, the plot's canvas rectangle is in the plot's
    // coordinates.
    const QRectF canvas = m_Plot->plotLayout()->canvasRect().translated(m_Plot->pos());
    const auto* frame = qobject_cast<const QFrame*>(m_Plot->canvas());
    const int lineWidth = frame != nullptr ? frame->lineWidth() : 0;
    const int horizontalExtent = Extent(m_HorizontalBar);
    const int verticalExtent = Extent(m_VerticalBar);

    if (!m_HorizontalBar->isHidden()) {
        int width = int(canvas.width() - lineWidth - verticalExtent - 1);
        if (m_VerticalBar->isHidden())
            width += verticalExtent - lineWidth;
        m_HorizontalBar->setGeometry(int(canvas.left() + verticalExtent * 0.5 + 2 * lineWidth - 1),
                                     int(canvas.top() + horizontalExtent * 0.5 - 1 + 2 * lineWidth), width,
                                     horizontalExtent);
    }
    if (!m_VerticalBar->isHidden()) {
        int top = int(canvas.top() + horizontalExtent - lineWidth - 1);
        int height = int(canvas.height() - horizontalExtent * 0.5 + lineWidth);
        if (!m_HorizontalBar->isHidden()) {
            top += horizontalExtent;
            height -= horizontalExtent;
        }
        m_VerticalBar->setGeometry(int(canvas.right() - verticalExtent * 0.5), top, verticalExtent, height);
    }
    UpdateCornerWidget();
    m_Plot->updateLayout();
}

void GraphViewImpl::UpdateCornerWidget()
{
    if (m_HorizontalBar->isHidden() || m_VerticalBar->isHidden()) {
        if (m_Corner != nullptr)
            m_Corner->hide();
        return;
    }
    if (m_Corner == nullptr) {
        m_Corner = new QWidget(m_Plot);
        m_Corner->setAutoFillBackground(true);
        m_Corner->setPalette(m_Plot->palette());
    }
    // A child of the plot: placed in the plot's coordinates.
    const QRectF canvas = m_Plot->plotLayout()->canvasRect();
    const auto* frame = qobject_cast<const QFrame*>(m_Plot->canvas());
    const int lineWidth = frame != nullptr ? frame->lineWidth() : 0;
    const int horizontalExtent = Extent(m_HorizontalBar);
    const int verticalExtent = Extent(m_VerticalBar);
    m_Corner->setGeometry(QRect(int(canvas.right() - verticalExtent), int(canvas.top() + lineWidth),
                                verticalExtent - lineWidth + 1, horizontalExtent + 1));
    m_Corner->show();
    m_Corner->raise();
}

void GraphViewImpl::OnZoomChanged(const QRectF& /*Rect*/)
{
    m_View->setFocus(Qt::NoFocusReason);
    // A rectangle pushed equal to the base is the base: go back to it. Qwt announces every
    // zoom by steps, a zoom to where it already is included, so only a step away from the
    // base is taken, which brings this handler back with the base.
    if (FuzzyEqual(m_Zoomer->zoomRect(), m_Zoomer->zoomBase()) && m_Zoomer->zoomRectIndex() != 0) {
        m_Zoomer->zoom(0);
        return;
    }
    m_Plot->plotLayout()->setAlignCanvasToScales(false);
    UpdateScrollBars(m_Zoomer->zoomRect());
    LayoutScrollBars();
    m_Plot->show();
    m_Panner->SetZoomRect(m_Zoomer->zoomRect());
}

void GraphViewImpl::OnSliderValueChanged(int Value)
{
    const QRectF base = m_Zoomer->zoomBase();
    const QRectF rect = m_Zoomer->zoomRect();
    if (sender() == m_HorizontalBar) {
        // A bar as wide as its range leaves nothing to scroll.
        if (m_HorizontalBar->maximum() == 0)
            return;
        const double left = base.x() + (double(Value) / m_HorizontalBar->maximum()) * (base.width() - rect.width());
        m_Zoomer->moveTo(QPointF(left, rect.y()));
    } else if (sender() == m_VerticalBar) {
        if (m_VerticalBar->maximum() == 0)
            return;
        const double top =
            base.y() + (base.height() - rect.height()) * (1.0 - double(Value) / m_VerticalBar->maximum());
        m_Zoomer->moveTo(QPointF(rect.x(), top));
    }
    m_Panner->SetZoomRect(m_Zoomer->zoomRect());
}

void GraphViewImpl::OnSliderReleased() { LayoutScrollBars(); }

void GraphViewImpl::OnPanChanged(int HOffSet, int VOffSet)
{
    const bool horizontal = !m_HorizontalBar->isHidden();
    const bool vertical = !m_VerticalBar->isHidden();
    if (!horizontal && !vertical)
        return;
    m_Plot->hide();
    const double dx = m_Plot->invTransform(QwtPlot::xBottom, HOffSet) - m_Plot->invTransform(QwtPlot::xBottom, 0);
    const double dy = m_Plot->invTransform(QwtPlot::yLeft, VOffSet) - m_Plot->invTransform(QwtPlot::yLeft, 0);
    const QRectF base = m_Zoomer->zoomBase();
    const QRectF rect = m_Zoomer->zoomRect();
    // A bar hidden, or as wide as its range, has nothing to move.
    const double horizontalSpan = base.width() - rect.width();
    if (horizontal && horizontalSpan > 0.0) {
        const int range = m_HorizontalBar->maximum() - m_HorizontalBar->minimum();
        m_HorizontalBar->setSliderPosition(int((rect.x() - base.x() - dx) / horizontalSpan * range));
    }
    const double verticalSpan = base.height() - rect.height();
    if (vertical && verticalSpan > 0.0) {
        const int range = m_VerticalBar->maximum() - m_VerticalBar->minimum();
        m_VerticalBar->setSliderPosition(int((1.0 - (rect.y() - base.y() - dy) / verticalSpan) * range));
    }
    m_Plot->show();
    m_Panner->SetZoomRect(m_Zoomer->zoomRect());
}

void GraphViewImpl::ZoomAndShow(int offset)
{
    m_Zoomer->zoom(offset);
    // OnZoomChanged shows it when the zoom is announced; not every zoom is.
    m_Plot->show();
}

} // namespace windara
} // namespace kel
} // namespace dorvan
