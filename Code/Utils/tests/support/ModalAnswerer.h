#pragma once

// Answers the modal dialogs that the code under test opens, the way a user would: a timer
// looks at QApplication::activeModalWidget() and hands each new one to a function. With
// POPUPS it also hands over the popups (context menus) that QMenu::exec runs.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quortest {

class ModalAnswerer
{
public:
    enum Windows
    {
        MODAL_ONLY,
        POPUPS
    };

    explicit ModalAnswerer(std::function<void(QWidget*)> answer, Windows windows = MODAL_ONLY)
        : m_Answer(std::move(answer))
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this, windows] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr && windows == POPUPS)
                modal = QApplication::activePopupWidget();
            if (modal == nullptr || modal == m_Last)
                return;
            m_Last = modal;
            ++m_Count;
            m_Answer(modal);
        });
        m_Timer.start(20);
    }

    int Count() const { return m_Count; }

private:
    std::function<void(QWidget*)> m_Answer;
    QTimer m_Timer;
    QPointer<QWidget> m_Last;
    int m_Count = 0;
};

} // namespace quortest
