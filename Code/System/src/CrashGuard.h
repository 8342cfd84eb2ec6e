#pragma once

#include <System/CrashContext.h>

#include <functional>

namespace dorvan {
namespace kel {
namespace system {

// The guards of the run's phases. While an Installation lives, the signals of processor
// faults and of abort (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) are caught on the thread that
// installed it: the handler records the signal, the fault address, the registers, a
// backtrace and a copy of the stack into a CrashContext, then jumps back into the innermost
// guard that is running. On this thread outside every guard the signal keeps the action it
// had before.
//
// A fault on any other thread cannot jump into this thread's guards. That thread records its
// crash (without a stack copy), writes the phase's dump, then hands the crash to the guarded
// thread, which is interrupted wherever it is and goes on as if it had faulted there itself;
// the faulting thread stops for good. A thread that faults while a crash is being handled
// already only stops. Of the guarded thread, another thread's crash reads only what that
// thread publishes in lock-free atomics (which thread it is, the phase it is in), never its
// guard frames, which it pushes and pops meanwhile.
class CrashGuard
{
public:
    enum Outcome
    {
        COMPLETED,
        // A crash signal interrupted the body.
        FAULTED,
        // An exception left the body.
        THREW
    };

    // Thrown by the event dispatch when a fault interrupted an event handler: the fault is
    // recorded already, and Qt's event loop is left by unwinding, so that its bookkeeping of
    // running loops stays intact for the dialogs of the crash handling. Deliberately not a
    // std::exception.
    struct FaultInFlight
    {
    };

    class Installation
    {
    public:
        Installation();
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
    };

    // Runs `body` under a guard. With `catchExceptions`, any exception that leaves it is caught
    // and recorded too (a FaultInFlight counts as the fault it carries); without, exceptions
    // pass through untouched and only crash signals are caught. A crash caught inside a guard
    // of a phase (1 start, 3 run; the guards in between inherit it, guards outside any phase
    // have none) writes that phase's dump at once (EmergencyDump); every crash arms the
    // CrashWatchdog, which the crash handling disarms when it is done.
    static Outcome Run(const std::function<void()>& body, bool catchExceptions, int phase = 0);
    // As the phase of a guard: a crash inside it belongs to no phase, whatever guards it runs in.
    static const int NO_PHASE = -1;

    // The phase of the innermost running guard that has one (1 start, 3 run); 0 for none. As
    // published for the crashes of other threads.
    static int EnclosingPhase();

    // True on the thread that installed the guards, while they are installed.
    static bool IsActive();

    // What interrupted the last guard that did not complete.
    static const CrashContext& LastCrash();

    // Whether the last crash happened on another thread than the guarded one (and was handed
    // over): that thread is stopped for good, so nothing may wait for it any more.
    static bool LastCrashCameFromAnotherThread();

    // Runs `body(argument)` on a stack reserved for the crash handling, leaving the frames of
    // the current stack below the caller as they are; `body` must not return. After a fault
    // caught inside an event handler, the interrupted frames still hold what Qt and other
    // threads refer to (a dialog's event loop, a modal window, the data of running workers):
    // handling the crash on the same stack would overwrite them.
    [[noreturn]] static void ContinueOnCrashStack(void (*body)(void*), void* argument);

    // Whether a guard has caught a crash signal in this process. Jumping out of a fault skips
    // whatever cleanup the abandoned frames had left to do, Qt's included.
    static bool HasCaughtFault();
};

} // namespace system
} // namespace kel
} // namespace dorvan
