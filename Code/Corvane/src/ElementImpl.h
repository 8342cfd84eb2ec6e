#pragma once

#include <Corvane/CorvaneTypes.h>
#include <Corvane/ElementType.h>

#include <QAction>
#include <QHash>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace corvane {

// The private part of an Element, a QObject of its own for the element's slots.
class ElementImpl : public QObject
{
    Q_OBJECT

public:
    explicit ElementImpl(Element* owner)
        : QObject(nullptr)
        , owner(owner)
    {
    }

    Element* owner;
    // The registered type, shared with the registry: it outlives its unregistration for as
    // long as the element lives.
    boost::shared_ptr<ElementType> type;
    boost::weak_ptr<Scene> scene;
    QHash<QString, QVariant> values;
    bool deleted = false;
    QUuid id;
    QList<TypeMonitorSPtr> monitors;
    // (name, source): source holds this element in its property `name`. For one name the
    // most recently added source comes first.
    QMultiMap<QString, ElementSPtr> references;
    QList<QPointer<QAction>> actions;

public slots:
    void OnMonitorRegistered(ElementType::TypeMonitorFactory _factory);
    void OnReferencedElementDeleted();
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
