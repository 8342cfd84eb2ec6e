#pragma once

#include <Utils/QtAbstractEditorFactory.h>
#include <Utils/QtEnumPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class FactoryEditors;

// Combo boxes (QComboBox) of the choices of the enum managers' properties it serves: picking an
// entry sets the property's index, and the box follows the manager, its choices included.
class UTILS_EXPORT QtEnumEditorFactory : public QtAbstractEditorFactory<QtEnumPropertyManager>
{
    Q_OBJECT

public:
    explicit QtEnumEditorFactory(QObject* parent = nullptr);
    ~QtEnumEditorFactory() override;

    using QtAbstractEditorFactory<QtEnumPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtEnumPropertyManager* manager) override;
    QWidget* createEditor(QtEnumPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtEnumPropertyManager* manager) override;

private:
    std::unique_ptr<FactoryEditors> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
