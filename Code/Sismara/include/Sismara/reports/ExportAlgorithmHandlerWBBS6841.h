#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The report of whole-body vibration after BS 6841: the weighted-acceleration report with the
// chosen application (a section of its own) under the summaries.
class SISMARA_EXPORT ExportAlgorithmHandlerWBBS6841 : public ExportAlgorithmHandlerWeightedAcceleration
{
public:
    ExportAlgorithmHandlerWBBS6841(RawDataView* raw, FFTDataView* fft, PSDDataView* psd, WeightedAccelerometerBasedView* view);
    ~ExportAlgorithmHandlerWBBS6841() override;

protected:
    QString GetAlgorithmText(const QString& separator) override;
    QString GetAlgorithmHTML(QPrinter* printer) override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
