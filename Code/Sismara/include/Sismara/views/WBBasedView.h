#pragma once

#include <Sismara/SismaraExport.h>
#include <Sismara/views/WeightedAccelerometerBasedView.h>

namespace dorvan {
namespace quor {
namespace sismara {

// The base of the whole-body result views: the five whole-body summary columns aRMS, peak,
// crest factor, MTVV and VDV.
class SISMARA_EXPORT WBBasedView : public WeightedAccelerometerBasedView
{
    Q_OBJECT

public:
    WBBasedView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent);
    ~WBBasedView() override;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
