#pragma once

#include <Tremdex/AcquisitionData.h>

#include "ReadProgress.h"

#include <QString>
#include <QVector>

namespace dorvan {
namespace quor {
namespace tremdex {

class CSVDataFileImpl
{
public:
    QString path;
    int numberOfColumns = 0;
    AcquisitionDataSPtr data;
    QVector<QVector<double>> columns;
    detail::ReadProgress progress;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
