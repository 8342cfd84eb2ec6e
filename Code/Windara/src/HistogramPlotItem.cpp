#include <Windara/HistogramPlotItem.h>

#include <QPainter>
#include <QPen>

#include <qwt_painter.h>
#include <qwt_scale_map.h>
#include <qwt_series_data.h>

#include <algorithm>

namespace dorvan {
namespace kel {
namespace windara {

namespace {

QPen BarPen(const QColor& colour, int width) { return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin); }

// A vertical bar filled with the pen's colour, lit along its top and left edges and
// shadowed along its bottom and right edges.
void DrawShadedBar(QPainter* painter, const QRect& rect)
{
    const QRect r = rect.normalized();
    const QColor colour = painter->pen().color();
    const QColor light = colour.lighter(125);
    const QColor dark = colour.darker(125);

    painter->save();
    painter->setBrush(QBrush(colour, Qt::SolidPattern));
    painter->setPen(Qt::NoPen);
    QwtPainter::drawRect(painter, r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2);
    painter->setBrush(Qt::NoBrush);

    painter->setPen(BarPen(light, 2));
    QwtPainter::drawLine(painter, r.left() + 1, r.top() + 2, r.right() + 1, r.top() + 2);
    painter->setPen(BarPen(dark, 2));
    QwtPainter::drawLine(painter, r.left() + 1, r.bottom(), r.right() + 1, r.bottom());
    painter->setPen(BarPen(light, 1));
    QwtPainter::drawLine(painter, r.left(), r.top() + 1, r.left(), r.bottom());
    QwtPainter::drawLine(painter, r.left() + 1, r.top() + 2, r.left() + 1, r.bottom() - 1);
    painter->setPen(BarPen(dark, 1));
    QwtPainter::drawLine(painter, r.right() + 1, r.top() + 1, r.right() + 1, r.bottom());
    QwtPainter::drawLine(painter, r.right(), r.top() + 2, r.right(), r.bottom() - 1);
    painter->restore();
}

} // namespace

HistogramPlotItem::HistogramPlotItem(const QString& title)
    : QwtPlotItem(QwtText(title))
{
    Init();
}

HistogramPlotItem::HistogramPlotItem(const QwtText& title)
    : QwtPlotItem(title)
{
    Init();
}

void HistogramPlotItem::Init()
{
    m_Samples = new QwtPointSeriesData();
    setItemAttribute(QwtPlotItem::AutoScale, true);
    setItemAttribute(QwtPlotItem::Legend, true);
    setZ(20.0);
}

HistogramPlotItem::~HistogramPlotItem() { delete m_Samples; }

void HistogramPlotItem::SetSamples(const double* x, const double* y, int count)
{
    QVector<QPointF> points;
    points.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i)
        points.append(QPointF(x[i], y[i]));
    delete m_Samples;
    m_Samples = new QwtPointSeriesData(points);
    itemChanged();
}

int HistogramPlotItem::GetSampleCount() const { return static_cast<int>(m_Samples->size()); }

QPointF HistogramPlotItem::GetSample(int i) const { return m_Samples->sample(static_cast<size_t>(i)); }

void HistogramPlotItem::SetColor(const QColor& colour)
{
    QColor withAlpha = colour;
    withAlpha.setAlpha(m_Alpha);
    // Compared once the item's alpha is applied: the same colour set again changes nothing.
    if (withAlpha == m_Colour)
        return;
    m_Colour = withAlpha;
    itemChanged();
}

QColor HistogramPlotItem::GetColor() const { return m_Colour; }
void HistogramPlotItem::SetAlpha(int alpha) { m_Alpha = alpha; }
int HistogramPlotItem::GetAlpha() const { return m_Alpha; }

void HistogramPlotItem::SetBaseline(double baseline)
{
    if (baseline == m_Baseline)
        return;
    m_Baseline = baseline;
    itemChanged();
}

double HistogramPlotItem::GetBaseline() const { return m_Baseline; }

int HistogramPlotItem::rtti() const { return QwtPlotItem::Rtti_PlotHistogram; }

QRectF HistogramPlotItem::boundingRect() const
{
    QRectF rect = m_Samples->boundingRect();
    if (!rect.isValid())
        return rect;
    if (m_Baseline > rect.bottom())
        rect.setBottom(m_Baseline);
    else if (m_Baseline < rect.top())
        rect.setTop(m_Baseline);
    return rect;
}

void HistogramPlotItem::draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                             const QRectF& /*canvasRect*/) const
{
    const int size = static_cast<int>(m_Samples->size());
    painter->setPen(QPen(m_Colour));
    const int y0 = int(yMap.transform(m_Baseline));
    const auto point = [this](int i) { return m_Samples->sample(static_cast<size_t>(i)).toPoint(); };
    const auto pixelY = [&yMap](const QPoint& p) { return int(yMap.transform(p.y())); };

    for (int i = 0; i < size; ++i) {
        const QPoint sample = point(i);
        const int y2 = pixelY(sample);
        if (y2 == y0)
            continue;

        // A bar spans from the previous sample's x; the first one, which has none, takes the
        // width of the interval that follows it (a lone sample has no width and no bar).
        int left = 0;
        if (i > 0)
            left = point(i - 1).x();
        else if (size > 1)
            left = 2 * sample.x() - point(1).x();
        else
            continue;
        int x1 = int(xMap.transform(left));
        int x2 = int(xMap.transform(sample.x()));
        if (x1 > x2)
            std::swap(x1, x2);

        if (i < size - 2) {
            // The next bar starts where this one ends: one pixel apart when both stand on
            // the same side of the baseline, so that their edges do not overdraw.
            const QPoint next = point(i + 1);
            const int nextLeft = std::min(int(xMap.transform(sample.x())), int(xMap.transform(next.x())));
            const int yy2 = pixelY(next);
            if (x2 == nextLeft && yy2 != y0 && ((yy2 < y0 && y2 < y0) || (yy2 > y0 && y2 > y0)))
                --x2;
        }

        if (x1 > 0)
            DrawShadedBar(painter, QRect(x1, y0, x2 - x1, y2 - y0));
    }
}

void HistogramPlotItem::updateLegend(const QwtPlotItem* item, const QList<QwtLegendData>& data)
{
    if (item != nullptr)
        QwtPlotItem::updateLegend(item, data);
}

} // namespace windara
} // namespace kel
} // namespace dorvan
