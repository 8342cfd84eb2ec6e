#include <Sismara/views/HAACGIHView.h>

#include "views/TypedNumber.h"

#include <Sismara/weighted/HAACGIH.h>
#include <Sismara/weighted/WeightedAccelerationSummaries.h>
#include <Sismara/views/HAACGIHPropertiesWidgets.h>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// ACGIH (2001) hand-arm TLVs of the dominant-axis frequency-weighted acceleration (m/s²) by
// total daily exposure duration: less than 1 h, 1 to 2 h, 2 to 4 h, 4 to 8 h. Shown with one
// decimal, the user's way as every number of the window ("12,0" under German).
const double THRESHOLDS[] = {12.0, 8.0, 6.0, 4.0};

} // namespace

class HAACGIHViewImpl
{
public:
    HAACGIHPropertiesWidgets properties;
};

HAACGIHView::HAACGIHView(const QString& title, FileAnalysisDataSPtr data, QWidget* parent)
    : WeightedAccelerometerBasedView(title, data,
                                     {HAWeightedAccelerationSummaries::RMS_TITLE, HAWeightedAccelerationSummaries::PEAK_TITLE,
                                      HAWeightedAccelerationSummaries::CREST_FACTOR_TITLE,
                                      HAACGIH::ACCELERATION_TLV_TITLE},
                                     parent)
    , d(new HAACGIHViewImpl)
{
    SetAlgorithm(new HAACGIH(data), new HAACGIH(FileAnalysisDataSPtr()));
    // Results fill every column of the grid, this one too (the analysis has no threshold to
    // give), whenever they arrive: off the window's thread that is after UpdateInterface has
    // returned. Connected after the grid's own receiver, so the threshold is written last.
    connect(GetWeightedAccelerationSummaries(), &WeightedAccelerationSummaries::DoneCalculatingWeightedValues, this,
            [this] { ShowThreshold(); });
    // A new duration class changes the threshold only: the analysis is not recalculated.
    connect(&d->properties, &HAACGIHPropertiesWidgets::PropertyChanged, this, [this] { ShowThreshold(); });
    InsertSelector(d->properties.CreateThresholdWidget());
}

HAACGIHView::~HAACGIHView() = default;

QString HAACGIHView::GetTotalDailyExposureDuration() const
{
    return d->properties.GetThresholdText();
}

void HAACGIHView::UpdateInterface()
{
    WeightedAccelerometerBasedView::UpdateInterface();
    ShowThreshold();
}

void HAACGIHView::ShowThreshold()
{
    const int index = d->properties.GetThreshold();
    // A view without values (it says why) shows no threshold beside none.
    const bool known = index >= 0 && index < int(sizeof(THRESHOLDS) / sizeof(THRESHOLDS[0])) &&
                       WhyNothingToShow().isEmpty();
    SetColumnText(HAACGIH::ACCELERATION_TLV_TITLE, known ? NumberText(THRESHOLDS[index], 'f', 1) : QString());
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
