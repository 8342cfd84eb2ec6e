// State types, state arrays and update tasks: frames, timestamps, staging and applying, the
// signals each write emits, and every refusal.
#include "CorvaneTestSupport.h"

#include <Corvane/StateArray.h>
#include <Corvane/StateType.h>
#include <Corvane/StateUpdateTask.h>

#include <Utils/VariantValidatorIF.h>

#include <LogCapture.h>

#include <QSignalSpy>

#include <cmath>
#include <functional>

using namespace corvanetest;
using namespace dorvan::kel::corvane;
using dorvan::kel::utils::types::TimeStamp;
namespace utils = dorvan::kel::utils;

namespace {

// Passed instead of a timestamp when the array is to work it out: 0 for the first frame, otherwise
// the previous frame's timestamp plus one step.
const TimeStamp DERIVED = StateArray::DERIVED_TIMESTAMP;

// Accepts numbers from 0 on and can repair none.
class NonNegative : public utils::VariantValidatorIF
{
public:
    bool CanValidate(const QVariant&) const override { return true; }
    // The reason is filled in before the test, so it means something only when the result is
    // false. A value that does not convert to a number reads as 0.0 and passes.
    bool IsValid(const QVariant& value, QString& reason) const override
    {
        reason = QStringLiteral("negative");
        return value.toDouble() >= 0.0;
    }
};

// Writes every signal of the array into a log, in arrival order.
void Record(StateArray& array, SignalLog& log)
{
    // The handlers keep a reference to the log and the connections last as long as the array, so
    // the log must still exist whenever the array emits.
    QObject::connect(&array, &StateArray::Cleared, [&log] { log.Add(QStringLiteral("Cleared")); });
    QObject::connect(&array, &StateArray::StateValueAdded,
                     [&log](int i, const QVariant& v) { log.Add(QStringLiteral("Added %1 %2").arg(i).arg(v.toString())); });
    QObject::connect(&array, &StateArray::StateValueChanged, [&log](int i, const QVariant& v) {
        log.Add(QStringLiteral("Changed %1 %2").arg(i).arg(v.toString()));
    });
    // The second change signal also carries the timestamp, which lets the tests see what a derived
    // timestamp became.
    QObject::connect(&array, &StateArray::StateValueChanged2, [&log](int i, TimeStamp t, const QVariant& v) {
        log.Add(QStringLiteral("Changed2 %1 @%2 %3").arg(i).arg(t).arg(v.toString()));
    });
    QObject::connect(&array, &StateArray::StateTypeNameChanged, [&log](const QString& n, const QString& o) {
        log.Add(QStringLiteral("Renamed %1 from %2").arg(n, o));
    });
}

// The value fills the initial frames and also stays the type's default, which a later Resize
// without a value falls back on. With size 0 the array starts empty but still has that default.
StateArraySPtr Doubles(double frequency, int size, double value = 0.0)
{
    return boost::make_shared<StateArray>(StateType(QStringLiteral("X"), QMetaType::Double, frequency, size, value));
}

QList<TimeStamp> TimeStamps(const StateArray& array)
{
    QList<TimeStamp> stamps;
    for (int i = 0; i < array.GetSize(); ++i)
        stamps.append(array.TimeStampAt(i));
    return stamps;
}

// ---- State types ---------------------------------------------------------------------

struct StateTypeRefusal
{
    const char* name;
    const char* state;
    int type;
    double frequency;
    int size;
    QVariant defaultValue;
    const char* message;
};

class StateTypeRefusalTest : public StartedCorvane, public ::testing::WithParamInterface<StateTypeRefusal>
{
};

TEST_P(StateTypeRefusalTest, RefusesInOrder)
{
    const StateTypeRefusal& c = GetParam();
    // The type is built inside the lambda, so the constructor's exception is caught and its exact
    // message compared.
    EXPECT_EQ(Thrown<std::invalid_argument>(
                  [&] { StateType(QLatin1String(c.state), c.type, c.frequency, c.size, c.defaultValue); }),
              c.message);
}

// Rows at the top also break rules that are checked later, which is how they prove the order:
// NoName has type 0, frequency 0.0 and no default as well, yet the name is what gets reported. NaN
// has a row of its own because a plain test for "less than or equal to zero" would let it through.
// The last two rows separate types that cannot convert at all from a value that fails to convert.
INSTANTIATE_TEST_SUITE_P(
    Checks, StateTypeRefusalTest,
    ::testing::Values(
        StateTypeRefusal{"NoName", "", 0, 0.0, 1, QVariant(), "State type name cannot be empty."},
        StateTypeRefusal{"NoType", "S", 0, 0.0, 1, QVariant(), "State type variant type cannot be invalid."},
        StateTypeRefusal{"ZeroFrequency", "S", QMetaType::Double, 0.0, 1, QVariant(),
                         "State type frequency must be stricly positive."},
        StateTypeRefusal{"NaNFrequency", "S", QMetaType::Double, std::nan(""), 1, QVariant(),
                         "State type frequency must be stricly positive."},
        StateTypeRefusal{"NoDefault", "S", QMetaType::Double, 1.0, 1, QVariant(),
                         "When default size is non-zero, state type must have a valid default value."},
        StateTypeRefusal{"IncompatibleDefault", "S", QMetaType::QVector3D, 1.0, 1, QVariant::fromValue(QUuid()),
                         "Default value (5QUuid) is incompatible with state type (9QVector3D)"},
        StateTypeRefusal{"UnconvertibleDefault", "S", QMetaType::QVector3D, 1.0, 1, QStringLiteral("x"),
                         "Failed to convert default value to state type."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedCorvane, StateTypesCompareAllTheirFieldsAndValidatorsByIdentity)
{
    StateType a(QStringLiteral("S"), QMetaType::Double, 2.0, 1, 0.0);
    StateType b = a;
    EXPECT_TRUE(a == b);
    // Changing the copy leaves the original alone, so the two now differ in frequency only.
    b.SetFrequency(3.0);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { b.SetFrequency(0.0); }), "Frequency must be positive.");
    // Assigning a again makes both equal, so that the validator set next is the only difference
    // between them.
    b = a;
    b.SetValidator(boost::make_shared<NonNegative>());
    EXPECT_FALSE(a == b);
    StateType c = b;
    EXPECT_TRUE(b == c) << "copies share the validator";
    // A validator is checked against the default value at the moment it is set: -1.0 is a legal
    // default until NonNegative is attached.
    EXPECT_EQ(Thrown<std::invalid_argument>([] {
                  StateType negative(QStringLiteral("S"), QMetaType::Double, 1.0, 1, -1.0);
                  negative.SetValidator(boost::make_shared<NonNegative>());
              }),
              "Validator is too restrictive: default value is invalid.");
}

// ---- Frames and timestamps -----------------------------------------------------------

struct FramesCase
{
    double frequency;
    int size;
    QList<TimeStamp> stamps;
};

class DefaultFramesTest : public StartedCorvane, public ::testing::WithParamInterface<FramesCase>
{
};

// Frames are 2560 / frequency apart, each step truncated from the frame before.
TEST_P(DefaultFramesTest, AreTimestampedOneStepApart)
{
    // A value other than zero shows that the frames hold the type's default and not merely an
    // empty number.
    const StateArraySPtr array = Doubles(GetParam().frequency, GetParam().size, 7.0);
    EXPECT_EQ(TimeStamps(*array), GetParam().stamps);
    for (int i = 0; i < array->GetSize(); ++i)
        EXPECT_EQ(array->At(i), QVariant(7.0));
}

INSTANTIATE_TEST_SUITE_P(Frequencies, DefaultFramesTest,
                         ::testing::Values(FramesCase{1280.0, 3, {0, 2, 4}}, FramesCase{1.0, 2, {0, 2560}},
                                           FramesCase{100.0, 4, {0, 25, 50, 75}}, FramesCase{2000.0, 3, {0, 1, 2}},
                                           FramesCase{1.0, 0, {}}));

TEST_F(StartedCorvane, AFrequencyWhoseStepTruncatesToZeroCannotMakeTwoFrames)
{
    quortest::ScopedLogCapture log;
    // 2560 / 3000 is about 0.85 and truncates to 0, so the second frame would not lie after the
    // first. The type itself is accepted; only making its two frames fails.
    const StateType fast(QStringLiteral("X"), QMetaType::Double, 3000.0, 2, 0.0);
    EXPECT_EQ(Thrown<std::runtime_error>([&] { StateArray array(fast); }), "Invalid timeStamp: 0 ms should be greater 0");

    const StateArraySPtr array = Doubles(1.0, 1);
    SignalLog events;
    Record(*array, events);
    log.Clear();
    // The failure comes late: the old frames are cleared and the new type is set before the new
    // frames are made, and neither is rolled back. The caller gets the exception and an empty
    // array of the new type.
    EXPECT_EQ(Thrown<std::runtime_error>([&] { array->SetStateType(fast); }),
              "Invalid timeStamp: 0 ms should be greater 0");
    EXPECT_EQ(log.Warnings(), QStringList{"Failed to resize state array to size 2: Invalid timeStamp: 0 ms should be "
                                          "greater 0"});
    EXPECT_TRUE(array->GetStateType() == fast) << "the new type stays";
    EXPECT_EQ(array->GetSize(), 0);
    // Default frames are made without signals, so a failure midway must not leave the array
    // blocked, or its listeners would hear nothing afterwards.
    EXPECT_FALSE(array->signalsBlocked());
    // There is no rename line, because both types are called X.
    EXPECT_EQ(events.Lines(), QStringList{"Cleared"});
}

TEST_F(StartedCorvane, PushBackDerivesTimestampsAndAnnouncesAddedThenChanged)
{
    // The step is 2560 / 3, which truncates to 853.
    const StateArraySPtr array = Doubles(3.0, 0);
    SignalLog events;
    Record(*array, events);
    EXPECT_EQ(array->PushBack(1.5, DERIVED), 0);
    // An int is pushed on purpose: it can be converted, so it is stored as a double instead of
    // being refused.
    EXPECT_EQ(array->PushBack(2, DERIVED), 1);
    EXPECT_EQ(TimeStamps(*array), (QList<TimeStamp>{0, 853}));
    EXPECT_EQ(array->At(1).userType(), int(QMetaType::Double)) << "converted to the state's type";
    EXPECT_EQ(events.Lines(), (QStringList{"Added 0 1.5", "Changed 0 1.5", "Changed2 0 @0 1.5", "Added 1 2",
                                            "Changed 1 2", "Changed2 1 @853 2"}));
}

TEST_F(StartedCorvane, APushTheValidatorCannotRepairLeavesTheArrayAsItWas)
{
    StateType type(QStringLiteral("X"), QMetaType::Double, 1.0, 1, 0.0);
    type.SetValidator(boost::make_shared<NonNegative>());
    StateArray array(type);
    quortest::ScopedLogCapture log;
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { array.PushBack(-1.0, DERIVED); }), "Cannot repair state value.");
    // One failure is logged at two levels, first where the staged value is pushed and then by
    // PushBack itself. A direct push thus goes through the staging code and has to clean up after
    // it.
    EXPECT_EQ(log.Warnings(), (QStringList{"Failed to push cached values: Cannot repair state value.",
                                           "Failed to push back value to state array: Cannot repair state value."}));
    EXPECT_EQ(array.GetSize(), 1);
    // Had the failed value stayed staged, this push would be refused for mixing cached and
    // non-cached mode.
    EXPECT_EQ(array.PushBack(3.0, DERIVED), 1) << "not left in cached mode";
}

struct WriteRefusal
{
    const char* name;
    // The write to try, kept as a callable so that rows can use different methods and argument
    // counts on a fresh array.
    std::function<void(StateArray&)> write;
    const char* message;
};

class WriteRefusalTest : public StartedCorvane, public ::testing::WithParamInterface<WriteRefusal>
{
};

// On an array of three frames at 0, 2560 and 5120 holding 0.0.
TEST_P(WriteRefusalTest, ThrowsAndChangesNothing)
{
    const StateArraySPtr array = Doubles(1.0, 3);
    SignalLog events;
    Record(*array, events);
    quortest::ScopedLogCapture log;
    // Asking for the common base class lets rows throw different exception types; the message
    // tells them apart.
    EXPECT_EQ(Thrown<std::exception>([&] { GetParam().write(*array); }), GetParam().message);
    EXPECT_EQ(TimeStamps(*array), (QList<TimeStamp>{0, 2560, 5120}));
    EXPECT_EQ(array->At(1), QVariant(0.0));
    EXPECT_TRUE(events.Lines().isEmpty());
}

// In the first row, deriving from frame 0 would give 2560, which fits below 5120. The refusal
// shows that SetValue does not resolve the marker for such a frame, while staged writes accept it.
// Index 3 is the first one past the frames. "many" fails as a value although text can become a
// number, whereas a vector can never become a double, hence the two messages.
INSTANTIATE_TEST_SUITE_P(
    Refusals, WriteRefusalTest,
    ::testing::Values(
        WriteRefusal{"DerivedTimestampOfAnInnerFrame", [](StateArray& a) { a.SetValue(1, 4.0, DERIVED); },
                     "Timestamp is larger than next frame."},
        WriteRefusal{"NegativeIndex", [](StateArray& a) { a.SetValue(-1, 4.0); }, "Index cannot be negative."},
        WriteRefusal{"InvalidValue", [](StateArray& a) { a.SetValue(0, QVariant()); }, "Cannot set an invalid value."},
        WriteRefusal{"IndexPastTheFrames", [](StateArray& a) { a.SetValue(3, 4.0); }, "Index is out of range."},
        WriteRefusal{"StagedPastTheFrames", [](StateArray& a) { a.SetCachedValue(3, 4.0, DERIVED); },
                     "Index out of range."},
        WriteRefusal{"StagedNothing", [](StateArray& a) { a.SetCachedValue(0, QVariant(), DERIVED); },
                     "Cannot push invalid values."},
        WriteRefusal{"UnconvertibleValue", [](StateArray& a) { a.SetValue(0, QStringLiteral("many")); },
                     "Failed to convert value from 7QString to d."},
        WriteRefusal{"IncompatibleValue", [](StateArray& a) { a.SetValue(0, QVariant::fromValue(QVector3D())); },
                     "Value (9QVector3D) is incompatible with state type (d)"},
        WriteRefusal{"NegativeSize", [](StateArray& a) { a.Resize(-1); }, "New size must be positive."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartedCorvane, TheTwoArgumentSlotWritesTimestampZero)
{
    const StateArraySPtr array = Doubles(1.0, 3);
    // The call goes through Qt's meta-object system by name, with exactly two arguments, so it
    // reaches the slot that takes no timestamp.
    QMetaObject::invokeMethod(array.get(), "SetValue", Q_ARG(int, 0), Q_ARG(QVariant, QVariant(5.0)));
    EXPECT_EQ(array->At(0), QVariant(5.0));
    EXPECT_EQ(array->TimeStampAt(0), 0u);
    // Frame 0 is moved away from 0 so that timestamp 0, which the two-argument form writes,
    // becomes too small for frame 1.
    ASSERT_TRUE(array->SetTimeStamp(0, 100));
    quortest::ScopedLogCapture log;
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { array->SetValue(1, 6.0); }),
              "Timestamp is smaller than previous frame. 0 < 100");
    EXPECT_EQ(log.Warnings(), QStringList{"Failed to set value 1 within state array: Timestamp is smaller than previous "
                                          "frame. 0 < 100"});
    EXPECT_EQ(array->At(1), QVariant(0.0));
}

// ---- Staging ---------------------------------------------------------------------------

TEST_F(StartedCorvane, StagedWritesShowOnlyWhenAppliedInAscendingOrder)
{
    const StateArraySPtr array = Doubles(1.0, 3);
    SignalLog events;
    Record(*array, events);
    // The later frame is staged first, so the ascending order seen after applying cannot come from
    // the order of the calls.
    array->SetCachedValue(2, 9.0, DERIVED);
    array->SetCachedValue(0, 8.0, DERIVED);
    EXPECT_EQ(array->At(0), QVariant(0.0)) << "not visible before it is applied";
    // While anything is staged, direct pushes and resizing are both refused.
    EXPECT_EQ(Thrown<std::logic_error>([&] { array->PushBack(1.0, DERIVED); }), "Cannot mix cached and non-cached mode.");
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { array->Resize(5); }),
              "Cannot resize a state array if the cache isn't empty.");
    // An index applies what is staged for that one frame, and -1 applies everything.
    array->ApplyCache(1);
    EXPECT_TRUE(events.Lines().isEmpty()) << "nothing staged for frame 1";
    array->ApplyCache(-1);
    // Existing frames are only changed, so no Added lines appear. The derived timestamp of frame 2
    // is frame 1's 2560 plus a step of 2560, which is 5120.
    EXPECT_EQ(events.Lines(),
              (QStringList{"Changed 0 8", "Changed2 0 @0 8", "Changed 2 9", "Changed2 2 @5120 9"}));
    // With nothing left in the cache the array is back in direct mode, and the push gets the next
    // index.
    EXPECT_EQ(array->PushBack(1.0, DERIVED), 3);
}

TEST_F(StartedCorvane, AStagedPushHoldsAnEmptyFrameUntilApplied)
{
    const StateArraySPtr array = Doubles(1.0, 1);
    SignalLog events;
    Record(*array, events);
    // The frame is created at once, so the index returned is final, but its value stays invalid
    // and its timestamp 0.
    EXPECT_EQ(array->PushCachedValue(4.0, DERIVED), 1);
    EXPECT_EQ(array->GetSize(), 2);
    EXPECT_FALSE((*array)[1].isValid());
    array->ClearCache(-1);
    EXPECT_EQ(array->GetSize(), 2) << "dropping the staged value leaves the frame";
    EXPECT_EQ(array->PushCachedValue(5.0, DERIVED), 2);
    array->ApplyCache(2);
    // The log was never cleared, so this also proves that staging and dropping emitted nothing:
    // Added comes when the value is applied. Frame 1 never received a value and stays at 0, so
    // frame 2 derives 0 + 2560 and not 5120.
    EXPECT_EQ(events.Lines(), (QStringList{"Added 2 5", "Changed 2 5", "Changed2 2 @2560 5"}))
        << "the frame before holds timestamp 0 until something is applied to it";
}

// A staged write whose frame was removed has nowhere to go: it is dropped, not written past
// the frames, and the array returns to direct mode.
TEST_F(StartedCorvane, ApplyingDropsWritesStagedForFramesThatAreGone)
{
    const StateArraySPtr array = Doubles(1.0, 3);
    array->SetCachedValue(2, 9.0, DERIVED);
    // Unlike Resize, Clear is allowed while writes are staged. It removes the frames but not the
    // staged write for index 2.
    array->Clear();
    SignalLog events;
    // Recording starts after Clear, so its own signal does not appear in the log.
    Record(*array, events);
    array->ApplyCache(-1);
    EXPECT_EQ(array->GetSize(), 0);
    EXPECT_TRUE(events.Lines().isEmpty());
    EXPECT_EQ(array->PushBack(1.0, DERIVED), 0);
}

TEST_F(StartedCorvane, GrowingAnnouncesChangesOnlyAndShrinkingNothing)
{
    const StateArraySPtr array = Doubles(1.0, 1);
    SignalLog events;
    Record(*array, events);
    // The value given here wins over the type's default of 0.0. Timestamps continue from the last
    // frame in steps of 2560.
    array->Resize(3, 2.0);
    EXPECT_EQ(events.Lines(), (QStringList{"Changed 1 2", "Changed2 1 @2560 2", "Changed 2 2", "Changed2 2 @5120 2"}));
    events.Clear();
    // Frames vanish without a signal, so a listener that keeps its own copy cannot rely on signals
    // to learn the new size.
    array->Resize(1);
    EXPECT_TRUE(events.Lines().isEmpty());
    EXPECT_EQ(array->GetSize(), 1);
    array->Resize(2);
    EXPECT_EQ(array->At(1), QVariant(0.0)) << "the default value fills new frames";
}

TEST_F(StartedCorvane, GrowingNeedsAValueForTheNewFrames)
{
    // A type with default size 0 may go without a default value, which leaves Resize nothing to
    // fill new frames with.
    StateArray array(StateType(QStringLiteral("Y"), QMetaType::Double, 1.0, 0, QVariant()));
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { array.Resize(2); }),
              "When increasing array size, a value for new items must be specified.");
    array.Resize(2, 1.0);
    EXPECT_EQ(array.GetSize(), 2);
}

TEST_F(StartedCorvane, TimestampsStayStrictlyIncreasing)
{
    const StateArraySPtr array = Doubles(1.0, 3);
    quortest::ScopedLogCapture log;
    // Both neighbours are exclusive bounds: frame 1 must lie strictly between 0 and 5120, so
    // either of those values is refused. Index 3 has no frame and gets the same warning.
    // SetTimeStamp reports failure by its result and does not throw.
    EXPECT_FALSE(array->SetTimeStamp(1, 0));
    EXPECT_FALSE(array->SetTimeStamp(1, 5120));
    EXPECT_FALSE(array->SetTimeStamp(3, 9000));
    EXPECT_EQ(log.Warnings(), QStringList(QVector<QString>(3, QStringLiteral("StateArray::SetTimeStamp - The timestamp is not valid")).toList()));
    EXPECT_TRUE(array->SetTimeStamp(1, 100));
    // The last frame has no upper bound, only its predecessor's timestamp, which is 100 by now.
    EXPECT_TRUE(array->SetTimeStamp(2, 9000));
    EXPECT_EQ(TimeStamps(*array), (QList<TimeStamp>{0, 100, 9000}));
}

TEST_F(StartedCorvane, ReadsOutsideTheFrames)
{
    const StateArraySPtr empty = Doubles(1.0, 0);
    // The index operator answers with an invalid value where At, Back and TimeStampAt throw, so
    // its callers have to check the result themselves.
    EXPECT_FALSE((*empty)[-1].isValid());
    EXPECT_FALSE((*empty)[0].isValid());
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { empty->At(-1); }), "Index out of range (cannot be smaller than zero).");
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { empty->At(0); }), "Index out of range (cannot be larger than array).");
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { empty->Back(); }), "Called Back() on an empty state array.");
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { empty->TimeStampAt(0); }), "Invalid index specified 0");
}

TEST_F(StartedCorvane, ATypeChangeRebuildsTheFramesUnlessTheTypeIsEqual)
{
    const StateType type(QStringLiteral("X"), QMetaType::Double, 1.0, 2, 1.0);
    StateArray array(type);
    SignalLog events;
    Record(array, events);
    // An equal type is recognised before anything is cleared, so listeners hear nothing.
    array.SetStateType(type);
    EXPECT_TRUE(events.Lines().isEmpty());
    StateType faster = type;
    faster.SetFrequency(2.0);
    // The doubled frequency halves the step to 1280, and the frames are rebuilt with it.
    array.SetStateType(faster);
    EXPECT_EQ(events.Lines(), QStringList{"Cleared"}) << "default frames are made silently";
    EXPECT_EQ(TimeStamps(array), (QList<TimeStamp>{0, 1280}));
    events.Clear();
    // The rename is announced after the clearing, and only because the name really differs.
    array.SetStateType(StateType(QStringLiteral("Y"), QMetaType::Double, 2.0, 1, 1.0));
    EXPECT_EQ(events.Lines(), (QStringList{"Cleared", "Renamed Y from X"}));
    // A default-constructed type is invalid and is refused.
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { array.SetStateType(StateType()); }),
              "Cannot set state type to invalid type.");
}

TEST_F(StartedCorvane, AssignmentCopiesTypeAndFramesAndAnnouncesEveryFrame)
{
    const StateArraySPtr source = Doubles(1280.0, 2, 3.0);
    // The target differs in name, value type, frequency and size, so every part of the copy shows.
    const StateArraySPtr target = boost::make_shared<StateArray>(
        StateType(QStringLiteral("Y"), QMetaType::QVector3D, 1.0, 0, QVariant()));
    SignalLog events;
    Record(*target, events);
    *target = *source;
    EXPECT_TRUE(target->GetStateType() == source->GetStateType());
    // Copied frames are announced like pushes, unlike the silent default frames of SetStateType.
    // The name goes from Y to X, yet no rename line is expected. The second frame is at 2560 /
    // 1280 = 2.
    EXPECT_EQ(events.Lines(), (QStringList{"Cleared", "Added 0 3", "Changed 0 3", "Changed2 0 @0 3", "Added 1 3",
                                            "Changed 1 3", "Changed2 1 @2 3"}));
}

// ---- Update tasks ----------------------------------------------------------------------

TEST_F(StartedCorvane, UpdateTasksStageTheirValueAndApplyOrDropIt)
{
    const StateArraySPtr array = boost::make_shared<StateArray>(
        StateType(QStringLiteral("P"), QMetaType::QVector3D, 1.0, 2, QVariant::fromValue(QVector3D())));
    // The value must already have the array's exact type, whereas PushBack would first try to
    // convert it.
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { StateUpdateTask(array, 0, 1.0); }), "Invalid value type.")
        << "no conversion is tried";
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { StateUpdateTask(StateArraySPtr(), 0, 1.0); }),
              "State array should not be NULL.");
    // The array has two frames, so 2 is the first index that does not exist.
    EXPECT_EQ(Thrown<std::invalid_argument>([&] { StateUpdateTask(array, 2, QVariant::fromValue(QVector3D())); }),
              "Invalid index value.");

    // Making a task already stages its value. Both tasks are pending at once here, so the test can
    // show that each one settles only its own frame.
    StateUpdateTask task(array, 1, QVariant::fromValue(QVector3D(1, 2, 3)));
    StateUpdateTask dropped(array, 0, QVariant::fromValue(QVector3D(4, 5, 6)));
    // Reverting drops the value staged for frame 0 and must leave the other task's value for frame
    // 1 in the cache.
    dropped.Revert();
    task.Apply();
    EXPECT_EQ(array->At(1).value<QVector3D>(), QVector3D(1, 2, 3));
    EXPECT_EQ(array->At(0).value<QVector3D>(), QVector3D());
    // The push works only because both tasks are settled; a value still staged would make it
    // throw.
    EXPECT_EQ(array->PushBack(QVariant::fromValue(QVector3D()), DERIVED), 2) << "back in direct mode";
}

} // namespace
