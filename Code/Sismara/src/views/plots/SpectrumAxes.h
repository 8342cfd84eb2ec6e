#pragma once

#include <QPointF>
#include <QVector>

namespace dorvan {
namespace quor {
namespace sismara {
namespace spectrumaxes {

struct Range
{
    double low;
    double high;
};

// The spectrum as a dB curve shows it: (x, 10 log10 y) of the points with positive x and y;
// the others have no place on its axes.
QVector<QPointF> Decibels(const QVector<QPointF>& spectrum);

// The smallest and largest x, or y, of points that must not be empty.
Range XRange(const QVector<QPointF>& points);
Range YRange(const QVector<QPointF>& points);

// A tenth of the span added on each side.
Range Widened(Range range);

// The frequency axis of a dB curve: its points' frequencies widened by a tenth, starting at
// 1 Hz at the lowest, where a logarithmic axis of spectra has its decades.
Range DecibelFrequencyAxis(const QVector<QPointF>& decibels);

} // namespace spectrumaxes
} // namespace sismara
} // namespace quor
} // namespace dorvan
