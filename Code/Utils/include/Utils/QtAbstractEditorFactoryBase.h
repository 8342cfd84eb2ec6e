#pragma once

#include <Utils/UtilsExport.h>

#include <QObject>

class QWidget;

namespace dorvan {
namespace kel {
namespace utils {

class QtProperty;

// The base of editor factories, without the manager type (see QtAbstractEditorFactory).
class UTILS_EXPORT QtAbstractEditorFactoryBase : public QObject
{
    Q_OBJECT

public:
    // A new editor widget for the property, bound to it in both directions: edits write to
    // the property's manager and the editor follows the manager's changes. Null when the
    // property's manager is not served by this factory.
    virtual QWidget* createEditor(QtProperty* property, QWidget* parent) = 0;

protected:
    explicit QtAbstractEditorFactoryBase(QObject* parent = nullptr);
};

} // namespace utils
} // namespace kel
} // namespace dorvan
