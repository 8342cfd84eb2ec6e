#pragma once

// The classes of the modelling service and the pointer types through which they are shared.
// Every header of the library starts from this one, so that classes that name each other's
// pointers (a scene and its elements, elements and their monitors) need no cycle of includes.

#include <Corvane/CorvaneExport.h>

#include <QList>
#include <QPointer>
#include <QtGlobal>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace dorvan {
namespace kel {
namespace corvane {

class Element;
class ElementStates;
class ElementType;
class Scene;
class SceneStates;
class SelectionManager;
class StateArray;
class TypeMonitorIF;

typedef boost::shared_ptr<Element> ElementSPtr;
typedef boost::shared_ptr<const Element> ElementSConstPtr;
typedef QPointer<Element> ElementQPtr;
typedef QList<ElementSPtr> ElementSList;
typedef QList<ElementSConstPtr> ElementSConstList;
typedef QList<ElementQPtr> ElementQList;

typedef boost::shared_ptr<ElementStates> ElementStatesSPtr;
typedef boost::shared_ptr<const ElementStates> ElementStatesSConstPtr;

typedef boost::shared_ptr<Scene> SceneSPtr;
typedef boost::shared_ptr<const Scene> SceneSConstPtr;

typedef boost::shared_ptr<SceneStates> SceneStatesSPtr;
typedef boost::shared_ptr<const SceneStates> SceneStatesSConstPtr;

typedef boost::shared_ptr<SelectionManager> SelectionManagerSPtr;
typedef boost::shared_ptr<const SelectionManager> SelectionManagerSConstPtr;

typedef boost::shared_ptr<StateArray> StateArraySPtr;
typedef boost::shared_ptr<const StateArray> StateArraySConstPtr;

typedef boost::shared_ptr<TypeMonitorIF> TypeMonitorSPtr;
typedef boost::shared_ptr<const TypeMonitorIF> TypeMonitorSConstPtr;

// Element pointers key hash containers by the element's address.
CORVANE_EXPORT uint qHash(const ElementSConstPtr& element, uint seed = 0);

} // namespace corvane
} // namespace kel
} // namespace dorvan
