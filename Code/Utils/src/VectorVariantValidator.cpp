/*
 * Checks QVector3D variants against two settings, a unit length requirement and a fixing method,
 * and repairs those that fail. Both settings live in the private implementation struct, and the
 * setters keep them compatible: unit length and the inertial method exclude each other, so
 * switching one on drops the other. IsValid applies the checks, CanRepair builds on it, and Repair
 * consults both before it changes the value in place. Variants of other types pass as valid and
 * stay untouched.
 */
#include <Utils/VectorVariantValidator.h>

#include "UnitLength.h"

#include <Utils/DorvanAssert.h>

#include <QObject>
#include <QVector3D>

#include <cmath>

namespace dorvan {
namespace kel {
namespace utils {

struct VectorVariantValidatorImpl
{
    bool normalized = false;
    VectorVariantValidator::FixingMethod method = VectorVariantValidator::NO_FIX;
};

namespace {

bool HoldsVector(const QVariant& value) { return value.userType() == QMetaType::QVector3D; }

bool HasNaN(const QVector3D& v) { return std::isnan(v.x()) || std::isnan(v.y()) || std::isnan(v.z()); }

// Comparisons with NaN are false, so a NaN component does not count as negative here and needs the
// separate HasNaN test.
bool HasNegative(const QVector3D& v) { return v.x() < 0.0f || v.y() < 0.0f || v.z() < 0.0f; }

// The principal moments of inertia of a real body: none exceeds the sum of the others.
bool SatisfiesTriangleInequalities(const QVector3D& v)
{
    // Equality is allowed: (1, 2, 3) passes because 3 <= 1 + 2, while (1, 1, 3) fails because 3 >
    // 2.
    const float x = v.x(), y = v.y(), z = v.z();
    return z <= x + y && x <= z + y && y <= z + x;
}

} // namespace

VectorVariantValidator::VectorVariantValidator(FixingMethod method)
    : m_Impl(new VectorVariantValidatorImpl)
{
    m_Impl->method = method;
}

VectorVariantValidator::~VectorVariantValidator() = default;

VectorVariantValidator::FixingMethod VectorVariantValidator::GetFixingMethod() const { return m_Impl->method; }

bool VectorVariantValidator::IsFixed() const { return m_Impl->method != NO_FIX; }

bool VectorVariantValidator::IsNormalized() const { return m_Impl->normalized; }

bool VectorVariantValidator::SetFixingMethod(FixingMethod method)
{
    // As unsigned, a negative value becomes very large, so one comparison refuses both ends of the
    // range. A refused method leaves the settings as they were.
    if (static_cast<unsigned>(method) > static_cast<unsigned>(INERTIAL_FIX)) {
        DorvanAssert(false, QStringLiteral("SetFixingMethod()"), QStringLiteral("Invalid fixing method."));
        return false;
    }
    m_Impl->method = method;
    // Both fields are updated before the assertion reports the conflict, so the settings are
    // consistent by then.
    if (method == INERTIAL_FIX && m_Impl->normalized) {
        m_Impl->normalized = false;
        DorvanAssert(false, QStringLiteral("VectorVariantValidator::SetFixingMethod"),
                     QStringLiteral("Setting the fixing method to inertial voids the normalized property. "
                                    "The normalized is now false."));
    }
    return true;
}

void VectorVariantValidator::SetNormalized(bool normalized)
{
    m_Impl->normalized = normalized;
    if (normalized && m_Impl->method == INERTIAL_FIX) {
        m_Impl->method = NO_FIX;
        DorvanAssert(false, QStringLiteral("VectorVariantValidator::SetNormalized"),
                     QStringLiteral("Setting the normalized property to true void the inertial fixing method. "
                                    "The method is now no fix."));
    }
}

bool VectorVariantValidator::CanValidate(const QVariant& value) const { return HoldsVector(value); }

bool VectorVariantValidator::IsValid(const QVariant& value, QString& reason) const
{
    if (!CanValidate(value))
        return true;
    const QVector3D v = value.value<QVector3D>();
    if (HasNaN(v))
        return false;
    if (m_Impl->normalized && !HasUnitLength(v.length())) {
        reason = QObject::tr("Vector is not normalized.");
        return false;
    }
    // Without a fixing method the signs and the inertia rule do not matter; only NaN and, if
    // requested, the length can fail a vector.
    if (m_Impl->method == NO_FIX)
        return true;
    if (HasNegative(v)) {
        reason += QObject::tr("A component is negative.");
        return false;
    }
    if (m_Impl->method == INERTIAL_FIX && !SatisfiesTriangleInequalities(v)) {
        reason += QObject::tr("Triangular inequalities are not valid: The principal moments of a real body satisfy "
                              "the triangle inequalities: the sum of any two moments is greater than or equal to "
                              "the third moment.");
        return false;
    }
    return true;
}

bool VectorVariantValidator::CanRepair(const QVariant& value) const
{
    QString ignored;
    // True also for a value that is not a vector, since IsValid accepts it; Repair then returns
    // early in the same way.
    if (IsValid(value, ignored))
        return true;
    if (!HoldsVector(value) && !value.isNull())
        return false;
    if (value.isNull() && m_Impl->normalized)
        return false;
    return true;
}

bool VectorVariantValidator::Repair(QVariant& value) const
{
    QString ignored;
    if (IsValid(value, ignored))
        return true;
    if (!CanRepair(value))
        return false;
    if (!HoldsVector(value))
        return false;
    QVector3D v = value.value<QVector3D>();
    DorvanAssert(!HasNaN(v), QStringLiteral("Repair()"), QStringLiteral("NaN found in vector."));
    // NaN must go first, as it would survive normalizing, fabs and std::max alike.
    for (int c = 0; c < 3; ++c) {
        if (std::isnan(v[c]))
            v[c] = 0.0f;
    }
    // Stored at once because NO_FIX changes nothing more and would otherwise lose the cleaned
    // components.
    value = QVariant::fromValue(v);
    if (m_Impl->normalized) {
        v.normalize();
        value = QVariant::fromValue(v);
        return true;
    }
    switch (m_Impl->method) {
    case NO_FIX: return true;
    // For (-1, 2, -3) the absolute method gives (1, 2, 3), the clamping one (0, 2, 0).
    case ABSOLUTE_FIX:
        value = QVariant::fromValue(QVector3D(std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())));
        return true;
    case CLAMP_FIX:
        value = QVariant::fromValue(QVector3D(std::max(v.x(), 0.0f), std::max(v.y(), 0.0f), std::max(v.z(), 0.0f)));
        return true;
    // No nearest valid vector is sought: the zero vector replaces the value, and it meets all
    // three inequalities.
    case INERTIAL_FIX: value = QVariant::fromValue(QVector3D()); return true;
    }
    return false;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
