/*
 * Packs three doubles into one Euler angle in the ZXZ convention. A missing input buffer ends the
 * step with the output untouched, whereas a buffer of the wrong length still produces an angle.
 */
#include <Corvane/DoubleToEulerBox.h>

#include "BoxInputs.h"

#include <System/BoxIO.h>
#include <Utils/EulerAngle.h>

namespace dorvan {
namespace kel {
namespace corvane {

using system::BoxIO;
using utils::EulerAngle;

DoubleToEulerBox::DoubleToEulerBox()
{
    AddOutput(new BoxIO(0, qMetaTypeId<EulerAngle>(), 1));
    AddInput(new BoxIO(0, QMetaType::Double, 3));
}

DoubleToEulerBox::~DoubleToEulerBox() = default;

void DoubleToEulerBox::DoProcess()
{
    const QList<QVariant>* input = GetInputBuffer(0);
    if (!HasInput(input, INPUT_MISSING))
        return;
    EulerAngle angles(EulerAngle::EC_ZXZ);
    // The order is heading, attitude, bank; with any other count the angles stay as constructed.
    if (input->size() == 3) {
        angles.SetHeading(input->at(0).toDouble());
        angles.SetAttitude(input->at(1).toDouble());
        angles.SetBank(input->at(2).toDouble());
    }
    QList<QVariant>* output = GetOutputBuffer(0);
    output->clear();
    output->append(QVariant::fromValue(angles));
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
