// Elements: property writes (conversion, validation, repair, references, signals), deletion,
// monitors and custom actions; the element validator and the property handler that show
// element-valued properties.
#include "CorvaneTestSupport.h"

#include <Corvane/CorvaneConstants.h>
#include <Corvane/ElementVariantValidator.h>
#include <Corvane/ModelingPropertyHandler.h>
#include <Corvane/TypeMonitorIF.h>

#include <LogCapture.h>

#include <QAction>
#include <QSignalSpy>

#include <functional>

using namespace corvanetest;
using namespace dorvan::kel::corvane;

namespace {

class ElementTest : public StartedCorvane
{
protected:
    // The module has to be running before there are elements, since their types are looked up in
    // its registry; TearDown goes the opposite way.
    void SetUp() override
    {
        StartedCorvane::SetUp();
        m_Scene = NewScene();
    }

    // A null id asks for a fresh one. Without a name the element keeps the default "Unnamed", and
    // the name is set only after creation, so it reaches monitors as a change. The result is null
    // when the scene creates nothing.
    ElementSPtr Make(const char* type, const char* name = nullptr)
    {
        const ElementSPtr element = m_Scene->CreateElement(QLatin1String(type), QUuid());
        if (element && name != nullptr)
            element->Set(QStringLiteral("Name"), QLatin1String(name));
        return element;
    }

    // A root type with two element-valued properties, "From" and "To".
    void RegisterLink()
    {
        ElementType link(QStringLiteral("LINK"), Module().GetElementTypeByName(QStringLiteral("BASE")));
        // "HumanAssociated" is there for the human registration test, which sets it on a LINK.
        // Each property starts as an empty guarded pointer.
        for (const char* name : {"From", "To", "HumanAssociated"})
            link.AddProperty(ElementProperty(ElementProperty::PUBLIC_CLASS, QLatin1String(name),
                                             qMetaTypeId<ElementQPtr>(), QVariant::fromValue(ElementQPtr()), 0, QString()));
        // Nothing has to unregister LINK by hand: the base fixture's TearDown removes the types
        // that are still registered.
        Register(link);
    }

    // The scene goes before the module stops: its elements look their types up in its registry.
    void TearDown() override
    {
        m_Scene.reset();
        StartedCorvane::TearDown();
    }

    // Tests may reset this early to see how elements behave once their scene is gone; TearDown
    // then resets an empty pointer, which does nothing.
    SceneSPtr m_Scene;
};

struct ValueCase
{
    const char* name;
    const char* type;
    const char* property;
    QVariant value;
    // The value that Set must return; it also decides whether one HasChanged signal is expected or
    // none.
    bool accepted;
    // What the property reads afterwards, and what HasChanged carried.
    QVariant stored;
    // Compared as a whole list, so an empty list demands that the write logs no warning at all,
    // not even for a repaired value.
    QStringList warnings;
};

class SetValueTest : public ElementTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(SetValueTest, ConvertsValidatesAndAnnounces)
{
    const ValueCase& c = GetParam();
    // Made without a name, which is why the warning for the missing property speaks of
    // element(Unnamed).
    const ElementSPtr element = Make(c.type);
    // Read ahead of the write because HasChanged must carry it as its third argument, after the
    // property name and the new value.
    const QVariant before = element->Get(QLatin1String(c.property));
    QSignalSpy changed(element.get(), &Element::HasChanged);
    quortest::ScopedLogCapture log;
    EXPECT_EQ(element->Set(QLatin1String(c.property), c.value), c.accepted);
    EXPECT_EQ(log.Warnings(), c.warnings);
    EXPECT_EQ(element->Get(QLatin1String(c.property)), c.stored);
    if (c.accepted) {
        // Asserted so that changed[0] exists for the lines below.
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed[0][0].toString(), QLatin1String(c.property));
        EXPECT_EQ(changed[0][1], c.stored);
        // QVariant's comparison converts between number types, so an int 2 would equal the stored
        // 2.0; only the type check proves that the integer became a double.
        EXPECT_EQ(changed[0][1].userType(), c.stored.userType());
        EXPECT_EQ(changed[0][2], before);
    } else {
        EXPECT_EQ(changed.count(), 0);
    }
}

// Repairs and conversions count as accepted: a mass of -1.0 is stored as 0.0, and the quaternion
// (2, 0, 0, 0) is divided by its length 2 and becomes the identity. A refused write leaves the old
// value, here the default 0.0. In the conversion warning, 10 and 6 are Qt's type ids for QString
// and double. A property the type lacks reads as an invalid QVariant and logs two warnings.
INSTANTIATE_TEST_SUITE_P(
    Values, SetValueTest,
    ::testing::Values(
        ValueCase{"NegativeMassIsRepairedToTheMinimum", "SEGMENT", "Mass", -1.0, true, 0.0, {}},
        ValueCase{"IntegerMassBecomesDouble", "SEGMENT", "Mass", 2, true, 2.0, {}},
        ValueCase{"NothingStoresTheDefault", "SEGMENT", "Mass", QVariant(), true, 0.0, {}},
        ValueCase{"TextThatReadsAsAVector", "NODE", "Translation", QStringLiteral("(1,2,3)"), true,
                  QVariant::fromValue(QVector3D(1, 2, 3)), {}},
        ValueCase{"UnnormalisedRotationIsNormalised", "NODE", "Rotation", QVariant::fromValue(QQuaternion(2, 0, 0, 0)),
                  true, QVariant::fromValue(QQuaternion()), {}},
        ValueCase{"TextThatIsNoNumber", "SEGMENT", "Mass", QStringLiteral("heavy"), false, 0.0,
                  {"Set() - Failed to convert value from 10 to 6"}},
        ValueCase{"PropertyTheTypeLacks", "FORCE", "Mass", 3, false, QVariant(),
                  {"Set() - Cannot set property Mass: to the element(Unnamed) of type(FORCE) it does not exist.",
                   "The value: QVariant(int, 3) coudl not be set."}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SegmentCase
{
    const char* type;
    bool accepted;
};

class NodeSegmentTest : public ElementTest, public ::testing::WithParamInterface<SegmentCase>
{
};

// A node hangs on segments, meshes included, or on nothing.
TEST_P(NodeSegmentTest, AcceptsSegmentsOnly)
{
    const ElementSPtr node = Make("NODE");
    const ElementSPtr other = Make(GetParam().type);
    quortest::ScopedLogCapture log;
    EXPECT_EQ(node->Set(QStringLiteral("Segment"), QVariant::fromValue(ElementQPtr(other.get()))), GetParam().accepted);
    // A refused element must leave the property empty rather than half set, and the next check
    // asks the same of the target's side: a reference is recorded only for a write that was
    // accepted.
    EXPECT_EQ(node->Get(QStringLiteral("Segment")).value<ElementQPtr>().data(),
              GetParam().accepted ? other.get() : nullptr);
    EXPECT_EQ(other->IsReferencedBy(node), GetParam().accepted);
    EXPECT_EQ(log.Warnings(), GetParam().accepted ? QStringList()
                                                  : QStringList{"Set() - New value for (Segment) is invalid and cannot "
                                                                "be repaired."});
}

INSTANTIATE_TEST_SUITE_P(Types, NodeSegmentTest,
                         ::testing::Values(SegmentCase{"SEGMENT", true}, SegmentCase{"IMPORTEDMESH", true},
                                           SegmentCase{"NODE", false}, SegmentCase{"GROUP", false}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(ElementTest, ReadsDefaultsUntilSetAndNothingForUnknownProperties)
{
    const ElementSPtr force = Make("FORCE");
    QVariant value;
    EXPECT_TRUE(force->Get(QStringLiteral("Name"), value));
    EXPECT_EQ(value, QVariant(QStringLiteral("Unnamed")));
    // The variable still holds "Unnamed" from the call above, so the check that follows proves
    // that a failed Get resets its output and does not leave the old value there.
    EXPECT_FALSE(force->Get(QStringLiteral("Mass"), value));
    EXPECT_FALSE(value.isValid());
    EXPECT_TRUE(force->IsProperty(QStringLiteral("Magnitude")));
    EXPECT_FALSE(force->IsProperty(QStringLiteral("Mass")));
}

TEST_F(ElementTest, FreshIdsAndUnknownTypes)
{
    const ElementSPtr a = Make("GROUP");
    const ElementSPtr b = Make("GROUP");
    EXPECT_FALSE(a->GetID().isNull());
    EXPECT_NE(a->GetID(), b->GetID());
    try {
        // Built directly, not through the scene, to reach the constructor's own check: a type name
        // that is one letter off throws instead of giving an element without a type.
        Element element(m_Scene, QStringLiteral("GROUPX"), QUuid());
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid element type name GROUPX.");
    }
    EXPECT_EQ(a->GetScene(), m_Scene);
}

// Reference bookkeeping as a node moves from one segment to another and is then deleted.
TEST_F(ElementTest, ReferencesFollowTheNodesSegment)
{
    const ElementSPtr node = Make("NODE", "N");
    const ElementSPtr s1 = Make("SEGMENT", "S1");
    const ElementSPtr s2 = Make("SEGMENT", "S2");
    SignalLog events;
    for (const ElementSPtr& segment : {s1, s2}) {
        // Captured by value in both slots, because this variable ends with each pass of the loop
        // while the connections stay.
        const QString name = NameOf(segment);
        QObject::connect(segment.get(), &Element::IsReferenced, [&events, name](const QString& n, ElementSPtr source) {
            events.Add(QStringLiteral("%1 referenced as %2 by %3").arg(name, n, NameOf(source)));
        });
        QObject::connect(segment.get(), &Element::IsUnreferenced, [&events, name](const QString& n, ElementSPtr source) {
            events.Add(QStringLiteral("%1 unreferenced as %2 by %3").arg(name, n, NameOf(source)));
        });
    }
    QSignalSpy changed(node.get(), &Element::HasChanged);
    node->Set(QStringLiteral("Segment"), QVariant::fromValue(ElementQPtr(s1.get())));
    // Moving from S1 to S2 takes the reference off the old segment before it is added to the new
    // one, which fixes the order of the last two events expected below.
    node->Set(QStringLiteral("Segment"), QVariant::fromValue(ElementQPtr(s2.get())));
    // Writing S2 over S2 must not touch the references: there is no event for it, and only
    // HasChanged fires, for the third time.
    node->Set(QStringLiteral("Segment"), QVariant::fromValue(ElementQPtr(s2.get())));
    EXPECT_EQ(events.Lines(), (QStringList{"S1 referenced as Segment by N", "S1 unreferenced as Segment by N",
                                           "S2 referenced as Segment by N"}));
    EXPECT_EQ(changed.count(), 3) << "setting the same segment again is announced all the same";
    EXPECT_FALSE(s1->IsReferencedBy(node));
    EXPECT_EQ(s2->GetReferences(QStringLiteral("Segment")), ElementSList{node});
    EXPECT_EQ(s2->GetReferenceNames(node), QStringList{"Segment"});

    // Emptied so that the next check sees only what the removal itself causes.
    events.Clear();
    m_Scene->RemoveElement(node);
    EXPECT_TRUE(events.Lines().isEmpty()) << "a deleted source is dropped silently";
    EXPECT_TRUE(s2->GetReferences().isEmpty());
}

// A source that refers to an element under two names leaves it under both when it is deleted,
// so no deleted element stays among its references.
TEST_F(ElementTest, ADeletedSourceIsDroppedUnderEveryName)
{
    // NODE is no help here, as the test needs one source that holds two element-valued properties.
    RegisterLink();
    const ElementSPtr target = Make("SEGMENT", "Target");
    const ElementSPtr link = Make("LINK", "Link");
    link->Set(QStringLiteral("From"), QVariant::fromValue(ElementQPtr(target.get())));
    link->Set(QStringLiteral("To"), QVariant::fromValue(ElementQPtr(target.get())));
    EXPECT_EQ(target->GetReferenceNames(link), (QStringList{"From", "To"}));
    quortest::ScopedLogCapture log;
    m_Scene->RemoveElement(link);
    // The test's own pointer keeps the link object alive after the scene has dropped it, so the
    // target can still be asked about it.
    EXPECT_FALSE(target->IsReferencedBy(link));
    EXPECT_TRUE(target->GetReferences().isEmpty());
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

TEST_F(ElementTest, DeletionHappensOnceAndForgetsValuesAndMonitors)
{
    const ElementSPtr segment = Make("SEGMENT", "S");
    segment->Set(QStringLiteral("Mass"), 4.0);
    // A new SEGMENT already has one monitor from its built-in type, so the empty list at the end
    // shows that the deletion removed something.
    ASSERT_EQ(segment->GetMonitors().size(), 1);
    QSignalSpy deleted(segment.get(), &Element::IsBeingDeleted);
    segment->SetDeleted();
    // The second call must do nothing; otherwise listeners would be told twice that the same
    // element goes.
    segment->SetDeleted();
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(segment->IsDeleted());
    // The stored 4.0 is gone and the read falls back to the type's default, so a deleted element
    // still answers Get while someone holds a pointer to it.
    EXPECT_EQ(segment->Get(QStringLiteral("Mass")), QVariant(0.0));
    EXPECT_TRUE(segment->GetMonitors().isEmpty());
}

TEST_F(ElementTest, AHumanRegistrationNeedsTheScene)
{
    RegisterLink();
    const ElementSPtr human = Make("GROUP", "Human");
    // The lookup takes the two SystemID values, the human's first and the worn element's second,
    // so the test picks both itself.
    const QUuid humanId = QUuid::createUuid();
    const QUuid wornId = QUuid::createUuid();
    human->Set(QStringLiteral("SystemID"), humanId);
    const ElementSPtr worn = Make("LINK", "Worn");
    worn->Set(QStringLiteral("SystemID"), wornId);
    ASSERT_TRUE(worn->Set(QStringLiteral("HumanAssociated"), QVariant::fromValue(ElementQPtr(human.get()))));
    EXPECT_EQ(m_Scene->GetElementByHumanID(humanId, wornId), worn);
    EXPECT_EQ(m_Scene->GetElementRegistredToAHuman(human), ElementSList{worn});

    // Once the scene is gone the element files nothing, and the write itself still works.
    m_Scene.reset();
    EXPECT_FALSE(worn->GetScene());
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(worn->Set(QStringLiteral("HumanAssociated"), QVariant::fromValue(ElementQPtr(human.get()))));
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

// A probe monitor that logs what it is told.
class ProbeMonitor : public TypeMonitorIF
{
public:
    // Only a reference to the log is kept, so the log must live as long as the monitor can still
    // be called.
    explicit ProbeMonitor(SignalLog& log)
        : m_Log(log)
    {
    }
    void OnElementCreated(ElementSPtr element) override
    {
        // The base class sees the call as well, so the probe adds to its handling of a new element
        // and does not replace it.
        TypeMonitorIF::OnElementCreated(element);
        m_Log.Add(QStringLiteral("created ") + NameOf(element));
    }
    void OnElementChanged(const QString& name, const QVariant&, const QVariant&) override
    {
        m_Log.Add(QStringLiteral("changed ") + name);
    }

private:
    SignalLog& m_Log;
};

TEST_F(ElementTest, AMonitorRegisteredLaterReachesTheElementsOfThatTypeOnly)
{
    const ElementSPtr group = Make("GROUP", "G");
    // The control: an element of another type, which must not get a monitor when GROUP does.
    const ElementSPtr force = Make("FORCE", "F");
    SignalLog events;
    QSignalSpy announced(group.get(), &Element::HasNewMonitor);
    // Registering on the type also runs the factory for the GROUP that exists already, which is
    // told of its creation now, when it is already named "G".
    Module().GetElementTypeByName(QStringLiteral("GROUP")).RegisterMonitor([&events] {
        return TypeMonitorSPtr(boost::make_shared<ProbeMonitor>(events));
    });
    ASSERT_EQ(group->GetMonitors().size(), 1);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(group->GetMonitors().first()->GetElement(), group);
    EXPECT_TRUE(force->GetMonitors().isEmpty());
    EXPECT_EQ(events.Lines(), QStringList{"created G"});
    // Created later, and not connected to the element's changes: only monitors made at
    // construction follow them.
    group->Set(QStringLiteral("Name"), QStringLiteral("G2"));
    EXPECT_EQ(events.Lines(), QStringList{"created G"});
    // Make creates the element first and names it afterwards. The probe therefore logs "created
    // Unnamed", and then "changed Name", since a monitor made together with the element does
    // follow its changes.
    const ElementSPtr later = Make("GROUP", "Later");
    EXPECT_EQ(events.Lines(), (QStringList{"created G", "created Unnamed", "changed Name"}));
    EXPECT_EQ(later->GetMonitors().size(), 1);
}

TEST_F(ElementTest, CustomActionsCarryTheirElementAndStackBehaviour)
{
    ElementType& group = Module().GetElementTypeByName(QStringLiteral("GROUP"));
    // Collects the actions so that the test can delete them itself, as the element does not.
    QList<QAction*> made;
    group.RegisterCustomActionFactory({QStringLiteral("Explode"),
                                       [&made](Element*) {
                                           made.append(new QAction(QStringLiteral("Explode")));
                                           return made.last();
                                       },
                                       ElementType::STACKED});
    // A factory may return null to offer no action. That is no error: the action is left out, and
    // the one warning counted below belongs to "Broken".
    group.RegisterCustomActionFactory({QStringLiteral("Nothing"), [](Element*) { return nullptr; },
                                       ElementType::NOT_STACKED});
    // An empty function, which would throw if it were called.
    group.RegisterCustomActionFactory({QStringLiteral("Broken"), {}, ElementType::NOT_STACKED});
    // Starts after the registrations, so the single warning comes from making the element, which
    // is when the factories run.
    quortest::ScopedLogCapture log;
    const ElementSPtr element = Make("GROUP");
    ASSERT_TRUE(element) << "a record without factory does not break the element";
    EXPECT_EQ(log.Warnings().size(), 1);
    EXPECT_TRUE(log.Warnings().value(0).contains(QStringLiteral("Broken"))) << log.Warnings().value(0).toStdString();
    EXPECT_EQ(element->GetCustomActionNames(), QStringList{"Explode"});
    QAction* action = element->GetCustomActionByName(QStringLiteral("Explode"));
    ASSERT_NE(action, nullptr);
    // The action's data points back to its element, so a slot that gets only the action can find
    // what to act on; the stack behaviour travels as a dynamic property.
    EXPECT_EQ(action->data().value<ElementQPtr>().data(), element.get());
    EXPECT_EQ(action->property("StackBehaviour").value<ElementType::StackBehaviour>(), ElementType::STACKED);
    EXPECT_EQ(element->GetCustomActionByName(QStringLiteral("Nothing")), nullptr);
    // Deleting the actions must also empty the element's list of names, so it may not hold on to
    // pointers to actions that are gone.
    qDeleteAll(made);
    EXPECT_TRUE(element->GetCustomActionNames().isEmpty()) << "the element does not own its actions";
}

// ---- Element validator ---------------------------------------------------------------

struct ValidatorCase
{
    const char* name;
    const char* elementType; // nullptr: the value holds no element
    int pointerType;         // the value's meta type; 0 for an invalid value, -1 for a QString
    bool acceptNull;
    bool canValidate;
    bool valid;
    const char* reason;
};

class ElementValidatorTest : public ElementTest, public ::testing::WithParamInterface<ValidatorCase>
{
};

TEST_P(ElementValidatorTest, ForSegments)
{
    const ValidatorCase& c = GetParam();
    ElementVariantValidator validator(QStringLiteral("SEGMENT"));
    validator.SetAcceptNull(c.acceptNull);
    const ElementSPtr element = c.elementType != nullptr ? Make(c.elementType) : ElementSPtr();
    // Stays invalid when pointerType is 0, since no branch below matches; that is the "Nothing"
    // case.
    QVariant value;
    // A chain of ifs, because the ids of these pointer types are handed out at run time and cannot
    // be case labels.
    if (c.pointerType == qMetaTypeId<ElementSPtr>())
        value = QVariant::fromValue(element);
    else if (c.pointerType == qMetaTypeId<ElementQPtr>())
        value = QVariant::fromValue(ElementQPtr(element.get()));
    else if (c.pointerType == -1)
        value = QStringLiteral("not an element");
    EXPECT_EQ(validator.CanValidate(value), c.canValidate);
    QString reason;
    // IsValid alone does not tell whether a value is an element: for the text, CanValidate is
    // false and yet IsValid is true with no reason. Ask CanValidate first.
    EXPECT_EQ(validator.IsValid(value, reason), c.valid);
    EXPECT_EQ(reason, QLatin1String(c.reason));
    // The check bites only in the cases that have an element; whether a missing one can be
    // repaired depends on acceptNull and is tested further down.
    EXPECT_FALSE(validator.CanRepair(value) && element) << "an element is never repaired";
}

// Run-time type ids of the two pointer types, shared and guarded, used as the third column of the
// table.
const int SHARED = qMetaTypeId<ElementSPtr>();
const int GUARDED = qMetaTypeId<ElementQPtr>();

// IMPORTEDMESH passes a validator for SEGMENT because derived types count. An empty pointer is
// fine while null is accepted and fails otherwise, and an invalid value is then refused with the
// same reason as an empty pointer.
INSTANTIATE_TEST_SUITE_P(
    Values, ElementValidatorTest,
    ::testing::Values(ValidatorCase{"Segment", "SEGMENT", SHARED, true, true, true, ""},
                      ValidatorCase{"DerivedMesh", "IMPORTEDMESH", GUARDED, true, true, true, ""},
                      ValidatorCase{"Node", "NODE", GUARDED, true, true, false, "Invalid element type."},
                      ValidatorCase{"EmptyGuarded", nullptr, GUARDED, true, true, true, ""},
                      ValidatorCase{"EmptyShared", nullptr, SHARED, false, true, false, "Element cannot be empty"},
                      ValidatorCase{"Nothing", nullptr, 0, false, true, false, "Element cannot be empty"},
                      ValidatorCase{"NotAnElement", nullptr, -1, false, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementTest, ValidatorRepairsNothingIntoTheDefaultPointerType)
{
    ElementVariantValidator validator;
    QVariant value;
    ASSERT_TRUE(validator.Repair(value));
    EXPECT_EQ(value.userType(), qMetaTypeId<ElementQPtr>());
    validator.SetDefaultPtrType(ElementVariantValidator::SHARED_POINTER_TYPE);
    // Reset because the first repair left a guarded pointer in it, and a value that holds a
    // pointer, even an empty one, is not repaired again.
    value = QVariant();
    ASSERT_TRUE(validator.Repair(value));
    EXPECT_EQ(value.userType(), qMetaTypeId<ElementSPtr>());
    EXPECT_FALSE(validator.CanRepair(QVariant::fromValue(ElementQPtr()))) << "an empty pointer is no missing value";
    validator.SetAcceptNull(false);
    value = QVariant();
    // With null refused, nothing can stand in for the missing value, so Repair fails and leaves
    // the variant invalid.
    EXPECT_FALSE(validator.Repair(value));
    EXPECT_FALSE(value.isValid());
}

TEST_F(ElementTest, ValidatorTypesMustBeRegistered)
{
    ElementVariantValidator validator(QStringLiteral("NODE"));
    quortest::ScopedLogCapture log;
    // All or nothing: SEGMENT is registered, but the unknown XYZ beside it makes the whole call
    // fail, and the earlier list with NODE stays.
    EXPECT_FALSE(validator.SetValidTypes({QStringLiteral("SEGMENT"), QStringLiteral("XYZ")}));
    EXPECT_EQ(log.Warnings(), QStringList{"SetValidTypes() - Invalid element type(XYZ) specified"});
    EXPECT_EQ(validator.GetValidTypes(), QStringList{"NODE"});
    log.Clear();
    // The constructor does not throw for an unknown type, unlike Element's. It logs two warnings
    // and leaves a validator with no valid types.
    const ElementVariantValidator unknown(QStringLiteral("XYZ"));
    EXPECT_EQ(log.Warnings(), (QStringList{"SetValidType() - Invalid element type(XYZ) specified",
                                           "ElementVariantValidator() - Could not set valid type."}));
    EXPECT_TRUE(unknown.GetValidTypes().isEmpty());
}

// ---- Property handler ----------------------------------------------------------------

TEST_F(ElementTest, HandlerShowsAnElementByNameAndAListByCount)
{
    const ModelingPropertyHandler handler;
    const int element = qMetaTypeId<ElementQPtr>();
    const int list = qMetaTypeId<ElementQList>();
    EXPECT_TRUE(handler.IsPropertyTypeSupported(element));
    EXPECT_TRUE(handler.IsPropertyTypeSupported(list));
    EXPECT_FALSE(handler.IsPropertyTypeSupported(QMetaType::QString));
    // Three different answers: 2 rows for an element, 0 for a list, which is supported but has no
    // rows, and -1 for a type the handler does not know.
    EXPECT_EQ(handler.GetSubPropertyCount(element), 2);
    EXPECT_EQ(handler.GetSubPropertyCount(list), 0);
    EXPECT_EQ(handler.GetSubPropertyCount(QMetaType::Double), -1);
    EXPECT_EQ(handler.GetSubPropertyName(element, 0), QStringLiteral("Name"));
    EXPECT_EQ(handler.GetSubPropertyName(element, 1), QStringLiteral("Type"));
    EXPECT_EQ(handler.GetSubPropertyType(element, 1), int(QMetaType::QString));
    EXPECT_FALSE(handler.IsSubPropertyEnabled(element, 0));

    ElementSPtr pelvis = Make("SEGMENT", "Pelvis");
    // The variant holds a guarded pointer, which does not keep the element alive; the last checks
    // of this test depend on that.
    const QVariant value = QVariant::fromValue(ElementQPtr(pelvis.get()));
    EXPECT_EQ(handler.GetText(value), QStringLiteral("Pelvis"));
    EXPECT_EQ(handler.GetSubPropertyValue(value, 0), QVariant(QStringLiteral("Pelvis")));
    EXPECT_EQ(handler.GetSubPropertyValue(value, 1), QVariant(QStringLiteral("SEGMENT")));
    const QVariant unchanged = handler.SetSubPropertyValue(value, 0, QStringLiteral("Hip"));
    EXPECT_EQ(unchanged.value<ElementQPtr>().data(), pelvis.get()) << "the rows cannot change the value";

    // The count includes empty entries: one element and two null pointers still read as 3.
    const ElementQList three{pelvis.get(), nullptr, nullptr};
    EXPECT_EQ(handler.GetText(QVariant::fromValue(three)), QStringLiteral("Group of 3 elements"));
    EXPECT_EQ(handler.GetText(QVariant::fromValue(ElementQList())), QStringLiteral("Group of 0 elements"));

    // Both owners have to let go, the scene and the test's own pointer. Only then is the object
    // destroyed and the guarded pointer inside the variant turns null, which the handler must show
    // as text instead of following it.
    m_Scene.reset();
    pelvis.reset();
    EXPECT_EQ(handler.GetText(value), QStringLiteral("[EMPTY]")) << "the element object is gone";
    EXPECT_EQ(handler.GetSubPropertyValue(value, 1), QVariant(QStringLiteral("[EMPTY]")));
}

} // namespace
