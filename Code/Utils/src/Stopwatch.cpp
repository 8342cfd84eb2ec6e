/*
 * Counts running time in milliseconds across starts and stops. The QTimer only sets how often the
 * time is refreshed; the time itself comes from QElapsedTimer, so late ticks do not add up to an
 * error. Each tick stores and announces the time of the current run plus that of earlier runs, and
 * GetTime returns this stored value rather than a live reading.
 */
#include <Utils/DorvanAssert.h>
#include <Utils/Stopwatch.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace dorvan {
namespace kel {
namespace utils {

class StopwatchImpl
{
public:
    // Guarded: the parent may delete the timer before the stopwatch.
    QPointer<QTimer> m_Timer;
    QElapsedTimer m_Elapsed;
    unsigned int m_Time = 0;
    // Time from earlier runs, added to that of the current run at each tick.
    unsigned int m_Offset = 0;

    bool IsRunning() const { return m_Timer && m_Timer->isActive(); }
};

Stopwatch::Stopwatch(QObject* parent, unsigned int interval)
    : QObject(parent)
    , m_Impl(new StopwatchImpl)
{
    m_Impl->m_Timer = new QTimer(parent);
    Reset();
    SetInterval(interval);
    DorvanAssert(bool(connect(m_Impl->m_Timer.data(), &QTimer::timeout, this, &Stopwatch::OnTimeout)),
                 "Stopwatch::Stopwatch()", "Could not connect to timeout signal.");
}

Stopwatch::~Stopwatch()
{
    if (m_Impl->IsRunning())
        Stop();
    // A timer with a parent stays with it; one without would otherwise never be freed.
    if (m_Impl->m_Timer && !m_Impl->m_Timer->parent())
        delete m_Impl->m_Timer.data();
}

void Stopwatch::Start() const
{
    if (!DorvanAssert(!m_Impl->IsRunning(), "Stopwatch::Start()", "Cannot start a stopwatch that is already running."))
        return;
    if (m_Impl->m_Timer)
        m_Impl->m_Timer->start();
    // Starts the current run from zero; earlier time is already in the offset.
    m_Impl->m_Elapsed.restart();
}

void Stopwatch::Stop() const
{
    if (!DorvanAssert(m_Impl->IsRunning(), "Stopwatch::Stop()", "Cannot stop a stopwatch that is not running."))
        return;
    m_Impl->m_Timer->stop();
    // The time of the last tick: what ran after it is not counted.
    m_Impl->m_Offset = m_Impl->m_Time;
    m_Impl->m_Elapsed.restart();
}

void Stopwatch::Reset()
{
    // Stop moves the last time into the offset, so it must come before the zeroing below.
    if (m_Impl->IsRunning())
        Stop();
    m_Impl->m_Elapsed.restart();
    m_Impl->m_Offset = 0;
    m_Impl->m_Time = 0;
    emit TimeChanged(0);
}

void Stopwatch::SetCurrentTime(unsigned int time)
{
    m_Impl->m_Time = time;
    emit TimeChanged(time);
}

void Stopwatch::SetInterval(unsigned int interval) const
{
    // A zero interval would make QTimer fire on every pass of the event loop.
    if (!DorvanAssert(interval != 0, "Stopwatch::SetInterval()", "Cannot set zero as interval."))
        return;
    if (m_Impl->m_Timer)
        m_Impl->m_Timer->setInterval(int(interval));
}

unsigned int Stopwatch::GetTime() const
{
    return m_Impl->m_Time;
}

void Stopwatch::OnTimeout()
{
    // With an offset of 300 from an earlier run, a tick 200 ms after Start gives 500.
    m_Impl->m_Time = static_cast<unsigned int>(m_Impl->m_Elapsed.elapsed()) + m_Impl->m_Offset;
    emit TimeChanged(m_Impl->m_Time);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
