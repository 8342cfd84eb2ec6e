#pragma once

#include <QtGlobal>

#include <cstddef>

namespace dorvan {
namespace kel {
namespace system {

// What a crash guard saw when a phase of a run was interrupted: a processor fault caught as
// a signal on the main thread, or an exception that nothing caught. A plain record of fixed
// size: the signal handler fills it without allocating, and copies of it stay valid after
// the faulting stack has been left and reused by the crash handling.
struct CrashContext
{
    enum Kind
    {
        NO_CRASH = 0,
        SIGNAL_CRASH = 1,
        EXCEPTION_CRASH = 2
    };

    static const int MAX_FRAMES = 64;
    static const int DESCRIPTION_SIZE = 512;
    // "yyyyMMddhhmmsszzz" and its NUL.
    static const int TIME_SIZE = 18;

    int kind = NO_CRASH;
    // The phase of the run that the crash interrupted (1 start, 3 run), as the thread that
    // runs the phases had it when the crash happened, on whichever thread; 0 for none.
    int phase = 0;
    // For SIGNAL_CRASH: the signal, its si_code and the address it names (the faulting
    // address of SIGSEGV and SIGBUS, the instruction of SIGILL and SIGFPE).
    int signal = 0;
    int code = 0;
    quint64 address = 0;
    // A signal that a process sent (kill, sigqueue, tgkill; raise and abort in this process)
    // names no address: `sent` is set instead, with the sender's process id.
    bool sent = false;
    qint64 senderProcessId = 0;
    // Registers at the fault, where the processor is known (x86-64, AArch64); else 0.
    quint64 instructionPointer = 0;
    quint64 stackPointer = 0;
    qint64 processId = 0;
    qint64 threadId = 0;
    // Local time of the crash as "yyyyMMddhhmmsszzz", taken without any lock: it names the
    // dump, whether the dump is written at the fault or later by the crash handling.
    char time[TIME_SIZE] = {};
    // Return addresses of the faulting thread, innermost first.
    int frameCount = 0;
    void* frames[MAX_FRAMES] = {};
    // NUL-terminated: the signal's name, or the exception's type and message.
    char description[DESCRIPTION_SIZE] = {};
    // The stack from the stack pointer upwards as it was at the fault, in a buffer that the
    // crash layer owns for the whole process; written into a full dump.
    const unsigned char* stackCopy = nullptr;
    std::size_t stackCopySize = 0;
    quint64 stackCopyAddress = 0;
};

} // namespace system
} // namespace kel
} // namespace dorvan
