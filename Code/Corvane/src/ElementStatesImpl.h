#pragma once

#include <Corvane/CorvaneTypes.h>
#include <Corvane/SceneStates.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace corvane {

// The private part of ElementStates, a QObject of its own for the slots its arrays reach.
class ElementStatesImpl : public QObject
{
    Q_OBJECT

public:
    ElementStatesImpl(ElementStates* owner, ElementSPtr element, SceneStates* sceneStates)
        : QObject(nullptr)
        , sceneStates(sceneStates)
        , element(element)
        , owner(owner)
    {
    }

    // Takes an array out of the set; whoever still holds it is no longer heard here.
    StateArraySPtr Release(const QString& name);

    QHash<QString, StateArraySPtr> arrays;
    // Not owned; guarded, since whoever holds these element states may outlive it.
    QPointer<SceneStates> sceneStates;
    ElementSPtr element;
    ElementStates* owner;

public slots:
    void OnStateValueAdded(int _index, const QVariant& _value);
    void OnStateValueChanged(int _index, const QVariant& _value);
    void OnStateNameChanged(const QString& _newName, const QString& _oldName);
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
