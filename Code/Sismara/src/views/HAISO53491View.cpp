/*
 * Puts the weighted RMS, peak and crest factor beside an exposure limit column; the constructor
 * names the columns and hands the base view the HAISO53491 objects that supply the values.
 */
#include <Sismara/views/HAISO53491View.h>

#include <Sismara/weighted/HAISO53491.h>

namespace dorvan {
namespace quor {
namespace sismara {

HAISO53491View::HAISO53491View(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : WeightedAccelerometerBasedView(title, data,
                                     {HAWeightedAccelerationSummaries::RMS_TITLE, HAWeightedAccelerationSummaries::PEAK_TITLE,
                                      HAWeightedAccelerationSummaries::CREST_FACTOR_TITLE,
                                      HAISO53491::EXPOSURE_LIMIT_TITLE},
                                     parent)
{
    // The second object is built on a null data pointer, so HAISO53491's constructor has to accept
    // one.
    SetAlgorithm(new HAISO53491(data), new HAISO53491(FileAnalysisDataSPtr()));
}

HAISO53491View::~HAISO53491View() = default;

} // namespace sismara
} // namespace quor
} // namespace dorvan
