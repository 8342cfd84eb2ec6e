#pragma once

// The process's own memory as the system counts it (Linux), for tests that check that freed
// memory goes back.
#include <QByteArray>
#include <QFile>

namespace quortest {

// The resident set (VmRSS of /proc/self/status) in MB; 0 where it cannot be read.
inline double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0.0;
}

} // namespace quortest
