#include "FactoryEditors.h"

#include <Utils/QtSpinBoxFactory.h>

#include <QSpinBox>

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
        const int value = manager->value(property);
        m_Impl->Update<QSpinBox>(property, [value](QSpinBox* editor) { editor->setValue(value); });
    });
    connect(manager, &QtIntPropertyManager::rangeChanged, m_Impl.get(),
            [this](QtProperty* property, int minimum, int maximum) {
                m_Impl->Update<QSpinBox>(property,
                                         [minimum, maximum](QSpinBox* editor) { editor->setRange(minimum, maximum); });
            });
    connect(manager, &QtIntPropertyManager::singleStepChanged, m_Impl.get(), [this](QtProperty* property, int step) {
        m_Impl->Update<QSpinBox>(property, [step](QSpinBox* editor) { editor->setSingleStep(step); });
    });
}

QWidget* QtSpinBoxFactory::createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent)
{
    auto* editor = new QSpinBox(parent);
    editor->setKeyboardTracking(false);
    editor->setRange(manager->minimum(property), manager->maximum(property));
    editor->setSingleStep(manager->singleStep(property));
    editor->setValue(manager->value(property));
    m_Impl->Track(property, editor);
    connect(editor, QOverload<int>::of(&QSpinBox::valueChanged), m_Impl.get(), [this, editor](int value) {
        m_Impl->Write(editor, this,
                      [value](QtIntPropertyManager* owner, QtProperty* edited) { owner->setValue(edited, value); });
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
