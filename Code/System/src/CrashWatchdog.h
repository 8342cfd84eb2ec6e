#pragma once

namespace dorvan {
namespace kel {
namespace system {

// Ends the process when the crash handling stops making progress: after a fault a lock may
// stay held for good (the heap's, after a double free), and the handling would then wait on
// it for ever, with the dump already written but no exit. Armed by the crash guard when it
// catches a crash and disarmed when the handling of that crash is over. The handling shows
// progress with Tick; the event loops of its dialogs tick on their own while they run, so a
// user may take any time to answer, and only a handling that is stuck runs out of time.
class CrashWatchdog
{
public:
    // Seconds without progress after which the process ends. A sanitizer build runs the
    // handling (the backtrace, the dump, the report) many times slower, and on a busy machine
    // slower still: there the same bound would end a handling that is only slow.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static const int BOUND_SECONDS = 120;
#else
    static const int BOUND_SECONDS = 10;
#endif
    // The exit code of a process that the watchdog ends.
    static const int EXIT_CODE = 70;

    // Starts the watchdog's thread (idle until armed); the thread that runs the crash
    // handling calls it, before any crash. Stop ends the thread again.
    static void Start();
    static void Stop();

    // Async-signal-safe.
    static void Arm();
    static void Tick();
    static void Disarm();
};

} // namespace system
} // namespace kel
} // namespace dorvan
