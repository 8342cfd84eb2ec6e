#pragma once

#include <Utils/QtAbstractEditorFactory.h>
#include <Utils/QtDoublePropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class FactoryEditors;

// Double spin boxes (QDoubleSpinBox) for the properties of the double managers it serves, with
// the property's range, step and decimals. A typed number reaches the manager when the editing
// is finished (Enter, or leaving the box), so that no half-typed number is clamped; the box
// follows the manager.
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
