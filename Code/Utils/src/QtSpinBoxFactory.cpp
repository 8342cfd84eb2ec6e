/*
 * Edits int properties in TypedNumberBox editors, which report their value as a double. Changes of
 * value, range and step in the manager are passed to the editors through Update. An edit comes
 * back through Write, which hands the lambda the manager and the property to set.
 */
#include "FactoryEditors.h"

#include <Utils/QtSpinBoxFactory.h>

#include <Utils/TypedNumberBox.h>

#include <cmath>

namespace dorvan {
namespace kel {
namespace utils {

QtSpinBoxFactory::QtSpinBoxFactory(QObject* parent)
    : QtAbstractEditorFactory<QtIntPropertyManager>(parent)
    , m_Impl(new FactoryEditors)
{
}

QtSpinBoxFactory::~QtSpinBoxFactory() = default;

void QtSpinBoxFactory::connectPropertyManager(QtIntPropertyManager* manager)
{
    m_Impl->Follow(manager);
    connect(manager, &QtIntPropertyManager::valueChanged, m_Impl.get(), [this, manager](QtProperty* property) {
        // The handler takes just the property, so the value is read back from the manager.
        const int value = manager->value(property);
        m_Impl->Update<TypedNumberBox>(property, [value](TypedNumberBox* editor) { editor->setValue(value); });
    });
    connect(manager, &QtIntPropertyManager::rangeChanged, m_Impl.get(),
            [this](QtProperty* property, int minimum, int maximum) {
                m_Impl->Update<TypedNumberBox>(
                    property, [minimum, maximum](TypedNumberBox* editor) { editor->setRange(minimum, maximum); });
            });
    connect(manager, &QtIntPropertyManager::singleStepChanged, m_Impl.get(), [this](QtProperty* property, int step) {
        m_Impl->Update<TypedNumberBox>(property, [step](TypedNumberBox* editor) { editor->setSingleStep(step); });
    });
}

QWidget* QtSpinBoxFactory::createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new TypedNumberBox(parent);
    editor->SetName(property->propertyName());
    editor->SetWholeNumber(true);
    editor->setRange(manager->minimum(property), manager->maximum(property));
    editor->setSingleStep(manager->singleStep(property));
    editor->setValue(manager->value(property));
    // Tracked and connected after the set-up, so the initial setValue is not written back to the
    // manager.
    m_Impl->Track(property, editor);
    // Emitted once an editing ends with a whole number within the range, or for a step.
    connect(editor, &TypedNumberBox::valueChanged, m_Impl.get(), [this, editor](double value) {
        m_Impl->Write(editor, this, [value](QtIntPropertyManager* owner, QtProperty* edited) {
            // lround goes to the nearest integer where a bare cast would cut off the fraction:
            // 2.9999 becomes 3, not 2, and -2.5 becomes -3.
            owner->setValue(edited, static_cast<int>(std::lround(value)));
        });
    });
    return editor;
}

void QtSpinBoxFactory::disconnectPropertyManager(QtIntPropertyManager* manager)
{
    m_Impl->Unfollow(manager);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
