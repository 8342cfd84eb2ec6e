#pragma once

#include <System/SystemExport.h>

#include <QList>
#include <QObject>

#include <memory>

namespace dorvan {
namespace kel {
namespace system {

class BoxConnection;
class BoxIF;
class BoxSchedulerImpl;

// Runs registered connections on a Qt timer. Every tick walks upstream from each sink (a
// box without outputs), depth first, and runs each connection after the connections that
// enter its source, at most once per tick and only when its frequency is due; boxes that
// lead to no sink never run. A cycle is cut where the walk would re-enter a connection it
// is descending from.
//
// The lock is held for the whole tick and in Register and UnRegister; it is not recursive,
// so a box's DoProcess must not make or remove connections.
class SYSTEM_EXPORT BoxScheduler : public QObject
{
    Q_OBJECT

public:
    BoxScheduler();
    ~BoxScheduler() override;

    // Files the connection under its target; one entering a sink gets a closing connection
    // (owned here) that runs the sink.
    bool Register(BoxConnection* connection);
    bool UnRegister(BoxConnection* connection);
    // The connections entering `box`, the most recently registered first.
    QList<BoxConnection*> GetConnectionsByBox(BoxIF* box);

    // Ticks per second, 1 or more; the timer's interval is 1000 / frequency milliseconds.
    bool Start(int frequency);
    bool SetFrequency(int frequency);
    bool Stop();

private slots:
    void OnExecute();

private:
    std::unique_ptr<BoxSchedulerImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
