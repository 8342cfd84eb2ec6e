#pragma once

#include <Tremdex/AcquisitionData.h>

#include <QString>
#include <QVector>

#include <atomic>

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
    // Tested before every line: a lock-free flag costs nothing on the reading thread.
    std::atomic<bool> cancel{false};
    int lastProgress = -1;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
