#pragma once

#include <Lumbara/LumbaraExport.h>

#include <QVector>

#include <complex>

namespace dorvan {
namespace quor {
namespace lumbara {

// The displacements of one UCM kind, per axis: one row per line of the axis' file (one per
// node), each row six blocks of 120 complex values, one value per frequency.
struct LUMBARA_EXPORT UCMData
{
    QVector<QVector<QVector<std::complex<double>>>> x;
    QVector<QVector<QVector<std::complex<double>>>> y;
    QVector<QVector<QVector<std::complex<double>>>> z;
};

} // namespace lumbara
} // namespace quor
} // namespace dorvan
