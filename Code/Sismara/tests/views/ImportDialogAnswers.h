#pragma once

// What a test answers in the recording opener's options dialog of a delimited text file.
#include <Utils/TypedNumberBox.h>

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

namespace viewstest {

// The number field of the row labelled `label`; null when the dialog has none.
inline dorvan::kel::utils::TypedNumberBox* RowSpinBox(QWidget* dialog, const QString& label)
{
    for (QFormLayout* form : dialog->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* text = form->itemAt(row, QFormLayout::LabelRole);
            if (text != nullptr && qobject_cast<QLabel*>(text->widget())->text() == label)
                return qobject_cast<dorvan::kel::utils::TypedNumberBox*>(
                    form->itemAt(row, QFormLayout::FieldRole)->widget());
        }
    return nullptr;
}

// The box of the row "What is the frequency?"; null when the dialog has none.
inline dorvan::kel::utils::TypedNumberBox* FrequencyBox(QWidget* dialog)
{
    return RowSpinBox(dialog, QStringLiteral("What is the frequency?"));
}

// The box of the row "Which column is the X column?"; null when the dialog has none.
inline dorvan::kel::utils::TypedNumberBox* XColumnBox(QWidget* dialog)
{
    return RowSpinBox(dialog, QStringLiteral("Which column is the X column?"));
}

} // namespace viewstest
