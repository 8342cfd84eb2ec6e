/*
 * Builds, stores, reads back and prints crash dumps: a fixed header, a directory and the streams
 * it points to. Write collects the extra-data records, the context text, the code mappings and
 * perhaps the stack in memory, then writes them behind a directory of their offsets. Load maps
 * such a file, finds its streams through ReadDumpStream and fills the record list and context text
 * that Print shows. Uncompressed turns a compressed dump into a plain one, running Inflate twice.
 * Write and Load must agree on the byte order and on the count before each record.
 */
#include <System/CrashContext.h>
#include <System/MiniDump.h>

#include "DumpFormat.h"

#include <Utils/DorvanAssert.h>
#include <Utils/OwnFile.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

#include <execinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using dorvan::kel::utils::DorvanAssert;
using dorvan::kel::utils::OpenOwnFileForWriting;
using dorvan::kel::utils::OpenOwnFileForWritingAndReading;

namespace dorvan {
namespace kel {
namespace system {

namespace {

// A dump cut short (a full disk, a file-size limit) would only mislead whoever opens it, and
// an empty one says nothing: its name goes, as long as it still leads to the file written.
void RemoveCutShort(const QString& path, QFile& file)
{
    // Taken before the close, because the identity is read from the open file.
    const utils::FileIdentity written = utils::FileIdentity::Of(file);
    file.close();
    struct stat named;
    if (!written.IsNull() && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
        quint64(named.st_dev) == written.device && quint64(named.st_ino) == written.inode)
        ::unlink(QFile::encodeName(path).constData());
}

using dumpformat::DIRECTORY_ENTRY_SIZE;
using dumpformat::FORMAT_VERSION;
using dumpformat::HEADER_SIZE;
using dumpformat::MAGIC;

// zlib's buffer when inflating a compressed dump.
const int kInflateBufferSize = 65500;

// Far above any dump this program writes (the crash context, the code map of at most 1 MB,
// a stack copy of at most 512 KB and the log file), far below what a small hostile file
// inflates to: zlib expands up to about a thousandfold, so one megabyte could fill a gigabyte.
const qint64 kMaxUncompressedSize = qint64(256) * 1024 * 1024;

enum class InflateResult
{
    DONE,
    // Also covers a file that cannot be read and a zlib that cannot start.
    DAMAGED,
    TOO_LARGE,
    WRITE_FAILED
};

// Inflates the zlib stream of `source` from its start, piece by piece, handing each piece to
// `sink` when there is one. Stops once more than kMaxUncompressedSize bytes came out.
InflateResult Inflate(QFile& source, const std::function<bool(const char*, int)>& sink)
{
    // Uncompressed runs two passes over the same open file, so each begins by going back to its
    // start.
    if (!source.seek(0))
        return InflateResult::DAMAGED;
    z_stream zip;
    // Zeroed allocator fields make zlib use its own default functions, and a zero avail_in makes
    // the first turn of the loop read input.
    std::memset(&zip, 0, sizeof(zip));
    if (inflateInit(&zip) != Z_OK)
        return InflateResult::DAMAGED;
    QByteArray input(kInflateBufferSize, Qt::Uninitialized);
    QByteArray output(kInflateBufferSize, Qt::Uninitialized);
    qint64 total = 0;
    // Stands until the stream's end is seen, so a read error, corrupt data or a truncated file
    // leave the loop with this result.
    InflateResult result = InflateResult::DAMAGED;
    for (;;) {
        if (zip.avail_in == 0) {
            // At the end of the file this reads 0 bytes; inflate then either delivers what it
            // still holds or reports no progress, which ends the loop.
            const qint64 count = source.read(input.data(), input.size());
            if (count < 0)
                break;
            zip.next_in = reinterpret_cast<Bytef*>(input.data());
            zip.avail_in = uInt(count);
        }
        zip.next_out = reinterpret_cast<Bytef*>(output.data());
        zip.avail_out = uInt(output.size());
        // Z_BUF_ERROR, no progress possible, means that the input ended before the stream.
        const int status = inflate(&zip, Z_NO_FLUSH);
        const int produced = output.size() - int(zip.avail_out);
        total += produced;
        // Comes before the sink, so a piece that passes the limit is not written; exactly
        // 268435456 bytes are still accepted.
        if (total > kMaxUncompressedSize) {
            result = InflateResult::TOO_LARGE;
            break;
        }
        if (produced > 0 && sink && !sink(output.constData(), produced)) {
            result = InflateResult::WRITE_FAILED;
            break;
        }
        // The last piece has already gone to the sink. Bytes after the end of the stream are
        // ignored.
        if (status == Z_STREAM_END)
            result = InflateResult::DONE;
        if (status != Z_OK)
            break;
    }
    inflateEnd(&zip);
    return result;
}

struct Stream
{
    quint32 type;
    QByteArray bytes;
};

// Little-endian whatever the machine, as ReadDumpStream expects.
void AppendUInt32(QByteArray& bytes, quint32 value)
{
    uchar raw[4];
    qToLittleEndian(value, raw);
    bytes.append(reinterpret_cast<const char*>(raw), 4);
}

void AppendUInt64(QByteArray& bytes, quint64 value)
{
    uchar raw[8];
    qToLittleEndian(value, raw);
    bytes.append(reinterpret_cast<const char*>(raw), 8);
}

QByteArray ContextText(const CrashContext& crash)
{
    const int count = qBound(0, crash.frameCount, int(CrashContext::MAX_FRAMES));
    // backtrace_symbols returns one allocated block, or null on failure, and then the addresses
    // are written without symbols. A single free releases the block, and free accepts null.
    char** symbols = count > 0 ? ::backtrace_symbols(crash.frames, count) : nullptr;
    // Ten frames reserve 4096 + 640 = 4736 bytes plus the length of their symbols; the text is
    // then shortened to what was used.
    std::size_t capacity = 4096 + std::size_t(count) * 64;
    for (int i = 0; symbols != nullptr && i < count; ++i)
        capacity += std::strlen(symbols[i]);
    QByteArray text(int(capacity), Qt::Uninitialized);
    text.resize(int(dumpformat::FormatContext(crash, symbols, text.data(), capacity)));
    std::free(symbols);
    return text;
}

QByteArray MemoryMap()
{
    QByteArray code(int(dumpformat::CODE_MAPPINGS_CAPACITY), Qt::Uninitialized);
    code.resize(int(dumpformat::ReadCodeMappings(code.data(), dumpformat::CODE_MAPPINGS_CAPACITY)));
    return code;
}

// Finds a stream in a mapped dump. False, with the reason, when the file is not a dump of
// this format or its directory points outside the file.
bool ReadDumpStream(const uchar* data, qint64 size, quint32 type, const uchar** stream, quint64* streamSize,
                    QString* reason)
{
    if (size < HEADER_SIZE || std::memcmp(data, MAGIC, sizeof(MAGIC)) != 0) {
        *reason = QStringLiteral("not a dump file of this program");
        return false;
    }
    if (qFromLittleEndian<quint32>(data + 8) != FORMAT_VERSION) {
        *reason = QStringLiteral("unknown dump format version");
        return false;
    }
    const quint64 count = qFromLittleEndian<quint32>(data + 16);
    // Divides rather than multiplies, so a huge count cannot overflow: a file of 100 bytes has
    // room for (100 - 24) / 24 = 3 entries. Without this check the loop could read past the
    // mapping.
    if (count > quint64(size - HEADER_SIZE) / DIRECTORY_ENTRY_SIZE) {
        *reason = QStringLiteral("stream directory beyond the end of the file");
        return false;
    }
    for (quint64 i = 0; i < count; ++i) {
        const uchar* entry = data + HEADER_SIZE + i * DIRECTORY_ENTRY_SIZE;
        if (qFromLittleEndian<quint32>(entry) != type)
            continue;
        const quint64 offset = qFromLittleEndian<quint64>(entry + 8);
        const quint64 length = qFromLittleEndian<quint64>(entry + 16);
        // Subtracts instead of adding, so a huge length cannot wrap round: with 200 bytes and an
        // offset of 150, a length of 60 exceeds the 50 left and is refused.
        if (offset > quint64(size) || length > quint64(size) - offset) {
            *reason = QStringLiteral("stream beyond the end of the file");
            return false;
        }
        *stream = data + offset;
        *streamSize = length;
        // The result points into the caller's mapping and is valid only as long as that is.
        return true;
    }
    *reason = QStringLiteral("no stream of type %1").arg(type);
    return false;
}

} // namespace

// m_Context comes from the constructor and is what Write stores; m_LoadedContext is the text that
// Load read and Print shows. Load resets the former, so a loaded dump written again has no context
// stream.
class MiniDumpImpl
{
public:
    bool m_HasContext = false;
    CrashContext m_Context;
    QList<boost::shared_ptr<MiniDumpExtraData>> m_ExtraDatas;
    QString m_LoadedContext;
};

MiniDump::MiniDump(const CrashContext* context)
    : QObject(nullptr)
    , m_Impl(new MiniDumpImpl)
{
    // A context of kind NO_CRASH counts as none, so the dump gets no context stream.
    if (context != nullptr && context->kind != CrashContext::NO_CRASH) {
        m_Impl->m_HasContext = true;
        m_Impl->m_Context = *context;
    }
}

MiniDump::~MiniDump() = default;

// Load adds its records here too, so they keep the file's order. A null record is accepted, and
// Write passes over it.
bool MiniDump::AddExtraData(boost::shared_ptr<MiniDumpExtraData> record)
{
    m_Impl->m_ExtraDatas.append(record);
    return true;
}

QList<boost::shared_ptr<MiniDumpExtraData>> MiniDump::GetExtraDatas() const { return m_Impl->m_ExtraDatas; }

int MiniDump::GetNumExtraData() const { return m_Impl->m_ExtraDatas.size(); }

QString MiniDump::GetContext() const { return m_Impl->m_LoadedContext; }

// Closes the file before returning, where the other overload leaves a successful dump open for its
// caller.
bool MiniDump::Write(const QString& path, bool) const
{
    QFile file;
    const bool written = Write(path, file);
    file.close();
    return written;
}

bool MiniDump::Write(const QString& path, QFile& file) const
{
    const QString where = QStringLiteral("Write()");
    MiniDump* self = const_cast<MiniDump*>(this);
    qDebug("MINIDUMP: Writing...");
    emit self->WriteStarting();

    QByteArray userStream;
    {
        QDataStream out(&userStream, QIODevice::WriteOnly);
        out.setVersion(MiniDumpExtraData::StreamVersion());
        for (const auto& record : qAsConst(m_Impl->m_ExtraDatas)) {
            if (!record)
                continue;
            // Each record is serialized into an array of its own, so one that fails leaves no half
            // record behind. Streaming the array out puts a four-byte count before it, which Load
            // skips.
            QByteArray chunk;
            QDataStream chunkStream(&chunk, QIODevice::WriteOnly);
            chunkStream.setVersion(MiniDumpExtraData::StreamVersion());
            if (!record->Serialize(chunkStream)) {
                DorvanAssert(false, where, QStringLiteral("Failed to serialize extra data chunk: chunk skipped"));
                continue;
            }
            out << chunk;
        }
    }
    emit self->WriteInProgress(25);

    QString reason;
    if (!DorvanAssert(OpenOwnFileForWritingAndReading(path, file, &reason), where,
                      QStringLiteral("Failed to create minidump file"))) {
        qDebug("MINIDUMP: %s: %s", qUtf8Printable(path), qUtf8Printable(reason));
        return false;
    }

    const DumpType type = dumpformat::ChosenDumpType();
    QList<Stream> streams;
    if (m_Impl->m_HasContext)
        streams.append({CONTEXT_STREAM, ContextText(m_Impl->m_Context)});
    // The streams for the mappings and the records are written even when empty: Load refuses a
    // dump without a user stream but accepts one of size zero.
    streams.append({MEMORY_MAP_STREAM, MemoryMap()});
    streams.append({USER_STREAM, userStream});
    const CrashContext& crash = m_Impl->m_Context;
    if (type == FULL_MEMORY_DUMP && m_Impl->m_HasContext && crash.stackCopy != nullptr) {
        QByteArray stack;
        AppendUInt64(stack, crash.stackCopyAddress);
        stack.append(reinterpret_cast<const char*>(crash.stackCopy), int(crash.stackCopySize));
        streams.append({STACK_STREAM, stack});
    }
    emit self->WriteInProgress(50);

    // Eight bytes of magic, then version, type, count and a zero word make the 24 bytes of
    // HEADER_SIZE; the count thus lies at offset 16, where ReadDumpStream looks for it.
    QByteArray header(MAGIC, sizeof(MAGIC));
    AppendUInt32(header, FORMAT_VERSION);
    AppendUInt32(header, type);
    AppendUInt32(header, quint32(streams.size()));
    AppendUInt32(header, 0);
    // With three streams the first begins at 24 + 72 = 96; if it holds 500 bytes, the second
    // begins at 596.
    quint64 offset = quint64(HEADER_SIZE) + quint64(streams.size()) * DIRECTORY_ENTRY_SIZE;
    for (const Stream& stream : qAsConst(streams)) {
        AppendUInt32(header, stream.type);
        AppendUInt32(header, 0);
        AppendUInt64(header, offset);
        AppendUInt64(header, quint64(stream.bytes.size()));
        offset += quint64(stream.bytes.size());
    }

    bool written = file.write(header) == header.size();
    for (const Stream& stream : qAsConst(streams))
        written = written && file.write(stream.bytes) == stream.bytes.size();
    // QFile buffers its writes, so a full disk may show only when flushing.
    written = written && file.flush();
    if (!written)
        RemoveCutShort(path, file);
    // Progress reaches 100 on failure too; WriteCompleted alone tells of success.
    emit self->WriteInProgress(100);
    if (!DorvanAssert(written, where, QStringLiteral("Failed to write minidump file")))
        return false;
    emit self->WriteCompleted();
    qDebug("MINIDUMP: Done...");
    return true;
}

bool MiniDump::Load(const QString& path)
{
    const QString where = QStringLiteral("Load()");
    const QFileInfo info(path);
    if (!DorvanAssert(info.exists(), where, QStringLiteral("File does not exist")))
        return false;
    if (!DorvanAssert(info.suffix() == QLatin1String("dmp") || info.suffix() == QLatin1String("zdmp"), where,
                      QStringLiteral("Unknown or unsupported mini dump file extension")))
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
        DorvanAssert(false, where, QStringLiteral("Failed to map minidump file: handle was null"));
        qDebug("%s", qUtf8Printable(file.size() == 0 ? QStringLiteral("The file is empty.") : file.errorString()));
        return false;
    }
    const qint64 size = file.size();
    // The mapping lasts until the file object goes out of scope, so whatever is kept after the
    // return must be copied out of it.
    const uchar* data = file.map(0, size);
    if (!DorvanAssert(data != nullptr, where, QStringLiteral("Failed to map minidump file: map view of file is null")))
        return false;

    // Cleared only now: a file that cannot be opened or mapped leaves the earlier contents in
    // place, while a later failure leaves what was read so far.
    m_Impl->m_ExtraDatas.clear();
    m_Impl->m_HasContext = false;
    m_Impl->m_Context = CrashContext();
    m_Impl->m_LoadedContext.clear();

    const uchar* context = nullptr;
    quint64 contextSize = 0;
    QString reason;
    // A missing context is no error, since Write leaves that stream out when there was no crash.
    if (ReadDumpStream(data, size, CONTEXT_STREAM, &context, &contextSize, &reason))
        m_Impl->m_LoadedContext = QString::fromUtf8(reinterpret_cast<const char*>(context), int(contextSize));

    const uchar* stream = nullptr;
    quint64 streamSize = 0;
    if (!ReadDumpStream(data, size, USER_STREAM, &stream, &streamSize, &reason)) {
        DorvanAssert(false, where, QStringLiteral("Failed to read mini dump stream"));
        qDebug("%s", qUtf8Printable(reason));
        return false;
    }
    if (streamSize == 0)
        return true;

    // Wraps the mapped bytes without copying them, which is enough since the stream is read within
    // this method.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(stream), int(streamSize));
    QDataStream in(bytes);
    in.setVersion(MiniDumpExtraData::StreamVersion());
    while (!in.atEnd()) {
        // Each record travels as one QByteArray; its count is not needed to read it.
        in.skipRawData(4);
        boost::shared_ptr<MiniDumpExtraData> record(new MiniDumpExtraData);
        if (!DorvanAssert(record->Deserialize(in), where, QStringLiteral("Failed to deserialize minidump extra data")))
            return false;
        if (!DorvanAssert(AddExtraData(record), where, QStringLiteral("Failed to add extra data")))
            return false;
    }
    return true;
}

void MiniDump::Print()
{
    // The crash context of a loaded dump first, line by line: what interrupted the run.
    if (!m_Impl->m_LoadedContext.isEmpty()) {
        const QStringList lines = m_Impl->m_LoadedContext.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines)
            qDebug("%s", qUtf8Printable(line));
        qDebug("\n\n");
    }
    for (const auto& record : qAsConst(m_Impl->m_ExtraDatas)) {
        const QByteArray data = record->GetExtraData();
        qDebug("%s", qUtf8Printable(QStringLiteral("ID: ") + record->GetId().toString()));
        qDebug("%s", qUtf8Printable(QStringLiteral("Name: ") + record->GetName()));
        qDebug("%s", qUtf8Printable(QStringLiteral("DataType: ") + record->GetDataTypeAsString()));
        qDebug("%s", qUtf8Printable(QStringLiteral("Description: ") + record->GetDescription()));
        // The text ends at the first NUL, or at the data's size when it has none, so binary data
        // prints only up to its first zero byte.
        qDebug("%s", qUtf8Printable(QStringLiteral("Extra Data: ") +
                                    QString::fromUtf8(data.constData(), int(qstrnlen(data.constData(), uint(data.size()))))));
        qDebug("\n\n");
    }
}

bool MiniDump::Uncompressed(const QString& path)
{
    const QString where = QStringLiteral("Uncompressed()");
    // Only a ".zdmp" name maps onto a ".dmp" name; any other would replace an unrelated file.
    if (!DorvanAssert(path.endsWith(QLatin1String(".zdmp")), where, QStringLiteral("Not a compressed mini dump file")))
        return false;
    QFile source(path);
    if (!DorvanAssert(source.open(QIODevice::ReadOnly), where, QStringLiteral("Failed to open compressed mini dump file")))
        return false;

    // The whole stream is checked first, writing nothing: a damaged or oversized one must not
    // replace a file of the target's name.
    const InflateResult checked = Inflate(source, nullptr);
    if (checked == InflateResult::TOO_LARGE) {
        return DorvanAssert(false, where,
                            QStringLiteral("The uncompressed mini dump file would be larger than %1 bytes")
                                .arg(kMaxUncompressedSize));
    }
    if (!DorvanAssert(checked == InflateResult::DONE, where, QStringLiteral("Failed to uncompress mini dump file")))
        return false;

    QFile target;
    // Cutting four characters keeps the dot: "a.zdmp" becomes "a." and then "a.dmp".
    const QString targetPath = path.left(path.size() - 4) + QStringLiteral("dmp");
    QString reason;
    if (!DorvanAssert(OpenOwnFileForWriting(targetPath, target, &reason), where,
                      QStringLiteral("Failed to create minidump file"))) {
        qDebug("MINIDUMP: %s: %s", qUtf8Printable(targetPath), qUtf8Printable(reason));
        return false;
    }
    // The source may have changed or the disk filled since the check, so this pass is judged on
    // its own result.
    const InflateResult written =
        Inflate(source, [&target](const char* bytes, int size) { return target.write(bytes, size) == size; });
    const bool complete = written == InflateResult::DONE && target.flush();
    target.close();
    if (!complete)
        target.remove(); // a partial dump would only mislead
    return DorvanAssert(complete, where, QStringLiteral("Failed to write minidump file"));
}

} // namespace system
} // namespace kel
} // namespace dorvan
