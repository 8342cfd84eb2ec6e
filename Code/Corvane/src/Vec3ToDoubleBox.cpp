/*
 * Unpacks the 3D vector on input 0 into three doubles on output 0, in the order x, y, z; when the
 * input is missing, the output keeps its earlier values.
 */
#include <Corvane/Vec3ToDoubleBox.h>

#include "BoxInputs.h"
#include "VariantValues.h"

#include <System/BoxIO.h>

namespace dorvan {
namespace kel {
namespace corvane {

using system::BoxIO;

Vec3ToDoubleBox::Vec3ToDoubleBox()
{
    AddOutput(new BoxIO(0, QMetaType::Double, 3));
    AddInput(new BoxIO(0, QMetaType::QVector3D, 1));
}

Vec3ToDoubleBox::~Vec3ToDoubleBox() = default;

void Vec3ToDoubleBox::DoProcess()
{
    const QList<QVariant>* input = GetInputBuffer(0);
    if (!HasInput(input, INPUT_MISSING))
        return;
    const QVector3D vector = ToVector3D(ValueAt(*input, 0));
    QList<QVariant>* output = GetOutputBuffer(0);
    // Each run must replace the last result, or a second run would leave six values where three
    // are declared.
    output->clear();
    output->append(double(vector.x()));
    output->append(double(vector.y()));
    output->append(double(vector.z()));
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
