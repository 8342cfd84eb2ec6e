/*
 * Serves variant properties with six typed editor factories, one for each typed manager inside the
 * variant manager. Connecting a variant manager registers its typed managers with the matching
 * factories, and createEditor then works on the internal property rather than the variant one. An
 * edit therefore lands in the typed manager, whose signals the variant manager passes on as its
 * own.
 */
#include "QtVariantPropertyManagerImpl.h"

#include <Utils/QtCheckBoxFactory.h>
#include <Utils/QtColorEditorFactory.h>
#include <Utils/QtDoubleSpinBoxFactory.h>
#include <Utils/QtEnumEditorFactory.h>
#include <Utils/QtLineEditFactory.h>
#include <Utils/QtSpinBoxFactory.h>
#include <Utils/QtVariantEditorFactory.h>

namespace dorvan {
namespace kel {
namespace utils {

struct QtVariantEditorFactory::Impl
{
    QtCheckBoxFactory checkBoxes;
    QtSpinBoxFactory spinBoxes;
    QtDoubleSpinBoxFactory doubleSpinBoxes;
    QtLineEditFactory lineEdits;
    QtColorEditorFactory colors;
    QtEnumEditorFactory enums;
};

QtVariantEditorFactory::QtVariantEditorFactory(QObject* parent)
    : QtAbstractEditorFactory<QtVariantPropertyManager>(parent)
    , m_Impl(new Impl)
{
}

QtVariantEditorFactory::~QtVariantEditorFactory() = default;

void QtVariantEditorFactory::connectPropertyManager(QtVariantPropertyManager* manager)
{
    // The pairs must match those in disconnectPropertyManager, and a typed manager has to go to
    // the factory of its own type.
    const QtVariantPropertyManager::Impl& typed = *manager->m_Impl;
    m_Impl->checkBoxes.addPropertyManager(typed.bools.get());
    m_Impl->spinBoxes.addPropertyManager(typed.ints.get());
    m_Impl->doubleSpinBoxes.addPropertyManager(typed.doubles.get());
    m_Impl->lineEdits.addPropertyManager(typed.strings.get());
    m_Impl->colors.addPropertyManager(typed.colors.get());
    m_Impl->enums.addPropertyManager(typed.enums.get());
}

QWidget* QtVariantEditorFactory::createEditor(QtVariantPropertyManager* manager, QtProperty* property,
                                              QWidget* parent)
{
    // Null when the property has no record or its type has no typed manager; there is then no
    // editor.
    QtProperty* internal = manager->m_Impl->Internal(property);
    if (internal == nullptr)
        return nullptr;
    // Only the factory that serves the internal property's manager makes an editor.
    const QList<QtAbstractEditorFactoryBase*> factories = {&m_Impl->checkBoxes, &m_Impl->spinBoxes,
                                                           &m_Impl->doubleSpinBoxes, &m_Impl->lineEdits,
                                                           &m_Impl->colors, &m_Impl->enums};
    // Takes the first non-null editor: an int property gets nothing from checkBoxes and its box
    // from spinBoxes. A factory missing from the list would leave its properties without an
    // editor.
    for (QtAbstractEditorFactoryBase* factory : factories) {
        if (QWidget* editor = factory->createEditor(internal, parent))
            return editor;
    }
    return nullptr;
}

void QtVariantEditorFactory::disconnectPropertyManager(QtVariantPropertyManager* manager)
{
    const QtVariantPropertyManager::Impl& typed = *manager->m_Impl;
    m_Impl->checkBoxes.removePropertyManager(typed.bools.get());
    m_Impl->spinBoxes.removePropertyManager(typed.ints.get());
    m_Impl->doubleSpinBoxes.removePropertyManager(typed.doubles.get());
    m_Impl->lineEdits.removePropertyManager(typed.strings.get());
    m_Impl->colors.removePropertyManager(typed.colors.get());
    m_Impl->enums.removePropertyManager(typed.enums.get());
}

} // namespace utils
} // namespace kel
} // namespace dorvan
