#pragma once

// Replaces the text of an editor as a user would: select all, type, press Return.
#include <QString>
#include <QTest>
#include <QWidget>

namespace quortest {

inline void TypeInto(QWidget* editor, const QString& text)
{
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace quortest
