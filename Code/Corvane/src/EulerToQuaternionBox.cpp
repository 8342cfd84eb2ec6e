/*
 * A processing box that turns three angles into one quaternion. The constructor declares inputs 0
 * to 2 and output 0, and DoProcess() reads the first value of each input as a double.
 */
#include <Corvane/EulerToQuaternionBox.h>

#include "BoxInputs.h"
#include "VariantValues.h"

#include <System/BoxIO.h>
#include <Utils/EulerAngle.h>

namespace dorvan {
namespace kel {
namespace corvane {

using system::BoxIO;
using utils::EulerAngle;

EulerToQuaternionBox::EulerToQuaternionBox()
{
    AddOutput(new BoxIO(0, QMetaType::QQuaternion, 1));
    for (int id = 0; id < 3; ++id)
        AddInput(new BoxIO(id, QMetaType::Double, 1));
}

EulerToQuaternionBox::~EulerToQuaternionBox() = default;

void EulerToQuaternionBox::DoProcess()
{
    const char* const messages[] = {"Input1 cannot be null.", "Input2 cannot be null.", "Input3 cannot be null."};
    double angles[3];
    for (int id = 0; id < 3; ++id) {
        const QList<QVariant>* input = GetInputBuffer(id);
        // Leaves before the output buffer is touched, so with an input missing its previous
        // content remains.
        if (!HasInput(input, messages[id]))
            return;
        angles[id] = ValueAt(*input, 0).toDouble();
    }
    const EulerAngle rotation(angles[0], angles[1], angles[2], EulerAngle::EC_ZXZ);
    QList<QVariant>* output = GetOutputBuffer(0);
    // Cleared first so that repeated runs leave exactly one value.
    output->clear();
    output->append(QVariant::fromValue(rotation.ToQuaternion()));
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
