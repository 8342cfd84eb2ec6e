/*
 * Packs three doubles into one float vector. Without input the output buffer keeps its earlier
 * content.
 */
#include <Corvane/DoubleToVec3Box.h>

#include "BoxInputs.h"

#include <System/BoxIO.h>

#include <QVector3D>

namespace dorvan {
namespace kel {
namespace corvane {

using system::BoxIO;

DoubleToVec3Box::DoubleToVec3Box()
{
    AddOutput(new BoxIO(0, QMetaType::QVector3D, 1));
    AddInput(new BoxIO(0, QMetaType::Double, 3));
}

DoubleToVec3Box::~DoubleToVec3Box() = default;

void DoubleToVec3Box::DoProcess()
{
    const QList<QVariant>* input = GetInputBuffer(0);
    if (!HasInput(input, INPUT_MISSING))
        return;
    // Starts as the zero vector, which is still sent out when the input does not hold exactly
    // three values.
    QVector3D vector;
    if (input->size() == 3)
        vector = QVector3D(float(input->at(0).toDouble()), float(input->at(1).toDouble()), float(input->at(2).toDouble()));
    QList<QVariant>* output = GetOutputBuffer(0);
    output->clear();
    output->append(QVariant::fromValue(vector));
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
