#pragma once

#include <Lumbara/LumbaraExport.h>
#include <Lumbara/UCMData.h>

#include <QVector>

namespace dorvan {
namespace quor {
namespace lumbara {

// The UCM tables of one load case: frequencies (0.25 to 30 Hz), node numbers, six static
// values per node (node after node) and the displacements of the kinds F, H, L and G.
struct LUMBARA_EXPORT UCM
{
    QVector<double> frequencies;
    QVector<int> nodes;
    QVector<double> statik;
    UCMData uF;
    UCMData uH;
    UCMData uL;
    UCMData uG;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
