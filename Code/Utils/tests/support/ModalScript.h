#pragma once

// Modal dialogs answered in the order the code under test opens them: a file dialog, then a
// question, then another box... each by its own function.
#include "ModalAnswerer.h"

#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>

namespace quortest {

// Answers the modal dialogs one after the other with the given functions; a dialog for which
// no answer is left is rejected and counted. `ignored` (the dialog under test, itself modal)
// is never answered.
class ModalScript
{
public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalScript(std::deque<Answer> answers, QWidget* ignored = nullptr)
        : m_Answers(std::move(answers))
        , m_Ignored(ignored)
        , m_Answerer([this](QWidget* modal) { Handle(modal); })
    {
    }

    int Unexpected() const { return m_Unexpected; }
    int Left() const { return static_cast<int>(m_Answers.size()); }
    // The class names of the dialogs answered, in order.
    QStringList Seen() const { return m_Seen; }

private:
    void Handle(QWidget* modal)
    {
        if (modal == m_Ignored)
            return;
        m_Seen.append(QString::fromLatin1(modal->metaObject()->className()));
        if (m_Answers.empty()) {
            ++m_Unexpected;
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        Answer answer = std::move(m_Answers.front());
        m_Answers.pop_front();
        answer(modal);
    }

    std::deque<Answer> m_Answers;
    QWidget* m_Ignored;
    QStringList m_Seen;
    int m_Unexpected = 0;
    ModalAnswerer m_Answerer;
};

} // namespace quortest
