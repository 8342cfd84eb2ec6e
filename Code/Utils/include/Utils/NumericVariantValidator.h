#pragma once

#include <Utils/Approximation.h>
#include <Utils/Bound.h>
#include <Utils/DorvanException.h>
#include <Utils/VariantValidatorIF.h>

#include <QMetaType>
#include <QObject>
#include <QVariant>

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace dorvan {
namespace kel {
namespace utils {

// Keeps a number of type T (int, long, double or qulonglong) between bounds.
//
// Each side has an inner bound (minimum, maximum), set by the owner, and an outer one
// (no-minimum, no-maximum), the limit in force while no inner bound is given; the tighter
// of the two wins. Checks and repairs use only these effective bounds. A value held in a
// QVariant of another type is not this validator's concern (valid, not repairable); an
// empty QVariant counts as 0.
//
// Setters check the order of the bounds and throw DorvanException<std::invalid_argument>
// without changing anything; a check involving a NaN fails.
template <class T>
class NumericVariantValidator : public VariantValidatorIF
{
public:
    typedef types::Bound<types::MinType, T> Min;
    typedef types::Bound<types::MaxType, T> Max;

    NumericVariantValidator() = default;

    explicit NumericVariantValidator(Max max)
    {
        m_Maximum = max.value;
        m_MaximumSet = true;
    }

    explicit NumericVariantValidator(Min min)
    {
        m_Minimum = min.value;
        m_MinimumSet = true;
    }

    NumericVariantValidator(Min min, Max max, Min noMin, Max noMax)
    {
        Require(min.value <= max.value && noMin.value <= max.value && min.value <= noMax.value &&
                    noMin.value <= noMax.value,
                "Order is not valid.");
        StoreAll(min.value, max.value, noMin.value, noMax.value);
    }

    NumericVariantValidator(Min min, Max max, Min noMin)
    {
        Require(min.value <= max.value && noMin.value <= max.value, "Order is not valid.");
        StoreAll(min.value, max.value, noMin.value, m_NoMaximum);
    }

    NumericVariantValidator(Min min, Max max, Max noMax)
    {
        Require(min.value <= max.value && min.value <= noMax.value, "Order is not valid.");
        StoreAll(min.value, max.value, m_NoMinimum, noMax.value);
    }

    NumericVariantValidator(Min min, Max max)
    {
        Require(min.value <= max.value, "Order is not valid.");
        StoreAll(min.value, max.value, m_NoMinimum, m_NoMaximum);
    }

    // Starts from the defaults and applies the source's bounds through the setters, so
    // the copy holds the source's effective bounds as its inner ones.
    NumericVariantValidator(const NumericVariantValidator& other)
        : VariantValidatorIF()
    {
        SetNoMaximum(other.m_NoMaximum);
        SetNoMinimum(other.m_NoMinimum);
        SetMinimum(other.GetMinimum());
        SetMaximum(other.GetMaximum());
        m_MaximumSet = other.m_MaximumSet;
        m_MinimumSet = other.m_MinimumSet;
    }

    // Takes the four bounds and both flags as they are: a bound-by-bound copy through
    // the setters could refuse half-way and leave a mixture of both validators.
    virtual NumericVariantValidator& operator=(const NumericVariantValidator& other)
    {
        m_Maximum = other.m_Maximum;
        m_Minimum = other.m_Minimum;
        m_NoMaximum = other.m_NoMaximum;
        m_NoMinimum = other.m_NoMinimum;
        m_MaximumSet = other.m_MaximumSet;
        m_MinimumSet = other.m_MinimumSet;
        return *this;
    }

    // True when any of the four stored bounds differs by more than the framework's
    // default tolerance; the flags are not compared.
    virtual bool operator!=(const NumericVariantValidator& other) const
    {
        return !Same(m_Minimum, other.m_Minimum) || !Same(m_Maximum, other.m_Maximum) ||
               !Same(m_NoMaximum, other.m_NoMaximum) || !Same(m_NoMinimum, other.m_NoMinimum);
    }

    void SetMaximum(T x)
    {
        Require(x >= m_Minimum && x >= m_NoMinimum, "Order is invalid.");
        m_Maximum = x;
        m_MaximumSet = true;
    }

    void SetMinimum(T x)
    {
        Require(x <= m_Maximum && x <= m_NoMaximum, "Order is invalid.");
        m_Minimum = x;
        m_MinimumSet = true;
    }

    void SetMinMax(T min, T max)
    {
        Require(min <= max, "The minimum is greater than the maximum.");
        Require(min <= m_NoMaximum, "The minimum is greater than the no maximum.");
        Require(max >= m_NoMinimum, "The minimum is greater than the no maximum.");
        m_Minimum = min;
        m_Maximum = max;
        m_MinimumSet = true;
        m_MaximumSet = true;
    }

    // Also lowers the maximum to x; the maximum-set flag is not touched.
    void SetNoMaximum(T x)
    {
        Require(x >= m_Minimum && x >= m_NoMinimum, "Order is not valid");
        m_NoMaximum = x;
        if (x < m_Maximum)
            m_Maximum = x;
    }

    // Also raises the minimum to x; the minimum-set flag is not touched.
    void SetNoMinimum(T x)
    {
        Require(x <= m_Maximum && x <= m_NoMaximum, "Order is not valid");
        m_NoMinimum = x;
        if (x > m_Minimum)
            m_Minimum = x;
    }

    // Stores both outer limits; the inner bounds stay as they are.
    void SetNoMinNoMax(T noMin, T noMax)
    {
        Require(noMin <= noMax, "The minimum is greater than the maximum.");
        Require(noMin <= m_Maximum, "The minimum is greater than the no maximum.");
        Require(noMax >= m_Minimum, "The minimum is greater than the no maximum.");
        m_NoMinimum = noMin;
        m_NoMaximum = noMax;
    }

    void ClearMaximum()
    {
        SetMaximum(m_NoMaximum);
        m_MaximumSet = false;
    }

    void ClearMinimum()
    {
        SetMinimum(m_NoMinimum);
        m_MinimumSet = false;
    }

    // The effective bounds.
    T GetMaximum() const { return m_NoMaximum < m_Maximum ? m_NoMaximum : m_Maximum; }
    T GetMinimum() const { return m_NoMinimum > m_Minimum ? m_NoMinimum : m_Minimum; }
    T GetNoMaximum() const { return m_NoMaximum; }
    T GetNoMinimum() const { return m_NoMinimum; }
    bool MaximumBoundIsSet() const { return m_MaximumSet; }
    bool MinimumBoundIsSet() const { return m_MinimumSet; }

    bool CanValidate(const QVariant& value) const override
    {
        const QVariant::Type type = value.type();
        return type == QVariant::fromValue(T()).type() || type == QVariant::Invalid;
    }

    bool IsValid(const QVariant& value, QString& reason) const override
    {
        if (!CanValidate(value))
            return true;
        const T v = Read(value);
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

    // False only for a value of another type and for a NaN.
    bool CanRepair(const QVariant& value) const override
    {
        if (!CanValidate(value))
            return false;
        const T v = Read(value);
        return v > GetMaximum() || v < GetMinimum() || (v >= GetMinimum() && v <= GetMaximum());
    }

    bool Repair(QVariant& value) const override
    {
        if (!CanRepair(value))
            return false;
        T v = Read(value);
        if (v > GetMaximum())
            v = GetMaximum();
        else if (v < GetMinimum())
            v = GetMinimum();
        value = QVariant::fromValue<T>(v);
        return true;
    }

private:
    static T LargestValue() { return std::numeric_limits<T>::max(); }

    // The largest value negated; 0 for an unsigned type, where negating would wrap
    // around to 1 and make 0 invalid.
    static T DefaultLowerBound()
    {
        if (std::is_unsigned<T>::value)
            return T(0);
        return static_cast<T>(-LargestValue());
    }

    static void Require(bool ok, const char* message)
    {
        if (!ok)
            throw DorvanException<std::invalid_argument>(message);
    }

    static bool Same(T a, T b)
    {
        return approximation::AreEqual(static_cast<double>(a), static_cast<double>(b),
                                       approximation::GetDefaultTolerance<double>());
    }

    // The stored value when the type matches, else a conversion, 0 when it fails.
    static T Read(const QVariant& value) { return value.value<T>(); }

    void StoreAll(T min, T max, T noMin, T noMax)
    {
        m_Minimum = min;
        m_Maximum = max;
        m_NoMinimum = noMin;
        m_NoMaximum = noMax;
        m_MinimumSet = true;
        m_MaximumSet = true;
    }

    T m_Maximum = LargestValue();
    T m_Minimum = DefaultLowerBound();
    T m_NoMaximum = LargestValue();
    T m_NoMinimum = DefaultLowerBound();
    bool m_MaximumSet = false;
    bool m_MinimumSet = false;
};

// An interval of doubles; registered as a meta type so that it can be a property's value.
typedef NumericVariantValidator<double> DoubleVariantValidator;

} // namespace utils
} // namespace kel
} // namespace dorvan

Q_DECLARE_METATYPE(dorvan::kel::utils::DoubleVariantValidator)
