/*
 * Edits a cell through a combo box and commits a pick as soon as the list closes on it, with no
 * further key or click. The model supplies the entries under ChoicesRole. The editor fills from
 * them, and its Picked signal makes the delegate commit the value and close the editor.
 */
#include "ChoiceCellDelegate.h"

#include "ISO2018TableModels.h"

#include <QComboBox>

namespace dorvan {
namespace quor {
namespace sismara {

namespace {

// A combo box that says when its list has closed on an entry the user picked.
class ChoiceEditor : public QComboBox
{
    Q_OBJECT

public:
    explicit ChoiceEditor(QWidget* parent)
        : QComboBox(parent)
    {
        connect(this, qOverload<int>(&QComboBox::activated), this, [this] { m_Picked = true; });
    }

    void showPopup() override
    {
        // Cleared at each opening, so a pick from an earlier opening can't count for a list
        // dismissed without one.
        m_Picked = false;
        QComboBox::showPopup();
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_Picked)
            emit Picked();
    }

signals:
    void Picked();

private:
    bool m_Picked = false;
};

} // namespace

ChoiceCellDelegate::ChoiceCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* ChoiceCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new ChoiceEditor(parent);
    // createEditor is const, but the delegate's signals are not.
    auto* self = const_cast<ChoiceCellDelegate*>(this);
    connect(editor, &ChoiceEditor::Picked, self, [self, editor] {
        // Commit comes first, since closing ends the editor that holds the value.
        emit self->commitData(editor);
        emit self->closeEditor(editor);
    });
    return editor;
}

void ChoiceCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (combo == nullptr)
        return;
    combo->clear();
    for (const QVariant& choice : index.data(ChoicesRole).toList()) {
        const QVariantList entry = choice.toList();
        combo->addItem(entry.value(0).toString(), entry.value(1));
    }
    // findData gives -1 for a value not among the choices, and max turns that into entry 0.
    combo->setCurrentIndex(std::max(0, combo->findData(index.data(Qt::EditRole))));
}

void ChoiceCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    // An empty list has index -1 and writes nothing; an unchanged value doesn't reach setData
    // either.
    if (combo == nullptr || combo->currentIndex() < 0 || combo->currentData() == index.data(Qt::EditRole))
        return;
    model->setData(index, combo->currentData(), Qt::EditRole);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan

#include "ChoiceCellDelegate.moc"
