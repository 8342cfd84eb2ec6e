/*
 * Writes a crash dump with plain system calls, following a plan built while the program still ran
 * normally. Prepare puts the path prefix, the log's path and the serialized head of the log record
 * into s_Plan, then sets s_Enabled. Write checks that flag, creates the file and has WriteDump
 * fill it, leaving the descriptor in s_Written. Complete rewrites the same file through that
 * descriptor and closes it. The buffers are static and shared, so Write and Complete must not run
 * at the same time.
 */
#include "EmergencyDump.h"

#include "DumpFormat.h"

#include <System/CrashContext.h>
#include <System/MiniDump.h>
#include <System/MiniDumpExtraData.h>

#include <QDataStream>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvan {
namespace kel {
namespace system {

namespace {

using dumpformat::FixedText;

const std::size_t kPathCapacity = 4096;
const std::size_t kContextCapacity = 64 * 1024;
// Three bytes of the log become four Base64 characters.
const std::size_t kLogChunk = 3 * 4096;

// Filled by Prepare in normal context, before `s_Enabled` says so; only read by Write.
struct Plan
{
    char pathPrefix[kPathCapacity] = {};
    char logFile[kPathCapacity] = {};
    bool hasLogFile = false;
    utils::FileIdentity logIdentity;
    MiniDump::DumpType type = MiniDump::SCAN_MEMORY_DUMP;
    // The serialized log-file record up to its data: version, type, id.
    char recordHead[256] = {};
    std::size_t recordHeadSize = 0;
};

Plan s_Plan;
// Read by Write in the crash handler of any thread; Forget clears it on the window's thread.
std::atomic<bool> s_Enabled{false};
// Reserved for Write, which may run on the signal handler's own small stack.
char s_Path[kPathCapacity];
char s_Context[kContextCapacity];
char s_Mappings[dumpformat::CODE_MAPPINGS_CAPACITY];
unsigned char s_LogBytes[kLogChunk];
char s_LogText[kLogChunk / 3 * 4];

// The comparison keeps one byte for the NUL: with a capacity of 4096, 4095 bytes fit and 4096 are
// refused, leaving the target untouched.
bool CopyInto(char* target, std::size_t capacity, const QByteArray& bytes)
{
    if (std::size_t(bytes.size()) >= capacity)
        return false;
    std::memcpy(target, bytes.constData(), std::size_t(bytes.size()));
    target[bytes.size()] = '\0';
    return true;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An interrupted
// call is repeated; a return of zero counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

void PutLittle32(unsigned char* target, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<unsigned char>(value >> (8 * i));
}

void PutLittle64(unsigned char* target, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        target[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Counts inside the user stream are big-endian, the default order of QDataStream, unlike the
// little-endian header and directory.
bool WriteBig32(int fd, quint32 value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return WriteAll(fd, bytes, sizeof(bytes));
}

// Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and 0 bytes
// give 0.
quint64 Base64Size(quint64 size) { return (size + 2) / 3 * 4; }

// The standard alphabet with padding, as QByteArray::toBase64 writes it.
std::size_t EncodeBase64(const unsigned char* bytes, std::size_t size, char* text)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t out = 0;
    // A single byte 0x4D makes the group 0x4D0000, whose first two sixes of bits are 19 and 16, so
    // the text is "TQ==". Missing bytes count as zero and their characters become padding.
    for (std::size_t i = 0; i < size; i += 3) {
        const std::size_t left = size - i;
        const quint32 group = quint32(bytes[i]) << 16 | (left > 1 ? quint32(bytes[i + 1]) << 8 : 0) |
                              (left > 2 ? quint32(bytes[i + 2]) : 0);
        text[out++] = kAlphabet[(group >> 18) & 0x3F];
        text[out++] = kAlphabet[(group >> 12) & 0x3F];
        text[out++] = left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        text[out++] = left > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    return out;
}

// The log's first `size` bytes in Base64. Should the file have shrunk meanwhile, zero bytes
// stand in for the missing end, so the record keeps the length announced before it.
bool WriteLogAsBase64(int fd, int log, quint64 size)
{
    quint64 done = 0;
    while (done < size) {
        // kLogChunk is a multiple of three, so padding can arise only in the last chunk and the
        // encoded chunks join into one valid Base64 text.
        const std::size_t wanted = size - done < kLogChunk ? std::size_t(size - done) : kLogChunk;
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t count = ::read(log, s_LogBytes + got, wanted - got);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            got += std::size_t(count);
        }
        std::memset(s_LogBytes + got, 0, wanted - got);
        if (!WriteAll(fd, s_LogText, EncodeBase64(s_LogBytes, wanted, s_LogText)))
            return false;
        done += wanted;
    }
    return true;
}

} // namespace

void EmergencyDump::Prepare(const QString& folder, const QString& name2, const QString& logFile,
                            const utils::FileIdentity& logIdentity, bool enabled)
{
    // Turns Write off before the plan changes, so a crash that comes during the preparation finds
    // it off rather than half filled.
    Forget();
    s_Plan.logIdentity = logIdentity;
    const QByteArray prefix = QFile::encodeName(folder + QLatin1Char('/') + name2 + QLatin1Char('_'));
    if (!enabled || !CopyInto(s_Plan.pathPrefix, sizeof(s_Plan.pathPrefix), prefix))
        return;
    s_Plan.type = dumpformat::ChosenDumpType();
    s_Plan.hasLogFile = !logFile.isEmpty() && CopyInto(s_Plan.logFile, sizeof(s_Plan.logFile), QFile::encodeName(logFile));

    // The record as MiniDumpExtraData serializes it, up to the data's own count and bytes.
    MiniDumpExtraData record(MiniDumpExtraData::LogFileId());
    // Empty data leaves just its four-byte count at the end of the record, which is cut off below
    // so that WriteDump can announce the log's own length.
    record.SetExtraData(QByteArray(), MiniDumpExtraData::DATA_TYPE_BINARY);
    QByteArray head;
    QDataStream stream(&head, QIODevice::WriteOnly);
    stream.setVersion(MiniDumpExtraData::StreamVersion());
    if (!record.Serialize(stream) || head.size() < 4 || std::size_t(head.size()) - 4 > sizeof(s_Plan.recordHead))
        return;
    s_Plan.recordHeadSize = std::size_t(head.size()) - 4;
    std::memcpy(s_Plan.recordHead, head.constData(), s_Plan.recordHeadSize);
    // Comes last, when the whole plan is set; each early return above leaves the emergency dump
    // off.
    s_Enabled.store(true);
}

// Leaves s_Plan and an open s_Written alone, so Complete can still finish a dump begun earlier.
void EmergencyDump::Forget() { s_Enabled.store(false); }

QString EmergencyDump::PathFor(const QString& folder, const QString& name2, int phase, const char* time)
{
    return folder + QLatin1Char('/') + name2 + QLatin1Char('_') + QLatin1String(dumpformat::PhaseWord(phase)) +
           QLatin1Char('_') + QLatin1String(time) + QStringLiteral(".dmp");
}

namespace {

// The dump written by the last Write, kept open for Complete; -1 for none.
int s_Written = -1;

// The sizes must be known before the first byte goes out, because the header and directory come
// first: the texts are formatted and the log opened, then everything is written in directory
// order.
bool WriteDump(int fd, const Plan& plan, const CrashContext& crash)
{
    const std::size_t contextSize = dumpformat::FormatContext(crash, nullptr, s_Context, sizeof(s_Context));
    const std::size_t mappingsSize = dumpformat::ReadCodeMappings(s_Mappings, sizeof(s_Mappings));

    // O_NONBLOCK keeps the open from waiting should the name lead to a pipe; O_NOFOLLOW refuses a
    // symbolic link.
    int log = plan.hasLogFile ? ::open(plan.logFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK) : -1;
    struct stat status;
    const utils::FileIdentity& identity = plan.logIdentity;
    // Checks the opened descriptor rather than the path, so the file examined is the one read. A
    // log that fails is dropped and the dump goes on without it.
    if (log >= 0 && (::fstat(log, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
                     status.st_nlink != 1 ||
                     (!identity.IsNull() &&
                      (quint64(status.st_dev) != identity.device || quint64(status.st_ino) != identity.inode)))) {
        ::close(log);
        log = -1;
    }
    const quint64 logSize = log >= 0 ? quint64(status.st_size) : 0;
    // With a head of 100 bytes and a log of 10, the Base64 text has 16 characters, the record 120
    // bytes and the user stream 124.
    const quint64 recordSize = plan.recordHeadSize + 4 + Base64Size(logSize);
    // One record: its byte count, then the record.
    const quint64 userStreamSize = log >= 0 ? 4 + recordSize : 0;
    const bool withStack =
        plan.type == MiniDump::FULL_MEMORY_DUMP && crash.kind == CrashContext::SIGNAL_CRASH && crash.stackCopy != nullptr;

    struct
    {
        quint32 type;
        quint64 size;
    } streams[] = {{MiniDump::CONTEXT_STREAM, contextSize},
                   {MiniDump::MEMORY_MAP_STREAM, mappingsSize},
                   {MiniDump::USER_STREAM, userStreamSize},
                   {MiniDump::STACK_STREAM, withStack ? 8 + quint64(crash.stackCopySize) : 0}};
    const quint32 count = withStack ? 4 : 3;

    // Room for four entries, zeroed: the words at offset 20 of the header and offset 4 of each
    // entry are not set below and stay zero.
    unsigned char header[dumpformat::HEADER_SIZE + 4 * dumpformat::DIRECTORY_ENTRY_SIZE] = {};
    std::memcpy(header, dumpformat::MAGIC, sizeof(dumpformat::MAGIC));
    PutLittle32(header + 8, dumpformat::FORMAT_VERSION);
    PutLittle32(header + 12, plan.type);
    PutLittle32(header + 16, count);
    // The first stream starts right behind the directory: at 24 + 3 * 24 = 96, or at 120 with the
    // stack.
    quint64 offset = dumpformat::HEADER_SIZE + quint64(count) * dumpformat::DIRECTORY_ENTRY_SIZE;
    for (quint32 i = 0; i < count; ++i) {
        unsigned char* entry = header + dumpformat::HEADER_SIZE + i * dumpformat::DIRECTORY_ENTRY_SIZE;
        PutLittle32(entry, streams[i].type);
        PutLittle64(entry + 8, offset);
        PutLittle64(entry + 16, streams[i].size);
        offset += streams[i].size;
    }

    bool written = WriteAll(fd, header, dumpformat::HEADER_SIZE + count * dumpformat::DIRECTORY_ENTRY_SIZE);
    written = written && WriteAll(fd, s_Context, contextSize) && WriteAll(fd, s_Mappings, mappingsSize);
    if (log >= 0) {
        written = written && WriteBig32(fd, quint32(recordSize)) && WriteAll(fd, plan.recordHead, plan.recordHeadSize) &&
                  WriteBig32(fd, quint32(Base64Size(logSize))) && WriteLogAsBase64(fd, log, logSize);
        ::close(log);
    }
    if (withStack) {
        unsigned char address[8];
        PutLittle64(address, crash.stackCopyAddress);
        written = written && WriteAll(fd, address, sizeof(address)) && WriteAll(fd, crash.stackCopy, crash.stackCopySize);
    }
    return written;
}

} // namespace

bool EmergencyDump::Write(const CrashContext& crash, int phase)
{
    if (!s_Enabled.load())
        return false;
    const Plan& plan = s_Plan;
    FixedText path(s_Path, sizeof(s_Path));
    path.Append(plan.pathPrefix);
    path.Append(dumpformat::PhaseWord(phase));
    path.Append("_");
    path.Append(crash.time);
    path.Append(".dmp");
    if (path.Overflowed())
        return false;

    if (s_Written >= 0)
        ::close(s_Written);
    // O_EXCL refuses a name that already exists, so no file is overwritten; mode 0600 leaves the
    // dump to its owner.
    s_Written = ::open(path.Terminated(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (s_Written < 0)
        return false;
    if (WriteDump(s_Written, plan, crash))
        return true;
    RemoveTheWrittenDump();
    return false;
}

bool EmergencyDump::Complete(const CrashContext& crash)
{
    if (s_Written < 0)
        return false;
    // ftruncate does not move the file position, so without the seek the new dump would start
    // after a gap of zeros.
    const bool written = ::ftruncate(s_Written, 0) == 0 && ::lseek(s_Written, 0, SEEK_SET) == 0 &&
                         WriteDump(s_Written, s_Plan, crash);
    if (!written) {
        RemoveTheWrittenDump();
        return false;
    }
    Close();
    return true;
}

// A dump cut short (a full disk, a file-size limit) would only mislead whoever opens it, and
// an empty one says nothing at all: its name goes, as long as it still leads to that file.
void EmergencyDump::RemoveTheWrittenDump()
{
    struct stat written;
    struct stat named;
    if (::fstat(s_Written, &written) == 0 && ::lstat(s_Path, &named) == 0 && written.st_dev == named.st_dev &&
        written.st_ino == named.st_ino)
        ::unlink(s_Path);
    Close();
}

// Resetting to -1 makes a second call do nothing and Complete return false.
void EmergencyDump::Close()
{
    if (s_Written >= 0)
        ::close(s_Written);
    s_Written = -1;
}

} // namespace system
} // namespace kel
} // namespace dorvan
