/*
 * Measures how long named, nested scopes take within a frame and reports their shares as text.
 * Begin and End build a tree of samples taken from a preallocated pool; EndFrame folds that tree
 * into a longer-lived tree of history entries, clears the samples and prints the history.
 * GetProfiler hands each thread its own instance, and the measuring methods take no lock, so an
 * instance should stay on its thread. Begin, End and EndFrame do nothing while profiling is
 * disabled.
 */
#include <Utils/Profiler.h>

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace dorvan {
namespace kel {
namespace utils {

namespace {

const char* const kPoolSizeKey = "ProfilerPreallocationSize";
const int kDefaultPoolSize = 50;
// A value below 1 (or text, read as 0) would leave nothing to take from; a huge one
// would reserve gigabytes for a diagnostic tool.
const int kMaximumPoolSize = 100000;
const int kReservedChildren = 10;
const int kMaximumIndent = 76;

int ReadPoolSize()
{
    QSettings settings;
    // A missing key is written back with the default, so that it appears in the settings and can
    // be edited there.
    if (!settings.contains(kPoolSizeKey))
        settings.setValue(kPoolSizeKey, kDefaultPoolSize);
    const int size = settings.value(kPoolSizeKey, kDefaultPoolSize).toInt();
    return std::min(std::max(size, 1), kMaximumPoolSize);
}

double SteadySeconds()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set. Its zero point is arbitrary, so
    // only differences count.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Takes the entry at `next`, then moves `next` to the following free entry (wrapping),
// or to -1 when every entry is used.
template <class Entry>
Entry* TakeFromPool(QVector<Entry>& pool, int& next)
{
    if (next < 0 || pool.isEmpty())
        return nullptr;
    Entry* taken = &pool[next];
    taken->used = true;
    const int size = pool.size();
    int candidate = next;
    // With three entries, `next` at 2 and only entry 1 free besides it, the search passes 0 and
    // stops at 1. The last step returns to the entry just taken, which is marked used, so a full
    // pool leaves the loop.
    for (int step = 0; step < size; ++step) {
        candidate = (candidate + 1) % size;
        if (!pool[candidate].used) {
            next = candidate;
            return taken;
        }
    }
    next = -1;
    return taken;
}

} // namespace

boost::shared_ptr<Profiler> Profiler::GetProfiler()
{
    static QMutex s_Mutex;
    static QMap<QThread*, boost::shared_ptr<Profiler>> s_Profilers;
    // The lock covers only the map. The map keeps a reference to each profiler, so a profiler
    // outlives the thread that asked for it.
    QMutexLocker lock(&s_Mutex);
    boost::shared_ptr<Profiler>& profiler = s_Profilers[QThread::currentThread()];
    if (!profiler)
        profiler.reset(new Profiler);
    return profiler;
}

Profiler::Profiler()
    : Profiler(SteadySeconds)
{
}

Profiler::Profiler(std::function<double()> clock)
    : m_Clock(std::move(clock))
{
    const int size = ReadPoolSize();
    // The pools must keep their size from here on: the sample and history trees hold raw pointers
    // into them, which a reallocation would leave dangling.
    m_SamplePool.resize(size);
    m_HistoryPool.resize(size);
    for (int i = 0; i < size; ++i) {
        m_SamplePool[i].id = i;
        m_SamplePool[i].children.reserve(kReservedChildren);
        m_HistoryPool[i].id = i;
    }

    // Both roots live outside the pools and are owned here, so clearing or exhausting a pool does
    // not touch them.
    m_RootSample = new ProfileSample;
    m_RootSample->id = -1;
    m_RootSample->used = true;
    m_RootSample->name = QStringLiteral("Frame");
    m_CurrentSample = m_RootSample;

    m_RootHistory = new ProfileSampleHistory;
    m_RootHistory->frameAverage = m_RootHistory->frameMinimum = m_RootHistory->frameMaximum = 1.0;
    m_RootHistory->parentAverage = m_RootHistory->parentMinimum = m_RootHistory->parentMaximum = 1.0;

    m_FrameStart = GetTime();
}

Profiler::~Profiler()
{
    delete m_RootHistory;
    delete m_RootSample;
}

// Starts with an empty sample tree and a new frame time, but keeps the history from earlier runs.
void Profiler::Enable()
{
    m_Enabled = true;
    ClearSamples();
    m_FrameStart = GetTime();
}

void Profiler::Disable()
{
    m_Enabled = false;
    ClearSamples();
}

bool Profiler::IsEnabled() const { return m_Enabled; }

void Profiler::Begin(const QString& name)
{
    if (!m_Enabled)
        return;
    ProfileSample* sample = AllocateSample();
    // With the pool used up, the scope is dropped and the enclosing one stays current, so the time
    // counts only there.
    if (sample == nullptr)
        return;
    sample->name = name;
    sample->parent = m_CurrentSample;
    m_CurrentSample->children.append(sample);
    m_CurrentSample = sample;
    // The start is read last, and End reads its time first, so that the bookkeeping is not charged
    // to this scope.
    sample->start = GetTime();
}

// Scopes must be closed innermost first. With A and then B open, End("A") is ignored until B is
// closed.
void Profiler::End(const QString& name)
{
    if (!m_Enabled)
        return;
    const double now = GetTime();
    // The root "Frame" is closed only by EndFrame.
    if (m_CurrentSample != nullptr && m_CurrentSample != m_RootSample && m_CurrentSample->name == name) {
        m_CurrentSample->end = now;
        m_CurrentSample = m_CurrentSample->parent;
    }
}

void Profiler::EndFrame(QString& text)
{
    if (!m_Enabled)
        return;
    m_FrameEnd = GetTime();
    // The order matters: the history is computed from the samples before they are cleared, and the
    // text is written before the counter moves on, because it lists only entries stamped with the
    // current frame. The new frame starts last, which keeps the cost of reporting out of it.
    ComputeFrameHistory();
    ClearSamples();
    DumpToStatsBuffer(text);
    ++m_FrameCounter;
    m_FrameStart = GetTime();
}

double Profiler::GetTime() const { return m_Clock(); }

int Profiler::GetPoolSize() const { return m_SamplePool.size(); }

Profiler::ProfileSample* Profiler::AllocateSample() { return TakeFromPool(m_SamplePool, m_NextSample); }

// Unlike samples, history entries are not given back at the end of a frame: each distinct path of
// names takes one for good.
Profiler::ProfileSampleHistory* Profiler::AllocateHistory() { return TakeFromPool(m_HistoryPool, m_NextHistory); }

void Profiler::ClearSamples()
{
    for (ProfileSample& sample : m_SamplePool) {
        sample = ProfileSample();
        // The assignment above also replaced the list of children, so its space is reserved again.
        sample.children.reserve(kReservedChildren);
    }
    m_RootSample->children.clear();
    m_NextSample = m_SamplePool.isEmpty() ? -1 : 0;
    // A scope left open would otherwise leave the current sample pointing into the
    // cleared pool; with every scope closed this is already the root.
    m_CurrentSample = m_RootSample;
}

void Profiler::ComputeFrameHistory()
{
    if (m_RootSample->children.isEmpty())
        return;
    m_RootSample->start = m_FrameStart;
    m_RootSample->end = m_FrameEnd;
    ComputeChildren(m_RootSample, m_RootHistory, 0);
}

void Profiler::ComputeChildren(ProfileSample* parent, ProfileSampleHistory* parentHistory, int depth)
{
    const double frameDuration = m_FrameEnd - m_FrameStart;
    const double parentDuration = parent->end - parent->start;
    for (ProfileSample* sample : qAsConst(parent->children)) {
        // Looked up by name below the parent: repeated calls in one scope share an entry, while
        // the same name under two parents has two.
        ProfileSampleHistory* history = parentHistory->children.value(sample->name, nullptr);
        if (history == nullptr) {
            history = AllocateHistory();
            if (history == nullptr)
                continue; // history pool exhausted: this scope and its children go unrecorded
        }
        // The first call in a frame resets the count, which makes the averages below start afresh.
        // Minimum and maximum are not reset and span all recorded frames.
        if (history->lastFrame != m_FrameCounter) {
            history->lastFrame = m_FrameCounter;
            history->count = 0;
        }
        const double duration = sample->end - sample->start;
        const double frameShare = duration / frameDuration;
        const double parentShare = duration / parentDuration;

        history->name = sample->name;
        history->parent = parentHistory;
        parentHistory->children.insert(sample->name, history);
        history->depth = depth;

        const int n = history->count;
        // Running mean over this frame's calls: in a frame of 100 ms, calls of 10 and 30 ms give
        // 0.1, then (1 * 0.1 + 0.3) / 2 = 0.2.
        history->frameAverage = (n * history->frameAverage + frameShare) / (n + 1);
        history->parentAverage = (n * history->parentAverage + parentShare) / (n + 1);
        history->count = n + 1;

        if (frameShare > history->frameMaximum)
            history->frameMaximum = frameShare;
        // A minimum of 0.0 counts as not yet set, so the next share replaces it whatever its size.
        if (history->frameMinimum > frameShare || history->frameMinimum == 0.0)
            history->frameMinimum = frameShare;
        if (parentShare > history->parentMaximum)
            history->parentMaximum = parentShare;
        if (history->parentMinimum > parentShare || history->parentMinimum == 0.0)
            history->parentMinimum = parentShare;

        if (!sample->children.isEmpty())
            ComputeChildren(sample, history, depth + 1);
    }
}

void Profiler::DumpToStatsBuffer(QString& text)
{
    // Without any history the caller's text stays as it was; otherwise it is replaced, even if no
    // scope ran in this frame.
    if (m_RootHistory->children.isEmpty())
        return;
    text.clear();
    DumpHistory(m_RootHistory, text);
}

void Profiler::DumpHistory(const ProfileSampleHistory* history, QString& text) const
{
    static const QString s_Indent(kMaximumIndent, QLatin1Char(' '));
    for (const ProfileSampleHistory* child : history->children) {
        if (child->lastFrame == m_FrameCounter) {
            text += QLatin1Char('\n');
            // The columns are calls, average share of the parent, total share in brackets, minimum
            // and maximum, in percent. Two calls that average 0.2 print 20.0 (40.0).
            text += QString::asprintf("%3i\t%2.1f (%2.1f)\t%2.1f\t%2.1f\t\t", child->count, child->parentAverage * 100.0,
                                      child->count * child->parentAverage * 100.0, child->parentMinimum * 100.0,
                                      child->parentMaximum * 100.0);
            // Two spaces per level, up to 76: scopes deeper than 38 levels line up with each
            // other.
            text += s_Indent.left(std::min(2 * child->depth, kMaximumIndent));
            text += child->name;
        }
        DumpHistory(child, text);
    }
}

} // namespace utils
} // namespace kel
} // namespace dorvan
