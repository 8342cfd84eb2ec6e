#pragma once

#include <Utils/QtAbstractEditorFactory.h>
#include <Utils/QtStringPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class FactoryEditors;

// Line edits (QLineEdit) for the properties of the string managers it serves: each typed change
// sets the property, and the line edit follows the manager.
class UTILS_EXPORT QtLineEditFactory : public QtAbstractEditorFactory<QtStringPropertyManager>
{
    Q_OBJECT

public:
    explicit QtLineEditFactory(QObject* parent = nullptr);
    ~QtLineEditFactory() override;

    using QtAbstractEditorFactory<QtStringPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtStringPropertyManager* manager) override;
    QWidget* createEditor(QtStringPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtStringPropertyManager* manager) override;

private:
    std::unique_ptr<FactoryEditors> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
