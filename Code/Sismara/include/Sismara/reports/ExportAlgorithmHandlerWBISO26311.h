#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/reports/ExportAlgorithmHandlerWeightedAcceleration.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The report of whole-body vibration after ISO 2631-1: the weighted-acceleration report with the
// chosen application and the health-guidance caution-zone graph, each a section of its own.
class SISMARA_EXPORT ExportAlgorithmHandlerWBISO26311 : public ExportAlgorithmHandlerWeightedAcceleration
{
public:
    ExportAlgorithmHandlerWBISO26311(RawDataView* raw, FFTDataView* fft, PSDDataView* psd, WeightedAccelerometerBasedView* view);
    ~ExportAlgorithmHandlerWBISO26311() override;

protected:
    QString GetAlgorithmText(const QString& separator) override;
    QString GetAlgorithmHTML(QPrinter* printer) override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
