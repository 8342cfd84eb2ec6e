/*
 * Checks validators that hold a number in a QVariant to a range, for int, long, double and
 * qulonglong. A validator has two pairs of bounds, minimum and maximum inside no-minimum and
 * no-maximum, and the tighter of each pair takes effect. One table covers validation and repair, a
 * second covers the setters from a common starting state, and single tests cover construction,
 * comparison, copying and storage in a QVariant. Refused bounds are recognised by the text of the
 * exception.
 */
#include <Utils/NumericVariantValidator.h>

#include <boost/make_shared.hpp>

#include "QtPrinters.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace utils = dorvan::kel::utils;
using utils::DoubleVariantValidator;
using utils::NumericVariantValidator;

// Every instance the framework's libraries compile, compiled in full here.
template class dorvan::kel::utils::NumericVariantValidator<int>;
template class dorvan::kel::utils::NumericVariantValidator<long>;
template class dorvan::kel::utils::NumericVariantValidator<double>;
template class dorvan::kel::utils::NumericVariantValidator<qulonglong>;

using valuestest::MessageOf;

namespace {

typedef NumericVariantValidator<int> IntValidator;
typedef NumericVariantValidator<long> LongValidator;
typedef NumericVariantValidator<qulonglong> ULongLongValidator;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// ---- Checks and repair, one table over the instances ---------------------------------

struct CheckCase
{
    const char* name;
    // A factory rather than a validator, so that instances of different number types fit one table
    // and each test builds its own.
    std::function<boost::shared_ptr<utils::VariantValidatorIF>()> make;
    QVariant value;
    bool valid;
    const char* reason; // the reason after IsValid, starting from "unchanged"
    bool canRepair;
    QVariant repaired; // the value after Repair (Repair returns canRepair)
};

class NumericCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(NumericCheckTest, ValidatesAndRepairs)
{
    const CheckCase& c = GetParam();
    const boost::shared_ptr<utils::VariantValidatorIF> validator = c.make();
    // A preset text makes it visible that IsValid leaves the reason alone when it accepts a value.
    QString reason = QStringLiteral("unchanged");
    EXPECT_EQ(validator->IsValid(c.value, reason), c.valid);
    EXPECT_EQ(reason, QString::fromLatin1(c.reason));
    EXPECT_EQ(validator->CanRepair(c.value), c.canRepair);
    // Repair changes its argument in place, and the test parameter is const, so it works on a
    // copy.
    QVariant value = c.value;
    EXPECT_EQ(validator->Repair(value), c.canRepair);
    // Compared apart from the value because QVariant's == converts between numeric types: an int 1
    // would pass for the double 1.0 that an empty value has to become.
    EXPECT_EQ(value.userType(), c.repaired.userType());
    // NaN is unequal to itself, so an untouched NaN has to be recognised with isnan.
    if (c.repaired.userType() == QMetaType::Double && std::isnan(c.repaired.toDouble()))
        EXPECT_TRUE(std::isnan(value.toDouble()));
    else
        EXPECT_EQ(value, c.repaired);
}

template <class T>
std::function<boost::shared_ptr<utils::VariantValidatorIF>()> Default()
{
    return [] { return boost::make_shared<NumericVariantValidator<T>>(); };
}

template <class T>
std::function<boost::shared_ptr<utils::VariantValidatorIF>()> Bounded(T min, T max)
{
    // The bounds are captured by value, since the factory runs long after Bounded() has returned.
    return [=] {
        return boost::make_shared<NumericVariantValidator<T>>(typename NumericVariantValidator<T>::Min(min),
                                                              typename NumericVariantValidator<T>::Max(max));
    };
}

const char* const ABOVE = "Value above acceptable maximum";
const char* const BELOW = "Value is below acceptable minimum";

// An out-of-range value moves to the nearest bound: 6 in 1..5 is reported as above and becomes 5.
// An empty variant is read as 0, falls below 1 and becomes 1 in the validator's own type. A value
// already in range counts as repairable and stays as it is. A variant of another type passes the
// check but is not repairable and keeps both type and value; an int given to a double validator is
// such a case, and a NaN is treated the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericCheckTest,
    ::testing::Values(
        CheckCase{"IntAnyValue", Default<int>(), QVariant(123456), true, "unchanged", true, QVariant(123456)},
        CheckCase{"IntLargest", Default<int>(), QVariant(INT_MAX), true, "unchanged", true, QVariant(INT_MAX)},
        // The default minimum is the largest int negated, one above the smallest int.
        CheckCase{"IntSmallestRepaired", Default<int>(), QVariant(INT_MIN), false, BELOW, true, QVariant(-INT_MAX)},
        CheckCase{"LongSmallestRepaired", Default<long>(), QVariant::fromValue(LONG_MIN), false, BELOW, true,
                  QVariant::fromValue(-LONG_MAX)},
        CheckCase{"LongFollowsItsWidth", Default<long>(), QVariant::fromValue(LONG_MAX), true, "unchanged", true,
                  QVariant::fromValue(LONG_MAX)},
        CheckCase{"DoubleLowest", Default<double>(), QVariant(-std::numeric_limits<double>::max()), true, "unchanged",
                  true, QVariant(-std::numeric_limits<double>::max())},
        CheckCase{"ULongLongZeroIsValid", Default<qulonglong>(), QVariant::fromValue(qulonglong(0)), true,
                  "unchanged", true, QVariant::fromValue(qulonglong(0))},
        CheckCase{"EmptyCountsAsZero", Bounded<int>(1, 5), QVariant(), false, BELOW, true, QVariant(1)},
        CheckCase{"EmptyDoubleRepairedToDouble", Bounded<double>(1, 5), QVariant(), false, BELOW, true,
                  QVariant(1.0)},
        CheckCase{"Above", Bounded<int>(1, 5), QVariant(6), false, ABOVE, true, QVariant(5)},
        CheckCase{"OnTheBound", Bounded<int>(1, 5), QVariant(5), true, "unchanged", true, QVariant(5)},
        CheckCase{"OtherTypeIsNotOurs", Bounded<double>(1, 5), QVariant(QStringLiteral("9")), true, "unchanged",
                  false, QVariant(QStringLiteral("9"))},
        CheckCase{"IntIsNotDouble", Bounded<double>(1, 5), QVariant(9), true, "unchanged", false, QVariant(9)},
        CheckCase{"NaNIsValidButNotRepairable", Bounded<double>(1, 5), QVariant(NaN), true, "unchanged", false,
                  QVariant(NaN)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Bounds ---------------------------------------------------------------------------

TEST(NumericVariantValidatorTest, OuterBoundsWinWhenTighter)
{
    IntValidator validator{IntValidator::Max(10)};
    validator.SetNoMaximum(5);
    EXPECT_EQ(validator.GetMaximum(), 5) << "SetNoMaximum lowers the maximum";
    // The call with 5 has overwritten the stored maximum. Had the 10 been kept, widening the outer
    // bound to 20 would bring it back here.
    validator.SetNoMaximum(20);
    EXPECT_EQ(validator.GetMaximum(), 5) << "and never raises it";
    EXPECT_EQ(validator.GetNoMaximum(), 20);

    IntValidator both{IntValidator::Min(0), IntValidator::Max(10)};
    // Unlike SetNoMaximum, this leaves the stored maximum of 10 alone; GetMaximum gives the
    // smaller of 10 and 5.
    both.SetNoMinNoMax(-5, 5);
    EXPECT_EQ(both.GetMaximum(), 5);
    EXPECT_FALSE(both != IntValidator(IntValidator::Min(0), IntValidator::Max(10), IntValidator::Min(-5),
                                      IntValidator::Max(5)))
        << "the inner maximum 10 stays stored";
    QString reason;
    // 7 lies within the inner maximum of 10 but above the outer 5, so the check must use the
    // effective bound.
    EXPECT_FALSE(both.IsValid(QVariant(7), reason));
    EXPECT_EQ(reason, ABOVE);

    // Accepted because the no-minimum 3 does not exceed the maximum 10. The effective minimum is
    // the larger of 0 and 3.
    IntValidator inner{IntValidator::Min(0), IntValidator::Max(10), IntValidator::Min(3), IntValidator::Max(20)};
    EXPECT_EQ(inner.GetMinimum(), 3) << "a minimum below the no-minimum is accepted; the no-minimum wins";
}

// One change to a validator in the common starting state, with everything its getters must give
// afterwards. For a refused change these are the starting values again.
struct SetterCase
{
    const char* name;
    std::function<void(IntValidator&)> change;
    const char* error; // empty: accepted
    // Effective bounds as the getters give them, so a minimum or maximum here may come from the
    // outer pair.
    int minimum, maximum, noMinimum, noMaximum;
    // Whether the inner bound counts as set; an outer bound alone does not raise these flags.
    bool minimumSet, maximumSet;
};

class NumericSetterTest : public ::testing::TestWithParam<SetterCase>
{
};

// Starting from minimum 0, maximum 10, no-minimum -100, no-maximum 100.
TEST_P(NumericSetterTest, ChecksOrderAndLeavesTheValidatorOnRefusal)
{
    const SetterCase& c = GetParam();
    IntValidator v{IntValidator::Min(0), IntValidator::Max(10), IntValidator::Min(-100), IntValidator::Max(100)};
    // An empty error text stands for an accepted change and is swapped for what MessageOf gives
    // when nothing is thrown.
    EXPECT_EQ(MessageOf([&] { c.change(v); }), *c.error ? c.error : "<no exception>");
    EXPECT_EQ(v.GetMinimum(), c.minimum);
    EXPECT_EQ(v.GetMaximum(), c.maximum);
    EXPECT_EQ(v.GetNoMinimum(), c.noMinimum);
    EXPECT_EQ(v.GetNoMaximum(), c.noMaximum);
    EXPECT_EQ(v.MinimumBoundIsSet(), c.minimumSet);
    EXPECT_EQ(v.MaximumBoundIsSet(), c.maximumSet);
}

// A change is refused when it would turn the order round, such as a maximum of -1 under the
// minimum 0 or a range from 101 over the no-maximum 100. SetNoMinimum(4) is accepted, as 4 is not
// above the maximum 10, and lifts the minimum from 0 to 4. SetNoMinNoMax(-5, 5) leaves the minimum
// at 0 and cuts the maximum to 5. Clearing an inner bound lets the outer one show through: the
// maximum becomes 100, or the minimum -100, and the flag drops.
INSTANTIATE_TEST_SUITE_P(
    Setters, NumericSetterTest,
    ::testing::Values(
        SetterCase{"SetMaximum", [](IntValidator& v) { v.SetMaximum(50); }, "", 0, 50, -100, 100, true, true},
        SetterCase{"SetMaximumBelowMinimum", [](IntValidator& v) { v.SetMaximum(-1); }, "Order is invalid.", 0, 10,
                   -100, 100, true, true},
        SetterCase{"SetMinimumAboveMaximum", [](IntValidator& v) { v.SetMinimum(11); }, "Order is invalid.", 0, 10,
                   -100, 100, true, true},
        SetterCase{"SetNoMinimumAboveMaximum", [](IntValidator& v) { v.SetNoMinimum(11); }, "Order is not valid", 0,
                   10, -100, 100, true, true},
        SetterCase{"SetNoMaximumBelowMinimum", [](IntValidator& v) { v.SetNoMaximum(-1); }, "Order is not valid", 0,
                   10, -100, 100, true, true},
        SetterCase{"SetNoMinimumRaisesMinimum", [](IntValidator& v) { v.SetNoMinimum(4); }, "", 4, 10, 4, 100, true,
                   true},
        SetterCase{"SetMinMax", [](IntValidator& v) { v.SetMinMax(-50, 50); }, "", -50, 50, -100, 100, true, true},
        SetterCase{"SetMinMaxReversed", [](IntValidator& v) { v.SetMinMax(3, 2); },
                   "The minimum is greater than the maximum.", 0, 10, -100, 100, true, true},
        SetterCase{"SetMinMaxAboveNoMaximum", [](IntValidator& v) { v.SetMinMax(101, 200); },
                   "The minimum is greater than the no maximum.", 0, 10, -100, 100, true, true},
        SetterCase{"SetMinMaxBelowNoMinimum", [](IntValidator& v) { v.SetMinMax(-300, -200); },
                   "The minimum is greater than the no maximum.", 0, 10, -100, 100, true, true},
        SetterCase{"SetNoMinNoMaxKeepsInner", [](IntValidator& v) { v.SetNoMinNoMax(-5, 5); }, "", 0, 5, -5, 5, true,
                   true},
        SetterCase{"SetNoMinNoMaxReversed", [](IntValidator& v) { v.SetNoMinNoMax(5, -5); },
                   "The minimum is greater than the maximum.", 0, 10, -100, 100, true, true},
        SetterCase{"SetNoMinNoMaxAboveMaximum", [](IntValidator& v) { v.SetNoMinNoMax(20, 30); },
                   "The minimum is greater than the no maximum.", 0, 10, -100, 100, true, true},
        SetterCase{"ClearMaximum", [](IntValidator& v) { v.ClearMaximum(); }, "", 0, 100, -100, 100, true, false},
        SetterCase{"ClearMinimum", [](IntValidator& v) { v.ClearMinimum(); }, "", -100, 10, -100, 100, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumericVariantValidatorTest, ConstructorsCheckOrder)
{
    typedef DoubleVariantValidator D;
    EXPECT_EQ(MessageOf([] { D(D::Min(2), D::Max(1)); }), "Order is not valid.");
    // The outer bounds are checked against the opposite inner ones: here the no-minimum 2 lies
    // above the maximum 1, and in the next line the no-maximum 1 lies below the minimum 2.
    EXPECT_EQ(MessageOf([] { D(D::Min(0), D::Max(1), D::Min(2)); }), "Order is not valid.");
    EXPECT_EQ(MessageOf([] { D(D::Min(2), D::Max(3), D::Max(1)); }), "Order is not valid.");
    EXPECT_EQ(MessageOf([] { D(D::Min(0), D::Max(1), D::Min(2), D::Max(5)); }), "Order is not valid.");
    // Every ordered comparison with NaN is false, so the order cannot be confirmed and the bounds
    // are refused.
    EXPECT_EQ(MessageOf([] { D(D::Min(NaN), D::Max(1)); }), "Order is not valid.");
    EXPECT_EQ(MessageOf([] { D(D::Min(0), D::Max(5), D::Min(-1), D::Max(6)); }), "<no exception>");

    // With one bound given, the other side keeps its default limit and its flag stays off.
    D onlyMax{D::Max(3)};
    EXPECT_TRUE(onlyMax.MaximumBoundIsSet());
    EXPECT_FALSE(onlyMax.MinimumBoundIsSet());
    EXPECT_EQ(onlyMax.GetMinimum(), -std::numeric_limits<double>::max());

    D nanBound;
    EXPECT_EQ(MessageOf([&] { nanBound.SetMaximum(NaN); }), "Order is invalid.");
    EXPECT_EQ(MessageOf([&] { nanBound.SetMinMax(NaN, 1); }), "The minimum is greater than the maximum.")
        << "a check involving a NaN fails";
}

TEST(NumericVariantValidatorTest, InequalityUsesTheTolerance)
{
    typedef DoubleVariantValidator D;
    // A difference of 0.000005 still counts as equal.
    EXPECT_FALSE(D(D::Max(1.0)) != D(D::Max(1.000005)));
    // The pair around zero rules out a purely relative tolerance, which would tell 0 from
    // 0.000001. The next line shows that 0.01 is already a difference.
    EXPECT_FALSE(D(D::Min(0.0)) != D(D::Min(0.000001)));
    EXPECT_TRUE(D(D::Min(0.0)) != D(D::Min(0.01)));
    // Setting the maximum to its default value changes the flag but not the bound, which leaves
    // the flag as the only difference.
    D flagsOnly;
    flagsOnly.SetMaximum(std::numeric_limits<double>::max());
    EXPECT_FALSE(flagsOnly != D()) << "flags are not compared";
}

TEST(NumericVariantValidatorTest, AssignmentCopiesEverythingAsItIs)
{
    // Bounds 5..10 over 0..3 would be refused half-way by a copy through the setters.
    IntValidator target{IntValidator::Min(0), IntValidator::Max(3)};
    // The effective maximum is 8, the smaller of 10 and 8, while the stored 10 has to be carried
    // over as well.
    const IntValidator source{IntValidator::Min(5), IntValidator::Max(10), IntValidator::Min(-1),
                              IntValidator::Max(8)};
    target = source;
    EXPECT_FALSE(target != source);
    EXPECT_EQ(target.GetMinimum(), 5);
    EXPECT_EQ(target.GetMaximum(), 8);
    EXPECT_EQ(target.GetNoMinimum(), -1);
    EXPECT_EQ(target.GetNoMaximum(), 8);

    // The target has both flags on from the first assignment, so this source, with both off, shows
    // that assignment also switches them off.
    IntValidator cleared{IntValidator::Min(1)};
    cleared.ClearMinimum();
    target = cleared;
    EXPECT_FALSE(target.MinimumBoundIsSet());
    EXPECT_FALSE(target.MaximumBoundIsSet());
    EXPECT_EQ(target.GetMaximum(), INT_MAX);
}

TEST(NumericVariantValidatorTest, CopyHoldsTheEffectiveBoundsAndTheFlags)
{
    // After SetNoMaximum(5) the maximum of 10 counts as 5, and that is what the copy must hold.
    // The minimum was never given, so its flag stays off in the copy too.
    IntValidator source{IntValidator::Max(10)};
    source.SetNoMaximum(5);
    const IntValidator copy(source);
    EXPECT_EQ(copy.GetMaximum(), 5);
    EXPECT_EQ(copy.GetNoMaximum(), 5);
    EXPECT_TRUE(copy.MaximumBoundIsSet());
    EXPECT_FALSE(copy.MinimumBoundIsSet());
    EXPECT_EQ(copy.GetMinimum(), -INT_MAX);

    // Braces are needed, since with parentheses this would declare a function. The minimum has to
    // be 0 here: negating the largest value, as the signed types do, would wrap round to 1 and
    // shut out zero.
    const ULongLongValidator unsignedCopy{ULongLongValidator()};
    EXPECT_EQ(unsignedCopy.GetMinimum(), 0u);
}

TEST(NumericVariantValidatorTest, DoubleValidatorIsAMetaType)
{
    typedef DoubleVariantValidator D;
    // Storing the validator and reading it back copies it, so both bounds have to survive the way
    // in and out.
    const QVariant held = QVariant::fromValue(D(D::Min(1.5), D::Max(2.5)));
    EXPECT_EQ(held.userType(), qMetaTypeId<D>());
    // The QByteArray makes this a comparison of the characters; two plain char pointers would be
    // compared by address.
    EXPECT_EQ(QMetaType::typeName(qMetaTypeId<D>()), QByteArray("dorvan::kel::utils::DoubleVariantValidator"));
    const D back = held.value<D>();
    EXPECT_EQ(back.GetMinimum(), 1.5);
    EXPECT_EQ(back.GetMaximum(), 2.5);
}

} // namespace
