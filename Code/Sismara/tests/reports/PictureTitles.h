#pragma once

// The pictures a report draws itself of a view's plot (the raw, RMS and FFT pictures), as the
// painted-axes watcher saw them painted: each says on its axes what the view's plot says.
#include <AxisReadability.h>

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <qwt_plot.h>

namespace reporttest {

inline QString Listed(const QList<quortest::PaintedPlot>& plots)
{
    QStringList lines;
    for (const quortest::PaintedPlot& plot : plots)
        lines << QStringLiteral("%1\"%2\" on \"%3\" beside \"%4\"")
                     .arg(plot.madeForPicture ? QStringLiteral("picture ") : QStringLiteral("view's plot "), plot.title,
                          plot.bottom, plot.left);
    return lines.join(QLatin1Char('\n'));
}

// Whether a plot made for the report's picture, titled `title`, was painted with the axis titles
// that the view's `plot` shows.
inline ::testing::AssertionResult PicturedWithTitlesOf(const quortest::PaintedAxesWatch& axes, const QwtPlot* plot,
                                                       const QString& title)
{
    quortest::PaintedPlot expected = quortest::TitlesOf(plot);
    if (expected.bottom.isEmpty() || expected.left.isEmpty())
        return ::testing::AssertionFailure() << "the view's plot has an axis without a title: " << Listed({expected}).toStdString();
    expected.title = title;
    expected.madeForPicture = true;
    if (axes.PaintedPlots().contains(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no " << Listed({expected}).toStdString() << " among the painted plots:\n"
                                         << Listed(axes.PaintedPlots()).toStdString();
}

// Whether every plot made for a picture titles both its axes, and some was painted.
inline ::testing::AssertionResult EveryPictureTitlesItsAxes(const quortest::PaintedAxesWatch& axes)
{
    QList<quortest::PaintedPlot> untitled;
    int pictures = 0;
    for (const quortest::PaintedPlot& plot : axes.PaintedPlots())
        if (plot.madeForPicture) {
            ++pictures;
            if (plot.bottom.isEmpty() || plot.left.isEmpty())
                untitled << plot;
        }
    if (pictures == 0)
        return ::testing::AssertionFailure() << "no picture was painted";
    if (!untitled.isEmpty())
        return ::testing::AssertionFailure() << "pictures with an axis untitled:\n" << Listed(untitled).toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace reporttest
