#pragma once

// What a test answers in the recording opener's options dialog of a delimited text file.
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

namespace viewstest {

// The box of the row "What is the frequency?"; null when the dialog has none.
inline QSpinBox* FrequencyBox(QWidget* dialog)
{
    for (QFormLayout* form : dialog->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            if (label != nullptr && qobject_cast<QLabel*>(label->widget())->text() == "What is the frequency?")
                return qobject_cast<QSpinBox*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        }
    return nullptr;
}

} // namespace viewstest
