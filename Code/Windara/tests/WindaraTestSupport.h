#pragma once

#include "LogCapture.h"

#include <QApplication>
#include <QFrame>
#include <QList>
#include <QPlainTextEdit>

namespace windaratest {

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
