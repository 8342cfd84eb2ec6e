#pragma once

#include <Tremdex/TremdexExport.h>
#include <Tremdex/WindowFilterCalculator.h>

#include <QPointF>
#include <QVector>

#include <functional>
#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class SpectrumBuffer;
class SpectrumWorkspace;
class ThirdOctaveBandImpl;

// The spectrum engine of one channel: one-third-octave band amplitudes, and periodogram
// and Welch power spectral densities, either as narrow-band points or integrated into
// one-third-octave bands. Points are (frequency in Hz, value); a band's point carries its
// nominal centre frequency.
//
// Graph styles of the density operations: 0 the 43 bands, 1 the narrow-band points, any
// other value an empty list.
class TREMDEX_EXPORT ThirdOctaveBand
{
public:
    // An upper frequency of exactly 0 with an order above 0 becomes half the sampling
    // frequency (integer division). An order <= 0 means no band-pass filter.
    ThirdOctaveBand(const QVector<double>& samples, unsigned int samplingFrequency, int order, double lowerFrequency,
                    double upperFrequency, WindowFilterCalculator::FilterWindowType windowType);
    // The same over `count` samples that `read` writes to the buffer it is given (room for
    // `count` values) whenever they are needed: `Calculate` has them written straight into
    // its work buffer, so a caller whose samples are no single vector (a selection) builds
    // none. `read` must stay callable for the object's life.
    ThirdOctaveBand(qint64 count, std::function<void(double*)> read, unsigned int samplingFrequency, int order,
                    double lowerFrequency, double upperFrequency, WindowFilterCalculator::FilterWindowType windowType);
    // The same with `read(destination, first, length)` writing samples first .. first + length
    // at `destination`: the samples are then read a stretch at a time, by several threads, and
    // asks are taken between the pieces.
    ThirdOctaveBand(qint64 count, std::function<void(double*, qint64, qint64)> read, unsigned int samplingFrequency,
                    int order, double lowerFrequency, double upperFrequency,
                    WindowFilterCalculator::FilterWindowType windowType);
    ~ThirdOctaveBand();

    ThirdOctaveBand(const ThirdOctaveBand&) = delete;
    ThirdOctaveBand& operator=(const ThirdOctaveBand&) = delete;

    // Calculate and CalculatePSD take their long buffers (of the padded length, and of the
    // samples' for the density) from `workspace`, which keeps them for the next calculation:
    // the results are the same, bit for bit. The workspace must outlive those calls and serve
    // no other calculation meanwhile. Null, as at first: buffers of their own, let go on return.
    void SetWorkspace(SpectrumWorkspace* workspace);

    // Calculate, CalculatePSD, ApplyWelchPSD and CalculateWelchPSD each have a form that takes
    // the computation's progress: it is told the fraction done (0 to 1) between their steps and
    // after every piece of their long loops and transforms (a millisecond or two of work on one
    // thread), and asked there; a cancel throws ComputationStopped. Where memory runs short,
    // or a result would not fit in a vector, Calculate, CalculatePSD and ApplyWelchPSD with a
    // progress throw (std::bad_alloc, std::length_error) after the log says why; the forms
    // without one give an empty result then, and run to their end.

    // The 50 amplitude bands, labelled with their nominal centres 0.02 .. 1600 Hz: the samples
    // band-limited (when the filter setting is complete), windowed by the normalised periodic
    // window, and each band valued by the RMS of the content between its exact base-ten edges
    // 10^((n -+ 1/2)/10) Hz (lower edge included, upper excluded): the square root of the
    // power of the bins in the band, 2|X_k|^2 / (N P) for N samples zero-padded to P, divided by
    // the window's mean square. A tone alone in its band reads its RMS, and broadband content
    // reads the same whatever the length, the padding or the window. Bands whose centre lies
    // outside [lower, upper] are 0. Also kept as the band list.
    QVector<QPointF> Calculate();
    QVector<QPointF> Calculate(const ComputationProgress& progress);

    // P, the power of two that `Calculate` pads `samples` samples to (0 for none).
    static qint64 PaddedLength(qint64 samples);
    // The bands of `Calculate` from `transformed`: P samples, of which the first `samples` are
    // the band-limited samples multiplied by factors whose mean square is `windowPower` (1
    // without a window), zero-padded, after Forward(false); none (a band limit that left no
    // samples) gives bands that all read 0. `lowerFrequency` and `upperFrequency` are the band
    // limit as `Calculate` uses it (an upper 0 already replaced), bands with a centre outside
    // reading 0. For a caller that needs the band-limited samples for more than the bands:
    // `Calculate` is this on a buffer of its own. The bins are read a piece at a time (a full
    // shift's 14 M bins are some 0.1 s on one core), reported to `progress` and asked between.
    static QVector<QPointF> AmplitudeBands(const SpectrumBuffer* transformed, qint64 samples, double windowPower,
                                           unsigned int samplingFrequency, double lowerFrequency,
                                           double upperFrequency, int threads, const ComputationProgress& progress);

    // Periodogram of the stored, unfiltered samples through the symmetric window of the
    // stored type. `scale` has no effect.
    QVector<QPointF> CalculatePSD(bool scale, int graphStyle);
    QVector<QPointF> CalculatePSD(bool scale, int graphStyle, const ComputationProgress& progress);

    // Welch density of the stored, unfiltered samples: segments of `segmentLength` samples,
    // `overlap` of them shared by neighbours, each without its own mean through the symmetric
    // window of the stored type; at most `averages` segments (<= 0: all that fit). `scale` has no effect.
    QVector<QPointF> ApplyWelchPSD(int segmentLength, int overlap, int averages, bool scale, int graphStyle);
    QVector<QPointF> ApplyWelchPSD(int segmentLength, int overlap, int averages, bool scale, int graphStyle,
                                   const ComputationProgress& progress);

    // Periodogram of `samples` through `window` (at least as many values as samples),
    // zero-padded to a power of two: 2|X_k|^2 / (fs sum w^2), halved at 0 and fs/2.
    // Empty when there are no samples, fs <= 0, or the window is short or all zeros.
    QVector<QPointF> CalculatePSD3(const QVector<double>& samples, const QVector<double>& window,
                                   double samplingFrequency, int graphStyle);

    // Welch density: the periodograms of the segments starting at 0, L - O, 2(L - O), ...,
    // each without its own mean, averaged (a drifting zero leaves the densities as they are
    // without it). Empty when there are no samples, fs <= 0, L < 1, fewer samples than L,
    // O >= L, or the window is shorter than L or all zeros.
    QVector<QPointF> CalculateWelchPSD(const QVector<double>& samples, const QVector<double>& window,
                                       double samplingFrequency, int segmentLength, int overlap, int averages,
                                       int graphStyle);
    QVector<QPointF> CalculateWelchPSD(const QVector<double>& samples, const QVector<double>& window,
                                       double samplingFrequency, int segmentLength, int overlap, int averages,
                                       int graphStyle, const ComputationProgress& progress);

    // The result of the last `Calculate`; empty before.
    QVector<QPointF> GetThirdOctaveBand();

    int GetLowerFrequency() const;
    int GetUpperFrequency() const;
    int GetOrder() const;
    WindowFilterCalculator::FilterWindowType GetWindowType();

private:
    std::unique_ptr<ThirdOctaveBandImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
