#pragma once

#include <qwt_series_data.h>

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

// A series sampled at a fixed step from time 0, read by a curve in place: sample i is
// (i · step, values[i]). The values are shared with their owner, not copied.
class UniformTimeSeries : public QwtSeriesData<QPointF>
{
public:
    UniformTimeSeries(const QVector<double>& values, double step)
        : m_Values(values)
        , m_Step(step)
    {
        if (m_Values.isEmpty())
            return;
        const auto extremes = std::minmax_element(m_Values.cbegin(), m_Values.cend());
        d_boundingRect = QRectF(0.0, *extremes.first, (m_Values.size() - 1) * m_Step,
                                *extremes.second - *extremes.first);
    }

    size_t size() const override { return static_cast<size_t>(m_Values.size()); }
    QPointF sample(size_t i) const override { return QPointF(i * m_Step, m_Values[static_cast<int>(i)]); }
    // Computed once: Qwt asks for it at every replot.
    QRectF boundingRect() const override { return d_boundingRect; }

private:
    QVector<double> m_Values;
    double m_Step;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
