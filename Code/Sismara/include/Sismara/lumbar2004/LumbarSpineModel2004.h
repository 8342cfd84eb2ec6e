#pragma once

#include <Sismara/SismaraExport.h>
#include <Utils/ComputationProgress.h>

#include <QMap>
#include <QVector>

#include <functional>

namespace dorvan {
namespace quor {
namespace sismara {
namespace lumbarspine2004 {

// The computations of ISO 2631-5:2004 (vibration containing multiple shocks) behind
// WBISO26315_2004, each on plain series so that it can be checked on its own.

// Both response models run at 160 values per second.
constexpr double MODEL_RATE = 160.0;

// Whether the models can run on a recording sampled at `samplingFrequency`: a finite rate of
// 160 per second or more. The one rule by which a recording is refused, wherever it is asked.
SISMARA_EXPORT bool AcceptsSamplingRate(double samplingFrequency);

// k = trunc(fs / 160), the step between the samples that feed the models where fs is a
// whole multiple of 160 (see TakesEveryKthSample). 0 for a rate the models refuse
// (AcceptsSamplingRate).
SISMARA_EXPORT int DecimationFactor(double samplingFrequency);

// True where fs is a whole multiple of 160: every k-th sample is then a true 160 Hz series
// and feeds the models as it is, without anti-alias filtering. Any other rate of 160 or more
// is resampled to 160 Hz first (ResampleToModelRate).
SISMARA_EXPORT bool TakesEveryKthSample(double samplingFrequency);

// Number of values of a recording of `count` samples at `samplingFrequency` once resampled
// to 160 Hz: one per 1/160 s from 0 s up to the last sample's time, so that the series
// covers the recording's real duration. 0 for no sample or a rate the models refuse.
SISMARA_EXPORT int ModelRateLength(int count, double samplingFrequency);

// The first `count` samples band-limited below 80 Hz and resampled to exactly 160 Hz, value
// j at j / 160 s, ModelRateLength(count, fs) values. `samples` shorter than `count` (a
// direction the recording lacks) gives an empty series, which the models turn into zeros.
SISMARA_EXPORT QVector<double> ResampleToModelRate(const QVector<double>& samples, int count,
                                                   double samplingFrequency);
// The same into `series`, whose storage is reused, computed in ranges on up to `threads`
// threads with the same bits whatever their number. `progress` is told how far it is and
// asked every millisecond or two of work (from the calling thread): a cancel throws
// ComputationStopped, the series then incomplete.
SISMARA_EXPORT void ResampleToModelRate(const QVector<double>& samples, int count, double samplingFrequency,
                                        QVector<double>& series, int threads,
                                        const kel::utils::ComputationProgress& progress);

// Lumbar response to a horizontal (x or y) seat acceleration: the second-order recurrence
// of the standard over u = d[0] x 20, d[1], d[1 + k], d[1 + 2k], ... while 19 + m k < count,
// then 0 where no sample was written, with the response's first two values 0. The response has count / k + 1 values; a
// recording of 19 samples or fewer gives zeros only. For factors of 11 and more a few
// values can fall beyond that length; they are not kept. `samples` shorter than `count`
// (a direction the recording lacks) gives zeros. `mean` is taken out of every sample the
// recurrence reads (see HorizontalInputMean); the entries no sample reached stay 0.
SISMARA_EXPORT QVector<double> HorizontalResponse(const QVector<double>& samples, int count, int factor,
                                                  double mean = 0.0);
// The same into `response`, whose storage is reused. `progress` as for VerticalResponse.
SISMARA_EXPORT void HorizontalResponse(const QVector<double>& samples, int count, int factor, QVector<double>& response,
                                       double mean, const kel::utils::ComputationProgress& progress);

// The mean of the samples HorizontalResponse reads, d[0], d[1], d[1 + k], ...: taken out of
// them, a constant in the recording (an offset, gravity on a DC-coupled sensor) changes no
// response, where the recurrence would pass it through with a gain of 1 and the response
// never cross zero. 0 for `samples` shorter than `count` or no sample.
SISMARA_EXPORT double HorizontalInputMean(const QVector<double>& samples, int count, int factor);

// Lumbar response to the vertical (z) seat acceleration: the recurrent network of the
// standard (7 hidden units, 4 past outputs, 8 past inputs) over u = d[0], d[0], d[k],
// d[2k], ...; 1 + ceil(count / k) values, the first nine 0. `samples` shorter than
// `count` gives zeros. `mean` is taken out of every input (see VerticalInputMean).
SISMARA_EXPORT QVector<double> VerticalResponse(const QVector<double>& samples, int count, int factor,
                                                double mean = 0.0);
// The same into `response`, whose storage is reused. `progress` is told how far it is and
// asked every millisecond or two of work: a cancel throws ComputationStopped, the response
// then incomplete.
SISMARA_EXPORT void VerticalResponse(const QVector<double>& samples, int count, int factor, QVector<double>& response,
                                     double mean, const kel::utils::ComputationProgress& progress);

// The mean of the samples VerticalResponse reads, d[0], d[k], d[2k], ...: taken out of them,
// a constant in the recording changes no response, where the network would turn it into a
// large constant output that never crosses zero. 0 for `samples` shorter than `count` or no
// sample.
SISMARA_EXPORT double VerticalInputMean(const QVector<double>& samples, int count, int factor);

// Acceleration dose D = (sum of |peak|^6 over the response's half-waves)^(1/6). A half-wave
// ends at j when x[j] and x[j + 1] have opposite signs (a sample of exactly 0 never ends
// one); its peak is the extreme of its own samples, from the one after the previous end
// (the first sample for the first half-wave) up to x[j]. Samples after the last end do not
// count.
SISMARA_EXPORT double AccelerationDose(const QVector<double>& response);

// Keys of a response summary.
enum SummaryKey
{
    SUMMARY_RMS = 0,
    SUMMARY_PEAK = 1,
    SUMMARY_CREST_FACTOR = 2,
    SUMMARY_DOSE = 3
};

// RMS, peak (largest magnitude, 0 for an empty series), crest factor peak / RMS and
// acceleration dose of one response.
SISMARA_EXPORT QMap<int, double> Summarise(const QVector<double>& response);

// Daily static compression dose in MPa: ((0.015 f Dx)^6 + (0.035 f Dy)^6 + (0.032 f Dz)^6)^(1/6)
// with f = (td / tm)^(1/6), td the daily exposure and tm the measured duration, in seconds.
SISMARA_EXPORT double StaticCompressionDose(double doseX, double doseY, double doseZ, double dailyExposure,
                                            double measuredDuration);

// Risk factor R = (sum over i = 1 ... n of (N^(1/6) Sed / (6.75 - 0.066 (b + i) - 0.25))^6)^(1/6)
// for N days of exposure per year, n years and the age b at the start; 0 when n < 1.
SISMARA_EXPORT double RiskFactor(double staticCompressionDose, double daysPerYear, double years, double ageAtStart);

} // namespace lumbarspine2004
} // namespace sismara
} // namespace quor
} // namespace dorvan
