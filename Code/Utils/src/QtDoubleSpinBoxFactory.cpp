/*
 * Makes number boxes for double properties and keeps them in line with the manager through a
 * FactoryEditors object. Four manager signals, for value, range, step and decimals, update the
 * matching settings of the editors. In the other direction an editor's valueChanged is handed to
 * the manager by Write. Where several settings change together, the order is decimals, range,
 * value, so the value arrives when its digits and limits are in place.
 */
#include "FactoryEditors.h"

#include <Utils/QtDoubleSpinBoxFactory.h>

#include <Utils/TypedNumberBox.h>

namespace dorvan {
namespace kel {
namespace utils {

QtDoubleSpinBoxFactory::QtDoubleSpinBoxFactory(QObject* parent)
    : QtAbstractEditorFactory<QtDoublePropertyManager>(parent)
    , m_Impl(new FactoryEditors)
{
}

QtDoubleSpinBoxFactory::~QtDoubleSpinBoxFactory() = default;

void QtDoubleSpinBoxFactory::connectPropertyManager(QtDoublePropertyManager* manager)
{
    m_Impl->Follow(manager);
    connect(manager, &QtDoublePropertyManager::valueChanged, m_Impl.get(), [this, manager](QtProperty* property) {
        // Read from the manager rather than from the signal, so the editor gets the value that
        // holds now even if another listener changed it meanwhile.
        const double value = manager->value(property);
        m_Impl->Update<TypedNumberBox>(property, [value](TypedNumberBox* editor) { editor->setValue(value); });
    });
    connect(manager, &QtDoublePropertyManager::rangeChanged, m_Impl.get(),
            [this, manager](QtProperty* property, double minimum, double maximum) {
                // The value is set again so that the field shows the manager's, clamped by the
                // manager's own bounds.
                const double value = manager->value(property);
                m_Impl->Update<TypedNumberBox>(property, [minimum, maximum, value](TypedNumberBox* editor) {
                    editor->setRange(minimum, maximum);
                    editor->setValue(value);
                });
            });
    connect(manager, &QtDoublePropertyManager::singleStepChanged, m_Impl.get(),
            [this](QtProperty* property, double step) {
                // The step changes neither value nor range, so nothing else is set again.
                m_Impl->Update<TypedNumberBox>(property,
                                               [step](TypedNumberBox* editor) { editor->setSingleStep(step); });
            });
    connect(manager, &QtDoublePropertyManager::decimalsChanged, m_Impl.get(),
            [this, manager](QtProperty* property, int decimals) {
                const double minimum = manager->minimum(property);
                const double maximum = manager->maximum(property);
                const double value = manager->value(property);
                // The manager keeps unrounded values, so all three numbers are sent again: with
                // 1.2345 stored, going from 2 to 4 decimals hands the box 1.2345, not a number cut
                // to 1.23 earlier.
                m_Impl->Update<TypedNumberBox>(property, [=](TypedNumberBox* editor) {
                    editor->setDecimals(decimals);
                    editor->setRange(minimum, maximum);
                    editor->setValue(value);
                });
            });
}

QWidget* QtDoubleSpinBoxFactory::createEditor(QtDoublePropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new TypedNumberBox(parent);
    editor->SetName(property->propertyName());
    // The connection to valueChanged comes after these calls, so setting up the box is not taken
    // for an edit.
    editor->setDecimals(manager->decimals(property));
    editor->setRange(manager->minimum(property), manager->maximum(property));
    editor->setSingleStep(manager->singleStep(property));
    editor->setValue(manager->value(property));
    m_Impl->Track(property, editor);
    // Emitted once an editing ends with a number within the range, or for a step.
    connect(editor, &TypedNumberBox::valueChanged, m_Impl.get(), [this, editor](double value) {
        m_Impl->Write(editor, this,
                      [value](QtDoublePropertyManager* owner, QtProperty* edited) { owner->setValue(edited, value); });
    });
    return editor;
}

void QtDoubleSpinBoxFactory::disconnectPropertyManager(QtDoublePropertyManager* manager)
{
    m_Impl->Unfollow(manager);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
