#pragma once

#include <Utils/QtAbstractEditorFactory.h>
#include <Utils/QtIntPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class FactoryEditors;

// Number fields (TypedNumberBox, whole numbers) for the properties of the int managers it
// serves, with the property's range and step; the field's messages name the property. A typed
// number reaches the manager when the editing is finished (Enter, or leaving the field) with a
// value the field takes; a text it refuses never does (the field says why, and the manager
// keeps its value). The field follows the manager.
class UTILS_EXPORT QtSpinBoxFactory : public QtAbstractEditorFactory<QtIntPropertyManager>
{
    Q_OBJECT

public:
    explicit QtSpinBoxFactory(QObject* parent = nullptr);
    ~QtSpinBoxFactory() override;

    using QtAbstractEditorFactory<QtIntPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtIntPropertyManager* manager) override;
    QWidget* createEditor(QtIntPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtIntPropertyManager* manager) override;

private:
    std::unique_ptr<FactoryEditors> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
