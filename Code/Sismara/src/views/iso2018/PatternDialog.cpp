/*
 * Builds a dialog that holds just an Ok and a Cancel button, which close it through accept and
 * reject; the accepted signal then leads to OnAccepted.
 */
#include <Sismara/views/PatternDialog.h>

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace dorvan {
namespace quor {
namespace sismara {

PatternDialog::PatternDialog()
    : QDialog(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    // Made without a parent; adding it to the dialog's layout gives it to the dialog.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, &PatternDialog::OnAccepted);
    layout->addWidget(buttons);
}

void PatternDialog::OnAccepted() {}

} // namespace sismara
} // namespace quor
} // namespace dorvan
