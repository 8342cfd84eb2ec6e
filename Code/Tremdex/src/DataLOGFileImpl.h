#pragma once

#include <Tremdex/DataLOGFile.h>

#include "ReadProgress.h"

#include <QDateTime>

#include <fstream>
#include <functional>
#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class DataLOGFileImpl
{
public:
    explicit DataLOGFileImpl(std::function<void(int)> showProgress)
        : progress(std::move(showProgress))
    {
    }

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
    // Where the samples start, after a header that was read whole; -1 without one.
    std::streamoff dataStart = -1;
    // The recording's rate as the header gave it, for the recording of a later read.
    double samplingFrequency = 0;
    // A read has ended (and closed the stream): the next one reads the file again.
    bool readBefore = false;
    // Why the last header could not be read, in the user's words; empty when it was read, or
    // when the file is no DataLOG file at all.
    QString headerFailure;
    detail::ReadProgress progress;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
