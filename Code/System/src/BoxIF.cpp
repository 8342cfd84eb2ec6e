#include <System/BoxIF.h>
#include <System/BoxIO.h>

#include <Utils/DorvanAssert.h>

#include <QVector>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

namespace {

const QString OUT_OF_RANGE = QStringLiteral("Index is out of range.");

template <class List>
bool InRange(const List& list, int index, const char* where)
{
    return DorvanAssert(index >= 0 && index < list.size(), QLatin1String(where), OUT_OF_RANGE);
}

} // namespace

class BoxIFImpl
{
public:
    QList<BoxIO*> m_Inputs;
    QList<BoxIO*> m_Outputs;
    QList<QList<QVariant>*> m_OutputBuffers;
    // One slot per input ever added; each points at a connected source's output list.
    QVector<QList<QVariant>*> m_InputBuffers;
    bool m_AutoConfigure = false;
    types::BoxStateTypes m_State = types::BOX_IDLE;
    int m_Frequency = -1;
};

BoxIF::BoxIF()
    : utils::ManagedObject<QString>(QStringLiteral("BoxIF"))
    , m_Impl(new BoxIFImpl)
{
}

BoxIF::~BoxIF()
{
    // Input slots belong to the connected sources and are left alone.
    qDeleteAll(m_Impl->m_Inputs);
    qDeleteAll(m_Impl->m_Outputs);
    qDeleteAll(m_Impl->m_OutputBuffers);
}

BoxIO* BoxIF::GetInput(int index)
{
    return InRange(m_Impl->m_Inputs, index, "GetInput()") ? m_Impl->m_Inputs.at(index) : nullptr;
}

BoxIO* BoxIF::GetOutput(int index)
{
    return InRange(m_Impl->m_Outputs, index, "GetOutput()") ? m_Impl->m_Outputs.at(index) : nullptr;
}

int BoxIF::GetNbInput() const { return m_Impl->m_Inputs.size(); }
int BoxIF::GetNbOutput() const { return m_Impl->m_Outputs.size(); }
int BoxIF::GetFrequency() const { return m_Impl->m_Frequency; }

bool BoxIF::SetFrequency(int frequency)
{
    // The scheduler divides 1000 by the frequency to get the run period in milliseconds:
    // 0 would divide by zero, and above 1000 the period would be 0.
    if (!DorvanAssert(frequency == -1 || (frequency >= 1 && frequency <= 1000), QStringLiteral("SetFrequency()"),
                      QStringLiteral("Frequency must be -1 or from 1 to 1000.")))
        return false;
    m_Impl->m_Frequency = frequency;
    return true;
}

bool BoxIF::IsAutoConfigure() { return m_Impl->m_AutoConfigure; }
types::BoxStateTypes BoxIF::GetState() { return m_Impl->m_State; }
bool BoxIF::AutoConfigure(const BoxIO*) { return false; }

bool BoxIF::AddInput(BoxIO* input)
{
    m_Impl->m_Inputs.append(input);
    m_Impl->m_InputBuffers.append(nullptr);
    return true;
}

bool BoxIF::AddOutput(BoxIO* output)
{
    m_Impl->m_Outputs.append(output);
    m_Impl->m_OutputBuffers.append(new QList<QVariant>);
    return true;
}

bool BoxIF::AddOutputBuffer(QList<QVariant>* buffer)
{
    m_Impl->m_OutputBuffers.append(buffer);
    return true;
}

bool BoxIF::RemoveInput(int index)
{
    if (!InRange(m_Impl->m_Inputs, index, "RemoveInput()"))
        return false;
    m_Impl->m_Inputs.removeAt(index);
    return true;
}

bool BoxIF::RemoveOutput(int index)
{
    if (!InRange(m_Impl->m_Outputs, index, "RemoveOutput()"))
        return false;
    m_Impl->m_Outputs.removeAt(index);
    return true;
}

QList<QVariant>* BoxIF::GetInputBuffer(int index)
{
    if (index < 0 || index >= m_Impl->m_InputBuffers.size())
        return nullptr;
    return m_Impl->m_InputBuffers.at(index);
}

QList<QVariant>* BoxIF::GetOutputBuffer(int index)
{
    return InRange(m_Impl->m_OutputBuffers, index, "GetOutputBuffer()") ? m_Impl->m_OutputBuffers.at(index) : nullptr;
}

void BoxIF::SetInputBuffer(int index, QList<QVariant>* buffer)
{
    // Slots never shrink, so a position below the number of inputs always has one.
    if (!InRange(m_Impl->m_Inputs, index, "SetInputBuffer()") || index >= m_Impl->m_InputBuffers.size())
        return;
    m_Impl->m_InputBuffers[index] = buffer;
}

bool BoxIF::SetAutoConfigure(bool on)
{
    m_Impl->m_AutoConfigure = on;
    return true;
}

} // namespace system
} // namespace kel
} // namespace dorvan
