/*
 * Serves evenly spaced samples to Qwt as points and finds the extremes of an index range without
 * reading every sample. The constructor stores the lowest and highest value of each block of BLOCK
 * samples; Extremes reads whole blocks from these tables and scans only the ragged ends. The
 * tables hold the values without the offset, which is added as results are returned.
 */
#include "SampledSeries.h"

#include <algorithm>
#include <limits>

namespace dorvan {
namespace quor {
namespace sismara {

SampledSeries::SampledSeries(const QVector<double>& values, double pointsPerSecond, double offset)
    : m_Values(values)
    , m_PointsPerSecond(pointsPerSecond)
    , m_Offset(offset)
{
    const qint64 count = m_Values.size();
    // Rounded up so that a partial last block counts: were BLOCK 100, 250 samples would make 3
    // blocks, the last of 50.
    const qint64 blocks = (count + BLOCK - 1) / BLOCK;
    m_BlockMinimum.resize(int(blocks));
    m_BlockMaximum.resize(int(blocks));
    const double* data = m_Values.constData();
    for (qint64 block = 0; block < blocks; ++block) {
        const double* begin = data + block * BLOCK;
        const double* end = data + std::min(count, (block + 1) * BLOCK);
        double low = *begin;
        double high = *begin;
        for (const double* value = begin + 1; value < end; ++value) {
            low = std::min(low, *value);
            high = std::max(high, *value);
        }
        m_BlockMinimum[int(block)] = low;
        m_BlockMaximum[int(block)] = high;
    }
    if (blocks > 0) {
        m_Minimum = *std::min_element(m_BlockMinimum.cbegin(), m_BlockMinimum.cend());
        m_Maximum = *std::max_element(m_BlockMaximum.cbegin(), m_BlockMaximum.cend());
    }
}

size_t SampledSeries::size() const { return size_t(m_Values.size()); }

QPointF SampledSeries::sample(size_t i) const
{
    return QPointF(double(i) / m_PointsPerSecond, m_Values[int(i)] + m_Offset);
}

QRectF SampledSeries::boundingRect() const
{
    if (m_Values.isEmpty())
        return QRectF(1.0, 1.0, -2.0, -2.0); // Qwt's invalid rectangle: nothing to scale to
    // The last sample lies one step before count / rate: 1001 samples at 1000 per second end at 1
    // s.
    const double duration = double(m_Values.size() - 1) / m_PointsPerSecond;
    return QRectF(0.0, m_Minimum + m_Offset, duration, m_Maximum - m_Minimum);
}

// Takes the samples from first up to but not including last, both within the vector. An empty
// range gives plus infinity as the low and minus infinity as the high.
std::pair<double, double> SampledSeries::Extremes(qint64 first, qint64 last) const
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    const double* data = m_Values.constData();
    auto scan = [&](qint64 from, qint64 to) {
        for (qint64 i = from; i < to; ++i) {
            low = std::min(low, data[i]);
            high = std::max(high, data[i]);
        }
    };
    const qint64 firstWhole = (first + BLOCK - 1) / BLOCK;
    const qint64 lastWhole = last / BLOCK;
    // No whole block lies inside. Were BLOCK 100, 120 to 180 gives 2 and 1, and the other branch
    // would scan on to 200. For 250 to 630 it gives 3 and 6: blocks 3 to 5 come from the tables,
    // 250 to 299 and 600 to 629 are scanned.
    if (firstWhole >= lastWhole) {
        scan(first, last);
    } else {
        scan(first, firstWhole * BLOCK);
        for (qint64 block = firstWhole; block < lastWhole; ++block) {
            low = std::min(low, m_BlockMinimum[int(block)]);
            high = std::max(high, m_BlockMaximum[int(block)]);
        }
        scan(lastWhole * BLOCK, last);
    }
    return {low + m_Offset, high + m_Offset};
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
