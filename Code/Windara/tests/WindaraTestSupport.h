#pragma once

#include "LogCapture.h"

#include <QStringList>

namespace windaratest {

// The warnings of the code under test: the offscreen platform's own remarks about
// what it cannot do (size hints, window positions) are left out.
inline QStringList Warnings(const quortest::ScopedLogCapture& log)
{
    QStringList warnings;
    for (const QString& warning : log.Warnings())
        if (!warning.startsWith(QStringLiteral("This plugin does not support")))
            warnings << warning;
    return warnings;
}

} // namespace windaratest
