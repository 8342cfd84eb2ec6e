#pragma once

// Boxes for the dataflow tests: a probe whose descriptors, values and frequency the test
// chooses and which counts its runs, plus helpers that read a box's output list and feed an
// input through a connection, as the document would.
#include <System/BoxConnection.h>
#include <System/BoxIF.h>
#include <System/BoxIO.h>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace quortest {

class ProbeBox : public dorvan::kel::system::BoxIF
{
public:
    // Outputs and inputs as (type id, count) pairs, numbered in order.
    ProbeBox(const std::vector<std::pair<int, int>>& outputs, const std::vector<std::pair<int, int>>& inputs,
             int frequency = -1)
    {
        for (const auto& output : outputs)
            AddOutput(new dorvan::kel::system::BoxIO(GetNbOutput(), output.first, output.second));
        for (const auto& input : inputs)
            AddInput(new dorvan::kel::system::BoxIO(GetNbInput(), input.first, input.second));
        if (frequency != -1)
            SetFrequency(frequency);
    }

    using BoxIF::AddInput;
    using BoxIF::AddOutput;
    using BoxIF::GetInputBuffer;
    using BoxIF::GetOutputBuffer;
    using BoxIF::RemoveInput;
    using BoxIF::RemoveOutput;
    using BoxIF::SetAutoConfigure;
    using BoxIF::SetInputBuffer;

    bool AutoConfigure(const dorvan::kel::system::BoxIO*) override { return acceptOffered; }

    // Writes `values` into output 0 (when there is one) and records the run.
    void DoProcess() override
    {
        ++runs;
        if (journal != nullptr)
            journal->append(name);
        if (GetNbOutput() > 0) {
            QList<QVariant>* output = GetOutputBuffer(0);
            output->clear();
            output->append(values);
        }
        if (GetNbInput() > 0 && GetInputBuffer(0) != nullptr)
            seen.append(*GetInputBuffer(0));
    }

    QList<QVariant> values;
    bool acceptOffered = false;
    int runs = 0;
    // What input 0 held at each run.
    QList<QList<QVariant>> seen;
    QString name;
    QStringList* journal = nullptr;
};

// The current values of output `index` of `box`.
inline QList<QVariant> OutputOf(dorvan::kel::system::BoxIF* box, int index)
{
    dorvan::kel::system::BoxConnection tap(nullptr, nullptr, box, box->GetOutput(index));
    return tap.GetBuffer() != nullptr ? *tap.GetBuffer() : QList<QVariant>();
}

// Connects a probe's output to input `input` of `box` and gives it `values`; the probe must
// outlive the box's use of the values.
inline std::unique_ptr<ProbeBox> Feed(dorvan::kel::system::BoxIF* box, int input, const QList<QVariant>& values)
{
    std::unique_ptr<ProbeBox> source(new ProbeBox({{6, -1}}, {}));
    dorvan::kel::system::BoxConnection connection(box, box->GetInput(input), source.get(), source->GetOutput(0));
    *source->GetOutputBuffer(0) = values;
    return source;
}

} // namespace quortest
