#pragma once

#include <Lumbara/BSKData.h>
#include <Lumbara/LumbaraExport.h>

namespace dorvan {
namespace quor {
namespace lumbara {

// The transfer functions of one posture group and load case, per input: 1 seat or ground,
// 2 lumbar region or back, 3 hands, 4 feet. The members run in descending input order, so
// the first member holds input 4 and the last input 1; callers name the member they need.
struct LUMBARA_EXPORT BSK
{
    BSKData input4;
    BSKData input3;
    BSKData input2;
    BSKData input1;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
