#pragma once

#include <Lumbara/LumbaraExport.h>

#include <QVector>

#include <complex>

namespace dorvan {
namespace quor {
namespace lumbara {

// The transfer function of one disc level for one input and direction: the three force
// components (lines 1, 2 and 3 of a BSK file), one complex value per frequency.
struct LUMBARA_EXPORT BSKDiskLevelData
{
    QVector<std::complex<double>> component1;
    QVector<std::complex<double>> component2;
    QVector<std::complex<double>> component3;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
