/*
 * Offers one settable number on output 0; a mutex keeps SetValue and DoProcess from touching it at
 * the same time.
 */
#include <System/BoxIO.h>
#include <System/ConstBox.h>

#include <QMetaType>
#include <QMutexLocker>

namespace dorvan {
namespace kel {
namespace system {

ConstBox::ConstBox()
{
    AddOutput(new BoxIO(0, QMetaType::Double, 1));
}

ConstBox::~ConstBox() = default;

bool ConstBox::SetValue(double value)
{
    QMutexLocker lock(&m_Lock);
    m_Value = value;
    return true;
}

void ConstBox::DoProcess()
{
    QMutexLocker lock(&m_Lock);
    QList<QVariant>* output = GetOutputBuffer(0);
    if (output == nullptr)
        return;
    // Drops earlier contents, so the buffer ends up with exactly one value.
    output->clear();
    output->append(QVariant(m_Value));
}

} // namespace system
} // namespace kel
} // namespace dorvan
