#pragma once

#include <qwt_series_data.h>

#include <QVector>

#include <memory>
#include <utility>

namespace dorvan {
namespace quor {
namespace sismara {

// The minimum and maximum of every block of SampledSeries::BLOCK values of a series, and of
// all of them: what a curve of a long series draws from. Found by one pass over the values,
// which a view makes off the window's thread before the first drawing.
struct SampledEnvelope
{
    QVector<double> blockMinimum;
    QVector<double> blockMaximum;
    double minimum = 0.0;
    double maximum = 0.0;

    static std::shared_ptr<const SampledEnvelope> Of(const QVector<double>& values);
};

// Evenly sampled values as the points of a Qwt curve without copying them: point i is
// (i / pointsPerSecond, value i + offset), read from the shared vector of the recording.
// The minimum and maximum of every block of BLOCK values are kept, so that the extremes of
// any stretch cost a few block reads: a curve of a full shift draws one column per pixel.
// They are found on the first question that needs them, so a curve never drawn costs nothing.
class SampledSeries : public QwtSeriesData<QPointF>
{
public:
    static constexpr int BLOCK = 64;

    SampledSeries(const QVector<double>& values, double pointsPerSecond, double offset = 0.0);

    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;

    // The values, shared with whoever handed them.
    const QVector<double>& Values() const { return m_Values; }
    double PointsPerSecond() const { return m_PointsPerSecond; }
    double Offset() const { return m_Offset; }
    void SetOffset(double offset) { m_Offset = offset; }
    // The smallest and largest value (offset not included), when the caller knows them: the
    // bounding rectangle then needs no pass over the values.
    void SetExtremes(double minimum, double maximum);
    // The envelope of the values, found beforehand: the first drawing then makes no pass over
    // them. It must be that of the same values.
    void SetEnvelope(std::shared_ptr<const SampledEnvelope> envelope);
    // Smallest and largest value + offset of the points [first, last); the range must not be empty.
    std::pair<double, double> Extremes(qint64 first, qint64 last) const;

private:
    void FindBlockExtremes() const;

    QVector<double> m_Values;
    double m_PointsPerSecond;
    double m_Offset;
    mutable bool m_ExtremesFound = false;
    mutable std::shared_ptr<const SampledEnvelope> m_Envelope;
    mutable double m_Minimum = 0.0;
    mutable double m_Maximum = 0.0;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
