/*
 * Serves evenly stepped values as plot points, and answers range queries for their smallest and
 * largest value without reading each one. The constructor splits the points into runs, one for
 * each selected section that holds a point. Minima and maxima per block are taken from a given
 * envelope or computed at first need, then kept for later queries. Values, blocks and extremes are
 * all stored without the offset, which is added only to what is returned.
 */
#include "views/plots/SampledSeries.h"

#include <algorithm>
#include <emmintrin.h>
#include <limits>

namespace dorvan {
namespace quor {
namespace sismara {

// One section spans all the values with a step of 1, so point i is sample i and there is a single
// run, or none without values.
SampledSeries::SampledSeries(const QVector<double>& values, double pointsPerSecond, double offset)
    : SampledSeries(values, SelectedSampleTimes(pointsPerSecond, {0}, {qint64(values.size())}), 1, offset)
{
}

SampledSeries::SampledSeries(const QVector<double>& values, const SelectedSampleTimes& times, qint64 step,
                             double offset)
    : m_Values(values)
    , m_Times(times)
    , m_Step(std::max<qint64>(1, step))
    , m_Offset(offset)
{
    // Point i stands for selected sample i x step: a section's points are those whose sample
    // lies in it. A block that runs on into the next section belongs to the one it starts in.
    const qint64 count = m_Values.size();
    for (int section = 0; section < m_Times.SectionCount(); ++section) {
        // Both bounds round up to the next multiple of the step. With a step of 10, a section of
        // samples 25 up to 47 gets first = 34 / 10 = 3 and end = 56 / 10 = 5: points 3 and 4, at
        // samples 30 and 40.
        const qint64 first = (m_Times.SectionFirst(section) + m_Step - 1) / m_Step;
        const qint64 end = std::min(count, (m_Times.SectionEnd(section) + m_Step - 1) / m_Step);
        // A section that holds no multiple of the step gets no run, so every run has at least one
        // point and end - 1 is a valid index.
        if (end > first)
            m_Runs.append(Run{first, end});
    }
}

double SampledSeries::PointsPerSecond() const { return m_Times.SamplingFrequency() / double(m_Step); }

int SampledSeries::FirstRunFrom(double time) const
{
    // The binary search needs runs in rising time order. When every run ends before the time, the
    // result is the run count.
    const auto run = std::partition_point(m_Runs.cbegin(), m_Runs.cend(), [this, time](const Run& r) {
        return sample(size_t(r.end - 1)).x() < time;
    });
    return int(run - m_Runs.cbegin());
}

// Takes the extremes without the offset. Once set, neither SetEnvelope nor FindBlockExtremes
// replaces them.
void SampledSeries::SetExtremes(double minimum, double maximum)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
    m_ExtremesFound = true;
}

std::shared_ptr<const SampledEnvelope> SampledEnvelope::Of(const QVector<double>& values)
{
    constexpr int BLOCK = SampledSeries::BLOCK;
    auto envelope = std::make_shared<SampledEnvelope>();
    const qint64 count = values.size();
    const qint64 blocks = (count + BLOCK - 1) / BLOCK;
    envelope->blockMinimum.resize(int(blocks));
    envelope->blockMaximum.resize(int(blocks));
    double* blockMinimum = envelope->blockMinimum.data();
    double* blockMaximum = envelope->blockMaximum.data();
    const double* data = values.constData();
    const qint64 whole = count / BLOCK;
    for (qint64 block = 0; block < whole; ++block) {
        // Packed minimum and maximum, four running pairs: the pass runs at the speed of memory.
        const double* values = data + block * BLOCK;
        __m128d low[4];
        __m128d high[4];
        for (int lane = 0; lane < 4; ++lane)
            low[lane] = high[lane] = _mm_loadu_pd(values + 2 * lane);
        // Each round reads eight values, so BLOCK has to be a multiple of 8 for the loads to stay
        // inside the block.
        for (int i = 8; i < BLOCK; i += 8)
            for (int lane = 0; lane < 4; ++lane) {
                const __m128d value = _mm_loadu_pd(values + i + 2 * lane);
                // These instructions return their second operand when either is NaN, so the
                // running pair stands second and a NaN loaded here leaves it as it was.
                low[lane] = _mm_min_pd(value, low[lane]);
                high[lane] = _mm_max_pd(value, high[lane]);
            }
        const __m128d lows = _mm_min_pd(_mm_min_pd(low[0], low[1]), _mm_min_pd(low[2], low[3]));
        const __m128d highs = _mm_max_pd(_mm_max_pd(high[0], high[1]), _mm_max_pd(high[2], high[3]));
        blockMinimum[block] = std::min(_mm_cvtsd_f64(lows), _mm_cvtsd_f64(_mm_unpackhi_pd(lows, lows)));
        blockMaximum[block] = std::max(_mm_cvtsd_f64(highs), _mm_cvtsd_f64(_mm_unpackhi_pd(highs, highs)));
    }
    // The last, partial block holds at least one value here, so reading *begin is valid.
    if (whole < blocks) {
        const double* begin = data + whole * BLOCK;
        const double* end = data + count;
        double low = *begin;
        double high = *begin;
        for (const double* value = begin + 1; value < end; ++value) {
            low = std::min(low, *value);
            high = std::max(high, *value);
        }
        blockMinimum[whole] = low;
        blockMaximum[whole] = high;
    }
    if (blocks > 0) {
        envelope->minimum = *std::min_element(blockMinimum, blockMinimum + blocks);
        envelope->maximum = *std::max_element(blockMaximum, blockMaximum + blocks);
    }
    return envelope;
}

// The envelope must come from these same values, as Extremes looks its blocks up by point index.
void SampledSeries::SetEnvelope(std::shared_ptr<const SampledEnvelope> envelope)
{
    m_Envelope = std::move(envelope);
    if (!m_ExtremesFound && m_Envelope) {
        m_Minimum = m_Envelope->minimum;
        m_Maximum = m_Envelope->maximum;
        m_ExtremesFound = true;
    }
}

void SampledSeries::FindBlockExtremes() const
{
    if (m_Envelope)
        return;
    m_Envelope = SampledEnvelope::Of(m_Values);
    if (!m_ExtremesFound && !m_Values.isEmpty()) {
        m_Minimum = m_Envelope->minimum;
        m_Maximum = m_Envelope->maximum;
    }
    m_ExtremesFound = true;
}

size_t SampledSeries::size() const { return size_t(m_Values.size()); }

QPointF SampledSeries::sample(size_t i) const
{
    return QPointF(m_Times.TimeOf(qint64(i) * m_Step), m_Values[int(i)] + m_Offset);
}

QRectF SampledSeries::boundingRect() const
{
    if (m_Values.isEmpty())
        return QRectF(1.0, 1.0, -2.0, -2.0); // Qwt's invalid rectangle: nothing to scale to
    // Extremes already given or found spare a pass over all the values.
    if (!m_ExtremesFound)
        FindBlockExtremes();
    const double first = sample(0).x();
    const double last = sample(size_t(m_Values.size() - 1)).x();
    return QRectF(first, m_Minimum + m_Offset, last - first, m_Maximum - m_Minimum);
}

// Covers first up to but not including last: whole blocks come from the envelope, the ends are
// scanned. If BLOCK were 8, 5 to 30 would scan 5 to 7, take blocks 1 and 2, and scan 24 to 29. An
// empty range gives plus and minus infinity.
std::pair<double, double> SampledSeries::Extremes(qint64 first, qint64 last) const
{
    FindBlockExtremes();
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
    // No whole block lies inside the range, so its values are read directly.
    if (firstWhole >= lastWhole) {
        scan(first, last);
    } else {
        scan(first, firstWhole * BLOCK);
        for (qint64 block = firstWhole; block < lastWhole; ++block) {
            low = std::min(low, m_Envelope->blockMinimum[int(block)]);
            high = std::max(high, m_Envelope->blockMaximum[int(block)]);
        }
        scan(lastWhole * BLOCK, last);
    }
    return {low + m_Offset, high + m_Offset};
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
