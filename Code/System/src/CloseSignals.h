#pragma once

#include <QObject>

class QSocketNotifier;

namespace dorvan {
namespace kel {
namespace system {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that creates the object, for
// an orderly close instead of the end the system would give. The handler only writes the
// signal's number into a pipe (the self-pipe pattern: a write is all a signal handler may
// safely do), whose reading end the event loop watches. The first two of these signals are
// passed on so (the second one tells that nobody answers the close's questions); a third one
// that arrives before the program has ended ends it as the system would: a close that hangs
// can still be ended from outside. Rearm starts the count again, once a close was cancelled.
// While the object lives the previous actions are kept aside; its destruction puts them back.
// One at a time per process.
class CloseSignals : public QObject
{
    Q_OBJECT

public:
    explicit CloseSignals(QObject* parent = nullptr);
    ~CloseSignals() override;

    // Whether the handlers are in place (a pipe could be made).
    bool IsInstalled() const;
    // The next signal counts as the first again.
    void Rearm();

signals:
    // Delivered through the event loop, once per signal that asks for the close.
    void CloseRequested(int signalNumber);

private:
    void OnReadable();

    int m_Pipe[2] = {-1, -1};
    QSocketNotifier* m_Notifier = nullptr;
};

} // namespace system
} // namespace kel
} // namespace dorvan
