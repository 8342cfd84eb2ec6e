/*
 * Makes combo boxes for enum properties, where the row index is the property's value. The
 * manager's value and name changes go to the boxes by Update, and an index picked in a box goes
 * back by Write. Both sides count in the order of the name list, so rows must not be sorted or
 * filtered on their own.
 */
#include "FactoryEditors.h"

#include <Utils/QtEnumEditorFactory.h>

#include <QComboBox>

namespace dorvan {
namespace kel {
namespace utils {

QtEnumEditorFactory::QtEnumEditorFactory(QObject* parent)
    : QtAbstractEditorFactory<QtEnumPropertyManager>(parent)
    , m_Impl(new FactoryEditors)
{
}

QtEnumEditorFactory::~QtEnumEditorFactory() = default;

void QtEnumEditorFactory::connectPropertyManager(QtEnumPropertyManager* manager)
{
    m_Impl->Follow(manager);
    connect(manager, &QtEnumPropertyManager::valueChanged, m_Impl.get(), [this, manager](QtProperty* property) {
        const int value = manager->value(property);
        m_Impl->Update<QComboBox>(property, [value](QComboBox* editor) { editor->setCurrentIndex(value); });
    });
    connect(manager, &QtEnumPropertyManager::enumNamesChanged, m_Impl.get(),
            [this, manager](QtProperty* property, const QStringList& names) {
                const int value = manager->value(property);
                m_Impl->Update<QComboBox>(property, [&names, value](QComboBox* editor) {
                    // clear moves the index to -1, and adding names moves it to 0. The manager
                    // refuses -1, and setEnumNames has already made 0 the value, so neither step
                    // can alter it.
                    editor->clear();
                    editor->addItems(names);
                    editor->setCurrentIndex(value);
                });
            });
}

QWidget* QtEnumEditorFactory::createEditor(QtEnumPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new QComboBox(parent);
    editor->addItems(manager->enumNames(property));
    // Names go in first, since an index into an empty box selects nothing.
    editor->setCurrentIndex(manager->value(property));
    m_Impl->Track(property, editor);
    connect(editor, QOverload<int>::of(&QComboBox::currentIndexChanged), m_Impl.get(), [this, editor](int value) {
        m_Impl->Write(editor, this,
                      [value](QtEnumPropertyManager* owner, QtProperty* edited) { owner->setValue(edited, value); });
    });
    return editor;
}

void QtEnumEditorFactory::disconnectPropertyManager(QtEnumPropertyManager* manager)
{
    m_Impl->Unfollow(manager);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
