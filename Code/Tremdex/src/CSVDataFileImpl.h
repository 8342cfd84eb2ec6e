#pragma once

#include <Tremdex/AcquisitionData.h>

#include "ReadProgress.h"

#include <QString>
#include <QVector>

#include <functional>

namespace dorvan {
namespace quor {
namespace tremdex {

class CSVDataFileImpl
{
public:
    explicit CSVDataFileImpl(std::function<void(int)> showProgress)
        : progress(std::move(showProgress))
    {
    }

    QString path;
    int numberOfColumns = 0;
    AcquisitionDataSPtr data;
    QVector<QVector<double>> columns;
    // The rate the time column gave, every stamp on its grid; 0 without one.
    int timeStampRate = 0;
    detail::ReadProgress progress;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
