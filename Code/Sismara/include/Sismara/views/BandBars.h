#pragma once

#include <Sismara/SismaraExport.h>

#include <QPointF>
#include <QVector>

#include <qwt_samples.h>

namespace dorvan {
namespace quor {
namespace sismara {

// How one-third-octave band values become histogram bars [lower, upper) on a logarithmic
// frequency axis. Inner edges are the arithmetic midpoints between neighbouring centres. A
// lower edge of exactly 0 starts at 0.01 Hz instead, which a logarithmic axis can show.
class SISMARA_EXPORT BandBars
{
public:
    // One bar per point (x = band centre in Hz, ascending; y = value). The outer edges are the
    // midpoints towards the centres one band beyond each end, taken as half the third
    // centre and twice the third-last one (exact for one-third-octave centres). Fewer than
    // three points give no bars: the outer edges need them.
    static QVector<QwtIntervalSample> FromBandSpectrum(const QVector<QPointF>& points);

    // The bars of FromBandSpectrum that hold frequencies of a recording sampled at
    // `samplingRate`: those that start below half that rate (a band above it holds nothing of
    // the recording, whatever value its spectrum gives it); all of them for a rate of 0 (not
    // known). The bars kept are the first ones, as FromBandSpectrum bounds them.
    static QVector<QwtIntervalSample> FromBandSpectrum(const QVector<QPointF>& points, double samplingRate);

    // One bar per inner point 1 .. n - 2; the first and last points only bound their
    // neighbours' bars. Fewer than three points give no bars; a NaN value (a band left out)
    // gives none either.
    static QVector<QwtIntervalSample> FromInnerPoints(const QVector<QPointF>& points);

    // Value j over the band centres[firstBand + j], bounded by the midpoints towards its two
    // neighbouring centres. Values without both neighbours in `centres`, and NaN values (a
    // band without a value), give no bar.
    static QVector<QwtIntervalSample> OverCentres(const QVector<double>& values, const QVector<double>& centres,
                                                  int firstBand);
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
