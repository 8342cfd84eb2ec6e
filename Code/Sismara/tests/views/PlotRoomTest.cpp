// How a view's plot takes its room: at every height from its least one up, the title of its
// left axis shows whole, however many lines it wraps onto.
#include "views/plots/PlotRoom.h"

#include <gtest/gtest.h>

#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

using namespace dorvan::quor::sismara;

namespace {

// The dark pixels of `image` left of column `right`.
int Ink(const QImage& image, int right)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < std::min(right, image.width()); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

// The ink of the title drawn on one line, with all the room it wants.
int WholeInk(const QwtText& title)
{
    QImage image(1000, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    title.draw(&painter, QRectF(0, 0, image.width(), image.height()));
    painter.end();
    return Ink(image, image.width());
}

class PlotRoomTest : public ::testing::TestWithParam<const char*>
{
};

// The titles of the views' left axes, on a plot of the width a view gives it in a window of
// 1024 pixels, at each height down to the least one. A line the axis' layout reckoned room for
// but the axis then had no room to draw takes a third or more of the title's ink away.
TEST_P(PlotRoomTest, TheLeftAxisTitleShowsWholeAtEveryHeight)
{
    QFont font(QStringLiteral("Sans Serif"), 9);
    QApplication::setFont(font);
    QwtPlot plot;
    plot.setAxisTitle(QwtPlot::xBottom, QStringLiteral("1/3 Octave Band Frequency (Hz)"));
    plot.setAxisTitle(QwtPlot::yLeft, QString::fromUtf8(GetParam()));
    plot.setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot.setAxisScale(QwtPlot::xBottom, 0.01, 1000);
    plot.setAxisScale(QwtPlot::yLeft, 0, 0.2);
    // The values along the axis, as the views write them.
    plot.setAxisLabelRotation(QwtPlot::yLeft, 90);
    TakeRoomLeft(&plot);
    const int whole = WholeInk(plot.axisTitle(QwtPlot::yLeft));
    ASSERT_GT(whole, 0);
    QStringList cut;
    for (int height = plot.minimumHeight(); height <= 520; height += 2) {
        plot.resize(664, height);
        plot.show();
        QApplication::processEvents();
        plot.replot();
        QwtScaleWidget* axis = plot.axisWidget(QwtPlot::yLeft);
        // The title lies left of the labels and ticks.
        const int titleRight = axis->width() - axis->scaleDraw()->extent(axis->font()) - axis->spacing();
        const int ink = Ink(axis->grab().toImage(), titleRight);
        if (ink < whole * 9 / 10)
            cut << QStringLiteral("%1 (%2 of %3)").arg(height).arg(ink).arg(whole);
    }
    EXPECT_TRUE(cut.isEmpty()) << "cut at the heights " << cut.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ViewTitles, PlotRoomTest,
                         ::testing::Values("aRMS (Frequency weighted)", "Accelerometer (m/s²)",
                                           "Unweighted aRMS and TLV (m/s²)"));

} // namespace
