#pragma once

#include <Tremdex/ParallelWork.h>
#include <Tremdex/TremdexExport.h>

#include <QString>
#include <QVector>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class WindowFilterCalculatorImpl;

// Multiplies samples by a window function before they are transformed.
//
// Two forms: `Calculate` uses the periodic window (x = 2 pi i / N) divided by its coherent
// gain, so a sinusoid keeps its amplitude in the spectrum; `CalculateWindow` and
// `ApplyWindow` use the symmetric window (x = 2 pi i / (N - 1)) without normalisation, as the
// power spectral densities need it. A window of one sample is {1} in both forms.
class TREMDEX_EXPORT WindowFilterCalculator
{
public:
    enum FilterWindowType
    {
        NO_WINDOW = 0,
        HANNING = 1,
        HAMMING = 2,
        BLACKMAN = 3,
        EXACT_BLACKMAN = 4,
        BLACKMAN_HARRIS = 5, // four terms
        FLAT_TOP = 6
    };

    explicit WindowFilterCalculator(FilterWindowType type = NO_WINDOW);
    ~WindowFilterCalculator();

    WindowFilterCalculator(const WindowFilterCalculator&) = delete;
    WindowFilterCalculator& operator=(const WindowFilterCalculator&) = delete;

    // The samples multiplied by the periodic window of `type` divided by its coherent gain
    // (the window's mean). NO_WINDOW stands for the stored type; a type that names no
    // window leaves the samples as they are.
    QVector<double> Calculate(const QVector<double>& samples, FilterWindowType type) const;
    // The same through the piece loop (ParallelWork.h): `progress` is told how far it is and
    // asked every millisecond or so of work; a cancel throws ComputationStopped.
    QVector<double> Calculate(const QVector<double>& samples, FilterWindowType type,
                              const ComputationProgress& progress) const;
    // `Calculate` applied to each channel in order.
    QVector<QVector<double>> Calculate(const QVector<QVector<double>>& channels, FilterWindowType type) const;

    // `count` values of the symmetric, unnormalised window of `type`; all ones for a type
    // that names no window, NO_WINDOW included.
    QVector<double> CalculateWindow(int count, FilterWindowType type) const;

    // The samples multiplied by `CalculateWindow(samples.size(), type)`; that window is
    // kept and returned by `GetWindow`.
    QVector<double> ApplyWindow(const QVector<double>& samples, FilterWindowType type);

    // The window of the last `ApplyWindow`; empty before.
    const QVector<double>& GetWindow() const;

    void SetWindowType(FilterWindowType type);

    // "Hanning", "Hamming", "Blackman", "Exact Blackman", "Blackman-Harris", "Flattop";
    // empty for any other value.
    static QString GetWindowTypeName(FilterWindowType type);

private:
    std::unique_ptr<WindowFilterCalculatorImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
