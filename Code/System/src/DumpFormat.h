#pragma once

#include <System/MiniDump.h>

#include <cstddef>

namespace dorvan {
namespace kel {
namespace system {

struct CrashContext;

// The layout of a dump file (see MiniDump.h), shared by the dump that the crash handling
// writes and the one written at the fault itself. Everything here but ChosenDumpType is
// async-signal-safe: no allocation, no lock.
namespace dumpformat {

const char MAGIC[8] = {'K', 'E', 'L', 'D', 'U', 'M', 'P', '\0'};
const quint32 FORMAT_VERSION = 1;
const int HEADER_SIZE = 24;
const int DIRECTORY_ENTRY_SIZE = 24;

// The dump type that "-fulldump" and "-localdump" of the process's command line ask for.
MiniDump::DumpType ChosenDumpType();

// The phase word of a dump's name: 1 "start", 2 "stop", 3 "run", anything else "unknown".
const char* PhaseWord(int phase);

// Text into a buffer of fixed size; what does not fit is cut off and counted as overflow.
class FixedText
{
public:
    FixedText(char* buffer, std::size_t capacity);
    void Append(const char* text);
    void Append(const char* bytes, std::size_t size);
    void AppendDecimal(qint64 value);
    // "0x" and 16 lower-case hexadecimal digits.
    void AppendHex(quint64 value);
    std::size_t Size() const { return m_Size; }
    bool Overflowed() const { return m_Overflow; }
    // Ends the text with a NUL inside the capacity (which the size does not count).
    const char* Terminated();

private:
    char* m_Buffer;
    std::size_t m_Capacity;
    std::size_t m_Size = 0;
    bool m_Overflow = false;
};

// The crash context text of a dump: what interrupted the run, where, and the return
// addresses of the faulting thread, each followed by its symbol when `symbols` is given.
std::size_t FormatContext(const CrashContext& crash, char* const* symbols, char* buffer, std::size_t capacity);

// The executable mappings of the process (the lines of /proc/self/maps whose permissions
// allow execution): where each library's code was loaded, which is what turns the return
// addresses into functions. Data mappings are left out: they would name the user's open
// files (recordings are read through mappings) in a file that may be sent away. What does
// not fit into the buffer is left out.
std::size_t ReadCodeMappings(char* buffer, std::size_t capacity);

// Room enough for the code mappings of a large program.
const std::size_t CODE_MAPPINGS_CAPACITY = 1024 * 1024;

} // namespace dumpformat

} // namespace system
} // namespace kel
} // namespace dorvan
