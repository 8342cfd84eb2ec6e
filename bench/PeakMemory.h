#pragma once

// Peak resident memory of a stretch of code, for the benchmarks' memory counters (Linux).

#include <QByteArray>
#include <QFile>

namespace quorbench {

// kB from a line of /proc/self/status.
inline double StatusKilobytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble();
    return 0.0;
}

// Starts a new high-water mark of the resident set (Linux 4.0 and later) and remembers the
// resident set at that moment; Megabytes() is how far the high-water mark rose above it.
class PeakMemory
{
public:
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        m_Before = StatusKilobytes("VmRSS:");
    }

    double Megabytes() const { return (StatusKilobytes("VmHWM:") - m_Before) / 1024.0; }
    // The high-water mark of `inner`, started later (which starts a new mark for both), above
    // the resident set at this one's start.
    double MegabytesWith(const PeakMemory& inner) const { return inner.Megabytes() + (inner.m_Before - m_Before) / 1024.0; }
    // The resident set now, above the one at the start.
    double ResidentMegabytes() const { return (StatusKilobytes("VmRSS:") - m_Before) / 1024.0; }

private:
    double m_Before = 0.0;
};

} // namespace quorbench
