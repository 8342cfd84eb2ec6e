#pragma once

#include <Corvane/CorvaneTypes.h>
#include <Corvane/ElementType.h>

#include <System/ModuleIF.h>

#include <QStringList>
#include <QVector>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

struct CorvaneImpl;

// The modelling service: the registry of element types by name, the active scene and the
// selection manager. Started by the kernel, it registers the conversions between the
// element pointer types and the seven built-in element types; stopped, it removes them
// again, so that it can be started once more.
//
// The registry holds its types by shared pointer: a type keeps its address while it is
// registered, and an element keeps its own type alive after the type is unregistered.
class CORVANE_EXPORT Corvane : public system::ModuleIF
{
    Q_OBJECT

public:
    explicit Corvane(const system::ModuleInfo& info);
    ~Corvane() override;

    // Throws DorvanException<std::invalid_argument> for an invalid type or a name already
    // registered; stores a copy.
    void RegisterElementType(const ElementType& type);
    // Nothing when no type has that name.
    void UnregisterElementType(const QString& name);
    // Throws DorvanException<std::invalid_argument> for an empty or unregistered name.
    // Changes through the reference change the registered type.
    ElementType& GetElementTypeByName(const QString& name);
    // ElementType::Invalid for an empty or unregistered name.
    const ElementType& GetElementTypeByName(const QString& name) const;
    bool IsValidElementType(const QString& name) const;
    // In name order.
    QStringList GetValidElementTypes() const;
    // Copies of the registered types derived from that one, itself excluded, in name order.
    QVector<ElementType> GetElementTypeDerivedBy(const QString& name) const;

    SceneSPtr GetActiveScene();
    SceneSConstPtr GetActiveScene() const;
    // Announces a different scene (by address) with ActiveSceneChanged.
    void SetActiveScene(SceneSPtr scene);

    SelectionManagerSPtr GetSelectionManager();
    SelectionManagerSConstPtr GetSelectionManager() const;
    void SetSelectionManager(SelectionManagerSPtr manager);

    // Null until the kernel first asks for the module.
    static Corvane* s_Instance;

signals:
    void ActiveSceneChanged(kel::corvane::SceneSPtr _activeScene, kel::corvane::SceneSPtr _previousScene);

protected:
    bool OnStart() override;
    bool OnStop() override;
    bool OnReset() override;

private:
    friend class Element;
    // The registered type itself, for the elements that keep it; null when unregistered.
    boost::shared_ptr<ElementType> SharedElementType(const QString& name) const;

    std::unique_ptr<CorvaneImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
