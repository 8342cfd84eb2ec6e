#pragma once

#include <Tremdex/TremdexExport.h>

#include <QString>
#include <QVector>

#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class PSDMethodCalculatorImpl;

// Names the two methods of estimating a power spectral density; the estimates themselves
// are computed by ThirdOctaveBand.
class TREMDEX_EXPORT PSDMethodCalculator
{
public:
    enum PSDMethodType
    {
        PERIODOGRAM = 1,
        WELCH = 2
    };

    explicit PSDMethodCalculator(PSDMethodType type = PSDMethodType(0));
    ~PSDMethodCalculator();

    PSDMethodCalculator(const PSDMethodCalculator&) = delete;
    PSDMethodCalculator& operator=(const PSDMethodCalculator&) = delete;

    // Always empty.
    QVector<double> Calculate(const QVector<double>& samples, PSDMethodType type) const;
    QVector<QVector<double>> Calculate(const QVector<QVector<double>>& channels, PSDMethodType type) const;

    void SetPSDMethodType(PSDMethodType type);

    // "Periodogram" for PERIODOGRAM, "Welsh" for WELCH (the name the program has always
    // shown and saved), empty for any other value.
    static QString GetPSDMethodName(PSDMethodType type);

private:
    std::unique_ptr<PSDMethodCalculatorImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
