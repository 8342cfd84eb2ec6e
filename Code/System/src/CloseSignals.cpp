#include "CloseSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dorvan {
namespace kel {
namespace system {

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction s_Previous[sizeof(kSignals) / sizeof(kSignals[0])];

// Lock-free atomics: the handler runs on whichever thread the system picks, and Rearm on the
// window's thread.
std::atomic<int> s_WriteEnd{-1};
// The signals since the handlers were installed or rearmed.
std::atomic<int> s_Count{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

// The signals passed on before one ends the program as the system would.
const int kPassedOn = 2;

extern "C" void OnCloseSignal(int number)
{
    if (s_Count.fetch_add(1) >= kPassedOn) {
        // The closes asked for earlier have not ended the program: end it as the system would.
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(number, &fallback, nullptr);
        raise(number);
        return;
    }
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    const int writeEnd = s_WriteEnd.load();
    if (writeEnd >= 0) {
        const ssize_t written = write(writeEnd, &byte, 1);
        (void)written;
    }
    errno = saved;
}

} // namespace

CloseSignals::CloseSignals(QObject* parent)
    : QObject(parent)
{
    if (pipe2(m_Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_Pipe[0] = m_Pipe[1] = -1;
        qWarning("APPLICATION: no pipe for the close signals (%s); they end the program at once.", strerror(errno));
        return;
    }
    s_Count.store(0);
    s_WriteEnd.store(m_Pipe[1]);
    m_Notifier = new QSocketNotifier(m_Pipe[0], QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &CloseSignals::OnReadable);

    struct sigaction action = {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // A read or a wait that the signal interrupts goes on.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
        sigaction(kSignals[i], &action, &s_Previous[i]);
}

CloseSignals::~CloseSignals()
{
    if (!IsInstalled())
        return;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
        sigaction(kSignals[i], &s_Previous[i], nullptr);
    s_WriteEnd.store(-1);
    delete m_Notifier;
    close(m_Pipe[0]);
    close(m_Pipe[1]);
}

bool CloseSignals::IsInstalled() const { return m_Pipe[0] >= 0; }

void CloseSignals::Rearm() { s_Count.store(0); }

void CloseSignals::OnReadable()
{
    unsigned char byte = 0;
    while (read(m_Pipe[0], &byte, 1) == 1)
        emit CloseRequested(int(byte));
}

} // namespace system
} // namespace kel
} // namespace dorvan
