/*
 * Designs a filter and applies it within a single call, for sample vectors, plain arrays and
 * ring-buffer windows. The public functions choose the family and its ripple or attenuation, and
 * the shared helpers pack the parameters, have the cascade designed and run the samples through
 * it. No design is kept between calls, so each call pays for its own. When a design is refused, a
 * vector function returns an empty vector, a bool function returns false and a window function
 * leaves its output as it was.
 */
#include <Utils/IIRFilters.h>

#include "FilterDesign.h"

#include <Utils/DorvanAssert.h>
#include <Utils/ParallelWork.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

using iir::Family;

// Butterworth and Bessel designs take no ripple or attenuation.
constexpr double Unset = std::numeric_limits<double>::quiet_NaN();

// The parameter block as the design reads it: slot 3 (low-pass, high-pass) or slot 4 (band-pass,
// band-stop) carries the Chebyshev ripple or attenuation; unused slots hold NaN, so a design
// that read one would show it.
iir::ParameterBlock Parameters(Filter::Type type, int order, double first, double second, double samplingRate,
                               double rippleOrAttenuation)
{
    iir::ParameterBlock block;
    block.fill(std::numeric_limits<double>::quiet_NaN());
    block[0] = samplingRate;
    block[1] = static_cast<double>(order);
    // The band edges are turned into the centre and width that the design expects: 40 and 60
    // become 50 and 20. Edges in the wrong order give a negative width, which the design refuses.
    // The other types do not read the second frequency.
    if (type == Filter::BAND_PASS || type == Filter::BAND_STOP) {
        block[2] = (first + second) * 0.5;
        block[3] = second - first;
        block[4] = rippleOrAttenuation;
    } else {
        block[2] = first;
        block[3] = rippleOrAttenuation;
    }
    return block;
}

// Builds the cascade and reports a refusal through DorvanAssert under the public function's name
// in `where`. Callers must not use the cascade when this returns false. An empty cascade can still
// be a success: it stands for a low-pass that lets everything through.
bool Design(Family family, const char* where, Filter::Type type, int order, double first, double second,
            double samplingRate, double rippleOrAttenuation, iir::BiquadCascade& cascade)
{
    // The order is checked before it becomes a double, so that no huge int reaches the design.
    if (!DorvanAssert(order >= 1 && order <= 10, where,
                      QStringLiteral("The filter's order must be between 1 and 10, not %1").arg(order)))
        return false;
    QString error;
    const bool ok = iir::DesignCascade(
        family, static_cast<int>(type), Parameters(type, order, first, second, samplingRate, rippleOrAttenuation),
        cascade, error);
    return DorvanAssert(ok, where, error);
}

// An empty result means either a refused design or an empty input, and the design is checked even
// when there are no samples.
QVector<double> FilterVector(Family family, const char* where, Filter::Type type, int order, double first,
                             double second, double samplingRate, double rippleOrAttenuation, QVector<double> samples)
{
    iir::BiquadCascade cascade;
    if (!Design(family, where, type, order, first, second, samplingRate, rippleOrAttenuation, cascade))
        return QVector<double>();
    // data() detaches a shared vector: the caller's copy keeps its samples.
    if (!samples.isEmpty())
        cascade.Process(samples.data(), static_cast<std::size_t>(samples.size()));
    return samples;
}

// Filters the whole window but hands back the newest value only, so the cost grows with the
// window's length on each call. The window is overwritten; the public functions take theirs by
// value, which leaves the caller's buffer alone.
void FilterWindow(Family family, const char* where, Filter::Type type, int order, double first, double second,
                  double samplingRate, double rippleOrAttenuation, boost::circular_buffer<double>& window,
                  double& output)
{
    iir::BiquadCascade cascade;
    if (!Design(family, where, type, order, first, second, samplingRate, rippleOrAttenuation, cascade))
        return;
    // With no newest sample to report, `output` keeps the value the caller gave it.
    if (window.empty())
        return;
    // A ring buffer may wrap around the end of its storage. linearize() rearranges it into one
    // contiguous run, oldest sample first, as Process() needs a plain array in time order.
    double* samples = window.linearize();
    cascade.Process(samples, window.size());
    output = samples[window.size() - 1];
}

} // namespace

QVector<double> CreateButterworthFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                                        double samplingRate, QVector<double> samples)
{
    return FilterVector(Family::Butterworth, "CreateButterworthFilter()", type, order, firstFrequency,
                        secondFrequency, samplingRate, Unset, std::move(samples));
}

// Overwrites the caller's array, but only once the design is accepted: on false the samples are
// untouched. With a count of 0 the pointer is not used.
bool CreateButterworthFilterInPlace(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                                    double samplingRate, double* samples, std::size_t count)
{
    iir::BiquadCascade cascade;
    if (!Design(Family::Butterworth, "CreateButterworthFilter()", type, order, firstFrequency, secondFrequency,
                samplingRate, Unset, cascade))
        return false;
    if (count > 0)
        cascade.Process(samples, count);
    return true;
}

// The same filter worked through in pieces, with `progress` handed to the loop over them. The
// return value speaks for the design alone.
bool CreateButterworthFilterInPlace(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                                    double samplingRate, double* samples, std::size_t count,
                                    const ComputationProgress& progress)
{
    iir::BiquadCascade cascade;
    if (!Design(Family::Butterworth, "CreateButterworthFilter()", type, order, firstFrequency, secondFrequency,
                samplingRate, Unset, cascade))
        return false;
    // Carries the filter's memory from one piece to the next. It must outlive the loop, and the
    // pieces have to run one after another in ascending order; a fresh state for each piece would
    // start a new transient at each boundary.
    iir::BiquadCascade::State state;
    // A section costs a sample some four units: five products and four sums, one after another.
    ForEachPiece(progress, qint64(count), 4 * cascade.Size(), [&](qint64 first, qint64 end) {
        // `end` is exclusive, so a piece from 1000 to 1500 filters 500 samples starting at samples
        // + 1000.
        cascade.Process(samples + first, std::size_t(end - first), state);
    });
    return true;
}

// Feeds an endless input of ones through the filter and passes the response to `take` one stretch
// at a time, with the index of the stretch's first value and its length. The response has no end
// of its own: the loop runs until `take` returns false, which still counts as success. The pointer
// refers to a buffer that the next stretch overwrites, so `take` must copy what it wants to keep.
bool ButterworthStepResponseInStretches(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                                        double samplingRate, std::size_t stretch,
                                        const std::function<bool(const double*, std::size_t, std::size_t)>& take)
{
    iir::BiquadCascade cascade;
    if (!Design(Family::Butterworth, "CreateButterworthFilter()", type, order, firstFrequency, secondFrequency,
                samplingRate, Unset, cascade))
        return false;
    iir::BiquadCascade::State state;
    // A stretch of 0 is raised to 1, since otherwise `first` would never advance. With a stretch
    // of 100, `take` sees starts of 0, 100, 200 and so on.
    std::vector<double> values(std::max<std::size_t>(1, stretch));
    for (std::size_t first = 0;; first += values.size()) {
        // Process() replaces the input with its output, so the ones have to be written again for
        // each stretch, while `state` carries on from the previous one.
        std::fill(values.begin(), values.end(), 1.0);
        cascade.Process(values.data(), values.size(), state);
        if (!take(values.data(), first, values.size()))
            return true;
    }
}

// `output` receives the filtered value of the window's newest sample.
void CreateButterworthFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                             double samplingRate, boost::circular_buffer<double> window, double& output)
{
    FilterWindow(Family::Butterworth, "CreateButterworthFilter()", type, order, firstFrequency, secondFrequency,
                 samplingRate, Unset, window, output);
}

QVector<double> CreateBesselFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                                   double samplingRate, QVector<double> samples)
{
    return FilterVector(Family::Bessel, "CreateBesselFilter()", type, order, firstFrequency, secondFrequency,
                        samplingRate, Unset, std::move(samples));
}

void CreateBesselFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                        double samplingRate, boost::circular_buffer<double> window, double& output)
{
    FilterWindow(Family::Bessel, "CreateBesselFilter()", type, order, firstFrequency, secondFrequency, samplingRate,
                 Unset, window, output);
}

// Uses the default ripple, whereas the window overload below takes it from its caller.
QVector<double> CreateChebyshevIFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                                       double samplingRate, QVector<double> samples)
{
    return FilterVector(Family::ChebyshevI, "CreateChebyshevIFilter()", type, order, firstFrequency,
                        secondFrequency, samplingRate, iir::DefaultRippleDb, std::move(samples));
}

// A ripple that is not a positive finite number is refused by the design, and `output` then stays
// unchanged.
void CreateChebyshevIFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                            double samplingRate, boost::circular_buffer<double> window, double& output,
                            double rippleDb)
{
    FilterWindow(Family::ChebyshevI, "CreateChebyshevIFilter()", type, order, firstFrequency, secondFrequency,
                 samplingRate, rippleDb, window, output);
}

QVector<double> CreateChebyshevIIFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                                        double samplingRate, QVector<double> samples)
{
    return FilterVector(Family::ChebyshevII, "CreateChebyshevIIFilter()", type, order, firstFrequency,
                        secondFrequency, samplingRate, iir::DefaultAttenuationDb, std::move(samples));
}

// Here the last parameter is the attenuation in the stop band, not a ripple in the pass band, so
// values suited to one Chebyshev family do not carry over to the other.
void CreateChebyshevIIFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                             double samplingRate, boost::circular_buffer<double> window, double& output,
                             double attenuationDb)
{
    FilterWindow(Family::ChebyshevII, "CreateChebyshevIIFilter()", type, order, firstFrequency, secondFrequency,
                 samplingRate, attenuationDb, window, output);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
