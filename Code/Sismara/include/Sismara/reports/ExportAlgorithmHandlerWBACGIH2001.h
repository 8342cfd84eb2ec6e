#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The report of whole-body vibration after ACGIH (2001): the weighted-acceleration report with
// the total daily exposure duration (a section of its own) and the 8-hour threshold limit values
// of the one-third-octave bands (Table 4) under the summaries.
class SISMARA_EXPORT ExportAlgorithmHandlerWBACGIH2001 : public ExportAlgorithmHandlerWeightedAcceleration
{
public:
    ExportAlgorithmHandlerWBACGIH2001(RawDataView* raw, FFTDataView* fft, PSDDataView* psd, WeightedAccelerometerBasedView* view);
    ~ExportAlgorithmHandlerWBACGIH2001() override;

protected:
    QString GetAlgorithmText(const QString& separator) override;
    QString GetAlgorithmHTML(QPrinter* printer) override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
