/*
 * Swaps a progress dialog's bar for one the caller can drive directly.
 */
#include "views/progress/ModalProgressBar.h"

#include <QProgressBar>
#include <QProgressDialog>

namespace dorvan {
namespace quor {
namespace sismara {

QProgressBar* ModalProgressBar(QProgressDialog* dialog)
{
    auto* bar = new QProgressBar;
    // Copied before setBar, since the dialog reads its range and value from its current bar.
    bar->setRange(dialog->minimum(), dialog->maximum());
    bar->setValue(dialog->value());
    dialog->setBar(bar);
    return bar;
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
