#pragma once

#include "views/raw/RawPagePart.h"

#include <Sismara/recording/RawViewData.h>

#include <QString>

#include <memory>

namespace dorvan {
namespace quor {
namespace sismara {

struct SampledEnvelope;

// The plots of a raw data page: the signal plot with its digital overlay, picker, wheel zoom,
// reset key and context menu, and the block-RMS plot below it on the same time axis; their
// building and their updating from the page's data.
class RawPagePlots : public RawPagePart
{
public:
    using RawPagePart::RawPagePart;

    void BuildSignalPlot();
    void BuildRmsPlot();
    // The amplitude title of both plots (TabInterface::UpdateAxisTitles).
    QString UpdateAxisTitles(RawViewDataSPtr data);
    void UpdateSignalPlot();
    // The RMS graph, its labels and the averages warning.
    void UpdateRmsGraph(std::shared_ptr<const SampledEnvelope> envelope);
    // The H key: the signal plot back to the whole recording.
    void ResetZoom();
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
