#pragma once

#include <Utils/ComputationProgress.h>
#include <Utils/Filter.h>
#include <Utils/UtilsExport.h>

#include <QVector>

#include <boost/circular_buffer.hpp>

#include <cstddef>
#include <functional>

namespace dorvan {
namespace kel {
namespace utils {

// Recursive filters designed per call and run once, forward, from a zero state: no reverse
// pass, no padding, no matching of initial conditions. Frequencies and the sampling rate share
// one unit (Hz). `secondFrequency` is read only by band-pass and band-stop, which hand the
// design the band's centre (first + second) / 2 and width second - first. `order` is that of
// the low-pass prototype, 1 to 10: a band-pass or band-stop has twice as many poles.
//
// An upper edge at or above half the sampling rate means no upper limit: a low-pass then
// leaves the samples as they are, a band-pass is the high-pass of the same order at the lower
// edge and a band-stop the low-pass there.
//
// Refused, reported through DorvanAssert, with an empty vector returned or the output left
// unchanged: an unknown type, an order outside 1 to 10, a sampling rate not above 0, a cut-off
// or lower edge not above 0 or not below half the sampling rate, an upper edge not above the
// lower one, and for Chebyshev a ripple or attenuation not above 0 dB.
//
// Vector form: the filtered samples, as many as given; the caller's vector is untouched.
// Window form: filters the whole window from rest, oldest sample first, and writes the
// filtered newest sample to `output`; an empty window leaves `output` as it is. The caller's
// buffer is untouched, and nothing carries over to the next call.

UTILS_EXPORT QVector<double> CreateButterworthFilter(Filter::Type type, int order, double firstFrequency,
                                                     double secondFrequency, double samplingRate,
                                                     QVector<double> samples);
UTILS_EXPORT void CreateButterworthFilter(Filter::Type type, int order, double firstFrequency,
                                          double secondFrequency, double samplingRate,
                                          boost::circular_buffer<double> window, double& output);

// The vector form in place on `count` samples, for buffers that are no QVector (a full
// shift's transform buffer). False, with the samples untouched, when the design is refused.
UTILS_EXPORT bool CreateButterworthFilterInPlace(Filter::Type type, int order, double firstFrequency,
                                                 double secondFrequency, double samplingRate, double* samples,
                                                 std::size_t count);
// The same a piece at a time through the piece loop (ParallelWork.h), with the bits of the form
// above: `progress` is told the fraction filtered and asked after each piece, and a cancel
// throws ComputationStopped there, the samples from the next piece on left as they were.
// False only where the form above is, before any sample is touched.
UTILS_EXPORT bool CreateButterworthFilterInPlace(Filter::Type type, int order, double firstFrequency,
                                                 double secondFrequency, double samplingRate, double* samples,
                                                 std::size_t count, const ComputationProgress& progress);

// The step response from rest of the in-place form's filter, worked out `stretch` values at a
// time (the bits of the in-place form on as many ones) and handed to `take(values, first,
// count)`, values first .. first + count - 1, until `take` answers false: no buffer of the
// response's length is held. False, with nothing handed over, when the design is refused.
UTILS_EXPORT bool ButterworthStepResponseInStretches(
    Filter::Type type, int order, double firstFrequency, double secondFrequency, double samplingRate,
    std::size_t stretch, const std::function<bool(const double*, std::size_t, std::size_t)>& take);

// Bessel designs normalised for a group delay of 1 / (2 pi f) at DC, f being the cut-off.
UTILS_EXPORT QVector<double> CreateBesselFilter(Filter::Type type, int order, double firstFrequency,
                                                double secondFrequency, double samplingRate,
                                                QVector<double> samples);
UTILS_EXPORT void CreateBesselFilter(Filter::Type type, int order, double firstFrequency, double secondFrequency,
                                     double samplingRate, boost::circular_buffer<double> window,
                                     double& output);

// Chebyshev type I: equiripple pass band, the cut-off being its edge. The vector form uses a
// pass-band ripple of 0.01 dB.
UTILS_EXPORT QVector<double> CreateChebyshevIFilter(Filter::Type type, int order, double firstFrequency,
                                                    double secondFrequency, double samplingRate,
                                                    QVector<double> samples);
UTILS_EXPORT void CreateChebyshevIFilter(Filter::Type type, int order, double firstFrequency,
                                         double secondFrequency, double samplingRate,
                                         boost::circular_buffer<double> window, double& output, double rippleDb);

// Chebyshev type II: equiripple stop band, the cut-off being where the stop-band attenuation
// is first reached. The vector form uses an attenuation of 48 dB.
UTILS_EXPORT QVector<double> CreateChebyshevIIFilter(Filter::Type type, int order, double firstFrequency,
                                                     double secondFrequency, double samplingRate,
                                                     QVector<double> samples);
UTILS_EXPORT void CreateChebyshevIIFilter(Filter::Type type, int order, double firstFrequency,
                                          double secondFrequency, double samplingRate,
                                          boost::circular_buffer<double> window, double& output,
                                          double attenuationDb);

} // namespace utils
} // namespace kel
} // namespace dorvan
