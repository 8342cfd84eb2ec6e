#pragma once

#include <Utils/QtAbstractEditorFactory.h>
#include <Utils/QtBoolPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class FactoryEditors;

// Check boxes (QCheckBox) for the properties of the bool managers it serves: a click sets the
// property, and the box follows the manager.
class UTILS_EXPORT QtCheckBoxFactory : public QtAbstractEditorFactory<QtBoolPropertyManager>
{
    Q_OBJECT

public:
    explicit QtCheckBoxFactory(QObject* parent = nullptr);
    ~QtCheckBoxFactory() override;

    using QtAbstractEditorFactory<QtBoolPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtBoolPropertyManager* manager) override;
    QWidget* createEditor(QtBoolPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtBoolPropertyManager* manager) override;

private:
    std::unique_ptr<FactoryEditors> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
