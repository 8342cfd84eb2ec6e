#pragma once

#include "LogCapture.h"

#include <QApplication>
#include <QFrame>
#include <QList>
#include <QPlainTextEdit>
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

// The log windows open now: top-level frames around a text area.
inline QList<QFrame*> LogWindows()
{
    QList<QFrame*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* frame = qobject_cast<QFrame*>(widget);
        if (frame != nullptr && frame->findChild<QPlainTextEdit*>() != nullptr)
            windows << frame;
    }
    return windows;
}

} // namespace windaratest
