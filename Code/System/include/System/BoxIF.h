#pragma once

#include <System/ManagedObject.h>
#include <System/SystemExport.h>

#include <Utils/SharedFromThis.h>

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace dorvan {
namespace kel {
namespace system {

namespace types {

// The state a box reports. Nothing in the framework sets it; a new box is idle.
enum BoxStateTypes
{
    BOX_IDLE = 0,
    BOX_RUNNING = 1,
    BOX_FAILED = 2
};

} // namespace types

class BoxIO;
class BoxIFImpl;

// One step of a dataflow computation: numbered inputs and outputs, and DoProcess, which
// reads the value lists of the inputs and refills those of the outputs.
//
// A derived box creates its descriptors in its constructor, numbering inputs and outputs
// from 0 in the order it adds them (AddOutput gives each output its value list). DoProcess
// reads input i through GetInputBuffer(i), which is none while the input is unconnected,
// and writes output j by clearing GetOutputBuffer(j) and appending values of the output's
// type id. The box owns its descriptors and output lists; an input slot is the output list
// of the box connected to it, never owned.
//
// Every box reports "BoxIF" from GetType(); its kind is the factory key it was created under.
class SYSTEM_EXPORT BoxIF : public utils::ManagedObject<QString>, public utils::SharedFromThis<BoxIF>
{
public:
    BoxIF();
    ~BoxIF() override;

    BoxIF(const BoxIF&) = delete;
    BoxIF& operator=(const BoxIF&) = delete;

    // None (and a warning) for a position outside the list.
    BoxIO* GetInput(int index);
    BoxIO* GetOutput(int index);
    int GetNbInput() const;
    int GetNbOutput() const;

    // Runs per second wanted: -1 (on every scheduler tick) or 1 to 1000.
    int GetFrequency() const;
    // Refuses (false, a warning) any other value.
    bool SetFrequency(int frequency);

    bool IsAutoConfigure();
    types::BoxStateTypes GetState();

    // Asked, while auto-configuration is on, whether an output of another type may be
    // connected to one of this box's inputs; true accepts. The base refuses.
    virtual bool AutoConfigure(const BoxIO* offered);
    virtual void DoProcess() = 0;

protected:
    // The box takes ownership of the descriptor (and, for an output, gets a new value list).
    bool AddInput(BoxIO* input);
    bool AddOutput(BoxIO* output);
    bool AddOutputBuffer(QList<QVariant>* buffer);
    // The descriptor leaves the list and then belongs to the caller; buffers stay.
    bool RemoveInput(int index);
    bool RemoveOutput(int index);

    // None, without a message, for an unset slot or a position outside the slots.
    QList<QVariant>* GetInputBuffer(int index);
    QList<QVariant>* GetOutputBuffer(int index);
    void SetInputBuffer(int index, QList<QVariant>* buffer);
    bool SetAutoConfigure(bool on);

private:
    friend class BoxConnection;

    std::unique_ptr<BoxIFImpl> m_Impl;
};

} // namespace system
} // namespace kel
} // namespace dorvan
