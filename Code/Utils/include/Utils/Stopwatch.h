#pragma once

#include <Utils/UtilsExport.h>

#include <QObject>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class StopwatchImpl;

// Counts running time in milliseconds and announces it: while running, TimeChanged carries
// the elapsed time at every tick of its timer. Stopping keeps the time of the last tick, and
// the next start continues from it; Reset goes back to zero.
//
// The driving timer is a child of the stopwatch's parent, not of the stopwatch; a stopwatch
// without a parent deletes its timer itself. Use it on the thread of its timer.
class UTILS_EXPORT Stopwatch : public QObject
{
    Q_OBJECT

public:
    explicit Stopwatch(QObject* parent = nullptr, unsigned int interval = 1);
    ~Stopwatch() override;

    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

    void Start() const;
    void Stop() const;
    // Stops when running; time and offset go back to 0 and TimeChanged(0) is emitted.
    void Reset();
    // Shows `time` until the next tick; does not move the point a later Start continues from.
    void SetCurrentTime(unsigned int time);
    void SetInterval(unsigned int interval) const;
    // The time last computed (at the last tick, stop, reset or SetCurrentTime).
    unsigned int GetTime() const;

signals:
    void TimeChanged(unsigned int _time);

private slots:
    void OnTimeout();

private:
    std::unique_ptr<StopwatchImpl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
