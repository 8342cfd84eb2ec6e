#pragma once

#include <Corvane/CorvaneTypes.h>
#include <Corvane/Element.h>

#include <Utils/SharedFromThis.h>
#include <Utils/TransactionBasedIF.h>

#include <QMetaType>
#include <QString>
#include <QUuid>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

class ElementType;
class SceneImpl;

// The container of typed elements: creates them, finds them by id and by type, files the
// elements associated with a human, relays their changes as its own signals and creates
// the scene states that carry their time-sampled states.
//
// The scene owns its elements; an element leaves it only by being marked deleted, after
// which it is found no more and ElementDeleted announces it. The scene keeps no scene
// states; they keep it. It takes part in transactions but keeps nothing to save: commit
// does nothing and revert is refused. Must be owned by a SceneSPtr before it creates
// anything. Broken preconditions are reported through DorvanAssert.
class CORVANE_EXPORT Scene : public utils::TransactionBasedIF, public utils::SharedFromThis<Scene>
{
    Q_OBJECT

public:
    Scene();
    // Shares the other scene's elements without following them; name and human registry
    // are not taken.
    Scene(const Scene& other);
    Scene& operator=(const Scene& other);
    // Marks deleted the elements that were created in this scene.
    ~Scene() override;

    // Empty for an unregistered type or an id in use; a null id makes a fresh one.
    ElementSPtr CreateElement(const QString& typeName, const QUuid& id);
    // Creates an element under a given id again and announces it with `itemId`; an id in use
    // gives an element with a fresh id instead.
    ElementSPtr RecreateElement(const QString& typeName, const QUuid& id, const QUuid& itemId);
    // Marks the element deleted. False for an empty pointer.
    bool RemoveElement(ElementSPtr element);
    void Clear();

    ElementSPtr GetElementByID(const QUuid& id) const;
    ElementSList GetElements();
    void GetElements(ElementSList& list);
    ElementSConstList GetElements() const;
    void GetElements(ElementSConstList& list) const;
    // Of exactly that type, newest first; every element (by type name, newest first within
    // a type) for an invalid type. Replaces the list's contents.
    void GetElementsByType(ElementSList& list, const ElementType& type);
    void GetElementsByType(ElementSConstList& list, const ElementType& type) const;
    int GetNumElements() const;
    QString GetName() const;
    void SetName(const QString& name);

    // Files `element` under `human`, both by their "SystemID".
    bool RegisterElementByHuman(ElementSPtr human, ElementSPtr element);
    ElementSPtr GetElementByHumanID(const QUuid& humanSystemId, const QUuid& elementSystemId) const;
    ElementSList GetElementRegistredToAHuman(ElementSPtr human);

    // New scene states at that frequency, for every element; every monitor of every element
    // is told of them.
    SceneStatesSPtr CreateSceneStates(double frequency);

signals:
    void ElementCreated(kel::corvane::ElementSPtr _element, const QUuid& _itemId = QUuid());
    void ElementDeleted(kel::corvane::ElementSPtr _element);
    void ElementChanged(kel::corvane::ElementSPtr _element, const QString& _propertyName, const QVariant& _newValue,
                        const QVariant& _oldValue);

protected:
    void SaveState() override;
    // Tells the user, in a modal box, that reverting is not available, then throws
    // DorvanException<std::logic_error> "Not supported yet.".
    void RestoreState() override;
    void ApplyState() override;

private:
    // Creates, tells its monitors, connects and files an element; announces nothing.
    ElementSPtr MakeElement(const QString& typeName, const QUuid& id);

    std::unique_ptr<SceneImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::corvane::SceneSPtr)
Q_DECLARE_METATYPE(dorvan::kel::corvane::SceneSConstPtr)
