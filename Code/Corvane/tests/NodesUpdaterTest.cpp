// Nodes that follow their segment: positions and orientations against closed forms and
// scipy's rotations, the wait for a transaction's commit, overridden writes, and failures
// that leave no array half-written.
#include "CorvaneTestSupport.h"

#include <Corvane/CorvaneConstants.h>
#include <Corvane/ElementStates.h>
#include <Corvane/SceneStates.h>
#include <Corvane/StateArray.h>

#include <LogCapture.h>

#include <QSignalSpy>

#include <cmath>

using namespace corvanetest;
using namespace dorvan::kel::corvane;

namespace {

// Room for single-precision rounding: a quarter turn leaves a tiny remainder where the exact
// coordinate is 0.
const double TOLERANCE = 1e-6;

QVariant Vec(float x, float y, float z)
{
    return QVariant::fromValue(QVector3D(x, y, z));
}

QVariant Quat(const QQuaternion& q)
{
    return QVariant::fromValue(q);
}

// Equal as rotations: q and -q turn alike.
bool SameRotation(const QQuaternion& a, const QQuaternion& b, double tolerance)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, and its
    // absolute value makes q and -q equal. A quarter turn against no turn gives 0.707 and fails; a
    // tolerance of 1e-6 admits about 0.16 degrees.
    return std::abs(std::abs(QQuaternion::dotProduct(a.normalized(), b.normalized())) - 1.0) < tolerance;
}

// One segment and one node in a scene with one set of states. They start unattached, so each test
// decides what happens before the node begins to follow.
class NodesUpdaterTest : public StartedCorvane
{
protected:
    void SetUp() override
    {
        // The base goes first: the elements made below need the started module's types.
        StartedCorvane::SetUp();
        m_Scene = NewScene();
        m_Segment = Named(m_Scene, "SEGMENT", "S");
        m_Node = Named(m_Scene, "NODE", "N");
        m_States = m_Scene->CreateSceneStates(1.0);
    }

    // Leaving states out, or passing an empty pointer, means the fixture's own m_States.
    StateArraySPtr Array(const ElementSPtr& element, const char* state, const SceneStatesSPtr& states = {})
    {
        return (states ? states : m_States)->GetElementStates(element)->GetStateArray(QLatin1String(state));
    }

    QVector3D NodePosition(int frame = 0, const SceneStatesSPtr& states = {})
    {
        return Array(m_Node, "POSITION", states)->At(frame).value<QVector3D>();
    }

    QQuaternion NodeOrientation(int frame = 0, const SceneStatesSPtr& states = {})
    {
        return Array(m_Node, "ORIENTATION", states)->At(frame).value<QQuaternion>();
    }

    // The property holds a guarded pointer, so the node does not own its segment. A failed ASSERT
    // leaves only this method, not the test that called it.
    void Attach() { ASSERT_TRUE(m_Node->Set(QStringLiteral("Segment"), QVariant::fromValue(ElementQPtr(m_Segment.get())))); }

    // The segment's frame written as a user would write a state.
    void PlaceSegment(int frame, const QVector3D& position, const QQuaternion& orientation)
    {
        // Position and orientation are two separate writes. Timestamps grow by 2560 a frame, so
        // frame 2 is stamped 5120.
        Array(m_Segment, "POSITION")->SetValue(frame, QVariant::fromValue(position), frame * 2560);
        Array(m_Segment, "ORIENTATION")->SetValue(frame, Quat(orientation), frame * 2560);
    }

    // The scene goes before the module stops: its elements look their types up in its registry.
    void TearDown() override
    {
        // The fixture's handles are dropped from the states up to the scene, and all of them
        // before the base stops the module.
        m_States.reset();
        m_Node.reset();
        m_Segment.reset();
        m_Scene.reset();
        StartedCorvane::TearDown();
    }

    SceneSPtr m_Scene;
    ElementSPtr m_Segment;
    ElementSPtr m_Node;
    SceneStatesSPtr m_States;
};

// The quarter turn about z carries the offset (1, 0, 0) to (0, 1, 0), and with the segment at the
// origin that is the node's position.
TEST_F(NodesUpdaterTest, ANodeSitsAtItsOffsetInTheSegmentsFrame)
{
    Attach();
    const QQuaternion quarterTurn = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    PlaceSegment(0, QVector3D(0, 0, 0), quarterTurn);
    quortest::ScopedLogCapture log;
    ASSERT_TRUE(m_Node->Set(QStringLiteral("Translation"), Vec(1, 0, 0)));
    const QVector3D position = NodePosition();
    EXPECT_NEAR(position.x(), 0.0, TOLERANCE);
    EXPECT_NEAR(position.y(), 1.0, TOLERANCE);
    EXPECT_NEAR(position.z(), 0.0, TOLERANCE);
    // The node's own Rotation was never set, so it takes over the segment's orientation unchanged.
    EXPECT_TRUE(SameRotation(NodeOrientation(), quarterTurn, 1e-6));
    // The recomputation runs in a transaction of its own, which has to be closed again by now.
    EXPECT_FALSE(m_Scene->InTransaction());
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

// Rows of tools/corvane_rotation_reference.py: segment at (p, q), node offset (t, r).
struct NodeRow
{
    QVector3D p;
    QQuaternion q;
    QVector3D t;
    QQuaternion r;
    // The expected frame: position is p plus t turned by q, orientation is q times r.
    QVector3D position;
    QQuaternion orientation;
};

// googletest calls this by its name to print a parameter. The inputs are enough to tell the rows
// apart.
void PrintTo(const NodeRow& row, std::ostream* os)
{
    *os << "segment at ";
    PrintTo(row.p, os);
    *os << ", node offset ";
    PrintTo(row.t, os);
}

std::vector<NodeRow> ReadNodeRows()
{
    std::vector<NodeRow> rows;
    for (const QList<double>& v : ReferenceRows("node")) {
        // 3 + 4 + 3 + 4 + 3 + 4 numbers make a row. One of another length is skipped without a
        // word, and the row count test below is what notices it.
        if (v.size() != 21)
            continue;
        const auto f = [&v](int i) { return float(v[i]); };
        // Quaternions are read scalar first, in the order of QQuaternion's constructor: f(3) is
        // the scalar part of q.
        rows.push_back({QVector3D(f(0), f(1), f(2)), QQuaternion(f(3), f(4), f(5), f(6)), QVector3D(f(7), f(8), f(9)),
                        QQuaternion(f(10), f(11), f(12), f(13)), QVector3D(f(14), f(15), f(16)),
                        QQuaternion(f(17), f(18), f(19), f(20))});
    }
    return rows;
}

class NodeReferenceTest : public NodesUpdaterTest, public ::testing::WithParamInterface<NodeRow>
{
};

// The node's rotation turns after the segment's (q r, not r q).
TEST_P(NodeReferenceTest, MatchesScipy)
{
    const NodeRow& row = GetParam();
    Attach();
    m_Node->Set(QStringLiteral("Rotation"), Quat(row.r));
    m_Node->Set(QStringLiteral("Translation"), QVariant::fromValue(row.t));
    // Written last, so the node has to combine a moved segment with an offset that was already
    // set.
    PlaceSegment(0, row.p, row.q);
    const QVector3D position = NodePosition();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(position[axis], row.position[axis], 1e-5) << "axis " << axis;
    EXPECT_TRUE(SameRotation(NodeOrientation(), row.orientation, 1e-5));
}

// The table is read while the tests are being registered, before any fixture exists.
INSTANTIATE_TEST_SUITE_P(Scipy, NodeReferenceTest, ::testing::ValuesIn(ReadNodeRows()));

// Without this, a missing or shortened table would only mean fewer tests above, and no failure.
TEST(NodeReferenceTableTest, IsRead)
{
    EXPECT_EQ(ReadNodeRows().size(), 6u);
}

// A segment moved inside an open transaction of the scene moves its nodes at the commit.
TEST_F(NodesUpdaterTest, InsideATransactionTheNodeWaitsForTheCommit)
{
    Attach();
    m_Node->Set(QStringLiteral("Translation"), Vec(1, 0, 0));
    m_Scene->BeginTransaction();
    // Both writes fall inside the transaction, so the node never shows a state with only one of
    // them applied. At the commit it lands on (0, 0, 5) + (0, 1, 0) = (0, 1, 5).
    PlaceSegment(0, QVector3D(0, 0, 5), QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
    EXPECT_EQ(NodePosition(), QVector3D(1, 0, 0)) << "not before the commit";
    m_Scene->CommitTransaction();
    const QVector3D position = NodePosition();
    EXPECT_NEAR(position.x(), 0.0, TOLERANCE);
    EXPECT_NEAR(position.y(), 1.0, TOLERANCE);
    EXPECT_NEAR(position.z(), 5.0, TOLERANCE);
}

TEST_F(NodesUpdaterTest, AWriteToTheNodeIsOverriddenAtOnceOrAtTheCommit)
{
    Attach();
    m_Node->Set(QStringLiteral("Translation"), Vec(0, 2, 0));
    // The segment is untouched here: writing to the node alone is enough to have it put back at
    // its offset.
    Array(m_Node, "POSITION")->SetValue(0, Vec(9, 9, 9), 0);
    EXPECT_EQ(NodePosition(), QVector3D(0, 2, 0));

    m_Scene->BeginTransaction();
    Array(m_Node, "POSITION")->SetValue(0, Vec(9, 9, 9), 0);
    EXPECT_EQ(NodePosition(), QVector3D(9, 9, 9)) << "the write stands while the transaction is open";
    m_Scene->CommitTransaction();
    EXPECT_EQ(NodePosition(), QVector3D(0, 2, 0));
}

TEST_F(NodesUpdaterTest, AnOffsetChangeRecomputesEveryFrameInEveryStatesInOneTransaction)
{
    const SceneStatesSPtr second = m_Scene->CreateSceneStates(1.0);
    for (const SceneStatesSPtr& states : {m_States, second}) {
        for (const ElementSPtr& element : {m_Segment, m_Node}) {
            // All four arrays need three frames: node arrays of different lengths are reported as
            // inconsistent, and each node frame needs a segment frame to follow.
            Array(element, "POSITION", states)->Resize(3);
            Array(element, "ORIENTATION", states)->Resize(3);
        }
        for (int frame = 0; frame < 3; ++frame)
            Array(m_Segment, "POSITION", states)->SetValue(frame, Vec(frame, 0, 0), frame * 2560);
    }
    Attach();
    // Set up after Attach(), so that only the offset change is counted. One transaction has to
    // cover three frames in each of two states.
    QSignalSpy started(m_Scene.get(), &Scene::TransactionStarted);
    m_Node->Set(QStringLiteral("Translation"), Vec(0, 0, 1));
    EXPECT_EQ(started.count(), 1);
    for (const SceneStatesSPtr& states : {m_States, second}) {
        // Frame 2, for example, gives (2, 0, 0) + (0, 0, 1) = (2, 0, 1), in both states alike.
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(NodePosition(frame, states), QVector3D(frame, 0, 1)) << "frame " << frame;
    }
}

TEST_F(NodesUpdaterTest, AFrameWrittenTwiceInATransactionIsRecomputedOnce)
{
    Attach();
    // Counts writes to the node's positions, which shows how often it was recomputed and not just
    // where it ended.
    QSignalSpy nodeWrites(Array(m_Node, "POSITION").get(), &StateArray::StateValueChanged);
    m_Scene->BeginTransaction();
    Array(m_Segment, "POSITION")->SetValue(0, Vec(1, 0, 0), 0);
    Array(m_Segment, "POSITION")->SetValue(0, Vec(2, 0, 0), 0);
    EXPECT_EQ(nodeWrites.count(), 0);
    m_Scene->CommitTransaction();
    // Two writes to frame 0 of the segment lead to one write to the node, made from the later
    // value.
    EXPECT_EQ(nodeWrites.count(), 1);
    EXPECT_EQ(NodePosition(), QVector3D(2, 0, 0));
}

TEST_F(NodesUpdaterTest, NodeArraysOfDifferentLengthsAreReported)
{
    Attach();
    // POSITION now has two frames while ORIENTATION still has one.
    Array(m_Node, "POSITION")->Resize(2);
    quortest::ScopedLogCapture log;
    m_Node->Set(QStringLiteral("Translation"), Vec(1, 0, 0));
    // The failure does not leave Set() as an exception; it ends up as this single warning.
    EXPECT_EQ(log.Warnings(),
              QStringList{"OnNodePropertyChanged() - Failed to handle node property change: Inconsistent node states"});
}

// Frame 1 of the node has no segment frame to follow: the write of frame 0, staged already,
// is dropped with the rest, so the node's arrays stay writable.
TEST_F(NodesUpdaterTest, AFailedRecomputationLeavesNoStagedWrite)
{
    Attach();
    // Both arrays grow together, so the length check passes and the failure comes later, at frame
    // 1, which the segment does not have.
    Array(m_Node, "POSITION")->Resize(2);
    Array(m_Node, "ORIENTATION")->Resize(2);
    quortest::ScopedLogCapture log;
    m_Node->Set(QStringLiteral("Translation"), Vec(1, 0, 0));
    EXPECT_EQ(log.Warnings(), QStringList{"OnNodePropertyChanged() - Failed to handle node property change: Index out "
                                          "of range (cannot be larger than array)."});
    EXPECT_EQ(NodePosition(0), QVector3D(0, 0, 0));
    // PushBack() returns the index of the new entry, and 2 shows that the array still had its two
    // frames.
    EXPECT_EQ(Array(m_Node, "POSITION")->PushBack(Vec(0, 0, 0), StateArray::DERIVED_TIMESTAMP), 2)
        << "not left in cached mode";
    EXPECT_EQ(Array(m_Node, "ORIENTATION")->PushBack(Quat(QQuaternion()), StateArray::DERIVED_TIMESTAMP), 2);
}

TEST_F(NodesUpdaterTest, ANodeWithoutAnOrientationStateIsLeftAlone)
{
    // Removed before attaching, so the node never has both arrays that following needs. That
    // counts as nothing to do rather than as a failure: its position stays put and no warning is
    // logged.
    m_States->GetElementStates(m_Node)->RemoveStateType(QStringLiteral("ORIENTATION"));
    Attach();
    quortest::ScopedLogCapture log;
    m_Node->Set(QStringLiteral("Translation"), Vec(1, 0, 0));
    PlaceSegment(0, QVector3D(3, 0, 0), QQuaternion());
    EXPECT_EQ(NodePosition(), QVector3D(0, 0, 0));
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

TEST_F(NodesUpdaterTest, OnlyNodesReferencingThroughSegmentAttach)
{
    // HOOK is a frame type with a Segment property just like NODE's, and FORCE refers to the
    // segment by another property. Neither the property's name nor a reference to a segment is
    // enough to make an element follow.
    ElementType hook(QStringLiteral("HOOK"), Module().GetElementTypeByName(QStringLiteral("REFFRAME")));
    hook.AddProperty(ElementProperty(ElementProperty::PUBLIC_CLASS, QStringLiteral("Segment"), qMetaTypeId<ElementQPtr>(),
                                     QVariant::fromValue(ElementQPtr()), 0, QString()));
    // Has to come before the element is made, since the scene creates elements by registered type
    // name.
    Register(hook);
    const ElementSPtr notANode = Named(m_Scene, "HOOK", "H");
    const ElementSPtr force = Named(m_Scene, "FORCE", "F");
    notANode->Set(QStringLiteral("Segment"), QVariant::fromValue(ElementQPtr(m_Segment.get())));
    force->Set(QStringLiteral("RefFrame"), QVariant::fromValue(ElementQPtr(m_Segment.get())));
    PlaceSegment(0, QVector3D(3, 0, 0), QQuaternion());
    EXPECT_EQ(Array(notANode, "POSITION")->At(0).value<QVector3D>(), QVector3D(0, 0, 0));
}

TEST_F(NodesUpdaterTest, ADetachedOrDeletedNodeNoLongerFollows)
{
    Attach();
    // An empty pointer in Segment detaches the node.
    m_Node->Set(QStringLiteral("Segment"), QVariant::fromValue(ElementQPtr()));
    PlaceSegment(0, QVector3D(3, 0, 0), QQuaternion());
    EXPECT_EQ(NodePosition(), QVector3D(0, 0, 0));
    Attach();
    EXPECT_EQ(NodePosition(), QVector3D(0, 0, 0)) << "attaching recomputes nothing";
    // The offset change is what brings the node up to date after attaching: (3, 0, 0) + (0, 1, 0)
    // = (3, 1, 0).
    m_Node->Set(QStringLiteral("Translation"), Vec(0, 1, 0));
    EXPECT_EQ(NodePosition(), QVector3D(3, 1, 0));
    quortest::ScopedLogCapture log;
    // m_Node still holds the element after it has left the scene, so the next segment move happens
    // with the node alive but no longer part of it.
    m_Scene->RemoveElement(m_Node);
    PlaceSegment(0, QVector3D(4, 0, 0), QQuaternion());
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

// A node attached before scene states exist follows its segment in them as well.
TEST_F(NodesUpdaterTest, ANodeFollowsInSceneStatesAnnouncedAfterItAttached)
{
    Attach();
    m_Node->Set(QStringLiteral("Translation"), Vec(0, 0, 2));
    // Made after the offset was set, with its segment still at the origin, so the node's first
    // position there is the offset itself.
    const SceneStatesSPtr later = m_Scene->CreateSceneStates(1.0);
    EXPECT_EQ(NodePosition(0, later), QVector3D(0, 0, 2)) << "recomputed when announced";
    // Only the later states are written to, and only the node's position in them may change.
    Array(m_Segment, "POSITION", later)->SetValue(0, Vec(1, 0, 0), 0);
    EXPECT_EQ(NodePosition(0, later), QVector3D(1, 0, 2));
    EXPECT_EQ(NodePosition(0), QVector3D(0, 0, 2)) << "the other states keep their own frames";
}

} // namespace
