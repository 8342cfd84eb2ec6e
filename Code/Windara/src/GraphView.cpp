/*
 * Implements a Qt item view that draws model nodes as Qwt curves or bar series. A node whose first
 * child row holds a double becomes one curve, and row i of that node is sample i of the curve's
 * buffer. Model notifications change the buffer and mark the curve stale; a timer then hands the
 * samples over and redraws, but only while both scroll bars are hidden, so a zoomed view stays
 * put. Zoomer, panner and picker share one canvas, and the state setters switch between them.
 * GraphViewImpl holds the shared state, and setting up a curve requires a graph type other than
 * None.
 */
#include "GraphViewImpl.h"
#include "GraphViewZoomer.h"

#include <Windara/GraphView.h>
#include <Windara/HistogramPlotItem.h>
#include <Windara/PlotPanner.h>

#include <Utils/DorvanAssert.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <qwt_legend.h>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace dorvan {
namespace kel {
namespace windara {

using utils::DorvanAssert;

namespace {
// FindCurves asks the first child of a node for this role to decide whether the node is a curve;
// dataChanged reads the changed values through DisplayRole instead.
const int SAMPLE_ROLE = Qt::UserRole + 1;

// Tests the stored type, not whether it converts: an int or a numeric string is refused, and so is
// the empty variant that an invalid index returns.
bool HoldsDouble(const QVariant& value) { return value.userType() == QMetaType::Double; }
} // namespace

// The plot comes first because the zoomer, panner and picker are built on its canvas, and the grid
// must exist before ApplyAppearance sets its pens.
GraphView::GraphView(GraphType type, QWidget* parent)
    : QAbstractItemView(parent)
    , m_Impl(new GraphViewImpl(this, type))
{
    GraphViewImpl& d = *m_Impl;

    d.m_Plot = new QwtPlot(this);
    d.m_Plot->setStyleSheet(QStringLiteral("QwtPlot { padding: 0px }"));
    // LayoutScrollBars reads this frame width back to keep the bars inside the canvas border.
    if (auto* canvas = qobject_cast<QFrame*>(d.m_Plot->canvas()))
        canvas->setLineWidth(2);
    // With auto replot on, a change to an attached item redraws the plot. Repoint switches it off
    // for a moment so that handing over samples does not draw at once.
    d.m_Plot->setAutoReplot(true);
    InsertLegend();

    d.m_Grid = new QwtPlotGrid;

    d.m_Zoomer = new GraphViewZoomer(d.m_Plot->canvas());
    d.m_Zoomer->setRubberBand(QwtPicker::RectRubberBand);
    d.m_Zoomer->setRubberBandPen(QPen(Qt::darkGreen));
    d.m_Zoomer->setTrackerMode(QwtPicker::AlwaysOff);
    d.m_Zoomer->setTrackerPen(QPen(Qt::black));
    // Zoomer and panner both start disabled, so at first the picker alone answers the mouse.
    d.m_Zoomer->setEnabled(false);
    d.m_Zoomer->SetPlot(d.m_Plot);
    d.m_PreviousZoomRect = QRectF();
    connect(d.m_Zoomer, &QwtPlotZoomer::zoomed, &d, &GraphViewImpl::OnZoomChanged);

    d.m_HorizontalBar = new QScrollBar(Qt::Horizontal, this);
    d.m_VerticalBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {d.m_HorizontalBar, d.m_VerticalBar}) {
        // UpdateScrollBar later lowers the maximum to the part of the base outside the view: a
        // view of 25 in a base of 100 gives a maximum of 7500 and a page of 2500.
        bar->setRange(0, 10000);
        // A hidden bar means that its axis shows the whole base. OnGraphUpdated, PreviousZoomRect
        // and OnPanChanged all read the zoom state from this.
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, &d, &GraphViewImpl::OnSliderValueChanged);
        connect(bar, &QScrollBar::sliderReleased, &d, &GraphViewImpl::OnSliderReleased);
    }

    d.m_Panner = new PlotPanner(d.m_Plot->canvas());
    d.m_Panner->setMouseButton(Qt::LeftButton, Qt::NoModifier);
    d.m_Panner->setEnabled(false);
    d.m_Panner->SetZoomRect(d.m_Zoomer->zoomBase());
    // The pan offset in pixels becomes new slider positions, and the sliders' valueChanged signal
    // then moves the zoom rectangle.
    connect(d.m_Panner, &QwtPanner::panned, &d, &GraphViewImpl::OnPanChanged);

    d.m_Picker = new QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand, QwtPicker::ActiveOnly,
                                   d.m_Plot->canvas());
    // This machine selects while the button is held down, and with ActiveOnly the tracker text
    // shows only during that time.
    d.m_Picker->setStateMachine(new QwtPickerDragPointMachine);
    d.m_Picker->setRubberBandPen(QPen(Qt::black));
    d.m_Picker->setTrackerPen(QPen(Qt::black));

    auto* layout = new QVBoxLayout;
    layout->addWidget(d.m_Plot);
    setLayout(layout);
    d.m_StyleIndex = 0;
    setContextMenuPolicy(Qt::NoContextMenu);

    d.ApplyAppearance();
    d.m_Grid->attach(d.m_Plot);

    d.m_RefreshRate = 5.0;
    // The timer has no parent; m_Timer owns it, which lets the destructor stop the refresh before
    // it touches the curves.
    d.m_Timer.reset(new QTimer);
    connect(d.m_Timer.get(), &QTimer::timeout, &d, &GraphViewImpl::OnGraphUpdated);
    // 5 refreshes a second give an interval of 200 ms.
    d.m_Timer->start(int(1000 / d.m_RefreshRate));
}

GraphView::~GraphView()
{
    // The timer goes first so that no refresh can meet curves being taken down. The curves, the
    // marker and the grid follow while the plot still exists, since the plot is a child widget
    // that the base class deletes last.
    m_Impl->m_Timer.reset();
    reset();
    m_Impl.reset();
}

// ---- Curves ----------------------------------------------------------------------------

void GraphView::AddCurveIndex(const QModelIndex& index, const CurveStyle& style, double frequency)
{
    // SetupCurve also gives the curve the next palette style and so uses up a palette slot; the
    // caller's style then replaces it.
    m_Impl->SetupCurve(index, frequency);
    SetCurveStyle(index, style);
}

// An index that already has a curve gets a new one in place of the old, so a node never has two.
void GraphView::AddCurveIndex(const QModelIndex& index, double frequency) { m_Impl->SetupCurve(index, frequency); }

bool GraphView::RemoveCurveIndex(const QModelIndex& index)
{
    const auto entry = m_Impl->FindCurve(index);
    // DorvanAssert returns the condition it was given, so a failed check leads straight to the
    // early return.
    if (!DorvanAssert(entry != m_Impl->m_Curves.end(), "RemoveCurveIndex()",
                      "Cannot remove a curve which was never added."))
        return false;
    m_Impl->RemoveEntry(entry);
    return true;
}

bool GraphView::SetCurveStyle(const QModelIndex& index, const CurveStyle& style)
{
    // Gives null unless the curve exists and the class of its item matches the current graph type.
    QwtPlotItem* item = m_Impl->StylableItem(index, "SetCurveStyle()");
    if (item == nullptr)
        return false;
    if (auto* curve = dynamic_cast<QwtPlotCurve*>(item)) {
        QPen pen;
        // A cosmetic pen keeps its width in pixels whatever transformation the painter uses.
        pen.setCosmetic(true);
        pen.setColor(style.GetColor());
        pen.setWidth(style.GetLineWidth());
        curve->setPen(pen);
        curve->setStyle(static_cast<QwtPlotCurve::CurveStyle>(style.GetCurveType()));
        curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
        return true;
    }
    // StylableItem lets through only a QwtPlotCurve or a HistogramPlotItem, and the first was
    // handled above, so the static cast holds.
    auto* bars = static_cast<HistogramPlotItem*>(item);
    bars->SetAlpha(style.GetBarAlpha());
    bars->SetColor(style.GetColor());
    return true;
}

bool GraphView::SetCurvesColor(const QModelIndex& index, const QColor& colour)
{
    QwtPlotItem* item = m_Impl->StylableItem(index, "SetCurveColor()");
    if (item == nullptr)
        return false;
    if (auto* curve = dynamic_cast<QwtPlotCurve*>(item)) {
        // Starting from the curve's own pen keeps its width and cosmetic flag; only the colour
        // changes.
        QPen pen = curve->pen();
        pen.setColor(colour);
        curve->setPen(pen);
        return true;
    }
    static_cast<HistogramPlotItem*>(item)->SetColor(colour);
    return true;
}

bool GraphView::SetRawData(const QModelIndex& index)
{
    const auto entry = m_Impl->FindCurve(index);
    if (!DorvanAssert(entry != m_Impl->m_Curves.end(), "SetRawData()", "Curve index is not valid"))
        return false;
    // Hands the buffer's current arrays and count to the item without drawing; the stale flag
    // leaves the redraw to the next refresh.
    m_Impl->Repoint(*entry);
    entry->stale = true;
    return true;
}

// Walks the model depth first from the base, or from the first top-level row if the base is
// invalid, and sets up a curve for each node it meets whose first child is a sample. The result is
// true if curves were found, but a failed setup ends the walk and gives false even after earlier
// successes.
bool GraphView::FindCurves(const QModelIndex& base)
{
    QAbstractItemModel* itemModel = model();
    if (itemModel == nullptr)
        return false;

    const QModelIndex baseParent = base.parent();
    const QModelIndex baseNext = base.isValid() ? base.sibling(base.row() + 1, 0) : QModelIndex();
    const QModelIndex parentNext = baseParent.isValid() ? baseParent.sibling(baseParent.row() + 1, 0) : QModelIndex();
    // A base that is itself a curve is not descended into, so the step after it is its next
    // sibling or its parent's: for a base in row 2 that is row 3. Reaching one of these ends the
    // walk.
    const auto leavesBase = [&](const QModelIndex& next) {
        return !next.isValid() || next == base || next == baseParent || next == baseNext || next == parentNext;
    };
    // The next node once the subtree of `node` is done: its next sibling, or that of the
    // nearest ancestor that has one.
    const auto after = [&](QModelIndex node) {
        while (node.isValid()) {
            const QModelIndex sibling = node.sibling(node.row() + 1, 0);
            if (sibling.isValid())
                return sibling;
            node = node.parent();
            if (node == base)
                return QModelIndex();
        }
        return QModelIndex();
    };

    bool found = false;
    QModelIndex node = base.isValid() ? base : itemModel->index(0, 0);
    while (node.isValid()) {
        const QModelIndex first = itemModel->index(0, 0, node);
        QModelIndex next;
        // The first child decides for the whole node; the other rows are not tested.
        if (first.isValid() && HoldsDouble(first.data(SAMPLE_ROLE))) {
            // Without a graph type nothing is set up, as SetupCurve has reported.
            const auto entry = m_Impl->SetupCurve(node, 0) ? m_Impl->FindCurve(node) : m_Impl->m_Curves.end();
            if (entry == m_Impl->m_Curves.end()) {
                found = false;
                break;
            }
            const CurveData& data = *entry->data;
            // The limits start at plus and minus infinity, so the first curve sets them and later
            // ones widen them: 0 to 5 followed by -2 to 3 gives -2 to 5.
            m_Impl->m_YLower = std::min(m_Impl->m_YLower, data.GetYMin());
            m_Impl->m_YUpper = std::max(m_Impl->m_YUpper, data.GetYMax());
            // The x axis takes the range of the curve just set up, so the last one found decides
            // it, while y covers them all.
            m_Impl->m_Plot->setAxisScale(QwtPlot::xBottom, data.GetXMin(), data.GetXMax());
            m_Impl->m_Plot->setAxisScale(QwtPlot::yLeft, m_Impl->m_YLower, m_Impl->m_YUpper);
            found = true;
            // The children are samples, not nodes to search, so the walk goes past them.
            next = after(node);
        } else if (itemModel->rowCount(node) > 0) {
            next = first;
        } else {
            next = after(node);
        }
        if (leavesBase(next))
            break;
        node = next;
    }
    // Replots first, then restarts the zoom stack with the scales just set as its base.
    m_Impl->m_Zoomer->setZoomBase(true);
    return found;
}

// Only stores the type. Curves already shown keep their items, which StylableItem then refuses to
// style; ChangeGraphType also rebuilds them.
void GraphView::SetGraphType(GraphType type) { m_Impl->m_Type = type; }

void GraphView::ChangeGraphType(GraphType type)
{
    GraphViewImpl& d = *m_Impl;
    d.m_Plot->hide();
    // The old curves must go before the type changes, because their items are of the class that
    // belongs to the old type.
    reset();
    d.m_Type = type;
    d.ApplyAppearance();
    const QModelIndex current = currentIndex();
    // Starting with true skips the fallback below for type None, where SetupCurve could only
    // report an error, and for a current index that displays a double itself.
    bool found = true;
    if (!HoldsDouble(current.data(Qt::DisplayRole)) && type != None)
        found = FindCurves(QModelIndex());
    d.m_Plot->show();
    if (d.m_Zoomer->zoomRect() == d.m_Zoomer->zoomBase())
        d.m_Panner->setEnabled(false);
    // No node with samples was found, so the current node gets a curve of its own, which rows
    // appended under it later can fill.
    if (!found && !HoldsDouble(current.data(SAMPLE_ROLE)))
        d.SetupCurve(current, 0);
    setFocus(Qt::NoFocusReason);
}

int GraphView::GetNumCurve() { return static_cast<int>(m_Impl->m_Curves.size()); }

QModelIndex GraphView::GetIndexByCurveNum(int n)
{
    if (n < 0 || n >= GetNumCurve())
        return QModelIndex();
    // The number counts in sorted index order, not in the order of adding, so adding or removing a
    // curve can shift the numbers of others.
    return m_Impl->CurveIndexes()[static_cast<size_t>(n)];
}

// ---- Plot ------------------------------------------------------------------------------

namespace {
QwtText TextWithFont(const QString& text, const QFont& font)
{
    QwtText title(text);
    // A font set on the text itself takes precedence over the font of the widget that draws it.
    title.setFont(font);
    return title;
}
} // namespace

void GraphView::SetTitle(const QString& title, const QFont& font) { m_Impl->m_Plot->setTitle(TextWithFont(title, font)); }

void GraphView::SetXAxisName(const QString& name, const QFont& font)
{
    m_Impl->m_Plot->setAxisTitle(QwtPlot::xBottom, TextWithFont(name, font));
}

void GraphView::SetYAxisName(const QString& name, const QFont& font)
{
    m_Impl->m_Plot->setAxisTitle(QwtPlot::yLeft, TextWithFont(name, font));
}

void GraphView::EnableAxis(int axis, bool enabled) { m_Impl->m_Plot->enableAxis(axis, enabled); }

void GraphView::SetAxisFixedScale(int axis, double minimum, double maximum)
{
    m_Impl->m_Plot->setAxisScale(axis, minimum, maximum);
    // Makes the fixed scale the new zoom base; earlier zoom steps are dropped.
    m_Impl->m_Zoomer->setZoomBase(true);
}

// The factor widens only the y axis, and a y limit moves only when this curve's data pass it, so
// the limits stay shared between curves.
void GraphView::SetAxisAutoScale(const QModelIndex& index, int axis, double factor)
{
    GraphViewImpl& d = *m_Impl;
    const auto entry = d.FindCurve(index);
    if (!DorvanAssert(entry != d.m_Curves.end() && entry->data, "SetAxisAutoScale()",
                      "Invalid curve index : data array is null."))
        return;
    const CurveData& data = *entry->data;
    if (axis == QwtPlot::xBottom) {
        d.m_Plot->setAxisScale(QwtPlot::xBottom, data.GetXMin(), data.GetXMax());
    } else if (axis == QwtPlot::yLeft) {
        // The absolute value makes the margin point downwards for either sign: with a factor of
        // 0.1, a minimum of -10 gives -11 and one of 10 gives 9.
        if (data.GetYMin() < d.m_YLower)
            d.m_YLower = data.GetYMin() - std::fabs(data.GetYMin() * factor);
        if (data.GetYMax() > d.m_YUpper)
            d.m_YUpper = data.GetYMax() + data.GetYMax() * factor;
        d.m_Plot->setAxisScale(QwtPlot::yLeft, d.m_YLower, d.m_YUpper);
    }
    d.m_Zoomer->setZoomBase(true);
}

void GraphView::SetMinimumExtent(int axis, int extent)
{
    if (!DorvanAssert(m_Impl->m_Plot != nullptr, "SetMinimumExtent()", "Plot item does not exist,"))
        return;
    // Qwt returns null for an axis it does not know, which is then ignored.
    if (QwtScaleDraw* draw = m_Impl->m_Plot->axisScaleDraw(axis))
        draw->setMinimumExtent(extent);
}

int GraphView::GetScaleWidth(int axis) const
{
    if (!DorvanAssert(m_Impl->m_Plot != nullptr, "GetScaleWidth()", "Plot item does not exist,"))
        return -1;
    // The rectangle comes from the plot's last layout pass; -1 above stands for a missing plot.
    return int(m_Impl->m_Plot->plotLayout()->scaleRect(axis).width());
}

void GraphView::GetScale(QWidget* widget)
{
    auto* scale = qobject_cast<QwtScaleWidget*>(widget);
    if (scale == nullptr)
        return;
    // A scale draw belongs to one widget, which deletes it: the plot's axis keeps its own,
    // and the widget gets a new one (keeping the widget's alignment).
    scale->setScaleDraw(new QwtScaleDraw);
    // This copies the bottom axis as it is now. Later zooms do not reach the widget until the
    // method is called again.
    scale->setScaleDiv(m_Impl->m_Plot->axisScaleDiv(QwtPlot::xBottom));
}

void GraphView::InsertLegend()
{
    auto* legend = new QwtLegend(m_Impl->m_Plot);
    legend->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The plot deletes the legend it replaces.
    m_Impl->m_Plot->insertLegend(legend, QwtPlot::TopLegend, -1);
    legend->setDefaultItemMode(QwtLegendData::ReadOnly);
    // ShowLegend and IsLegendShown work from this pointer, so it has to follow every new legend.
    m_Impl->m_Legend = legend;
}

void GraphView::ShowLegend(bool shown)
{
    if (shown) {
        InsertLegend();
        return;
    }
    delete m_Impl->m_Legend.data();
    m_Impl->m_Plot->insertLegend(nullptr, QwtPlot::RightLegend, -1);
}

bool GraphView::IsLegendShown() const { return !m_Impl->m_Legend.isNull(); }

void GraphView::CreateMarker()
{
    // Deleting a marker also detaches it from the plot, so at most one exists.
    delete m_Impl->m_Marker;
    // The marker is not attached here; dataChanged attaches it once there is a changed sample to
    // point at.
    m_Impl->m_Marker = new QwtPlotMarker(QString());
    m_Impl->m_Marker->setLineStyle(QwtPlotMarker::VLine);
    m_Impl->m_Marker->setLinePen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
}

void GraphView::SetRefreshRate(double rate)
{
    // The interval is 1000 divided by the rate, so zero and negative rates are refused.
    if (!DorvanAssert(rate > 0.0, "SetRefreshRate()", "The refresh rate must be above 0."))
        return;
    m_Impl->m_RefreshRate = rate;
    m_Impl->m_Timer->setInterval(int(1000 / rate));
}

void GraphView::TakeScreenShot(const QString& path)
{
    // Grabbed before the dialog opens, so the image shows the plot as it was at the time of the
    // call.
    m_Impl->m_Image = m_Impl->m_Plot->grab();
    const QString file =
        QFileDialog::getSaveFileName(this, tr("Save As..."), path, tr("PNG (*.png);;BITMAP (*.bmp)"));
    if (file.isEmpty())
        return;
    // The file suffix chooses the image format: "plot.bmp" is saved as bmp.
    const QByteArray format = QFileInfo(file).suffix().toLatin1();
    DorvanAssert(m_Impl->m_Image.save(file, format.constData()), "TakeScreenShot()", "Failed to save the image.");
}

void GraphView::CopyToClipboard()
{
    m_Impl->m_Image = m_Impl->m_Plot->grab();
    QApplication::clipboard()->setPixmap(m_Impl->m_Image, QClipboard::Clipboard);
}

// ---- Navigation ------------------------------------------------------------------------

void GraphView::SetZoomerState(bool on)
{
    // The other two tools get the opposite state, so switching the zoomer off enables both panner
    // and picker.
    m_Impl->m_Zoomer->setEnabled(on);
    m_Impl->m_Panner->setEnabled(!on);
    m_Impl->m_Picker->setEnabled(!on);
    if (on)
        m_Impl->m_Plot->canvas()->setCursor(Qt::CrossCursor);
}

void GraphView::SetPannerState(bool on)
{
    GraphViewImpl& d = *m_Impl;
    // Unlike the other two setters, switching off leaves the remaining tools as they are.
    d.m_Panner->setEnabled(on);
    if (!on) {
        d.m_Plot->canvas()->setCursor(Qt::CrossCursor);
        return;
    }
    d.m_Zoomer->setEnabled(false);
    d.m_Picker->setEnabled(false);
    // Not zoomed in: there is nothing to pan.
    if (d.m_Zoomer->zoomRect() == d.m_Zoomer->zoomBase())
        d.m_Panner->setEnabled(false);
    d.m_Plot->canvas()->setCursor(Qt::OpenHandCursor);
    // The zoom base is replaced whenever scales are set, so the panner receives the current one
    // each time it is switched on.
    d.m_Panner->SetZoomBase(d.m_Zoomer->zoomBase());
    d.m_Panner->SetPlot(d.m_Plot);
}

void GraphView::SetPickerState(bool on)
{
    m_Impl->m_Picker->setEnabled(on);
    m_Impl->m_Zoomer->setEnabled(!on);
    m_Impl->m_Panner->setEnabled(!on);
    if (on)
        m_Impl->m_Plot->canvas()->setCursor(Qt::CrossCursor);
}

bool GraphView::GetZoomerState() const { return m_Impl->m_Zoomer->isEnabled(); }
// Can be false right after SetPannerState(true), because a plot that is not zoomed in leaves the
// panner off.
bool GraphView::GetPannerState() const { return m_Impl->m_Panner->isEnabled(); }
bool GraphView::GetPickerState() const { return m_Impl->m_Picker->isEnabled(); }

void GraphView::ZoomOut()
{
    GraphViewZoomer* zoomer = m_Impl->m_Zoomer;
    const QRectF rect = zoomer->zoomRect();
    m_Impl->m_PreviousZoomRect = rect;
    // Zooming out pushes a larger rectangle instead of stepping back. The origin stays and the
    // size doubles: x from 10 to 30 becomes 10 to 50.
    zoomer->zoom(QRectF(rect.x(), rect.y(), 2.0 * rect.width(), 2.0 * rect.height()));
    // The zoomer refused (its stack is full): back to the base.
    if (zoomer->zoomRect() == m_Impl->m_PreviousZoomRect)
        zoomer->zoom(0);
}

void GraphView::PreviousZoomRect()
{
    GraphViewImpl& d = *m_Impl;
    d.m_Plot->hide();
    d.m_Zoomer->zoom(-1);
    // With both bars hidden the view already covers the base, so the stack goes straight back to
    // its first entry.
    if (d.m_HorizontalBar->isHidden() && d.m_VerticalBar->isHidden()) {
        // The zoom step above may have shown the plot again through OnZoomChanged, so it is hidden
        // once more before the next zoom.
        d.m_Plot->hide();
        d.m_Zoomer->zoom(0);
    }
    d.m_Plot->show();
}

void GraphView::RecenterGraph()
{
    m_Impl->m_Plot->hide();
    // An offset of 0 means the zoom base in Qwt, and the call also shows the plot hidden above.
    m_Impl->ZoomAndShow(0);
}

void GraphView::SetGraphRect(const QRect& rect) { m_Impl->m_Zoomer->zoom(QRectF(rect)); }

QRect GraphView::GetGraphRect() const
{
    const QRectF rect = m_Impl->m_Zoomer->zoomRect();
    // The casts cut off decimals: x from 0.7 to 9.9 comes back with the edges 0 and 9.
    return QRect(QPoint(int(rect.left()), int(rect.top())), QPoint(int(rect.right()), int(rect.bottom())));
}

void GraphView::SetCanvasPadding(double padding) { m_Impl->m_Zoomer->SetPadding(padding, padding, padding, padding); }

// The y values come in the opposite order to the x values: larger side first, then smaller.
void GraphView::SetCanvasPadding(double smallerX, double largerX, double largerY, double smallerY)
{
    m_Impl->m_Zoomer->SetPadding(smallerX, largerX, largerY, smallerY);
}

// ---- Item view -------------------------------------------------------------------------

QModelIndex GraphView::indexAt(const QPoint& /*point*/) const { return QModelIndex(); }
// The base class demands these overrides, but the plot has no item rectangles to offer, so most of
// them answer with empty values.
QRect GraphView::visualRect(const QModelIndex& /*index*/) const { return QRect(); }
void GraphView::scrollTo(const QModelIndex& /*index*/, ScrollHint /*hint*/) {}
int GraphView::horizontalOffset() const { return 10; }
int GraphView::verticalOffset() const { return 1; }
QModelIndex GraphView::moveCursor(CursorAction /*action*/, Qt::KeyboardModifiers /*modifiers*/) { return QModelIndex(); }
bool GraphView::isIndexHidden(const QModelIndex& /*index*/) const { return false; }
// The mouse selects no items here; selections arrive through the selection model and
// selectionChanged.
void GraphView::setSelection(const QRect& /*rect*/, QItemSelectionModel::SelectionFlags /*flags*/) {}
QRegion GraphView::visualRegionForSelection(const QItemSelection& /*selection*/) const { return QRegion(); }

// Does not call the base class version, which would reset the selection model: ChangeGraphType and
// selectionChanged read the current index after this call.
void GraphView::reset()
{
    // By position: a curve whose node is gone has no index left to find it by.
    while (!m_Impl->m_Curves.empty())
        m_Impl->RemoveEntry(m_Impl->m_Curves.end() - 1);
    // The next curves start again with the first palette style.
    m_Impl->m_StyleIndex = 0;
}

void GraphView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    const auto entry = m_Impl->FindCurve(parent);
    // Rows under a node without a curve are ignored; an insertion never creates a curve.
    if (entry == m_Impl->m_Curves.end() || !entry->item || !entry->data)
        return;
    // Sample i of the buffer is row i of the node: only rows appended at the end can simply
    // be appended; rows put anywhere else shift those after them.
    if (start != entry->data->GetCount()) {
        // With 10 samples, a row inserted at 3 moves the old rows 3 to 9, so the whole buffer is
        // read again from the model.
        m_Impl->Rebuild(*entry);
        return;
    }
    // With 10 samples, new rows 10 to 12 become samples 10 to 12, which keeps sample and row
    // numbers equal.
    for (int row = start; row <= end; ++row)
        entry->data->AddDataToSArray(model()->index(row, 0, parent));
    // A curve draws the buffer in place, which may just have moved: it is handed the new
    // arrays before anything can draw it. A bar series draws a copy, taken at the refresh.
    if (dynamic_cast<QwtPlotCurve*>(entry->item.get()) != nullptr)
        m_Impl->Repoint(*entry);
    // The redraw waits for the timer, so many insertions in a short time cost one redraw.
    entry->stale = true;
}

void GraphView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // A curve goes with its node, and with any row above its node.
    for (size_t i = m_Impl->m_Curves.size(); i-- > 0;) {
        // Climbs from the curve's node to the root, so removing row 3 also takes a curve two
        // levels below it. The rows still exist at this point, which keeps the parents reachable.
        for (QModelIndex node = m_Impl->m_Curves[i].index; node.isValid(); node = node.parent()) {
            if (node.parent() == parent && node.row() >= start && node.row() <= end) {
                m_Impl->RemoveEntry(m_Impl->m_Curves.begin() + static_cast<std::ptrdiff_t>(i));
                // The entry at i is gone now; another match further up would remove a different
                // curve.
                break;
            }
        }
    }
    // Samples of a curve that go: its buffer keeps the rows that stay, in their new places,
    // so that it shows none of the removed ones and later rows land where they belong.
    const auto owner = m_Impl->FindCurve(parent);
    // The model still holds the rows, so Rebuild is told which to skip: removing 2 to 4 of 10
    // leaves 7 samples, and old row 5 becomes sample 2.
    if (owner != m_Impl->m_Curves.end() && owner->item)
        m_Impl->Rebuild(*owner, start, end);
    // The base class may choose another current item here, which can replace all curves through
    // selectionChanged, so no entry is used after it.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void GraphView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& /*roles*/)
{
    const QModelIndex parent = topLeft.parent();
    const auto entry = m_Impl->FindCurve(parent);
    if (entry == m_Impl->m_Curves.end() || !entry->item || !entry->data)
        return;
    CurveData& data = *entry->data;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // The buffer holds one sample per row of the node; nothing past it is a sample.
        if (row >= data.GetCount())
            break;
        // Only y is replaced, read from column 0 whichever columns changed. A value that does not
        // convert to a number becomes 0.
        data.SetY(row, model()->index(row, 0, parent).data(Qt::DisplayRole).toDouble());
        if (m_Impl->m_Marker != nullptr) {
            // The marker moves with each changed row and ends at the last one.
            m_Impl->m_Marker->setXValue(data.GetX(row));
            m_Impl->m_Marker->attach(m_Impl->m_Plot);
        }
    }
    entry->stale = true;
    m_Impl->m_Plot->update();
}

void GraphView::selectionChanged(const QItemSelection& /*selected*/, const QItemSelection& /*deselected*/)
{
    m_Impl->m_Plot->hide();
    // The curves of the previous selection go first, so the plot shows only what belongs to the
    // current index.
    reset();
    const QModelIndex current = currentIndex();
    // Without a graph type there is nothing to look for: the setup reports that once.
    if (m_Impl->m_Type == None) {
        // A current index that is itself a sample row gets no curve, as it has no samples of its
        // own below it.
        if (!HoldsDouble(current.data(SAMPLE_ROLE)))
            m_Impl->SetupCurve(current, 0);
    } else if (!FindCurves(current) && !HoldsDouble(current.data(SAMPLE_ROLE))) {
        // Nothing was found below the current node, so it gets a curve itself.
        m_Impl->SetupCurve(current, 0);
    }
    m_Impl->m_Plot->show();
}

void GraphView::resizeEvent(QResizeEvent* event)
{
    // The scroll bars lie over the plot outside any layout, so each resize has to place them
    // again.
    m_Impl->LayoutScrollBars();
    QAbstractItemView::resizeEvent(event);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
