#pragma once

#include <Utils/OwnFile.h>

#include <QString>

namespace dorvan {
namespace kel {
namespace system {

struct CrashContext;

// The crash dump as the fault leaves it, written by the crash guard before anything else
// happens: a fault may leave a lock held (a double free aborts inside the allocator, under
// the heap's lock), and then the first allocation or lock of the crash handling waits for
// good. This dump needs neither: plain system calls into buffers reserved beforehand. It
// carries the crash context (return addresses without their symbols), the code mappings,
// the stack of a full dump, and the log file as its one extra-data record, under the name
// that the crash handling gives its own dump, which replaces it with the full one (symbols,
// the user's comments, the suppliers' records) when the handling gets that far.
class EmergencyDump
{
public:
    // Makes everything ready, allocating now: the folder and the second name of the program
    // that name the dumps, the dump type of the command line, the log file. With `enabled`
    // false (the "-nodump" switch) nothing is written.
    // The log is read only when it is still the file `logIdentity` names (when not null), a
    // regular file of this user with one name, reached without a link.
    static void Prepare(const QString& folder, const QString& name2, const QString& logFile,
                        const utils::FileIdentity& logIdentity, bool enabled);
    // Write does nothing from here on.
    static void Forget();

    // Async-signal-safe. Writes the dump of `crash` for the phase (1 start, 2 stop, 3 run);
    // false when nothing was prepared or the file could not be written.
    // A dump that could not be written whole is removed.
    static bool Write(const CrashContext& crash, int phase);
    // Async-signal-safe. Writes the dump of the last Write again, through the descriptor it
    // was written with, from `crash` as it is now (with what was gathered after the first
    // write), and closes it. Close only closes it.
    static bool Complete(const CrashContext& crash);
    static void Close();

    // The path of a dump of the phase for a crash at `time` ("yyyyMMddhhmmsszzz").
    static QString PathFor(const QString& folder, const QString& name2, int phase, const char* time);

private:
    static void RemoveTheWrittenDump();
};

} // namespace system
} // namespace kel
} // namespace dorvan
