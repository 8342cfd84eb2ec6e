#include "ReportPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QVector>
#include <QWidget>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {
namespace reportpictures {

namespace {

// A widget that is not shown gets its resize events only when it is shown: a plot lays out its
// canvas and axes in its own, and each axis the pixels of its scale in its own. They are sent
// here, the widget's first and then its children's.
void DeliverPendingResize(QWidget* widget, const QSize& oldSize)
{
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent event(widget->size(), oldSize);
        QCoreApplication::sendEvent(widget, &event);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            DeliverPendingResize(child, QSize());
}

// The borders at the ends of the plot's axes.
QVector<int> AxisBorders(const QwtPlot* plot)
{
    QVector<int> borders;
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        borders << plot->axisWidget(axis)->startBorderDist() << plot->axisWidget(axis)->endBorderDist();
    return borders;
}

// The widget laid out at its size as it would be on show. A plot reckons the borders at the ends
// of its axes (room for a label that reaches past an end) only as it brings its axes up to date,
// and on the pixels each axis laid its scale out on at its last resize event: an axis of a plot
// never shown has those of its first size until a picture of it is painted. Reckoned again here
// at this size, until they hold, the borders, and the room of the titles with them, are those of
// the plot's data and size, whatever was pictured before.
void LayOut(QWidget* widget, const QSize& oldSize)
{
    DeliverPendingResize(widget, oldSize);
    auto* plot = qobject_cast<QwtPlot*>(widget);
    if (plot == nullptr)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        const QVector<int> borders = AxisBorders(plot);
        plot->updateAxes();
        plot->updateLayout();
        DeliverPendingResize(widget, widget->size());
        if (AxisBorders(plot) == borders)
            break;
    }
}

} // namespace

int PageWidth(QPrinter* printer)
{
    return printer == nullptr ? 0 : printer->pageLayout().paintRectPixels(printer->resolution()).width();
}

QImage RenderWidget(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    // Painted over by the window background; filled first so no stray memory reaches a file.
    image.fill(Qt::white);
    LayOut(widget, widget->size());
    QPainter painter(&image);
    widget->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QImage RenderWidgetAt(QWidget* widget, const QSize& size, bool asMinimum)
{
    const QSize former = widget->size();
    const QSize formerMinimum = widget->minimumSize();
    // A plot keeps a least size in its view, for the window's sake; its picture has the size
    // asked all the same.
    const QSize minimum = asMinimum ? size : formerMinimum.boundedTo(size);
    if (minimum != formerMinimum)
        widget->setMinimumSize(minimum);
    widget->resize(size);
    LayOut(widget, former);
    const QImage image = RenderWidget(widget);
    if (minimum != formerMinimum)
        widget->setMinimumSize(formerMinimum);
    widget->resize(former);
    LayOut(widget, size);
    return image;
}

namespace {

// How much longer the vertical axes of `plot`, at its current size, must be for each axis'
// title, written along it, to fit in whole on one line; 1 when they do. (The labels along an
// axis keep apart at any length: its scale labels as many ticks as fit, KeepScalesReadable.)
double AxisStretchForTitles(QwtPlot* plot)
{
    // The room a reader needs beside the title.
    const double gap = 8.0;
    double stretch = 1.0;
    for (const int axis : {int(QwtPlot::yLeft), int(QwtPlot::yRight)}) {
        if (!plot->axisEnabled(axis))
            continue;
        const QwtScaleWidget* scale = plot->axisWidget(axis);
        // The title is written along the axis between its end borders; one longer than that is
        // wrapped into lines that the axis' width then cuts ("aRMS (Frequency" of a short graph).
        const QwtText title = scale->title();
        const double along = scale->height() - scale->startBorderDist() - scale->endBorderDist();
        if (!title.isEmpty() && along > 0.0)
            stretch = std::max(stretch, (title.textSize(scale->font()).width() + gap) / along);
    }
    return stretch;
}

} // namespace

int ReadableHeight(QWidget* widget, int width, int height)
{
    auto* plot = qobject_cast<QwtPlot*>(widget);
    if (plot == nullptr)
        return height;
    const QSize former = widget->size();
    int readable = height;
    // The titles and labels around the canvas keep their size: the axis grows by what the
    // picture grows. A few times, for the layout settles in steps.
    for (int pass = 0; pass < 3; ++pass) {
        widget->resize(width, readable);
        LayOut(widget, former);
        const double stretch = AxisStretchForTitles(plot);
        if (stretch <= 1.0)
            break;
        const double axis = plot->canvas()->height();
        readable += int(std::ceil(axis * (stretch - 1.0)));
    }
    widget->resize(former);
    LayOut(widget, QSize(width, readable));
    return readable;
}

void TitleAxes(QwtPlot* plot, const QString& bottom, const QString& left)
{
    for (const auto& axis : {qMakePair(int(QwtPlot::xBottom), bottom), qMakePair(int(QwtPlot::yLeft), left)}) {
        // The axis' own title keeps its flags: wrapped between words onto a second line.
        QwtText title = plot->axisTitle(axis.first);
        title.setText(axis.second);
        QFont font = plot->axisFont(axis.first);
        font.setBold(true);
        title.setFont(font);
        plot->setAxisTitle(axis.first, title);
    }
}

QString ToBase64Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString ImageTag(const QImage& image)
{
    return QStringLiteral("\t<img src=\"data:image/png;base64,%1\" width='%2' height='%3'/>\n")
        .arg(ToBase64Png(image))
        .arg(image.width())
        .arg(image.height());
}

} // namespace reportpictures
} // namespace sismara
} // namespace quor
} // namespace dorvan
