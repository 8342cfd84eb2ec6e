/*
 * Logs the quaternion on input 0 through qDebug, one component a line, scalar first and then x, y,
 * z.
 */
#include <Corvane/PrintBox.h>

#include "BoxInputs.h"
#include "VariantValues.h"

#include <System/BoxIO.h>

#include <QtDebug>

namespace dorvan {
namespace kel {
namespace corvane {

using system::BoxIO;

PrintBox::PrintBox()
{
    AddInput(new BoxIO(0, 0, -1));
    SetAutoConfigure(true);
    SetFrequency(100);
}

PrintBox::~PrintBox() = default;

bool PrintBox::AutoConfigure(const BoxIO*)
{
    return true;
}

void PrintBox::DoProcess()
{
    const QList<QVariant>* input = GetInputBuffer(0);
    // When HasInput refuses the buffer, nothing is logged and ValueAt is not reached.
    if (!HasInput(input, INPUT_MISSING))
        return;
    const QQuaternion q = ToQuaternion(ValueAt(*input, 0));
    qDebug() << q.scalar();
    qDebug() << q.x();
    qDebug() << q.y();
    qDebug() << q.z();
}

} // namespace corvane
} // namespace kel
} // namespace dorvan
