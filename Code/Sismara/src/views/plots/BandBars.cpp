/*
 * Turns spectrum points or band values into histogram bars whose edges lie halfway, on a linear
 * scale, between neighbouring centres. Bar then replaces an edge of exactly 0, which a logarithmic
 * axis cannot show. The builders differ at the ends: FromBandSpectrum extrapolates the missing
 * neighbours, the others leave out an entry that lacks one.
 */
#include <Sismara/views/BandBars.h>

#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// The lowest bar edge a logarithmic frequency axis is given.
const double LowestEdge = 0.01;

double Midpoint(double centre, double neighbour)
{
    return centre + (neighbour - centre) * 0.5;
}

QwtIntervalSample Bar(double value, double lower, double upper)
{
    return QwtIntervalSample(value, lower == 0.0 ? LowestEdge : lower, upper);
}

} // namespace

QVector<QwtIntervalSample> BandBars::FromBandSpectrum(const QVector<QPointF>& points)
{
    const int n = points.size();
    QVector<QwtIntervalSample> bars;
    // Both end neighbours are derived from a point two places inward, so three points are the
    // least that work.
    if (n < 3)
        return bars;
    bars.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double x = points[i].x();
        // Three third-octave steps double the frequency, so the centre before the first is half
        // the third one: centres 1, 1.25 and 1.6 give 0.8, and a lower edge of 0.9.
        const double below = i == 0 ? 0.5 * points[2].x() : points[i - 1].x();
        const double above = i == n - 1 ? 2.0 * points[n - 3].x() : points[i + 1].x();
        bars.append(Bar(points[i].y(), Midpoint(x, below), Midpoint(x, above)));
    }
    return bars;
}

QVector<QwtIntervalSample> BandBars::FromBandSpectrum(const QVector<QPointF>& points, double samplingRate)
{
    QVector<QwtIntervalSample> bars = FromBandSpectrum(points);
    if (samplingRate <= 0.0)
        return bars;
    const double nyquist = samplingRate * 0.5;
    int kept = 0;
    // Relies on ascending bars. The lower edge decides, so the last bar kept may reach past half
    // the sampling rate.
    while (kept < bars.size() && bars[kept].interval.minValue() < nyquist)
        ++kept;
    bars.resize(kept);
    return bars;
}

QVector<QwtIntervalSample> BandBars::FromInnerPoints(const QVector<QPointF>& points)
{
    QVector<QwtIntervalSample> bars;
    for (int m = 1; m + 1 < points.size(); ++m) {
        if (std::isnan(points[m].y()))
            continue;
        const double x = points[m].x();
        bars.append(Bar(points[m].y(), Midpoint(x, points[m - 1].x()), Midpoint(x, points[m + 1].x())));
    }
    return bars;
}

QVector<QwtIntervalSample> BandBars::OverCentres(const QVector<double>& values, const QVector<double>& centres,
                                                 int firstBand)
{
    QVector<QwtIntervalSample> bars;
    for (int j = 0; j < values.size(); ++j) {
        const int band = firstBand + j;
        // With five centres, only bands 1 to 3 have a neighbour on both sides.
        if (band < 1 || band + 1 >= centres.size())
            continue;
        if (std::isnan(values[j]))
            continue;
        const double centre = centres[band];
        bars.append(Bar(values[j], Midpoint(centre, centres[band - 1]), Midpoint(centre, centres[band + 1])));
    }
    return bars;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
