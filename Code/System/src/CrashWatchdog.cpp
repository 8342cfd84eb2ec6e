/*
 * Runs one background thread that measures how long an armed crash handling has been quiet. Arm
 * wakes it through the semaphore, it then compares the heartbeat at each poll, and Disarm sends it
 * back to waiting. The callers and the thread share only atomics and the semaphore, so arming
 * takes no lock.
 */
#include "CrashWatchdog.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

namespace dorvan {
namespace kel {
namespace system {

namespace {

const long kPollMilliseconds = 100;

std::atomic<bool> s_Armed{false};
std::atomic<bool> s_Quit{false};
std::atomic<unsigned> s_Heartbeat{0};
sem_t s_Wake;
pthread_t s_Thread;
// Read by Arm in the crash handler of any thread.
std::atomic<bool> s_Running{false};

void Sleep(long milliseconds)
{
    // For 100 ms this is 0 s and 100000000 ns. An interrupted nanosleep stores the remaining time
    // in the same variable, so the loop sleeps only the rest.
    timespec delay{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

void EndTheProcess()
{
    // Plain write and _exit avoid stdio locks and exit handlers, which could block on a lock the
    // crash left held.
    static const char kMessage[] = "APPLICATION: the crash handling made no progress; the process ends here.\n";
    ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)ignored;
    ::_exit(CrashWatchdog::EXIT_CODE);
}

void* Watch(void*)
{
    for (;;) {
        while (::sem_wait(&s_Wake) != 0 && errno == EINTR) {
        }
        if (s_Quit.load())
            return nullptr;
        unsigned seen = s_Heartbeat.load();
        long quiet = 0;
        while (s_Armed.load() && !s_Quit.load()) {
            Sleep(kPollMilliseconds);
            const unsigned now = s_Heartbeat.load();
            quiet = now == seen ? quiet + kPollMilliseconds : 0;
            seen = now;
            // Armed is read again because a Disarm may have come during the last sleep.
            if (quiet >= CrashWatchdog::BOUND_SECONDS * 1000L && s_Armed.load())
                EndTheProcess();
        }
    }
}

} // namespace

void CrashWatchdog::Start()
{
    if (s_Running)
        return;
    s_Quit = false;
    s_Armed = false;
    if (::sem_init(&s_Wake, 0, 0) != 0)
        return;
    // The thread takes no signals: the crash signals must reach the thread that faulted.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    s_Running = ::pthread_create(&s_Thread, nullptr, &Watch, nullptr) == 0;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!s_Running.load())
        ::sem_destroy(&s_Wake);
}

void CrashWatchdog::Stop()
{
    if (!s_Running)
        return;
    // Set before the post, so that the woken thread sees it and returns.
    s_Quit = true;
    s_Armed = false;
    ::sem_post(&s_Wake);
    ::pthread_join(s_Thread, nullptr);
    ::sem_destroy(&s_Wake);
    s_Running = false;
}

void CrashWatchdog::Arm()
{
    if (!s_Running)
        return;
    s_Heartbeat.fetch_add(1);
    // Only the change from idle to armed posts; a repeated Arm merely counts as progress.
    if (!s_Armed.exchange(true))
        ::sem_post(&s_Wake);
}

void CrashWatchdog::Tick() { s_Heartbeat.fetch_add(1); }

void CrashWatchdog::Disarm() { s_Armed = false; }

} // namespace system
} // namespace kel
} // namespace dorvan
