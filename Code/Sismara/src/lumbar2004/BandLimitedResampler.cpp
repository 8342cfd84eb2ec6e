#include "BandLimitedResampler.h"

#include <Tremdex/ParallelWork.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

const double Pi = 3.14159265358979323846;

// Zero crossings of the sinc on each side: with the Blackman window this keeps the pass band
// flat to about 1e-4 and the stop band some 70 dB down.
const double ZeroCrossings = 16.0;

// Cut-off as a share of the lower rate's Nyquist frequency, leaving room for the transition.
const double CutoffShare = 0.9;

} // namespace

BandLimitedResampler::BandLimitedResampler(double inputRate, double outputRate, Ends ends)
    : m_InputRate(inputRate)
    , m_OutputRate(outputRate)
    , m_Ends(ends)
{
    m_Cutoff = CutoffShare * std::min(1.0, outputRate / inputRate);
    m_HalfWidth = ZeroCrossings / m_Cutoff;
    m_Reach = static_cast<int>(std::ceil(m_HalfWidth));
    m_Taps = 2 * m_Reach + 1;
    // With whole-number rates the output times repeat their position between input samples
    // every outputRate / gcd samples: the weights of each such phase are computed once.
    const bool wholeRates = inputRate > 0.0 && outputRate > 0.0 && inputRate == std::floor(inputRate) &&
                            outputRate == std::floor(outputRate) && outputRate <= 1.0e6 && inputRate <= 1.0e9;
    if (!wholeRates)
        return;
    m_WholeInputRate = static_cast<qint64>(inputRate);
    m_WholeOutputRate = static_cast<qint64>(outputRate);
    m_Phases = m_WholeOutputRate / std::gcd(m_WholeInputRate, m_WholeOutputRate);
    // Phase p: the output time lies p / phases of an input sample after input sample
    // floor(position); tap t weighs input sample floor(position) - reach + t. The weights as
    // Weight gives them, and scaled to sum to one.
    const std::size_t size = static_cast<std::size_t>(m_Phases * m_Taps);
    m_Weights.resize(size);
    m_Scaled.resize(size);
    for (qint64 p = 0; p < m_Phases; ++p) {
        const double fraction = static_cast<double>(p) / m_Phases;
        const std::size_t row = static_cast<std::size_t>(p * m_Taps);
        double sum = 0.0;
        for (int t = 0; t < m_Taps; ++t) {
            m_Weights[row + t] = Weight(fraction - (t - m_Reach));
            sum += m_Weights[row + t];
        }
        for (int t = 0; t < m_Taps; ++t)
            m_Scaled[row + t] = m_Weights[row + t] / sum;
    }
}

double BandLimitedResampler::Weight(double distance) const
{
    const double position = distance / m_HalfWidth;
    if (std::abs(position) >= 1.0)
        return 0.0;
    const double window = 0.42 + 0.5 * std::cos(Pi * position) + 0.08 * std::cos(2.0 * Pi * position);
    const double argument = Pi * m_Cutoff * distance;
    const double sinc = argument == 0.0 ? 1.0 : std::sin(argument) / argument;
    return sinc * window;
}

QVector<double> BandLimitedResampler::Resample(const QVector<double>& samples, int threads) const
{
    QVector<double> result;
    Resample(samples.constData(), samples.size(), result, threads, tremdex::ComputationProgress());
    return result;
}

void BandLimitedResampler::Resample(const double* x, qint64 n, QVector<double>& result, int threads,
                                    const tremdex::ComputationProgress& progress) const
{
    if (n == 0 || !(m_InputRate > 0.0) || !(m_OutputRate > 0.0)) {
        result.clear();
        return;
    }
    const qint64 count = static_cast<qint64>(std::floor((n - 1) * m_OutputRate / m_InputRate)) + 1;
    // Grown a piece at a time, asked between: the first write to fresh memory is a page fault,
    // and a full shift's output is some hundred megabytes of them (some 8 units of work a value).
    if (result.size() > count)
        result.resize(static_cast<int>(count));
    result.reserve(static_cast<int>(count));
    const qint64 kept = result.size();
    tremdex::ForEachPiece(progress.Stage(0.0, 0.1), count - kept, 8, [&result, kept](qint64, qint64 end) {
        result.resize(static_cast<int>(kept + end));
    });
    const double step = m_InputRate / m_OutputRate;
    const bool wholeRates = m_Phases > 0;
    const qint64 inputRate = m_WholeInputRate;
    const qint64 outputRate = m_WholeOutputRate;
    const qint64 phases = m_Phases;
    const int reach = m_Reach;
    const int taps = m_Taps;

    // The sample that tap `i` (an input index, possibly beyond an end) meets with odd
    // reflection: the series mirrored about each end sample and turned upside down; a series
    // shorter than the weights' reach mirrors its far end's sample.
    const auto reflected = [x, n](qint64 i) {
        if (i < 0)
            return 2.0 * x[0] - x[std::min(-i, n - 1)];
        if (i >= n)
            return 2.0 * x[n - 1] - x[std::max<qint64>(2 * (n - 1) - i, 0)];
        return x[i];
    };

    // An output weighs up to `taps` inputs (225 from 1 kHz to 160 Hz), a product and a sum each,
    // near the ends as in the middle.
    double* const out = result.data();
    tremdex::ParallelForEachPiece(threads, progress.Stage(0.1, 1.0), count, 2 * qint64(taps), [&](qint64 begin, qint64 end) {
        for (qint64 j = begin; j < end; ++j) {
            qint64 base;
            double fraction;
            if (wholeRates) {
                // Exact integer arithmetic: j * inputRate / outputRate.
                const qint64 numerator = j * inputRate;
                base = numerator / outputRate;
                fraction = static_cast<double>(numerator % outputRate) / outputRate;
            } else {
                const double position = j * step;
                base = static_cast<qint64>(std::floor(position));
                fraction = position - base;
            }
            const qint64 first = base - reach;
            const qint64 last = base + reach;
            double value = 0.0;
            if (wholeRates) {
                const qint64 phase = static_cast<qint64>(std::llround(fraction * phases)) % phases;
                const std::size_t row = static_cast<std::size_t>(phase * taps);
                if (first >= 0 && last < n) {
                    const double* weights = &m_Scaled[row];
                    const double* input = x + first;
                    for (int t = 0; t < taps; ++t)
                        value += weights[t] * input[t];
                } else {
                    // The phase's weights as Weight gives them, in the order and with the sums of
                    // the computation below: the same bits, without a cosine.
                    const double* weights = &m_Weights[row];
                    double sum = 0.0;
                    if (m_Ends == Ends::OddReflection) {
                        for (int t = 0; t < taps; ++t) {
                            value += weights[t] * reflected(first + t);
                            sum += weights[t];
                        }
                    } else {
                        const int from = static_cast<int>(std::max<qint64>(0, -first));
                        const int to = static_cast<int>(std::min<qint64>(taps - 1, n - 1 - first));
                        for (int t = from; t <= to; ++t) {
                            value += weights[t] * x[first + t];
                            sum += weights[t];
                        }
                    }
                    value = sum != 0.0 ? value / sum : 0.0;
                }
            } else if (m_Ends == Ends::OddReflection) {
                // Rates without a short period: every weight, those beyond the ends on the
                // mirrored samples.
                double sum = 0.0;
                for (qint64 i = first; i <= last; ++i) {
                    const double weight = Weight(fraction - (i - base));
                    value += weight * reflected(i);
                    sum += weight;
                }
                value = sum != 0.0 ? value / sum : 0.0;
            } else {
                // Rates without a short period: the weights of the samples that exist, scaled to
                // sum to one.
                double sum = 0.0;
                for (qint64 i = std::max<qint64>(0, first); i <= std::min(last, n - 1); ++i) {
                    const double weight = Weight(fraction - (i - base));
                    value += weight * x[i];
                    sum += weight;
                }
                value = sum != 0.0 ? value / sum : 0.0;
            }
            out[j] = value;
        }
    });
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
