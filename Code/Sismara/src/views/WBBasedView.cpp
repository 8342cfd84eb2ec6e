/*
 * Hands its base the summary titles that its derived views share: RMS, peak, crest factor, MTVV
 * and VDV, in that order. It sets no algorithm itself; a derived constructor does so through
 * SetAlgorithm, as WBBS6841View shows.
 */
#include <Sismara/views/WBBasedView.h>

#include <Sismara/weighted/WBWeightedAccelerationSummaries.h>

namespace dorvan {
namespace quor {
namespace sismara {

WBBasedView::WBBasedView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : WeightedAccelerometerBasedView(title, std::move(data),
                                     {WBWeightedAccelerationSummaries::RMS_TITLE, WBWeightedAccelerationSummaries::PEAK_TITLE,
                                      WBWeightedAccelerationSummaries::CREST_FACTOR_TITLE,
                                      WBWeightedAccelerationSummaries::MTVV_TITLE,
                                      WBWeightedAccelerationSummaries::VDV_TITLE},
                                     parent)
{
}

WBBasedView::~WBBasedView() = default;

} // namespace sismara
} // namespace quor
} // namespace dorvan
