#pragma once

#include <Tremdex/DataLOGFile.h>

#include "ReadProgress.h"

#include <QDateTime>

#include <fstream>
#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class DataLOGFileImpl
{
public:
    QString firstLine;
    QDateTime start;
    QDateTime end;
    QString recordedText;
    // Mask, wireless value (only the wireless value is used), and a third value.
    int recordedValues[3] = {0, -1, 0};
    AcquisitionDataSPtr data;
    QVector<DataLOGFileChannelDescriptorSPtr> header;
    DataLOGFileChannelDescriptorSPtr digitalChannel;
    QVector<short> digitalSamples;
    DataLOGFile::DataLOGFileVersion version = DataLOGFile::NOT_DATALOG_FILE;
    QString path;
    std::unique_ptr<std::fstream> stream{new std::fstream};
    detail::ReadProgress progress;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
