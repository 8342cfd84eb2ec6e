// The ISO 2631-5:2018 view's rows: the ids a new exposure or pattern takes, the rows added,
// removed or copied by the tables' buttons, and the links between the tables (the names and
// properties that reach the patterns and years, the values a cell refuses, the pairs filled
// from a file).
#include <Sismara/views/WBISO26315_2018View.h>

#include "views/iso2018/WBISO26315_2018ViewImpl.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include <Utils/TypedNumberBox.h>

#include <algorithm>
#include <cmath>

namespace dorvan {
namespace quor {
namespace sismara {

// ---------------------------------------------------------------------------------------
// Rows

int WBISO26315_2018ViewImpl::TakeId(const std::function<bool(int)>& used, int* counter) const
{
    if (*counter <= ISO263152018InputFile::MAXIMUM_LINE_ID)
        return (*counter)++;
    int id = 0;
    while (used(id))
        ++id;
    return id;
}

void WBISO26315_2018View::OnCreateRowForExposure()
{
    d->exposureModel->TakeAddRow(d->TakeExposureId());
    OnExposureChanged();
}

void WBISO26315_2018View::OnCreateRowForPattern()
{
    d->patternModel->TakeAddRow(d->TakePatternId());
    OnPatternChanged();
}

void WBISO26315_2018View::OnCreateRowForYear() { d->yearModel->TakeAddRow(); }

void WBISO26315_2018ViewImpl::OnActionClicked(QTableView* table, const QModelIndex& index, const QString& toolTip)
{
    if (toolTip == QObject::tr("Add row")) {
        if (table == exposures)
            q->OnCreateRowForExposure();
        else if (table == patterns)
            q->OnCreateRowForPattern();
        else
            q->OnCreateRowForYear();
    } else if (toolTip == QObject::tr("Delete")) {
        RemoveRow(table, index.row());
    } else if (toolTip == QObject::tr("Duplicate row")) {
        CopyYearRow(index.row());
    }
}

void WBISO26315_2018ViewImpl::RemoveRow(QTableView* table, int row)
{
    table->clearSelection();
    if (table == exposures) {
        exposureModel->RemoveExposure(row);
        q->OnExposureChanged();
        if (exposureModel->AddRow() == 0) {
            ClearResults();
            update->setEnabled(false);
        }
    } else if (table == patterns) {
        patternModel->RemoveLine(row);
        q->OnPatternChanged();
    } else {
        yearModel->RemoveLine(row);
    }
}

void WBISO26315_2018ViewImpl::CopyYearRow(int source)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* line = new QWidget;
    auto* lineLayout = new QHBoxLayout(line);
    auto* count = new kel::utils::TypedNumberBox;
    count->SetName(QObject::tr("number of lines"));
    count->SetWholeNumber(true);
    count->setRange(0, 99);
    lineLayout->addWidget(new QLabel(QObject::tr("How many lines to add?")));
    lineLayout->addWidget(count);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A count the field refuses is said, and the dialog stays open for it to be mended.
    const auto accept = [&dialog, count] {
        if (count->Problem().isEmpty())
            dialog.accept();
        else
            QMessageBox::warning(&dialog, QObject::tr("Invalid Input"), count->Problem());
    };
    DorvanAssert(static_cast<bool>(QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, accept)),
                 QStringLiteral("WBISO26315_2018View::OnCopyYearRow()"), QStringLiteral("Failed to connect signal accept"));
    DorvanAssert(static_cast<bool>(QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject)),
                 QStringLiteral("WBISO26315_2018View::OnCopyYearRow()"), QStringLiteral("Failed to connect signal reject"));
    layout->addWidget(line);
    layout->addWidget(buttons);
    // The count starts focused and selected: the number the user types replaces the 0.
    count->setFocus();
    count->selectAll();
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const int sourceYear = yearModel->Year(source);
    // Straight into new rows: what waits in the add row stays there.
    const int lines = static_cast<int>(std::lround(count->value()));
    for (int i = 0; i < lines; ++i)
        yearModel->InsertCopy(source, std::min(sourceYear + i + 1, YearsTableModel::LastYear()));
}

// ---------------------------------------------------------------------------------------
// Links between the tables

void WBISO26315_2018View::OnExposureChanged()
{
    d->UpdateSevereState();
    d->patternModel->SetChoices(d->exposureModel->Choices());
    OnPatternChanged();
}

void WBISO26315_2018View::OnPatternChanged() { d->yearModel->SetChoices(d->patternModel->Choices()); }

void WBISO26315_2018View::OnPropertyChanged()
{
    // Only what is shown changes: the values stay as they were typed.
    d->yearModel->SetUnit(YearsTableModel::WEIGHT, d->properties.GetWeightUnit());
    d->yearModel->SetUnit(YearsTableModel::HEIGHT, d->properties.GetHeightUnit());
}

void WBISO26315_2018View::OnValueRefused(const QModelIndex& index, const QString& text)
{
    // Asked about by the close instead; or the window has gone, and the box would stand alone.
    if (d->boxesAnswered > 0) {
        --d->boxesAnswered;
        return;
    }
    const auto* numbers = qobject_cast<const NumberCellDelegate*>(sender());
    if (numbers == nullptr || !index.isValid() || !window()->isVisible())
        return;
    QMessageBox::warning(this, QStringLiteral("Quor"), d->Refusal(index, text, numbers), QMessageBox::Ok);
}

QString WBISO26315_2018ViewImpl::Refusal(const QModelIndex& index, const QString& text,
                                         const NumberCellDelegate* cells) const
{
    const bool whole = index.data(WholeRole).toBool();
    const QString header = index.model()->headerData(index.column(), Qt::Horizontal).toString();
    return NumberCellDelegate::Refusal(index.row(), header, text, whole, cells->Minimum(), cells->Maximum());
}

void WBISO26315_2018ViewImpl::FillPairs(PairTableModel* model, const QVector<QPair<int, int>>& pairs)
{
    const int add = model->AddRow();
    for (int pair = 0; pair < pairs.size() && pair < model->PairCount(); ++pair) {
        model->SetCount(add, pair, pairs[pair].second);
        const int id = pairs[pair].first;
        // Choosing an entry adds a pair of columns when the row has no free pair left.
        if (id != model->Links(add)[pair].id && (id == -1 || !model->ChoiceName(id).isNull()))
            model->Choose(add, pair, id);
    }
}

} // namespace sismara
} // namespace quor
} // namespace dorvan
