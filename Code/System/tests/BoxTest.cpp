// Boxes, their descriptors and connections, and the four built-in boxes.
#include "QtPrinters.h"
#include "TestBoxes.h"

#include <System/ConstBox.h>
#include <System/DebugBox.h>
#include <System/DemuxBox.h>
#include <System/MuxBox.h>

#include <LogCapture.h>

#include <QMetaType>

#include <gtest/gtest.h>

#include <functional>

using namespace dorvan::kel::system;
using quortest::Feed;
using quortest::OutputOf;
using quortest::ProbeBox;

namespace {

// Checks single boxes and single connections without a scheduler: the lists of descriptors and
// buffers a box keeps, the rules for joining an output to an input, and what executing a
// connection does. Most tests use a probe box with chosen descriptors and values, while the
// built-in boxes are fed by hand and run through DoProcess. Data passes between boxes by pointer,
// so a feeding box has to stay alive while its reader runs. Refusals are checked twice, by the
// return value and by the exact warnings logged.
const int DOUBLE = QMetaType::Double;
const int STRING = QMetaType::QString;

TEST(BoxIFTest, NewBoxWithoutDescriptors)
{
    ProbeBox box({}, {});
    quortest::ScopedLogCapture log;
    EXPECT_EQ(box.GetNbInput(), 0);
    EXPECT_EQ(box.GetNbOutput(), 0);
    EXPECT_EQ(box.GetType(), QStringLiteral("BoxIF"));
    // The id is the address of the BoxIF part of the object. The cast matters because a base class
    // need not start at the same address as the derived object.
    EXPECT_EQ(box.GetID(), reinterpret_cast<qint64>(static_cast<BoxIF*>(&box)));
    EXPECT_EQ(box.GetFrequency(), -1);
    EXPECT_FALSE(box.IsAutoConfigure());
    EXPECT_EQ(box.GetState(), types::BOX_IDLE);
    // An input buffer that does not exist is reported as null without a warning, while GetInput
    // below warns for the same index. The log is therefore checked between the two calls.
    EXPECT_EQ(box.GetInputBuffer(0), nullptr);
    EXPECT_TRUE(log.Warnings().isEmpty());
    EXPECT_EQ(box.GetInput(0), nullptr);
    EXPECT_EQ(log.Warnings(), QStringList{"GetInput() - Index is out of range."});
}

// The call returns true when the box refused the position and, for removals, also kept its count.
// The warning is the only one the call may log.
struct IndexCase
{
    const char* name;
    std::function<bool(ProbeBox&)> call;
    const char* warning;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

// The cases are written for a box with one output and two inputs, so index 1 is the first one past
// the outputs and index 2 the first one past the inputs.
const IndexCase INDEX_CASES[] = {
    {"GetOutputBelowZero", [](ProbeBox& b) { return b.GetOutput(-1) == nullptr; }, "GetOutput() - Index is out of range."},
    {"GetOutputAtCount", [](ProbeBox& b) { return b.GetOutput(1) == nullptr; }, "GetOutput() - Index is out of range."},
    {"GetInputAtCount", [](ProbeBox& b) { return b.GetInput(2) == nullptr; }, "GetInput() - Index is out of range."},
    {"GetOutputBufferBelowZero", [](ProbeBox& b) { return b.GetOutputBuffer(-1) == nullptr; },
     "GetOutputBuffer() - Index is out of range."},
    {"GetOutputBufferAtCount", [](ProbeBox& b) { return b.GetOutputBuffer(1) == nullptr; },
     "GetOutputBuffer() - Index is out of range."},
    {"RemoveInputAtCount", [](ProbeBox& b) { return !b.RemoveInput(2) && b.GetNbInput() == 2; },
     "RemoveInput() - Index is out of range."},
    {"RemoveOutputBelowZero", [](ProbeBox& b) { return !b.RemoveOutput(-1) && b.GetNbOutput() == 1; },
     "RemoveOutput() - Index is out of range."},
    {"SetInputBufferAtCount",
     [](ProbeBox& b) {
         // The list dies at the end of this call, which is harmless only because the box refuses
         // to keep the pointer. Reading slot 2 afterwards logs nothing, so the single expected
         // warning comes from the setter.
         QList<QVariant> list;
         b.SetInputBuffer(2, &list);
         return b.GetInputBuffer(2) == nullptr;
     },
     "SetInputBuffer() - Index is out of range."},
};

class BoxIndexTest : public ::testing::TestWithParam<IndexCase>
{
};

TEST_P(BoxIndexTest, RefusesPositionsOutsideTheLists)
{
    ProbeBox box({{DOUBLE, 1}}, {{DOUBLE, 1}, {DOUBLE, 1}});
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(GetParam().call(box));
    EXPECT_EQ(log.Warnings(), QStringList{GetParam().warning});
}

INSTANTIATE_TEST_SUITE_P(Box, BoxIndexTest, ::testing::ValuesIn(INDEX_CASES),
                         [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

TEST(BoxIFTest, RemovedInputBelongsToTheCaller)
{
    ProbeBox box({}, {{DOUBLE, 1}, {STRING, 2}});
    BoxIO* second = box.GetInput(1);
    // The pointer is taken before the removal, since RemoveInput returns only success or failure.
    // From then on the test owns the descriptor and frees it.
    const std::unique_ptr<BoxIO> removed(box.GetInput(0));
    EXPECT_TRUE(box.RemoveInput(0));
    ASSERT_EQ(box.GetNbInput(), 1);
    // The later input moves down: what was at index 1 is now at index 0, as the same object.
    EXPECT_EQ(box.GetInput(0), second);
    EXPECT_EQ(box.GetInput(0)->GetTypeID(), STRING);
}

// A slot holds the address of a list and not a copy, and setting slot 1 leaves slot 0 empty.
TEST(BoxIFTest, InputSlotsAreSetAndReplaced)
{
    ProbeBox box({}, {{DOUBLE, 1}, {DOUBLE, 1}});
    QList<QVariant> b;
    QList<QVariant> c;
    box.SetInputBuffer(1, &b);
    EXPECT_EQ(box.GetInputBuffer(1), &b);
    EXPECT_EQ(box.GetInputBuffer(0), nullptr);
    box.SetInputBuffer(1, &c);
    EXPECT_EQ(box.GetInputBuffer(1), &c);
}

TEST(BoxIFTest, FrequencyIsMinusOneOrOneToAThousand)
{
    ProbeBox box({}, {});
    for (int accepted : {-1, 1, 30, 1000}) {
        EXPECT_TRUE(box.SetFrequency(accepted));
        EXPECT_EQ(box.GetFrequency(), accepted);
    }
    // A known value that differs from the last accepted one, so that a refused call which still
    // changed the frequency would be noticed.
    box.SetFrequency(25);
    for (int refused : {0, -2, 1001}) {
        // A new capture for each value keeps the expected log at exactly one warning.
        quortest::ScopedLogCapture log;
        EXPECT_FALSE(box.SetFrequency(refused)) << refused;
        EXPECT_EQ(box.GetFrequency(), 25);
        EXPECT_EQ(log.Warnings(), QStringList{"SetFrequency() - Frequency must be -1 or from 1 to 1000."});
    }
}

// The two flags are separate because the box's own answer counts only when the types differ and
// automatic configuration is on. The first case passes although the box would say no, and the
// second fails although it would say yes.
struct SupportsCase
{
    const char* name;
    int inputType;
    int offeredType;
    bool autoConfigure;
    bool boxAccepts;
    bool supported;
};

void PrintTo(const SupportsCase& c, std::ostream* os) { *os << c.name; }

const SupportsCase SUPPORTS_CASES[] = {
    {"SameTypeWhateverTheCounts", DOUBLE, DOUBLE, false, false, true},
    {"OtherType", DOUBLE, STRING, false, true, false},
    {"OtherTypeAcceptedByAutoConfiguration", DOUBLE, STRING, true, true, true},
    {"OtherTypeRefusedByAutoConfiguration", DOUBLE, STRING, true, false, false},
};

class BoxSupportsTest : public ::testing::TestWithParam<SupportsCase>
{
};

TEST_P(BoxSupportsTest, AcceptsAnOfferedOutput)
{
    const SupportsCase& c = GetParam();
    ProbeBox box({}, {{c.inputType, 1}});
    box.SetAutoConfigure(c.autoConfigure);
    box.acceptOffered = c.boxAccepts;
    // The offered count of 3 differs from the input's count of 1 in every case, so a match on type
    // alone has to be enough.
    const BoxIO offered(0, c.offeredType, 3);
    EXPECT_EQ(box.GetInput(0)->Supports(&box, &offered), c.supported);
}

INSTANTIATE_TEST_SUITE_P(Box, BoxSupportsTest, ::testing::ValuesIn(SUPPORTS_CASES),
                         [](const ::testing::TestParamInfo<SupportsCase>& info) { return std::string(info.param.name); });

// A count of -1 allows any number of values and a type of 0 means untyped. An empty warning stands
// for a silent run.
struct ExecuteCase
{
    const char* name;
    int typeId;
    int count;
    QList<QVariant> produced;
    bool passes;
    const char* warning;
};

void PrintTo(const ExecuteCase& c, std::ostream* os) { *os << c.name; }

// Count and type are checked separately: two values for a count of 3 fail on the number, and one
// wrong value among three fails on the type. An invalid QVariant has no type and so does not pass
// as a double. An untyped output passes only when it is empty, because there is then no value to
// compare.
const ExecuteCase EXECUTE_CASES[] = {
    {"ExpectedCountAndType", DOUBLE, 3, {1.0, 2.0, 3.0}, true, ""},
    {"TooFewValues", DOUBLE, 3, {1.0, 2.0}, false, "Execute() - Unexpected number of outputs"},
    {"ValueOfAnotherType", DOUBLE, 3, {1.0, QStringLiteral("two"), 3.0}, false, "Execute() - Invalid output data format"},
    {"InvalidValue", DOUBLE, 1, {QVariant()}, false, "Execute() - Invalid output data format"},
    {"AnyCountAndNoValues", DOUBLE, -1, {}, true, ""},
    {"AnyCountAndManyValues", DOUBLE, -1, {1.0, 2.0, 3.0, 4.0, 5.0}, true, ""},
    {"UntypedOutputWithValues", 0, -1, {1.0}, false, "Execute() - Invalid output data format"},
    {"UntypedOutputWithoutValues", 0, -1, {}, true, ""},
};

class ConnectionExecuteTest : public ::testing::TestWithParam<ExecuteCase>
{
};

TEST_P(ConnectionExecuteTest, RunsTheSourceAndChecksWhatItWrote)
{
    const ExecuteCase& c = GetParam();
    ProbeBox source({{c.typeId, c.count}}, {});
    ProbeBox target({}, {{c.typeId, c.count}});
    source.values = c.produced;
    // Building the connection is what points the target's input slot at the source's list, so the
    // link exists before anything has run.
    BoxConnection connection(&target, target.GetInput(0), &source, source.GetOutput(0));
    // The target reads the source's own list: nothing is copied along the connection.
    EXPECT_EQ(target.GetInputBuffer(0), source.GetOutputBuffer(0));

    quortest::ScopedLogCapture log;
    EXPECT_EQ(connection.Execute(), c.passes);
    EXPECT_EQ(source.runs, 1);
    // Testing the first character tells an empty warning from a real one.
    EXPECT_EQ(log.Warnings(), *c.warning ? QStringList{c.warning} : QStringList());
    // Values that fail the check stay where the target reads them.
    EXPECT_EQ(*target.GetInputBuffer(0), c.produced);
}

INSTANTIATE_TEST_SUITE_P(Box, ConnectionExecuteTest, ::testing::ValuesIn(EXECUTE_CASES),
                         [](const ::testing::TestParamInfo<ExecuteCase>& info) { return std::string(info.param.name); });

// Executing without an output descriptor, or with one that has no buffer, fails with a warning
// instead of reading through null.
TEST(BoxConnectionTest, MissingDescriptorOrBuffer)
{
    ProbeBox source({{DOUBLE, 1}}, {});
    quortest::ScopedLogCapture log;
    BoxConnection withoutOutput(nullptr, nullptr, &source, nullptr);
    EXPECT_FALSE(withoutOutput.Execute());
    // An output descriptor numbered past the box's lists has no buffer.
    BoxIO stray(5, DOUBLE, 1);
    BoxConnection withoutBuffer(nullptr, nullptr, &source, &stray);
    EXPECT_FALSE(withoutBuffer.Execute());
    EXPECT_EQ(log.Warnings(), (QStringList{"Execute() - Void output descriptor", "GetOutputBuffer() - Index is out of range.",
                                           "Execute() - Void output buffer"}));
    // Each of the two failed calls still ran the source once, so a false result does not mean that
    // the box was left alone.
    EXPECT_EQ(source.runs, 2);
}

// A connection runs the box on its source side, so a box without outputs needs one with itself in
// that place and no target. Its input descriptor fills the place of the output.
TEST(BoxConnectionTest, ClosingConnectionRunsTheSink)
{
    ProbeBox sink({}, {{0, -1}});
    BoxConnection closing(nullptr, nullptr, &sink, sink.GetInput(0));
    EXPECT_TRUE(closing.Execute());
    EXPECT_EQ(sink.runs, 1);
    EXPECT_FALSE(closing.EntersSink());
}

// The frequency is copied from the source at construction. Changing the box later from 100 to 25
// does not reach connections that already exist.
TEST(BoxConnectionTest, KeepsTheFrequencyReadWhenBuilt)
{
    ProbeBox source({{DOUBLE, 1}}, {}, 100);
    ProbeBox target({}, {{DOUBLE, 1}});
    BoxConnection connection(&target, target.GetInput(0), &source, source.GetOutput(0));
    source.SetFrequency(25);
    EXPECT_EQ(connection.GetFrequency(), 100);
    EXPECT_TRUE(connection.EntersSink());
}

// SetValue only stores the number, and the output keeps the old list until the next DoProcess. A
// new box delivers 0.0.
TEST(BuiltInBoxTest, ConstBoxDeliversItsLatestValue)
{
    ConstBox box;
    EXPECT_EQ(box.GetNbInput(), 0);
    EXPECT_EQ(box.GetOutput(0)->GetTypeID(), DOUBLE);
    box.DoProcess();
    EXPECT_EQ(OutputOf(&box, 0), QList<QVariant>{0.0});
    EXPECT_TRUE(box.SetValue(9.81));
    EXPECT_EQ(OutputOf(&box, 0), QList<QVariant>{0.0});
    box.DoProcess();
    EXPECT_EQ(OutputOf(&box, 0), QList<QVariant>{9.81});
}

// Each entry of outputs is the single value expected in the list of the output with the same
// index.
struct DemuxCase
{
    const char* name;
    QList<QVariant> input;
    QList<QVariant> outputs;
};

void PrintTo(const DemuxCase& c, std::ostream* os) { *os << c.name; }

const DemuxCase DEMUX_CASES[] = {
    {"ThreeValues", {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}},
    {"FourthValueIgnored", {1.0, 2.0, 3.0, 4.0}, {1.0, 2.0, 3.0}},
    {"MissingValuesBecomeInvalid", {1.0, 2.0}, {1.0, 2.0, QVariant()}},
};

class DemuxBoxTest : public ::testing::TestWithParam<DemuxCase>
{
};

TEST_P(DemuxBoxTest, SplitsAListIntoThreeOutputs)
{
    DemuxBox demux;
    // Feed's result is kept in a variable because the demux reads the list through a pointer while
    // it runs.
    const auto source = Feed(&demux, 0, GetParam().input);
    demux.DoProcess();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(OutputOf(&demux, i), QList<QVariant>{GetParam().outputs.at(i)}) << "output " << i;
}

INSTANTIATE_TEST_SUITE_P(Box, DemuxBoxTest, ::testing::ValuesIn(DEMUX_CASES),
                         [](const ::testing::TestParamInfo<DemuxCase>& info) { return std::string(info.param.name); });

// A connection checks only the output it leaves. With two values the demux writes an invalid value
// to output 2, which has the right count of one but the wrong type, while output 0 holds 1.0 and
// passes.
TEST(BuiltInBoxTest, ShortDemuxInputFailsTheCheckOfItsLastOutput)
{
    DemuxBox demux;
    const auto source = Feed(&demux, 0, {1.0, 2.0});
    ProbeBox sink({}, {{DOUBLE, 1}});
    BoxConnection fromLast(&sink, sink.GetInput(0), &demux, demux.GetOutput(2));
    BoxConnection fromFirst(&sink, sink.GetInput(0), &demux, demux.GetOutput(0));
    quortest::ScopedLogCapture log;
    EXPECT_TRUE(fromFirst.Execute());
    EXPECT_FALSE(fromLast.Execute());
    EXPECT_EQ(log.Warnings(), QStringList{"Execute() - Invalid output data format"});
}

TEST(BuiltInBoxTest, MuxBoxJoinsTheFirstValues)
{
    MuxBox mux;
    const auto first = Feed(&mux, 0, {1.0});
    // Only the first value of each input is joined, so the 5.0 must not appear in the result.
    const auto second = Feed(&mux, 1, {2.0, 5.0});
    const auto third = Feed(&mux, 2, {3.0});
    mux.DoProcess();
    EXPECT_EQ(OutputOf(&mux, 0), (QList<QVariant>{1.0, 2.0, 3.0}));
    *third->GetOutputBuffer(0) = QList<QVariant>();
    // The list was emptied in place, and the mux sees that without being connected again. An
    // invalid value fills the gap, so the result keeps three entries and the positions of the
    // others.
    mux.DoProcess();
    EXPECT_EQ(OutputOf(&mux, 0), (QList<QVariant>{1.0, 2.0, QVariant()}));
}

struct UnconnectedCase
{
    const char* name;
    // A factory and not a box, so that every test gets a fresh one. The caller takes ownership of
    // the returned pointer.
    std::function<BoxIF*()> create;
    QStringList warnings;
};

void PrintTo(const UnconnectedCase& c, std::ostream* os) { *os << c.name; }

// The mux reports all three missing inputs in order and does not stop at the first.
const UnconnectedCase UNCONNECTED_CASES[] = {
    {"DebugBox", [] { return new DebugBox; }, {"DoProcess() - InputList cannot be null."}},
    {"DemuxBox", [] { return new DemuxBox; }, {"DoProcess() - InputList cannot be null."}},
    {"MuxBox",
     [] { return new MuxBox; },
     {"DoProcess() - Input1 cannot be null.", "DoProcess() - Input2 cannot be null.",
      "DoProcess() - Input3 cannot be null."}},
};

class UnconnectedBoxTest : public ::testing::TestWithParam<UnconnectedCase>
{
};

TEST_P(UnconnectedBoxTest, ReportsAMissingInputWithoutReadingIt)
{
    // Deleting through the base pointer relies on BoxIF having a virtual destructor.
    std::unique_ptr<BoxIF> box(GetParam().create());
    quortest::ScopedLogCapture log;
    box->DoProcess();
    EXPECT_EQ(log.Warnings(), GetParam().warnings);
    // With nothing to read the outputs stay empty instead of being filled with invalid values. The
    // debug box has no outputs, so the loop does not run for it.
    for (int i = 0; i < box->GetNbOutput(); ++i)
        EXPECT_TRUE(OutputOf(box.get(), i).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Box, UnconnectedBoxTest, ::testing::ValuesIn(UNCONNECTED_CASES),
                         [](const ::testing::TestParamInfo<UnconnectedCase>& info) { return std::string(info.param.name); });

TEST(BuiltInBoxTest, DebugBoxAcceptsAnyOutput)
{
    DebugBox debug;
    EXPECT_TRUE(debug.IsAutoConfigure());
    EXPECT_EQ(debug.GetFrequency(), 100);
    EXPECT_EQ(debug.GetNbOutput(), 0);
    const BoxIO text(0, STRING, 7);
    const BoxIO number(0, DOUBLE, 1);
    EXPECT_TRUE(debug.GetInput(0)->Supports(&debug, &text));
    EXPECT_TRUE(debug.GetInput(0)->Supports(&debug, &number));
    // The input is still untyped after both questions: asking whether an output is supported does
    // not tie the box to that type, which is why a number is accepted after a text.
    EXPECT_EQ(debug.GetInput(0)->GetTypeID(), 0);
}

} // namespace
