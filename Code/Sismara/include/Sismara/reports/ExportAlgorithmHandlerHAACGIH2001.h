#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The report of hand-arm vibration after ACGIH (2001): the weighted-acceleration report with the
// total daily exposure duration under the summaries, in every report that holds its part.
class SISMARA_EXPORT ExportAlgorithmHandlerHAACGIH2001 : public ExportAlgorithmHandlerWeightedAcceleration
{
public:
    ExportAlgorithmHandlerHAACGIH2001(RawDataView* raw, FFTDataView* fft, PSDDataView* psd, WeightedAccelerometerBasedView* view);
    ~ExportAlgorithmHandlerHAACGIH2001() override;

protected:
    QString GetAlgorithmText(const QString& separator) override;
    QString GetAlgorithmHTML(QPrinter* printer) override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
