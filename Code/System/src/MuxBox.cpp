/*
 * Joins the first value of each of three inputs into one output list, in input order. The
 * constructor sets up the inputs and the output that DoProcess later fetches by index.
 */
#include <System/BoxIO.h>
#include <System/MuxBox.h>

#include <Utils/DorvanAssert.h>

#include <QMetaType>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

MuxBox::MuxBox()
{
    AddOutput(new BoxIO(0, QMetaType::Double, 3));
    for (int i = 0; i < 3; ++i)
        AddInput(new BoxIO(i, QMetaType::Double, 1));
}

MuxBox::~MuxBox() = default;

void MuxBox::DoProcess()
{
    const QString where = QStringLiteral("DoProcess()");
    const QList<QVariant>* inputs[3] = {GetInputBuffer(0), GetInputBuffer(1), GetInputBuffer(2)};
    bool complete = DorvanAssert(inputs[0] != nullptr, where, QStringLiteral("Input1 cannot be null."));
    // The assertion stands before "&& complete" so that each missing input is reported, not just
    // the first.
    complete = DorvanAssert(inputs[1] != nullptr, where, QStringLiteral("Input2 cannot be null.")) && complete;
    complete = DorvanAssert(inputs[2] != nullptr, where, QStringLiteral("Input3 cannot be null.")) && complete;
    QList<QVariant>* output = GetOutputBuffer(0);
    // A missing input is never read: the output keeps what it held.
    if (!DorvanAssert(output != nullptr, where, QStringLiteral("OutputList cannot be null.")) || !complete)
        return;
    output->clear();
    // An empty input adds an invalid QVariant to keep the positions fixed: [1.5], [] and [3.0,
    // 4.0] give [1.5, invalid, 3.0].
    for (const QList<QVariant>* input : inputs)
        output->append(input->isEmpty() ? QVariant() : input->first());
}

} // namespace system
} // namespace kel
} // namespace dorvan
