#include <Utils/QtAbstractEditorFactoryBase.h>

namespace dorvan {
namespace kel {
namespace utils {

QtAbstractEditorFactoryBase::QtAbstractEditorFactoryBase(QObject* parent)
    : QObject(parent)
{
}

} // namespace utils
} // namespace kel
} // namespace dorvan
