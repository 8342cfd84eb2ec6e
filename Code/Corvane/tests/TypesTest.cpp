// Element types and properties: construction checks, the chain of inherited answers, and the
// refusals, with the registry of a started module as the chain's home.
#include "CorvaneTestSupport.h"

#include <Corvane/CorvaneConstants.h>
#include <Corvane/TypeMonitorIF.h>

#include <Utils/NumericVariantValidator.h>
#include <Utils/QuaternionVariantValidator.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

#include <functional>
#include <utility>
#include <vector>

using namespace corvanetest;
using namespace dorvan::kel::corvane;
namespace utils = dorvan::kel::utils;

namespace {

// Gives the tests below a started module, so the built-in types they derive from are already
// registered.
class ElementTypeTest : public StartedCorvane
{
protected:
    // Returns a reference to the registered type itself, so a change made through it shows in
    // later lookups: removing Mass from SEGMENT below alters what the next Registered call
    // answers.
    ElementType& Registered(const char* name) { return Module().GetElementTypeByName(QLatin1String(name)); }
};

TEST_F(ElementTypeTest, ConstructionRefusesEmptyTakenAndParentlessNames)
{
    // The braces matter: ElementType type(QString()) would declare a function, and nothing would
    // be constructed or thrown.
    EXPECT_EQ(Thrown<std::invalid_argument>([] { ElementType type{QString()}; }), "Element type name cannot be empty.");
    EXPECT_EQ(Thrown<std::invalid_argument>([] { ElementType type{QStringLiteral("BASE")}; }),
              "An element type named BASE already exists.");
    // LIMB is a free name, so the name check passes and the default-constructed parent, which is
    // invalid, is what gets refused.
    EXPECT_EQ(Thrown<std::invalid_argument>([] { ElementType type(QStringLiteral("LIMB"), ElementType()); }),
              "Parent of element type cannot be invalid.");
    // The name is checked before the parent.
    EXPECT_EQ(Thrown<std::invalid_argument>([] { ElementType type(QStringLiteral("NODE"), ElementType()); }),
              "An element type named NODE already exists.");
}

TEST_F(ElementTypeTest, AnOwnPropertyHidesTheAncestorsOneThatStaysListed)
{
    // The type is only constructed here, never registered; queries on it still reach the
    // registered ancestors.
    ElementType limb(QStringLiteral("LIMB"), Registered("BASE"));
    limb.AddProperty(ElementProperty(ElementProperty::PUBLIC_CLASS, QStringLiteral("Name"), QMetaType::QString,
                                     QStringLiteral("Limb"), 1, QString()));
    // Lookup by name starts at the asked type, so limb's own default wins over the one inherited
    // from BASE.
    EXPECT_EQ(limb.GetProperty(QStringLiteral("Name")).GetDefaultValue(), QVariant(QStringLiteral("Limb")));
    int names = 0;
    // Each comparison adds 0 or 1, so names counts the entries called Name. The result is 2,
    // limb's own and the inherited one: the list is not reduced to the visible properties.
    for (const ElementProperty& property : limb.GetPropertyList())
        names += property.GetName() == QLatin1String("Name");
    EXPECT_EQ(names, 2);
    // The first Name was accepted although BASE has one; the second is refused because limb now
    // holds that name itself. Only the type's own properties count for this check.
    EXPECT_EQ(Thrown<std::invalid_argument>([&] {
                  limb.AddProperty(ElementProperty(ElementProperty::PUBLIC_CLASS, QStringLiteral("Name"),
                                                   QMetaType::QString, QStringLiteral("Again"), 1, QString()));
              }),
              "Cannot add property Name: a property with that name already exists.");
    // The empty parentheses in the message are the name of a default-constructed property.
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { limb.AddProperty(ElementProperty()); }),
              "Cannot add an invalid property () to element type LIMB.");
    // Type and property are both invalid here; the message shows that the type is checked first.
    EXPECT_EQ(Thrown<std::logic_error>([] { ElementType().AddProperty(ElementProperty()); }),
              "Cannot add a property to an invalid element type.");
}

TEST_F(ElementTypeTest, RemovingAPropertyLeavesTheAncestorsOne)
{
    // IMPORTEDMESH merely inherits Mass, so this removal changes nothing and raises no error. The
    // property goes only when SEGMENT, which holds it, is asked to remove it, and then it is gone
    // for both types.
    Registered("IMPORTEDMESH").RemoveProperty(QStringLiteral("Mass"));
    EXPECT_TRUE(Registered("IMPORTEDMESH").IsProperty(QStringLiteral("Mass")));
    EXPECT_TRUE(Registered("SEGMENT").IsProperty(QStringLiteral("Mass")));
    Registered("SEGMENT").RemoveProperty(QStringLiteral("Mass"));
    EXPECT_FALSE(Registered("IMPORTEDMESH").IsProperty(QStringLiteral("Mass")));
    // Asking for an unknown name gives back an invalid property instead of throwing, so callers
    // have to test IsValid.
    EXPECT_FALSE(Registered("IMPORTEDMESH").GetProperty(QStringLiteral("Mass")).IsValid());
}

TEST_F(ElementTypeTest, StateNamesAreUniqueAlongTheChain)
{
    ElementType marker(QStringLiteral("MARKER"), Registered("REFFRAME"));
    // MARKER has no state of its own yet; the clash is with an inherited one. States are stricter
    // here than properties, where a type may repeat an ancestor's name.
    EXPECT_EQ(Thrown<std::invalid_argument>([&] {
                  marker.AddDefaultStateType(StateType(QStringLiteral("POSITION"), QMetaType::Double, 1.0, 0, QVariant()));
              }),
              "Element type already has a state type named POSITION");
    marker.AddDefaultStateType(StateType(QStringLiteral("VISIBLE"), QMetaType::Bool, 1.0, 1, true));
    // The list runs from the root down, so a state added to the asked type lands at the end.
    // Custom actions are listed the other way round, the asked type first.
    EXPECT_EQ(marker.GetDefaultStateTypes().last().GetName(), QStringLiteral("VISIBLE"));
    EXPECT_EQ(marker.GetDefaultStateTypes().first().GetName(), QStringLiteral("POSITION")) << "the root's come first";
    EXPECT_TRUE(marker.HasDefaultStateType(QStringLiteral("ORIENTATION")));
    // An empty name is answered with false, not refused with an exception.
    EXPECT_FALSE(marker.HasDefaultStateType(QString()));
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { marker.AddDefaultStateType(StateType()); }),
              "Cannot add an invalid state type.");
}

TEST_F(ElementTypeTest, IconsComeFromTheNearestTypeThatHasOne)
{
    ElementType bone(QStringLiteral("BONE"), Registered("SEGMENT"));
    // The icons are compared as rendered 16 by 16 images because QIcon has no equality operator.
    const QImage segment = Registered("SEGMENT").GetIcon().pixmap(16, 16).toImage();
    // Without this check the next comparison would also pass if neither type had an icon, since
    // two null images are equal.
    EXPECT_FALSE(segment.isNull());
    EXPECT_EQ(bone.GetIcon().pixmap(16, 16).toImage(), segment);
    // When no type up to the root has an icon, the answer is a null QIcon; the invalid type
    // answers the same way.
    EXPECT_TRUE(ElementType::Invalid.GetIcon().isNull());
    EXPECT_TRUE(Registered("BASE").GetIcon().isNull());
    EXPECT_EQ(Thrown<std::logic_error>([] { ElementType().SetIcon(QIcon()); }),
              "Cannot set icon on an invalid element type.");
}

// One question to IsDerivedFrom, asked of type about other, with the expected answer.
struct DerivationCase
{
    const char* type;
    // May be empty or name no registered type: it is passed on as a plain name, unlike type, which
    // is looked up.
    const char* other;
    bool derived;
};

class DerivationTest : public StartedCorvane, public ::testing::WithParamInterface<DerivationCase>
{
};

// A type derives from itself and from every ancestor, the root included.
TEST_P(DerivationTest, FollowsTheChainUpToTheRoot)
{
    const ElementType& type = Module().GetElementTypeByName(QLatin1String(GetParam().type));
    // The argument is a name and not a type, so XYZ, which is not registered, yields false and no
    // exception.
    EXPECT_EQ(type.IsDerivedFrom(QLatin1String(GetParam().other)), GetParam().derived);
}

// Derivation holds in one direction only: IMPORTEDMESH derives from SEGMENT, but SEGMENT does not
// derive from IMPORTEDMESH.
INSTANTIATE_TEST_SUITE_P(BuiltIn, DerivationTest,
                         ::testing::Values(DerivationCase{"IMPORTEDMESH", "SEGMENT", true},
                                           DerivationCase{"IMPORTEDMESH", "REFFRAME", true},
                                           DerivationCase{"IMPORTEDMESH", "BASE", true},
                                           DerivationCase{"SEGMENT", "SEGMENT", true},
                                           DerivationCase{"SEGMENT", "IMPORTEDMESH", false},
                                           DerivationCase{"NODE", "SEGMENT", false},
                                           DerivationCase{"FORCE", "REFFRAME", false},
                                           DerivationCase{"NODE", "", false}, DerivationCase{"NODE", "XYZ", false}),
                         [](const auto& info) {
                             // Builds names such as IMPORTEDMESH_SEGMENT, and NODE_Empty where
                             // other is the empty string. GoogleTest wants these names unique, so
                             // a pair may appear only once in the table.
                             return std::string(info.param.type) + "_" +
                                    (*info.param.other ? info.param.other : "Empty");
                         });

// Types registered in order, each naming its parent; the last one may close a ring.
struct ChainCase
{
    // Becomes part of the test's name, so it is limited to letters, digits and underscores.
    const char* name;
    std::vector<std::pair<const char*, const char*>> types; // name, parent
    const char* refusal;                                    // of the last registration; empty: accepted
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of ChainCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChainCase& chainCase, std::ostream* os)
{
    *os << chainCase.name;
}

class ParentChainTest : public StartedCorvane, public ::testing::WithParamInterface<ChainCase>
{
protected:
    // A parent not registered yet is named by a type of the test's own.
    ElementType Named(const QString& name, const QString& parent)
    {
        // An unregistered parent becomes a new type that has the name and no parent. For PONG with
        // parent PING, the PING made here knows nothing of PONG, so the ring can only be found by
        // following names through the registry.
        return ElementType(name, Module().IsValidElementType(parent) ? Module().GetElementTypeByName(parent)
                                                                      : ElementType(parent));
    }
};

// A chain of parents that comes back to a type is refused when the type is registered, so no
// inherited query can recurse until the stack ends.
TEST_P(ParentChainTest, ThatLeadsBackIsRefusedAtRegistration)
{
    const ChainCase& c = GetParam();
    // Registers all but the last type; these must go through without a refusal. For LOOP, the only
    // entry of its case, the loop does nothing.
    for (size_t i = 0; i + 1 < c.types.size(); ++i)
        Register(Named(QLatin1String(c.types[i].first), QLatin1String(c.types[i].second)));
    const QString last = QLatin1String(c.types.back().first);
    // Built outside the lambda, so that an exception from the constructor cannot be taken for the
    // refusal of the registration.
    const ElementType closing = Named(last, QLatin1String(c.types.back().second));
    const std::string thrown = Thrown<std::invalid_argument>([&] { Module().RegisterElementType(closing); });
    // Thrown yields the text "no exception" when nothing was thrown, which is what a case with an
    // empty refusal expects.
    EXPECT_EQ(thrown, *c.refusal ? std::string(c.refusal) : std::string("no exception"));
    // A refused type must not stay in the registry; an accepted one must be found there.
    EXPECT_EQ(Module().IsValidElementType(last), !*c.refusal);

    // Every inherited answer ends: at a root, or at a parent that is not registered.
    for (const auto& type : c.types) {
        // Skips the refused type itself. What remains of a broken ring, such as X and Y after Z
        // was refused, is still queried.
        if (!Module().IsValidElementType(QLatin1String(type.first)))
            continue;
        const ElementType& registered = Module().GetElementTypeByName(QLatin1String(type.first));
        try {
            // The accepted chain reaches BASE, which has Name, so the answer is true. In a refused
            // case the chain stops at a parent that is not registered, so false is expected, and
            // an invalid_argument is accepted as well.
            EXPECT_EQ(registered.IsProperty(QStringLiteral("Name")), !*c.refusal);
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(*c.refusal) << e.what();
        }
    }
}

// Only the last entry can close a ring, as the parent of the first is not registered yet. In
// ThreeInARing, X is accepted while Z is unknown, Y hangs below X, and Z with parent Y completes Z
// -> Y -> X -> Z. The message lists the path from the refused type upwards until its name comes
// back.
INSTANTIATE_TEST_SUITE_P(
    Chains, ParentChainTest,
    ::testing::Values(
        ChainCase{"OwnNameAsParent",
                  {{"LOOP", "LOOP"}},
                  "Element type LOOP cannot be registered: its chain of parents leads back to it (LOOP -> LOOP)."},
        ChainCase{"TwoNamingEachOther",
                  {{"PONG", "PING"}, {"PING", "PONG"}},
                  "Element type PING cannot be registered: its chain of parents leads back to it (PING -> PONG -> "
                  "PING)."},
        ChainCase{"ThreeInARing",
                  {{"X", "Z"}, {"Y", "X"}, {"Z", "Y"}},
                  "Element type Z cannot be registered: its chain of parents leads back to it (Z -> Y -> X -> Z)."},
        ChainCase{"DownFromABuiltInRoot", {{"LIMB", "SEGMENT"}, {"HAND", "LIMB"}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementTypeTest, MeshExportDependsOnTheNameAlone)
{
    // EYENODE answers false although its parent NODE answers true, so this is not an inherited
    // answer. The invalid type answers true as well.
    ElementType eye(QStringLiteral("EYENODE"), Registered("NODE"));
    EXPECT_FALSE(eye.IsMeshPropertyExportable());
    EXPECT_TRUE(Registered("NODE").IsMeshPropertyExportable());
    EXPECT_TRUE(ElementType().IsMeshPropertyExportable());
}

TEST_F(ElementTypeTest, MonitorsAndActionsListTheAskedTypeFirst)
{
    ElementType& group = Registered("GROUP");
    // The spy has to watch the registered object itself, since that is the one that emits the
    // signal.
    QSignalSpy spy(&group, &ElementType::MonitorRegistered);
    int made = 0;
    group.RegisterMonitor([&made] {
        ++made;
        return TypeMonitorSPtr(boost::make_shared<TypeMonitorIF>());
    });
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(group.IsMonitored());
    // Inheritance runs downwards only: a monitor registered at GROUP does not appear at its
    // ancestor BASE.
    EXPECT_EQ(Registered("BASE").GetMonitorFactories().size(), 0);
    EXPECT_EQ(Thrown<std::logic_error>([] { ElementType().RegisterMonitor(ElementType::TypeMonitorFactory()); }),
              "Cannot monitor and invalid element type.");

    // The two records differ in name and in stack behaviour, the two things by which a record is
    // later found for removal.
    ElementType::CustomAction own{QStringLiteral("Own"), [](Element*) { return nullptr; }, ElementType::STACKED};
    ElementType::CustomAction inherited{QStringLiteral("Inherited"), [](Element*) { return nullptr; },
                                        ElementType::NOT_STACKED};
    // BASE's action is registered before GROUP's own and still comes second in the list, so the
    // order follows the chain and not the time of registration.
    Registered("BASE").RegisterCustomActionFactory(inherited);
    group.RegisterCustomActionFactory(own);
    QStringList names;
    for (const ElementType::CustomAction& action : group.GetCustomActionFactories())
        names.append(action.name);
    EXPECT_EQ(names, (QStringList{"Own", "Inherited"}));
    // Records are told apart by name and stack behaviour, not by factory.
    group.UnregisterCustomActionFactory({QStringLiteral("Own"), {}, ElementType::NOT_STACKED});
    // Both records are still there, because Own was registered as STACKED and the request named
    // NOT_STACKED.
    EXPECT_EQ(group.GetCustomActionFactories().size(), 2);
    group.UnregisterCustomActionFactory({QStringLiteral("Own"), {}, ElementType::STACKED});
    // The record left is the one inherited from BASE.
    EXPECT_EQ(group.GetCustomActionFactories().size(), 1);
    EXPECT_TRUE(ElementType::Invalid.GetCustomActionFactories().isEmpty());
}

// ---- Properties ----------------------------------------------------------------------

struct PropertyRefusal
{
    const char* name;
    ElementProperty::PropertyClass cls;
    const char* property;
    // A QMetaType id; 0 is the id of no type and is refused as Invalid.
    int type;
    QVariant defaultValue;
    const char* message;
};

class PropertyRefusalTest : public StartedCorvane, public ::testing::WithParamInterface<PropertyRefusal>
{
};

TEST_P(PropertyRefusalTest, StopsAtTheFirstFailedCheck)
{
    const PropertyRefusal& c = GetParam();
    // The arguments go in as the row gives them, and the exact message tells which check stopped
    // the constructor.
    EXPECT_EQ(Thrown<std::invalid_argument>([&] {
                  ElementProperty(c.cls, QLatin1String(c.property), c.type, c.defaultValue, 0, QString());
              }),
              c.message);
}

// Each of the first rows mends one argument, so the next check becomes the first to fail:
// EverythingWrong stops at the class, NoName has a class but stops at the name, and so on. The
// last two differ in kind: a QUuid is never compatible with a QVector3D, while a string is, but
// this text does not convert. The numbers in 5QUuid and 9QVector3D are name lengths from the type
// names of GCC and Clang, so the expected text depends on the compiler.
INSTANTIATE_TEST_SUITE_P(
    Checks, PropertyRefusalTest,
    ::testing::Values(
        PropertyRefusal{"EverythingWrong", ElementProperty::INVALID_CLASS, "", 0, QVariant(),
                        "Property class cannot be INVALID_CLASS"},
        PropertyRefusal{"NoName", ElementProperty::PUBLIC_CLASS, "", 0, QVariant(), "_property name cannot be empty."},
        PropertyRefusal{"NoType", ElementProperty::PUBLIC_CLASS, "P", 0, QVariant(), "Property type cannot be Invalid."},
        PropertyRefusal{"NoDefault", ElementProperty::PUBLIC_CLASS, "P", QMetaType::Double, QVariant(),
                        "Default value must be valid."},
        PropertyRefusal{"IncompatibleDefault", ElementProperty::PUBLIC_CLASS, "P", QMetaType::QVector3D,
                        QVariant::fromValue(QUuid()), "Default value (5QUuid) is incompatible with property type (9QVector3D)"},
        PropertyRefusal{"DefaultThatDoesNotConvert", ElementProperty::PUBLIC_CLASS, "P", QMetaType::QVector3D,
                        QStringLiteral("not a vector"), "Failed to convert default value to property type."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementTypeTest, DefaultsAreHeldInThePropertysType)
{
    // The default is given as the int 1 although the property's type is Double.
    const ElementProperty ratio(ElementProperty::INTERNAL_CLASS, QStringLiteral("Ratio"), QMetaType::Double, 1, 0,
                                QStringLiteral("Ratio"));
    EXPECT_EQ(ratio.GetDefaultValue().userType(), int(QMetaType::Double));
    EXPECT_EQ(ratio.GetDefaultValue().toDouble(), 1.0);
    EXPECT_EQ(ratio.GetDisplayName(), QStringLiteral("Ratio"));
    // A default-constructed property can be queried, though the full constructor refuses the class
    // it reports.
    EXPECT_FALSE(ElementProperty().IsSerialized());
    EXPECT_EQ(ElementProperty().GetClass(), ElementProperty::INVALID_CLASS);
}

TEST_F(ElementTypeTest, AValidatorMustHandleAndAcceptTheDefault)
{
    ElementProperty mass(ElementProperty::PUBLIC_CLASS, QStringLiteral("Mass"), QMetaType::Double, 0.0, 0, QString());
    // The default 0.0 lies exactly on the lower bound and is accepted, so the bound is inclusive.
    const auto fromZero = boost::make_shared<utils::DoubleVariantValidator>(utils::DoubleVariantValidator::Min(0.0),
                                                                            utils::DoubleVariantValidator::Max(10.0));
    mass.SetValidator(fromZero);
    // The default 0.0 lies below the new minimum of 1.0. A validator has to fit the default
    // already held; the default is not moved to fit the validator.
    EXPECT_EQ(Thrown<std::invalid_argument>([&] {
                  mass.SetValidator(boost::make_shared<utils::DoubleVariantValidator>(
                      utils::DoubleVariantValidator::Min(1.0), utils::DoubleVariantValidator::Max(10.0)));
              }),
              "Validator is too restrictive: default value is invalid.");
    EXPECT_EQ(mass.GetValidator(), fromZero) << "the old validator stays";
    // This validator does not handle doubles at all, which gives a different message from a value
    // out of range. The d in it is the compiler's short type name for double.
    EXPECT_EQ(Thrown<std::invalid_argument>(
                  [&] { mass.SetValidator(boost::make_shared<utils::QuaternionVariantValidator>()); }),
              "Incompatible validator specified: cannot validate d variants.");
    // An empty pointer takes the validator away and is not checked against the default.
    mass.SetValidator(boost::shared_ptr<utils::VariantValidatorIF>());
    EXPECT_FALSE(mass.GetValidator());
}

struct CategoryCase
{
    const char* category;
    int priority;
};

// Needs no started module: a property and its category work without the registry.
class CategoryPriorityTest : public ::testing::TestWithParam<CategoryCase>
{
};

TEST_P(CategoryPriorityTest, RanksTheCategory)
{
    // The constructor's arguments only have to pass its checks; the priority comes from the
    // category set next.
    ElementProperty property(ElementProperty::PUBLIC_CLASS, QStringLiteral("P"), QMetaType::Double, 0.0, 0, QString());
    property.SetCategory(QLatin1String(GetParam().category));
    EXPECT_EQ(property.GetCategoryPriority(), GetParam().priority);
}

// Names are matched exactly, so "general" gets 0 where "General" gets 100. Others is a category
// with its own rank of 30, not the fallback for names that are not known; that is 0.
INSTANTIATE_TEST_SUITE_P(Categories, CategoryPriorityTest,
                         ::testing::Values(CategoryCase{"General", 100}, CategoryCase{"Internal", 95},
                                           CategoryCase{"Dynamics", 85}, CategoryCase{"Statistical Values", 50},
                                           CategoryCase{"Others", 30}, CategoryCase{"", 0},
                                           CategoryCase{"general", 0}));

} // namespace
