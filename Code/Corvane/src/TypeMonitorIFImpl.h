#pragma once

#include <Corvane/CorvaneTypes.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace corvane {

// The private part of TypeMonitorIF, a QObject of its own for the slots the element states
// reach.
class TypeMonitorIFImpl : public QObject
{
    Q_OBJECT

public:
    explicit TypeMonitorIFImpl(TypeMonitorIF* owner)
        : QObject(nullptr)
        , owner(owner)
    {
    }

    ElementQPtr element;
    TypeMonitorIF* owner;
    QList<QPointer<SceneStates>> sceneStates;
    bool connectionDisabled = false;

public slots:
    void OnStateValueChanged(const QString& _stateType, int _index, const QVariant& _value);
    void OnStateValueAdded(const QString& _stateType, int _index, const QVariant& _value);
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
