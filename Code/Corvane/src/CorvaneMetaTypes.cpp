// What loading the library does before anything else: it makes the modelling service's
// pointer types known to Qt's meta-type system, under their full names and under the
// shorter "kel::corvane::..." names that signals spell them with, so that connections made
// by signature text match and queued signals can carry them.
#include <Corvane/Element.h>
#include <Corvane/ElementStates.h>
#include <Corvane/ElementType.h>
#include <Corvane/Scene.h>
#include <Corvane/StateArray.h>

#include "InvalidVariant.h"

namespace dorvan {
namespace kel {
namespace corvane {

namespace {

// Asking for the id registers the full name of Q_DECLARE_METATYPE; the alias is bound to
// the same id.
template <class T>
void Register(const char* alias)
{
    qRegisterMetaType<T>(alias);
}

struct MetaTypeRegistration
{
    MetaTypeRegistration()
    {
        Register<ElementQPtr>("kel::corvane::ElementQPtr");
        Register<ElementSPtr>("kel::corvane::ElementSPtr");
        Register<ElementSConstPtr>("kel::corvane::ElementSConstPtr");
        Register<ElementSList>("kel::corvane::ElementSList");
        Register<ElementSConstList>("kel::corvane::ElementSConstList");
        Register<ElementType::StackBehaviour>("kel::corvane::StackBehaviour");
        Register<ElementStatesSPtr>("kel::corvane::ElementStatesSPtr");
        qMetaTypeId<ElementStatesSConstPtr>();
        Register<SceneSPtr>("kel::corvane::SceneSPtr");
        Register<SceneSConstPtr>("kel::corvane::SceneSConstPtr");
        Register<StateArraySPtr>("kel::corvane::StateArraySPtr");
        Register<StateArraySConstPtr>("kel::corvane::StateArraySConstPtr");
        qMetaTypeId<ElementType::TypeMonitorFactory>();
        InvalidVariant();
    }
};

const MetaTypeRegistration s_MetaTypes;

} // namespace

const QVariant& InvalidVariant()
{
    static const QVariant invalid;
    return invalid;
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
