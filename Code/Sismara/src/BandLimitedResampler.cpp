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

    // With whole-number rates the output times repeat their position between input samples
    // every outputRate / gcd samples: the weights of each such phase are computed once.
    const bool wholeRates = m_InputRate == std::floor(m_InputRate) && m_OutputRate == std::floor(m_OutputRate)
                            && m_OutputRate <= 1.0e6 && m_InputRate <= 1.0e9;
    const qint64 inputRate = wholeRates ? static_cast<qint64>(m_InputRate) : 0;
    const qint64 outputRate = wholeRates ? static_cast<qint64>(m_OutputRate) : 0;
    const qint64 phases = wholeRates ? outputRate / std::gcd(inputRate, outputRate) : 0;
    const int reach = static_cast<int>(std::ceil(m_HalfWidth));
    const int taps = 2 * reach + 1;
    std::vector<double> table;
    if (wholeRates) {
        // Phase p: the output time lies p / phases of an input sample after input sample
        // floor(position); tap t weighs input sample floor(position) - reach + t.
        table.resize(static_cast<std::size_t>(phases * taps));
        for (qint64 p = 0; p < phases; ++p) {
            const double fraction = static_cast<double>(p) / phases;
            double* weights = &table[static_cast<std::size_t>(p * taps)];
            double sum = 0.0;
            for (int t = 0; t < taps; ++t) {
                weights[t] = Weight(fraction - (t - reach));
                sum += weights[t];
            }
            for (int t = 0; t < taps; ++t)
                weights[t] /= sum;
        }
    }

    // An output weighs up to `taps` inputs (225 from 1 kHz to 160 Hz), a product and a sum each.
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
            if (wholeRates && first >= 0 && last < n) {
                const qint64 phase = static_cast<qint64>(std::llround(fraction * phases)) % phases;
                const double* weights = &table[static_cast<std::size_t>(phase * taps)];
                const double* input = x + first;
                for (int t = 0; t < taps; ++t)
                    value += weights[t] * input[t];
            } else if (m_Ends == Ends::OddReflection) {
                // Every weight, those beyond the ends on the mirrored samples; a series shorter
                // than the weights' reach mirrors its far end's sample.
                double sum = 0.0;
                for (qint64 i = first; i <= last; ++i) {
                    const double weight = Weight(fraction - (i - base));
                    double sample;
                    if (i < 0)
                        sample = 2.0 * x[0] - x[std::min(-i, n - 1)];
                    else if (i >= n)
                        sample = 2.0 * x[n - 1] - x[std::max<qint64>(2 * (n - 1) - i, 0)];
                    else
                        sample = x[i];
                    value += weight * sample;
                    sum += weight;
                }
                value = sum != 0.0 ? value / sum : 0.0;
            } else {
                // Near the ends, or at rates without a short period: the weights of the samples
                // that exist, scaled to sum to one.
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
