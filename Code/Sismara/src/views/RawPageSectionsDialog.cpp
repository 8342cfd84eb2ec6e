/*
 * Lets the user list, delete and add a page's selections as start and end times. The list dialog
 * exists at most once, and its widgets are reached through pointers in d that are null while it is
 * closed, which the other methods test first. A click on a delete button runs through
 * OnDeleteSectionClicked and RemoveSectionRow to q's RemoveSelectionAt. OnAddClicked asks for two
 * times, checks them and passes a rectangle to q's RawDataWasPicked. The selections change only
 * through q, so the page keeps its plot and data in step.
 */
#include "views/RawPageSectionsDialog.h"

#include "views/TabInterfaceImpl.h"
#include "views/TypedNumber.h"
#include "views/tables/DeleteButtonDelegate.h"
#include "views/tables/SectionsTableModel.h"
#include "views/tables/SelectAllOnFocus.h"

#include <Sismara/recording/SelectionRule.h>
#include <Sismara/views/TabInterface.h>

#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// |a - b| x 10^12 at most the smaller magnitude, as qFuzzyCompare for doubles.
bool FuzzyEqual(double a, double b) { return qFuzzyCompare(a, b) || (a == 0.0 && b == 0.0); }

} // namespace

void RawPageSectionsDialog::OpenSectionsDialog()
{
    // A second call while the dialog is open builds nothing and only brings the window to the
    // front.
    if (d->sectionsDialog == nullptr) {
        auto* dialog = new QDialog(q);
        dialog->setWindowTitle(QStringLiteral("Manage Data Sections"));
        dialog->resize(500, 300);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(dialog);
        auto* table = new QTableView(dialog);
        // The view does not own its model: the model survives the dialog and serves the next one.
        table->setModel(d->sectionsModel);
        table->horizontalHeader()->setStretchLastSection(true);
        auto* deleteButtons = new DeleteButtonDelegate(table);
        // Column 3 carries the buttons; RemoveSectionRow reads the id, start and end from columns
        // 0 to 2.
        table->setItemDelegateForColumn(3, deleteButtons);
        // The connection ends with q or the delegate, not with this object, which therefore has to
        // live as long as they can emit.
        QObject::connect(deleteButtons, &DeleteButtonDelegate::Clicked, q,
                         [this](const QModelIndex& index) { OnDeleteSectionClicked(index); });
        layout->addWidget(table);
        auto* buttons = new QHBoxLayout;
        d->addButton = new QPushButton(QStringLiteral("Add Section"), dialog);
        d->closeButton = new QPushButton(QStringLiteral("Close"), dialog);
        buttons->addWidget(d->addButton);
        buttons->addStretch();
        buttons->addWidget(d->closeButton);
        layout->addLayout(buttons);
        QObject::connect(d->addButton, &QPushButton::clicked, q, &TabInterface::OnAddClicked);
        QObject::connect(d->closeButton, &QPushButton::clicked, dialog, &QDialog::accept);
        // Closing deletes the dialog with its children. All four pointers are cleared here, or the
        // next opening would show a deleted window and the null tests elsewhere would pass
        // wrongly.
        QObject::connect(dialog, &QDialog::finished, q, [this] {
            d->sectionsDialog = nullptr;
            d->sectionsTable = nullptr;
            d->addButton = nullptr;
            d->closeButton = nullptr;
        });
        d->sectionsDialog = dialog;
        d->sectionsTable = table;
        // Has to follow the assignment of sectionsTable, because FillSectionsTable does nothing
        // while that pointer is null.
        FillSectionsTable();
    }
    d->sectionsDialog->show();
    d->sectionsDialog->raise();
    d->sectionsDialog->activateWindow();
}

void RawPageSectionsDialog::FillSectionsTable()
{
    if (d->sectionsTable == nullptr)
        return;
    d->sectionsModel->SelectionsChanged();
}

void RawPageSectionsDialog::OnDeleteSectionClicked(const QModelIndex& index)
{
    if (d->sectionsTable == nullptr)
        return;
    if (!index.isValid()) {
        qDebug("Delete button not found in any row");
        return;
    }
    RemoveSectionRow(index.row());
}

void RawPageSectionsDialog::RemoveSectionRow(int row)
{
    if (d->sectionsTable == nullptr) {
        qWarning("Selection table is null");
        return;
    }
    const SectionsTableModel* model = d->sectionsModel;
    // The row comes from a click and is checked against the model's present count, so an index
    // past the end is logged and dropped.
    if (row < 0 || row >= model->rowCount()) {
        qWarning() << "Invalid row index:" << row;
        return;
    }
    const double start = model->index(row, 1).data(Qt::UserRole).toDouble();
    const double end = model->index(row, 2).data(Qt::UserRole).toDouble();
    // The id is tried first because two selections may have the same times. IndexOf gives -1 for
    // an id the page no longer holds.
    int index = d->IndexOf(model->index(row, 0).data(Qt::UserRole).toInt());
    if (index < 0) {
        // Falls back on the times, compared with a tolerance. The test of index in the loop
        // condition ends the search at the first match.
        for (int i = 0; i < d->selections.size() && index < 0; ++i)
            if (FuzzyEqual(d->selections[i].rect.left(), start) && FuzzyEqual(d->selections[i].rect.right(), end))
                index = i;
    }
    if (index >= 0) {
        q->RemoveSelectionAt(index);
        return;
    }
    // The rows are the page's selections: one without a selection cannot be.
    qWarning() << "No selection for row" << row;
}

void RawPageSectionsDialog::OnAddClicked()
{
    qDebug("OnAddClicked - Start");
    // The exception never leaves this block: it only carries its text to the log and the message
    // box.
    try {
        if (d->sectionsTable == nullptr)
            throw std::runtime_error("Selections table not initialized");
    } catch (const std::exception& error) {
        qCritical() << "Exception in OnAddClicked:" << error.what();
        QMessageBox::critical(q, QStringLiteral("Error"),
                              QStringLiteral("Failed to add section: %1").arg(QString::fromLocal8Bit(error.what())));
        return;
    }
    const double duration = d->Duration();
    QDialog dialog(q);
    auto* form = new QFormLayout(&dialog);
    // Read as every number field of the program reads what is typed (the locale's decimal
    // separator or a point) and refused with a word when it is no number: a spin box took
    // "30,5" as 30, and held an end past the recording at the recording's end.
    auto* start = new QLineEdit(TypedNumberText(0.0, 3), &dialog);
    // The proposed end stays within a short recording: one of 0.6 s offers 0.600, a longer one
    // 1.000.
    auto* end = new QLineEdit(TypedNumberText(std::min(1.0, duration), 3), &dialog);
    // The start field has the focus when the dialog opens: without its text selected, "5"
    // typed before "0.000" would give 50 s.
    auto* selectAll = new SelectAllOnFocus(&dialog);
    selectAll->Watch(start);
    selectAll->Watch(end);
    form->addRow(QStringLiteral("Start time (s):"), start);
    form->addRow(QStringLiteral("End time (s):"), end);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // The dialog lives on the stack, so its fields can still be read after it closes, and they are
    // destroyed on return.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto refuse = [this](const QString& text) {
        QMessageBox::warning(q, QStringLiteral("Invalid Input"), text);
    };
    double first = 0.0;
    double last = 0.0;
    if (!ReadTypedNumber(start->text(), &first)) {
        refuse(QStringLiteral("The start time \"%1\" is not a number.").arg(start->text()));
        return;
    }
    if (!ReadTypedNumber(end->text(), &last)) {
        refuse(QStringLiteral("The end time \"%1\" is not a number.").arg(end->text()));
        return;
    }
    if (first < 0.0) {
        refuse(QStringLiteral("The start time must not be negative."));
        return;
    }
    if (last > duration) {
        refuse(QStringLiteral("The section ends after the recording, which ends at %1 s.")
                   .arg(TypedNumberText(duration, 3)));
        return;
    }
    // With the two checks above, 0 <= first < last <= duration holds for the numbers that get past
    // here. Equal times are refused too: 5 to 5 holds no stretch.
    if (first >= last) {
        refuse(QStringLiteral("End time must be greater than start time"));
        return;
    }
    // Only the horizontal extent counts. The height of 1 is a filler, as the page shades a
    // selection over the signal's own height.
    const QRectF rect(first, 0.0, last - first, 1.0);
    // Counted as a drag's selection is (ClampToRecording): 0.102 s to 1.126 s holds 1024 samples
    // at 1000 Hz, as 0 s to 1.024 s does.
    if (SelectionRule::SampleCount(first, last, d->samplingFrequency) < SelectionRule::MINIMUM_SAMPLES) {
        QMessageBox::warning(q, QStringLiteral("Selection error"),
                             QStringLiteral("A wider selection of data with more samples is required."));
        return;
    }
    // The same entry as for a dragged rectangle: it clamps again, adds the selection to the data
    // and tells the other pages.
    q->RawDataWasPicked(rect);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
