#pragma once

#include <Tremdex/TremdexExport.h>
#include <Utils/ComputationProgress.h>

#include <QVector>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class ButterworthFilterCalculatorImpl;

// Band-limits samples with a Butterworth band-pass filter: one forward pass from rest.
class TREMDEX_EXPORT ButterworthFilterCalculator
{
public:
    // The defaults stand in for an order of 0 and for cut-offs of exactly 0.0 in `Calculate`.
    explicit ButterworthFilterCalculator(int order = 0, double lowCutOff = 0.0, double highCutOff = 0.0);
    ~ButterworthFilterCalculator();

    ButterworthFilterCalculator(const ButterworthFilterCalculator&) = delete;
    ButterworthFilterCalculator& operator=(const ButterworthFilterCalculator&) = delete;

    // The samples filtered by the band-pass of `order` between the cut-offs (Hz) at the
    // sampling frequency (Hz; a fractional rate is truncated by the caller). Checks, in this
    // order, 0 < order, order <= 9, low > 0, high > 0 and low < high; the first that fails
    // is logged and gives an empty vector.
    QVector<double> Calculate(const QVector<double>& samples, int samplingFrequency, int order, double lowCutOff,
                              double highCutOff) const;
    // `Calculate` on `count` samples in place, for buffers that are no QVector. The same checks
    // and log lines; false, with the samples untouched, where `Calculate` gives an empty vector.
    bool CalculateInPlace(double* samples, qint64 count, int samplingFrequency, int order, double lowCutOff,
                          double highCutOff) const;
    // The same a piece at a time (the same bits), `progress` told the fraction filtered and
    // asked after each piece: a cancel throws ComputationStopped, the rest left unfiltered.
    bool CalculateInPlace(double* samples, qint64 count, int samplingFrequency, int order, double lowCutOff,
                          double highCutOff, const kel::utils::ComputationProgress& progress) const;
    // What `CalculateInPlace` gives for `count` samples of the constant 1: the filter's step
    // response from rest. The filter being linear, a constant c added to the samples adds c
    // times it to the output. Not counted among the band-limited samples.
    bool StepResponse(double* response, qint64 count, int samplingFrequency) const;
    // The same response worked out `stretch` values at a time and handed to `take(values, first,
    // count)` until it answers false (the bits of StepResponse): no buffer of its length is
    // held. Counted among the step-response samples as they are worked out.
    bool StepResponseInStretches(int samplingFrequency, qint64 stretch,
                                 const std::function<bool(const double*, qint64, qint64)>& take) const;
    // `Calculate` applied to each channel in order; a failed channel gives an empty vector.
    QVector<QVector<double>> Calculate(const QVector<QVector<double>>& channels, int samplingFrequency, int order,
                                       double lowCutOff, double highCutOff) const;

    void SetParameters(int order, double lowCutOff, double highCutOff);

    // Whether `Calculate` filters with this setting (no 0 standing for a default): the checks
    // above, nothing logged.
    static bool Accepts(int order, double lowCutOff, double highCutOff);
    // How many samples the calculators of the process have band-limited so far: an analysis
    // that must band-limit each sample once can be checked to do so.
    static qint64 FilteredSampleCount();
    // How many step-response samples StepResponse has computed so far: each such response is a
    // buffer held while it serves, up to an axis' length.
    static qint64 StepResponseSampleCount();

private:
    // Puts the stored defaults in for 0s and checks the setting, logging the first fault.
    bool Checked(int& order, double& lowCutOff, double& highCutOff) const;

    std::unique_ptr<ButterworthFilterCalculatorImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
