#include "CrashGuard.h"

#include "CrashWatchdog.h"
#include "EmergencyDump.h"

#include <Utils/LogHandlerGuardIF.h>
#include <Utils/LogRouter.h>

#include <QByteArray>

#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include <alloca.h>
#include <execinfo.h>
#include <pthread.h>
#include <sys/mman.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace dorvan {
namespace kel {
namespace system {

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));
// Enough stack for the handler and backtrace() when the fault was a stack overflow.
const std::size_t kAlternateStackSize = 128 * 1024;
// How much of the faulting stack a full dump carries, counted from the stack pointer up.
const std::size_t kStackCopyCapacity = 512 * 1024;
// The crash handling's own stack: its dialogs, the dump and the upload run there. Reserved,
// not committed: only the pages it touches cost memory.
const std::size_t kCrashStackSize = 8 * 1024 * 1024;
// The stack a guard leaves free between its own frame and the body's frames. After a fault the
// jump lands in the guard's frame, and what runs from there until the crash handling has left
// for its own stack (the guard's return, its caller's choice, the switch of stacks with the
// sanitizers' hooks, at most a few kilobytes) uses this room, not the interrupted frames below
// it, which other threads may go on writing (a computation's buffers and its workers).
const std::size_t kHandlingRoom = 16 * 1024;

struct GuardFrame
{
    sigjmp_buf env;
    GuardFrame* outer;
    // The phase whose dump a crash inside this guard writes at once; 0 for none of its own.
    int phase;
    // The phase published before this guard began, published again when it ends.
    int outerPhase;
};

// The guard frames live on the guarded thread's stack, and only that thread follows them: in
// its own code and in the signal handler when it runs on that thread. Atomic for the handler,
// which may interrupt a push or a pop.
std::atomic<GuardFrame*> s_Innermost{nullptr};
// What other threads may know of the guarded thread, published by it: which thread it is,
// and the phase of its innermost guard that has one (1 start, 3 run; 0 for none). A crash of
// another thread reads these and nothing else of the guarded thread, whose frames are pushed
// and popped meanwhile.
std::atomic<pid_t> s_GuardedThread{0};
std::atomic<int> s_Phase{0};
// Written before s_GuardedThread is published, and read only after it was seen.
pthread_t s_GuardedPthread;
int s_InstallDepth = 0;
struct sigaction s_Previous[kSignalCount];
stack_t s_PreviousAlternateStack;
void* s_AlternateStack = nullptr;
unsigned char* s_StackCopy = nullptr;
quint64 s_StackLow = 0;
quint64 s_StackHigh = 0;
thread_local bool t_Installed = false;

CrashContext s_Last;
std::atomic<bool> s_CaughtFault{false};
// Set by the first crash of the process: a thread that faults after it only stops.
std::atomic<bool> s_CrashClaimed{false};
// The crash of another thread, recorded there and taken over by the guarded thread when the
// signal that s_HandingOver announces reaches it.
CrashContext s_Foreign;
std::atomic<bool> s_HandingOver{false};
// A crash signal sent to the process that another thread received and passed on to the
// guarded thread (which then sees this process as the sender): the sender's process id in the
// low half, the signal's si_code in the high half; 0 for none.
std::atomic<quint64> s_Forwarded{0};
static_assert(std::atomic<quint64>::is_always_lock_free, "the signal handler needs a lock-free hand-over");

quint64 PackForwarded(const siginfo_t& info) { return quint64(quint32(info.si_code)) << 32 | quint32(info.si_pid); }
void* s_CrashStack = nullptr;
ucontext_t s_CrashStackContext;
ucontext_t s_LeftContext;
void (*s_CrashStackBody)(void*) = nullptr;
void* s_CrashStackArgument = nullptr;
// Local time minus UTC, taken when the guards are installed: local time at a crash must be
// found without localtime(), which takes the time-zone lock.
long s_UtcOffsetSeconds = 0;

pid_t CurrentThreadId() { return pid_t(::syscall(SYS_gettid)); }

// Copies raw stack memory. Byte by byte through a volatile source, so no memcpy call is made
// of it, and outside AddressSanitizer's checks: the stack holds its poisoned red zones, which
// belong in a copy of the stack as much as anything else. Outside ThreadSanitizer's checks too:
// the interrupted frames may hold data that other threads go on writing while the crash is
// handled (a computation's buffers and its workers), and the copy takes the bytes as they are at
// that moment, as any dump of a running process does.
__attribute__((no_sanitize_address, no_sanitize_thread, noinline)) void CopyStack(unsigned char* target,
                                                                                   const unsigned char* source,
                                                                                   std::size_t size)
{
    const volatile unsigned char* from = source;
    for (std::size_t i = 0; i < size; ++i)
        target[i] = from[i];
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic fault)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "signal";
    }
}

void CopyText(char* target, std::size_t size, const char* text)
{
    std::size_t i = 0;
    for (; text[i] != '\0' && i + 1 < size; ++i)
        target[i] = text[i];
    target[i] = '\0';
}

// Days since 1970-01-01 to the civil date (proleptic Gregorian calendar).
void CivilFromDays(long long days, int* year, int* month, int* day)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    *day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    *month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    *year = int(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

// "yyyyMMddhhmmsszzz" of the local time now; async-signal-safe.
void FormatLocalTimeNow(char* text)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long local = (long long)now.tv_sec + s_UtcOffsetSeconds;
    long long days = local / 86400;
    long long second = local % 86400;
    if (second < 0) {
        second += 86400;
        --days;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, &year, &month, &day);
    const int fields[] = {year, month, day, int(second / 3600), int(second / 60 % 60), int(second % 60),
                          int(now.tv_nsec / 1000000)};
    const int widths[] = {4, 2, 2, 2, 2, 2, 3};
    int position = 0;
    for (int i = 0; i < 7; ++i) {
        int value = fields[i];
        for (int digit = widths[i] - 1; digit >= 0; --digit) {
            text[position + digit] = char('0' + value % 10);
            value /= 10;
        }
        position += widths[i];
    }
    text[position] = '\0';
}

// The phase a crash inside `frame` belongs to: its own, or the one published before it.
int PhaseInside(const GuardFrame& frame)
{
    if (frame.phase == 0)
        return frame.outerPhase;
    return frame.phase == CrashGuard::NO_PHASE ? 0 : frame.phase;
}

// Before anything of the crash handling can block: the dump reaches the disk, and the
// watchdog bounds how long the handling may stay stuck. The dump is left open for Complete.
void SecureTheCrash(const CrashContext& crash)
{
    if (crash.phase != 0)
        EmergencyDump::Write(crash, crash.phase);
    CrashWatchdog::Arm();
}

// Where a fault inside the handler itself goes: back into the handler, which then goes on
// without what it was gathering. Set only while the handler gathers.
sigjmp_buf s_GatheringInterrupted;
// The thread that gathers; 0 while none does.
std::atomic<pid_t> s_GatheringThread{0};

// The return addresses of the faulting thread. backtrace() walks the faulting stack by its
// unwind tables, and a stack that the fault left broken (an overwritten frame, a wild stack
// pointer) faults again in that walk: the crash signals are let through for its duration, and
// such a second fault ends the walk with no frames instead of ending the process.
void GatherBacktrace(CrashContext& crash)
{
    crash.frameCount = 0;
    if (sigsetjmp(s_GatheringInterrupted, 0) != 0) {
        s_GatheringThread.store(0);
        crash.frameCount = 0;
        return;
    }
    sigset_t crashSignals;
    sigemptyset(&crashSignals);
    for (int signal : kSignals)
        sigaddset(&crashSignals, signal);
    s_GatheringThread.store(CurrentThreadId());
    ::pthread_sigmask(SIG_UNBLOCK, &crashSignals, nullptr);
    const int count = ::backtrace(crash.frames, CrashContext::MAX_FRAMES);
    ::pthread_sigmask(SIG_BLOCK, &crashSignals, nullptr);
    s_GatheringThread.store(0);
    crash.frameCount = count;
}

int IndexOf(int signal)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal)
            return i;
    return -1;
}

void LeaveToThePreviousAction(int signal, const siginfo_t* info)
{
    const int index = IndexOf(signal);
    if (index >= 0)
        ::sigaction(signal, &s_Previous[index], nullptr);
    if (info == nullptr || info->si_code <= 0)
        ::raise(signal);
}

// Whether a process sent the signal (kill, sigqueue, tgkill, raise, abort) rather than the
// processor raising it: its siginfo then holds the sender, and no address.
bool SentByAProcess(const siginfo_t* info)
{
    return info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL);
}

// `forwarded`, when not 0, tells who sent the signal to another thread of this process, which
// passed it on (see s_Forwarded): the signal is recorded as it was first received.
void RecordSignal(CrashContext& crash, int signal, const siginfo_t* info, const void* context, quint64 forwarded = 0)
{
    crash = CrashContext();
    crash.kind = CrashContext::SIGNAL_CRASH;
    crash.signal = signal;
    crash.code = info != nullptr ? info->si_code : 0;
    if (forwarded != 0) {
        crash.code = int(quint32(forwarded >> 32));
        crash.sent = true;
        crash.senderProcessId = pid_t(quint32(forwarded));
    } else if (SentByAProcess(info)) {
        // si_pid shares its storage with si_addr: read as an address, it is nonsense.
        crash.sent = true;
        crash.senderProcessId = info->si_pid;
    } else {
        crash.address = info != nullptr ? quint64(reinterpret_cast<quintptr>(info->si_addr)) : 0;
    }
    crash.phase = s_Phase.load();
    crash.processId = ::getpid();
    crash.threadId = CurrentThreadId();
    FormatLocalTimeNow(crash.time);
    const auto* registers = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    crash.instructionPointer = quint64(registers->uc_mcontext.gregs[REG_RIP]);
    crash.stackPointer = quint64(registers->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    crash.instructionPointer = quint64(registers->uc_mcontext.pc);
    crash.stackPointer = quint64(registers->uc_mcontext.sp);
#else
    (void)registers;
#endif
    CopyText(crash.description, sizeof(crash.description), SignalName(signal));
}

// This thread stops here for good; the process ends from the guarded thread.
[[noreturn]] void StopThisThread()
{
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, nullptr);
    for (;;)
        ::pause();
}

// A crash signal on a thread other than the guarded one. Its stack cannot be left for a guard
// (the guards live on the guarded thread's stack), and returning would fault again; so the
// crash is recorded and its dump written here, then handed to the guarded thread, which a
// signal interrupts wherever it is: its guards take the crash as if it had happened there.
void OnCrashOfAnotherThread(int signal, siginfo_t* info, void* context)
{
    if (info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE)) {
        // Sent to the process (kill, sigqueue) and delivered to this thread by chance: nothing
        // faulted here. The guarded thread takes it, as if it had been delivered there, with
        // the sender it came from.
        s_Forwarded.store(PackForwarded(*info));
        ::pthread_kill(s_GuardedPthread, signal);
        return;
    }
    if (s_CrashClaimed.exchange(true)) {
        // A crash is handled already, or was: should what goes on now wait for this thread,
        // the watchdog ends the process.
        CrashWatchdog::Arm();
        StopThisThread();
    }
    CrashContext& crash = s_Foreign;
    // The phase comes from what the guarded thread published, not from its guard frames,
    // which it pushes and pops while this runs.
    RecordSignal(crash, signal, info, context);
    SecureTheCrash(crash);
    GatherBacktrace(crash);
    if (crash.frameCount > 0)
        EmergencyDump::Complete(crash);
    else
        EmergencyDump::Close();
    s_HandingOver = true;
    ::pthread_kill(s_GuardedPthread, SIGSEGV);
    StopThisThread();
}

// Async-signal-safe throughout: no allocation, no locks, no stdio.
void OnCrashSignal(int signal, siginfo_t* info, void* context)
{
    const pid_t self = CurrentThreadId();
    if (s_GatheringThread.load() == self) {
        // A fault in the handler's own gathering (see GatherBacktrace): the crash signals are
        // blocked again by the jump, as they were in the handler.
        s_GatheringThread.store(0);
        siglongjmp(s_GatheringInterrupted, 1);
    }
    const pid_t guarded = s_GuardedThread.load();
    if (guarded != 0 && guarded != self) {
        OnCrashOfAnotherThread(signal, info, context);
        return;
    }
    // From here on this is the guarded thread (or no thread is guarded): its own frames.
    GuardFrame* frame = guarded != 0 ? s_Innermost.load() : nullptr;
    if (frame == nullptr) {
        // Not ours to handle: the signal gets the action it had before the guards. A fault
        // re-executes and meets it; a signal sent by kill() or raise() is sent again.
        LeaveToThePreviousAction(signal, info);
        return;
    }
    quint64 forwarded = 0;
    if (info != nullptr && info->si_code == SI_TKILL && info->si_pid == ::getpid()) {
        if (s_HandingOver.exchange(false)) {
            // Another thread's crash, handed over: it is recorded and its dump written already.
            s_Last = s_Foreign;
            s_CaughtFault.store(true);
            s_Innermost.store(frame->outer);
            siglongjmp(frame->env, 1);
        }
        forwarded = s_Forwarded.exchange(0);
    }
    s_CrashClaimed = true;

    CrashContext& crash = s_Last;
    RecordSignal(crash, signal, info, context, forwarded);
    const quint64 sp = crash.stackPointer;
    if (s_StackCopy != nullptr && sp >= s_StackLow && sp < s_StackHigh) {
        std::size_t size = std::size_t(s_StackHigh - sp);
        if (size > kStackCopyCapacity)
            size = kStackCopyCapacity;
        CopyStack(s_StackCopy, reinterpret_cast<const unsigned char*>(quintptr(sp)), size);
        crash.stackCopy = s_StackCopy;
        crash.stackCopySize = size;
        crash.stackCopyAddress = sp;
    }

    // The dump first, with what the registers and the stack copy hold; the extras afterwards,
    // so a second fault while gathering them cannot cost the dump.
    SecureTheCrash(crash);
    GatherBacktrace(crash);
    if (crash.frameCount > 0)
        EmergencyDump::Complete(crash);
    else
        EmergencyDump::Close();
    s_CaughtFault.store(true);
    s_Innermost.store(frame->outer);
    siglongjmp(frame->env, 1);
}

void UnblockCrashSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void RecordCurrentException(int phase)
{
    CrashContext& crash = s_Last;
    crash = CrashContext();
    crash.kind = CrashContext::EXCEPTION_CRASH;
    crash.phase = phase;
    crash.processId = ::getpid();
    crash.threadId = CurrentThreadId();
    FormatLocalTimeNow(crash.time);
    crash.frameCount = ::backtrace(crash.frames, CrashContext::MAX_FRAMES);

    QByteArray text = "exception";
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        text = status == 0 && readable != nullptr ? QByteArray(readable) : QByteArray(type->name());
        std::free(readable);
    }
    try {
        throw;
    } catch (const std::exception& exception) {
        text += ": ";
        text += exception.what();
    } catch (...) {
    }
    CopyText(crash.description, sizeof(crash.description), text.constData());
}

// The bounds of the calling thread's stack, for the copy a full dump carries.
void FindStackBounds()
{
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0)
        return;
    void* address = nullptr;
    std::size_t size = 0;
    if (::pthread_attr_getstack(&attributes, &address, &size) == 0) {
        s_StackLow = quint64(reinterpret_cast<quintptr>(address));
        s_StackHigh = s_StackLow + size;
    }
    ::pthread_attr_destroy(&attributes);
}

// ThreadSanitizer keeps its own record of each stack's calls and of what the thread is inside
// of (an uninstrumented library's call, a signal handler): a switch of stacks it was not told
// of leaves that record to the abandoned frames, and it then misses the locks taken on the new
// stack. Told, it gives the crash stack a record of its own, ordered after everything before.
// The record is made once, with the crash stack: making it takes the sanitizer kilobytes of the
// stack it is made on, which at a crash is the stack of the interrupted frames.
//
// AddressSanitizer keeps the bounds of the stack it believes the thread is on, and before a
// throw or a jump it clears the marks of the frames about to be left on that stack. On a stack
// it was not told of it declines ("ignoring requested __asan_handle_no_return") and the marks
// stay. A fault's jump is the exception: it starts on the signal handler's stack, so the guard
// it lands in clears the abandoned frames itself (ForgetTheAbandonedFramesForTheSanitizer).
#if defined(__SANITIZE_THREAD__)
void* s_CrashStackFiber = nullptr;
#endif
#if defined(__SANITIZE_ADDRESS__)
// The bounds of the stack that was left, and its frames' fake stack (where the sanitizer keeps
// locals when it checks for their use after return), kept for the way back.
const void* s_LeftStackBottom = nullptr;
std::size_t s_LeftStackSize = 0;
void* s_LeftFakeStack = nullptr;
#endif

void* EnterTheCrashStackForTheSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_start_switch_fiber(&s_LeftFakeStack, s_CrashStack, kCrashStackSize);
#endif
#if defined(__SANITIZE_THREAD__)
    void* left = __tsan_get_current_fiber();
    if (s_CrashStackFiber == nullptr)
        s_CrashStackFiber = __tsan_create_fiber(0);
    __tsan_switch_to_fiber(s_CrashStackFiber, 0);
    return left;
#else
    return nullptr;
#endif
}

// The first thing on the crash stack.
void ArriveOnTheCrashStackForTheSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_finish_switch_fiber(nullptr, &s_LeftStackBottom, &s_LeftStackSize);
#endif
}

// The last thing on the crash stack before its context ends and the left one resumes.
void DepartFromTheCrashStackForTheSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_start_switch_fiber(nullptr, s_LeftStackBottom, s_LeftStackSize);
#endif
}

void LeaveTheCrashStackForTheSanitizer(void* left)
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_finish_switch_fiber(s_LeftFakeStack, nullptr, nullptr);
#endif
#if defined(__SANITIZE_THREAD__)
    __tsan_switch_to_fiber(left, 0);
#else
    (void)left;
#endif
}

void VisitedOnTheCrashStack()
{
    ArriveOnTheCrashStackForTheSanitizer();
    DepartFromTheCrashStackForTheSanitizer();
}

// Goes to the crash stack and back once, so that the first real switch finds the functions it
// calls bound already: binding a symbol on first use takes kilobytes of the stack that the
// switch is meant to leave alone.
void VisitTheCrashStack()
{
    if (s_CrashStack == nullptr || ::getcontext(&s_CrashStackContext) != 0)
        return;
    s_CrashStackContext.uc_stack.ss_sp = s_CrashStack;
    s_CrashStackContext.uc_stack.ss_size = kCrashStackSize;
    s_CrashStackContext.uc_link = &s_LeftContext;
    ::makecontext(&s_CrashStackContext, &VisitedOnTheCrashStack, 0);
    void* left = EnterTheCrashStackForTheSanitizer();
    ::swapcontext(&s_LeftContext, &s_CrashStackContext);
    LeaveTheCrashStackForTheSanitizer(left);
}

// The log handlers run under a guard of their own on the guarded thread: a handler that
// faults inside the router's dispatch is dropped there, and the fault goes on as an exception
// once the router and Qt's message output have finished normally (their locks released).
class LogHandlerGuard : public utils::LogHandlerGuardIF
{
public:
    bool Run(const std::function<void()>& call) override
    {
        if (!CrashGuard::IsActive()) {
            call();
            return true;
        }
        return CrashGuard::Run(call, false) != CrashGuard::FAULTED;
    }

    void OnHandlerFaulted() override
    {
        if (CrashGuard::IsActive())
            throw CrashGuard::FaultInFlight();
    }
};

LogHandlerGuard s_LogHandlerGuard;

} // namespace

CrashGuard::Installation::Installation()
{
    if (s_InstallDepth++ > 0)
        return;
    t_Installed = true;
    s_GuardedPthread = ::pthread_self();
    s_Phase.store(0);
    s_GuardedThread.store(CurrentThreadId());
    const time_t now = ::time(nullptr);
    struct tm local;
    if (::localtime_r(&now, &local) != nullptr)
        s_UtcOffsetSeconds = local.tm_gmtoff;
    CrashWatchdog::Start();
    utils::Singleton<utils::LogRouter>::GetInstance()->SetHandlerGuard(&s_LogHandlerGuard);

    // backtrace() loads its unwinder on first use, which allocates: do that now, not in the
    // signal handler.
    void* warmUp[4];
    ::backtrace(warmUp, 4);
    FindStackBounds();
    if (s_StackCopy == nullptr)
        s_StackCopy = static_cast<unsigned char*>(std::malloc(kStackCopyCapacity));

    if (s_CrashStack == nullptr) {
        void* stack = ::mmap(nullptr, kCrashStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                             -1, 0);
        s_CrashStack = stack == MAP_FAILED ? nullptr : stack;
        VisitTheCrashStack();
    }

    // A stack overflow leaves no stack to run the handler on.
    if (s_AlternateStack == nullptr)
        s_AlternateStack = std::malloc(kAlternateStackSize);
    if (s_AlternateStack != nullptr) {
        stack_t alternate;
        alternate.ss_sp = s_AlternateStack;
        alternate.ss_size = kAlternateStackSize;
        alternate.ss_flags = 0;
        ::sigaltstack(&alternate, &s_PreviousAlternateStack);
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &s_Previous[i]);
}

CrashGuard::Installation::~Installation()
{
    if (--s_InstallDepth > 0)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &s_Previous[i], nullptr);
    if (s_AlternateStack != nullptr)
        ::sigaltstack(&s_PreviousAlternateStack, nullptr);
    utils::Singleton<utils::LogRouter>::GetInstance()->SetHandlerGuard(nullptr);
    s_GuardedThread.store(0);
    t_Installed = false;
    CrashWatchdog::Stop();
}

namespace {

// Back in a guard's frame after a fault's jump, the frames below it are gone. AddressSanitizer
// clears the marks of frames a jump leaves only on the stack the jump starts from, which for a
// fault is the signal handler's own: what the abandoned frames marked (a guard's room and its
// red zones) would stay, and frames built there later would read as overflowing into it.
__attribute__((noinline)) void ForgetTheAbandonedFramesForTheSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    // Up to this call's own frame, which is where the guard's next calls build theirs.
    const quint64 top = quint64(reinterpret_cast<quintptr>(__builtin_frame_address(0)));
    quint64 low = 0;
    const quint64 crashStack = quint64(reinterpret_cast<quintptr>(s_CrashStack));
    if (s_CrashStack != nullptr && top > crashStack && top < crashStack + kCrashStackSize)
        low = crashStack;
    else if (top > s_StackLow && top < s_StackHigh)
        low = s_StackLow;
    if (low != 0)
        __asan_unpoison_memory_region(reinterpret_cast<void*>(quintptr(low)), std::size_t(top - low));
#endif
}

// Calls `body` below kHandlingRoom bytes of stack that nothing uses.
__attribute__((noinline)) void CallBelowTheHandlingRoom(const std::function<void()>& body)
{
    void* room = alloca(kHandlingRoom);
    // Kept, though nothing reads it.
    asm volatile("" : : "r"(room) : "memory");
    body();
}

// The frame becomes the innermost one, and its phase the published one. The frame is complete
// before it is reachable: the handler of this thread may follow it at any instruction.
void Push(GuardFrame& frame)
{
    const int inside = PhaseInside(frame);
    if (inside != frame.outerPhase)
        s_Phase.store(inside, std::memory_order_release);
    s_Innermost.store(&frame, std::memory_order_release);
}

void Pop(const GuardFrame& frame)
{
    s_Innermost.store(frame.outer, std::memory_order_release);
    if (s_Phase.load(std::memory_order_relaxed) != frame.outerPhase)
        s_Phase.store(frame.outerPhase, std::memory_order_release);
}

} // namespace

CrashGuard::Outcome CrashGuard::Run(const std::function<void()>& body, bool catchExceptions, int phase)
{
    GuardFrame frame;
    frame.outer = s_Innermost.load(std::memory_order_relaxed);
    frame.phase = phase;
    frame.outerPhase = s_Phase.load(std::memory_order_relaxed);
    if (sigsetjmp(frame.env, 0) != 0) {
        // Back from the signal handler, which has recorded the fault and popped this frame;
        // the phase before it is published again here. The signal mask was not saved (that
        // would cost a system call per guarded event): the crash signals are still blocked
        // from the handler.
        s_Phase.store(frame.outerPhase, std::memory_order_release);
        ForgetTheAbandonedFramesForTheSanitizer();
        UnblockCrashSignals();
        return FAULTED;
    }
    Push(frame);
    if (!catchExceptions) {
        try {
            CallBelowTheHandlingRoom(body);
        } catch (...) {
            Pop(frame);
            throw;
        }
        Pop(frame);
        return COMPLETED;
    }
    try {
        CallBelowTheHandlingRoom(body);
    } catch (const FaultInFlight&) {
        Pop(frame);
        return FAULTED;
    } catch (...) {
        Pop(frame);
        RecordCurrentException(PhaseInside(frame));
        SecureTheCrash(s_Last);
        EmergencyDump::Close();
        return THREW;
    }
    Pop(frame);
    return COMPLETED;
}

bool CrashGuard::IsActive() { return t_Installed; }

int CrashGuard::EnclosingPhase() { return s_Phase.load(std::memory_order_relaxed); }

const CrashContext& CrashGuard::LastCrash() { return s_Last; }

bool CrashGuard::HasCaughtFault() { return s_CaughtFault.load(); }

bool CrashGuard::LastCrashCameFromAnotherThread()
{
    return s_Last.kind == CrashContext::SIGNAL_CRASH && s_Last.threadId != 0 && s_Last.threadId != s_GuardedThread.load();
}

namespace {

void RunTheCrashStackBody()
{
    ArriveOnTheCrashStackForTheSanitizer();
    s_CrashStackBody(s_CrashStackArgument);
}

} // namespace

void CrashGuard::ContinueOnCrashStack(void (*body)(void*), void* argument)
{
    // Everything here lives outside the stack that is left, so that nothing more of it is
    // overwritten than this call's own frame.
    s_CrashStackBody = body;
    s_CrashStackArgument = argument;
    if (s_CrashStack != nullptr && ::getcontext(&s_CrashStackContext) == 0) {
        s_CrashStackContext.uc_stack.ss_sp = s_CrashStack;
        s_CrashStackContext.uc_stack.ss_size = kCrashStackSize;
        s_CrashStackContext.uc_link = nullptr;
        ::makecontext(&s_CrashStackContext, &RunTheCrashStackBody, 0);
        // Never left again.
        EnterTheCrashStackForTheSanitizer();
        ::swapcontext(&s_LeftContext, &s_CrashStackContext);
    }
    // No stack of its own could be had: on this one, at the cost of the frames it overwrites.
    body(argument);
    std::abort();
}

} // namespace system
} // namespace kel
} // namespace dorvan
