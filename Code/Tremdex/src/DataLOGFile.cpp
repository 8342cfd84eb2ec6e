#include <Tremdex/DataLOGFile.h>

#include "DataLOGFileImpl.h"
#include "ReadFailure.h"
#include "RecordingUnits.h"
#include "WatchedWork.h"

#include <Tremdex/ParallelWork.h>

#include <Utils/DorvanAssert.h>
#include <Utils/DorvanException.h>
#include <Utils/FileToRead.h>

#include <QFile>
#include <QTextStream>
#include <QtDebug>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace dorvan {
namespace quor {
namespace tremdex {

using dorvan::kel::utils::ComputationProgress;
using dorvan::kel::utils::ComputationStopped;
using dorvan::kel::utils::DorvanAssert;
using dorvan::kel::utils::DorvanException;
using dorvan::kel::utils::FileToReadProblem;
using dorvan::kel::utils::UnitValue;
using detail::ReadFailureCause;
using detail::WithCause;

namespace {

const QString ID_MARK = QStringLiteral("Biometrics");
const QString ID_PREFIX = QStringLiteral("BIOMETRICS DATALOG FILE V");
const QString DATE_FORMAT = QStringLiteral("dd/MM/yyyy hh:mm:ss");
// No identification line is longer; reading a binary file's "first line" stops here.
constexpr qint64 MAX_FIRST_LINE = 1 << 20;
// The work of a sample in the piece loop's units (Utils/ParallelWork.h): its two bytes read
// and converted. A channel's block is read and converted a piece of 512 Ki samples (a
// mebibyte) at a time, and the read is asked between pieces: a full shift's channel at 1 kHz
// is 58 MB, and read at once, with the machine busy, it kept a Cancel waiting for as long as
// the read took.
constexpr qint64 UNITS_PER_SAMPLE = 4;
const qint64 PIECE_SAMPLES = PieceLength(UNITS_PER_SAMPLE);

[[noreturn]] void Fail(const QString& message)
{
    throw DorvanException<std::runtime_error>(message.toStdString());
}

// A number of a CHANNEL line. A text that is no number used to read as 0: a period "fast"
// became 5000 Hz, a multiplier "4k" zeroed every sample, a count "many" gave no samples.
template <class T>
T ChannelNumber(const QString& text, const char* field)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const T value = std::is_signed<T>::value ? T(trimmed.toInt(&ok, 10)) : T(trimmed.toUInt(&ok, 10));
    if (!ok)
        Fail(QString("The %1 of the header channel is not a number: %2").arg(QLatin1String(field), trimmed));
    return value;
}

// A channel as the channel dialog labels its row: the analog channel of bit n is "Channel n+1",
// the digital one "Channel D".
QString ChannelLabel(const DataLOGFileChannelDescriptor& channel)
{
    return channel.isDigital ? QStringLiteral("Channel D") : QStringLiteral("Channel %1").arg(channel.channelNumber + 1);
}

QStringList SplitAtEquals(const QString& line)
{
    return line.split(QLatin1Char('='), Qt::SkipEmptyParts);
}

// The version from the identification line; 0 when it is no DataLOG line. `line` is the
// line read as text; a version-4 line read as 8-bit text carries its 16-bit characters'
// second bytes at the odd positions.
int VersionOfLine(QString line, const QString& assertWhere)
{
    if (!line.contains(ID_MARK))
    {
        QString even;
        for (int i = 0; i + 2 < line.size(); i += 2)
            even.append(line[i]);
        if (!even.contains(ID_MARK))
            return -1;
        line = even;
    }
    bool ok = false;
    const int version = line.toUpper().remove(ID_PREFIX).toInt(&ok, 10);
    if (!DorvanAssert(ok, assertWhere,
                      QString("The file looks like a biometric file but the version could not be found. line: %1")
                          .arg(line)))
        return 0;
    return version;
}

} // namespace

DataLOGFile::DataLOGFile()
    : QObject(nullptr)
    , d(new DataLOGFileImpl([this](int percent) { emit Progress(percent); }))
{
}

DataLOGFile::~DataLOGFile() = default;

DataLOGFile::DataLOGFileVersion DataLOGFile::GetDataLOGFileVersion(const QString& path)
{
    // The contents are looked at on the window's thread, which a named pipe would hold for
    // ever: only a regular file is opened.
    const QString problem = FileToReadProblem(path);
    if (!DorvanAssert(problem.isEmpty(), "DataLOGFile::GetBiometricsVersion", problem))
        return NOT_DATALOG_FILE;
    QFile file(path);
    if (!DorvanAssert(file.open(QIODevice::ReadOnly), "DataLOGFile::GetBiometricsVersion ",
                      QString("File open failed. %1").arg(path)))
        return NOT_DATALOG_FILE;
    QTextStream stream(&file);
    stream.setAutoDetectUnicode(true);
    const int version = VersionOfLine(stream.readLine(MAX_FIRST_LINE), "DataLOGFile::GetBiometricsVersion");
    if (version < 0)
    {
        qInfo().noquote() << "GetBiometricsVersion for " + path + ": file is NOT a biometric file.";
        return NOT_DATALOG_FILE;
    }
    qInfo().noquote() << QString("GetBiometricsVersion for %1: file version is. %2").arg(path).arg(version);
    return static_cast<DataLOGFileVersion>(version);
}

DataLOGFile::DataLOGFileVersion DataLOGFile::GetDataLOGFileVersion(std::fstream& stream)
{
    if (!DorvanAssert(stream.is_open(), "DataLOGFile::GetBiometricsVersion fstream", "File open failed."))
        return NOT_DATALOG_FILE;
    const int version = VersionOfLine(ReadLine(stream), "DataLOGFile::GetBiometricsVersion");
    if (version < 0)
    {
        qInfo() << "Could not get the biometric file version because the file is NOT a biometric file.";
        return NOT_DATALOG_FILE;
    }
    qInfo().noquote() << QString("Biometric Version is. %1").arg(version);
    return static_cast<DataLOGFileVersion>(version);
}

QString DataLOGFile::ReadLine(std::fstream& stream)
{
    // Version 4 writes every header character in two bytes; the second is dropped.
    const bool wide = d->version == DATALOG_V4;
    auto next = [&]() -> int {
        const int c = stream.get();
        if (c == std::char_traits<char>::eof())
            Fail("The header ends before its last line.");
        if (wide)
            stream.get();
        return c;
    };

    QByteArray bytes;
    int c = next();
    while (c != '\r' && c != '\n')
    {
        bytes.append(static_cast<char>(c));
        c = next();
    }
    // One CR or LF directly after the line end belongs to it.
    const int following = stream.peek();
    if (following == '\r' || following == '\n')
    {
        stream.get();
        if (wide)
            stream.get();
    }
    stream.clear(stream.rdstate() & ~std::ios::eofbit);

    QString line = QString::fromLatin1(bytes);
    line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QString::fromUtf8(line.toLocal8Bit());
}

QVector<DataLOGFileChannelDescriptorSPtr> DataLOGFile::ReadHeader(const QString& path)
{
    d->data.reset();
    d->header.clear();
    d->path.clear();
    d->stream.reset(new std::fstream);
    d->dataStart = -1;
    d->samplingFrequency = 0;
    d->readBefore = false;
    d->headerFailure.clear();
    // One reader serves one file, but nothing of an earlier header may leak into this one.
    d->digitalChannel.reset();
    d->recordedText.clear();
    d->recordedValues[0] = 0;
    d->recordedValues[1] = -1;
    d->recordedValues[2] = 0;

    qInfo().noquote() << "Reading header of file " + path;
    d->version = GetDataLOGFileVersion(path);
    if (d->version == NOT_DATALOG_FILE)
        return d->header;

    try
    {
        d->stream->open(QFile::encodeName(path).constData(), std::ios::in | std::ios::binary);
        if (!DorvanAssert(d->stream->is_open(), "DataLOGFile::Open", "File open failed."))
            Fail("Could not open the file");
        d->header = ReadHeader(*d->stream);
        // The character between the header and the samples.
        d->stream->get();
        if (d->version == DATALOG_V4)
            d->stream->get();
        d->stream->clear();
        d->path = path;
        if (d->data)
        {
            d->dataStart = static_cast<std::streamoff>(d->stream->tellg());
            d->samplingFrequency = d->data->GetSamplingFrequency();
        }
    }
    catch (const std::exception& e)
    {
        qWarning().noquote() << "Error opening the biomec header file " + path + ": " + QString::fromLocal8Bit(e.what());
        d->headerFailure = ReadFailureCause(e);
        d->data.reset();
        d->header.clear();
        d->digitalChannel.reset();
        d->path.clear();
        d->dataStart = -1;
        d->stream.reset(new std::fstream);
    }
    return d->header;
}

QVector<DataLOGFileChannelDescriptorSPtr> DataLOGFile::ReadHeader(std::fstream& stream)
{
    QVector<DataLOGFileChannelDescriptorSPtr> header;

    const QString firstLine = ReadLine(stream);
    const QString last = firstLine.right(1);
    bool ok = false;
    const int layout = last.toInt(&ok, 10);
    if (!DorvanAssert(ok, "DataLOGFile::ReadHeader",
                      QString("Could not read the version number of the biomec file. line: %1; mid: %2")
                          .arg(firstLine, last)))
        return header;

    QString line = ReadLine(stream);
    QStringList parts = SplitAtEquals(line);
    if (parts.size() != 2)
        Fail("The size of the header Start is not 2");
    if (!parts[0].toUpper().contains("START"))
        Fail(QString("Expected the start date time but it was not found.%2 -- split line first:%1").arg(parts[0], line));
    const QDateTime start = QDateTime::fromString(parts[1].trimmed(), DATE_FORMAT);

    line = ReadLine(stream);
    parts = SplitAtEquals(line);
    if (parts.size() != 2)
        Fail("The size of the header End is not 2");
    if (!parts[0].toUpper().contains("END"))
        Fail(QString("Expected the end date time but it was not found. %2 -- split line first:%1").arg(parts[0], line));
    const QDateTime end = QDateTime::fromString(parts[1].trimmed(), DATE_FORMAT);

    if (layout == 3)
    {
        ReadLine(stream);
        ReadLine(stream);
    }

    line = ReadLine(stream);
    if (!line.startsWith(QLatin1String("Recorded")))
        return header;

    d->data = boost::make_shared<AcquisitionData>();
    d->data->SetTitle("Biometric DataLOG File");

    parts = SplitAtEquals(line);
    if (parts.size() != 2)
        Fail("The size of the header Recorded is not 2");
    if (!parts[0].toUpper().contains("RECORDED"))
        Fail("Expected the recorded but it was not found.");
    const QStringList pieces = parts[1].split(QLatin1Char(' '), Qt::KeepEmptyParts);
    DorvanAssert(!pieces.isEmpty(), "DataLOGFile::ReadHeader", QString("The recorded channel is not valid %1").arg(parts[1]));
    const unsigned int mask = pieces.value(0).trimmed().toUShort(&ok, 10);
    d->recordedValues[0] = static_cast<int>(mask);
    bool textSeen = false;
    bool wirelessSet = false;
    for (int i = 1; i < pieces.size(); ++i)
    {
        if (pieces[i].isEmpty())
            continue;
        const int value = pieces[i].toInt(&ok, 10);
        if (!ok)
        {
            d->recordedText = pieces[i];
            textSeen = true;
        }
        else if (textSeen && !wirelessSet)
        {
            d->recordedValues[1] = value;
            wirelessSet = true;
        }
    }
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit))
        {
            DataLOGFileChannelDescriptorSPtr descriptor = boost::make_shared<DataLOGFileChannelDescriptor>();
            descriptor->channelNumber = bit;
            header.append(descriptor);
        }
    if (mask & (1u << 8))
    {
        d->digitalChannel = boost::make_shared<DataLOGFileChannelDescriptor>();
        d->digitalChannel->channelNumber = -1;
        d->digitalChannel->isDigital = true;
    }

    for (const DataLOGFileChannelDescriptorSPtr& descriptor : qAsConst(header))
    {
        line = ReadLine(stream);
        parts = SplitAtEquals(line);
        if (parts.size() != 2)
            Fail("The size of the header channel is not 2");
        const QStringList key = parts[0].trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (key.size() != 2)
            Fail("The size of the header channel key is not 2");
        // A digital line in an analog channel's turn: that channel keeps its defaults.
        if (key[1] == QLatin1String("D"))
            continue;
        const int number = key[1].toInt(&ok, 16);
        if (!ok)
            Fail(QString("Could not convert the channel number to int. index: %1 - splitKey: %2").arg(number).arg(key[1]));
        const QStringList values = parts[1].trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (values.size() != 7)
            Fail("The size of the header channel value is not 7");

        const QStringList title = SplitAtEquals(ReadLine(stream));
        if (title.size() != 2)
            Fail("The size of the title is not 2");
        descriptor->title = title[1].trimmed();

        descriptor->sampleCount = ChannelNumber<int>(values[0], "sample count");
        descriptor->SetPeriod(ChannelNumber<unsigned int>(values[1], "period"));
        // Not used: kept as it reads, 0 for a text that is no number.
        descriptor->parameter2 = values[2].trimmed().toInt();
        descriptor->multiplier = ChannelNumber<int>(values[3], "multiplier");
        descriptor->offset = ChannelNumber<int>(values[4], "offset");
        descriptor->exponent = ChannelNumber<int>(values[5], "exponent");
        descriptor->SetUnit(values[6].trimmed());
        if (descriptor->sampleCount < 0)
            Fail("The sample count of the header channel is not valid");
        // A microsecond period of 0, or a half-millisecond period beyond 1 s, gives no rate.
        if (descriptor->samplingRate <= 0)
            Fail("The period of the header channel is not valid");
        d->data->SetSamplingFrequency(descriptor->samplingRate);
        descriptor->zero = descriptor->offset;
        // 64-bit: multiplier x 4000 leaves the 32-bit range for multipliers above 536,870.
        descriptor->fullScale = static_cast<double>(std::int64_t(descriptor->multiplier) * 4000 / 4000 + descriptor->offset)
                                * std::pow(10.0, descriptor->exponent);
    }

    if (d->digitalChannel)
    {
        parts = SplitAtEquals(ReadLine(stream));
        if (parts.size() != 2)
            Fail("The size of the header digital channel is not 2");
        if (!parts[0].toUpper().contains("CHANNEL D"))
            Fail("Expected the digital channel line but got");
        const QStringList values = parts[1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (values.size() != 2)
            Fail("The size of the header digital parameters is not 2");
        const int count = values[0].toInt(&ok, 10);
        if (!ok || count < 0)
            Fail("The digital data size is not valid");
        const unsigned int period = values[1].toUInt(&ok, 10);
        if (!ok)
            Fail("The digital period size is not valid");
        d->digitalChannel->sampleCount = count;
        d->digitalChannel->SetPeriod(period);
        if (d->digitalChannel->samplingRate <= 0)
            Fail("The digital period size is not valid");
    }

    if (d->recordedValues[1] == 3)
    {
        parts = SplitAtEquals(ReadLine(stream));
        if (parts.size() != 2)
            Fail("The size of the wirelessDigitals parts is not 2");
        if (!parts[0].toUpper().contains("WIRELESSDIGITALS"))
            Fail("Expected the digital channel line but got");
        // The line names the digital channel; without one it is read and dropped.
        if (d->digitalChannel)
            d->digitalChannel->title = parts[1];
    }

    if (layout > 1)
    {
        const std::streampos position = stream.tellg();
        const int count = d->version == DATALOG_V4 ? 10 : 5;
        QByteArray next(count, '\0');
        stream.read(next.data(), count);
        next.resize(static_cast<int>(stream.gcount()));
        stream.clear();
        stream.seekg(position);
        if (d->version == DATALOG_V4)
            next.replace('\0', QByteArray());
        QString text = QString::fromLatin1(next);
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (text.toUpper() == QLatin1String("NOTES"))
            ReadLine(stream);
    }

    d->firstLine = firstLine;
    d->start = start;
    d->end = end;
    return header;
}

DataLOGFile::OpeningReturnValue DataLOGFile::ReadData()
{
    d->progress.Restart();
    const auto result = OpeningReturnValue(
        d->progress.Run([this](const ComputationProgress& progress) { return ReadData(progress); }));
    if (result == OPENING_CANCELLED)
        d->data.reset();
    return result;
}

DataLOGFile::OpeningReturnValue DataLOGFile::ReadData(const ComputationProgress& progress)
{
    // Every failure names its reason, in the log and to the caller: a loader's message may
    // send the user to the log.
    auto refuse = [this](const QString& reason) {
        qWarning().noquote() << "DataLOGFile::ReadData - " + reason;
        emit Error(reason);
        return OPENING_ERROR;
    };
    if (d->path.isEmpty() || d->dataStart < 0)
        return refuse(WithCause("No Biometrics DataLOG header was read from the file, so its samples cannot be placed.",
                                d->headerFailure));
    if (d->readBefore || !d->stream->is_open())
    {
        // A read closes the file when it ends: a further load reads it again from the disk,
        // into a new recording (the last one belongs to whoever took it).
        d->stream.reset(new std::fstream);
        const QString problem = FileToReadProblem(d->path);
        if (!problem.isEmpty())
            return refuse(problem);
        d->stream->open(QFile::encodeName(d->path).constData(), std::ios::in | std::ios::binary);
        if (!d->stream->is_open())
            return refuse(QString("The file %1 could not be opened again.").arg(d->path));
        d->stream->seekg(d->dataStart);
        d->data = boost::make_shared<AcquisitionData>();
        d->data->SetTitle("Biometric DataLOG File");
        d->data->SetSamplingFrequency(static_cast<int>(d->samplingFrequency));
    }

    qInfo().noquote() << "Reading data of " + d->path;
    OpeningReturnValue result = OPENING_ERROR;
    try
    {
        result = ReadBlocks(progress);
        if (result != OPENING_SUCCESS)
            d->data.reset();
    }
    catch (const ComputationStopped&)
    {
        d->data.reset();
        d->stream.reset(new std::fstream);
        d->readBefore = true;
        throw;
    }
    catch (const std::exception& e)
    {
        qWarning().noquote() << "Error opening the biomec file " + d->path + ": " + QString::fromLocal8Bit(e.what());
        d->data.reset();
        // The user sees no log: the message says what is wrong, after the general sentence.
        emit Error(WithCause("There was an error while opening the file. Verify that the file is actually a Biometrics "
                             "data file.",
                             ReadFailureCause(e)));
        result = OPENING_ERROR;
    }
    d->stream.reset(new std::fstream);
    d->readBefore = true;
    return result;
}

DataLOGFile::OpeningReturnValue DataLOGFile::ReadBlocks(const ComputationProgress& progress)
{
    std::fstream& stream = *d->stream;
    stream.clear();
    std::int64_t position = static_cast<std::int64_t>(stream.tellg());
    stream.seekg(0, std::ios::end);
    const std::int64_t fileSize = static_cast<std::int64_t>(stream.tellg());
    // Where the block of `channel` begins; moves past it.
    auto takeBlock = [&](const DataLOGFileChannelDescriptor& channel) {
        const std::int64_t size = 2 * std::int64_t(channel.sampleCount);
        // The counts come from the header: a file cut short must not be read past its end.
        if (size > fileSize - position)
            Fail(QString("The file ends in %1: it holds %2 of its %3 samples.")
                     .arg(ChannelLabel(channel))
                     .arg(std::max<std::int64_t>(0, fileSize - position) / 2)
                     .arg(channel.sampleCount));
        const std::int64_t offset = position;
        position += size;
        return offset;
    };
    // The threads that convert a long block take turns at the stream, each for its own piece.
    std::mutex streamTurn;
    auto readPiece = [&](const DataLOGFileChannelDescriptor& channel, std::int64_t offset, qint64 samples,
                         unsigned char* into) {
        const std::streamsize size = 2 * samples;
        std::lock_guard<std::mutex> turn(streamTurn);
        stream.seekg(offset);
        stream.read(reinterpret_cast<char*>(into), size);
        if (stream.gcount() != size)
            Fail(QString("The samples of %1 could not be read from the file.").arg(ChannelLabel(channel)));
    };

    // Const access only: the caller may hold a copy of the descriptor vector and copy it
    // again on its own thread meanwhile; a non-const access would detach it here.
    const QVector<DataLOGFileChannelDescriptorSPtr>& header = d->header;
    // Each channel an equal share of the blocks' progress; the end is for whoever ends the read
    // to report.
    const int a = header.size() + (d->digitalChannel ? 1 : 0);
    const ComputationProgress blocks = progress.Stage(0.0, 0.99);
    blocks.Report(0.0);
    for (int b = 0; b < header.size(); ++b)
    {
        const DataLOGFileChannelDescriptor& channel = *header[b];
        const ComputationProgress block = blocks.Stage(b, a);
        block.Report(0.0);
        // A channel passed over in the header (a digital line in its turn) has no block.
        if (channel.sampleCount < 0)
            continue;

        const std::int64_t offset = takeBlock(channel);
        const int count = channel.sampleCount;
        // Not zeroed first: every value is written below before the recording takes the
        // vector, and a read that stops drops it. For a full shift's channel the zeroing alone
        // is a step of tenths of a second in which a Cancel would wait.
        QVector<double> values = detail::NewUnsetVector(count);
        double* out = values.data();
        const double scale = std::pow(10.0, channel.exponent);
        const std::int64_t multiplier = channel.multiplier;
        const double gravity = channel.unit == UnitValue::GRAVITY ? GRAVITY_IN_METERS_PER_SECOND_SQUARED : 1.0;
        // Samples [first, end), whose bytes begin at `raw`.
        const auto convert = [&](const unsigned char* raw, qint64 first, qint64 end) {
            for (qint64 i = first; i < end; ++i, raw += 2) {
                const auto sample = static_cast<std::int16_t>(raw[0] | (raw[1] << 8));
                out[i] = (static_cast<double>(multiplier * sample) / 4000.0 + channel.offset) * scale;
                if (gravity != 1.0)
                    out[i] *= gravity;
            }
        };
        // A piece at a time, a long block's pieces on the machine's threads; each value is
        // computed as it always was.
        const qint64 pieces = (qint64(count) + PIECE_SAMPLES - 1) / PIECE_SAMPLES;
        ParallelForEachPiece(int(std::min<qint64>(WorkerThreadCount(), pieces)), block, count, UNITS_PER_SAMPLE,
                             [&](qint64 first, qint64 end) {
                                 const std::unique_ptr<unsigned char[]> bytes(
                                     new unsigned char[size_t(2 * (end - first))]);
                                 readPiece(channel, offset + 2 * first, end - first, bytes.get());
                                 convert(bytes.get(), first, end);
                             });
        d->data->AddAccelerationData(channel.channelNumber, values, channel.direction);
    }

    if (d->digitalChannel)
    {
        const DataLOGFileChannelDescriptor& channel = *d->digitalChannel;
        const ComputationProgress block = blocks.Stage(a - 1, a);
        block.Report(0.0);
        d->digitalSamples.clear();
        const std::int64_t offset = takeBlock(channel);
        const int count = channel.sampleCount;
        d->digitalSamples.reserve(count);
        std::vector<unsigned char> bytes;
        ForEachPiece(block, count, UNITS_PER_SAMPLE, [&](qint64 first, qint64 end) {
            bytes.resize(size_t(2 * (end - first)));
            readPiece(channel, offset + 2 * first, end - first, bytes.data());
            // The marker is the low five bits of the word's first byte.
            for (qint64 j = first; j < end; ++j)
                d->digitalSamples.append(static_cast<short>(bytes[2 * size_t(j - first)] & 0x1F));
        });
        d->data->AddDigitalChannelData(d->digitalSamples, static_cast<unsigned int>(channel.samplingRate));
    }
    return OPENING_SUCCESS;
}

void DataLOGFile::CancelReadFile()
{
    d->progress.Cancel();
}

AcquisitionDataSPtr DataLOGFile::GetData() const
{
    return d->data;
}

QVector<DataLOGFileChannelDescriptorSPtr> DataLOGFile::GetHeader() const
{
    return d->header;
}

DataLOGFileChannelDescriptorSPtr DataLOGFile::GetDigitalChannel() const
{
    return d->digitalChannel;
}

} // namespace tremdex
} // namespace quor
} // namespace dorvan
