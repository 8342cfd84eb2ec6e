/*
 * Makes an editor widget for a property through the manager that owns it; with a null property, or
 * a manager this factory was not given, the result is null.
 */
#include <Utils/VariantEditorFactory.h>

namespace dorvan {
namespace kel {
namespace utils {

VariantEditorFactory::VariantEditorFactory(QtVariantPropertyManager* parent)
    : QtVariantEditorFactory(parent)
{
}

VariantEditorFactory::~VariantEditorFactory() = default;

QWidget* VariantEditorFactory::CreateEditor(QtProperty* property, QWidget* parent)
{
    QtVariantPropertyManager* manager = property == nullptr ? nullptr : propertyManager(property);
    return manager == nullptr ? nullptr : createEditor(manager, property, parent);
}

} // namespace utils
} // namespace kel
} // namespace dorvan
