// The module as the kernel and its clients see it: identity, meta types, the type registry,
// the built-in types, the element-pointer conversions and the active scene.
#include "CorvaneTestSupport.h"

#include <Corvane/CorvaneConstants.h>
#include <Corvane/ElementStates.h>
#include <Corvane/SelectionManager.h>
#include <Corvane/StateArray.h>

#include <Utils/VariantRegistry.h>
#include <Utils/VariantValidatorIF.h>

#include <Evidence.h>
#include <LogCapture.h>

#include <QIcon>
#include <QSignalSpy>
#include <QUuid>

using namespace corvanetest;
using namespace dorvan::kel::corvane;
using dorvan::kel::system::ModuleIF;
using dorvan::kel::system::System;
namespace utils = dorvan::kel::utils;

namespace {

// Compared as a whole list with GetValidElementTypes(), so both the name order and the count
// matter. A type added to the module belongs here at its sorted place, and in the derived-type and
// type tables further down.
const QStringList BUILT_IN = {"BASE", "FORCE", "GROUP", "IMPORTEDMESH", "NODE", "REFFRAME", "SEGMENT"};

// No fixture starts the module here: all of these values must hold from the declaration alone.
TEST(CorvaneModuleTest, DeclaredOnLoadAsAServiceWithoutDependencies)
{
    QPointer<ModuleIF> module = System::GetInstance()->GetModuleByName(QStringLiteral("Corvane"));
    ASSERT_FALSE(module.isNull());
    EXPECT_EQ(module.data(), Corvane::s_Instance);
    EXPECT_EQ(module->GetType(), 1);
    EXPECT_EQ(module->GetName(), QStringLiteral("Corvane"));
    EXPECT_EQ(module->GetFeature(), QStringLiteral("Corvane"));
    EXPECT_EQ(module->GetDescription(), QStringLiteral("Human Corvane"));
    EXPECT_EQ(module->GetVersion().ToString(), QStringLiteral("1.0.21186"));
    EXPECT_TRUE(module->GetRequiredList().isEmpty());
    EXPECT_TRUE(module->GetUsedList().isEmpty());
}

// Signals are connected by their text, which spells the pointer types in the short
// namespace: both names must lead to one meta type, or a queued signal could not carry them.
TEST(CorvaneModuleTest, PointerTypesAreKnownUnderTheirFullAndShortNames)
{
    // Filling the table calls qMetaTypeId() for each row before any name is looked up. That call
    // can register a type under its declared name, but not under a second one, so the alias column
    // depends on a registration of its own. The StackBehaviour alias also drops the enclosing
    // ElementType.
    const struct
    {
        const char* full;
        const char* alias;
        int id;
    } types[] = {
        {"dorvan::kel::corvane::ElementQPtr", "kel::corvane::ElementQPtr", qMetaTypeId<ElementQPtr>()},
        {"dorvan::kel::corvane::ElementSPtr", "kel::corvane::ElementSPtr", qMetaTypeId<ElementSPtr>()},
        {"dorvan::kel::corvane::ElementSConstPtr", "kel::corvane::ElementSConstPtr", qMetaTypeId<ElementSConstPtr>()},
        {"dorvan::kel::corvane::ElementSList", "kel::corvane::ElementSList", qMetaTypeId<ElementSList>()},
        {"dorvan::kel::corvane::ElementSConstList", "kel::corvane::ElementSConstList", qMetaTypeId<ElementSConstList>()},
        {"dorvan::kel::corvane::ElementType::StackBehaviour", "kel::corvane::StackBehaviour",
         qMetaTypeId<ElementType::StackBehaviour>()},
        {"dorvan::kel::corvane::ElementStatesSPtr", "kel::corvane::ElementStatesSPtr", qMetaTypeId<ElementStatesSPtr>()},
        {"dorvan::kel::corvane::SceneSPtr", "kel::corvane::SceneSPtr", qMetaTypeId<SceneSPtr>()},
        {"dorvan::kel::corvane::SceneSConstPtr", "kel::corvane::SceneSConstPtr", qMetaTypeId<SceneSConstPtr>()},
        {"dorvan::kel::corvane::StateArraySPtr", "kel::corvane::StateArraySPtr", qMetaTypeId<StateArraySPtr>()},
        {"dorvan::kel::corvane::StateArraySConstPtr", "kel::corvane::StateArraySConstPtr",
         qMetaTypeId<StateArraySConstPtr>()},
    };
    for (const auto& type : types) {
        // Ids from QMetaType::User upwards belong to types registered at run time; a lower one
        // would be a Qt type or no type.
        EXPECT_GE(type.id, int(QMetaType::User)) << type.full;
        EXPECT_EQ(QMetaType::type(type.full), type.id) << type.full;
        // QMetaType::type() gives 0 for a name it does not know, so a missing alias fails here as
        // an unequal id.
        EXPECT_EQ(QMetaType::type(type.alias), type.id) << type.alias;
    }
    // These two are looked up by their full names only; no short name is expected of them.
    EXPECT_EQ(QMetaType::type("dorvan::kel::corvane::ElementStatesSConstPtr"), qMetaTypeId<ElementStatesSConstPtr>());
    EXPECT_EQ(QMetaType::type("dorvan::kel::corvane::ElementQList"), qMetaTypeId<ElementQList>());
}

TEST(CorvaneModuleTest, ElementListsIterateAsSequencesAndGuardedPointersReadAsObjects)
{
    // canConvert() is a question about the types, so an empty guarded pointer is enough to ask it.
    QVariant guarded = QVariant::fromValue(ElementQPtr());
    EXPECT_TRUE(guarded.canConvert<QObject*>());
    // Two empty pointers will do: only the number of entries is read back, never an element.
    const ElementSList list{ElementSPtr(), ElementSPtr()};
    const QVariant listValue = QVariant::fromValue(list);
    ASSERT_TRUE(listValue.canConvert<QVariantList>());
    EXPECT_EQ(listValue.value<QSequentialIterable>().size(), 2);
}

// ---- Started module ------------------------------------------------------------------

class CorvaneRegistryTest : public StartedCorvane
{
};

// Stops and starts the module through its ModuleIF pointer while the fixture has it running, and
// leaves it started again, as the fixture handed it over.
TEST_F(CorvaneRegistryTest, StartRegistersTheSevenBuiltInTypesAndStopRemovesThemForTheNextStart)
{
    EXPECT_EQ(Module().GetValidElementTypes(), BUILT_IN);
    QPointer<ModuleIF> module = System::GetInstance()->GetModuleByName(QStringLiteral("Corvane"));
    // Opened before the stop, so a warning from either the stop or the second start fails the
    // test.
    quortest::ScopedLogCapture log;
    ASSERT_TRUE(module->Stop());
    EXPECT_TRUE(Module().GetValidElementTypes().isEmpty());
    // Stopping takes back the pointer conversions as well as the element types. Later conversion
    // tests therefore depend on a started module.
    EXPECT_FALSE(utils::IsVariantConverterRegistered(qMetaTypeId<ElementSPtr>(), qMetaTypeId<ElementQPtr>()));
    ASSERT_TRUE(module->Start());
    EXPECT_EQ(Module().GetValidElementTypes(), BUILT_IN);
    EXPECT_TRUE(log.Warnings().isEmpty()) << log.Warnings().join('\n').toStdString();
}

// The lookup has two overloads that treat a missing name differently: the one on a mutable module
// throws, the one on a const module returns ElementType::Invalid.
TEST_F(CorvaneRegistryTest, LookupsOfMissingTypes)
{
    // The const reference is what selects the overload that does not throw; the same object is
    // reached through Module() for the other one.
    const Corvane& constModule = Module();
    try {
        Module().GetElementTypeByName(QString());
        // FAIL() returns from the test, so it is reached only when nothing was thrown. An
        // exception of another type passes the handler by and is reported by googletest as a
        // failure.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Empty element type name is invalid.");
    }
    try {
        Module().GetElementTypeByName(QStringLiteral("GROUPX"));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid element type name GROUPX.");
    }
    // Addresses are compared: the result has to be the one shared Invalid object, not merely a
    // type that is invalid too.
    EXPECT_EQ(&constModule.GetElementTypeByName(QString()), &ElementType::Invalid);
    EXPECT_EQ(&constModule.GetElementTypeByName(QStringLiteral("GROUPX")), &ElementType::Invalid);
    EXPECT_FALSE(Module().IsValidElementType(QString()));
    EXPECT_TRUE(Module().IsValidElementType(QStringLiteral("NODE")));
}

// Both refusals are exceptions, and neither may change the registry, which the list at the end
// confirms.
TEST_F(CorvaneRegistryTest, RegistrationRefusesInvalidTypesAndTakenNames)
{
    try {
        // A default-constructed ElementType counts as invalid, which makes it the shortest way to
        // this refusal.
        Module().RegisterElementType(ElementType());
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot register an invalid type.");
    }
    try {
        // The copy keeps the name GROUP, and the name alone is enough to be refused. Should the
        // lookup itself throw, its message would differ from the one expected below.
        ElementType copy = Module().GetElementTypeByName(QStringLiteral("GROUP"));
        Module().RegisterElementType(copy);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "An element type named GROUP already exists.");
    }
    // Unregistering an unknown name does nothing: it throws no exception and leaves the seven
    // types in place.
    Module().UnregisterElementType(QStringLiteral("NOSUCHTYPE"));
    EXPECT_EQ(Module().GetValidElementTypes(), BUILT_IN);
}

struct DerivedCase
{
    const char* base;
    // Descendants at any depth, sorted by name. IMPORTEDMESH, for one, is listed under SEGMENT,
    // REFFRAME and BASE alike.
    QStringList derived;
};

class DerivedTypesTest : public StartedCorvane, public ::testing::WithParamInterface<DerivedCase>
{
};

// The names are collected in the order the module returns them, so a change of order fails as
// surely as a missing type.
TEST_P(DerivedTypesTest, InNameOrderWithoutTheTypeItself)
{
    QStringList names;
    for (const ElementType& type : Module().GetElementTypeDerivedBy(QLatin1String(GetParam().base)))
        names.append(type.GetName());
    EXPECT_EQ(names, GetParam().derived);
}

// The last two rows hold the rule for an empty or unknown base: the answer is an empty list, the
// same as for a type without descendants, and not an exception.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, DerivedTypesTest,
    ::testing::Values(DerivedCase{"BASE", {"FORCE", "GROUP", "IMPORTEDMESH", "NODE", "REFFRAME", "SEGMENT"}},
                      DerivedCase{"REFFRAME", {"IMPORTEDMESH", "NODE", "SEGMENT"}},
                      DerivedCase{"SEGMENT", {"IMPORTEDMESH"}}, DerivedCase{"IMPORTEDMESH", {}},
                      DerivedCase{"NODE", {}}, DerivedCase{"", {}}, DerivedCase{"NOSUCHTYPE", {}}),
    [](const auto& info) {
        // googletest does not accept an empty test name, so the row with the empty base is given
        // one.
        const std::string name = info.param.base;
        return name.empty() ? std::string("Empty") : name;
    });

// ---- The built-in types --------------------------------------------------------------

struct TypeCase
{
    const char* name;
    // Empty for BASE, the root: its GetParent() still returns a type, one whose name is empty.
    const char* parent;
    // Whole chain, root first, each type's own properties in name order.
    QStringList properties;
    // In the order the type returns them, which is not alphabetical.
    QStringList states;
    bool monitored;
    // Resource path of the picture, or empty for a type without one.
    const char* icon;
};

class BuiltInTypeTest : public StartedCorvane, public ::testing::WithParamInterface<TypeCase>
{
};

// Reads one type through the registry and compares it with its row. Properties and states are
// gathered along the parent chain, so a change to an ancestor shows up in the rows of its
// descendants too.
TEST_P(BuiltInTypeTest, ChainPropertiesStatesMonitorsAndIcon)
{
    const TypeCase& c = GetParam();
    const ElementType& type = Module().GetElementTypeByName(QLatin1String(c.name));
    EXPECT_EQ(type.GetParent().GetName(), QLatin1String(c.parent));
    QStringList properties;
    for (const ElementProperty& property : type.GetPropertyList())
        properties.append(property.GetName());
    EXPECT_EQ(properties, c.properties);
    QStringList states;
    for (const StateType& state : type.GetDefaultStateTypes())
        states.append(state.GetName());
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(type.IsMonitored(), c.monitored);
    const QIcon expected(QLatin1String(c.icon));
    // An empty path makes a null QIcon, so this also checks that types without a picture have
    // none. It is an ASSERT because the pixels below are worth comparing only when both sides
    // agree.
    ASSERT_EQ(type.GetIcon().isNull(), expected.isNull());
    if (!expected.isNull()) {
        const QImage icon = type.GetIcon().pixmap(48, 48).toImage();
        // QIcon has no equality operator, so both icons are drawn at the same size and their
        // images compared.
        EXPECT_EQ(icon, expected.pixmap(48, 48).toImage());
        // A QIcon made from a file that cannot be read is not null, and two such icons would draw
        // the same nothing. Counting colours rules that match out.
        EXPECT_GT(quortest::DistinctColours(icon), 2) << "drawn, not blank";
        // Named after the type, since SEGMENT and IMPORTEDMESH show the same picture and would
        // otherwise share a label.
        quortest::KeepEvidence(icon.scaled(192, 192), QStringLiteral("icon-") + QLatin1String(c.name));
    }
}

const QStringList BASE_PROPERTIES = {"Name", "SystemBlock", "SystemID"};
// Sorted only within each level: Mass of SEGMENT follows SystemID of BASE because the root's
// properties come first. The initialiser reads BASE_PROPERTIES, so it has to stay below it.
const QStringList SEGMENT_PROPERTIES = BASE_PROPERTIES + QStringList{"CanAimAt", "CoMPosition", "CoMRatio", "Inertia",
                                                                      "KinematicChainBreaker", "Mass"};
// The order is relied on by index further down: 2 is ORIENTATION and 4 is COLLISION.
const QStringList FRAME_STATES = {"POSITION", "COM_ABS_POSITION", "ORIENTATION", "COLLISION_POSITION", "COLLISION"};

// The frame states enter at REFFRAME. GROUP and FORCE descend from BASE directly and so have none,
// while IMPORTEDMESH inherits them, along with the monitoring and the icon, by way of SEGMENT.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, BuiltInTypeTest,
    ::testing::Values(
        TypeCase{"BASE", "", BASE_PROPERTIES, {}, false, ""},
        TypeCase{"REFFRAME", "BASE", BASE_PROPERTIES, FRAME_STATES, false, ""},
        TypeCase{"SEGMENT", "REFFRAME", SEGMENT_PROPERTIES, FRAME_STATES, true,
                 ":/Corvane/ElementTypesIcons/Segment.png"},
        TypeCase{"IMPORTEDMESH", "SEGMENT",
                 SEGMENT_PROPERTIES + QStringList{"CalculateNormal", "CenterOnOrigin", "FrontVector", "ImportedFilePath",
                                                  "MergeMesh", "OriginalMeshName", "SimplificationRatio", "SmoothEdge",
                                                  "UnitType", "UpVector"},
                 FRAME_STATES, true, ":/Corvane/ElementTypesIcons/Segment.png"},
        TypeCase{"GROUP", "BASE", BASE_PROPERTIES + QStringList{"ElementList"}, {}, false,
                 ":/Corvane/ElementTypesIcons/Group.png"},
        TypeCase{"NODE", "REFFRAME", BASE_PROPERTIES + QStringList{"Rotation", "Segment", "Translation"}, FRAME_STATES,
                 false, ":/Corvane/ElementTypesIcons/Node.png"},
        TypeCase{"FORCE", "BASE", BASE_PROPERTIES + QStringList{"Location", "Magnitude", "RefFrame"}, {}, false,
                 ":/Corvane/ElementTypesIcons/Force.png"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PropertyCase
{
    const char* type;
    const char* property;
    ElementProperty::PropertyClass cls;
    // A QMetaType id: a constant for Qt's own types, one given at run time for the element
    // pointers and lists.
    int valueType;
    QVariant defaultValue;
    int priority;
    const char* category;
    bool validated;
};

class BuiltInPropertyTest : public StartedCorvane, public ::testing::WithParamInterface<PropertyCase>
{
};

// Looks the property up on the type that the row names and compares everything it says about
// itself, whether it is public or internal.
TEST_P(BuiltInPropertyTest, DescribesItsValues)
{
    const PropertyCase& c = GetParam();
    const ElementProperty property =
        Module().GetElementTypeByName(QLatin1String(c.type)).GetProperty(QLatin1String(c.property));
    ASSERT_TRUE(property.IsValid());
    EXPECT_EQ(property.GetClass(), c.cls);
    EXPECT_EQ(property.GetType(), c.valueType);
    // Needed beside the next check because QVariant compares numbers across types: an int 0 would
    // equal the 0.0 expected for Mass.
    EXPECT_EQ(property.GetDefaultValue().userType(), c.valueType) << "the default is held in the property's type";
    EXPECT_EQ(property.GetDefaultValue(), c.defaultValue);
    EXPECT_EQ(property.GetPriority(), c.priority);
    EXPECT_EQ(property.GetCategory(), QLatin1String(c.category));
    // Only the presence of a validator is compared here, not what it accepts.
    EXPECT_EQ(bool(property.GetValidator()), c.validated);
    EXPECT_TRUE(property.IsSerialized());
    EXPECT_FALSE(property.GetDescription().isEmpty());
}

const auto PUBLIC = ElementProperty::PUBLIC_CLASS;
const auto INTERNAL = ElementProperty::INTERNAL_CLASS;

// Wraps a vector so that it fits the defaultValue column.
QVariant V(float x, float y, float z)
{
    return QVariant::fromValue(QVector3D(x, y, z));
}

// A sample of the properties rather than the full set. NODE's Segment and FORCE's RefFrame share a
// value type and an empty default, yet only the first has a validator, so a validator belongs to
// the property and not to its type.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, BuiltInPropertyTest,
    ::testing::Values(
        PropertyCase{"BASE", "Name", PUBLIC, QMetaType::QString, QStringLiteral("Unnamed"), 100, "General", false},
        PropertyCase{"BASE", "SystemID", INTERNAL, QMetaType::QUuid, QVariant::fromValue(QUuid()), 0, "Internal", false},
        PropertyCase{"SEGMENT", "Mass", PUBLIC, QMetaType::Double, 0.0, 65, "Dynamics", true},
        PropertyCase{"SEGMENT", "Inertia", PUBLIC, QMetaType::QVector3D, V(0, 0, 0), 60, "Dynamics", true},
        PropertyCase{"SEGMENT", "CanAimAt", INTERNAL, QMetaType::Bool, false, 0, "Internal", false},
        PropertyCase{"IMPORTEDMESH", "UnitType", INTERNAL, QMetaType::QString, QStringLiteral("meter"), 0, "Internal",
                     false},
        PropertyCase{"IMPORTEDMESH", "SimplificationRatio", INTERNAL, QMetaType::Double, 1.0, 0, "Internal", false},
        PropertyCase{"IMPORTEDMESH", "UpVector", INTERNAL, QMetaType::QVector3D, V(0, 0, 1), 0, "Internal", false},
        PropertyCase{"GROUP", "ElementList", PUBLIC, qMetaTypeId<ElementQList>(), QVariant::fromValue(ElementQList()),
                     90, "General", false},
        PropertyCase{"NODE", "Segment", PUBLIC, qMetaTypeId<ElementQPtr>(), QVariant::fromValue(ElementQPtr()), 100,
                     "Dynamics", true},
        PropertyCase{"NODE", "Rotation", PUBLIC, QMetaType::QQuaternion, QVariant::fromValue(QQuaternion()), 54,
                     "Dynamics", true},
        PropertyCase{"FORCE", "RefFrame", PUBLIC, qMetaTypeId<ElementQPtr>(), QVariant::fromValue(ElementQPtr()), 40,
                     "Dynamics", false}),
    [](const auto& info) { return std::string(info.param.type) + "_" + info.param.property; });

// NODE stands for the frame types here; it gets its states from REFFRAME.
TEST_F(CorvaneRegistryTest, FrameStatesHoldOneFrameAtOneHertzAndOrientationsMustBeNormalised)
{
    const QList<StateType> states = Module().GetElementTypeByName(QStringLiteral("NODE")).GetDefaultStateTypes();
    // Guards the fixed indexes 2 and 4 used below.
    ASSERT_EQ(states.size(), 5);
    for (const StateType& state : states) {
        EXPECT_EQ(state.GetFrequency(), 1.0) << state.GetName().toStdString();
        EXPECT_EQ(state.GetDefaultSize(), 1) << state.GetName().toStdString();
    }
    EXPECT_EQ(states[2].GetType(), int(QMetaType::QQuaternion));
    // QQuaternion() is the identity (1, 0, 0, 0), so an orientation nobody has written means no
    // turn.
    EXPECT_EQ(states[2].GetDefaultValue().value<QQuaternion>(), QQuaternion());
    ASSERT_TRUE(states[2].GetValidator());
    QString reason;
    // A scalar part of 2 gives a quaternion of length 2. Its direction is that of the identity, so
    // it is refused for its length alone.
    EXPECT_FALSE(states[2].GetValidator()->IsValid(QVariant::fromValue(QQuaternion(2, 0, 0, 0)), reason));
    EXPECT_EQ(states[4].GetType(), int(QMetaType::Bool));
}

// A type's question about its parent goes to the registry at the moment it is asked.
TEST_F(CorvaneRegistryTest, AnUnregisteredParentMakesEveryWalkThroughItThrow)
{
    // A reference to the registered object, taken while the chain SEGMENT, REFFRAME, BASE is still
    // whole.
    ElementType& segment = Module().GetElementTypeByName(QStringLiteral("SEGMENT"));
    ElementProperty extra(ElementProperty::PUBLIC_CLASS, QStringLiteral("Extra"), QMetaType::Int, 4, 1, QString());
    // BASE is two steps above SEGMENT, so the new property is found only by walking through
    // REFFRAME.
    Module().GetElementTypeByName(QStringLiteral("BASE")).AddProperty(extra);
    EXPECT_TRUE(segment.IsProperty(QStringLiteral("Extra"))) << "a change to a registered ancestor is seen at once";
    // REFFRAME and SEGMENT stay registered. The walk from SEGMENT still gets to REFFRAME and fails
    // at the step after it.
    Module().UnregisterElementType(QStringLiteral("BASE"));
    try {
        // BASE has no states of its own to add, but the walk goes up to the root all the same and
        // asks for it by name.
        segment.GetDefaultStateTypes();
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid element type name BASE.");
    }
}

// ---- Conversions between the element pointer types -------------------------------------

TEST_F(CorvaneRegistryTest, ElementPointersConvertBothWaysAndAnEmptyResultIsASuccess)
{
    // The conversions tried here exist only while the module is started, which the fixture sees
    // to.
    const SceneSPtr scene = NewScene();
    const ElementSPtr element = scene->CreateElement(QStringLiteral("GROUP"), QUuid());
    QVariant guarded;
    ASSERT_TRUE(utils::ConvertVariant(QVariant::fromValue(element), qMetaTypeId<ElementQPtr>(), guarded));
    EXPECT_EQ(guarded.value<ElementQPtr>().data(), element.get());
    QVariant shared;
    // The way back starts from the guarded pointer and must arrive at the same element that the
    // shared pointer holds.
    ASSERT_TRUE(utils::ConvertVariant(guarded, qMetaTypeId<ElementSPtr>(), shared));
    EXPECT_EQ(shared.value<ElementSPtr>(), element);
    QVariant constShared;
    ASSERT_TRUE(utils::ConvertVariant(guarded, qMetaTypeId<ElementSConstPtr>(), constShared));
    EXPECT_EQ(constShared.value<ElementSConstPtr>().get(), element.get());

    QVariant empty;
    // The returned bool says that a conversion took place, not that it found an element: an empty
    // pointer converts to an empty pointer and still yields true.
    ASSERT_TRUE(utils::ConvertVariant(QVariant::fromValue(ElementQPtr()), qMetaTypeId<ElementSPtr>(), empty));
    EXPECT_FALSE(empty.value<ElementSPtr>());
}

// ---- Active scene ---------------------------------------------------------------------

TEST_F(CorvaneRegistryTest, ActiveSceneChangesAreAnnouncedOnce)
{
    // The signal is named by its text, with the short namespace, so this connection works only
    // with the signature spelt that way.
    QSignalSpy spy(&Module(), SIGNAL(ActiveSceneChanged(kel::corvane::SceneSPtr, kel::corvane::SceneSPtr)));
    ASSERT_TRUE(spy.isValid());
    const SceneSPtr scene = NewScene();
    quortest::ScopedLogCapture log;
    Module().SetActiveScene(scene);
    // Setting the scene that is already active is no change: no signal follows and, as the two
    // debug lines counted below show, no log entry.
    Module().SetActiveScene(scene);
    ASSERT_EQ(spy.count(), 1);
    // The first argument is the new scene, the second the one it replaces, which is empty on the
    // first change.
    EXPECT_EQ(spy[0][0].value<SceneSPtr>(), scene);
    EXPECT_FALSE(spy[0][1].value<SceneSPtr>());
    // Clearing the scene is announced like any other change, with the arguments the other way
    // round.
    Module().SetActiveScene(SceneSPtr());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy[1][0].value<SceneSPtr>());
    EXPECT_EQ(spy[1][1].value<SceneSPtr>(), scene);
    const QStringList debug = log.Texts(QtDebugMsg);
    ASSERT_EQ(debug.size(), 2);
    // Only the fixed parts of the text are compared, as the address between them differs from run
    // to run.
    EXPECT_TRUE(debug[0].startsWith(QStringLiteral("Active scene changing to 0x"))) << debug[0].toStdString();
    EXPECT_TRUE(debug[0].contains(QStringLiteral(" from:"))) << debug[0].toStdString();
}

// Reset, unlike Stop, leaves the registry filled: all seven types are still there with no new
// start.
TEST_F(CorvaneRegistryTest, ResetDropsTheSceneAndTheSelectionButKeepsTheTypes)
{
    Module().SetActiveScene(NewScene());
    Module().SetSelectionManager(boost::make_shared<SelectionManager>());
    QPointer<ModuleIF> module = System::GetInstance()->GetModuleByName(QStringLiteral("Corvane"));
    EXPECT_TRUE(module->Reset());
    EXPECT_FALSE(Module().GetActiveScene());
    EXPECT_FALSE(Module().GetSelectionManager());
    EXPECT_EQ(Module().GetValidElementTypes(), BUILT_IN);
}

} // namespace
