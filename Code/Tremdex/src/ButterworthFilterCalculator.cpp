/*
 * Applies a Butterworth band-pass filter with parameters kept in the object or given per call. The
 * filtering methods first let Checked fill in zero arguments from the stored values and test the
 * result, then hand the samples to the shared filter functions. The step-response methods take the
 * stored values alone. Two process-wide counters record how many samples were passed to filtering
 * and to step responses.
 */
#include <Tremdex/ButterworthFilterCalculator.h>

#include "ButterworthFilterCalculatorImpl.h"

#include <Utils/DorvanAssert.h>
#include <Utils/IIRFilters.h>

#include <algorithm>
#include <atomic>

namespace dorvan {
namespace quor {
namespace tremdex {

using kel::utils::DorvanAssert;

namespace {

// Shared by all calculators and raised from const methods, hence atomic; the two count
// independently, so a step response does not show in the filtered total.
std::atomic<qint64> g_FilteredSamples{0};
std::atomic<qint64> g_StepResponseSamples{0};

} // namespace

ButterworthFilterCalculator::ButterworthFilterCalculator(int order, double lowCutOff, double highCutOff)
    : d(new ButterworthFilterCalculatorImpl)
{
    SetParameters(order, lowCutOff, highCutOff);
}

ButterworthFilterCalculator::~ButterworthFilterCalculator() = default;

// Replaces zeros through the references, so callers go on with the completed values: with 4, 20
// and 450 stored, a call with 0, 0 and 300 becomes 4, 20 and 300. A stored 0 stays 0 and fails, as
// do negative numbers and NaN. The tests stop at the first failure, so one call reports one
// problem.
bool ButterworthFilterCalculator::Checked(int& order, double& lowCutOff, double& highCutOff) const
{
    if (order == 0)
        order = d->order;
    if (lowCutOff == 0.0)
        lowCutOff = d->lowCutOff;
    if (highCutOff == 0.0)
        highCutOff = d->highCutOff;

    const QString where = QStringLiteral("ButterworthFilterCalculator::Calculate");
    return DorvanAssert(order > 0, where, QStringLiteral("The _order is invalid"), QString(), 0)
           && DorvanAssert(order <= 9, where, QStringLiteral("The _order is invalid (greater than 9)."), QString(), 0)
           && DorvanAssert(lowCutOff > 0.0, where, QStringLiteral("The _lf is invalid"), QString(), 0)
           && DorvanAssert(highCutOff > 0.0, where, QStringLiteral("The _lh is invalid"), QString(), 0)
           && DorvanAssert(lowCutOff < highCutOff, where, QStringLiteral("The _lh > lf"), QString(), 0);
}

QVector<double> ButterworthFilterCalculator::Calculate(const QVector<double>& samples, int samplingFrequency,
                                                       int order, double lowCutOff, double highCutOff) const
{
    if (!Checked(order, lowCutOff, highCutOff))
        return {};
    g_FilteredSamples += samples.size();
    return kel::utils::CreateButterworthFilter(kel::utils::Filter::BAND_PASS, order, lowCutOff, highCutOff,
                                               double(samplingFrequency), samples);
}

bool ButterworthFilterCalculator::CalculateInPlace(double* samples, qint64 count, int samplingFrequency, int order,
                                                   double lowCutOff, double highCutOff) const
{
    if (!Checked(order, lowCutOff, highCutOff))
        return false;
    // A negative count becomes 0; cast directly to size_t, -1 would turn into a huge length.
    g_FilteredSamples += std::max<qint64>(0, count);
    return kel::utils::CreateButterworthFilterInPlace(kel::utils::Filter::BAND_PASS, order, lowCutOff, highCutOff,
                                                      double(samplingFrequency), samples,
                                                      static_cast<std::size_t>(std::max<qint64>(0, count)));
}

bool ButterworthFilterCalculator::CalculateInPlace(double* samples, qint64 count, int samplingFrequency, int order,
                                                   double lowCutOff, double highCutOff,
                                                   const kel::utils::ComputationProgress& progress) const
{
    if (!Checked(order, lowCutOff, highCutOff))
        return false;
    g_FilteredSamples += std::max<qint64>(0, count);
    return kel::utils::CreateButterworthFilterInPlace(kel::utils::Filter::BAND_PASS, order, lowCutOff, highCutOff,
                                                      double(samplingFrequency), samples,
                                                      static_cast<std::size_t>(std::max<qint64>(0, count)), progress);
}

bool ButterworthFilterCalculator::StepResponse(double* response, qint64 count, int samplingFrequency) const
{
    int order = 0;
    double lowCutOff = 0.0;
    double highCutOff = 0.0;
    if (!Checked(order, lowCutOff, highCutOff))
        return false;
    g_StepResponseSamples += std::max<qint64>(0, count);
    // A constant input of 1.0 is the step, overwritten in place by its response; the buffer must
    // hold count values.
    std::fill(response, response + std::max<qint64>(0, count), 1.0);
    return kel::utils::CreateButterworthFilterInPlace(kel::utils::Filter::BAND_PASS, order, lowCutOff, highCutOff,
                                                      double(samplingFrequency), response,
                                                      static_cast<std::size_t>(std::max<qint64>(0, count)));
}

QVector<QVector<double>> ButterworthFilterCalculator::Calculate(const QVector<QVector<double>>& channels,
                                                                int samplingFrequency, int order, double lowCutOff,
                                                                double highCutOff) const
{
    // Each channel is checked on its own, so with bad parameters three channels give three empty
    // vectors, not an empty result.
    QVector<QVector<double>> result;
    result.reserve(channels.size());
    for (const QVector<double>& channel : channels)
        result.append(Calculate(channel, samplingFrequency, order, lowCutOff, highCutOff));
    return result;
}

// Same limits as Checked but without its defaults or assertions: order 0 is refused here, while
// Calculate takes it as the stored order. A changed limit has to change in both.
bool ButterworthFilterCalculator::Accepts(int order, double lowCutOff, double highCutOff)
{
    return order > 0 && order <= 9 && lowCutOff > 0.0 && highCutOff > 0.0 && lowCutOff < highCutOff;
}

bool ButterworthFilterCalculator::StepResponseInStretches(
    int samplingFrequency, qint64 stretch, const std::function<bool(const double*, qint64, qint64)>& take) const
{
    int order = 0;
    double lowCutOff = 0.0;
    double highCutOff = 0.0;
    if (!Checked(order, lowCutOff, highCutOff))
        return false;
    return kel::utils::ButterworthStepResponseInStretches(
        kel::utils::Filter::BAND_PASS, order, lowCutOff, highCutOff, double(samplingFrequency),
        static_cast<std::size_t>(std::max<qint64>(1, stretch)),
        [&take](const double* values, std::size_t first, std::size_t count) {
            // Counted before take decides, so a stretch for which it returns false is included.
            g_StepResponseSamples += qint64(count);
            return take(values, qint64(first), qint64(count));
        });
}

qint64 ButterworthFilterCalculator::StepResponseSampleCount()
{
    return g_StepResponseSamples.load();
}

qint64 ButterworthFilterCalculator::FilteredSampleCount()
{
    return g_FilteredSamples.load();
}

// Nothing is tested here; bad values show when a calculation runs Checked. The fields are plain,
// so no other thread may be calculating with this object meanwhile.
void ButterworthFilterCalculator::SetParameters(int order, double lowCutOff, double highCutOff)
{
    d->order = order;
    d->lowCutOff = lowCutOff;
    d->highCutOff = highCutOff;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
