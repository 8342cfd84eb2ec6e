#include "ReportPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QWidget>

namespace dorvan {
namespace quor {
namespace sismara {
namespace reportpictures {

namespace {

// A widget that is not shown gets its resize event only when it is shown; a plot lays out
// its canvas and axes in that event, so it is sent here before painting.
void DeliverPendingResize(QWidget* widget, const QSize& oldSize)
{
    if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    QResizeEvent event(widget->size(), oldSize);
    QCoreApplication::sendEvent(widget, &event);
    widget->setAttribute(Qt::WA_PendingResizeEvent, false);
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
    DeliverPendingResize(widget, widget->size());
    QPainter painter(&image);
    widget->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QImage RenderWidgetAt(QWidget* widget, const QSize& size, bool asMinimum)
{
    const QSize former = widget->size();
    const QSize formerMinimum = widget->minimumSize();
    if (asMinimum)
        widget->setMinimumSize(size);
    widget->resize(size);
    DeliverPendingResize(widget, former);
    const QImage image = RenderWidget(widget);
    if (asMinimum)
        widget->setMinimumSize(formerMinimum);
    widget->resize(former);
    DeliverPendingResize(widget, size);
    return image;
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
