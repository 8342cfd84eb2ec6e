#pragma once

// A curve over result vectors read in place (shared, not copied).
#include <qwt_series_data.h>

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <algorithm>

namespace dorvan {
namespace quor {
namespace sismara {

// Sample i is (x[i], y[i]), as far as both reach.
class PairedSeries : public QwtSeriesData<QPointF>
{
public:
    PairedSeries(const QVector<double>& x, const QVector<double>& y)
        : m_X(x)
        , m_Y(y)
        , m_Size(std::min(x.size(), y.size()))
    {
        if (m_Size == 0)
            return;
        const auto xs = std::minmax_element(m_X.cbegin(), m_X.cbegin() + m_Size);
        const auto ys = std::minmax_element(m_Y.cbegin(), m_Y.cbegin() + m_Size);
        d_boundingRect = QRectF(*xs.first, *ys.first, *xs.second - *xs.first, *ys.second - *ys.first);
    }

    size_t size() const override { return static_cast<size_t>(m_Size); }
    QPointF sample(size_t i) const override
    {
        return QPointF(m_X[static_cast<int>(i)], m_Y[static_cast<int>(i)]);
    }
    QRectF boundingRect() const override { return d_boundingRect; }

private:
    QVector<double> m_X;
    QVector<double> m_Y;
    int m_Size;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
