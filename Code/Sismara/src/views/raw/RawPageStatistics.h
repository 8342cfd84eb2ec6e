#pragma once

#include "views/raw/RawPagePart.h"

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

struct SampledEnvelope;

// The statistics panel of a raw data page: the box of the signal's (or selection's)
// statistics with the selection-file buttons, the offset and the sections button, and the box
// of the RMS statistics with the number of averages; their building and what they show.
class RawPageStatistics : public RawPagePart
{
public:
    // The range of the averages box.
    static constexpr int MINIMUM_AVERAGES = 1;
    static constexpr int MAXIMUM_AVERAGES = 20000;

    using RawPagePart::RawPagePart;

    void BuildStatistics();
    void BuildRmsStatistics();
    // What TabInterface::ShowStatistics shows.
    void ShowStatistics(std::shared_ptr<const SampledEnvelope> rmsEnvelope);
    void UpdateSelectionStatistics();
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
