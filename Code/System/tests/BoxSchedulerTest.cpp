// Running connected boxes: which connections run at which tick, in which order, and the
// document's connections.
#include "QtPrinters.h"
#include "TestBoxes.h"

#include <System/BoxScheduler.h>
#include <System/ConstBox.h>
#include <System/DRGDocument.h>
#include <System/DebugBox.h>
#include <System/DemuxBox.h>
#include <System/MuxBox.h>

#include <Eventually.h>
#include <LogCapture.h>

#include <QMetaObject>
#include <QTimer>
#include <QtTest>

#include <gtest/gtest.h>

using namespace dorvan::kel::system;
using quortest::ProbeBox;

namespace {

// Checks which connections run at which tick and in what order, first on a bare scheduler and then
// through a document. The scheduler tests build boxes and connections by hand, register them and
// fire ticks synchronously, so their results depend on the number of ticks and not on the clock.
// The document tests have boxes created by type name, join them with Connect and let the
// document's real timer run until a recording sink has run often enough. The evidence is what the
// boxes keep about themselves: run counters, a shared journal and copies of the lists they read.
const int DOUBLE = QMetaType::Double;

// Calls the slot by name and directly, so each tick has finished when this returns and neither a
// started timer nor an event loop is needed. invokeMethod returns false if the slot is renamed or
// no longer invokable. The assertion leaves only this helper, so the calling test goes on after a
// failure.
void Tick(BoxScheduler& scheduler, int ticks = 1)
{
    for (int i = 0; i < ticks; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(&scheduler, "OnExecute", Qt::DirectConnection));
}

// A sink that records the ticks at which it ran.
class TickSink : public ProbeBox
{
public:
    // The sink keeps the pointer and not the number, so the variable has to outlive the sink and
    // hold the current tick whenever the scheduler fires. The input's count of -1 accepts a list
    // of any length.
    TickSink(int frequency, const int* tick)
        : ProbeBox({}, {{DOUBLE, -1}}, frequency)
        , m_Tick(tick)
    {
    }
    void DoProcess() override
    {
        ProbeBox::DoProcess();
        ticks.append(*m_Tick);
    }
    QList<int> ticks;

private:
    const int* m_Tick;
};

// One pairing of scheduler and box frequency, with the outcome over ticks 0 to 99. The full list
// of ticks is not spelled out: firstTicks is only its beginning, and runsIn100Ticks guards the
// rest.
struct FrequencyCase
{
    const char* name;
    int schedulerFrequency;
    int boxFrequency;
    int runsIn100Ticks;
    QList<int> firstTicks;
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const FrequencyCase& c, std::ostream* os) { *os << c.name; }

// The figures fit lengths in whole milliseconds, with run k on the first tick at or after k
// periods. At 100 a tick lasts 10 ms and a box of frequency 30 has a period of 33 ms: 33 falls on
// tick 4, 66 on tick 7, 99 on tick 10, and 990 on tick 99 makes the 31st run. At 3 a tick lasts
// 333 ms, so a period of 1000 ms is first reached at tick 4 (1332 ms). A box faster than the
// scheduler still runs only once per tick.
const FrequencyCase FREQUENCY_CASES[] = {
    {"EveryFourthTick", 100, 25, 25, {0, 4, 8, 12}},
    {"ThirtyAtAHundred", 100, 30, 31, {0, 4, 7, 10, 14, 17}},
    {"SameAsTheScheduler", 100, 100, 100, {0, 1, 2, 3}},
    {"FasterThanTheScheduler", 100, 200, 100, {0, 1, 2}},
    {"OncePerSecond", 100, 1, 1, {0}},
    {"EveryTick", 100, -1, 100, {0, 1, 2}},
    {"ThreeTicksPerSecond", 3, 1, 33, {0, 4, 7, 10}},
    // Ticks shorter than a millisecond have length 0: only connections of frequency -1 run.
    {"TickLengthZero", 2000, 1000, 0, {}},
    {"TickLengthZeroEveryTick", 2000, -1, 100, {0, 1}},
};

class SchedulerFrequencyTest : public ::testing::TestWithParam<FrequencyCase>
{
};

TEST_P(SchedulerFrequencyTest, RunsASinkAtItsFrequency)
{
    const FrequencyCase& c = GetParam();
    int tick = 0;
    ProbeBox source({{DOUBLE, 1}}, {});
    source.values = {1.0};
    TickSink sink(c.boxFrequency, &tick);
    // The receiving box and its input come first, then the box that feeds it and its output.
    BoxConnection connection(&sink, sink.GetInput(0), &source, source.GetOutput(0));
    BoxScheduler scheduler;
    ASSERT_TRUE(scheduler.Register(&connection));
    ASSERT_TRUE(scheduler.SetFrequency(c.schedulerFrequency));

    // The loop counts in the outer variable on purpose: the sink reads it through its pointer, so
    // a new variable declared here would leave every recorded tick at 0.
    for (tick = 0; tick < 100; ++tick)
        Tick(scheduler);

    EXPECT_EQ(sink.ticks.size(), c.runsIn100Ticks);
    // Only the beginning is compared. For the case that expects no runs both sides are empty, and
    // the size check above carries the test.
    EXPECT_EQ(sink.ticks.mid(0, c.firstTicks.size()), c.firstTicks);
    // The connection into the sink has the source's frequency, -1: it runs at every tick.
    EXPECT_EQ(source.runs, 100);
    ASSERT_TRUE(scheduler.UnRegister(&connection));
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Scheduler, SchedulerFrequencyTest, ::testing::ValuesIn(FREQUENCY_CASES),
                         [](const ::testing::TestParamInfo<FrequencyCase>& info) { return std::string(info.param.name); });

// The interval is 1000 divided by the frequency in whole milliseconds: 1000 / 3 gives 333 and 1000
// / 2000 gives 0. No event loop runs here, so the timer is inspected but never fires.
TEST(BoxSchedulerTest, TimerIntervalIsTheTickLength)
{
    BoxScheduler scheduler;
    // The timer is a QObject child of the scheduler, which lets the test reach it without an
    // accessor.
    QTimer* timer = scheduler.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(scheduler.Start(3));
    EXPECT_EQ(timer->interval(), 333);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(scheduler.Start(2000));
    EXPECT_EQ(timer->interval(), 0);
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_FALSE(timer->isActive());

    quortest::ScopedLogCapture log;
    // Start reports the refusal in the words of SetFrequency and does not start the timer. The
    // interval stays at the 0 left by Start(2000), so a refused frequency changes nothing.
    EXPECT_FALSE(scheduler.Start(0));
    EXPECT_FALSE(scheduler.SetFrequency(-5));
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 0);
    EXPECT_EQ(log.Warnings(), (QStringList{"SetFrequency() - The scheduler frequency must be at least 1.",
                                           "SetFrequency() - The scheduler frequency must be at least 1."}));
}

TEST(BoxSchedulerTest, UpstreamBoxesRunFirstAndOncePerConnection)
{
    QStringList journal;
    // a -> b -> sink, and a -> sink directly: a runs once per connection leaving it.
    ProbeBox a({{DOUBLE, 1}}, {});
    ProbeBox b({{DOUBLE, 1}}, {{DOUBLE, 1}});
    ProbeBox sink({}, {{DOUBLE, 1}, {DOUBLE, 1}});
    a.values = {1.0};
    b.values = {2.0};
    // One journal shared by the three boxes puts their runs into a single order, which separate
    // counters could not show.
    for (auto* box : {&a, &b, &sink}) {
        box->journal = &journal;
    }
    a.name = QStringLiteral("a");
    b.name = QStringLiteral("b");
    sink.name = QStringLiteral("sink");

    BoxConnection aToB(&b, b.GetInput(0), &a, a.GetOutput(0));
    BoxConnection bToSink(&sink, sink.GetInput(0), &b, b.GetOutput(0));
    BoxConnection aToSink(&sink, sink.GetInput(1), &a, a.GetOutput(0));
    BoxScheduler scheduler;
    scheduler.Register(&aToB);
    scheduler.Register(&bToSink);
    scheduler.Register(&aToSink);
    scheduler.SetFrequency(100);
    // All boxes here have the default frequency of -1, so a single tick is enough to run every
    // connection.
    Tick(scheduler);

    // Every run of a box comes after the runs of what feeds it; the sink runs once for each
    // connection entering it.
    EXPECT_EQ(journal.count(QStringLiteral("a")), 2);
    EXPECT_EQ(journal.count(QStringLiteral("b")), 1);
    EXPECT_EQ(journal.count(QStringLiteral("sink")), 2);
    // indexOf finds the first entry of each name, so these two lines compare first runs only.
    EXPECT_LT(journal.indexOf(QStringLiteral("a")), journal.indexOf(QStringLiteral("b")));
    EXPECT_LT(journal.indexOf(QStringLiteral("b")), journal.indexOf(QStringLiteral("sink")));
    // The order is part of the expectation: aToSink was registered after bToSink and yet comes
    // first.
    EXPECT_EQ(scheduler.GetConnectionsByBox(&sink), (QList<BoxConnection*>{&aToSink, &bToSink}));
    scheduler.UnRegister(&aToB);
    scheduler.UnRegister(&bToSink);
    scheduler.UnRegister(&aToSink);
}

// Following the feeding boxes upstream from the sink would go round a and b without end, so a tick
// must stop at a connection it has already taken. Each of the three connections then executes once
// per tick and runs the box it leaves: one leaves a and two leave b, which over 3 ticks gives 3
// runs of a and 6 of b.
TEST(BoxSchedulerTest, CycleIsCutWithinATick)
{
    // a <-> b, b -> sink.
    ProbeBox a({{DOUBLE, 1}}, {{DOUBLE, 1}});
    ProbeBox b({{DOUBLE, 1}}, {{DOUBLE, 1}});
    ProbeBox sink({}, {{DOUBLE, 1}});
    a.values = {1.0};
    b.values = {2.0};
    BoxConnection aToB(&b, b.GetInput(0), &a, a.GetOutput(0));
    BoxConnection bToA(&a, a.GetInput(0), &b, b.GetOutput(0));
    BoxConnection bToSink(&sink, sink.GetInput(0), &b, b.GetOutput(0));
    BoxScheduler scheduler;
    for (auto* connection : {&aToB, &bToA, &bToSink})
        scheduler.Register(connection);
    scheduler.SetFrequency(100);
    Tick(scheduler, 3);
    EXPECT_EQ(a.runs, 3);
    EXPECT_EQ(b.runs, 6);
    EXPECT_EQ(sink.runs, 3);
    for (auto* connection : {&aToB, &bToA, &bToSink})
        scheduler.UnRegister(connection);
}

// Both misuses are survivable: an unknown connection is refused with a warning, and a null box
// yields an empty list with a warning.
TEST(BoxSchedulerTest, UnregisteringAConnectionItNeverHad)
{
    ProbeBox source({{DOUBLE, 1}}, {});
    ProbeBox sink({}, {{DOUBLE, 1}});
    BoxConnection connection(&sink, sink.GetInput(0), &source, source.GetOutput(0));
    BoxScheduler scheduler;
    quortest::ScopedLogCapture log;
    EXPECT_FALSE(scheduler.UnRegister(&connection));
    EXPECT_TRUE(scheduler.GetConnectionsByBox(nullptr).isEmpty());
    EXPECT_EQ(log.Warnings(), (QStringList{"UnRegister() - Invalid connection : top connection does not exist.",
                                           "GetConnectionsByBox() - Box cannot be null."}));
}

// Boxes that the document creates and owns, reachable by the test: a recording sink and a
// counting source.
class RecordingDebugBox : public DebugBox
{
public:
    // The input buffer is the feeding box's own list, which its next run may overwrite, so a copy
    // is kept. A run without a connected input still counts, which means that seen can be shorter
    // than runs.
    void DoProcess() override
    {
        DebugBox::DoProcess();
        ++runs;
        if (GetInputBuffer(0) != nullptr)
            seen.append(*GetInputBuffer(0));
    }
    int runs = 0;
    QList<QList<QVariant>> seen;
};

// Register takes only a type and a name, so a source with fixed contents needs a class that can be
// built without arguments. Its three values match the count of 3 declared for the output.
class CountingSource : public ProbeBox
{
public:
    CountingSource()
        : ProbeBox({{DOUBLE, 3}}, {})
    {
        values = {1.0, 2.0, 3.0};
    }
};

// CreateObject gives back an id, which GetObject turns into the box. The document keeps ownership,
// so callers must not delete the result.
BoxIF* Create(DRGDocument& document, const QString& type)
{
    return document.GetObject(document.CreateObject(type));
}

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Document.Register<ConstBox>(QStringLiteral("ConstBox"));
        m_Document.Register<DebugBox>(QStringLiteral("DebugBox"));
        m_Document.Register<DemuxBox>(QStringLiteral("DemuxBox"));
        m_Document.Register<MuxBox>(QStringLiteral("MuxBox"));
        m_Document.Register<RecordingDebugBox>(QStringLiteral("RecordingDebugBox"));
        m_Document.Register<CountingSource>(QStringLiteral("CountingSource"));
    }

    // Runs the document's own timer until the debug box has run `runs` times.
    ::testing::AssertionResult RunUntil(const RecordingDebugBox* debug, int runs)
    {
        m_Document.Start(1000);
        const ::testing::AssertionResult reached = QUOR_EVENTUALLY(debug->runs >= runs, debug->runs, 30000);
        // The result is stored first so that the timer stops on failure too. Counters read after
        // this call therefore stand still.
        m_Document.Stop();
        return reached;
    }

    DRGDocument m_Document;
};

TEST_F(DocumentTest, ChainCarriesThreeValues)
{
    // Three constants -> mux -> demux -> mux -> debug: the last mux delivers [1, 2, 3].
    QList<ConstBox*> constants;
    for (double value : {1.0, 2.0, 3.0}) {
        constants.append(dynamic_cast<ConstBox*>(Create(m_Document, QStringLiteral("ConstBox"))));
        constants.last()->SetValue(value);
    }
    BoxIF* join = Create(m_Document, QStringLiteral("MuxBox"));
    BoxIF* demux = Create(m_Document, QStringLiteral("DemuxBox"));
    BoxIF* rejoin = Create(m_Document, QStringLiteral("MuxBox"));
    auto* debug = dynamic_cast<RecordingDebugBox*>(Create(m_Document, QStringLiteral("RecordingDebugBox")));
    ASSERT_NE(debug, nullptr);
    // Connect returns the new connection's id, counted from 0, or -1 on refusal, so 0 has to pass
    // as success.
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(m_Document.Connect(constants.at(i), 0, join, i), 0);
    ASSERT_GE(m_Document.Connect(join, 0, demux, 0), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(m_Document.Connect(demux, i, rejoin, i), 0);
    ASSERT_GE(m_Document.Connect(rejoin, 0, debug, 0), 0);

    quortest::ScopedLogCapture log;
    ASSERT_TRUE(RunUntil(debug, 2));
    // Even the first recorded list is complete, because within a tick the boxes upstream run
    // before the debug box. Values still travelling one box per tick would show up here as missing
    // or invalid.
    EXPECT_EQ(debug->seen.first(), (QList<QVariant>{1.0, 2.0, 3.0}));
    EXPECT_TRUE(log.Warnings().isEmpty()) << qPrintable(log.Warnings().join(QLatin1Char('\n')));
}

// Ids only count upwards: after 0, 1 and 2 the removal of 1 does not free its number, and the next
// connection gets 3. Disconnecting an id that was never given (7) or is already gone (1) still
// returns true.
TEST_F(DocumentTest, ConnectionIdsAreNeverReused)
{
    BoxIF* source = Create(m_Document, QStringLiteral("ConstBox"));
    BoxIF* mux = Create(m_Document, QStringLiteral("MuxBox"));
    BoxIF* debug = Create(m_Document, QStringLiteral("DebugBox"));
    EXPECT_EQ(m_Document.Connect(source, 0, mux, 0), 0);
    EXPECT_EQ(m_Document.Connect(source, 0, mux, 1), 1);
    EXPECT_EQ(m_Document.Connect(source, 0, debug, 0), 2);
    EXPECT_TRUE(m_Document.Disconnect(1));
    EXPECT_EQ(m_Document.Connect(source, 0, mux, 2), 3);
    EXPECT_TRUE(m_Document.Disconnect(7));
    EXPECT_TRUE(m_Document.Disconnect(1));

    // Refusals take no id.
    quortest::ScopedLogCapture log;
    EXPECT_EQ(m_Document.Connect(source, 1, mux, 0), -1);
    EXPECT_EQ(m_Document.Connect(source, 0, mux, 3), -1);
    EXPECT_EQ(m_Document.Connect(nullptr, 0, mux, 0), -1);
    EXPECT_EQ(m_Document.Connect(source, 0, nullptr, 0), -1);
    EXPECT_EQ(log.Warnings(),
              (QStringList{"GetOutput() - Index is out of range.", "Connect() - Invalid source index in connection",
                           "GetInput() - Index is out of range.", "Connect() - Invalid target index in connection",
                           "Connect() - Cannot connect a NULL box", "Connect() - Cannot connect a NULL box"}));
    // The four refusals above left the counter at 4. This is the same output and input as
    // connection 0, and it is accepted again under a new id.
    EXPECT_EQ(m_Document.Connect(source, 0, mux, 0), 4);
}

TEST_F(DocumentTest, InputOfAnotherTypeIsRefusedSilently)
{
    ProbeBox* text = dynamic_cast<ProbeBox*>(Create(m_Document, QStringLiteral("CountingSource")));
    BoxIF* mux = Create(m_Document, QStringLiteral("MuxBox"));
    BoxIF* debug = Create(m_Document, QStringLiteral("DebugBox"));
    // The descriptor is fetched before its removal, because RemoveOutput hands it to the caller
    // without returning it, and the pointer is needed to delete it.
    BoxIO* output = text->GetOutput(0);
    // Replace the source's output by one carrying text.
    ASSERT_TRUE(text->RemoveOutput(0));
    delete output;
    text->AddOutput(new BoxIO(0, QMetaType::QString, 1));

    quortest::ScopedLogCapture log;
    EXPECT_EQ(m_Document.Connect(text, 0, mux, 0), -1);
    EXPECT_TRUE(log.Warnings().isEmpty());
    // The debug box configures itself for anything.
    EXPECT_EQ(m_Document.Connect(text, 0, debug, 0), 0);
}

TEST_F(DocumentTest, OnlyBoxesUpstreamOfASinkRun)
{
    auto* source = dynamic_cast<ProbeBox*>(Create(m_Document, QStringLiteral("CountingSource")));
    BoxIF* demux = Create(m_Document, QStringLiteral("DemuxBox"));
    auto* debug = dynamic_cast<RecordingDebugBox*>(Create(m_Document, QStringLiteral("RecordingDebugBox")));
    auto* constant = Create(m_Document, QStringLiteral("ConstBox"));
    // The source feeds a demux whose outputs lead nowhere; the ticks show in the debug box.
    ASSERT_EQ(m_Document.Connect(source, 0, demux, 0), 0);
    ASSERT_EQ(m_Document.Connect(constant, 0, debug, 0), 1);
    // Three runs of the debug box prove that ticks really passed, so the source's count of 0
    // cannot come from a timer that never fired.
    ASSERT_TRUE(RunUntil(debug, 3));
    EXPECT_EQ(source->runs, 0);
}

TEST_F(DocumentTest, DisconnectByBoxRemovesTheConnectionsEnteringIt)
{
    auto* source = dynamic_cast<ProbeBox*>(Create(m_Document, QStringLiteral("CountingSource")));
    BoxIF* demux = Create(m_Document, QStringLiteral("DemuxBox"));
    auto* debug = dynamic_cast<RecordingDebugBox*>(Create(m_Document, QStringLiteral("RecordingDebugBox")));
    ASSERT_EQ(m_Document.Connect(source, 0, demux, 0), 0);
    ASSERT_EQ(m_Document.Connect(demux, 1, debug, 0), 1);
    ASSERT_TRUE(RunUntil(debug, 1));
    // Output 1 of the demux carries the second of the values 1, 2, 3.
    EXPECT_EQ(debug->seen.first(), QList<QVariant>{2.0});

    EXPECT_TRUE(m_Document.DisconnectByBox(demux));
    // The timer is stopped here, so both counts are steady starting points for the second run.
    const int sourceRuns = source->runs;
    const int debugRuns = debug->runs;
    quortest::ScopedLogCapture log;
    ASSERT_TRUE(RunUntil(debug, debugRuns + 2));
    // The demux still runs for the debug box, but nothing feeds it any more and its input
    // no longer points into the source.
    EXPECT_EQ(source->runs, sourceRuns);
    EXPECT_TRUE(log.Warnings().contains(QStringLiteral("DoProcess() - InputList cannot be null.")));

    quortest::ScopedLogCapture refusal;
    EXPECT_FALSE(m_Document.DisconnectByBox(nullptr));
    EXPECT_EQ(refusal.Warnings(), QStringList{"DisconnectByBox() - Box cannot be null."});
}

// The connection goes first and the box second: disconnecting clears the demux's pointer into the
// source's list before that list is destroyed. The demux stays upstream of the debug box and keeps
// running, so a pointer left behind would be read on its next run. The expected warning shows that
// it finds null instead.
TEST_F(DocumentTest, DeletedSourceIsNeverReadAfterItsConnectionIsGone)
{
    auto* source = Create(m_Document, QStringLiteral("CountingSource"));
    auto* debug = dynamic_cast<RecordingDebugBox*>(Create(m_Document, QStringLiteral("RecordingDebugBox")));
    auto* constant = Create(m_Document, QStringLiteral("ConstBox"));
    BoxIF* demux = Create(m_Document, QStringLiteral("DemuxBox"));
    const int feed = m_Document.Connect(source, 0, demux, 0);
    ASSERT_GE(m_Document.Connect(demux, 0, debug, 0), 0);
    ASSERT_GE(m_Document.Connect(constant, 0, debug, 0), 0);
    ASSERT_TRUE(m_Document.Disconnect(feed));
    // The pointer is dangling after this call and must not be used again.
    m_Document.DeleteObject(source->GetID());
    quortest::ScopedLogCapture log;
    ASSERT_TRUE(RunUntil(debug, 2));
    EXPECT_TRUE(log.Warnings().contains(QStringLiteral("DoProcess() - InputList cannot be null.")));
}

} // namespace
