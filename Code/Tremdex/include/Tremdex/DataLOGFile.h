#pragma once

#include <Tremdex/AcquisitionData.h>
#include <Tremdex/DataLOGFileChannelDescriptor.h>
#include <Tremdex/TremdexExport.h>
#include <Utils/ComputationProgress.h>

#include <QObject>
#include <QString>
#include <QVector>

#include <iosfwd>
#include <memory>

namespace dorvan {
namespace quor {
namespace tremdex {

class DataLOGFileImpl;

// Reads the recordings of Biometrics DataLOG loggers, versions 1 to 4: a text header that
// describes up to eight analog channels and a digital marker channel (16-bit characters in
// version 4), then blocks of little-endian 16-bit samples per channel. Two stages: the
// header first (on the caller's thread), then, after the user has given the channels
// their axes, the samples (on a loader's worker thread).
class TREMDEX_EXPORT DataLOGFile : public QObject
{
    Q_OBJECT

public:
    // The version n of the identification line; 0 when the file is not a DataLOG file.
    enum DataLOGFileVersion : int
    {
        NOT_DATALOG_FILE = 0,
        DATALOG_V1 = 1,
        DATALOG_V2 = 2,
        DATALOG_V3 = 3,
        DATALOG_V4 = 4
    };

    enum OpeningReturnValue
    {
        OPENING_SUCCESS = 0,
        OPENING_ERROR = 1,
        OPENING_CANCELLED = 2
    };

    DataLOGFile();
    ~DataLOGFile() override;

    // Forgets any earlier file and reads the header; the analog descriptors in ascending
    // channel order, empty when the file is not a DataLOG file or its header is faulty.
    QVector<DataLOGFileChannelDescriptorSPtr> ReadHeader(const QString& path);
    // Reads the samples of the file whose header was read, with the descriptors' current
    // direction and unit, into the recording. `progress` is told the share read and asked
    // between the pieces of every block; once it is cancelled the read throws
    // ComputationStopped and leaves no recording. It reports up to the last block: the end is
    // for whoever ends the computation to report. Emits Error, not Progress.
    OpeningReturnValue ReadData(const dorvan::kel::utils::ComputationProgress& progress);
    // The same on a computation of the reader's own, which CancelReadFile stops: emits
    // Progress from 0 to 100, and returns OPENING_CANCELLED for a stopped read. A Cancel
    // before it starts is forgotten; one once it has shown 100 comes too late.
    OpeningReturnValue ReadData();
    // Asks a running ReadData on the reader's own computation to stop; any thread.
    void CancelReadFile();

    AcquisitionDataSPtr GetData() const;
    QVector<DataLOGFileChannelDescriptorSPtr> GetHeader() const;
    DataLOGFileChannelDescriptorSPtr GetDigitalChannel() const;

    // The version the file's first line names; NOT_DATALOG_FILE for other contents, and for a
    // name that is no regular file, which is never opened (a named pipe would wait for ever).
    static DataLOGFileVersion GetDataLOGFileVersion(const QString& path);

signals:
    void Progress(int _percent);
    // A failed ReadData, in the user's words: what is wrong and where, a channel named as the
    // channel dialog labels it ("Channel 2" for bit 1, "Channel D"), so that the message can be
    // shown as it is.
    void Error(const QString& _msg);

private:
    DataLOGFileVersion GetDataLOGFileVersion(std::fstream& stream);
    QVector<DataLOGFileChannelDescriptorSPtr> ReadHeader(std::fstream& stream);
    QString ReadLine(std::fstream& stream);
    OpeningReturnValue ReadBlocks(const dorvan::kel::utils::ComputationProgress& progress);

    std::unique_ptr<DataLOGFileImpl> d;
};

} // namespace tremdex
} // namespace quor
} // namespace dorvan
