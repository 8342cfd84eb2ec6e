#pragma once

#include <Lumbara/BSKDiskLevelData.h>
#include <Lumbara/LumbaraExport.h>

#include <QVector>

namespace dorvan {
namespace quor {
namespace lumbara {

// One BSK file: the frequencies (0 to 30 Hz in steps of 0.25 Hz) and the transfer
// functions of the six disc levels, T12/L1 (disc1) down to L5/S1 (disc6).
// An empty frequency vector means the file could not be read.
struct LUMBARA_EXPORT BSKDirectionData
{
    QVector<double> frequencies;
    BSKDiskLevelData disc1;
    BSKDiskLevelData disc2;
    BSKDiskLevelData disc3;
    BSKDiskLevelData disc4;
    BSKDiskLevelData disc5;
    BSKDiskLevelData disc6;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
