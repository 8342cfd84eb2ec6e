#include <Corvane/QuaternionToEulerBox.h>

#include "BoxInputs.h"
#include "VariantValues.h"

#include <System/BoxIO.h>

#include <cmath>

namespace dorvan {
namespace kel {
namespace corvane {

using system::BoxIO;

QuaternionToEulerBox::QuaternionToEulerBox()
{
    AddOutput(new BoxIO(0, QMetaType::Double, 3));
    AddInput(new BoxIO(0, QMetaType::QQuaternion, 1));
}

QuaternionToEulerBox::~QuaternionToEulerBox() = default;

void QuaternionToEulerBox::DoProcess()
{
    const QList<QVariant>* input = GetInputBuffer(0);
    if (!HasInput(input, INPUT_MISSING))
        return;
    const QQuaternion q = ToQuaternion(ValueAt(*input, 0));
    const float w = q.scalar();
    const float x = q.x();
    const float y = q.y();
    const float z = q.z();
    // The products in single precision, as the quaternion holds them; sums and angles in
    // double.
    const double sqw = w * w;
    const double sqx = x * x;
    const double sqy = y * y;
    const double sqz = z * z;
    const double unit = sqy + sqx + sqz + sqw;
    const double test = y * x + z * w;
    double heading = 0.0;
    double attitude = 0.0;
    double bank = 0.0;
    // Near attitude +-90 degrees heading and bank turn about one axis: the whole turn is
    // given to the heading.
    if (test > 0.499 * unit) {
        heading = 2.0f * std::atan2(x, w);
        attitude = 1.5707963;
    } else if (test < -0.499 * unit) {
        heading = -2.0f * std::atan2(x, w);
        attitude = -1.5707963;
    } else {
        heading = std::atan2(double(2 * y * w - 2 * x * z), sqx - sqy - sqz + sqw);
        attitude = std::asin(2.0 * test / unit);
        bank = std::atan2(double(2 * x * w - 2 * y * z), sqy - sqx - sqz + sqw);
    }
    QList<QVariant>* output = GetOutputBuffer(0);
    output->clear();
    output->append(heading);
    output->append(attitude);
    output->append(bank);
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
