#include <Sismara/lumbar2004/LumbarSpineModel2004.h>

#include "BandLimitedResampler.h"

#include <Tremdex/ParallelWork.h>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {
namespace lumbarspine2004 {

namespace {

// The exponent of the sixth-power sums, 0.16666666666666666.
constexpr double SIXTH = 1.0 / 6.0;

// Weights of the recurrent network, 1-based as the standard prints them: rows 1-4 past
// outputs y[t-1] ... y[t-4], rows 5-12 past inputs u[t-1] ... u[t-8], row 13 the bias;
// columns the hidden units 1-7.
constexpr double W[14][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.0013, 0.01841, -0.00336, 0.01471, 0.00174, 0.00137, 0.00145},
    {0, -0.00646, -0.00565, -0.00539, 0.01544, -0.00542, 0.00381, 0.00497},
    {0, -0.00091, -0.02073, 0.00708, -0.00091, 0.00255, -0.00216, 0.01001},
    {0, 0.00898, -0.02626, 0.00438, -0.00595, -0.00774, -0.00034, 0.01283},
    {0, 0.00201, 0.00579, 0.0033, -0.00065, -0.00459, -0.00417, -0.00468},
    {0, 0.00158, 0.00859, 0.00166, 0.0049, -0.00546, 0.00057, -0.00797},
    {0, 0.00361, 0.0049, 0.00452, 0.00079, -0.00604, -0.00638, -0.00529},
    {0, 0.00167, -0.00098, 0.00743, 0.00795, -0.01095, 0.00627, -0.00341},
    {0, -0.00078, -0.00261, 0.00771, 0.006, -0.00908, 0.00504, 0.00135},
    {0, -0.00405, -0.0021, 0.0052, 0.00176, -0.00465, -0.00198, 0.00451},
    {0, -0.00563, 0.00218, -0.00105, 0.00195, 0.00296, -0.0019, 0.00306},
    {0, -0.00372, 0.00037, -0.00045, -0.00197, 0.00289, -0.00448, 0.00216},
    {0, -0.31088, -0.95883, -0.67105, 0.14423, 0.04063, 0.07029, 1.033}};

// Output weights of the hidden units 1-7, then the output bias.
constexpr double V[9] = {0, 57.96539, 52.32773, 49.78227, 53.16885, 56.02619, -27.7955, 72.34446, 21.51959};

// The mean of value(0) ... value(n - 1), 0 when n < 1. A second pass over what is left once
// the first mean is taken out removes the rounding of the first sum, which a large constant
// (gravity) would otherwise leave in the series as a small one.
template <typename Value>
double MeanOf(qint64 n, const Value& value)
{
    if (n < 1)
        return 0.0;
    double sum = 0.0;
    for (qint64 i = 0; i < n; ++i)
        sum += value(i);
    const double mean = sum / static_cast<double>(n);
    double rest = 0.0;
    for (qint64 i = 0; i < n; ++i)
        rest += value(i) - mean;
    return mean + rest / static_cast<double>(n);
}

// Number of samples d[1], d[1 + k], ... the horizontal recurrence overwrites its inputs with.
int HorizontalWritten(int count, int factor)
{
    return count > 19 ? static_cast<int>((static_cast<qint64>(count) - 20) / factor) + 1 : 0;
}

// `response` made `size` zeros, as fill(0.0, size) makes it, a piece at a time: a full shift's
// response is tens of megabytes of fresh memory, whose page faults take a good part of a second.
// Its storage is kept.
void ZeroedInPieces(QVector<double>& response, int size, const tremdex::ComputationProgress& progress)
{
    response.clear();
    response.reserve(size);
    tremdex::ForEachPiece(progress, size, 32, [&response](qint64, qint64 end) { response.resize(int(end)); });
}

} // namespace

bool AcceptsSamplingRate(double samplingFrequency)
{
    // An infinite rate has no sample period, and its factor would not fit an int.
    return std::isfinite(samplingFrequency) && samplingFrequency >= MODEL_RATE;
}

int DecimationFactor(double samplingFrequency)
{
    if (!AcceptsSamplingRate(samplingFrequency))
        return 0;
    return static_cast<int>(std::trunc(samplingFrequency / MODEL_RATE));
}

bool TakesEveryKthSample(double samplingFrequency)
{
    return DecimationFactor(samplingFrequency) >= 1 && std::fmod(samplingFrequency, MODEL_RATE) == 0.0;
}

int ModelRateLength(int count, double samplingFrequency)
{
    if (count < 1 || !AcceptsSamplingRate(samplingFrequency))
        return 0;
    return static_cast<int>(std::floor((count - 1) * MODEL_RATE / samplingFrequency)) + 1;
}

QVector<double> ResampleToModelRate(const QVector<double>& samples, int count, double samplingFrequency)
{
    QVector<double> series;
    ResampleToModelRate(samples, count, samplingFrequency, series, 1, tremdex::ComputationProgress());
    return series;
}

void ResampleToModelRate(const QVector<double>& samples, int count, double samplingFrequency, QVector<double>& series,
                         int threads, const tremdex::ComputationProgress& progress)
{
    if (samples.size() < count || ModelRateLength(count, samplingFrequency) == 0) {
        series.clear();
        return;
    }
    // Both models hold for 160 Hz only, and taking every k-th sample of another rate would
    // run them on a faster clock (1000 Hz every sixth: 166.7 Hz) with the content above
    // 80 Hz folded into their band. The resampler's Blackman-windowed sinc (16 zero
    // crossings a side, cut-off 0.9 x 80 Hz) keeps the pass band flat within 4e-4
    // (+-0.003 dB) up to 60 Hz, halves 72 Hz and is 75 dB down from 88 Hz on: what still
    // folds lands above 72 Hz, far above the models' resonances of a few hertz.
    // The ends are padded by odd reflection: the models start from the first value (the
    // horizontal one holds it for twenty steps), which must not carry the ringing of a
    // window cut short.
    BandLimitedResampler(samplingFrequency, MODEL_RATE, BandLimitedResampler::Ends::OddReflection)
        .Resample(samples.constData(), count, series, threads, progress);
    series.resize(ModelRateLength(count, samplingFrequency));
}

QVector<double> HorizontalResponse(const QVector<double>& samples, int count, int factor, double mean)
{
    QVector<double> response;
    HorizontalResponse(samples, count, factor, response, mean, tremdex::ComputationProgress());
    return response;
}

double HorizontalInputMean(const QVector<double>& samples, int count, int factor)
{
    if (factor < 1 || count < 1 || samples.size() < count)
        return 0.0;
    const double* d = samples.constData();
    const int written = HorizontalWritten(count, factor);
    return MeanOf(written + 1, [d, factor](qint64 i) { return i == 0 ? d[0] : d[1 + (i - 1) * factor]; });
}

void HorizontalResponse(const QVector<double>& samples, int count, int factor, QVector<double>& response, double mean,
                        const tremdex::ComputationProgress& progress)
{
    if (factor < 1 || count < 0) {
        response.clear();
        return;
    }
    const int length = count / factor + 1;
    if (samples.size() < count || count == 0) {
        response.fill(0.0, length);
        return;
    }

    // u: the first sample twenty times, then d[1], d[1 + k], ... overwriting from u[1]; the
    // entries after the twentieth that no sample reaches are 0 (the recurrence's last step
    // reads one of them). Read from the samples with a stride, not copied; `mean` is taken out
    // of the samples, not of the entries no sample reaches.
    const int written = HorizontalWritten(count, factor);
    const double* d = samples.constData();
    const double first = d[0] - mean;
    const auto u = [d, first, written, factor, mean](int m) {
        if (m >= 1 && m <= written)
            return d[1 + static_cast<qint64>(m - 1) * factor] - mean;
        return m < 20 ? first : 0.0;
    };

    // Up to two values more than the response keeps (factors of 11 and more): the
    // recurrence needs them as its own past, the response stops at `length`. Zeros in fresh
    // memory a piece at a time (a value with its page fault some 32 units of work).
    ZeroedInPieces(response, std::max(length, written + 2), progress.Stage(0.0, 0.2));
    double* y = response.data();
    double u0 = u(0);
    double u1 = u(1);
    // A step, five products in a chain and a sample read with a stride (a miss of the cache),
    // some 8 units of work; a full shift at 1 kHz has 29 million.
    tremdex::ForEachPiece(progress.Stage(0.2, 1.0), written, 8, [&](qint64 firstStep, qint64 endStep) {
        for (int j = int(firstStep); j < int(endStep); ++j) {
            const double u2 = u(j + 2);
            y[j + 2] = 1.957115 * y[j + 1] - 0.963949 * y[j] + 0.0192752 * u2 + 0.00433451 * u1 - 0.0167763 * u0;
            u0 = u1;
            u1 = u2;
        }
    });
    response.resize(length);
}

QVector<double> VerticalResponse(const QVector<double>& samples, int count, int factor, double mean)
{
    QVector<double> response;
    VerticalResponse(samples, count, factor, response, mean, tremdex::ComputationProgress());
    return response;
}

double VerticalInputMean(const QVector<double>& samples, int count, int factor)
{
    if (factor < 1 || count < 1 || samples.size() < count)
        return 0.0;
    const double* d = samples.constData();
    const qint64 inputs = count / factor + (count % factor != 0 ? 1 : 0);
    return MeanOf(inputs, [d, factor](qint64 i) { return d[i * factor]; });
}

void VerticalResponse(const QVector<double>& samples, int count, int factor, QVector<double>& response, double mean,
                      const tremdex::ComputationProgress& progress)
{
    if (factor < 1 || count < 0) {
        response.clear();
        return;
    }
    const int inputs = count / factor + (count % factor != 0 ? 1 : 0);
    const int length = 1 + inputs;
    if (samples.size() < count || count == 0) {
        response.fill(0.0, length);
        return;
    }

    // u[0] = d[0], u[i + 1] = d[i k], less `mean`: read from the samples with a stride, not
    // copied.
    const double* d = samples.constData();
    const auto u = [d, factor, mean](int t) {
        return (t == 0 ? d[0] : d[static_cast<qint64>(t - 1) * factor]) - mean;
    };

    ZeroedInPieces(response, length, progress.Stage(0.0, 0.05));
    double* y = response.data();
    // A step: seven hidden units of twelve products and a tanh each, some 32 units of work.
    tremdex::ForEachPiece(progress.Stage(0.05, 1.0), std::max(0, length - 9), 32, [&](qint64 firstStep, qint64 endStep) {
    for (int t = 9 + int(firstStep); t < 9 + int(endStep); ++t) {
        // The eight past inputs u[t - 1] ... u[t - 8], rows 5 to 12.
        double past[13];
        for (int i = 5; i <= 12; ++i)
            past[i] = u(t - i + 4);
        double output = V[8];
        for (int j = 1; j <= 7; ++j) {
            double x = W[13][j];
            for (int i = 1; i <= 4; ++i)
                x += W[i][j] * y[t - i];
            for (int i = 5; i <= 12; ++i)
                x += W[i][j] * past[i];
            // (e^x - e^-x) / (e^x + e^-x), without the overflow of the quotient for large |x|.
            output += V[j] * std::tanh(x);
        }
        y[t] = output;
    }
    });
}

double AccelerationDose(const QVector<double>& response)
{
    const int n = response.size();
    double sum = 0.0;
    int start = 0;
    for (int j = 1; j + 1 < n; ++j) {
        const double here = response[j];
        const double next = response[j + 1];
        if (!((here > 0 && next < 0) || (here < 0 && next > 0)))
            continue;
        // The half-wave that ends here has the sign of x[j]: its peak is its extreme.
        const auto first = response.cbegin() + start;
        const auto last = response.cbegin() + j + 1;
        const double peak = here < 0 ? *std::min_element(first, last) : *std::max_element(first, last);
        sum += std::pow(std::abs(peak), 6);
        start = j + 1;
    }
    return std::pow(sum, SIXTH);
}

QMap<int, double> Summarise(const QVector<double>& response)
{
    double squares = 0.0;
    double peak = 0.0;
    for (const double value : response) {
        squares += value * value;
        peak = std::max(peak, std::abs(value));
    }
    const double rms = std::sqrt(squares / response.size());
    QMap<int, double> summary;
    summary.insert(SUMMARY_RMS, rms);
    summary.insert(SUMMARY_PEAK, peak);
    summary.insert(SUMMARY_CREST_FACTOR, peak / rms);
    summary.insert(SUMMARY_DOSE, AccelerationDose(response));
    return summary;
}

double StaticCompressionDose(double doseX, double doseY, double doseZ, double dailyExposure, double measuredDuration)
{
    const double f = std::pow(dailyExposure / measuredDuration, SIXTH);
    return std::pow(std::pow(0.015 * f * doseX, 6) + std::pow(0.035 * f * doseY, 6) + std::pow(0.032 * f * doseZ, 6),
                    SIXTH);
}

double RiskFactor(double staticCompressionDose, double daysPerYear, double years, double ageAtStart)
{
    double sum = 0.0;
    const double daily = std::pow(daysPerYear, SIXTH) * staticCompressionDose;
    for (double i = 1; i <= years; ++i)
        sum += std::pow(daily / (6.75 - 0.066 * (ageAtStart + i) - 0.25), 6);
    return std::pow(sum, SIXTH);
}

} // namespace lumbarspine2004
} // namespace sismara
} // namespace quor
} // namespace dorvan
