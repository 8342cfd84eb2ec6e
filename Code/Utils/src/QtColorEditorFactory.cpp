/*
 * Makes colour editors and links them with their managers through a FactoryEditors object. A
 * manager's change is shown in the editors by Update, and a colour chosen in an editor reaches the
 * manager by Write. QtColorEditWidget::setValue emits nothing, so showing a manager's value does
 * not start a write back.
 */
#include "FactoryEditors.h"

#include <Utils/QtColorEditWidget.h>
#include <Utils/QtColorEditorFactory.h>

namespace dorvan {
namespace kel {
namespace utils {

QtColorEditorFactory::QtColorEditorFactory(QObject* parent)
    : QtAbstractEditorFactory<QtColorPropertyManager>(parent)
    , m_Impl(new FactoryEditors)
{
}

QtColorEditorFactory::~QtColorEditorFactory() = default;

void QtColorEditorFactory::connectPropertyManager(QtColorPropertyManager* manager)
{
    m_Impl->Follow(manager);
    connect(manager, &QtColorPropertyManager::valueChanged, m_Impl.get(), [this, manager](QtProperty* property) {
        const QColor value = manager->value(property);
        // The lambda borrows the local value, so it must not be kept past this call.
        m_Impl->Update<QtColorEditWidget>(property, [&value](QtColorEditWidget* editor) { editor->setValue(value); });
    });
}

QWidget* QtColorEditorFactory::createEditor(QtColorPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new QtColorEditWidget(parent);
    editor->setValue(manager->value(property));
    m_Impl->Track(property, editor);
    connect(editor, &QtColorEditWidget::valueChanged, m_Impl.get(), [this, editor](const QColor& value) {
        m_Impl->Write(editor, this,
                      [&value](QtColorPropertyManager* owner, QtProperty* edited) { owner->setValue(edited, value); });
    });
    return editor;
}

void QtColorEditorFactory::disconnectPropertyManager(QtColorPropertyManager* manager)
{
    m_Impl->Unfollow(manager);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
