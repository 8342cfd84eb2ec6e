#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QPrinter;
class QWidget;
class QwtPlot;

namespace dorvan {
namespace quor {
namespace sismara {
namespace reportpictures {

// The width of the printer's printable area in device pixels: every picture of a report is
// this wide, so that it fills the page of a PDF.
int PageWidth(QPrinter* printer);

// The widget painted at its current size, window background and children included.
QImage RenderWidget(QWidget* widget);

// The widget painted at `size`, also below its minimum size; it gets its former size back
// afterwards. With `asMinimum`, the size is also its minimum size while it is painted (so its
// layout cannot shrink it). The former minimum comes back before the former size.
QImage RenderWidgetAt(QWidget* widget, const QSize& size, bool asMinimum = false);

// The height, at least `height`, at which the plot `widget` pictured `width` wide shows the
// title of each of its vertical axes whole on one line: a plot of a view is made for the height
// of the view, and squeezed into a strip its titles would be wrapped and cut. A widget that is
// not a plot keeps `height`.
int ReadableHeight(QWidget* widget, int width, int height);

// Titles the axes of a plot made for a picture: `bottom` under it, `left` beside it, each in
// bold of the size of the labels of its axis. A picture is 200 pixels high, and its value axis
// is not as long as the word "Accelerometer" in Qwt's 12-point titles: it would be cut.
void TitleAxes(QwtPlot* plot, const QString& bottom, const QString& left);

// The image as PNG in Base64.
QString ToBase64Png(const QImage& image);

// "\t<img src=...>" with the image embedded as a PNG data URI and its own width and height.
QString ImageTag(const QImage& image);

} // namespace reportpictures
} // namespace sismara
} // namespace quor
} // namespace dorvan
