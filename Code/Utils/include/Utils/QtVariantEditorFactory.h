#pragma once

#include <Utils/QtAbstractEditorFactory.h>
#include <Utils/QtVariantPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// Editors for the properties of the variant managers it serves, by value type: a check box
// for bool, a spin box for int, a double spin box for double, a line edit for QString, a
// colour editor for QColor and a combo box for enumerations, each with the rules of its
// typed factory. Null for a property of a type the variant manager does not keep itself.
class UTILS_EXPORT QtVariantEditorFactory : public QtAbstractEditorFactory<QtVariantPropertyManager>
{
    Q_OBJECT

public:
    explicit QtVariantEditorFactory(QObject* parent = nullptr);
    ~QtVariantEditorFactory() override;

    using QtAbstractEditorFactory<QtVariantPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtVariantPropertyManager* manager) override;
    QWidget* createEditor(QtVariantPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtVariantPropertyManager* manager) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
