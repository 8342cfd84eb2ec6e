#pragma once

#include <Tremdex/ParallelWork.h>

#include <QVector>

#include <vector>

namespace dorvan {
namespace quor {
namespace sismara {

// Changes the sampling rate of a series by band-limited interpolation: every output sample is
// a weighted sum of the input samples around its time, the weights a Blackman-windowed sinc
// whose cut-off lies at 0.45 times the lower of the two rates. Content below that cut-off
// keeps its amplitude and phase; content the new rate cannot carry is removed before it could
// fold back. The weights of each output sample are scaled to sum to one, so a constant stays
// constant up to both ends.
//
// Output sample j lies at j / outputRate seconds, input sample i at i / inputRate; the output
// ends at the last input sample's time or just before it.
//
// With whole-number rates the output times fall on few positions between input samples, and
// the weights of each are worked out once, when the resampler is made: a resampler kept for
// many short series (the runs between a seat's shocks, millions on a full shift) costs each
// output its products and sums, at the ends as in the middle, whatever the series' length.
class BandLimitedResampler
{
public:
    // What the weights meet beyond the first and the last sample.
    enum class Ends
    {
        // Nothing: the weights of the samples that exist, scaled to sum to one.
        Renormalised,
        // The series mirrored about each end sample and turned upside down (2 x0 - x[-i]),
        // as scipy's filtfilt pads: the signal runs on through the end with its value and
        // slope, so a trend stays straight and a tone barely rings where the weights would
        // otherwise be cut short.
        OddReflection
    };

    BandLimitedResampler(double inputRate, double outputRate, Ends ends = Ends::Renormalised);

    // The output samples are independent of each other: they are computed in ranges on up to
    // `threads` threads (1: on the caller's), with the same bits whatever the number.
    QVector<double> Resample(const QVector<double>& samples, int threads = 1) const;

    // The same into `result`, whose storage is reused when it is large enough, through the piece
    // loop: `progress` is told how far it is and asked after every millisecond or two of work;
    // a cancel throws ComputationStopped, the result then incomplete.
    void Resample(const double* samples, qint64 n, QVector<double>& result, int threads,
                  const tremdex::ComputationProgress& progress) const;

private:
    // Weight of an input sample `distance` input samples away from the output time.
    double Weight(double distance) const;

    double m_InputRate;
    double m_OutputRate;
    Ends m_Ends;
    // Normalised cut-off, cycles per input sample times two (1 is the input's Nyquist rate).
    double m_Cutoff;
    // Half-width of the weights, in input samples.
    double m_HalfWidth;
    // Input samples on each side of an output's time that its weights reach, and the weights of
    // one output (2 * m_Reach + 1).
    int m_Reach;
    int m_Taps;
    // With whole-number rates: input and output rate, the number of positions an output time
    // takes between two input samples (0 otherwise), and for each position p (the output time
    // p / m_Phases of an input sample after input sample b) the weight of input sample
    // b - m_Reach + t at p * m_Taps + t: as Weight gives it in m_Weights, for outputs whose
    // weights reach past an end of the series, and scaled to sum to one in m_Scaled, for those
    // in the middle.
    qint64 m_WholeInputRate = 0;
    qint64 m_WholeOutputRate = 0;
    qint64 m_Phases = 0;
    std::vector<double> m_Weights;
    std::vector<double> m_Scaled;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
