#pragma once

#include <Corvane/CorvaneTypes.h>

#include <QHash>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace corvane {

// The private part of a Scene, a QObject of its own for the slots its elements reach.
class SceneImpl : public QObject
{
    Q_OBJECT

public:
    explicit SceneImpl(Scene* owner)
        : QObject(nullptr)
        , owner(owner)
    {
    }

    // By type name; within a name the newest element first.
    QMultiMap<QString, ElementSPtr> types;
    QHash<QUuid, ElementSPtr> elements;
    Scene* owner;
    QString name;
    // Human "SystemID" -> (element "SystemID" -> element).
    QMap<QUuid, QHash<QUuid, ElementSPtr>> humans;

public slots:
    void OnElementChanged(const QString& _propertyName, const QVariant& _newValue, const QVariant& _oldValue);
    void OnElementDeleted();
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
