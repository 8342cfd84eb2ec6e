#pragma once

#include <Lumbara/BSKDirectionData.h>
#include <Lumbara/LumbaraExport.h>

namespace dorvan {
namespace quor {
namespace lumbara {

// The transfer functions of one input (measuring position) for the excitation directions
// x (direction1), y (direction2) and z (direction3).
struct LUMBARA_EXPORT BSKData
{
    BSKDirectionData direction1;
    BSKDirectionData direction2;
    BSKDirectionData direction3;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
