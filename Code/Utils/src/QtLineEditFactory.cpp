/*
 * Makes line edits for string properties and keeps both sides in step. A user's edit goes through
 * Write to the manager's setValue, and the manager's valueChanged goes through Update to the
 * property's editors. The connections use m_Impl as context, so they end when it is destroyed.
 */
#include "FactoryEditors.h"

#include <Utils/QtLineEditFactory.h>

#include <QLineEdit>

namespace dorvan {
namespace kel {
namespace utils {

QtLineEditFactory::QtLineEditFactory(QObject* parent)
    : QtAbstractEditorFactory<QtStringPropertyManager>(parent)
    , m_Impl(new FactoryEditors)
{
}

QtLineEditFactory::~QtLineEditFactory() = default;

void QtLineEditFactory::connectPropertyManager(QtStringPropertyManager* manager)
{
    m_Impl->Follow(manager);
    connect(manager, &QtStringPropertyManager::valueChanged, m_Impl.get(), [this, manager](QtProperty* property) {
                const QString value = manager->value(property);
                m_Impl->Update<QLineEdit>(property, [&value](QLineEdit* editor) {
                    // setText moves the cursor to the end, so without this test typing in the
                    // middle of a text would make the cursor jump.
                    if (editor->text() != value)
                        editor->setText(value);
                });
            });
}

QWidget* QtLineEditFactory::createEditor(QtStringPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new QLineEdit(parent);
    editor->setText(manager->value(property));
    m_Impl->Track(property, editor);
    // textEdited is emitted for user input but not for setText, so updates from the manager are
    // not written back.
    connect(editor, &QLineEdit::textEdited, m_Impl.get(), [this, editor](const QString& value) {
        m_Impl->Write(editor, this,
                      [&value](QtStringPropertyManager* owner, QtProperty* edited) { owner->setValue(edited, value); });
    });
    return editor;
}

void QtLineEditFactory::disconnectPropertyManager(QtStringPropertyManager* manager)
{
    m_Impl->Unfollow(manager);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
