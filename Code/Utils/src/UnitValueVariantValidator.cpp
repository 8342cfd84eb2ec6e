/*
 * Checks QVariants that hold a UnitValue against a range and clamps them into it. Two pairs of
 * bounds work together: minimum and maximum are the working range, noMinimum and noMaximum the
 * outer one, and the getters combine them into the narrower limits that IsValid and Repair use.
 * All typed bounds share one unit type, which the setters enforce before they store anything.
 * CanValidate comes before each judgement: IsValid lets through what it cannot compare, while
 * Repair refuses it.
 */
#include <Utils/UnitValueVariantValidator.h>

#include <Utils/DorvanException.h>

#include <QObject>

#include <limits>
#include <stdexcept>

namespace dorvan {
namespace kel {
namespace utils {

// A bound whose type is INVALID_UNITYPE counts as unset. The two flags record a minimum or maximum
// given explicitly; one merely taken over from noMinimum or noMaximum leaves them false.
struct UnitValueVariantValidatorImpl
{
    UnitValue maximum;
    UnitValue minimum;
    UnitValue noMaximum;
    UnitValue noMinimum;
    bool maximumSet = false;
    bool minimumSet = false;
};

namespace {

// Stands for "no limit", negated on the lower side, because numeric_limits<double>::min() is the
// smallest positive normal value and not the most negative one.
constexpr double LARGEST = std::numeric_limits<double>::max();

bool HasType(const UnitValue& value) { return value.GetType() != UnitValue::INVALID_UNITYPE; }

void Require(bool ok, const char* message)
{
    if (!ok)
        throw DorvanException<std::invalid_argument>(message);
}

const char* const TYPES_MUST_MATCH = "Types must be valid and the same for all the parameters";

} // namespace

// ---- Construction ---------------------------------------------------------------------

UnitValueVariantValidator::UnitValueVariantValidator()
    : m_Impl(new UnitValueVariantValidatorImpl)
{
}

// The delegated constructor has finished by the time the body runs, so a throw from here on still
// runs the destructor.
UnitValueVariantValidator::UnitValueVariantValidator(const Max& max)
    : UnitValueVariantValidator()
{
    Require(HasType(max.value), "Types must be valid.");
    SetMaximum(max.value);
}

UnitValueVariantValidator::UnitValueVariantValidator(const Min& min)
    : UnitValueVariantValidator()
{
    Require(HasType(min.value), "Types must be valid.");
    SetMinimum(min.value);
}

UnitValueVariantValidator::UnitValueVariantValidator(const Min& min, const Max& max, const Min& noMin,
                                                     const Max& noMax)
    : UnitValueVariantValidator()
{
    // No bound is set yet, so this only compares the four arguments with one another.
    Require(ValidateTypes(min.value, max.value, noMin.value, noMax.value), TYPES_MUST_MATCH);
    // These four comparisons are what the setters below will test, so none of them throws halfway.
    // A minimum below noMinimum is accepted: with -5 and 120 inside an outer range of 0 to 100,
    // both are stored as given, and the getters return 0 and 100.
    Require(min.value <= max.value && min.value <= noMax.value && noMin.value <= max.value &&
                noMin.value <= noMax.value,
            "Types and orders must be valid.");
    // The outer bounds go first, since their setters also fill or tighten minimum and maximum.
    // Called last, SetNoMinimum(0) would overwrite a stored minimum of -5.
    SetNoMinimum(noMin.value);
    SetNoMaximum(noMax.value);
    SetMinimum(min.value);
    SetMaximum(max.value);
}

UnitValueVariantValidator::UnitValueVariantValidator(const Min& min, const Max& max, const Min& noMin)
    : UnitValueVariantValidator()
{
    Require(ValidateTypes(min.value, max.value, noMin.value), TYPES_MUST_MATCH);
    Require(min.value <= max.value && noMin.value <= max.value, "Types and orders must be valid.");
    SetNoMinimum(noMin.value);
    SetMinimum(min.value);
    SetMaximum(max.value);
}

UnitValueVariantValidator::UnitValueVariantValidator(const Min& min, const Max& max, const Max& noMax)
    : UnitValueVariantValidator()
{
    Require(ValidateTypes(min.value, max.value, noMax.value), TYPES_MUST_MATCH);
    Require(min.value <= max.value && min.value <= noMax.value, "Types and orders must be valid.");
    SetNoMaximum(noMax.value);
    SetMinimum(min.value);
    SetMaximum(max.value);
}

UnitValueVariantValidator::UnitValueVariantValidator(const Min& min, const Max& max)
    : UnitValueVariantValidator()
{
    Require(ValidateTypes(min.value, max.value), TYPES_MUST_MATCH);
    Require(min.value <= max.value, "Types and order must be valid.");
    SetMinimum(min.value);
    SetMaximum(max.value);
}

UnitValueVariantValidator::~UnitValueVariantValidator() = default;

// ---- Checks of types and order --------------------------------------------------------

bool UnitValueVariantValidator::ValidateTypes(const UnitValue& a) const
{
    // An untyped value fails, while a typed one passes as long as no typed bound disagrees, so an
    // empty validator accepts every unit type.
    if (!HasType(a))
        return false;
    const UnitValue::UnitType type = a.GetType();
    for (const UnitValue* bound : {&m_Impl->minimum, &m_Impl->maximum, &m_Impl->noMinimum, &m_Impl->noMaximum}) {
        if (HasType(*bound) && bound->GetType() != type)
            return false;
    }
    return true;
}

bool UnitValueVariantValidator::ValidateTypes(const UnitValue& a, const UnitValue& b) const
{
    // The direct comparison is needed while no bound is set, when each value passes alone even if
    // their types differ.
    return ValidateTypes(a) && ValidateTypes(b) && a.GetType() == b.GetType();
}

bool UnitValueVariantValidator::ValidateTypes(const UnitValue& a, const UnitValue& b, const UnitValue& c) const
{
    // Sharing b between the two calls carries the type equality from a to c.
    return ValidateTypes(a, b) && ValidateTypes(b, c);
}

bool UnitValueVariantValidator::ValidateTypes(const UnitValue& a, const UnitValue& b, const UnitValue& c,
                                              const UnitValue& d) const
{
    return ValidateTypes(a, b, c) && ValidateTypes(c, d);
}

bool UnitValueVariantValidator::ValidateUpperOrder(const UnitValue& upper) const
{
    // Unset bounds impose nothing and equality is allowed. Only the lower bounds are consulted, so
    // a maximum above noMaximum gets through and is narrowed later by GetMaximum.
    return (!HasType(m_Impl->minimum) || upper >= m_Impl->minimum) &&
           (!HasType(m_Impl->noMinimum) || upper >= m_Impl->noMinimum);
}

bool UnitValueVariantValidator::ValidateLowerOrder(const UnitValue& lower) const
{
    return (!HasType(m_Impl->maximum) || lower <= m_Impl->maximum) &&
           (!HasType(m_Impl->noMaximum) || lower <= m_Impl->noMaximum);
}

bool UnitValueVariantValidator::ValidateOrder(const UnitValue& lower, const UnitValue& upper) const
{
    return lower <= upper;
}

UnitValue UnitValueVariantValidator::InValidatorType(double value) const
{
    // While no bound is typed, GetUnitType passes on INVALID_UNITYPE here.
    return UnitValue(value, GetUnitType(), false);
}

// ---- Setters --------------------------------------------------------------------------

void UnitValueVariantValidator::SetMaximum(const UnitValue& value)
{
    // Both checks precede the assignment, so a throw leaves the bounds unchanged. The type check
    // also covers the maximum being replaced, which means a setter cannot move a typed validator
    // to another unit type.
    Require(ValidateTypes(value), "The type is not valid.");
    Require(ValidateUpperOrder(value), "Order is not valid");
    m_Impl->maximum = value;
    m_Impl->maximumSet = true;
}

void UnitValueVariantValidator::SetMinimum(const UnitValue& value)
{
    Require(ValidateTypes(value), "The type is not valid.");
    Require(ValidateLowerOrder(value), "Order is not valid");
    m_Impl->minimum = value;
    m_Impl->minimumSet = true;
}

void UnitValueVariantValidator::SetNoMaximum(const UnitValue& value)
{
    Require(ValidateTypes(value), "The type is not valid.");
    Require(ValidateUpperOrder(value), "Order is not valid");
    m_Impl->noMaximum = value;
    // Keeps maximum within the new outer bound: with noMaximum 100, an unset maximum or one of 120
    // becomes 100, and 80 stays. maximumSet is left alone because the caller gave no maximum.
    if (!HasType(m_Impl->maximum) || m_Impl->maximum > value)
        m_Impl->maximum = value;
}

void UnitValueVariantValidator::SetNoMinimum(const UnitValue& value)
{
    Require(ValidateTypes(value), "The type is not valid.");
    Require(ValidateLowerOrder(value), "Order is not valid");
    m_Impl->noMinimum = value;
    if (!HasType(m_Impl->minimum) || m_Impl->minimum < value)
        m_Impl->minimum = value;
}

void UnitValueVariantValidator::SetMinMax(const UnitValue& min, const UnitValue& max)
{
    // The old minimum and maximum are not part of the order checks, as both are replaced together.
    // A range of 0 to 10 can thus move to 20 to 30, where SetMinimum(20) alone would throw against
    // the old maximum of 10.
    Require(ValidateTypes(min, max), "The type is not valid.");
    Require(ValidateOrder(min, max), "Order is not valid");
    Require(!HasType(m_Impl->noMaximum) || !(min > m_Impl->noMaximum),
            "Min value cannot be greater than the no max value.");
    Require(!HasType(m_Impl->noMinimum) || !(max < m_Impl->noMinimum),
            "Max value cannot be smaller than the no min value.");
    m_Impl->maximum = max;
    m_Impl->minimum = min;
    m_Impl->maximumSet = true;
    m_Impl->minimumSet = true;
}

void UnitValueVariantValidator::SetNoMinNoMax(const UnitValue& noMin, const UnitValue& noMax)
{
    Require(ValidateTypes(noMin, noMax), "The type is not valid.");
    Require(ValidateOrder(noMin, noMax), "Order is not valid");
    // The outer range must still touch the working range; whatever sticks out of it is cut off
    // below.
    Require(!HasType(m_Impl->maximum) || !(noMin > m_Impl->maximum), "Min value cannot be greater than the max value.");
    Require(!HasType(m_Impl->minimum) || !(noMax < m_Impl->minimum), "Max value cannot be smaller than the min value.");
    m_Impl->noMaximum = noMax;
    if (!HasType(m_Impl->maximum) || m_Impl->maximum > noMax)
        m_Impl->maximum = noMax;
    m_Impl->noMinimum = noMin;
    if (!HasType(m_Impl->minimum) || m_Impl->minimum < noMin)
        m_Impl->minimum = noMin;
}

void UnitValueVariantValidator::ClearMaximum()
{
    // The right side is evaluated before the assignment, so GetUnitType can still read the type
    // from the old maximum when that is the only typed bound. The cleared bound stays typed and
    // the validator keeps its unit type.
    m_Impl->maximum = ValidateTypes(m_Impl->noMaximum) ? m_Impl->noMaximum : InValidatorType(LARGEST);
}

void UnitValueVariantValidator::ClearMinimum()
{
    m_Impl->minimum = ValidateTypes(m_Impl->noMinimum) ? m_Impl->noMinimum : InValidatorType(-LARGEST);
}

// Only the outer bound is lifted; a maximum that was taken from it stays until it is changed
// itself.
void UnitValueVariantValidator::ClearNoMaximum() { m_Impl->noMaximum = InValidatorType(LARGEST); }

void UnitValueVariantValidator::ClearNoMinimum() { m_Impl->noMinimum = InValidatorType(-LARGEST); }

// ---- Getters --------------------------------------------------------------------------

UnitValue UnitValueVariantValidator::GetMaximum() const
{
    if (!HasType(m_Impl->maximum))
        return GetNoMaximum();
    // GetNoMaximum falls back to LARGEST in the validator's own type, so the comparison works
    // without an outer bound too. The smaller value wins: maximum 120 with noMaximum 100 gives
    // 100.
    const UnitValue noMaximum = GetNoMaximum();
    return noMaximum < m_Impl->maximum ? noMaximum : m_Impl->maximum;
}

UnitValue UnitValueVariantValidator::GetMinimum() const
{
    if (!HasType(m_Impl->minimum))
        return GetNoMinimum();
    const UnitValue noMinimum = GetNoMinimum();
    return m_Impl->minimum < noMinimum ? noMinimum : m_Impl->minimum;
}

UnitValue UnitValueVariantValidator::GetNoMaximum() const
{
    return HasType(m_Impl->noMaximum) ? m_Impl->noMaximum : InValidatorType(LARGEST);
}

UnitValue UnitValueVariantValidator::GetNoMinimum() const
{
    return HasType(m_Impl->noMinimum) ? m_Impl->noMinimum : InValidatorType(-LARGEST);
}

UnitValue::UnitType UnitValueVariantValidator::GetUnitType() const
{
    // The first typed bound is enough, since the setters keep all typed bounds on the same type.
    for (const UnitValue* bound : {&m_Impl->minimum, &m_Impl->maximum, &m_Impl->noMinimum, &m_Impl->noMaximum}) {
        if (HasType(*bound))
            return bound->GetType();
    }
    return UnitValue::INVALID_UNITYPE;
}

bool UnitValueVariantValidator::MaximumBoundIsSet() const { return m_Impl->maximumSet; }
bool UnitValueVariantValidator::MinimumBoundIsSet() const { return m_Impl->minimumSet; }
bool UnitValueVariantValidator::BoundsAreSet() const { return m_Impl->maximumSet && m_Impl->minimumSet; }

UnitValueVariantValidator& UnitValueVariantValidator::operator=(const UnitValueVariantValidator& other)
{
    // Copies the values into the existing m_Impl, so the two validators share no state. The bounds
    // need no checks, having passed them in the other validator, and may bring a different unit
    // type.
    if (&other != this) {
        m_Impl->maximum = other.m_Impl->maximum;
        m_Impl->minimum = other.m_Impl->minimum;
        m_Impl->noMaximum = other.m_Impl->noMaximum;
        m_Impl->noMinimum = other.m_Impl->noMinimum;
        m_Impl->maximumSet = other.m_Impl->maximumSet;
        m_Impl->minimumSet = other.m_Impl->minimumSet;
    }
    return *this;
}

bool UnitValueVariantValidator::operator!=(const UnitValueVariantValidator& other) const
{
    // The set flags are not compared, so an explicit maximum equals the same value taken over from
    // noMaximum.
    return m_Impl->maximum != other.m_Impl->maximum || m_Impl->minimum != other.m_Impl->minimum ||
           m_Impl->noMaximum != other.m_Impl->noMaximum || m_Impl->noMinimum != other.m_Impl->noMinimum;
}

// ---- Checks ---------------------------------------------------------------------------

bool UnitValueVariantValidator::CanValidate(const QVariant& value) const
{
    // The variant must hold exactly a UnitValue; one that is merely convertible is refused.
    if (value.userType() != qMetaTypeId<UnitValue>())
        return false;
    // A typed bound always passes against its siblings, so this is true only when no bound is set.
    // Without it, an empty validator would claim every typed value.
    if (!ValidateTypes(m_Impl->minimum) && !ValidateTypes(m_Impl->maximum) && !ValidateTypes(m_Impl->noMinimum) &&
        !ValidateTypes(m_Impl->noMaximum))
        return false;
    return ValidateTypes(value.value<UnitValue>());
}

bool UnitValueVariantValidator::IsValid(const QVariant& value, QString& reason) const
{
    // A value that cannot be compared counts as valid, and reason stays untouched.
    if (!CanValidate(value))
        return true;
    const UnitValue v = value.value<UnitValue>();
    // Strict comparisons make both limits inclusive.
    if (v > GetMaximum()) {
        reason = QObject::tr("Value above acceptable maximum");
        return false;
    }
    if (v < GetMinimum()) {
        reason = QObject::tr("Value is below acceptable minimum");
        return false;
    }
    return true;
}

bool UnitValueVariantValidator::CanRepair(const QVariant& value) const
{
    if (!value.isValid() || !CanValidate(value))
        return false;
    const UnitValue v = value.value<UnitValue>();
    const UnitValue maximum = GetMaximum();
    const UnitValue minimum = GetMinimum();
    // Values already in range count as repairable too, so true does not mean that a repair is
    // needed.
    return v > maximum || v < minimum || (v >= minimum && v <= maximum);
}

bool UnitValueVariantValidator::Repair(QVariant& value) const
{
    if (!CanRepair(value))
        return false;
    UnitValue v = value.value<UnitValue>();
    const UnitValue maximum = GetMaximum();
    const UnitValue minimum = GetMinimum();
    // With limits 0 and 8, 9 becomes 8, -3 becomes 0 and 5 stays. All three return true; on false
    // the variant is left as it was.
    if (v > maximum)
        v = maximum;
    else if (v < minimum)
        v = minimum;
    value = QVariant::fromValue(v);
    return true;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
