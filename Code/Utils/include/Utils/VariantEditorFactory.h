#pragma once

#include <Utils/QtVariantEditorFactory.h>
#include <Utils/UtilsExport.h>

namespace dorvan {
namespace kel {
namespace utils {

// The editor factory of variant property managers, with the editor creation callable from
// outside. The manager given to the constructor is its QObject parent; register it with
// addPropertyManager to have editors made for its properties.
class UTILS_EXPORT VariantEditorFactory : public QtVariantEditorFactory
{
    Q_OBJECT

public:
    explicit VariantEditorFactory(QtVariantPropertyManager* parent);
    ~VariantEditorFactory() override;

    // Null when the property's manager is not registered with this factory.
    QWidget* CreateEditor(QtProperty* property, QWidget* parent);
};

} // namespace utils
} // namespace kel
} // namespace dorvan
