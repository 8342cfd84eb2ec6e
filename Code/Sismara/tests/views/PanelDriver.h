#pragma once

// The spectrum views' panels driven as a user does: a list chosen with the keyboard, the
// "Calculate" button clicked.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace viewstest {

// The list of a panel with this settings key, selected at `index` with the keyboard.
inline void Choose(QWidget* view, const QString& key, int index)
{
    for (QComboBox* list : view->findChildren<QComboBox*>()) {
        if (list->property("SETTING_PATH").toString() != key)
            continue;
        list->setFocus();
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index)
            QTest::keyClick(list, Qt::Key_Up);
        return;
    }
    ADD_FAILURE() << "no list " << key.toStdString();
}

// The panel's "Calculate".
inline void Calculate(QWidget* view)
{
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Calculate")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no Calculate button";
}

} // namespace viewstest
