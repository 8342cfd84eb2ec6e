#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/RawDataView.h>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

class RawDataViewISO26315_2004Impl;

// The raw data view of the ISO 2631-5:2004 analysis: above the pages, a "Worker's Exposure"
// group of four inputs (hours of daily exposure, days per year, years, age at the start).
class SISMARA_EXPORT RawDataViewISO26315_2004 : public RawDataView
{
    Q_OBJECT

public:
    RawDataViewISO26315_2004(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~RawDataViewISO26315_2004() override;

private:
    std::unique_ptr<RawDataViewISO26315_2004Impl> d;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
