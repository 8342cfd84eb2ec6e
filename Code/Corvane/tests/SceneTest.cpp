// The scene and its states: creating, finding and deleting elements, the human registry, the
// refused revert, scene states and element states that follow the scene, type monitors, and
// the ownership that lets a dropped scene go.
#include "CorvaneTestSupport.h"

#include <Corvane/CorvaneConstants.h>
#include <Corvane/ElementStates.h>
#include <Corvane/NodesUpdaterTypeMonitor.h>
#include <Corvane/SceneStates.h>
#include <Corvane/StateArray.h>
#include <Corvane/TypeMonitorIF.h>

#include <Utils/UserMessageDispatcher.h>

#include <Evidence.h>
#include <LogCapture.h>
#include <ModalAnswerer.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

using namespace corvanetest;
using namespace dorvan::kel::corvane;
using dorvan::kel::utils::types::TimeStamp;

namespace {

// Logs what a monitor is told; exposes the protected list of scene states.
class ProbeMonitor : public TypeMonitorIF
{
public:
    // A null log is allowed, because Add drops lines without one. The disabled flag is applied in
    // the constructor, so the connections are already off when the monitor is first given an
    // element or scene states.
    explicit ProbeMonitor(SignalLog* log, bool disabled = false)
        : m_Log(log)
    {
        if (disabled)
            DisableConnectionToElementStates();
    }

    void OnSceneStateCreated(SceneStatesSPtr states) override
    {
        TypeMonitorIF::OnSceneStateCreated(states);
        Add(QStringLiteral("states created %1").arg(states->GetFrequency()));
    }
    // The dying scene states come as a raw pointer, since by then no shared pointer to them is
    // left. The frequency is read before the base class handles the deletion, and the pointer must
    // not be kept after the call.
    void OnSceneStateDeleted(SceneStates* states) override
    {
        Add(QStringLiteral("states deleted %1").arg(states->GetFrequency()));
        TypeMonitorIF::OnSceneStateDeleted(states);
    }
    // The value callbacks log the state's name and index and leave out the element states and the
    // value, so a test can compare whole lines without formatting variants.
    void OnStateValueAdded(ElementStatesSPtr, const QString& name, int index, const QVariant&) override
    {
        Add(QStringLiteral("monitor added %1 %2").arg(name).arg(index));
    }
    void OnStateValueChanged(ElementStatesSPtr, const QString& name, int index, const QVariant&) override
    {
        Add(QStringLiteral("monitor changed %1 %2").arg(name).arg(index));
    }

    using TypeMonitorIF::AddToSceneStates;
    using TypeMonitorIF::GetSceneStates;

private:
    void Add(const QString& line)
    {
        if (m_Log != nullptr)
            m_Log->Add(line);
    }

    // Not owned. The log has to outlive the monitor, which still writes to it when scene states
    // are destroyed.
    SignalLog* m_Log;
};

class SceneTest : public StartedCorvane
{
protected:
    // The base class goes first, so that the scene is made in a module that has been started.
    void SetUp() override
    {
        StartedCorvane::SetUp();
        m_Scene = NewScene();
    }

    // Needs a live m_Scene, so it cannot be used once a test has reset the scene.
    ElementSPtr Make(const char* type, const char* name) { return Named(m_Scene, type, name); }

    // A type with the frame states whose elements get a probe monitor.
    void RegisterProbe(bool disabled = false)
    {
        ElementType probe(QStringLiteral("PROBE"), Module().GetElementTypeByName(QStringLiteral("REFFRAME")));
        // The factory captures this pointer by value rather than the fixture. It runs once for
        // each monitor wanted, so several probe elements have separate monitors that share one
        // log, and their lines appear in the order of the calls.
        SignalLog* log = &m_Monitors;
        probe.RegisterMonitor(
            [log, disabled] { return TypeMonitorSPtr(boost::make_shared<ProbeMonitor>(log, disabled)); });
        // The type has to be registered before a test makes a PROBE element, as creation refuses
        // unknown type names.
        Register(probe);
    }

    // The cast is unchecked, so the element must be of the type from RegisterProbe. An element
    // without monitors gives null, through the default of value(0). The result is borrowed from
    // the element and is good for as long as the element keeps its monitor.
    static ProbeMonitor* Probe(const ElementSPtr& element)
    {
        return static_cast<ProbeMonitor*>(element->GetMonitors().value(0).get());
    }

    // The scene goes before the module stops: its elements look their types up in its registry.
    void TearDown() override
    {
        // Locals of the test body are gone by now. A derived fixture that keeps scene states as
        // members must reset them before calling this, because they hold the scene and would keep
        // it alive past this line.
        m_Scene.reset();
        StartedCorvane::TearDown();
    }

    SceneSPtr m_Scene;
    SignalLog m_Monitors;
};

// ---- Elements of a scene ---------------------------------------------------------------

TEST_F(SceneTest, CreationRefusesUnknownTypesAndTakenIds)
{
    // A string-based SIGNAL has to match the declared signature literally, namespace included. On
    // a mismatch the spy is invalid and would stay at zero, hence the check on the next line.
    QSignalSpy created(m_Scene.get(), SIGNAL(ElementCreated(kel::corvane::ElementSPtr, const QUuid&)));
    ASSERT_TRUE(created.isValid());
    quortest::ScopedLogCapture log;
    // The type name is matched as a whole: GROUP exists, GROUPX does not. The null id is not the
    // cause of the refusal, since creation with a null id works for known types.
    EXPECT_FALSE(m_Scene->CreateElement(QStringLiteral("GROUPX"), QUuid()));
    const QUuid id = QUuid::createUuid();
    EXPECT_TRUE(m_Scene->CreateElement(QStringLiteral("GROUP"), id));
    // A taken id gives a null result, not the element that already has the id. Callers who want a
    // new element in that case use RecreateElement.
    EXPECT_FALSE(m_Scene->CreateElement(QStringLiteral("GROUP"), id));
    EXPECT_EQ(log.Warnings(), (QStringList{"CreateElement() - Invalid element type specified GROUPX.",
                                           "CreateElement() - Element already in scene."}));
    // Three calls leave one element and one signal, so a refused creation neither changes the
    // scene nor is announced.
    EXPECT_EQ(m_Scene->GetNumElements(), 1);
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(created[0][1].toUuid(), id);
}

TEST_F(SceneTest, RecreationKeepsAFreeIdAndAnnouncesTheItem)
{
    QSignalSpy created(m_Scene.get(), SIGNAL(ElementCreated(kel::corvane::ElementSPtr, const QUuid&)));
    const QUuid id = QUuid::createUuid();
    const QUuid item = QUuid::createUuid();
    // The id is free, so the element takes it, but the signal carries the item's id in its second
    // argument. Plain creation sends the element's own id there.
    const ElementSPtr first = m_Scene->RecreateElement(QStringLiteral("FORCE"), id, item);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetID(), id);
    // The first element still has the id, so this call succeeds with a new one instead of failing
    // as CreateElement does. A caller must read the id back from the result and not assume it got
    // the one it asked for.
    const ElementSPtr second = m_Scene->RecreateElement(QStringLiteral("FORCE"), id, item);
    ASSERT_TRUE(second);
    EXPECT_NE(second->GetID(), id);
    ASSERT_EQ(created.count(), 2);
    EXPECT_EQ(created[0][1].toUuid(), item);
    EXPECT_EQ(created[1][1].toUuid(), second->GetID()) << "an id in use: a fresh element, announced with its own id";
}

TEST_F(SceneTest, ElementsListByTypeNameNewestFirst)
{
    // Types are registered as B, A and elements are made as b, a1, a2. The expected a2, a1, b
    // therefore matches neither order: type names sort first, and within A the later element
    // leads.
    for (const char* name : {"B", "A"})
        Register(ElementType{QLatin1String(name)});
    const ElementSPtr b = m_Scene->CreateElement(QStringLiteral("B"), QUuid());
    const ElementSPtr a1 = m_Scene->CreateElement(QStringLiteral("A"), QUuid());
    const ElementSPtr a2 = m_Scene->CreateElement(QStringLiteral("A"), QUuid());
    EXPECT_EQ(m_Scene->GetElements(), (ElementSList{a2, a1, b}));
    const SceneSConstPtr constScene = m_Scene;
    // Filled with three elements beforehand, so that a call which appended to the list or
    // overwrote just its first entries would show.
    ElementSConstList list{b, b, b};
    constScene->GetElementsByType(list, Module().GetElementTypeByName(QStringLiteral("A")));
    EXPECT_EQ(list, (ElementSConstList{a2, a1})) << "the list's earlier contents go";
    EXPECT_EQ(m_Scene->GetElementByID(a1->GetID()), a1);
}

TEST_F(SceneTest, ARemovedElementIsAnnouncedOnceAndFoundNoMore)
{
    const ElementSPtr force = Make("FORCE", "F");
    // The spies start after the element is made, so whatever creation and naming emit is not
    // counted.
    QSignalSpy deleted(m_Scene.get(), SIGNAL(ElementDeleted(kel::corvane::ElementSPtr)));
    QSignalSpy changed(m_Scene.get(), SIGNAL(ElementChanged(kel::corvane::ElementSPtr, const QString&, const QVariant&,
                                                            const QVariant&)));
    EXPECT_TRUE(m_Scene->RemoveElement(force));
    // Removing an element a second time still returns true, as the wanted result holds already,
    // but it sends no second signal. A null element gives false.
    EXPECT_TRUE(m_Scene->RemoveElement(force));
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].value<ElementSPtr>(), force);
    EXPECT_FALSE(m_Scene->GetElementByID(force->GetID()));
    EXPECT_TRUE(m_Scene->GetElements().isEmpty());
    EXPECT_FALSE(m_Scene->RemoveElement(ElementSPtr()));
    // The test's own pointer keeps the object alive after removal, so it can still be written to.
    // The write must not reach listeners of the scene it has left.
    force->Set(QStringLiteral("Name"), QStringLiteral("Gone"));
    EXPECT_EQ(changed.count(), 0) << "a deleted element's changes are not relayed";
}

TEST_F(SceneTest, ChangesAreRelayedWithTheRegisteredElement)
{
    const ElementSPtr force = Make("FORCE", "F");
    QSignalSpy changed(m_Scene.get(), SIGNAL(ElementChanged(kel::corvane::ElementSPtr, const QString&, const QVariant&,
                                                            const QVariant&)));
    force->Set(QStringLiteral("Location"), QVariant::fromValue(QVector3D(1, 0, 0)));
    ASSERT_EQ(changed.count(), 1);
    // Listeners get the same shared pointer that creation returned, not a new wrapper around the
    // element, so they can compare it or keep it.
    EXPECT_EQ(changed[0][0].value<ElementSPtr>(), force);
    EXPECT_EQ(changed[0][1].toString(), QStringLiteral("Location"));
}

TEST_F(SceneTest, DestructionDeletesItsOwnElementsOnly)
{
    const ElementSPtr a = Make("GROUP", "A");
    const ElementSPtr b = Make("GROUP", "B");
    {
        // A copy shares the elements without owning their deletion.
        SceneSPtr copy = boost::make_shared<Scene>(*m_Scene);
        EXPECT_EQ(copy->GetNumElements(), 2);
        // Destroying the copy must leave the elements undeleted, or a temporary copy would empty
        // the scene it was taken from.
        copy.reset();
        EXPECT_FALSE(a->IsDeleted());
        EXPECT_FALSE(b->IsDeleted());
    }
    QSignalSpy deleted(m_Scene.get(), SIGNAL(ElementDeleted(kel::corvane::ElementSPtr)));
    int count = 0;
    // The slot writes to a local, which is fine because the scene is destroyed below while the
    // local still exists.
    QObject::connect(m_Scene.get(), &Scene::ElementDeleted, [&count](ElementSPtr) { ++count; });
    // This is the last pointer to the scene, so its destructor runs here and announces both
    // elements while listeners are still connected. The elements do not hold their scene. They
    // outlive it through a and b, which makes the flags below readable.
    m_Scene.reset();
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_TRUE(b->IsDeleted());
}

TEST_F(SceneTest, HumansKeepTheirEntriesOnlyForLiveElements)
{
    const ElementSPtr human = Make("GROUP", "Human");
    const ElementSPtr worn = Make("FORCE", "Worn");
    const QUuid humanId = QUuid::createUuid();
    const QUuid wornId = QUuid::createUuid();
    // Entries are filed under the SystemID of the human and that of the worn element, so both ids
    // have to be set before registering.
    human->Set(QStringLiteral("SystemID"), humanId);
    worn->Set(QStringLiteral("SystemID"), wornId);
    ASSERT_TRUE(m_Scene->RegisterElementByHuman(human, worn));
    // The element changes its id and is filed again: two entries for one element.
    const QUuid laterId = QUuid::createUuid();
    worn->Set(QStringLiteral("SystemID"), laterId);
    ASSERT_TRUE(m_Scene->RegisterElementByHuman(human, worn));
    // Changing the SystemID does not move or drop the old entry. The same element now stands under
    // wornId and under laterId, and so it is counted twice.
    EXPECT_EQ(m_Scene->GetElementRegistredToAHuman(human).size(), 2);
    m_Scene->RemoveElement(worn);
    // Removal has to clear entries by element, not by its current id. A clean-up that looked up
    // laterId alone would leave the entry for wornId pointing to a deleted element.
    EXPECT_FALSE(m_Scene->GetElementByHumanID(humanId, wornId));
    EXPECT_FALSE(m_Scene->GetElementByHumanID(humanId, laterId));
    EXPECT_TRUE(m_Scene->GetElementRegistredToAHuman(human).isEmpty());
    quortest::ScopedLogCapture log;
    // The second argument is a valid element, so the refusal comes from the empty human alone.
    EXPECT_FALSE(m_Scene->RegisterElementByHuman(ElementSPtr(), human));
    EXPECT_TRUE(m_Scene->GetElementRegistredToAHuman(ElementSPtr()).isEmpty());
    EXPECT_EQ(log.Warnings(), (QStringList{"RegisterElementByHuman() - Empty human element.",
                                           "GetElementRegistredToAHuman() - Empty human element."}));
}

TEST_F(SceneTest, ARevertIsRefusedAfterTellingTheUser)
{
    QString title;
    QString text;
    // Has to be in place before the revert, because the message box is modal and blocks the call
    // until a button is pressed. The assertion inside returns from this lambda only, not from the
    // test.
    quortest::ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        // The picture is taken before the click, which closes the box.
        quortest::GrabEvidence(box, QStringLiteral("scene-revert-not-implemented"));
        box->defaultButton()->click();
    });
    QSignalSpy failed(m_Scene.get(), &Scene::RevertFailed);
    m_Scene->BeginTransaction();
    try {
        // Three things happen in this one call: the user sees the box, RevertFailed is emitted,
        // and std::logic_error is thrown. Callers must be ready for the exception even when they
        // listen to the signal.
        m_Scene->RevertTransaction();
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Not supported yet.");
    }
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_EQ(title, QStringLiteral("Feature not implemented"));
    EXPECT_EQ(text, QStringLiteral("The feature you are trying to use is not implemented."));
    EXPECT_EQ(failed.count(), 1);
    // A refused revert leaves the transaction open with its changes in place, so the caller still
    // has to end it with a commit.
    EXPECT_TRUE(m_Scene->InTransaction());
    m_Scene->CommitTransaction();
    EXPECT_FALSE(m_Scene->InTransaction());
}

// ---- Scene states ----------------------------------------------------------------------

TEST_F(SceneTest, SceneStatesFollowTheElementsOfTheScene)
{
    const ElementSPtr a = Make("NODE", "A");
    const ElementSPtr b = Make("FORCE", "B");
    // Made between the elements: a and b exist already and have to be picked up now, while c is
    // created later and has to be added when the scene announces it.
    const SceneStatesSPtr states = m_Scene->CreateSceneStates(100.0);
    const ElementSPtr c = Make("NODE", "C");
    for (const ElementSPtr& element : {a, b, c})
        EXPECT_TRUE(states->HasStatesFor(element)) << NameOf(element).toStdString();
    // Five are the default states of NODE: POSITION, COM_ABS_POSITION, ORIENTATION,
    // COLLISION_POSITION and COLLISION. FORCE has none, yet it has an element states object, so
    // HasStatesFor says nothing about whether there are arrays in it.
    EXPECT_EQ(states->GetElementStates(c)->GetStateTypes().size(), 5);
    EXPECT_TRUE(states->GetElementStates(b)->GetStateTypes().isEmpty());

    m_Scene->RemoveElement(a);
    EXPECT_FALSE(states->HasStatesFor(a));
    quortest::ScopedLogCapture log;
    // Lookups for a removed element and for null both give a null pointer and a warning, without
    // an exception, so callers have to check the result.
    EXPECT_FALSE(states->GetElementStates(a));
    EXPECT_FALSE(states->GetElementStates(ElementSPtr()));
    // A deleted element reads its defaults: its name is the default name.
    EXPECT_EQ(log.Warnings(), (QStringList{"GetElementStates() - No element states found for element(Unnamed)!",
                                           "GetElementStates() - The element cannot be NULL"}));
}

// Two frames cannot be told apart at 3000 per second (2560 / 3000 truncates to a step of 0):
// the element's state is reported, to the log and to the user, and the scene states are made
// all the same.
TEST_F(SceneTest, ADefaultStateTheFrequencyCannotHoldIsReportedToTheUser)
{
    ElementType sampled(QStringLiteral("SAMPLED"), Module().GetElementTypeByName(QStringLiteral("BASE")));
    // LEVEL asks for two values and so needs two distinct time stamps, which a step of 0 cannot
    // give. FLAG holds a single value and needs no step, so it can be made at the same frequency.
    sampled.AddDefaultStateType(StateType(QStringLiteral("LEVEL"), QMetaType::Double, 1.0, 2, 0.0));
    sampled.AddDefaultStateType(StateType(QStringLiteral("FLAG"), QMetaType::Bool, 1.0, 1, false));
    Register(sampled);
    const ElementSPtr element = Make("SAMPLED", "Sampled");
    QList<QPair<int, QString>> told;
    // The dispatcher is a singleton that outlives this test, while the slot writes to a local
    // list. That is why the connection is kept and cut explicitly further down.
    const auto dispatcher = dorvan::kel::utils::Singleton<dorvan::kel::utils::UserMessageDispatcher>::GetInstance();
    const QMetaObject::Connection connection = QObject::connect(
        dispatcher, &dorvan::kel::utils::UserMessageDispatcher::HasNewMessage,
        [&told](dorvan::kel::utils::UserMessageDispatcher::MessageType type, const QString& text) {
            told.append(qMakePair(int(type), text));
        });
    quortest::ScopedLogCapture log;
    SceneStatesSPtr states;
    EXPECT_NO_THROW(states = m_Scene->CreateSceneStates(3000.0));
    QObject::disconnect(connection);
    ASSERT_TRUE(states);
    EXPECT_TRUE(log.Warnings().contains(QStringLiteral("GetElementStates() - Failed to create default state type for "
                                                       "element")))
        << log.Warnings().join('\n').toStdString();
    // One failed state type gives one message. FLAG adds none.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].first, int(dorvan::kel::utils::UserMessageDispatcher::USER_WARNING));
    EXPECT_EQ(told[0].second, QStringLiteral("Failed to create default state for element. There might be a problem "
                                             "with the application or model."));
    EXPECT_EQ(states->GetElementStates(element)->GetStateArray(QStringLiteral("FLAG"))->GetSize(), 1)
        << "the element's other states are made";
}

TEST_F(SceneTest, EachSceneStatesObjectRelaysOnlyItsOwnValues)
{
    const ElementSPtr node = Make("NODE", "N");
    const SceneStatesSPtr slow = m_Scene->CreateSceneStates(1.0);
    const SceneStatesSPtr fast = m_Scene->CreateSceneStates(1280.0);
    QSignalSpy slowAdded(slow.get(), SIGNAL(StateValueAdded(kel::corvane::ElementStatesSPtr, const QString&, int,
                                                            const QVariant&)));
    QSignalSpy fastAdded(fast.get(), SIGNAL(StateValueAdded(kel::corvane::ElementStatesSPtr, const QString&, int,
                                                            const QVariant&)));
    // The slow spy is expected to count zero, and an invalid spy would count zero as well. Without
    // this check the test could pass without listening to anything.
    ASSERT_TRUE(slowAdded.isValid());
    // Each scene states object has its own element states for the same node, so a write through
    // this one must stay unknown to the slow object.
    const ElementStatesSPtr nodeStates = fast->GetElementStates(node);
    nodeStates->GetStateArray(QStringLiteral("POSITION"))
        ->PushBack(QVariant::fromValue(QVector3D(1, 2, 3)), StateArray::DERIVED_TIMESTAMP);
    EXPECT_EQ(slowAdded.count(), 0);
    ASSERT_EQ(fastAdded.count(), 1);
    EXPECT_EQ(fastAdded[0][0].value<ElementStatesSPtr>(), nodeStates);
    EXPECT_EQ(fastAdded[0][1].toString(), QStringLiteral("POSITION"));
    // A fresh POSITION array already holds one value at index 0, so the pushed value lands at
    // index 1.
    EXPECT_EQ(fastAdded[0][2].toInt(), 1);
    // At 1280 per second the step is 2560 / 1280 = 2, so index 1 is at 2. With the slow object's
    // frequency of 1 it would be at 2560.
    EXPECT_EQ(nodeStates->GetStateArray(QStringLiteral("POSITION"))->TimeStampAt(1), TimeStamp(2))
        << "arrays run at their scene states' frequency";
    EXPECT_NE(slow->GetElementStates(node), nodeStates);
}

TEST_F(SceneTest, SettingElementStatesCopiesThemIntoTheOwnObject)
{
    const ElementSPtr node = Make("NODE", "N");
    const SceneStatesSPtr first = m_Scene->CreateSceneStates(1.0);
    const SceneStatesSPtr second = m_Scene->CreateSceneStates(1.0);
    first->GetElementStates(node)->GetStateArray(QStringLiteral("POSITION"))->Resize(3);
    // Taken before the copy, to show that the object stays the same and only its contents change.
    // Pointers and connections that others hold to it therefore remain valid.
    const ElementStatesSPtr own = second->GetElementStates(node);
    ASSERT_TRUE(second->SetElementStates(node, first->GetElementStates(node)));
    EXPECT_EQ(second->GetElementStates(node), own);
    // The array had one value and takes on the size of three from the first object.
    EXPECT_EQ(own->GetStateArray(QStringLiteral("POSITION"))->GetSize(), 3);

    quortest::ScopedLogCapture log;
    EXPECT_FALSE(second->SetElementStates(node, ElementStatesSPtr()));
    const SceneSPtr other = NewScene();
    const ElementSPtr stranger = Named(other, "NODE", "Stranger");
    // An element of another scene has no entry in these scene states, and setting does not create
    // one for it.
    EXPECT_FALSE(second->SetElementStates(stranger, own));
    m_Scene->RemoveElement(node);
    // A deleted element gets its own warning instead of "No element states found", so the deletion
    // is checked before the lookup.
    EXPECT_FALSE(second->SetElementStates(node, own));
    EXPECT_EQ(log.Warnings(), (QStringList{"GetElementStates() - The element states cannot be NULL",
                                           "GetElementStates() - No element states found for element(Stranger)!",
                                           "GetElementStates() - Cannot return elementStates of a deleted element."}));
}

TEST_F(SceneTest, AssignmentTakesValuesOfTheSameSceneOnly)
{
    const ElementSPtr node = Make("NODE", "N");
    const SceneStatesSPtr first = m_Scene->CreateSceneStates(1.0);
    const SceneStatesSPtr second = m_Scene->CreateSceneStates(1.0);
    first->GetElementStates(node)->GetStateArray(QStringLiteral("POSITION"))->Resize(4);
    *second = *first;
    EXPECT_EQ(second->GetElementStates(node)->GetStateArray(QStringLiteral("POSITION"))->GetSize(), 4);

    const SceneSPtr other = NewScene();
    Named(other, "NODE", "Stranger");
    // Same frequency, but another scene: values are matched by element, and the two scenes have no
    // elements in common.
    const SceneStatesSPtr foreign = other->CreateSceneStates(1.0);
    quortest::ScopedLogCapture log;
    *second = *foreign;
    EXPECT_EQ(log.Warnings(), QStringList{"SceneStates::operator=() - Cannot take the states of another scene's scene "
                                          "states."});
    // The refusal comes as a warning and leaves the target whole, with its own scene and its
    // states for the node. The caller gets no exception to catch.
    EXPECT_EQ(second->GetScene(), m_Scene);
    EXPECT_TRUE(second->HasStatesFor(node));
}

// ---- Element states --------------------------------------------------------------------

class ElementStatesTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_Node = Make("NODE", "N");
        m_SceneStates = m_Scene->CreateSceneStates(100.0);
        m_States = m_SceneStates->GetElementStates(m_Node);
        // Connected after the scene states were made, so the node's five default states are not in
        // m_Events and a test starts with an empty log. StateValueAdded is not connected, so a
        // push shows here only as a change.
        QObject::connect(m_States.get(), &ElementStates::StateTypeAdded,
                         [this](const QString& name) { m_Events.Add(QStringLiteral("type added ") + name); });
        QObject::connect(m_States.get(), &ElementStates::StateTypeRemoved,
                         [this](const QString& name) { m_Events.Add(QStringLiteral("type removed ") + name); });
        QObject::connect(m_States.get(), &ElementStates::StateValueChanged,
                         [this](const QString& name, int index, const QVariant&) {
                             m_Events.Add(QStringLiteral("changed %1 %2").arg(name).arg(index));
                         });
    }

    void TearDown() override
    {
        // Scene states hold their scene. If they were still held when the base class resets
        // m_Scene, the scene would survive until after the module has stopped. The element states
        // go first because their slots write to m_Events.
        m_States.reset();
        m_SceneStates.reset();
        m_Node.reset();
        SceneTest::TearDown();
    }

    ElementSPtr m_Node;
    SceneStatesSPtr m_SceneStates;
    ElementStatesSPtr m_States;
    SignalLog m_Events;
};

// Whoever keeps element states from a signal may keep them longer than their scene states.
TEST_F(ElementStatesTest, ElementStatesOutlivingTheirSceneStatesKnowTheyAreGone)
{
    EXPECT_EQ(m_States->GetSceneStates(), m_SceneStates);
    // The fixture has the last shared pointer, so the scene states are destroyed here. Element
    // states refer to them without owning them, and from now on get a null pointer.
    m_SceneStates.reset();
    EXPECT_FALSE(m_States->GetSceneStates());
    EXPECT_TRUE(m_States->AddStateType(StateType(QStringLiteral("HEAT"), QMetaType::Double, 60.0, 1, 0.0)));
    // With no scene states left to impose a frequency, the array keeps the 60 it was asked to
    // have. While they exist, their frequency replaces the requested one.
    EXPECT_EQ(m_States->GetStateArray(QStringLiteral("HEAT"))->GetStateType().GetFrequency(), 60.0);
}

TEST_F(ElementStatesTest, NewArraysRunAtTheSceneStatesFrequency)
{
    ASSERT_TRUE(m_States->AddStateType(StateType(QStringLiteral("HEAT"), QMetaType::Double, 60.0, 3, 0.0)));
    const StateArraySPtr heat = m_States->GetStateArray(QStringLiteral("HEAT"));
    // The requested 60 gives way to the 100 of the scene states, so all arrays of one scene states
    // object share the same time grid.
    EXPECT_EQ(heat->GetStateType().GetFrequency(), 100.0);
    EXPECT_EQ(heat->TimeStampAt(1), TimeStamp(25));
    // The step is truncated before it is multiplied: 2560 / 100 = 25.6 becomes 25, and index 2 is
    // at 2 * 25 = 50. Multiplying first would give 51.
    EXPECT_EQ(heat->TimeStampAt(2), TimeStamp(50));
    EXPECT_EQ(m_Events.Lines(), QStringList{"type added HEAT"});

    m_Events.Clear();
    quortest::ScopedLogCapture log;
    // The name alone decides: the size differs from the first request, and the type is still
    // refused. The existing array stays and nothing is announced.
    EXPECT_FALSE(m_States->AddStateType(StateType(QStringLiteral("HEAT"), QMetaType::Double, 60.0, 1, 0.0)));
    EXPECT_EQ(log.Warnings(), QStringList{"AddStateType() - State type name must be unique"});
    EXPECT_TRUE(m_Events.Lines().isEmpty());
}

TEST_F(ElementStatesTest, WritesAreRelayedUnderTheStatesName)
{
    m_States->GetStateArray(QStringLiteral("POSITION"))->SetValue(0, QVariant::fromValue(QVector3D(1, 0, 0)), 0);
    EXPECT_EQ(m_Events.Lines(), QStringList{"changed POSITION 0"});
}

TEST_F(ElementStatesTest, RemovingAStateIsAnnouncedOnce)
{
    quortest::ScopedLogCapture log;
    // Removing an unknown state returns false and warns. It sends no signal either, which the
    // single line in m_Events shows further down.
    EXPECT_FALSE(m_States->RemoveStateType(QStringLiteral("HEAT")));
    EXPECT_EQ(log.Warnings(), QStringList{"RemoveStateType() - State does not exist"});
    EXPECT_TRUE(m_States->RemoveStateType(QStringLiteral("COLLISION")));
    EXPECT_EQ(m_Events.Lines(), QStringList{"type removed COLLISION"});
    EXPECT_FALSE(m_States->IsValidStateType(QStringLiteral("COLLISION")));
}

TEST_F(ElementStatesTest, LookupsOfMissingStatesSayWhatWasAsked)
{
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(m_States->GetStateArray(QStringLiteral("HEAT")));
    // The non-const lookup writes four separate warnings, while the const one below puts the same
    // facts into one. Both return null.
    EXPECT_EQ(log.Warnings(), (QStringList{"GetStateArray() - Invalid state", "\t-type: HEAT",
                                           "\t-Element Name:  N", "\t-Element Type:  NODE"}));
    log.Clear();
    const ElementStatesSConstPtr constStates = m_States;
    EXPECT_FALSE(constStates->GetStateArray(QStringLiteral("HEAT")));
    EXPECT_EQ(log.Warnings(), QStringList{"GetStateArray() - Invalid state type(HEAT) requested for element(N) of "
                                          "type(NODE)."});
    log.Clear();
    // This lookup returns by value, so a missing state comes back as an invalid StateType that
    // callers have to test with IsValid.
    EXPECT_FALSE(m_States->GetStateType(QStringLiteral("HEAT")).IsValid());
    EXPECT_EQ(log.Warnings(), QStringList{"GetStateType() - Invalid state name specified"});
}

TEST_F(ElementStatesTest, ARenamedArrayMovesToItsNewName)
{
    const StateArraySPtr collision = m_States->GetStateArray(QStringLiteral("COLLISION"));
    quortest::ScopedLogCapture log;
    // Giving the array a state type with another name makes the element states file it again. Here
    // the new name is taken, so the renamed array replaces the POSITION array that was there, with
    // a warning, and COLLISION no longer exists.
    collision->SetStateType(StateType(QStringLiteral("POSITION"), QMetaType::Bool, 100.0, 1, false));
    EXPECT_EQ(log.Warnings(), QStringList{"OnStateNameChanged() - State array name conflict."});
    EXPECT_EQ(m_States->GetStateArray(QStringLiteral("POSITION")), collision);
    EXPECT_FALSE(m_States->IsValidStateType(QStringLiteral("COLLISION")));
}

TEST_F(ElementStatesTest, AssignmentMakesTheArraysEqual)
{
    const ElementSPtr other = Make("NODE", "O");
    const ElementStatesSPtr source = m_SceneStates->GetElementStates(other);
    // The loop leaves the source with POSITION alone and the target with POSITION and COLLISION.
    // After A is added to the source, the assignment has one state to keep, one to drop and one to
    // add.
    for (const char* name : {"POSITION", "COM_ABS_POSITION", "ORIENTATION", "COLLISION_POSITION", "COLLISION"}) {
        if (QLatin1String(name) != QLatin1String("POSITION"))
            source->RemoveStateType(QLatin1String(name));
        if (QLatin1String(name) != QLatin1String("POSITION") && QLatin1String(name) != QLatin1String("COLLISION"))
            m_States->RemoveStateType(QLatin1String(name));
    }
    source->AddStateType(StateType(QStringLiteral("A"), QMetaType::Double, 1.0, 2, 5.0));
    // Drops the lines from the removals in the loop, so that what follows comes from the
    // assignment alone.
    m_Events.Clear();
    *m_States = *source;
    QStringList names;
    for (const StateType& type : m_States->GetStateTypes())
        names.append(type.GetName());
    // Sorted, so the comparison does not depend on the order in which the types are listed.
    names.sort();
    EXPECT_EQ(names, (QStringList{"A", "POSITION"}));
    EXPECT_EQ(m_Events.Lines().count(QStringLiteral("type added A")), 1);
    // RemoveStateType announces a removal, but assignment does not. Listeners that track the set
    // of states have to reread it after an assignment.
    EXPECT_FALSE(m_Events.Lines().contains(QStringLiteral("type removed COLLISION"))) << "removed silently";
    // The source's A has two values with the default 5.0, so index 1 shows that the contents came
    // along and not just the type.
    EXPECT_EQ(m_States->GetStateArray(QStringLiteral("A"))->At(1), QVariant(5.0));
}

// An array that leaves the element states, by removal or by an assignment that drops it, may
// live on with whoever holds it: a rename of its state type or a write to it afterwards is no
// longer the element's.
class ReleasedArrayTest : public ElementStatesTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ReleasedArrayTest, IsNoLongerHeard)
{
    // Taken before either way of dropping it, since afterwards the element states can no longer be
    // asked for it.
    const StateArraySPtr collision = m_States->GetStateArray(QStringLiteral("COLLISION"));
    ASSERT_TRUE(collision);
    if (GetParam()) {
        // A second node without COLLISION serves as the source, so assigning from it has to drop
        // the target's array.
        const ElementStatesSPtr source = m_SceneStates->GetElementStates(Make("NODE", "O"));
        ASSERT_TRUE(source->RemoveStateType(QStringLiteral("COLLISION")));
        *m_States = *source;
    } else {
        ASSERT_TRUE(m_States->RemoveStateType(QStringLiteral("COLLISION")));
    }
    ASSERT_FALSE(m_States->IsValidStateType(QStringLiteral("COLLISION")));
    // Needed for removal, which logs "type removed COLLISION". Assignment logs nothing for it.
    m_Events.Clear();
    quortest::ScopedLogCapture log;

    // If the element states were still listening, this rename would file the released array under
    // HEAT, and the write after it would show up as a change of HEAT.
    collision->SetStateType(StateType(QStringLiteral("HEAT"), QMetaType::Bool, 100.0, 1, false));
    collision->SetValue(0, true, 0);
    EXPECT_FALSE(m_States->IsValidStateType(QStringLiteral("HEAT")));
    QStringList names;
    for (const StateType& type : m_States->GetStateTypes())
        names.append(type.GetName());
    EXPECT_FALSE(names.contains(QStringLiteral("HEAT")));
    EXPECT_FALSE(names.contains(QStringLiteral("COLLISION")));
    EXPECT_TRUE(m_Events.Lines().isEmpty()) << m_Events.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join(QLatin1Char('\n')).toStdString();

    // The arrays still held are heard as before.
    m_States->GetStateArray(QStringLiteral("POSITION"))->SetValue(0, QVariant::fromValue(QVector3D(1, 0, 0)), 0);
    // Releasing one array must cut that array's connections alone. This also shows that the
    // silence above was not a log that had stopped working.
    EXPECT_EQ(m_Events.Lines(), QStringList{"changed POSITION 0"});
}

// The generator turns the flag into a readable suffix: false gives "Removed", true gives
// "DroppedByAssignment".
INSTANTIATE_TEST_SUITE_P(Ways, ReleasedArrayTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "DroppedByAssignment" : "Removed"); });

// ---- Type monitors ---------------------------------------------------------------------

TEST_F(SceneTest, AMonitorHearsTheSceneStatesBeforeItsOwnCallForEachSignal)
{
    RegisterProbe();
    const ElementSPtr probe = Make("PROBE", "P");
    const SceneStatesSPtr states = m_Scene->CreateSceneStates(1.0);
    // These slots write to the same log as the monitor, which makes the order visible. They are
    // connected after the monitor has learnt of the scene states, so their lines do not come first
    // merely because they were connected first.
    QObject::connect(states.get(), &SceneStates::StateValueAdded,
                     [this](ElementStatesSPtr, const QString& name, int index, const QVariant&) {
                         m_Monitors.Add(QStringLiteral("states added %1 %2").arg(name).arg(index));
                     });
    QObject::connect(states.get(), &SceneStates::StateValueChanged,
                     [this](ElementStatesSPtr, const QString& name, int index, const QVariant&) {
                         m_Monitors.Add(QStringLiteral("states changed %1 %2").arg(name).arg(index));
                     });
    // Removes the line about the creation of the scene states.
    m_Monitors.Clear();
    // One push emits two signals, added and then changed, both for index 1. Each runs through the
    // scene states and the monitor before the next begins, so the four lines alternate instead of
    // forming two pairs by receiver.
    states->GetElementStates(probe)->GetStateArray(QStringLiteral("POSITION"))
        ->PushBack(QVariant::fromValue(QVector3D()), StateArray::DERIVED_TIMESTAMP);
    EXPECT_EQ(m_Monitors.Lines(), (QStringList{"states added POSITION 1", "monitor added POSITION 1",
                                               "states changed POSITION 1", "monitor changed POSITION 1"}));
}

TEST_F(SceneTest, MonitorsLearnOfSceneStatesBornBeforeAndAfterTheirElement)
{
    RegisterProbe();
    const ElementSPtr early = Make("PROBE", "Early");
    const SceneStatesSPtr slow = m_Scene->CreateSceneStates(1.0);
    // Made after the scene states, so its monitor has to be told of existing ones when the element
    // is created. The early monitor was told when the scene states were made.
    const ElementSPtr late = Make("PROBE", "Late");
    EXPECT_EQ(Probe(early)->GetSceneStates(), QList<SceneStatesSPtr>{slow});
    EXPECT_EQ(Probe(late)->GetSceneStates(), QList<SceneStatesSPtr>{slow});

    SceneStatesSPtr fast = m_Scene->CreateSceneStates(2.0);
    // The flag filters the list at the time it is asked for. The early monitor still knows the
    // object, as its deletion line further down shows.
    fast->SetEnableForMonitors(false);
    EXPECT_EQ(Probe(early)->GetSceneStates(), QList<SceneStatesSPtr>{slow}) << "disabled objects are left out";
    fast->SetEnableForMonitors(true);
    m_Monitors.Clear();
    // Monitors do not own scene states, so dropping this pointer destroys them. The 2 in the
    // expected lines is the frequency, and there are two lines because the early and the late
    // element each have a monitor.
    fast.reset();
    EXPECT_EQ(m_Monitors.Lines(), (QStringList{"states deleted 2", "states deleted 2"})) << "one per monitor";
    EXPECT_EQ(Probe(early)->GetSceneStates(), QList<SceneStatesSPtr>{slow});
}

TEST_F(SceneTest, AMonitorWithoutConnectionsListsOnlyWhatItAddsItself)
{
    RegisterProbe(true);
    const ElementSPtr probe = Make("PROBE", "P");
    const SceneStatesSPtr states = m_Scene->CreateSceneStates(1.0);
    EXPECT_TRUE(Probe(probe)->GetSceneStates().isEmpty());
    m_Monitors.Clear();
    states->GetElementStates(probe)->GetStateArray(QStringLiteral("POSITION"))
        ->SetValue(0, QVariant::fromValue(QVector3D(1, 1, 1)), 0);
    // Looks for the word "monitor", which ProbeMonitor writes only for values, so lines about
    // scene states would not make this fail.
    EXPECT_FALSE(m_Monitors.Lines().join(' ').contains(QStringLiteral("monitor"))) << m_Monitors.Lines().join('\n').toStdString();
    Probe(probe)->AddToSceneStates(states);
    // Adding the same scene states twice is harmless: the list below has them once.
    Probe(probe)->AddToSceneStates(states);
    EXPECT_EQ(Probe(probe)->GetSceneStates(), QList<SceneStatesSPtr>{states});
}

TEST_F(SceneTest, AMonitorForgetsAnElementThatIsGone)
{
    const TypeMonitorSPtr monitor = boost::make_shared<TypeMonitorIF>();
    ElementSPtr element = Make("GROUP", "G");
    monitor->OnElementCreated(element);
    try {
        // Null is refused before the monitor's element is touched, so GetElement still returns the
        // first one afterwards.
        monitor->OnElementCreated(ElementSPtr());
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Element monitored cannot be NULL.");
    }
    EXPECT_EQ(monitor->GetElement(), element);
    EXPECT_EQ(monitor->GetScene(), m_Scene);
    m_Scene.reset();
    // The scene has let go of the element by now, so this is the last pointer. The monitor refers
    // to its element without owning it, and with the element gone it has no scene to report
    // either.
    element.reset();
    EXPECT_FALSE(monitor->GetElement());
    EXPECT_FALSE(monitor->GetScene());
}

TEST_F(SceneTest, AMonitorToldOfStatesWithoutItsElementListsThemAnyway)
{
    RegisterProbe();
    const ElementSPtr probe = Make("PROBE", "P");
    const SceneSPtr other = NewScene();
    const SceneStatesSPtr foreign = other->CreateSceneStates(1.0);
    quortest::ScopedLogCapture log;
    // Called directly, because the other scene has no reason to tell this monitor. Its scene
    // states have no entry for P, so the lookup and both connections fail with a warning each, but
    // the list still takes them in.
    Probe(probe)->OnSceneStateCreated(foreign);
    EXPECT_EQ(log.Warnings(), (QStringList{"GetElementStates() - No element states found for element(P)!",
                                           "GetElementStates() - Failed to newlyCreated to element eStates monitor",
                                           "GetElementStates() - Failed to newlyCreated to internal eStates monitor"}));
    EXPECT_EQ(Probe(probe)->GetSceneStates(), QList<SceneStatesSPtr>{foreign});
}

// ---- Ownership -------------------------------------------------------------------------

// Scene states hold the scene, the scene holds its elements, a segment holds its monitor:
// the monitor must not hold the scene states, or nothing of it would ever go.
TEST_F(SceneTest, DroppingEveryPointerToASceneAndItsStatesDestroysThem)
{
    // Weak pointers observe the objects without keeping them alive, so expired() tells whether the
    // last owner is gone.
    boost::weak_ptr<Scene> scene = m_Scene;
    boost::weak_ptr<SceneStates> states;
    SceneStatesSPtr held;
    boost::weak_ptr<Element> segment;
    boost::weak_ptr<Element> node;
    {
        // The inner block ends the life of these strong pointers. One left in scope would keep its
        // object alive and make the checks at the end fail.
        const ElementSPtr s = Make("SEGMENT", "S");
        const ElementSPtr n = Make("NODE", "N");
        const SceneStatesSPtr created = m_Scene->CreateSceneStates(1.0);
        // Links the node to the segment, one more reference that must not keep either of them
        // alive.
        n->Set(QStringLiteral("Segment"), QVariant::fromValue(ElementQPtr(s.get())));
        created->GetElementStates(s)->GetStateArray(QStringLiteral("POSITION"))
            ->SetValue(0, QVariant::fromValue(QVector3D(1, 0, 0)), 0);
        // One write is made outside a transaction and one inside, so that anything either path
        // retains would show up as an object that does not go.
        m_Scene->BeginTransaction();
        created->GetElementStates(s)->GetStateArray(QStringLiteral("ORIENTATION"))
            ->SetValue(0, QVariant::fromValue(QQuaternion()), 0);
        m_Scene->CommitTransaction();
        Module().SetActiveScene(m_Scene);
        // Making the scene active and then clearing it checks that the module gives up its
        // pointer. Otherwise the module would remain an owner.
        Module().SetActiveScene(SceneSPtr());
        states = created;
        // The one strong pointer to leave the block. It separates the two steps below: dropping
        // the scene, and then dropping its states.
        held = created;
        segment = s;
        node = n;
    }
    m_Scene.reset();
    EXPECT_FALSE(scene.expired()) << "scene states hold their scene";
    // Sets off the whole chain: the scene states go, with them the last pointer to the scene, and
    // with the scene its elements.
    held.reset();
    EXPECT_TRUE(states.expired());
    EXPECT_TRUE(scene.expired());
    EXPECT_TRUE(segment.expired());
    EXPECT_TRUE(node.expired());
}

} // namespace
