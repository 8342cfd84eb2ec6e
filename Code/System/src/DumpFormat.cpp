/*
 * Picks the kind of dump from the command line and writes crash details and code mappings as text.
 * The text goes through FixedText into a buffer the caller supplies, without heap allocation, and
 * is cut where that buffer is full. FormatContext and ReadCodeMappings return the number of bytes
 * stored, with no NUL added.
 */
#include "DumpFormat.h"

#include <System/CrashContext.h>

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dorvan {
namespace kel {
namespace system {
namespace dumpformat {

MiniDump::DumpType ChosenDumpType()
{
    // Without an application object there are no arguments to ask for, and the scan dump is
    // chosen. If both options are given, -fulldump wins.
    const QStringList arguments =
        QCoreApplication::instance() != nullptr ? QCoreApplication::arguments() : QStringList();
    if (arguments.contains(QStringLiteral("-fulldump")))
        return MiniDump::FULL_MEMORY_DUMP;
    if (arguments.contains(QStringLiteral("-localdump")))
        return MiniDump::DATA_SEGMENTS_DUMP;
    return MiniDump::SCAN_MEMORY_DUMP;
}

const char* PhaseWord(int phase)
{
    switch (phase) {
    case 1:
        return "start";
    case 2:
        return "stop";
    case 3:
        return "run";
    default:
        return "unknown";
    }
}

FixedText::FixedText(char* buffer, std::size_t capacity)
    : m_Buffer(buffer)
    , m_Capacity(capacity)
{
}

// Stores as much as fits: a capacity of 8 takes 7 bytes, and the next one sets the overflow flag.
// A capacity of 0 stores nothing.
void FixedText::Append(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        // One byte stays free for the NUL of Terminated.
        if (m_Size + 1 >= m_Capacity) {
            m_Overflow = true;
            return;
        }
        m_Buffer[m_Size++] = bytes[i];
    }
}

void FixedText::Append(const char* text)
{
    std::size_t size = 0;
    while (text[size] != '\0')
        ++size;
    Append(text, size);
}

void FixedText::AppendDecimal(qint64 value)
{
    char digits[24];
    int count = 0;
    // Through the unsigned magnitude: the most negative value has no positive counterpart.
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // Digits come out lowest first and are appended backwards: -42 collects '2', '4' and then
    // writes "-", "4", "2". The do loop makes zero yield one digit.
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        Append("-");
    while (count > 0)
        Append(&digits[--count], 1);
}

void FixedText::AppendHex(quint64 value)
{
    static const char kDigits[] = "0123456789abcdef";
    // Fixed width, filled from the right: 42 becomes 0x000000000000002a. The array has no NUL, so
    // it must be appended with its size.
    char text[18] = {'0', 'x'};
    for (int i = 0; i < 16; ++i)
        text[17 - i] = kDigits[(value >> (4 * i)) & 0xF];
    Append(text, sizeof(text));
}

const char* FixedText::Terminated()
{
    // The NUL is not counted in the size, so a later Append overwrites it and the text goes on
    // seamlessly.
    if (m_Capacity > 0)
        m_Buffer[m_Size < m_Capacity ? m_Size : m_Capacity - 1] = '\0';
    return m_Buffer;
}

// `symbols` may be null, as may single entries, and such frames show only their address. Otherwise
// it must have an entry for each frame written.
std::size_t FormatContext(const CrashContext& crash, char* const* symbols, char* buffer, std::size_t capacity)
{
    FixedText text(buffer, capacity);
    if (crash.kind == CrashContext::SIGNAL_CRASH) {
        text.Append("Kind: signal\nSignal: ");
        text.AppendDecimal(crash.signal);
        text.Append(" ");
        text.Append(crash.description);
        text.Append("\nCode: ");
        text.AppendDecimal(crash.code);
        if (crash.sent) {
            // In place of the address, which such a signal does not have.
            text.Append("\nSent by: process ");
            text.AppendDecimal(crash.senderProcessId);
            if (crash.senderProcessId == crash.processId)
                text.Append(" (this process)");
        } else {
            text.Append("\nAddress: ");
            text.AppendHex(crash.address);
        }
        text.Append("\nInstruction: ");
        text.AppendHex(crash.instructionPointer);
        text.Append("\nStack pointer: ");
        text.AppendHex(crash.stackPointer);
    } else {
        text.Append("Kind: exception\nException: ");
        text.Append(crash.description);
    }
    text.Append("\nProcess: ");
    text.AppendDecimal(crash.processId);
    text.Append("\nThread: ");
    text.AppendDecimal(crash.threadId);
    text.Append("\nFrames:\n");
    // Clamped to 0 through MAX_FRAMES, so that a damaged count cannot lead the loop outside the
    // frames array.
    const int count = crash.frameCount < 0 ? 0 : crash.frameCount > CrashContext::MAX_FRAMES ? CrashContext::MAX_FRAMES
                                                                                             : crash.frameCount;
    for (int i = 0; i < count; ++i) {
        text.Append("  #");
        text.AppendDecimal(i);
        text.Append(" ");
        text.AppendHex(quint64(reinterpret_cast<quintptr>(crash.frames[i])));
        if (symbols != nullptr && symbols[i] != nullptr) {
            text.Append(" ");
            text.Append(symbols[i]);
        }
        text.Append("\n");
    }
    return text.Size();
}

// Copies only the executable mappings. Returns 0 if the list cannot be opened; a read error later
// keeps the lines gathered so far.
std::size_t ReadCodeMappings(char* buffer, std::size_t capacity)
{
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    FixedText text(buffer, capacity);
    // A line is "start-end perms offset device inode path"; longer ones than this are cut.
    char line[4096];
    // Lives across reads, so a line split between two chunks is joined again.
    std::size_t lineSize = 0;
    char chunk[8192];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof(chunk));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i) {
            if (chunk[i] != '\n') {
                // Bytes beyond the line buffer are dropped, but the scan goes on to the newline,
                // so the next line starts cleanly.
                if (lineSize < sizeof(line))
                    line[lineSize++] = chunk[i];
                continue;
            }
            std::size_t space = 0;
            while (space < lineSize && line[space] != ' ')
                ++space;
            // The permissions follow the first space: in "1000-2000 r-xp" the space is at index 9
            // and the 'x' at 12.
            if (space + 4 < lineSize && line[space + 3] == 'x') {
                text.Append(line, lineSize);
                text.Append("\n");
            }
            lineSize = 0;
        }
    }
    ::close(fd);
    return text.Size();
}

} // namespace dumpformat
} // namespace system
} // namespace kel
} // namespace dorvan
