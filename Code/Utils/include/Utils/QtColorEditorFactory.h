#pragma once

#include <Utils/QtAbstractEditorFactory.h>
#include <Utils/QtColorPropertyManager.h>
#include <Utils/UtilsExport.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

class FactoryEditors;

// Colour editors (QtColorEditWidget) for the properties of the colour managers it serves: the
// colour chosen in the editor's dialog sets the property, and the editor follows the manager.
class UTILS_EXPORT QtColorEditorFactory : public QtAbstractEditorFactory<QtColorPropertyManager>
{
    Q_OBJECT

public:
    explicit QtColorEditorFactory(QObject* parent = nullptr);
    ~QtColorEditorFactory() override;

    using QtAbstractEditorFactory<QtColorPropertyManager>::createEditor;

protected:
    void connectPropertyManager(QtColorPropertyManager* manager) override;
    QWidget* createEditor(QtColorPropertyManager* manager, QtProperty* property, QWidget* parent) override;
    void disconnectPropertyManager(QtColorPropertyManager* manager) override;

private:
    std::unique_ptr<FactoryEditors> m_Impl;
};

} // namespace utils
} // namespace kel
} // namespace dorvan
