/*
 * Shows a progress dialog that ignores close events, so the user cannot dismiss it through its
 * window; the code that created it must hide or delete it.
 */
#include <System/NoCloseProgressDialog.h>

#include <QCloseEvent>

namespace dorvan {
namespace kel {
namespace system {

NoCloseProgressDialog::NoCloseProgressDialog(const QString& labelText, const QString& cancelButtonText, int minimum,
                                             int maximum, QWidget* parent, Qt::WindowFlags flags)
    : QProgressDialog(labelText, cancelButtonText, minimum, maximum, parent, flags)
{
}

void NoCloseProgressDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

} // namespace system
} // namespace kel
} // namespace dorvan
