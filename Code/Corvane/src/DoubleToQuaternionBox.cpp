/*
 * Packs four doubles into one quaternion, narrowing them to float. Without input the output buffer
 * is left as it was.
 */
#include <Corvane/DoubleToQuaternionBox.h>

#include "BoxInputs.h"

#include <System/BoxIO.h>

#include <QQuaternion>

namespace dorvan {
namespace kel {
namespace corvane {

using system::BoxIO;

DoubleToQuaternionBox::DoubleToQuaternionBox()
{
    AddOutput(new BoxIO(0, QMetaType::QQuaternion, 1));
    AddInput(new BoxIO(0, QMetaType::Double, 4));
}

DoubleToQuaternionBox::~DoubleToQuaternionBox() = default;

void DoubleToQuaternionBox::DoProcess()
{
    const QList<QVariant>* input = GetInputBuffer(0);
    if (!HasInput(input, INPUT_MISSING))
        return;
    // Starts as the identity rotation, which is the output when the count is not four. The scalar
    // part comes first: 1, 0, 0, 0 also gives the identity.
    QQuaternion rotation;
    if (input->size() == 4)
        rotation = QQuaternion(float(input->at(0).toDouble()), float(input->at(1).toDouble()),
                               float(input->at(2).toDouble()), float(input->at(3).toDouble()));
    QList<QVariant>* output = GetOutputBuffer(0);
    output->clear();
    output->append(QVariant::fromValue(rotation));
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
