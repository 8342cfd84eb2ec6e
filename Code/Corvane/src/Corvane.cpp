/*
 * Holds the module-wide state of the element model: the registry of element types, the active
 * scene and the selection manager. Starting adds the element pointer conversions and the built-in
 * types, stopping takes both out again, and a reset drops only the scene and the selection
 * manager. Types are stored as shared copies, so an element can go on using its type after the
 * name is unregistered. Scene changes pass through SetActiveScene, which stores the scene before
 * it signals.
 */
#include <Corvane/Corvane.h>
#include <Corvane/Element.h>
#include <Corvane/Scene.h>
#include <Corvane/SelectionManager.h>

#include "BuiltInElementTypes.h"
#include "CorvaneErrors.h"
#include "ElementPointers.h"

#include <System/ModuleDeclaration.h>
#include <Utils/VariantRegistry.h>

#include <QMap>
#include <QtDebug>

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

struct CorvaneImpl
{
    // An owning pointer: the active scene stays alive at least until another one, or null,
    // replaces it.
    SceneSPtr activeScene;
    // By name; shared with the elements of each type.
    QMap<QString, boost::shared_ptr<ElementType>> types;
    // Null until SetSelectionManager is called, and again after a stop or a reset; starting the
    // module does not create one.
    SelectionManagerSPtr selectionManager;
};

namespace {

// Registering needs ids and names, unregistering the names alone, so OnStart and OnStop can work
// from the same list.
struct Conversion
{
    int sourceType;
    QString sourceName;
    int targetType;
    QString targetName;
    utils::VariantConverter converter;
};

// Takes id and name from the same template arguments, so the two cannot disagree.
template <class Source, class Target>
Conversion Between(utils::VariantConverter converter)
{
    return {qMetaTypeId<Source>(), utils::VariantTypeName<Source>(), qMetaTypeId<Target>(),
            utils::VariantTypeName<Target>(), converter};
}

// The conversions between the element pointer types. Each succeeds, also when it yields an
// empty pointer.
QList<Conversion> Conversions()
{
    return {
        Between<ElementSPtr, ElementQPtr>([](const QVariant& source, QVariant& target) {
            target = QVariant::fromValue(ElementQPtr(source.value<ElementSPtr>().get()));
            return true;
        }),
        Between<ElementSConstPtr, ElementQPtr>([](const QVariant& source, QVariant& target) {
            // ElementQPtr points to a mutable element, so this conversion drops the const: whoever
            // receives the result can change the element.
            target = QVariant::fromValue(ElementQPtr(const_cast<Element*>(source.value<ElementSConstPtr>().get())));
            return true;
        }),
        Between<ElementQPtr, ElementSPtr>([](const QVariant& source, QVariant& target) {
            // An ElementSPtr made directly from the raw pointer would start a second reference
            // count and delete the element twice, hence the detour through Shared.
            target = QVariant::fromValue(Shared(source.value<ElementQPtr>().data()));
            return true;
        }),
        Between<ElementQPtr, ElementSConstPtr>([](const QVariant& source, QVariant& target) {
            target = QVariant::fromValue(ElementSConstPtr(Shared(source.value<ElementQPtr>().data())));
            return true;
        }),
    };
}

} // namespace

Corvane* Corvane::s_Instance = nullptr;

Corvane::Corvane(const system::ModuleInfo& info)
    : ModuleIF(info)
    , m_Impl(new CorvaneImpl)
{
}

Corvane::~Corvane() = default;

// Stores a copy, so later changes to the argument do not reach the registry. The parent may still
// be unregistered. When this throws, the registry is as it was before the call.
void Corvane::RegisterElementType(const ElementType& type)
{
    if (!type.IsValid())
        Throw<std::invalid_argument>(QStringLiteral("Cannot register an invalid type."));
    if (m_Impl->types.contains(type.GetName()))
        Throw<std::invalid_argument>(QStringLiteral("An element type named %1 already exists.").arg(type.GetName()));
    m_Impl->types.insert(type.GetName(), boost::make_shared<ElementType>(type));
    // Every inherited answer walks up the chain of parents through this registry: a chain
    // that comes back to the type would recurse until the stack ends. Walked from the stored
    // copy, it ends at a root, at a parent not registered yet, or back at the type.
    QStringList chain{type.GetName()};
    const ElementType* walked = m_Impl->types.value(type.GetName()).get();
    // The size limit ends the walk even if it enters a loop that does not contain the new type.
    // With B (parent A) registered and A (parent B) arriving, the chain grows A, B, A within the
    // limit of two types and is refused as "A -> B -> A".
    while (walked->HasParent() && chain.size() <= m_Impl->types.size()) {
        try {
            walked = &walked->GetParent();
        } catch (const std::invalid_argument&) {
            // A missing parent is no error and the type stays registered. A loop can only close
            // when its last member arrives, and that member's own walk finds it.
            return;
        }
        chain.append(walked->GetName());
        if (walked->GetName() == type.GetName()) {
            m_Impl->types.remove(type.GetName());
            Throw<std::invalid_argument>(
                QStringLiteral("Element type %1 cannot be registered: its chain of parents leads back to it (%2).")
                    .arg(type.GetName(), chain.join(QStringLiteral(" -> "))));
        }
    }
}

// An unknown name does nothing. Types derived from this one stay registered, and a reference from
// GetElementTypeByName is valid only while an element or another holder still shares the type.
void Corvane::UnregisterElementType(const QString& name)
{
    m_Impl->types.remove(name);
}

// Returns the registered object itself, so changes made through it also reach the elements that
// share the type.
ElementType& Corvane::GetElementTypeByName(const QString& name)
{
    if (name.isEmpty())
        Throw<std::invalid_argument>(QStringLiteral("Empty element type name is invalid."));
    const boost::shared_ptr<ElementType> type = m_Impl->types.value(name);
    if (!type)
        Throw<std::invalid_argument>(QStringLiteral("Invalid element type name %1.").arg(name));
    return *type;
}

// Answers an unknown or empty name with ElementType::Invalid, where the non-const overload throws;
// the constness of the module decides which one a call gets.
const ElementType& Corvane::GetElementTypeByName(const QString& name) const
{
    const boost::shared_ptr<ElementType> type = m_Impl->types.value(name);
    return type ? *type : ElementType::Invalid;
}

bool Corvane::IsValidElementType(const QString& name) const
{
    return !name.isEmpty() && m_Impl->types.contains(name);
}

QStringList Corvane::GetValidElementTypes() const
{
    return m_Impl->types.keys();
}

QVector<ElementType> Corvane::GetElementTypeDerivedBy(const QString& name) const
{
    QVector<ElementType> derived;
    if (!IsValidElementType(name))
        return derived;
    for (const boost::shared_ptr<ElementType>& type : m_Impl->types) {
        // The name test keeps the type itself out of the result, whatever IsDerivedFrom answers
        // for its own name. The results are copies in name order.
        if (type->GetName() != name && type->IsDerivedFrom(name))
            derived.append(*type);
    }
    return derived;
}

// Null for an unknown name. The caller becomes an owner, so the type outlives its removal from the
// registry.
boost::shared_ptr<ElementType> Corvane::SharedElementType(const QString& name) const
{
    return m_Impl->types.value(name);
}

SceneSPtr Corvane::GetActiveScene()
{
    return m_Impl->activeScene;
}

SceneSConstPtr Corvane::GetActiveScene() const
{
    return m_Impl->activeScene;
}

void Corvane::SetActiveScene(SceneSPtr scene)
{
    // Keeps the old scene alive until the receivers of the signal are done with it. The new scene
    // is stored before the signal, so GetActiveScene already returns it to them.
    const SceneSPtr previous = m_Impl->activeScene;
    m_Impl->activeScene = scene;
    if (scene.get() == previous.get())
        return;
    qDebug("Active scene changing to %p from:%p", static_cast<void*>(scene.get()), static_cast<void*>(previous.get()));
    emit ActiveSceneChanged(scene, previous);
}

SelectionManagerSPtr Corvane::GetSelectionManager()
{
    return m_Impl->selectionManager;
}

SelectionManagerSConstPtr Corvane::GetSelectionManager() const
{
    return m_Impl->selectionManager;
}

void Corvane::SetSelectionManager(SelectionManagerSPtr manager)
{
    m_Impl->selectionManager = manager;
}

bool Corvane::OnStart()
{
    try {
        for (const Conversion& conversion : Conversions())
            utils::RegisterVariantConverter(conversion.sourceType, conversion.sourceName, conversion.targetType,
                                            conversion.targetName, conversion.converter);
        RegisterBuiltInElementTypes(*this);
        // On a first start null replaces null, so no signal is sent.
        SetActiveScene(SceneSPtr());
        return true;
    } catch (const std::exception& e) {
        qWarning("Error while starting corvane: %s", e.what());
        return false;
    }
}

bool Corvane::OnStop()
{
    try {
        // The scene goes first, while the selection manager still exists and can empty its
        // selection, and while the element types are still registered for the receivers of the
        // signal.
        SetActiveScene(SceneSPtr());
        m_Impl->selectionManager.reset();
        // All seven and the conversions go, so that the next start finds the registry as the
        // first one did.
        UnregisterBuiltInElementTypes(*this);
        for (const Conversion& conversion : Conversions())
            utils::UnregisterVariantConverter(conversion.sourceName, conversion.targetName);
        return true;
    } catch (const std::exception& e) {
        qWarning("Failed to stop corvane: %s", e.what());
        return false;
    }
}

// Leaves types and conversions registered, so the module can go on without another OnStart.
bool Corvane::OnReset()
{
    try {
        SetActiveScene(SceneSPtr());
        m_Impl->selectionManager.reset();
        return true;
    } catch (const std::exception& e) {
        qWarning("Failed to reset corvane; %s", e.what());
        return false;
    }
}

namespace {

class ClassDeclarator : public system::ModuleClassDeclarator<Corvane>
{
public:
    void GetModuleInfo(system::ModuleInfo& info) override
    {
        info.type = system::types::SERVICE_MODULE;
        info.name = QStringLiteral("Corvane");
        info.feature = QStringLiteral("Corvane");
        info.description = QStringLiteral("Human Corvane");
        info.version.FromString(QStringLiteral("1.0.21186"));
    }
};

} // namespace

} // namespace corvane
} // namespace kel
} // namespace dorvan

// Has to stay in this source file: ClassDeclarator is in an unnamed namespace and cannot be named
// from another one.
KEL_DECLARE_MODULE(dorvan::kel::corvane::ClassDeclarator)
