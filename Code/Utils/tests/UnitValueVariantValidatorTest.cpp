/*
 * Checks the validator that keeps a UnitValue inside a QVariant between bounds of one unit type.
 * Two layers of bounds are involved, a minimum and maximum and an outer no-minimum and no-maximum,
 * and the getters report the tighter of the two on each side. Constructors and setters are tested
 * for the order of their type and order checks and for leaving the bounds alone on failure; the
 * check suite follows values through CanValidate, IsValid, CanRepair and Repair. Bounds given in
 * mixed units make sure that quantities are compared and not bare numbers.
 */
#include <Utils/UnitValueVariantValidator.h>

#include "QtPrinters.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace utils = dorvan::kel::utils;
using utils::UnitValue;
using utils::UnitValueVariantValidator;
typedef UnitValue U;
typedef UnitValueVariantValidator Validator;

using valuestest::MessageOf;
using valuestest::ExpectValue;

namespace {

// The validator works on variants, so this wraps a number and unit in one call and keeps the
// tables readable.
QVariant V(double value, U::Unit unit) { return QVariant::fromValue(UnitValue(value, unit)); }

// ---- Checks on a 1 m to 2 m validator ----------------------------------------------

struct CheckCase
{
    const char* name;
    QVariant value;
    bool canValidate;
    bool valid;
    // The expected text after IsValid. "given" means that the call left the caller's string alone.
    const char* reason;
    bool canRepair;
    // Differs from the input value just in the rows where Repair has to move it onto a bound.
    QVariant after; // after Repair
};

// An empty fixture; the validator is built inside the test so that no case can affect another.
class UnitValidatorCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(UnitValidatorCheckTest, ChecksAcrossUnits)
{
    const CheckCase& c = GetParam();
    const Validator validator(Validator::Min(UnitValue(1, U::METER)), Validator::Max(UnitValue(2, U::METER)));
    EXPECT_EQ(validator.GetUnitType(), U::LENGTH);
    EXPECT_EQ(validator.CanValidate(c.value), c.canValidate);
    // Preset to a marker, so the test can tell "no reason was written" from "an empty reason was
    // written".
    QString reason = QStringLiteral("given");
    EXPECT_EQ(validator.IsValid(c.value, reason), c.valid);
    EXPECT_EQ(reason, QString::fromLatin1(c.reason));
    EXPECT_EQ(validator.CanRepair(c.value), c.canRepair);
    QVariant value = c.value;
    // The return value means "this can be handled", not "this was changed": a value already inside
    // the bounds also gives true.
    EXPECT_EQ(validator.Repair(value), c.canRepair);
    // Fatal, because the comparisons below extract a UnitValue or compare variants directly and
    // need the types to agree first.
    ASSERT_EQ(value.userType(), c.after.userType());
    // Compares number and unit as stored, so a repair that silently turned 150 cm into 1.5 m would
    // be noticed.
    if (value.userType() == qMetaTypeId<UnitValue>())
        ExpectValue(value.value<UnitValue>(), c.after.value<UnitValue>().Get(U::INVALID_UNIT),
                    c.after.value<UnitValue>().GetUnit());
    else
        EXPECT_EQ(value, c.after);
}

// A value of another type is no concern of this validator: CanValidate and Repair say false, yet
// IsValid says true and the value stays untouched. Out-of-range values land on the bound and take
// its unit: 1 ft is 0.3048 m, below 1 m, and becomes 1 m. The bounds themselves belong to the
// range, so 2000 mm passes and keeps its millimetres.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitValidatorCheckTest,
    ::testing::Values(
        CheckCase{"CentimetersInside", V(150, U::CENTIMETER), true, true, "given", true, V(150, U::CENTIMETER)},
        CheckCase{"AboveRepairedToMaximum", V(2.5, U::METER), true, false, "Value above acceptable maximum", true,
                  V(2, U::METER)},
        CheckCase{"BelowInFeet", V(1, U::FOOT), true, false, "Value is below acceptable minimum", true,
                  V(1, U::METER)},
        CheckCase{"OnTheBoundInMillimeters", V(2000, U::MILLIMETER), true, true, "given", true,
                  V(2000, U::MILLIMETER)},
        CheckCase{"MassIsNotOurs", V(1.5, U::KILOGRAM), false, true, "given", false, V(1.5, U::KILOGRAM)},
        CheckCase{"PlainDoubleIsNotOurs", QVariant(1.5), false, true, "given", false, QVariant(1.5)},
        CheckCase{"EmptyIsNotOurs", QVariant(), false, true, "given", false, QVariant()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitValueVariantValidatorTest, WithoutATypedBoundNothingIsHandled)
{
    // The unit type comes from the bounds. Without one the validator declines even a good length,
    // and reading or clearing a maximum throws because there is no type to take a default unit
    // from.
    Validator validator;
    EXPECT_EQ(validator.GetUnitType(), U::INVALID_UNITYPE);
    EXPECT_FALSE(validator.CanValidate(V(1, U::METER)));
    EXPECT_FALSE(validator.BoundsAreSet());
    EXPECT_EQ(MessageOf([&] { validator.GetMaximum(); }), "Unit type cannot be invalid.");
    EXPECT_EQ(MessageOf([&] { validator.ClearMaximum(); }), "Unit type cannot be invalid.");
}

// ---- Constructors ---------------------------------------------------------------------

struct ConstructorCase
{
    const char* name;
    // Deferred, so that an exception from the constructor is thrown inside MessageOf and not
    // during test registration.
    std::function<void()> make;
    const char* error;
};

// Holds nothing; the validators live and die inside the callables.
class UnitValidatorConstructorTest : public ::testing::TestWithParam<ConstructorCase>
{
};

TEST_P(UnitValidatorConstructorTest, ChecksTypesBeforeOrder)
{
    // For the accepted case the table holds "<no exception>", the text MessageOf gives when
    // nothing was thrown.
    EXPECT_EQ(MessageOf(GetParam().make), GetParam().error);
}

// Minimum and maximum are distinct wrapper types, so the constructor is chosen by argument type:
// with three arguments, a trailing Min is the no-minimum and a trailing Max the no-maximum.
Validator::Min Min(double value, U::Unit unit) { return Validator::Min(UnitValue(value, unit)); }
Validator::Max Max(double value, U::Unit unit) { return Validator::Max(UnitValue(value, unit)); }

// The same constructor reports mixed types and bad order with different texts, which shows which
// check refused the arguments. Order is judged across units and layers: a no-minimum of 300 cm is
// 3 m, above the 2 m maximum, and a no-maximum of 50 cm is below the 1 m minimum. In the accepted
// case 0 ft and 4 yd (3.6576 m) enclose 1 m to 2 m.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitValidatorConstructorTest,
    ::testing::Values(
        ConstructorCase{"MaxWithoutType", [] { Validator v{Validator::Max(UnitValue())}; }, "Types must be valid."},
        ConstructorCase{"MinWithoutType", [] { Validator v{Validator::Min(UnitValue())}; }, "Types must be valid."},
        ConstructorCase{"LengthAndMass", [] { Validator v(Min(1, U::METER), Max(1, U::KILOGRAM)); },
                        "Types must be valid and the same for all the parameters"},
        ConstructorCase{"MinAboveMax", [] { Validator v(Min(3, U::METER), Max(2, U::METER)); },
                        "Types and order must be valid."},
        ConstructorCase{"ThreeMixedTypes",
                        [] { Validator v(Min(1, U::METER), Max(2, U::METER), Min(0, U::SECOND)); },
                        "Types must be valid and the same for all the parameters"},
        ConstructorCase{"ThreeNoMinAboveMax",
                        [] { Validator v(Min(1, U::METER), Max(2, U::METER), Min(300, U::CENTIMETER)); },
                        "Types and orders must be valid."},
        ConstructorCase{"ThreeMinAboveNoMax",
                        [] { Validator v(Min(1, U::METER), Max(2, U::METER), Max(50, U::CENTIMETER)); },
                        "Types and orders must be valid."},
        ConstructorCase{"FourOrder",
                        [] {
                            Validator v(Min(1, U::METER), Max(2, U::METER), Min(3, U::METER), Max(4, U::METER));
                        },
                        "Types and orders must be valid."},
        ConstructorCase{"FourTypes",
                        [] {
                            Validator v(Min(1, U::METER), Max(2, U::METER), Min(0, U::METER), Max(4, U::GRAM));
                        },
                        "Types must be valid and the same for all the parameters"},
        ConstructorCase{"FourAccepted",
                        [] {
                            Validator v(Min(1, U::METER), Max(2, U::METER), Min(0, U::FOOT), Max(4, U::YARD));
                        },
                        "<no exception>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitValueVariantValidatorTest, FourBoundsGiveTheTighterOnEachSide)
{
    // The effective minimum is the larger of 1 m and 150 cm, the effective maximum the smaller of
    // 5 m and 4 m. So 1.2 m is repaired although it lies above the plain minimum.
    const Validator validator(Min(1, U::METER), Max(5, U::METER), Min(150, U::CENTIMETER), Max(4, U::METER));
    EXPECT_TRUE(validator.BoundsAreSet());
    ExpectValue(validator.GetMinimum(), 150, U::CENTIMETER);
    ExpectValue(validator.GetMaximum(), 4, U::METER);
    QVariant value = V(1.2, U::METER);
    EXPECT_TRUE(validator.Repair(value));
    ExpectValue(value.value<UnitValue>(), 150, U::CENTIMETER); // the bound's number and unit
}

// ---- Setters --------------------------------------------------------------------------

struct SetterCase
{
    const char* name;
    // Receives the freshly built validator, so a row describes a single change to a known starting
    // state.
    std::function<void(Validator&)> change;
    // Empty when the change must succeed.
    const char* error;
    double minimum, maximum; // effective, in metres, afterwards
};

// Needs no members, since the start state is rebuilt for each row.
class UnitValidatorSetterTest : public ::testing::TestWithParam<SetterCase>
{
};

// Starting from minimum 0.5 m and maximum 3 m, no outer bounds.
TEST_P(UnitValidatorSetterTest, ChecksTypeAndOrder)
{
    const SetterCase& c = GetParam();
    Validator v(Min(0.5, U::METER), Max(3, U::METER));
    EXPECT_EQ(MessageOf([&] { c.change(v); }), *c.error ? c.error : "<no exception>");
    // Checked after refused changes too: a setter that throws must leave both bounds as they were,
    // 0.5 m and 3 m.
    EXPECT_DOUBLE_EQ(v.GetMinimum().Get(U::METER), c.minimum);
    EXPECT_DOUBLE_EQ(v.GetMaximum().Get(U::METER), c.maximum);
}

const double LARGEST = std::numeric_limits<double>::max();

// Outer bounds show through only where they are tighter. A no-maximum of 1 m lowers the effective
// 3 m to 1 m, while a no-minimum of 0.2 m leaves 0.5 m in force. A new outer bound may not cross
// the inner one on the other side: a no-maximum of 0.4 m would fall below the 0.5 m minimum and is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Setters, UnitValidatorSetterTest,
    ::testing::Values(
        SetterCase{"SetMaximumMass", [](Validator& v) { v.SetMaximum(UnitValue(1, U::KILOGRAM)); },
                   "The type is not valid.", 0.5, 3},
        SetterCase{"SetMaximumBelowMinimum", [](Validator& v) { v.SetMaximum(UnitValue(10, U::CENTIMETER)); },
                   "Order is not valid", 0.5, 3},
        SetterCase{"SetMinimumInInches", [](Validator& v) { v.SetMinimum(UnitValue(10, U::INCH)); }, "", 0.254, 3},
        SetterCase{"SetNoMaximumLowers", [](Validator& v) { v.SetNoMaximum(UnitValue(1, U::METER)); }, "", 0.5, 1},
        SetterCase{"SetNoMinimumKeeps", [](Validator& v) { v.SetNoMinimum(UnitValue(0.2, U::METER)); }, "", 0.5, 3},
        SetterCase{"SetNoMaximumBelowMinimum", [](Validator& v) { v.SetNoMaximum(UnitValue(0.4, U::METER)); },
                   "Order is not valid", 0.5, 3},
        SetterCase{"SetNoMinNoMaxLowersMaximum",
                   [](Validator& v) { v.SetNoMinNoMax(UnitValue(0, U::METER), UnitValue(1, U::METER)); }, "", 0.5, 1},
        SetterCase{"SetNoMinNoMaxRaisesMinimum",
                   [](Validator& v) { v.SetNoMinNoMax(UnitValue(0.8, U::METER), UnitValue(1, U::METER)); }, "", 0.8,
                   1},
        SetterCase{"SetNoMinNoMaxAboveMaximum",
                   [](Validator& v) { v.SetNoMinNoMax(UnitValue(4, U::METER), UnitValue(5, U::METER)); },
                   "Min value cannot be greater than the max value.", 0.5, 3},
        SetterCase{"SetNoMinNoMaxBelowMinimum",
                   [](Validator& v) { v.SetNoMinNoMax(UnitValue(0, U::METER), UnitValue(0.1, U::METER)); },
                   "Max value cannot be smaller than the min value.", 0.5, 3},
        SetterCase{"SetNoMinNoMaxMixedTypes",
                   [](Validator& v) { v.SetNoMinNoMax(UnitValue(0, U::METER), UnitValue(1, U::SECOND)); },
                   "The type is not valid.", 0.5, 3},
        SetterCase{"SetMinMaxReversed",
                   [](Validator& v) { v.SetMinMax(UnitValue(2, U::METER), UnitValue(1, U::METER)); },
                   "Order is not valid", 0.5, 3},
        SetterCase{"SetMinMax", [](Validator& v) { v.SetMinMax(UnitValue(1, U::FOOT), UnitValue(2, U::YARD)); }, "",
                   0.3048, 1.8288},
        SetterCase{"ClearNoMaximum", [](Validator& v) { v.ClearNoMaximum(); }, "", 0.5, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitValueVariantValidatorTest, SetMinMaxAgainstOuterBounds)
{
    Validator v(Min(0.5, U::METER), Max(3, U::METER), Min(0.2, U::METER), Max(4, U::METER));
    // Both pairs are in order by themselves, so the refusal comes from the outer bounds: 5 m is
    // above the no-maximum of 4 m, and 0.1 m is below the no-minimum of 0.2 m.
    EXPECT_EQ(MessageOf([&] { v.SetMinMax(UnitValue(5, U::METER), UnitValue(6, U::METER)); }),
              "Min value cannot be greater than the no max value.");
    EXPECT_EQ(MessageOf([&] { v.SetMinMax(UnitValue(0, U::METER), UnitValue(0.1, U::METER)); }),
              "Max value cannot be smaller than the no min value.");
    ExpectValue(v.GetMinimum(), 0.5, U::METER);
    ExpectValue(v.GetMaximum(), 3, U::METER);
}

TEST(UnitValueVariantValidatorTest, ClearingFallsBackToTheLargestDoubleInTheDefaultUnit)
{
    // The bounds are in centimetres and feet on purpose. The cleared bounds must come back in
    // metres, the default unit of the type, and not in the unit last set.
    Validator v(Min(50, U::CENTIMETER), Max(3, U::FOOT));
    v.SetMaximum(UnitValue(2, U::FOOT));
    v.ClearMaximum();
    EXPECT_TRUE(v.MaximumBoundIsSet()) << "clearing keeps the flag";
    ExpectValue(v.GetMaximum(), LARGEST, U::METER);
    v.ClearMinimum();
    ExpectValue(v.GetMinimum(), -LARGEST, U::METER);

    Validator outer(Min(1, U::METER), Max(2, U::METER), Max(5, U::METER));
    // With an outer bound present, clearing does not go to the largest double: the maximum takes
    // over the 5 m no-maximum, and keeps it after the no-maximum is cleared as well.
    outer.ClearMaximum();
    ExpectValue(outer.GetMaximum(), 5, U::METER); // the no-maximum, which has the type
    outer.ClearNoMaximum();
    ExpectValue(outer.GetNoMaximum(), LARGEST, U::METER);
    ExpectValue(outer.GetMaximum(), 5, U::METER); // the maximum stays
}

TEST(UnitValueVariantValidatorTest, AssignmentAndInequality)
{
    // The target starts as a mass validator with both bounds. Assignment must replace the unit
    // type and the set flags along with the bounds, or the old minimum would survive and kilograms
    // would still be accepted.
    Validator target(Min(1, U::KILOGRAM), Max(2, U::KILOGRAM));
    Validator source(Validator::Max(UnitValue(2, U::METER)));
    target = source;
    EXPECT_EQ(target.GetUnitType(), U::LENGTH);
    EXPECT_TRUE(target.MaximumBoundIsSet());
    EXPECT_FALSE(target.MinimumBoundIsSet());
    ExpectValue(target.GetMaximum(), 2, U::METER);
    EXPECT_FALSE(target.CanValidate(V(1, U::KILOGRAM)));

    Validator a(Min(1, U::METER), Max(2, U::METER), Min(0, U::METER), Max(3, U::METER));
    // The same four quantities as above in other units: 100 cm is 1 m, 2000 mm is 2 m and 0 ft is
    // 0 m.
    Validator b(Min(100, U::CENTIMETER), Max(2000, U::MILLIMETER), Min(0, U::FOOT), Max(3, U::METER));
    EXPECT_FALSE(a != b) << "bounds compare as quantities";
    // Changing a single bound is enough to make the two differ.
    b.SetMaximum(UnitValue(2.5, U::METER));
    EXPECT_TRUE(a != b);
}

} // namespace
