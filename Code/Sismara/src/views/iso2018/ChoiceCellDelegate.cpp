/*
 * Draws an editable cell as a closed combo box and gives the view a real one to edit it. The view
 * creates the editor, has setEditorData fill it from ChoicesRole and calls setModelData when its
 * data is committed. That commit comes from ChoiceEditor's Picked signal, which also closes the
 * editor, or from the view when the edit ends otherwise. The display text is only for showing; the
 * value compared and written is the one of Qt::EditRole.
 */
#include "views/iso2018/ChoiceCellDelegate.h"

#include "views/iso2018/ISO2018TableModels.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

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
        // QComboBox emits activated for the user's choice only, not for setCurrentIndex, so
        // filling the editor doesn't count as a pick.
        connect(this, qOverload<int>(&QComboBox::activated), this, [this] { m_Picked = true; });
    }

    void showPopup() override
    {
        // Choosing with the keys emits activated too. Without this reset, a list opened after that
        // and closed with Escape would count as a pick.
        m_Picked = false;
        QComboBox::showPopup();
    }

    void hidePopup() override
    {
        // The list is hidden first, because the receiver of Picked closes the editor.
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

namespace {

QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

QStyleOptionComboBox ComboOption(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QStyleOptionComboBox combo;
    // One pixel free on each side lets the cell's background show: a cell of 100 by 24 gets a box
    // of 98 by 22.
    combo.rect = option.rect.adjusted(1, 1, -1, -1);
    combo.currentText = index.data(Qt::DisplayRole).toString();
    combo.state = option.state & QStyle::State_Enabled ? QStyle::State_Enabled : QStyle::State_None;
    combo.palette = option.palette;
    combo.fontMetrics = option.fontMetrics;
    combo.direction = option.direction;
    combo.frame = true;
    return combo;
}

} // namespace

void ChoiceCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The box appears only where the cell can be edited; a read-only cell is painted as plain
    // text.
    if (!(index.flags() & Qt::ItemIsEditable)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The background first: the current cell shows as such around its box.
    StyleOf(option)->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    const QStyleOptionComboBox combo = ComboOption(option, index);
    // CC_ComboBox draws the frame and the arrow but not the text, which needs the label control
    // after it.
    StyleOf(option)->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, option.widget);
    StyleOf(option)->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, option.widget);
}

QSize ChoiceCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Room for the entry shown and the box's arrow.
    const int width = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const QStyleOptionComboBox combo = ComboOption(option, index);
    const QSize text(width, option.fontMetrics.height());
    return StyleOf(option)->sizeFromContents(QStyle::CT_ComboBox, &combo, text, option.widget);
}

QWidget* ChoiceCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new ChoiceEditor(parent);
    // createEditor is const, but emitting the delegate's signals needs a non-const object.
    auto* self = const_cast<ChoiceCellDelegate*>(this);
    // Commit before close: the view may drop the editor once it is closed, and the choice with it.
    connect(editor, &ChoiceEditor::Picked, self, [self, editor] {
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
    // The view can fill an open editor again when the model changes; the entries would then be
    // listed twice.
    combo->clear();
    for (const QVariant& choice : index.data(ChoicesRole).toList()) {
        const QVariantList entry = choice.toList();
        combo->addItem(entry.value(0).toString(), entry.value(1));
    }
    // findData gives -1 for a value not in the list, which selects the first entry. With an empty
    // list the index stays -1, which setModelData turns away.
    combo->setCurrentIndex(std::max(0, combo->findData(index.data(Qt::EditRole))));
}

void ChoiceCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    // An unchanged value isn't written, so opening and leaving an editor doesn't make the model
    // report an edit.
    if (combo == nullptr || combo->currentIndex() < 0 || combo->currentData() == index.data(Qt::EditRole))
        return;
    model->setData(index, combo->currentData(), Qt::EditRole);
}

} // namespace sismara
} // namespace quor
} // namespace dorvan

#include "ChoiceCellDelegate.moc"
