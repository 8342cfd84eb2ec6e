#pragma once

// What a test that types into the views' fields as a user does sets up: the locale the user
// types in, the views computing on the window's thread, and the keys of typing over a field.
#include <Sismara/views/BaseView.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace viewstest {

// The locale the user types in until the end of the scope, then C again.
struct LocaleScope
{
    explicit LocaleScope(QLocale::Language language)
    {
        QLocale::setDefault(language == QLocale::German ? QLocale(QLocale::German, QLocale::Germany)
                                                        : QLocale::c());
    }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
};

// The views compute on the window's thread until the end of the scope: each Calculate ends
// before the next line of the test.
class OnTheWindowsThread
{
public:
    OnTheWindowsThread()
        : m_Former(dorvan::quor::sismara::BaseView::BackgroundFromSamples())
    {
        dorvan::quor::sismara::BaseView::SetBackgroundFromSamples(std::numeric_limits<qint64>::max());
    }
    ~OnTheWindowsThread() { dorvan::quor::sismara::BaseView::SetBackgroundFromSamples(m_Former); }
    OnTheWindowsThread(const OnTheWindowsThread&) = delete;
    OnTheWindowsThread& operator=(const OnTheWindowsThread&) = delete;

private:
    const qint64 m_Former;
};

// Select all, Backspace, the keys, Tab: the way a user types over a value (an empty text
// included), in a number field or in an editable list.
inline void TypeOver(QWidget* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    auto* list = qobject_cast<QComboBox*>(field);
    QWidget* keys = list != nullptr ? list->lineEdit() : field;
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Backspace);
    QTest::keyClicks(keys, text);
    QTest::keyClick(keys, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

} // namespace viewstest
