// The conversion boxes as the kernel's dataflow runs them: what they read, what they write
// (checked by the kernel's own connection check), rotations against scipy, and the state
// array box's writes.
#include "CorvaneTestSupport.h"

#include <Corvane/DoubleToEulerBox.h>
#include <Corvane/DoubleToQuaternionBox.h>
#include <Corvane/DoubleToVec3Box.h>
#include <Corvane/EulerToQuaternionBox.h>
#include <Corvane/PrintBox.h>
#include <Corvane/QuaternionToEulerBox.h>
#include <Corvane/StateArray.h>
#include <Corvane/StateArrayBox.h>
#include <Corvane/Vec3ToDoubleBox.h>

#include <System/BoxConnection.h>
#include <System/BoxIO.h>
#include <Utils/EulerAngle.h>

#include <LogCapture.h>


#include <cmath>
#include <functional>
#include <memory>

using namespace corvanetest;
using namespace dorvan::kel::corvane;
using dorvan::kel::system::BoxConnection;
using dorvan::kel::system::BoxIF;
using dorvan::kel::system::BoxIO;
using dorvan::kel::utils::EulerAngle;
using dorvan::kel::utils::types::TimeStamp;

namespace {

// A box whose value lists the test fills and reads.
template <class Box>
struct Driven : Box
{
    using Box::Box;
    using BoxIF::GetOutputBuffer;
    using BoxIF::SetInputBuffer;
};

// Takes anything: the end of a connection that checks what a box wrote.
class Sink : public BoxIF
{
public:
    // Type 0 with count -1 is the descriptor the Print and StateArray boxes declare too; here it
    // keeps the sink from refusing a value, so a failed run points at the box under test.
    Sink()
    {
        AddInput(new BoxIO(0, 0, -1));
        SetAutoConfigure(true);
    }
    bool AutoConfigure(const BoxIO*) override { return true; }
    void DoProcess() override {}
};

// Runs the box through a connection to a sink, as the document does: true when every value
// it wrote has the output's type and the output's count.
bool RunChecked(BoxIF& box)
{
    // The sink comes before the connection that points to it, so it is destroyed after it.
    // Execute's result is the verdict, and the tests read the box's output buffer themselves
    // afterwards.
    Sink sink;
    BoxConnection connection(&sink, sink.GetInput(0), &box, box.GetOutput(0));
    return connection.Execute();
}

QList<double> Numbers(const QList<QVariant>& values)
{
    QList<double> numbers;
    for (const QVariant& value : values)
        numbers.append(value.toDouble());
    return numbers;
}

// ---- Descriptors -----------------------------------------------------------------------

struct DescriptorCase
{
    const char* name;
    // Returns a new box that the caller owns; the test puts it in a unique_ptr at once.
    std::function<BoxIF*()> make;
    QList<QPair<int, int>> inputs;  // (type, count)
    QList<QPair<int, int>> outputs; // (type, count)
    bool acceptsAnything;
    int frequency;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const DescriptorCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoxDescriptorTest : public StartedCorvane, public ::testing::WithParamInterface<DescriptorCase>
{
};

TEST_P(BoxDescriptorTest, DeclaresItsInputsAndOutputs)
{
    const DescriptorCase& c = GetParam();
    const std::unique_ptr<BoxIF> box(c.make());
    // Both counts are asserted, not just expected, because the loops below index the box and the
    // case lists together and a mismatch would read past the end of one of them.
    ASSERT_EQ(box->GetNbInput(), c.inputs.size());
    ASSERT_EQ(box->GetNbOutput(), c.outputs.size());
    for (int i = 0; i < c.inputs.size(); ++i) {
        // An input's ID must equal its position, since the buffers are addressed by the same
        // number.
        EXPECT_EQ(box->GetInput(i)->GetID(), i);
        EXPECT_EQ(box->GetInput(i)->GetTypeID(), c.inputs[i].first) << "input " << i;
        EXPECT_EQ(box->GetInput(i)->GetNbElement(), c.inputs[i].second) << "input " << i;
    }
    for (int i = 0; i < c.outputs.size(); ++i) {
        EXPECT_EQ(box->GetOutput(i)->GetTypeID(), c.outputs[i].first) << "output " << i;
        EXPECT_EQ(box->GetOutput(i)->GetNbElement(), c.outputs[i].second) << "output " << i;
    }
    EXPECT_EQ(box->GetFrequency(), c.frequency);
    EXPECT_EQ(box->GetType(), QStringLiteral("BoxIF"));
    // An output of an unrelated type is accepted only by the boxes that take anything.
    const BoxIO text(0, QMetaType::QString, 1);
    // Input 0 exists in each row of the table, so this needs no guard. An input of doubles must
    // refuse the text output even though a QVariant could try to turn text into a number.
    EXPECT_EQ(box->GetInput(0)->Supports(box.get(), &text), c.acceptsAnything);
}

const int DOUBLE = QMetaType::Double;
const int VECTOR = QMetaType::QVector3D;
const int QUATERNION = QMetaType::QQuaternion;

// Each pair is (type, count): DoubleToEuler has one input of three doubles, {{DOUBLE, 3}}, while
// EulerToQuaternion has three inputs of one double each. Print and StateArray have an empty output
// list, so the output loop makes no pass for them. The last argument turns the case name into the
// test name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxDescriptorTest,
    ::testing::Values(
        DescriptorCase{"DoubleToEuler", [] { return new DoubleToEulerBox; }, {{DOUBLE, 3}},
                       {{qMetaTypeId<EulerAngle>(), 1}}, false, -1},
        DescriptorCase{"DoubleToQuaternion", [] { return new DoubleToQuaternionBox; }, {{DOUBLE, 4}}, {{QUATERNION, 1}},
                       false, -1},
        DescriptorCase{"DoubleToVec3", [] { return new DoubleToVec3Box; }, {{DOUBLE, 3}}, {{VECTOR, 1}}, false, -1},
        DescriptorCase{"EulerToQuaternion", [] { return new EulerToQuaternionBox; },
                       {{DOUBLE, 1}, {DOUBLE, 1}, {DOUBLE, 1}}, {{QUATERNION, 1}}, false, -1},
        DescriptorCase{"QuaternionToEuler", [] { return new QuaternionToEulerBox; }, {{QUATERNION, 1}}, {{DOUBLE, 3}},
                       false, -1},
        DescriptorCase{"Vec3ToDouble", [] { return new Vec3ToDoubleBox; }, {{VECTOR, 1}}, {{DOUBLE, 3}}, false, -1},
        DescriptorCase{"Print", [] { return new PrintBox; }, {{0, -1}}, {}, true, 100},
        DescriptorCase{"StateArray", [] { return new StateArrayBox(nullptr); }, {{0, -1}}, {}, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Conversions -----------------------------------------------------------------------

// A box of any kind, with its first input and output at hand.
struct Handle
{
    // The tests delete a DrivenHandle through a Handle pointer, which needs a virtual destructor
    // to destroy the box inside.
    virtual ~Handle() = default;
    virtual BoxIF& Box() = 0;
    // The box gets the address of the list, so the list has to stay alive until the box has run.
    virtual void Feed(QList<QVariant>* input) = 0;
    virtual QList<QVariant>* Output() = 0;
};

// Holds the box by value and reaches its buffers through the calls that Driven makes public, so
// that boxes of different classes fit in one table of cases.
template <class B>
struct DrivenHandle : Handle
{
    BoxIF& Box() override { return box; }
    void Feed(QList<QVariant>* input) override { box.SetInputBuffer(0, input); }
    QList<QVariant>* Output() override { return box.GetOutputBuffer(0); }
    Driven<B> box;
};

// A function template rather than a lambda per row: Make<DoubleToEulerBox> converts directly to
// the std::function in the case. The caller owns the handle.
template <class B>
Handle* Make()
{
    return new DrivenHandle<B>;
}

struct ConversionCase
{
    const char* name;
    std::function<Handle*()> make;
    QList<QVariant> input;
    // Checks the written values.
    std::function<void(const QList<QVariant>&)> check;
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConversionTest : public StartedCorvane, public ::testing::WithParamInterface<ConversionCase>
{
};

// Feeds input 0 and checks what the box wrote, after the kernel's check of its output.
TEST_P(ConversionTest, WritesTheConvertedValues)
{
    const ConversionCase& c = GetParam();
    const std::unique_ptr<Handle> handle(c.make());
    // The parameter is const while Feed takes a pointer to a list that may be changed, so the test
    // feeds its own copy.
    QList<QVariant> input = c.input;
    handle->Feed(&input);
    // Stops here when the type or count is wrong, so the case's check does not run on an output
    // that has already failed.
    ASSERT_TRUE(RunChecked(handle->Box()));
    c.check(*handle->Output());
}

// The size assertion returns from this helper only, not from the test; it protects output[0]. The
// convention is checked as well, because the same three numbers mean another rotation under
// another convention.
void ExpectEuler(const QList<QVariant>& output, double heading, double attitude, double bank)
{
    ASSERT_EQ(output.size(), 1);
    const EulerAngle angles = output[0].value<EulerAngle>();
    EXPECT_EQ(angles.GetConvention(), EulerAngle::EC_ZXZ);
    EXPECT_DOUBLE_EQ(angles.GetHeading(), heading);
    EXPECT_DOUBLE_EQ(angles.GetAttitude(), attitude);
    EXPECT_DOUBLE_EQ(angles.GetBank(), bank);
}

// QQuaternion compares its float components exactly. That works because the expected components,
// such as 0.5 and 0.25, have exact float values.
void ExpectQuaternion(const QList<QVariant>& output, const QQuaternion& expected)
{
    ASSERT_EQ(output.size(), 1);
    EXPECT_EQ(output[0].value<QQuaternion>(), expected);
}

void ExpectNumbers(const QList<QVariant>& output, const QList<double>& expected)
{
    ASSERT_EQ(output.size(), expected.size());
    for (int i = 0; i < output.size(); ++i) {
        EXPECT_EQ(output[i].userType(), int(QMetaType::Double));
        EXPECT_NEAR(output[i].toDouble(), expected[i], 1e-7) << "value " << i;
    }
}

// Cosine and sine of 45 degrees: the quaternion of a rotation holds functions of half its angle,
// so a quarter turn has this value both as scalar and on its axis.
const float HALF_SQRT2 = 0.70710678f;

// A wrong count is not an error: two numbers for an Euler angle give zero angles, and five for a
// quaternion give the identity. NoVectorAsZeros feeds an empty list, which differs from a missing
// input: the box runs and writes three zeros. The expected 1.5707963 lies about 2.7e-8 below half
// of pi, inside the 1e-7 that ExpectNumbers allows.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ConversionTest,
    ::testing::Values(
        ConversionCase{"ThreeNumbersAsEuler", Make<DoubleToEulerBox>, {0.1, 0.2, 0.3},
                       [](const QList<QVariant>& out) { ExpectEuler(out, 0.1, 0.2, 0.3); }},
        ConversionCase{"TwoNumbersAsZeroEuler", Make<DoubleToEulerBox>, {0.1, 0.2},
                       [](const QList<QVariant>& out) { ExpectEuler(out, 0, 0, 0); }},
        ConversionCase{"FourNumbersAsQuaternion", Make<DoubleToQuaternionBox>, {0.5, -0.5, 0.5, 0.25},
                       [](const QList<QVariant>& out) { ExpectQuaternion(out, QQuaternion(0.5f, -0.5f, 0.5f, 0.25f)); }},
        ConversionCase{"FiveNumbersAsIdentity", Make<DoubleToQuaternionBox>, {0.0, 1.0, 2.0, 3.0, 4.0},
                       [](const QList<QVariant>& out) { ExpectQuaternion(out, QQuaternion()); }},
        ConversionCase{"ThreeNumbersAsVector", Make<DoubleToVec3Box>, {1.0, 2.0, 3.0},
                       [](const QList<QVariant>& out) {
                           ASSERT_EQ(out.size(), 1);
                           EXPECT_EQ(out[0].value<QVector3D>(), QVector3D(1, 2, 3));
                       }},
        ConversionCase{"VectorAsThreeDoubles", Make<Vec3ToDoubleBox>, {QVariant::fromValue(QVector3D(1, 2, 3))},
                       [](const QList<QVariant>& out) { ExpectNumbers(out, {1, 2, 3}); }},
        ConversionCase{"NoVectorAsZeros", Make<Vec3ToDoubleBox>, {},
                       [](const QList<QVariant>& out) { ExpectNumbers(out, {0, 0, 0}); }},
        ConversionCase{"IdentityAsZeroAngles", Make<QuaternionToEulerBox>, {QVariant::fromValue(QQuaternion())},
                       [](const QList<QVariant>& out) { ExpectNumbers(out, {0, 0, 0}); }},
        // A quarter turn about Z sits on the singular attitude: the constant stands for 90 degrees.
        ConversionCase{"QuarterTurnAboutZ", Make<QuaternionToEulerBox>,
                       {QVariant::fromValue(QQuaternion(HALF_SQRT2, 0, 0, HALF_SQRT2))},
                       [](const QList<QVariant>& out) { ExpectNumbers(out, {0, 1.5707963, 0}); }},
        ConversionCase{"QuarterTurnBackAboutZ", Make<QuaternionToEulerBox>,
                       {QVariant::fromValue(QQuaternion(HALF_SQRT2, 0, 0, -HALF_SQRT2))},
                       [](const QList<QVariant>& out) { ExpectNumbers(out, {0, -1.5707963, 0}); }},
        ConversionCase{"ZeroQuaternion", Make<QuaternionToEulerBox>, {QVariant::fromValue(QQuaternion(0, 0, 0, 0))},
                       [](const QList<QVariant>& out) {
                           // ExpectNumbers cannot check this case, since a NaN is near no number,
                           // itself included; the three values are therefore tested one by one.
                           ASSERT_EQ(out.size(), 3);
                           EXPECT_EQ(out[0].toDouble(), 0.0);
                           EXPECT_TRUE(std::isnan(out[1].toDouble())) << "the attitude of 0 / 0";
                           EXPECT_EQ(out[2].toDouble(), 0.0);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Rotations against scipy -----------------------------------------------------------

// One row of a reference table, named for the test's output.
struct RotationRow
{
    // Seven numbers: three angles and then the quaternion in one table, the quaternion and then
    // three angles in the other, with the scalar first in both.
    QList<double> values;
};

void PrintTo(const RotationRow& row, std::ostream* os)
{
    *os << '(';
    for (int i = 0; i < row.values.size(); ++i)
        *os << (i ? ", " : "") << row.values[i];
    *os << ')';
}

// Called while the tests are being registered, before a fixture has started the module, so it must
// not depend on the module. A file that cannot be opened gives an empty list, not an error.
std::vector<RotationRow> ReadRotationRows(const char* table)
{
    std::vector<RotationRow> rows;
    for (const QList<double>& values : ReferenceRows(table))
        rows.push_back({values});
    return rows;
}

class EulerToQuaternionReferenceTest : public StartedCorvane, public ::testing::WithParamInterface<RotationRow>
{
};

// Heading about Z, attitude about the moved X, bank about the moved Z (scipy "ZXZ").
TEST_P(EulerToQuaternionReferenceTest, ComposesRotationsAboutMovingAxes)
{
    const QList<double>& v = GetParam().values;
    ASSERT_EQ(v.size(), 7);
    Driven<EulerToQuaternionBox> box;
    // Heading, attitude and bank go to inputs 0, 1 and 2, each as a list with a single value. The
    // array lives until the end of the test because the box is given the addresses of its lists.
    QList<QVariant> inputs[3] = {{v[0]}, {v[1]}, {v[2]}};
    for (int id = 0; id < 3; ++id)
        box.SetInputBuffer(id, &inputs[id]);
    ASSERT_TRUE(RunChecked(box));
    const QQuaternion q = box.GetOutputBuffer(0)->value(0).value<QQuaternion>();
    // A quaternion and its negative describe the same rotation, so the result is brought to a
    // scalar that is not negative: (-0.5, 0.5, 0.5, 0.5) is compared as (0.5, -0.5, -0.5, -0.5).
    // With a scalar of 0 the sign stays as the box wrote it.
    const double sign = q.scalar() < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(sign * q.scalar(), v[3], 1e-6);
    EXPECT_NEAR(sign * q.x(), v[4], 1e-6);
    EXPECT_NEAR(sign * q.y(), v[5], 1e-6);
    EXPECT_NEAR(sign * q.z(), v[6], 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Scipy, EulerToQuaternionReferenceTest,
                         ::testing::ValuesIn(ReadRotationRows("euler_to_quaternion")));

class QuaternionToEulerReferenceTest : public StartedCorvane, public ::testing::WithParamInterface<RotationRow>
{
};

// Heading about Y, attitude about the moved Z, bank about the moved X (scipy "YZX").
TEST_P(QuaternionToEulerReferenceTest, DecomposesIntoMovingAxes)
{
    const QList<double>& v = GetParam().values;
    ASSERT_EQ(v.size(), 7);
    Driven<QuaternionToEulerBox> box;
    // QQuaternion stores floats, so the reference values lose digits before the box sees them; the
    // tolerance of 2e-6 below leaves room for that.
    QList<QVariant> input{QVariant::fromValue(QQuaternion(float(v[0]), float(v[1]), float(v[2]), float(v[3])))};
    box.SetInputBuffer(0, &input);
    ASSERT_TRUE(RunChecked(box));
    const QList<double> angles = Numbers(*box.GetOutputBuffer(0));
    ASSERT_EQ(angles.size(), 3);
    // The angles are compared as they are, without wrapping, so a result that is off by a full
    // turn fails although it is the same rotation.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(angles[i], v[4 + i], 2e-6) << "angle " << i;
}

INSTANTIATE_TEST_SUITE_P(Scipy, QuaternionToEulerReferenceTest,
                         ::testing::ValuesIn(ReadRotationRows("quaternion_to_euler")));

// ReferenceRows reports neither a missing file nor an unknown table name and just returns no rows.
// These counts show that the file was found and that both tables are complete.
TEST(RotationReferenceTest, TablesAreRead)
{
    EXPECT_EQ(ReadRotationRows("euler_to_quaternion").size(), 8u);
    EXPECT_EQ(ReadRotationRows("quaternion_to_euler").size(), 8u);
}

// ---- Missing inputs and printing -----------------------------------------------------

TEST_F(StartedCorvane, AMissingInputIsReportedAndTheOutputLeftAlone)
{
    Driven<DoubleToVec3Box> vector;
    // A text is something this box would not write, so finding it afterwards proves that the
    // buffer was neither cleared nor filled.
    vector.GetOutputBuffer(0)->append(QStringLiteral("earlier"));
    Driven<EulerToQuaternionBox> euler;
    // Only input 0 is fed, so inputs 1 and 2 are both missing. One warning is expected, for
    // "Input2": the text counts from 1, so this is input 1, and the box stops at the first gap.
    QList<QVariant> heading{0.5};
    euler.SetInputBuffer(0, &heading);
    quortest::ScopedLogCapture log;
    vector.DoProcess();
    euler.DoProcess();
    EXPECT_EQ(log.Warnings(), (QStringList{"DoProcess() - InputList cannot be null.",
                                           "DoProcess() - Input2 cannot be null."}));
    EXPECT_EQ(*vector.GetOutputBuffer(0), QList<QVariant>{QStringLiteral("earlier")});
    EXPECT_TRUE(euler.GetOutputBuffer(0)->isEmpty());
}

TEST_F(StartedCorvane, PrintWritesTheQuaternionsFourComponents)
{
    Driven<PrintBox> box;
    QList<QVariant> input{QVariant::fromValue(QQuaternion(0.5f, 0.25f, -1.0f, 2.0f))};
    box.SetInputBuffer(0, &input);
    quortest::ScopedLogCapture log;
    box.DoProcess();
    // One debug message for each component, the scalar first; whole numbers print without
    // decimals, so -1.0f becomes "-1".
    EXPECT_EQ(log.Texts(QtDebugMsg), (QStringList{"0.5", "0.25", "-1", "2"}));
}

// ---- State array box -------------------------------------------------------------------

class StateArrayBoxTest : public StartedCorvane
{
protected:
    // An array whose frames the array timestamps itself, one step apart.
    StateArraySPtr Array(int size)
    {
        // The 7.0 is the array's default value. No test writes it, so a frame that reads 7.0 was
        // filled in by the array itself.
        return boost::make_shared<StateArray>(StateType(QStringLiteral("X"), QMetaType::Double, 1.0, size, 7.0));
    }

    void Run(Driven<StateArrayBox>& box, QList<QVariant> values)
    {
        // The values are copied into the fixture because the box keeps being pointed at this
        // buffer after Run returns, when the parameter is gone.
        m_Input = values;
        box.SetInputBuffer(0, &m_Input);
        box.DoProcess();
    }

    QList<QVariant> m_Input;
};

TEST_F(StateArrayBoxTest, AppendsEveryValueWithTimestampZero)
{
    const StateArraySPtr array = Array(0);
    // The box gets a raw pointer, so the shared pointer that owns the array is declared first and
    // outlives it.
    Driven<StateArrayBox> box(array.get());
    Run(box, {1.0, 2.0});
    ASSERT_EQ(array->GetSize(), 2);
    EXPECT_EQ(array->At(0), QVariant(1.0));
    EXPECT_EQ(array->At(1), QVariant(2.0));
    EXPECT_EQ(array->TimeStampAt(1), TimeStamp(0));
}

TEST_F(StateArrayBoxTest, WritesAStaticFrameGrowingTheArrayToReachIt)
{
    const StateArraySPtr array = Array(0);
    Driven<StateArrayBox> box(array.get());
    ASSERT_TRUE(box.SetStaticFrameIndex(0));
    Run(box, {1.0});
    // Both values go to frame 0, one over the other: after the two runs three values have been
    // written and the array still has one frame.
    Run(box, {2.0, 3.0});
    ASSERT_EQ(array->GetSize(), 1);
    EXPECT_EQ(array->At(0), QVariant(3.0)) << "the last value of a run stays";

    const StateArraySPtr one = Array(1);
    Driven<StateArrayBox> second(one.get());
    // Index 1 is one past the end of an array with a single frame, so one frame is added before
    // the write.
    second.SetStaticFrameIndex(1);
    Run(second, {4.0});
    ASSERT_EQ(one->GetSize(), 2);
    EXPECT_EQ(one->At(1), QVariant(4.0));
    EXPECT_EQ(one->TimeStampAt(1), TimeStamp(0));
}

TEST_F(StateArrayBoxTest, TheArraysRefusalLeavesTheRun)
{
    const StateArraySPtr array = Array(2);
    Driven<StateArrayBox> box(array.get());
    // Reaching index 5 takes four more frames on top of the two. Those frames carry later times,
    // so the box's write at time 0 then breaks the array's rule that time does not run backwards.
    box.SetStaticFrameIndex(5);
    quortest::ScopedLogCapture log;
    // Caught by hand rather than with EXPECT_THROW in order to check the message. The exception
    // has to pass through DoProcess and Run to arrive here.
    try {
        Run(box, {1.0});
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Timestamp is smaller than previous frame. 0 < 10240");
    }
    // The growth from two to six frames is not undone when the write is refused, and frame 5 keeps
    // the default instead of 1.0.
    EXPECT_EQ(array->GetSize(), 6) << "grown with the default value first";
    EXPECT_EQ(array->At(5), QVariant(7.0));
}

TEST_F(StateArrayBoxTest, RefusesBadIndicesAndRunsWithoutArray)
{
    // A box without an array is a valid state: the index can be set, and a run warns and returns
    // instead of following the null pointer.
    Driven<StateArrayBox> box(nullptr);
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(box.SetStaticFrameIndex(-2));
    EXPECT_TRUE(box.SetStaticFrameIndex(0));
    Run(box, {1.0});
    EXPECT_EQ(log.Warnings(), (QStringList{"StateArrayBox::SetStaticFrameIndex - The index must be -1 (non static) or >= 0",
                                           "DoProcess() - There is no state array to write into."}));
    const StateArraySPtr array = Array(0);
    EXPECT_TRUE(box.SetStateArray(array.get()));
    EXPECT_EQ(box.GetStateArray(), array.get());
}

} // namespace
