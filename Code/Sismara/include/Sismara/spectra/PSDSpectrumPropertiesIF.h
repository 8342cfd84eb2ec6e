#pragma once

#include <Sismara/SismaraExport.h>

namespace dorvan {
namespace quor {
namespace sismara {

// What PSDData reads of the PSD view's properties panel. The panel implements it and must be
// a QObject, so that PSDData can notice when it is deleted.
class SISMARA_EXPORT PSDSpectrumPropertiesIF
{
public:
    virtual ~PSDSpectrumPropertiesIF();

    // The averaging spin box.
    virtual int GetAveraging() = 0;
    // The overlap slider, in percent.
    virtual int GetOverlap() = 0;
    // The item data of the selected scaling unit.
    virtual int GetScalingUnit() = 0;
    // The selected segment length; 0 when its text is not a number.
    virtual int GetSegmentLength() = 0;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
