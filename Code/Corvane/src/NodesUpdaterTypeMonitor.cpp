/*
 * Keeps nodes attached to a segment element: when the segment's position or orientation changes,
 * those of its nodes are computed again from it and from each node's own offset. References made
 * through PROPERTY_SEGMENT attach and detach nodes, whose offsets and state arrays are cached per
 * scene states object. ComputeNodeUpdates() stages the writes and RunTasks() applies them. Inside
 * a transaction changes are queued and worked off just before the commit; outside one they are
 * handled at once. UpdateNodes() cuts the node connections while it writes, so that its own writes
 * do not come back as changes to override.
 */
#include <Corvane/CorvaneConstants.h>
#include <Corvane/Element.h>
#include <Corvane/ElementStates.h>
#include <Corvane/ElementType.h>
#include <Corvane/NodesUpdaterTypeMonitor.h>
#include <Corvane/Scene.h>
#include <Corvane/SceneStates.h>
#include <Corvane/StateArray.h>
#include <Corvane/StateUpdateTask.h>

#include "CorvaneErrors.h"
#include "ElementPointers.h"
#include "VariantValues.h"

#include <Utils/DorvanAssert.h>
#include <Utils/ScopedTransaction.h>

#include <QPair>
#include <QQuaternion>
#include <QVector3D>

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/owner_less.hpp>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace dorvan {
namespace kel {
namespace corvane {

using utils::DorvanAssert;

namespace {

// A weak key does not keep the scene states alive, so the caches below cannot delay their
// destruction.
typedef boost::weak_ptr<SceneStates> SceneStatesWPtr;

struct NodeStateArrays
{
    StateArraySPtr position;
    StateArraySPtr orientation;

    // Both arrays are needed, because a node's position depends on the segment's orientation too.
    bool IsComplete() const { return position && orientation; }
};

// Ordered by owner, not by address: an expired key keeps its place in the map, and DropExpired()
// can still find and erase it.
typedef std::map<SceneStatesWPtr, NodeStateArrays, boost::owner_less<SceneStatesWPtr>> ArraysByStates;

// What is cached for one attached node. Rotation and translation are its offset from the segment,
// copied from its properties on attachment and renewed by OnNodePropertyChanged().
struct NodeInfo
{
    QQuaternion rotation;
    QVector3D translation;
    ArraysByStates arrays;
};

// The element's "POSITION" and "ORIENTATION" arrays in that object; those it lacks are null.
NodeStateArrays ArraysOf(const SceneStatesSPtr& states, const ElementSPtr& element)
{
    NodeStateArrays arrays;
    if (!states || !element || !states->HasStatesFor(element))
        return arrays;
    // Asked for only after HasStatesFor() has confirmed them; likewise GetStateArray() below is
    // called only for names known to exist, as it reports an unknown one.
    const ElementStatesSPtr elementStates = states->GetElementStates(element);
    if (elementStates->IsValidStateType(QLatin1String(POSITION)))
        arrays.position = elementStates->GetStateArray(QLatin1String(POSITION));
    if (elementStates->IsValidStateType(QLatin1String(ORIENTATION)))
        arrays.orientation = elementStates->GetStateArray(QLatin1String(ORIENTATION));
    return arrays;
}

bool IsPlacement(const QString& stateName)
{
    return stateName == QLatin1String(POSITION) || stateName == QLatin1String(ORIENTATION);
}

void DropExpired(ArraysByStates& arrays)
{
    for (auto it = arrays.begin(); it != arrays.end();) {
        // erase() returns the next entry, so the iterator is advanced by hand in the other branch
        // only.
        if (it->first.expired())
            it = arrays.erase(it);
        else
            ++it;
    }
}

// Collects tasks and applies them in order. When anything fails, every task still staged is
// dropped before the exception goes on: a failed recomputation leaves no array in cached mode.
void RunTasks(const std::function<void(QList<StateUpdateTask>&)>& collect)
{
    // Declared outside the try block so that the handler can still reach the tasks. If collect()
    // throws halfway, the ones staged so far are reverted as well.
    QList<StateUpdateTask> tasks;
    try {
        collect(tasks);
        for (StateUpdateTask& task : tasks)
            task.Apply();
    } catch (...) {
        for (StateUpdateTask& task : tasks)
            task.Revert();
        throw;
    }
}

} // namespace

struct NodesUpdaterTypeMonitorImpl
{
    // (segment's element states, frame) to recompute when the transaction is committed.
    QList<QPair<boost::weak_ptr<ElementStates>, int>> pending;
    // The segment's own arrays per scene states object, looked up next to the node's in
    // ComputeNodeUpdates().
    ArraysByStates segmentArrays;
    // The shared pointer used as key keeps an attached node alive until its entry is erased.
    std::map<ElementSPtr, boost::shared_ptr<NodeInfo>, boost::owner_less<ElementSPtr>> nodes;

    bool IsAttached(const ElementSPtr& node) const { return nodes.count(node) != 0; }
};

NodesUpdaterTypeMonitor::NodesUpdaterTypeMonitor()
    : m_Impl(new NodesUpdaterTypeMonitorImpl)
{
}

NodesUpdaterTypeMonitor::~NodesUpdaterTypeMonitor() = default;

// Disconnects before connecting, so calling it again for the same node still leaves one
// connection. With two, a single change would run the slot twice.
void NodesUpdaterTypeMonitor::ConnectNode(const SceneStatesSPtr& states, const ElementSPtr& node)
{
    if (!states || !states->HasStatesFor(node))
        return;
    const ElementStatesSPtr elementStates = states->GetElementStates(node);
    disconnect(elementStates.get(), &ElementStates::StateValueChanged, this,
               &NodesUpdaterTypeMonitor::OnNodeStateValueChanged);
    // DorvanAssert is a function, so the connection is made as its argument whatever it does with
    // the result.
    DorvanAssert(bool(connect(elementStates.get(), &ElementStates::StateValueChanged, this,
                              &NodesUpdaterTypeMonitor::OnNodeStateValueChanged)),
                 QStringLiteral("ConnectNode()"), QStringLiteral("Failed to connect to node element states"));
}

void NodesUpdaterTypeMonitor::DisconnectNode(const SceneStatesSPtr& states, const ElementSPtr& node)
{
    if (!states || !states->HasStatesFor(node))
        return;
    DorvanAssert(disconnect(states->GetElementStates(node).get(), &ElementStates::StateValueChanged, this,
                            &NodesUpdaterTypeMonitor::OnNodeStateValueChanged),
                 QStringLiteral("DisconnectNode()"), QStringLiteral("Failed to disconnect to node element states"));
}

// A null argument means all scene states that this monitor lists.
void NodesUpdaterTypeMonitor::ConnectNodes(const SceneStatesSPtr& states)
{
    if (!states) {
        for (const SceneStatesSPtr& listed : GetSceneStates())
            ConnectNodes(listed);
        return;
    }
    for (const auto& node : m_Impl->nodes)
        ConnectNode(states, node.first);
}

void NodesUpdaterTypeMonitor::DisconnectNodes(const SceneStatesSPtr& states)
{
    if (!states) {
        for (const SceneStatesSPtr& listed : GetSceneStates())
            DisconnectNodes(listed);
        return;
    }
    for (const auto& node : m_Impl->nodes)
        DisconnectNode(states, node.first);
}

// Stages the new position and orientation of one node without writing them. A negative index
// stands for all frames, otherwise the one frame is computed. A node that is not attached, or a
// missing array on either side, adds no tasks and is not an error.
void NodesUpdaterTypeMonitor::ComputeNodeUpdates(const SceneStatesSPtr& states, const ElementSPtr& node, int index,
                                                 QList<StateUpdateTask>& tasks)
{
    const auto attached = m_Impl->nodes.find(node);
    if (attached == m_Impl->nodes.end())
        return;
    const NodeInfo& info = *attached->second;
    const auto nodeArrays = info.arrays.find(states);
    const auto segmentArrays = m_Impl->segmentArrays.find(states);
    // A state that the node or the segment lacks in this object is never read.
    if (nodeArrays == info.arrays.end() || segmentArrays == m_Impl->segmentArrays.end() ||
        !nodeArrays->second.IsComplete() || !segmentArrays->second.IsComplete())
        return;
    const NodeStateArrays& own = nodeArrays->second;
    const NodeStateArrays& segment = segmentArrays->second;

    int first = index;
    int last = index;
    // The range is taken from the node's arrays, which must agree in size. With 5 values in both,
    // frames 0 to 4 are computed. Different or empty sizes throw, and the callers turn that into a
    // report.
    if (index < 0) {
        const int size = own.position->GetSize();
        if (size != own.orientation->GetSize())
            Throw<std::logic_error>(QStringLiteral("Inconsistent node states"));
        if (size == 0)
            Throw<std::logic_error>(QStringLiteral("Empty states cannot be updated"));
        first = 0;
        last = size - 1;
    }
    for (int i = first; i <= last; ++i) {
        // With the segment at (10, 0, 0), turned 90 degrees about z, and a node translation of (1,
        // 0, 0), the rotated offset is (0, 1, 0) and the node goes to (10, 1, 0).
        const QVector3D p = ToVector3D(segment.position->At(i));
        const QQuaternion q = ToQuaternion(segment.orientation->At(i));
        // The offset is given in the segment's frame: rotate it into the scene's, and turn
        // the node's own rotation after the segment's.
        tasks.append(StateUpdateTask(own.position, i, QVariant::fromValue(p + q.rotatedVector(info.translation))));
        // The order of the product matters: it applies the node's rotation first, within the
        // segment's frame, and then the segment's. Swapping the factors gives another orientation
        // unless the two rotations commute.
        tasks.append(StateUpdateTask(own.orientation, i, QVariant::fromValue(q * info.rotation)));
    }
}

// Recomputes all attached nodes for one frame, or for all frames with a negative index, in the
// given scene states. The tasks of all nodes form one batch, so a failure in one node reverts the
// others too.
void NodesUpdaterTypeMonitor::UpdateNodes(int index, const SceneStatesSPtr& states)
{
    // The writes below must not come back as node writes to override.
    DisconnectNodes(states);
    try {
        RunTasks([&](QList<StateUpdateTask>& tasks) {
            for (const auto& node : m_Impl->nodes)
                ComputeNodeUpdates(states, node.first, index, tasks);
        });
    } catch (const std::exception& e) {
        // Reported and not passed on, so that control still reaches ConnectNodes() below. Without
        // that the nodes would stay disconnected and later writes to them would go unnoticed.
        DorvanAssert(false, QStringLiteral("UpdateNodes()"), QStringLiteral("Failed to update nodes: ") + Text(e));
    }
    ConnectNodes(states);
}

// Starts to watch the segment. Its reference signals attach and detach nodes, and the scene's
// signal before a commit is what empties the queue of pending updates.
void NodesUpdaterTypeMonitor::OnElementCreated(ElementSPtr _element)
{
    TypeMonitorIF::OnElementCreated(_element);
    const QString where = QStringLiteral("OnEementCreated()");
    const QString message = QStringLiteral("Failed to monitor newly created element");
    DorvanAssert(bool(connect(_element.get(), &Element::IsReferenced, this, &NodesUpdaterTypeMonitor::OnElementReferenced)),
                 where, message);
    DorvanAssert(
        bool(connect(_element.get(), &Element::IsUnreferenced, this, &NodesUpdaterTypeMonitor::OnElementUnreferenced)),
        where, message);
    const SceneSPtr scene = _element->GetScene();
    DorvanAssert(scene && connect(scene.get(), &Scene::TransactionAboutToBeCommitted, this,
                                  &NodesUpdaterTypeMonitor::OnTransactionAboutToBeCommitted),
                 where, message);
    // Covers scene states that exist already; those created later are added by
    // OnSceneStateCreated().
    for (const SceneStatesSPtr& states : GetSceneStates())
        m_Impl->segmentArrays[states] = ArraysOf(states, _element);
}

void NodesUpdaterTypeMonitor::OnSceneStateCreated(SceneStatesSPtr _states)
{
    TypeMonitorIF::OnSceneStateCreated(_states);
    const ElementSPtr segment = GetElement();
    const QList<SceneStatesSPtr> listed = GetSceneStates();
    // The segment's arrays are fetched again for all listed scene states, not just the new one.
    for (const SceneStatesSPtr& states : listed)
        m_Impl->segmentArrays[states] = ArraysOf(states, segment);
    // Nodes attached before these scene states existed follow the segment in them too.
    if (listed.contains(_states)) {
        for (const auto& node : m_Impl->nodes) {
            // An entry that exists is left alone; only nodes with no arrays for these scene states
            // get them looked up.
            if (node.second->arrays.count(_states) == 0)
                node.second->arrays[_states] = ArraysOf(_states, node.first);
        }
    }
    ConnectNodes(_states);
    const SceneSPtr scene = _states ? _states->GetScene() : SceneSPtr();
    // A new scene states object needs all its frames computed, hence the -1. This is done here
    // only when no transaction is open.
    if (scene && !scene->InTransaction())
        UpdateNodes(-1, _states);
}

void NodesUpdaterTypeMonitor::OnSceneStateDeleted(SceneStates* _states)
{
    TypeMonitorIF::OnSceneStateDeleted(_states);
    // The object is being destroyed: no shared pointer owns it any more.
    DropExpired(m_Impl->segmentArrays);
    for (const auto& node : m_Impl->nodes)
        DropExpired(node.second->arrays);
}

// Reacts to the segment's own states. Names other than position and orientation do not affect the
// nodes and are ignored.
void NodesUpdaterTypeMonitor::OnStateValueChanged(ElementStatesSPtr _elementStates, const QString& _stateType, int _index,
                                                  const QVariant&)
{
    if (!IsPlacement(_stateType) || !_elementStates)
        return;
    const SceneStatesSPtr states = _elementStates->GetSceneStates();
    const SceneSPtr scene = states ? states->GetScene() : SceneSPtr();
    if (scene && scene->InTransaction()) {
        // A weak pointer is queued, so element states that disappear before the commit are skipped
        // there and not kept alive by the queue.
        m_Impl->pending.append(qMakePair(boost::weak_ptr<ElementStates>(_elementStates), _index));
        return;
    }
    for (const SceneStatesSPtr& listed : GetSceneStates())
        UpdateNodes(_index, listed);
}

// Handles a write to an attached node's position or orientation. Such a value is not kept: the
// node's place follows from the segment, so the frame is computed again and overwritten.
void NodesUpdaterTypeMonitor::OnNodeStateValueChanged(const QString& _stateName, int _index, const QVariant&)
{
    if (!IsPlacement(_stateName))
        return;
    try {
        ElementStates* elementStates = qobject_cast<ElementStates*>(sender());
        if (elementStates == nullptr)
            Throw<std::logic_error>(QStringLiteral("Invalid or unexpected sender."));
        const ElementSPtr node = elementStates->GetElement();
        const SceneStatesSPtr states = elementStates->GetSceneStates();
        const SceneSPtr scene = states ? states->GetScene() : SceneSPtr();
        if (!scene)
            Throw<std::logic_error>(QStringLiteral("Invalid or unexpected sender."));
        if (scene->InTransaction()) {
            const ElementSPtr segment = GetElement();
            // The segment's element states are queued, not the node's: the commit recomputes all
            // nodes from them, and equal entries from several nodes then collapse into one.
            if (states->HasStatesFor(segment))
                m_Impl->pending.append(qMakePair(boost::weak_ptr<ElementStates>(states->GetElementStates(segment)), _index));
            return;
        }
        // The override comes back here while the transaction is open and is queued; the
        // commit recomputes it once more.
        utils::ScopedTransaction transaction(scene.get(), true);
        // These writes reach this slot again, since the node is still connected. The open
        // transaction sends that second call into the queue, which keeps it from recursing without
        // end.
        RunTasks([&](QList<StateUpdateTask>& tasks) { ComputeNodeUpdates(states, node, _index, tasks); });
    } catch (const std::exception& e) {
        DorvanAssert(false, QStringLiteral("OnNodeStateValueChanged()"),
                     QStringLiteral("Failed to handle node state change: %1").arg(Text(e)));
    }
}

// Handles a change of a node's offset. The segment has not moved, but the offset applies to all
// frames in all scene states, so all of them are computed again for this node.
void NodesUpdaterTypeMonitor::OnNodePropertyChanged(const QString& _propertyName, const QVariant& _newValue)
{
    if (_propertyName != QLatin1String(PROPERTY_ROTATION) && _propertyName != QLatin1String(PROPERTY_TRANSLATION))
        return;
    try {
        const ElementSPtr node = Shared(qobject_cast<Element*>(sender()));
        if (!node)
            Throw<std::logic_error>(QStringLiteral("Unknown or unexpected sender type."));
        const auto attached = m_Impl->nodes.find(node);
        if (attached != m_Impl->nodes.end()) {
            // The cached offset must be renewed before the computation below, which reads it from
            // the cache and not from the element.
            if (_propertyName == QLatin1String(PROPERTY_TRANSLATION))
                attached->second->translation = ToVector3D(_newValue);
            else
                attached->second->rotation = ToQuaternion(_newValue);
        }
        const SceneSPtr scene = GetScene();
        // One transaction spans all scene states, so the slots triggered by these writes queue
        // their work and do not act on each write.
        utils::ScopedTransaction transaction(scene.get(), true);
        RunTasks([&](QList<StateUpdateTask>& tasks) {
            for (const SceneStatesSPtr& states : GetSceneStates())
                ComputeNodeUpdates(states, node, -1, tasks);
        });
    } catch (const std::exception& e) {
        DorvanAssert(false, QStringLiteral("OnNodePropertyChanged()"),
                     QStringLiteral("Failed to handle node property change: %1").arg(Text(e)));
    }
}

// Attaches a node that has begun to refer to the segment. References through another property, or
// from an element not derived from NODE, are ignored.
void NodesUpdaterTypeMonitor::OnElementReferenced(const QString& _propertyName, ElementSPtr _srcElement)
{
    if (!_srcElement || _propertyName != QLatin1String(PROPERTY_SEGMENT) ||
        !_srcElement->GetType().IsDerivedFrom(QLatin1String(NODE)))
        return;
    const QString where = QStringLiteral("OnElementReferenced()");
    const QString message = QStringLiteral("Failed to connect to node");
    Element* node = _srcElement.get();
    // Removed first so that a node referenced again does not end up with doubled connections.
    disconnect(node, &Element::HasChanged, this, &NodesUpdaterTypeMonitor::OnNodePropertyChanged);
    disconnect(node, &Element::IsBeingDeleted, this, &NodesUpdaterTypeMonitor::OnElementDeleted);
    DorvanAssert(bool(connect(node, &Element::HasChanged, this, &NodesUpdaterTypeMonitor::OnNodePropertyChanged)), where,
                 message);
    DorvanAssert(bool(connect(node, &Element::IsBeingDeleted, this, &NodesUpdaterTypeMonitor::OnElementDeleted)), where,
                 message);

    const boost::shared_ptr<NodeInfo> info = boost::make_shared<NodeInfo>();
    info->rotation = ToQuaternion(node->Get(QLatin1String(PROPERTY_ROTATION)));
    info->translation = ToVector3D(node->Get(QLatin1String(PROPERTY_TRANSLATION)));
    for (const SceneStatesSPtr& states : GetSceneStates())
        info->arrays[states] = ArraysOf(states, _srcElement);
    // Replaces an earlier entry for the same node, so attaching it again refreshes its offset and
    // arrays.
    m_Impl->nodes[_srcElement] = info;
    for (const SceneStatesSPtr& states : GetSceneStates())
        ConnectNode(states, _srcElement);
}

// Detaches a node. One that is not attached is ignored, so a second notice for the same node, for
// example after its deletion was already handled, does nothing.
void NodesUpdaterTypeMonitor::OnElementUnreferenced(const QString& _propertyName, ElementSPtr _srcElement)
{
    if (!_srcElement || _propertyName != QLatin1String(PROPERTY_SEGMENT) || !m_Impl->IsAttached(_srcElement))
        return;
    DorvanAssert(disconnect(_srcElement.get(), &Element::HasChanged, this, &NodesUpdaterTypeMonitor::OnNodePropertyChanged),
                 QStringLiteral("OnElementUnreferenced()"), QStringLiteral("Failed to disconnect to node"));
    m_Impl->nodes.erase(_srcElement);
    for (const SceneStatesSPtr& states : GetSceneStates())
        DisconnectNode(states, _srcElement);
}

// A node being deleted is treated as one that gives up its reference. The property name is passed
// because OnElementUnreferenced() filters on it.
void NodesUpdaterTypeMonitor::OnElementDeleted()
{
    Element* element = qobject_cast<Element*>(sender());
    if (!DorvanAssert(element != nullptr, QStringLiteral("OnElementDeleted()"),
                      QStringLiteral("Unexepect NULL element pointer")))
        return;
    OnElementUnreferenced(QLatin1String(PROPERTY_SEGMENT), Shared(element));
}

void NodesUpdaterTypeMonitor::OnTransactionAboutToBeCommitted()
{
    if (!DorvanAssert(qobject_cast<Scene*>(sender()) != nullptr, QStringLiteral("OnTransactionAboutToBeCommitted()"),
                      QStringLiteral("Unexpected sender type")))
        return;
    // The queue is copied and emptied first. Whatever is queued while the loop runs goes into the
    // fresh list and cannot disturb the iteration.
    const auto pending = m_Impl->pending;
    m_Impl->pending.clear();
    // Each (element states, frame) once, however often it was queued.
    std::set<QPair<ElementStates*, int>> done;
    for (const auto& entry : pending) {
        const ElementStatesSPtr elementStates = entry.first.lock();
        // insert() reports whether the pair was new. For one element states object queued with
        // frames 3, 3 and -1, frame 3 is updated once and then all frames once, because -1 is a
        // different pair.
        if (!elementStates || !done.insert(qMakePair(elementStates.get(), entry.second)).second)
            continue;
        UpdateNodes(entry.second, elementStates->GetSceneStates());
    }
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
