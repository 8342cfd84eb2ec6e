#pragma once

// The process's own memory as the system counts it (Linux), for tests that check that freed
// memory goes back or that work stays within a bound.
#include <QByteArray>
#include <QFile>

namespace quortest {

// A field of /proc/self/status given in kB ("VmRSS:", "VmHWM:"), in MB; 0 where it cannot be read.
inline double StatusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray key(field);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0.0;
}

// The resident set now, in MB.
inline double ResidentMegabytes() { return StatusMegabytes("VmRSS:"); }

// The highest resident set since the last reset, in MB; with `reset` the highest restarts from
// the present size first (Linux 4.0 and later).
inline double PeakResidentMegabytes(bool reset)
{
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    return StatusMegabytes("VmHWM:");
}

} // namespace quortest
