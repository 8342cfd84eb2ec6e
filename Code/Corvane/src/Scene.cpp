/*
 * Holds the elements of a scene in two indexes, by type name and by id, and files some of them a
 * second time under a human. Creation runs through MakeElement, which connects the element's
 * signals to SceneImpl before filing it, and the caller then emits ElementCreated. Removal goes
 * the other way round: RemoveElement and Clear only mark the element deleted, and its
 * IsBeingDeleted signal leads to OnElementDeleted, which takes it out of the indexes and emits
 * ElementDeleted. The indexes share ownership of the elements with whoever else holds them.
 */
#include <Corvane/Corvane.h>
#include <Corvane/CorvaneConstants.h>
#include <Corvane/Scene.h>
#include <Corvane/SceneStates.h>
#include <Corvane/TypeMonitorIF.h>

#include "CorvaneErrors.h"
#include "ElementImpl.h"
#include "ElementPointers.h"
#include "SceneImpl.h"

#include <Utils/DorvanAssert.h>

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::DorvanAssert;

namespace {

// A "SystemID" property as an id: the value itself, its conversion, else the null id.
QUuid SystemId(const ElementSPtr& element)
{
    return element->Get(QLatin1String(PROPERTY_SYSTEM_ID)).value<QUuid>();
}

// Also false while there is no Corvane instance, so creation is refused then rather than reaching
// through a null pointer.
bool IsRegisteredType(const QString& typeName)
{
    return Corvane::s_Instance != nullptr && Corvane::s_Instance->IsValidElementType(typeName);
}

} // namespace

Scene::Scene()
    : m_Impl(new SceneImpl(this))
{
}

// The copy gets indexes of its own over the same element objects: elements are shared, not cloned.
// Name and human registrations start out empty.
Scene::Scene(const Scene& other)
    : utils::TransactionBasedIF()
    , utils::SharedFromThis<Scene>()
    , m_Impl(new SceneImpl(this))
{
    m_Impl->types = other.m_Impl->types;
    m_Impl->elements = other.m_Impl->elements;
}

// Replaces the two indexes only; the name and the human registrations stay as they were. Elements
// filed here before are let go without being marked deleted.
Scene& Scene::operator=(const Scene& other)
{
    m_Impl->types = other.m_Impl->types;
    m_Impl->elements = other.m_Impl->elements;
    return *this;
}

Scene::~Scene()
{
    // Only the elements created in this scene: a copy shares its original's elements, and
    // must not delete them from under the original.
    const boost::weak_ptr<Scene> self = weak_from_this();
    // An empty weak pointer and one with an owner always differ in ownership order, so owned is
    // false for a scene no shared pointer ever held. Without that test, elements whose scene
    // pointer is empty would count as ours. Ownership order still works here, where the scene
    // pointer has expired and lock() would give null.
    const boost::weak_ptr<Scene> none;
    const bool owned = self.owner_before(none) || none.owner_before(self);
    // A copy of the list, since SetDeleted can lead back into OnElementDeleted, which erases from
    // types.
    const ElementSList elements = m_Impl->types.values();
    for (const ElementSPtr& element : elements) {
        const boost::weak_ptr<Scene>& scene = element->m_Impl->scene;
        const bool ours = owned && !scene.owner_before(self) && !self.owner_before(scene);
        if (ours && !element->IsDeleted())
            element->SetDeleted();
    }
}

// Builds, connects and files an element but does not announce it, so that each caller can choose
// the id ElementCreated carries. The caller checks the type name and a duplicate id beforehand:
// the insert into elements would replace an entry with the same id.
ElementSPtr Scene::MakeElement(const QString& typeName, const QUuid& id)
{
    const QString where = QStringLiteral("CreateElement()");
    ElementSPtr element;
    // A standard exception from building the element is reported with its text and becomes a null
    // result.
    try {
        element = boost::make_shared<Element>(This(), typeName, id);
    } catch (const std::exception& e) {
        DorvanAssert(false, where, Text(e));
        return ElementSPtr();
    }
    // Monitors hear of the element before it is filed, so a lookup by id from OnElementCreated
    // does not find it yet.
    for (const TypeMonitorSPtr& monitor : element->GetMonitors())
        monitor->OnElementCreated(element);
    const bool connected =
        DorvanAssert(bool(connect(element.get(), SIGNAL(HasChanged(const QString&, const QVariant&, const QVariant&)),
                                  m_Impl.get(), SLOT(OnElementChanged(const QString&, const QVariant&, const QVariant&)))),
                     where, QStringLiteral("Failed to connect to element's signals")) &&
        DorvanAssert(bool(connect(element.get(), SIGNAL(IsBeingDeleted()), m_Impl.get(), SLOT(OnElementDeleted()))), where,
                     QStringLiteral("Failed to connect to element's signals"));
    // With either connection missing the scene would not learn of changes or of the deletion, so
    // the element is not filed.
    if (!connected)
        return ElementSPtr();
    m_Impl->types.insert(element->GetType().GetName(), element);
    m_Impl->elements.insert(element->GetID(), element);
    return element;
}

ElementSPtr Scene::CreateElement(const QString& typeName, const QUuid& id)
{
    const QString where = QStringLiteral("CreateElement()");
    if (!DorvanAssert(IsRegisteredType(typeName), where, QStringLiteral("Invalid element type specified %1.").arg(typeName)) ||
        !DorvanAssert(!m_Impl->elements.contains(id), where, QStringLiteral("Element already in scene.")))
        return ElementSPtr();
    const ElementSPtr element = MakeElement(typeName, id);
    if (element)
        emit ElementCreated(element, element->GetID());
    return element;
}

// If the id is taken, the element is created with a null id argument instead, and ElementCreated
// then carries the element's own id. Otherwise the signal carries itemId.
ElementSPtr Scene::RecreateElement(const QString& typeName, const QUuid& id, const QUuid& itemId)
{
    if (m_Impl->elements.contains(id))
        return CreateElement(typeName, QUuid());
    if (!DorvanAssert(IsRegisteredType(typeName), QStringLiteral("RecreateElement()"),
                      QStringLiteral("Invalid element type specified %1.").arg(typeName)))
        return ElementSPtr();
    const ElementSPtr element = MakeElement(typeName, id);
    if (element)
        emit ElementCreated(element, itemId);
    return element;
}

// False only for a null pointer; an element already deleted counts as removed.
bool Scene::RemoveElement(ElementSPtr element)
{
    if (!element)
        return false;
    if (!element->IsDeleted())
        element->SetDeleted();
    return true;
}

void Scene::Clear()
{
    // GetElements() returns a separate list, so entries may leave the indexes while the loop runs.
    for (const ElementSPtr& element : GetElements()) {
        if (!element->IsDeleted())
            element->SetDeleted();
    }
}

// An unknown id gives a null pointer.
ElementSPtr Scene::GetElementByID(const QUuid& id) const
{
    return m_Impl->elements.value(id);
}

ElementSList Scene::GetElements()
{
    ElementSList list;
    GetElements(list);
    return list;
}

void Scene::GetElements(ElementSList& list)
{
    GetElementsByType(list, ElementType::Invalid);
}

ElementSConstList Scene::GetElements() const
{
    ElementSConstList list;
    GetElements(list);
    return list;
}

void Scene::GetElements(ElementSConstList& list) const
{
    GetElementsByType(list, ElementType::Invalid);
}

// An invalid type selects every element, which is how GetElements() uses it. Earlier contents of
// the list are replaced.
void Scene::GetElementsByType(ElementSList& list, const ElementType& type)
{
    list = type.IsValid() ? m_Impl->types.values(type.GetName()) : m_Impl->types.values();
}

void Scene::GetElementsByType(ElementSConstList& list, const ElementType& type) const
{
    list.clear();
    for (const ElementSPtr& element : type.IsValid() ? m_Impl->types.values(type.GetName()) : m_Impl->types.values())
        list.append(element);
}

int Scene::GetNumElements() const
{
    return m_Impl->elements.size();
}

QString Scene::GetName() const
{
    return m_Impl->name;
}

void Scene::SetName(const QString& name)
{
    m_Impl->name = name;
}

bool Scene::RegisterElementByHuman(ElementSPtr human, ElementSPtr element)
{
    const QString where = QStringLiteral("RegisterElementByHuman()");
    if (!DorvanAssert(bool(human), where, QStringLiteral("Empty human element.")) ||
        !DorvanAssert(bool(element), where, QStringLiteral("No element.to register")))
        return false;
    // A second element with the same "SystemID" under one human replaces the first. Elements
    // without a usable "SystemID" all share the null id, and so one entry.
    m_Impl->humans[SystemId(human)].insert(SystemId(element), element);
    return true;
}

// An unknown human yields an empty hash, so either id missing ends in a null pointer.
ElementSPtr Scene::GetElementByHumanID(const QUuid& humanSystemId, const QUuid& elementSystemId) const
{
    return m_Impl->humans.value(humanSystemId).value(elementSystemId);
}

// The order of the result is that of a QHash, hence unspecified.
ElementSList Scene::GetElementRegistredToAHuman(ElementSPtr human)
{
    if (!DorvanAssert(bool(human), QStringLiteral("GetElementRegistredToAHuman()"), QStringLiteral("Empty human element.")))
        return ElementSList();
    return m_Impl->humans.value(SystemId(human)).values();
}

// The SceneStates constructor files the elements already present; their monitors are told here,
// once for each element they watch. Elements created later are announced by
// SceneStatesImpl::OnElementCreated.
SceneStatesSPtr Scene::CreateSceneStates(double frequency)
{
    const SceneStatesSPtr states(new SceneStates(This(), frequency));
    for (const ElementSPtr& element : m_Impl->types.values()) {
        for (const TypeMonitorSPtr& monitor : element->GetMonitors())
            monitor->OnSceneStateCreated(states);
    }
    return states;
}

void Scene::SaveState()
{
}

void Scene::RestoreState()
{
    utils::DorvanNotImplemented();
    Throw<std::logic_error>(QStringLiteral("Not supported yet."));
}

void Scene::ApplyState()
{
}

void SceneImpl::OnElementChanged(const QString& _propertyName, const QVariant& _newValue, const QVariant& _oldValue)
{
    Element* element = qobject_cast<Element*>(sender());
    if (!DorvanAssert(element != nullptr, QStringLiteral("OnElementChanged()"),
                      QStringLiteral("Unexepect NULL element pointer")))
        return;
    // Changes to an element already marked deleted are not passed on.
    if (!element->IsDeleted())
        emit owner->ElementChanged(elements.value(element->GetID()), _propertyName, _newValue, _oldValue);
}

void SceneImpl::OnElementDeleted()
{
    Element* element = qobject_cast<Element*>(sender());
    if (!DorvanAssert(element != nullptr, QStringLiteral("OnElementChanged()"),
                      QStringLiteral("Unexepect NULL element pointer")))
        return;
    // Taken before the entries go, because they may hold the last references and ElementDeleted
    // still has to hand out a live element.
    const ElementSPtr shared = Shared(element);
    QUuid id;
    // The search compares objects instead of asking the element for its id, so it finds the key
    // the element was really filed under.
    for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
        if (it.value().get() == element) {
            id = it.key();
            break;
        }
    }
    elements.remove(id);
    // Every entry that files the element goes, under whatever id it was filed; the humans
    // stay, also with no entries left.
    for (QHash<QUuid, ElementSPtr>& filed : humans) {
        filed.remove(id);
        // erase() returns the next valid iterator; stepping on from an erased one would be
        // undefined.
        for (auto it = filed.begin(); it != filed.end();) {
            if (it.value().get() == element)
                it = filed.erase(it);
            else
                ++it;
        }
    }
    for (auto it = types.begin(); it != types.end();) {
        if (it.value().get() == element)
            it = types.erase(it);
        else
            ++it;
    }
    // Emitted last, so a receiver that queries the scene no longer finds the element.
    emit owner->ElementDeleted(shared);
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
