/*
 * Checks that a quaternion in a QVariant has unit length and repairs it by normalizing. This
 * applies while the normalized flag is set, as it is at first; with the flag off, any quaternion
 * passes. Values of other types pass IsValid unchecked.
 */
#include <Utils/QuaternionVariantValidator.h>

#include "UnitLength.h"

#include <QObject>
#include <QQuaternion>

namespace dorvan {
namespace kel {
namespace utils {

struct QuaternionVariantValidatorImpl
{
    bool normalized = true;
};

namespace {
bool HoldsQuaternion(const QVariant& value) { return value.userType() == QMetaType::QQuaternion; }
} // namespace

QuaternionVariantValidator::QuaternionVariantValidator()
    : m_Impl(new QuaternionVariantValidatorImpl)
{
}

QuaternionVariantValidator::~QuaternionVariantValidator() = default;

bool QuaternionVariantValidator::GetNormalized() const { return m_Impl->normalized; }

void QuaternionVariantValidator::SetNormalized(bool normalized) { m_Impl->normalized = normalized; }

bool QuaternionVariantValidator::CanValidate(const QVariant& value) const { return HoldsQuaternion(value); }

bool QuaternionVariantValidator::IsValid(const QVariant& value, QString& reason) const
{
    if (!CanValidate(value) || !m_Impl->normalized)
        return true;
    if (HasUnitLength(value.value<QQuaternion>().length()))
        return true;
    reason = QObject::tr("Quaternion is not normalized.");
    return false;
}

bool QuaternionVariantValidator::CanRepair(const QVariant& value) const
{
    // A null value of another type is accepted only with the flag off.
    return HoldsQuaternion(value) || (value.isNull() && !m_Impl->normalized);
}

bool QuaternionVariantValidator::Repair(QVariant& value) const
{
    if (!CanRepair(value))
        return false;
    if (value.isNull() && !m_Impl->normalized) {
        // A default QQuaternion is the identity, (1, 0, 0, 0).
        value = QVariant::fromValue(QQuaternion());
        return true;
    }
    if (!HoldsQuaternion(value))
        return false;
    // There is no length rule to meet, so the value stays as it is and counts as repaired.
    if (!m_Impl->normalized)
        return true;
    QQuaternion quaternion = value.value<QQuaternion>();
    // Divides by the length: (0, 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8).
    quaternion.normalize();
    value = QVariant::fromValue(quaternion);
    return true;
}

} // namespace utils
} // namespace kel
} // namespace dorvan
