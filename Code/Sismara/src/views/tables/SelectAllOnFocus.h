#pragma once

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace dorvan {
namespace quor {
namespace sismara {

// Makes a number cell select its whole text whenever it gets the focus, by Tab or by a click,
// so that what the user types replaces the value: a table's cell reached by Tab otherwise gets
// the cursor before "0.00", and typing 5 gives 50.00. The selection waits for the event loop:
// the click that brought the focus places the cursor after the focus has arrived.
class SelectAllOnFocus : public QObject
{
public:
    explicit SelectAllOnFocus(QObject* parent)
        : QObject(parent)
    {
    }

    // Watches `spin` and the line edit inside it, which takes its focus.
    void Watch(QAbstractSpinBox* spin)
    {
        spin->installEventFilter(this);
        if (auto* edit = spin->findChild<QLineEdit*>())
            edit->installEventFilter(this);
    }

    // Watches a line edit of its own.
    void Watch(QLineEdit* edit) { edit->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && qobject_cast<QAbstractSpinBox*>(watched) == nullptr &&
            qobject_cast<QAbstractSpinBox*>(watched->parent()) == nullptr) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                const QPointer<QLineEdit> guarded = edit;
                QTimer::singleShot(0, edit, [guarded] {
                    if (guarded && guarded->hasFocus())
                        guarded->selectAll();
                });
            }
        } else if (event->type() == QEvent::FocusIn) {
            auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
            if (spin == nullptr)
                spin = qobject_cast<QAbstractSpinBox*>(watched->parent());
            if (spin != nullptr) {
                const QPointer<QAbstractSpinBox> guarded = spin;
                QTimer::singleShot(0, spin, [guarded] {
                    if (guarded && guarded->hasFocus())
                        guarded->selectAll();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
