/*
 * Recovers the text of a painting by giving QPainter a device that is also its own paint engine
 * and stores strings instead of pixels. Each text item is mapped through the painter's current
 * transform, then filed by baseline and by start, so the sorted maps give lines from top to bottom
 * and runs from left to right. The widget form renders into the same recorder.
 */
#include "DrawnText.h"

#include <QImage>
#include <QMap>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quortest {

namespace {

// A paint device that keeps the text a painter draws on it.
class TextRecorder : public QPaintDevice, public QPaintEngine
{
public:
    explicit TextRecorder(const QSize& size)
        // Every feature: the painter hands the engine the text as it is, never as paths.
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_Size(std::max(1, size.width()), std::max(1, size.height()))
    {
    }

    QStringList Lines() const
    {
        QStringList lines;
        for (const QMap<double, QString>& runs : m_Runs) {
            QString line;
            // Runs are joined with no separator, so a gap between two texts at one height does not
            // show as a space.
            for (const QString& run : runs)
                line += run;
            lines << line;
        }
        return lines;
    }

    QPaintEngine* paintEngine() const override { return const_cast<TextRecorder*>(this); }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // With every feature claimed, the painter leaves transforming to the engine; without this
    // copy, text in moved or rotated painting would be filed at its untransformed place.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_Transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // Where it lands on the surface, rounded: the runs of one line stand on one baseline.
        const QPointF on = m_Transform.map(at);
        // Baselines 19.8 and 20.3 both give the key 20 and so one line. Appending keeps both texts
        // when two items start at the same point.
        m_Runs[std::round(on.y())][on.x()] += item.text();
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        const QImage like(1, 1, QImage::Format_ARGB32);
        switch (metric) {
        case PdmWidth:
            return m_Size.width();
        case PdmHeight:
            return m_Size.height();
        case PdmWidthMM:
            // An inch is 25.4 mm, kept in integers as 254 / 10: 960 px at 96 dpi give 960 * 254 /
            // 960 = 254 mm.
            return m_Size.width() * 254 / (10 * like.logicalDpiX());
        case PdmHeightMM:
            return m_Size.height() * 254 / (10 * like.logicalDpiY());
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return like.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return like.logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_Size;
    QTransform m_Transform;
    // By baseline, the runs by where they start.
    QMap<double, QMap<double, QString>> m_Runs;
};

} // namespace

QStringList DrawnLines(const QSize& size, const std::function<void(QPainter*)>& paint)
{
    TextRecorder recorder(size);
    QPainter painter(&recorder);
    paint(&painter);
    // Painting is finished before the runs are read.
    painter.end();
    return recorder.Lines();
}

QStringList DrawnLines(QWidget* widget)
{
    return DrawnLines(widget->size(), [widget](QPainter* painter) { widget->render(painter); });
}

} // namespace quortest
