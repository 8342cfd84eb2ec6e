#pragma once

#include <Corvane/TypeMonitorIF.h>

#include <memory>

namespace dorvan {
namespace kel {
namespace corvane {

class StateUpdateTask;
struct NodesUpdaterTypeMonitorImpl;

// Keeps the nodes attached to one segment (the NODE elements whose "Segment" property names
// it) at their offset from the segment: frame by frame, a node's "POSITION" is the segment's
// position plus the segment's orientation applied to the node's "Translation", and its
// "ORIENTATION" the segment's orientation times the node's "Rotation".
//
// The nodes are recomputed when the segment's position or orientation is written, when a
// node's offset changes, when anyone else writes a node's position or orientation (the
// write is overridden), and when scene states are announced. Inside an open transaction of
// the scene the recomputation waits until the transaction is about to be committed.
// Failures are reported through DorvanAssert; staged writes of a failed recomputation are
// dropped, so no array stays in cached mode.
//
// The monitor holds scene states and element states weakly: they hold the scene, which
// holds the segment and through it this monitor.
class CORVANE_EXPORT NodesUpdaterTypeMonitor : public TypeMonitorIF
{
    Q_OBJECT

public:
    NodesUpdaterTypeMonitor();
    ~NodesUpdaterTypeMonitor() override;

    void OnElementCreated(ElementSPtr _element) override;
    void OnSceneStateCreated(SceneStatesSPtr _states) override;
    void OnSceneStateDeleted(SceneStates* _states) override;
    void OnStateValueChanged(ElementStatesSPtr _elementStates, const QString& _stateType, int _index,
                             const QVariant& _stateValue) override;
    // A node being deleted is detached.
    void OnElementDeleted() override;

protected slots:
    void OnNodeStateValueChanged(const QString& _stateName, int _index, const QVariant& _newValue);
    void OnNodePropertyChanged(const QString& _propertyName, const QVariant& _newValue);
    void OnElementReferenced(const QString& _propertyName, ElementSPtr _srcElement);
    void OnElementUnreferenced(const QString& _propertyName, ElementSPtr _srcElement);
    void OnTransactionAboutToBeCommitted();

private:
    // Only while the object holds states for the node; one connection at the most.
    void ConnectNode(const SceneStatesSPtr& states, const ElementSPtr& node);
    void DisconnectNode(const SceneStatesSPtr& states, const ElementSPtr& node);
    // Every attached node; for every listed object when `states` is null.
    void ConnectNodes(const SceneStatesSPtr& states);
    void DisconnectNodes(const SceneStatesSPtr& states);
    // Stages the node's frame `index` (all frames for -1) in that object and appends the
    // tasks, so that the caller can drop them when a later one fails.
    void ComputeNodeUpdates(const SceneStatesSPtr& states, const ElementSPtr& node, int index,
                            QList<StateUpdateTask>& tasks);
    // Recomputes and writes every node in that object.
    void UpdateNodes(int index, const SceneStatesSPtr& states);

    std::unique_ptr<NodesUpdaterTypeMonitorImpl> m_Impl;
};

} // namespace corvane
} // namespace kel
} // namespace dorvan
