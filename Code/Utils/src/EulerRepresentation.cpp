/*
 * Shows a quaternion property as three editable angles. Each call builds a temporary EulerAngle
 * from the quaternion, so no angles are kept between calls. Angles are radians inside and are
 * converted to or from propertydisplay::AngleUnit() at the edges. Index 0, 1 and 2 mean heading,
 * attitude and bank in the value, name and setter methods alike.
 */
#include "PropertyDisplay.h"

#include <Utils/EulerRepresentation.h>
#include <Utils/UnitValue.h>

#include <QMetaType>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

const int ANGLES = 3;

double InUnit(double radians, UnitValue::Unit unit)
{
    return UnitValue(radians, UnitValue::RADIAN).Get(unit);
}

} // namespace

EulerRepresentation::EulerRepresentation(const EulerAngle::Convention& convention)
    : m_Convention(convention)
{
}

EulerRepresentation::EulerRepresentation(const EulerRepresentation& other)
    : QuaternionRepresentation(other)
    , m_Convention(other.m_Convention)
{
}

EulerRepresentation& EulerRepresentation::operator=(const EulerRepresentation& other)
{
    m_Convention = other.m_Convention;
    return *this;
}

EulerRepresentation::~EulerRepresentation() = default;

// Returns the convention as it was given. If that is EC_USER, each EulerAngle built here resolves
// it anew, so a settings change shows at the next call, and the Quaternion format makes those
// calls throw.
EulerAngle::Convention EulerRepresentation::GetConvention() const
{
    return m_Convention;
}

int EulerRepresentation::GetSubPropertyCount() const
{
    return ANGLES;
}

QString EulerRepresentation::GetText(const QQuaternion& value) const
{
    const EulerAngle angle(value, m_Convention);
    const UnitValue::Unit unit = propertydisplay::AngleUnit();
    return propertydisplay::Bracketed({InUnit(angle.GetHeading(), unit), InUnit(angle.GetAttitude(), unit),
                                       InUnit(angle.GetBank(), unit)},
                                      propertydisplay::Decimals());
}

QVariant EulerRepresentation::GetSubPropertyValue(const QQuaternion& value, int index) const
{
    const EulerAngle angle(value, m_Convention);
    double radians = 0.0;
    switch (index) {
    case 0:
        radians = angle.GetHeading();
        break;
    case 1:
        radians = angle.GetAttitude();
        break;
    case 2:
        radians = angle.GetBank();
        break;
    default:
        return QVariant();
    }
    return InUnit(radians, propertydisplay::AngleUnit());
}

QString EulerRepresentation::GetSubPropertyName(int index) const
{
    const EulerAngle axes(m_Convention);
    switch (index) {
    case 0:
        return axes.GetHeadingText();
    case 1:
        return axes.GetAttitudeText();
    case 2:
        return axes.GetBankText();
    default:
        return QString();
    }
}

int EulerRepresentation::GetSubPropertyType(int) const
{
    return QMetaType::Double;
}

// Replaces one angle, keeps the other two and returns the new rotation; an index out of range
// returns the value unchanged. As only the quaternion survives, the angles may read back
// differently: with axes X, Y, Z, an attitude set to 100 degrees beside two zeros reads as 80,
// with heading and bank at 180 degrees, up to sign.
QVariant EulerRepresentation::SetSubPropertyValue(const QQuaternion& value, int index, const QVariant& subValue) const
{
    if (index < 0 || index >= ANGLES)
        return QVariant::fromValue(value);
    EulerAngle angle(value, m_Convention);
    // With degrees as the unit, 90 becomes about 1.5708.
    const double radians = UnitValue(subValue.toDouble(), propertydisplay::AngleUnit()).Get(UnitValue::RADIAN);
    if (index == 0)
        angle.SetHeading(radians);
    else if (index == 1)
        angle.SetAttitude(radians);
    else
        angle.SetBank(radians);
    return QVariant::fromValue(angle.ToQuaternion());
}

} // namespace utils
} // namespace kel
} // namespace dorvan
