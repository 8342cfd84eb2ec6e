#pragma once

#include <System/SystemExport.h>

#include <QList>
#include <QVariant>

namespace dorvan {
namespace kel {
namespace system {

class BoxIF;
class BoxIO;

// Joins one output of a source box to one input of a target box. Building it makes the
// source's output list the target's input slot, so values are never copied along it.
// A closing connection has no target: it runs a sink, with the sink's input as its
// "source output". The connection owns none of what it points at.
class SYSTEM_EXPORT BoxConnection
{
public:
    BoxConnection(BoxIF* target, BoxIO* targetInput, BoxIF* source, BoxIO* sourceOutput);

    BoxConnection(const BoxConnection&) = delete;
    BoxConnection& operator=(const BoxConnection&) = delete;

    // Runs the source once and checks what it wrote against the source output's count and
    // type. The check never changes the values.
    bool Execute();

    BoxIF* GetTarget() const;
    BoxIO* GetTargetInput() const;
    BoxIF* GetSource() const;
    BoxIO* GetSourceOutput() const;
    // The source's frequency when the connection was built.
    int GetFrequency() const;
    QList<QVariant>* GetBuffer() const;
    // Whether the target is a sink (a box without outputs).
    bool EntersSink() const;

    // Empties the target's input slot when it still holds this connection's values, so that
    // the target never reads the list of a source that may be deleted later.
    void ReleaseTargetInput();

private:
    int m_Frequency;
    BoxIF* m_Target;
    BoxIF* m_Source;
    BoxIO* m_TargetInput;
    BoxIO* m_SourceOutput;
    QList<QVariant>* m_Buffer;
};

} // namespace system
} // namespace kel
} // namespace dorvan
