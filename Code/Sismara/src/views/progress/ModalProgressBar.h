#pragma once

#include <Sismara/jobs/ProgressFace.h>

#include <QPointer>
#include <QProgressBar>

class QProgressBar;
class QProgressDialog;

namespace dorvan {
namespace quor {
namespace sismara {

// The bar that shows a worker's progress in a modal progress dialog; connect the worker's
// progress signal to its setValue, with the bar as the receiver.
//
// QProgressDialog::setValue of a modal dialog that is up processes events inside itself. With
// the work on another thread the window's event loop runs anyway, so this gains nothing and
// lets the worker's end (queued behind its last progress values) be handled inside the call:
// the handler that deletes the dialog then pulls it from under the setValue still running.
// The bar's own setValue only repaints. The dialog owns the bar; a connection to it ends with
// the dialog.
QProgressBar* ModalProgressBar(QProgressDialog* dialog);

// A modal dialog's bar as the face of a job's progress (ProgressFace), in percent; nothing once
// the dialog is gone.
class ProgressBarFace : public ProgressFace
{
public:
    explicit ProgressBarFace(QProgressBar* bar = nullptr)
        : m_Bar(bar)
    {
    }
    void ShowFraction(double fraction) override
    {
        if (m_Bar)
            m_Bar->setValue(int(fraction * 100.0));
    }

private:
    QPointer<QProgressBar> m_Bar;
};

} // namespace sismara
} // namespace quor
} // namespace dorvan
