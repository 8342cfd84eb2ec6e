#pragma once

#include <Utils/QtAbstractEditorFactory.h>
#include <Utils/QtDoublePropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class FactoryEditors;

// Number fields (TypedNumberBox) for the properties of the double managers it serves, with the
// property's range and step, showing the property's decimals; the field's messages name the
// property. A typed number reaches the manager when the editing is finished (Enter, or leaving
// the field) with a value the field takes, as typed; a text it refuses never does (the field
// says why, and the manager keeps its value). The field follows the manager.
class UTILS_EXPORT QtDoubleSpinBoxFactory : public QtAbstractEditorFactory<QtDoublePropertyManager>
{
    Q_OBJECT

public:
    explicit QtDoubleSpinBoxFactory(QObject* parent = nullptr);
    ~QtDoubleSpinBoxFactory() override;

    using QtAbstractEditorFactory<QtDoublePropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtDoublePropertyManager* manager) override;
    QWidget* createEditor(QtDoublePropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtDoublePropertyManager* manager) override;

private:
    std::unique_ptr<FactoryEditors> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
