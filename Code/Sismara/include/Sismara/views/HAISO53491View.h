#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

namespace dorvan {
namespace quor {
namespace sismara {

// Hand-arm vibration after ISO 5349-1: aRMS, peak, crest factor and the exposure limit in
// years.
class SISMARA_EXPORT HAISO53491View : public WeightedAccelerometerBasedView
{
    Q_OBJECT

public:
    HAISO53491View(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~HAISO53491View() override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
