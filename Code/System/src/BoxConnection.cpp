/*
 * Links one output of a source box to one input of a target box by sharing the source's output
 * list, so no values are copied. The constructor looks the list up and puts its pointer into the
 * target's input slot. Execute runs the source and then checks what it left in the list, which the
 * target reads when its own turn comes. The list stays the property of the source box.
 */
#include <System/BoxConnection.h>
#include <System/BoxIF.h>
#include <System/BoxIO.h>

#include <Utils/DorvanAssert.h>

using dorvan::kel::utils::DorvanAssert;

namespace dorvan {
namespace kel {
namespace system {

BoxConnection::BoxConnection(BoxIF* target, BoxIO* targetInput, BoxIF* source, BoxIO* sourceOutput)
    : m_Frequency(source != nullptr ? source->GetFrequency() : -1)
    , m_Target(target)
    , m_Source(source)
    , m_TargetInput(targetInput)
    , m_SourceOutput(sourceOutput)
    , m_Buffer(nullptr)
{
    // A source without outputs is not asked for a list, as GetOutputBuffer would assert on the
    // index; m_Buffer then stays null.
    if (m_Source != nullptr && m_SourceOutput != nullptr && m_Source->GetNbOutput() > 0)
        m_Buffer = m_Source->GetOutputBuffer(m_SourceOutput->GetID());
    if (m_Target != nullptr && m_TargetInput != nullptr)
        m_Target->SetInputBuffer(m_TargetInput->GetID(), m_Buffer);
}

bool BoxConnection::Execute()
{
    const QString where = QStringLiteral("Execute()");
    m_Source->DoProcess();
    if (m_SourceOutput == nullptr)
        return DorvanAssert(false, where, QStringLiteral("Void output descriptor"));
    if (m_Buffer == nullptr && m_Source->GetNbOutput() > 0)
        return DorvanAssert(false, where, QStringLiteral("Void output buffer"));
    // A source without outputs (a sink run by its closing connection) has nothing to check.
    if (m_Buffer == nullptr)
        return true;
    const int expected = m_SourceOutput->GetNbElement();
    // -1 accepts any count; with 3 expected, a list of 2 fails.
    if (expected != -1 && m_Buffer->size() != expected)
        return DorvanAssert(false, where, QStringLiteral("Unexpected number of outputs"));
    const int typeId = m_SourceOutput->GetTypeID();
    // An empty list passes, whereas a type ID of 0 fails on the first value.
    for (const QVariant& value : qAsConst(*m_Buffer))
        if (typeId == 0 || value.userType() != typeId)
            return DorvanAssert(false, where, QStringLiteral("Invalid output data format"));
    return true;
}

BoxIF* BoxConnection::GetTarget() const { return m_Target; }
BoxIO* BoxConnection::GetTargetInput() const { return m_TargetInput; }
BoxIF* BoxConnection::GetSource() const { return m_Source; }
BoxIO* BoxConnection::GetSourceOutput() const { return m_SourceOutput; }
int BoxConnection::GetFrequency() const { return m_Frequency; }
QList<QVariant>* BoxConnection::GetBuffer() const { return m_Buffer; }
bool BoxConnection::EntersSink() const { return m_Target != nullptr && m_Target->GetNbOutput() == 0; }

void BoxConnection::ReleaseTargetInput()
{
    if (m_Target == nullptr || m_TargetInput == nullptr)
        return;
    const int slot = m_TargetInput->GetID();
    // Another connection may have filled this slot since, and its list must stay.
    if (m_Target->GetInputBuffer(slot) == m_Buffer)
        m_Target->SetInputBuffer(slot, nullptr);
}

} // namespace system
} // namespace kel
} // namespace dorvan
