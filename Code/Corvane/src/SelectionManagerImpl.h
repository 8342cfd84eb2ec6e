#pragma once

#include <Corvane/CorvaneTypes.h>

#include <QObject>

namespace dorvan {
namespace kel {
namespace corvane {

// The private part of SelectionManager, a QObject of its own for the module's signal.
class SelectionManagerImpl : public QObject
{
    Q_OBJECT

public:
    explicit SelectionManagerImpl(SelectionManager* owner)
        : QObject(nullptr)
        , owner(owner)
    {
    }

    ElementQList selection;
    SelectionManager* owner;
    boost::weak_ptr<Element> groupElement;

public slots:
    void OnActiveSceneChanged(kel::corvane::SceneSPtr _activeScene, kel::corvane::SceneSPtr _previousScene);
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
