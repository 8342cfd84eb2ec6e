/*
 * Runs a graph of connected boxes from a timer, so that feeding boxes go before the boxes that
 * read from them. Register indexes connections by target and pairs each one that enters a sink
 * with a closing connection whose source is that sink. On a timeout, OnExecute starts from the
 * closing connections, walks upstream depth first and executes the due connections on its way
 * back. A connection that leads to no sink is therefore not executed.
 */
#include <System/BoxConnection.h>
#include <System/BoxIF.h>
#include <System/BoxScheduler.h>

#include <Utils/DorvanAssert.h>

#include <QMap>
#include <QMultiMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QSet>
#include <QStack>
#include <QTimer>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

class BoxSchedulerImpl
{
public:
    // Whether a connection of frequency `frequency` runs at this tick: always for -1;
    // otherwise when the tick's start time falls into the first tick length of a run period.
    bool IsDue(int frequency) const;

    QMultiMap<BoxIF*, BoxConnection*> m_ConnectionsByTarget;
    // Keyed by the registered connection that enters a sink.
    QMap<BoxConnection*, BoxConnection*> m_ClosingConnections;
    QTimer* m_Timer = nullptr;
    int m_Frequency = 0;
    // OnExecute holds this non-recursive lock for its whole walk, so a box must not register or
    // unregister connections here while it is being processed.
    QMutex m_Lock;
    // 64 bits, so that neither the counter nor tick × tick length wraps in practice.
    qint64 m_Tick = 0;
};

bool BoxSchedulerImpl::IsDue(int frequency) const
{
    if (frequency == -1)
        return true;
    // Boxes refuse other frequencies; one that slips through never runs rather than
    // dividing by zero.
    if (frequency < 1 || frequency > 1000 || m_Frequency < 1)
        return false;
    const qint64 tickLength = 1000 / m_Frequency;
    const qint64 period = 1000 / frequency;
    // At scheduler frequency 100 (10 ms ticks) and box frequency 30 (33 ms period), tick 3 gives
    // 30 and is skipped, while tick 4 gives 40 % 33 = 7 and runs. A box frequency above the
    // scheduler's is due at every tick, but no oftener.
    return (m_Tick * tickLength) % period < tickLength;
}

BoxScheduler::BoxScheduler()
    : m_Impl(new BoxSchedulerImpl)
{
    m_Impl->m_Timer = new QTimer(this);
    m_Impl->m_Timer->setSingleShot(false);
    const bool connected = connect(m_Impl->m_Timer, &QTimer::timeout, this, &BoxScheduler::OnExecute);
    DorvanAssert(connected, QStringLiteral("BoxScheduler()"), QStringLiteral("Failed to connect the timer."));
}

BoxScheduler::~BoxScheduler()
{
    m_Impl->m_Timer->stop();
    // Registered connections are not deleted, only the closing ones created by Register.
    qDeleteAll(m_Impl->m_ClosingConnections);
}

bool BoxScheduler::Register(BoxConnection* connection)
{
    QMutexLocker lock(&m_Impl->m_Lock);
    m_Impl->m_ConnectionsByTarget.insert(connection->GetTarget(), connection);
    if (connection->EntersSink()) {
        BoxIF* sink = connection->GetTarget();
        // The sink's input descriptor fills the output position so that Execute gets past its null
        // check.
        m_Impl->m_ClosingConnections.insert(connection,
                                            new BoxConnection(nullptr, nullptr, sink, connection->GetTargetInput()));
    }
    return true;
}

bool BoxScheduler::UnRegister(BoxConnection* connection)
{
    QMutexLocker lock(&m_Impl->m_Lock);
    // Done before the closing connection is looked up, so the connection leaves the index even
    // when false is returned.
    m_Impl->m_ConnectionsByTarget.remove(connection->GetTarget(), connection);
    if (connection->EntersSink()) {
        BoxConnection* closing = m_Impl->m_ClosingConnections.take(connection);
        if (!DorvanAssert(closing != nullptr, QStringLiteral("UnRegister()"),
                          QStringLiteral("Invalid connection : top connection does not exist.")))
            return false;
        delete closing;
    }
    return true;
}

QList<BoxConnection*> BoxScheduler::GetConnectionsByBox(BoxIF* box)
{
    if (!DorvanAssert(box != nullptr, QStringLiteral("GetConnectionsByBox()"), QStringLiteral("Box cannot be null.")))
        return QList<BoxConnection*>();
    // Locking here would deadlock OnExecute, which calls this with the lock held.
    return m_Impl->m_ConnectionsByTarget.values(box);
}

bool BoxScheduler::Start(int frequency)
{
    if (!SetFrequency(frequency))
        return false;
    if (!m_Impl->m_Timer->isActive())
        m_Impl->m_Timer->start();
    return true;
}

bool BoxScheduler::SetFrequency(int frequency)
{
    // The tick length is 1000 / frequency milliseconds.
    if (!DorvanAssert(frequency >= 1, QStringLiteral("SetFrequency()"),
                      QStringLiteral("The scheduler frequency must be at least 1.")))
        return false;
    m_Impl->m_Frequency = frequency;
    // Integer division: 3 gives 333 ms. A timer that is already running takes on the new interval.
    m_Impl->m_Timer->setInterval(1000 / frequency);
    return true;
}

bool BoxScheduler::Stop()
{
    m_Impl->m_Timer->stop();
    return true;
}

void BoxScheduler::OnExecute()
{
    QMutexLocker lock(&m_Impl->m_Lock);
    QSet<BoxConnection*> visited;
    QSet<BoxConnection*> run;
    QStack<QPair<BoxConnection*, int>> stack;

    for (BoxConnection* closing : qAsConst(m_Impl->m_ClosingConnections)) {
        BoxConnection* current = closing;
        int next = 0;
        QList<BoxConnection*> upstream = GetConnectionsByBox(current->GetSource());
        for (;;) {
            while (next < upstream.size()) {
                BoxConnection* entering = upstream.at(next);
                // Skipping connections already descended from also ends the walk when boxes form a
                // loop.
                if (visited.contains(entering)) {
                    ++next;
                    continue;
                }
                // Descend: everything that feeds `current`'s source runs first.
                visited.insert(current);
                stack.push(qMakePair(current, next + 1));
                current = entering;
                upstream = GetConnectionsByBox(current->GetSource());
                next = 0;
            }
            // A connection with nothing left to descend into is not marked visited and can be
            // reached again from another sink; `run` stops a second execution in the same tick.
            if (!run.contains(current) && m_Impl->IsDue(current->GetFrequency())) {
                current->Execute();
                run.insert(current);
            }
            if (stack.isEmpty())
                break;
            const QPair<BoxConnection*, int> resume = stack.pop();
            current = resume.first;
            next = resume.second;
            // The list is fetched again instead of being stacked; `next` still fits it because the
            // lock keeps registrations out.
            upstream = GetConnectionsByBox(current->GetSource());
        }
    }
    ++m_Impl->m_Tick;
}

} // namespace system
} // namespace kel
} // namespace dorvan
