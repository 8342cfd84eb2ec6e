/*
 * Splits one input list into three outputs, so that element i of the input becomes the sole
 * element of output i.
 */
#include <System/BoxIO.h>
#include <System/DemuxBox.h>

#include <Utils/DorvanAssert.h>

#include <QMetaType>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

DemuxBox::DemuxBox()
{
    for (int i = 0; i < 3; ++i)
        AddOutput(new BoxIO(i, QMetaType::Double, 1));
    AddInput(new BoxIO(0, QMetaType::Double, 3));
}

DemuxBox::~DemuxBox() = default;

void DemuxBox::DoProcess()
{
    const QString where = QStringLiteral("DoProcess()");
    const QList<QVariant>* input = GetInputBuffer(0);
    // Without an input the outputs keep what they held.
    if (!DorvanAssert(input != nullptr, where, QStringLiteral("InputList cannot be null.")))
        return;
    for (int i = 0; i < 3; ++i) {
        QList<QVariant>* output = GetOutputBuffer(i);
        if (!DorvanAssert(output != nullptr, where, QStringLiteral("Output cannot be null.")))
            continue;
        output->clear();
        // Given two elements, outputs 0 and 1 receive them and output 2 gets an invalid QVariant,
        // so each still holds one entry. Elements after the third are ignored.
        output->append(i < input->size() ? input->at(i) : QVariant());
    }
}

} // namespace system
} // namespace kel
} // namespace dorvan
