/*
 * Makes check boxes for bool properties and keeps both sides in step through a FactoryEditors
 * object. A manager's valueChanged goes to the property's editors by Update; a user's toggle goes
 * back to the manager by Write. The exchange settles because both setChecked and the manager's
 * setValue signal only a real change.
 */
#include "FactoryEditors.h"

#include <Utils/QtCheckBoxFactory.h>

#include <QCheckBox>

namespace dorvan {
namespace kel {
namespace utils {

QtCheckBoxFactory::QtCheckBoxFactory(QObject* parent)
    : QtAbstractEditorFactory<QtBoolPropertyManager>(parent)
    , m_Impl(new FactoryEditors)
{
}

QtCheckBoxFactory::~QtCheckBoxFactory() = default;

void QtCheckBoxFactory::connectPropertyManager(QtBoolPropertyManager* manager)
{
    m_Impl->Follow(manager);
    connect(manager, &QtBoolPropertyManager::valueChanged, m_Impl.get(), [this, manager](QtProperty* property) {
        const bool value = manager->value(property);
        m_Impl->Update<QCheckBox>(property, [value](QCheckBox* editor) { editor->setChecked(value); });
    });
}

QWidget* QtCheckBoxFactory::createEditor(QtBoolPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new QCheckBox(parent);
    editor->setChecked(manager->value(property));
    m_Impl->Track(property, editor);
    // Connected after setChecked, so filling in the initial value does not count as an edit.
    connect(editor, &QCheckBox::toggled, m_Impl.get(), [this, editor](bool checked) {
        m_Impl->Write(editor, this, [checked](QtBoolPropertyManager* owner, QtProperty* edited) {
            owner->setValue(edited, checked);
        });
    });
    return editor;
}

void QtCheckBoxFactory::disconnectPropertyManager(QtBoolPropertyManager* manager)
{
    m_Impl->Unfollow(manager);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
