#pragma once

#include <Corvane/CorvaneTypes.h>
#include <Corvane/ElementProperty.h>
#include <Corvane/StateType.h>

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <boost/function.hpp>

#include <memory>

class QAction;

namespace dorvan {
namespace kel {
namespace corvane {

struct ElementTypeImpl;

// A named description of elements: their properties, their default states, the monitors
// and custom actions their elements get, and an icon. Types form single-inheritance
// chains by name: a type names its parent, and every inherited answer is looked up in the
// module's registry (Corvane) when it is asked, so a change to a registered parent is seen
// by its descendants at once, and a parent that is no longer registered makes every walk
// through it throw.
//
// Copyable: the registry keeps copies. Refusals throw DorvanException over
// std::invalid_argument (bad argument) or std::logic_error (operation on an invalid type)
// and change nothing.
class CORVANE_EXPORT ElementType : public QObject
{
    Q_OBJECT

public:
    typedef boost::function<TypeMonitorSPtr()> TypeMonitorFactory;

    // What becomes of a custom action's effect; carried on the action for its user.
    enum StackBehaviour : qint32
    {
        NOT_STACKED = 0,
        STACKED = 1
    };

    struct CustomAction
    {
        QString name;
        // Makes the element's action, or null for none.
        boost::function<QAction*(Element*)> factory;
        StackBehaviour stackBehaviour = NOT_STACKED;

        // The factory is not compared.
        bool operator==(const CustomAction& other) const
        {
            return name == other.name && stackBehaviour == other.stackBehaviour;
        }
    };

    // What every failed lookup returns.
    static const ElementType Invalid;

    ElementType();
    // A root type. Throws for an empty name or one already registered.
    explicit ElementType(const QString& name);
    // Also throws for an invalid parent; the parent need not be registered yet, only by the
    // time anything walks to it.
    ElementType(const QString& name, const ElementType& parent);
    ElementType(const ElementType& other);
    ElementType& operator=(const ElementType& other);
    ~ElementType() override;

    QString GetName() const;
    bool IsValid() const;
    bool HasParent() const;
    const ElementType& GetParent() const;

    // The nearest type of the chain that has one wins; an invalid property when none has.
    ElementProperty GetProperty(const QString& name) const;
    // The root's own properties first, then each descendant's, each type's in name order.
    QList<ElementProperty> GetPropertyList() const;
    void GetPropertyList(QList<ElementProperty>& list) const;
    bool IsProperty(const QString& name) const;

    // The root's first.
    QList<StateType> GetDefaultStateTypes() const;
    bool HasDefaultStateType(const QString& name) const;
    // This type's first.
    QList<TypeMonitorFactory> GetMonitorFactories() const;
    bool IsMonitored() const;
    // This type's first.
    QVector<CustomAction> GetCustomActionFactories() const;
    QIcon GetIcon() const;

    // This type or one of its ancestors, the root included.
    bool IsDerivedFrom(const ElementType& other) const;
    bool IsDerivedFrom(const QString& name) const;
    bool IsMeshPropertyExportable() const;

    // A property of an ancestor with the same name does not block the addition: the own one
    // then hides it.
    void AddProperty(const ElementProperty& property);
    // Removes an own property; an ancestor's stays.
    void RemoveProperty(const QString& name);
    // The name must be new along the whole chain.
    void AddDefaultStateType(const StateType& stateType);
    void RegisterMonitor(TypeMonitorFactory factory);
    void RegisterCustomActionFactory(const CustomAction& action);
    void UnregisterCustomActionFactory(const CustomAction& action);
    void SetIcon(const QIcon& icon);

    // Types are equal when their names are.
    bool operator==(const ElementType& other) const;
    bool operator!=(const ElementType& other) const;

signals:
    void MonitorRegistered(ElementType::TypeMonitorFactory _factory);

private:
    std::unique_ptr<ElementTypeImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementType::TypeMonitorFactory)
Q_DECLARE_METATYPE(dorvan::kel::corvane::ElementType::StackBehaviour)
