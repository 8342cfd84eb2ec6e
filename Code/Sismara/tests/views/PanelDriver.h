#pragma once

// The views' panels driven as a user does: a list chosen with the keyboard, a value typed, a
// button clicked.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <Utils/TypedNumberBox.h>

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

inline QAbstractButton* Button(QWidget* view, const QString& text)
{
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

inline void Click(QWidget* view, const QString& text)
{
    QAbstractButton* button = Button(view, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

using dorvan::kel::utils::TypedNumberBox;

// Typed over the box's value, then the focus moved on with Tab.
inline void Type(TypedNumberBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

// The cut-off of a spectrum view's band limit whose settings key ends with `name`.
inline TypedNumberBox* Cutoff(QWidget* view, const QString& name)
{
    for (TypedNumberBox* box : view->findChildren<TypedNumberBox*>())
        if (box->property("SETTING_PATH").toString().endsWith(QLatin1Char('/') + name))
            return box;
    return nullptr;
}

// The high and the low cut-off of a spectrum view's band limit.
inline TypedNumberBox* HighCutoff(QWidget* view) { return Cutoff(view, QStringLiteral("HighCutoff")); }
inline TypedNumberBox* LowCutoff(QWidget* view) { return Cutoff(view, QStringLiteral("LowCutoff")); }

// The PSD view's Welch segment length typed over what its field holds.
inline void TypeSegmentLength(QWidget* view, const QString& length)
{
    for (QComboBox* list : view->findChildren<QComboBox*>())
        if (list->isEditable()) {
            list->lineEdit()->selectAll();
            QTest::keyClick(list->lineEdit(), Qt::Key_Backspace);
            QTest::keyClicks(list->lineEdit(), length);
        }
}

// Hours, days a year, years and age of the ISO 2631-5:2004 view's "Worker's Exposure".
inline QList<TypedNumberBox*> Exposure(QWidget* view)
{
    for (QGroupBox* group : view->findChildren<QGroupBox*>())
        if (group->title() == QLatin1String("Worker's Exposure"))
            return group->findChildren<TypedNumberBox*>();
    return {};
}

} // namespace viewstest
